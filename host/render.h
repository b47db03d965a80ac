// The renderer: panel windows and gauges drawn from the module's pictures with Cairo, the
// way the simulator's panel system draws them. Built only where Cairo is found
// (KT7M_HAVE_CAIRO); window_layout.h holds the geometry, which needs no drawing library.
//
// What is drawn is what the last drawing pass of the panel showed (Instance::drawn): the
// elements of each gauge in chain order, those whose hidden bit was clear, with the values
// their callbacks returned. Per kind:
//
// - static image, icon: the picture at the element's x, y.
// - needle: the picture points along its +x from its centre offset (pivot_x, pivot_y, in
//   picture pixels, possibly outside the picture), which sits on the element's x, y, turned
//   to the angle the drawing pass keeps (element_geometry.h: table point of the value, or
//   the value as degrees clockwise; at most max_degrees per update).
// - moving image: the mask picture (tail `mask`) at x, y; its non-black pixels are the
//   window through which the moving picture shows, drawn at (x - ox, y - oy) with
//   o = t * (picture size - mask size) per axis and t the value's place in the axis range.
// - sprite: at x, y, turned counter-clockwise by value[2] * scale[2] degrees, shifted by
//   (value[0] * scale[0], value[1] * scale[1]) in the turned frame, scaled by the texture
//   scale, with its texture point (centre_x, centre_y) on that origin.
// - slider: the picture at (x + 0.3 * value x, y - 0.05 * value y) (element_geometry.h).
// - string: the box (x, y, width, height) filled with the background colour and the text
//   in Liberation Mono (standing for "Courier New") in the foreground colour, both Windows
//   0x00BBGGRR; weight 700 and above is bold. The size is the element's size taken as the
//   Windows cell height (ascent plus descent) in gauge pixels, made smaller until the text
//   fits the box in height and width. Align flags: 0x1 centred across (it wins over 0x2),
//   0x2 right, else left; 0x4 centred down, else top. The highlight colour is not used.
//   Bytes of the text are taken as Latin-1; control characters are left out.
//
// Pure black (0,0,0) is transparent in every picture, backgrounds too (the bitmap reader
// makes it so). Every element is clipped to its gauge's background rectangle, as a gauge
// draws into a surface of its background's size. A gauge drawn smaller than that is drawn
// at its own size and the result scaled down (bilinear); at its size or larger each element
// is drawn at the gauge's scale. Pictures on whole pixels, and turned ones, are laid by hand
// (pixel_ops.h) where that gives Cairo's own pixels. Image flags other than the hidden bit
// change nothing here: they are kept in the elements and `show` prints them. A picture the
// module does not carry is drawn as nothing; a gauge without its background picture is a
// plain dark box of its placement's size with its name in it, so the window is still laid
// out. Values that are NaN or infinite count as 0.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bitmaps.h"
#include "panel.h"
#include "panel_config.h"
#include "window_layout.h"

namespace panelhost {

// The pixels the stretches a renderer keeps may hold, 4 bytes each (64 MiB): the main
// panel's night overlay is 3.3 million at one pixel per unit. At larger scales, where every
// picture is stretched, those beyond it go through Cairo on each draw.
inline constexpr std::int64_t max_stretch_pixels = std::int64_t{1} << 24;

// A drawn picture: top-down rows of premultiplied ARGB32 (0xAARRGGBB), as Bitmap holds.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// Draws on a small pool of threads of its own: `threads` in all, the caller's among them
// (0: as many as the cores the process may run on, at most eight; never more than 64). A
// window is cut into bands for them; on one thread it is drawn whole, and the pixels are
// the same either way. One draw at a time: a renderer is used from one thread at once.
class Renderer {
public:
    explicit Renderer(const BitmapSet& bitmaps, int threads = 0);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The whole window at `scale` (held in min_draw_scale..max_draw_scale). An empty image
    // (0 x 0) when the window is larger than max_image_side or max_image_pixels.
    Image draw_window(Panel& panel, const PanelWindow& window, double scale);
    // The same into `into`, whose pixels are reused when its size is right already (a view
    // that redraws a window over and over allocates nothing).
    void draw_window(Panel& panel, const PanelWindow& window, double scale, Image& into);
    // Each window into its picture (as many as both spans hold), all at once: a full redraw.
    void draw_windows(Panel& panel, std::span<const PanelWindow> windows, double scale, std::span<Image> into);
    // One gauge alone, at its background's pixel size times `scale`, transparent where
    // nothing is drawn.
    Image draw_gauge(Panel& panel, Instance& instance, double scale);

    const BitmapSet& bitmaps() const { return bitmaps_; }
    int threads() const;

    // A static picture drawn scaled, or off whole pixels, is stretched through Cairo once
    // and laid again by hand from then on, to the same pixels; the stretches kept are
    // bounded (those laid least recently go first). Off: each draw stretches it again
    // (what the stretches are compared with). On by default.
    void keep_stretches(bool keep);
    // The pixels the kept stretches hold.
    std::int64_t stretch_pixels() const;

    struct Impl;  // the drawing threads and the pictures and stretches they share

private:
    friend class WindowCanvas;
    const BitmapSet& bitmaps_;
    std::unique_ptr<Impl> impl_;
};

// The live view of one window: keeps its picture and, on refresh, redraws only the gauges
// whose drawn state (visibility, values, needle angles, texts) changed since its last draw,
// together with whatever overlaps them.
class WindowCanvas {
public:
    WindowCanvas(Renderer& renderer, Panel& panel, const PanelWindow& window, double scale);
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;

    // Brings the picture up to the last drawing pass; true when anything was redrawn (the
    // first call always draws). version() counts the refreshes that redrew something.
    bool refresh();
    const Image& image() const { return image_; }
    std::uint64_t version() const { return version_; }
    const WindowLayout& layout() const { return layout_; }
    // Gauges redrawn by the last refresh (for the benchmark and tests).
    int last_redrawn() const { return last_redrawn_; }

private:
    struct Seen;
    Renderer& renderer_;
    WindowLayout layout_;
    Image image_;
    std::vector<std::vector<Seen>> seen_;  // per gauge of the layout, per chain position
    bool drawn_once_ = false;
    std::uint64_t version_ = 0;
    int last_redrawn_ = 0;
};

// PNG of the image (empty when it cannot be encoded).
std::string encode_png(const Image& image);
bool write_png(const Image& image, const std::string& path, std::string* error);

}  // namespace panelhost
