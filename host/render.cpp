#include "render.h"

#include <cairo.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "draw_pool.h"
#include "element_geometry.h"
#include "pixel_ops.h"

namespace panelhost {
namespace {

// What shows where no gauge is, and where a gauge's background picture is missing.
constexpr double backdrop_rgb[3] = {0.11, 0.11, 0.12};
constexpr double missing_fill_rgb[3] = {0.20, 0.20, 0.22};
// Without its picture a gauge's height is a guess (its width), so boxes may overlap:
// translucent, they hide nothing.
constexpr double missing_fill_alpha = 0.5;
constexpr double missing_edge_rgb[3] = {0.42, 0.42, 0.45};
constexpr double missing_label_rgb[3] = {0.65, 0.65, 0.68};
constexpr double missing_label_px = 10.0;
constexpr const char text_face[] = "Liberation Mono";
constexpr kt7m::word bold_weight = 700;
// Windows text-drawing flags the strings use.
constexpr kt7m::word align_centre = 0x1;
constexpr kt7m::word align_right = 0x2;
constexpr kt7m::word align_middle = 0x4;
// Fonts are measured at this size and scaled: extents grow linearly with the size.
constexpr double measure_size = 100.0;
constexpr double max_text_px = 1000.0;
// How a gauge drawn at its own size is made smaller into the window: as its pictures were
// when each was scaled on its own.
constexpr cairo_filter_t reduced_gauge_filter = CAIRO_FILTER_BILINEAR;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

void set_rgb(cairo_t* cr, const double (&rgb)[3]) { cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]); }

// Windows COLORREF 0x00BBGGRR.
void set_colorref(cairo_t* cr, kt7m::word c) {
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// The text bytes as UTF-8: Latin-1 in, control characters out. Cairo refuses a string that
// is not valid UTF-8 (and its context stays in error after), so nothing else reaches it.
void latin1_to_utf8(const std::string& in, std::string& out) {
    out.clear();
    for (const char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

cairo_surface_t* surface_for(Image& image) {
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.argb.data()),
                                               CAIRO_FORMAT_ARGB32, image.width, image.height,
                                               image.width * static_cast<int>(sizeof(std::uint32_t)));
}

// Sizes the image; the pixels are left as they are when the size is right already.
void size_image(Image& image, int width, int height) {
    if (!drawable_size(width, height)) {
        image = Image{};
        return;
    }
    const std::size_t n = static_cast<std::size_t>(width) * height;
    if (image.width == width && image.height == height && image.argb.size() == n) return;
    image.width = width;
    image.height = height;
    image.argb.assign(n, 0);
}

Image blank(int width, int height) {
    Image image;
    size_image(image, width, height);
    return image;
}

constexpr std::uint32_t transparent = 0;

// A gauge drawn at one window pixel per gauge pixel from a whole-pixel corner: its
// pictures placed on whole pixels are copied, not composited.
bool on_whole_pixels(const GaugeRect& r) {
    return r.scale_x == 1.0 && r.scale_y == 1.0 && std::floor(r.x) == r.x && std::floor(r.y) == r.y &&
           std::fabs(r.x) < max_hand_coordinate && std::fabs(r.y) < max_hand_coordinate;
}

// The picture being drawn: Cairo's context on it, its pixels for what is copied by hand,
// and the box being redrawn (inside the picture).
struct Canvas {
    cairo_t* cr;
    PixelTarget pixels;
    PixelBox box;
};

// Cairo's surface and context on an image's pixels, for as long as one drawing lasts.
class Drawing {
public:
    explicit Drawing(Image& image) : surface_(surface_for(image)), cr_(cairo_create(surface_)) {
        canvas_ = {cr_, {image.argb.data(), image.width}, placed_box(0, 0, image.width, image.height)};
    }
    ~Drawing() {
        cairo_destroy(cr_);
        cairo_surface_flush(surface_);
        cairo_surface_mark_dirty(surface_);  // pixels were also written by hand
        cairo_surface_destroy(surface_);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    // The whole picture, or the given box of it.
    Canvas& canvas() { return canvas_; }
    cairo_surface_t* surface() { return surface_; }
    Canvas& canvas(const PixelBox& box) {
        canvas_.box = box;
        return canvas_;
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    Canvas canvas_{};
};


// ---- The pictures ---------------------------------------------------------------------------

// A picture as the renderer draws from it: its pixels to copy or sample by hand, and its
// place among the pictures (each drawing thread keeps its own Cairo source per place).
struct Picture {
    PictureView view;
    std::size_t index = 0;
};
using Pictures = std::map<kt7m::word, Picture>;

// The largest side of a picture Cairo draws from.
constexpr int max_cairo_side = 32767;

// The one place where a stored picture becomes what the renderer draws from: none for a
// picture of no size, too large for Cairo, or with pixels missing. The pixels stay the
// set's.
std::optional<PictureView> drawable_picture(const Bitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > max_cairo_side || bitmap.height > max_cairo_side ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height)
        return std::nullopt;
    return PictureView::of(bitmap.pixels.data(), bitmap.width, bitmap.height);
}

// What Cairo makes of a colour, as a pixel, so that a fill by hand matches its own.
std::uint32_t cairo_pixel(const double (&rgb)[3]) {
    std::uint32_t pixel = 0;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&pixel),
                                                             CAIRO_FORMAT_ARGB32, 1, 1, sizeof pixel);
    cairo_t* cr = cairo_create(s);
    set_rgb(cr, rgb);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    return pixel;
}

// ---- What is drawn ---------------------------------------------------------------------------

// An element the last drawing pass showed.
struct Shown {
    const kt7m::Element* element;
    const DrawnElement* drawn;
};

// A gauge to draw: where, its rectangle out to whole pixels inside the window's picture,
// and its shown elements in chain order.
struct SceneGauge {
    GaugeRect rect;
    PixelBox clip;
    std::span<const Shown> shown;
};

// The gauge's rectangle out to whole pixels, inside a picture of width x height; empty
// where it is not finite.
PixelBox clip_of(const GaugeRect& g, int width, int height) {
    const double x1 = g.x + g.width, y1 = g.y + g.height;
    for (const double v : {g.x, g.y, x1, y1})
        if (!(std::fabs(v) < max_hand_coordinate)) return {};
    return PixelBox{static_cast<std::int64_t>(std::floor(g.x)), static_cast<std::int64_t>(std::floor(g.y)),
                    static_cast<std::int64_t>(std::ceil(x1)), static_cast<std::int64_t>(std::ceil(y1))}
        .meet(placed_box(0, 0, width, height));
}

// Whether the gauge's rectangle reaches into the box.
bool rect_meets(const GaugeRect& g, const PixelBox& box) {
    return !(g.x >= static_cast<double>(box.x1) || g.y >= static_cast<double>(box.y1) ||
             g.x + g.width <= static_cast<double>(box.x0) || g.y + g.height <= static_cast<double>(box.y0));
}

// A window to draw: its layout and what the drawing pass showed of each gauge, read on the
// caller's thread. Instance::drawn() brings a record up to date as it is read, so the
// drawing threads read the records only through a scene.
struct Scene {
    int width = 0, height = 0;
    std::vector<SceneGauge> gauges;  // drawing order
    std::vector<Shown> shown;        // the gauges' spans point into it

    void take(const WindowLayout& layout) {
        width = layout.width;
        height = layout.height;
        gauges.clear();
        shown.clear();
        shown_ends.clear();
        for (const GaugeRect& g : layout.gauges) {
            Instance& inst = *g.instance;
            for (int k = 0; k < inst.size(); ++k) {
                const DrawnElement* d = inst.drawn(k);
                const kt7m::Element* e = inst.element(k);
                if (d && e && d->drawn) shown.push_back({e, d});
            }
            shown_ends.push_back(shown.size());
        }
        std::size_t first = 0;
        for (std::size_t i = 0; i < layout.gauges.size(); ++i) {
            gauges.push_back({layout.gauges[i], clip_of(layout.gauges[i], width, height),
                              std::span(shown).subspan(first, shown_ends[i] - first)});
            first = shown_ends[i];
        }
    }

private:
    // Where each gauge's elements end in `shown`: the spans are taken once it no longer
    // grows. Kept to reuse its memory.
    std::vector<std::size_t> shown_ends;
};

// ---- Stretched pictures ---------------------------------------------------------------------

// A picture drawn through Cairo scaled, or off whole pixels, costs a filtered pass over all
// it covers on every redraw: the night overlay stretched over the main panel is most of a
// night redraw. Such a picture is drawn once, as Cairo draws it into the window, over
// transparent pixels of its own, and laid again by hand from then on (opaque runs copied,
// translucent ones laid OVER as pixman does), which gives Cairo's pixels to the bit.
//
// Cairo's pixels for it depend on the picture, the gauge's frame (corner, scale, size), the
// element's place, and on the extent it draws, as Cairo rounds the picture's matrix about the
// middle of that extent: the gauge's rectangle inside the window's picture, which is what
// a redraw of the window draws it in. So the stretch is made for that extent and is the same
// whichever band, or box of a live refresh, lays it.
struct StretchKey {
    std::size_t picture = 0;
    double x = 0, y = 0, scale_x = 1, scale_y = 1;  // the gauge's frame
    int gauge_width = 0, gauge_height = 0;
    int element_x = 0, element_y = 0;
    std::int64_t clip[4] = {};  // the extent drawn in
    auto operator<=>(const StretchKey&) const = default;
};

struct Stretch {
    PixelBox box;                       // the window pixels it covers
    std::vector<std::uint32_t> pixels;  // the box's rows, premultiplied ARGB32
    PictureView view;                   // of the pixels, with all their runs
    PixelBox opaque;                    // a box of it whose pixels are all opaque (maybe empty)
    std::uint64_t used = 0;             // the last draw that laid it
};

// A box of the stretch whose pixels are all opaque: the opaque run through the middle of its
// middle row, as far up and down as the rows are opaque there. A picture stretched with
// bilinear filtering fades out at its edges, so the stretch of an opaque picture is opaque
// but for its rim.
PixelBox opaque_core(const Stretch& st) {
    const PictureView& v = st.view;
    if (v.width <= 0 || v.height <= 0) return {};
    const int middle = v.height / 2;
    const auto run_at = [&v](int row, std::int32_t x0, std::int32_t x1) {
        for (const PixelRun& r : v.runs(row))
            if (!r.translucent && r.x0 <= x0 && r.x1 >= x1) return true;
        return false;
    };
    std::int32_t x0 = 0, x1 = 0;
    for (const PixelRun& r : v.runs(middle))
        if (!r.translucent && r.x1 - r.x0 > x1 - x0) x0 = r.x0, x1 = r.x1;
    if (x0 >= x1) return {};
    int top = middle, bottom = middle + 1;
    while (top > 0 && run_at(top - 1, x0, x1)) --top;
    while (bottom < v.height && run_at(bottom, x0, x1)) ++bottom;
    return {st.box.x0 + x0, st.box.y0 + top, st.box.x0 + x1, st.box.y0 + bottom};
}

using Stretches = std::map<StretchKey, Stretch>;

// ---- One drawing thread's side --------------------------------------------------------------

// Draws with Cairo and by hand. Each drawing thread has a painter of its own: its Cairo
// objects (sources, contexts, the surface of a reduced gauge) and scratch memory are used
// by that thread alone, and the pictures are only read.
class Painter {
public:
    Painter(const Pictures& pictures, const Stretches& stretches, std::uint32_t backdrop)
        : pictures_(pictures), stretches_(stretches), backdrop_(backdrop) {}
    ~Painter() {
        for (cairo_surface_t* s : sources_)
            if (s) cairo_surface_destroy(s);
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    const Picture* find(kt7m::word id) const {
        auto it = pictures_.find(id);
        return it == pictures_.end() ? nullptr : &it->second;
    }

    // The picture as this thread's Cairo source, made the first time it is needed. Cairo
    // only reads a source surface.
    cairo_surface_t* source(const Picture& p) {
        if (sources_.size() <= p.index) sources_.resize(p.index + 1, nullptr);
        cairo_surface_t*& s = sources_[p.index];
        if (!s) {
            auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(p.view.pixels));
            s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, p.view.width, p.view.height,
                                                    p.view.width * static_cast<int>(sizeof(std::uint32_t)));
        }
        return s;  // in an error state only if Cairo runs out of memory, which then shows nothing
    }

    void paint(cairo_t* cr, const Picture& s, double x, double y) {
        cairo_set_source_surface(cr, source(s), x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
    }

    // Where a needle's picture goes: picture pixels to gauge pixels.
    static cairo_matrix_t needle_matrix(const kt7m::Element& e, const DrawnElement& d) {
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, e.header.x, e.header.y);
        cairo_matrix_rotate(&m, radians(drawable(d.angle)));
        cairo_matrix_translate(&m, -e.tail.needle.pivot_x, -e.tail.needle.pivot_y);
        return m;
    }

    // How far a moving image's picture is moved inside its mask, across and down.
    static std::pair<double, double> moving_offsets(const kt7m::Element& e, const DrawnElement& d, const Picture& picture,
                                                    const Picture& mask) {
        const kt7m::MovingImageTail& m = e.tail.moving;
        return {moving_offset(d.has_value[0] ? d.values[0] : 0.0, m.min_x, m.max_x, picture.view.width - mask.view.width),
                moving_offset(d.has_value[1] ? d.values[1] : 0.0, m.min_y, m.max_y, picture.view.height - mask.view.height)};
    }

    void draw_moving(cairo_t* cr, const kt7m::Element& e, const DrawnElement& d) {
        const Picture* picture = find(e.header.bitmap);
        const Picture* mask = find(e.tail.moving.mask);
        if (!picture || !mask) return;
        const auto [ox, oy] = moving_offsets(e, d, *picture, *mask);
        cairo_set_source_surface(cr, source(*picture), e.header.x - ox, e.header.y - oy);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_mask_surface(cr, source(*mask), e.header.x, e.header.y);
    }

    // Where a sprite's picture goes: picture pixels to gauge pixels; none when its texture
    // is scaled to nothing (or to NaN), which shows nothing.
    // The texture, scaled, has its top-left corner at the element's place. It turns about
    // the centre point, a point of the gauge (the dial a scale ring turns on), or about its
    // own middle when the centre is 0,0; the shifts move it along its own turned axes, a
    // positive shift left and up: a nose-up pitch (negative from the host) lowers the
    // sphere's horizon, a course to the right moves the deviation bar right.
    static std::optional<cairo_matrix_t> sprite_matrix(const kt7m::Element& e, const DrawnElement& d, const Picture& s) {
        const kt7m::SpriteTail& t = e.tail.sprite;
        const auto value = [&d](int axis) { return d.has_value[axis] ? drawable(d.values[axis]) : 0.0; };
        const double sx = t.texture_scale_x, sy = t.texture_scale_y;
        if (!std::isfinite(sx) || !std::isfinite(sy) || std::fabs(sx) < 1e-6 || std::fabs(sy) < 1e-6) return std::nullopt;
        const bool own_middle = t.centre_x == 0 && t.centre_y == 0;
        const double px = own_middle ? e.header.x + s.view.width * sx / 2 : t.centre_x;
        const double py = own_middle ? e.header.y + s.view.height * sy / 2 : t.centre_y;
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, px, py);
        cairo_matrix_rotate(&m, -radians(drawable(value(2) * t.scale[2])));
        cairo_matrix_translate(&m, -drawable(value(0) * t.scale[0]), -drawable(value(1) * t.scale[1]));
        cairo_matrix_translate(&m, e.header.x - px, e.header.y - py);
        cairo_matrix_scale(&m, sx, sy);
        return m;
    }

    // A turned or scaled picture through Cairo, in the gauge's frame.
    void paint_transformed(cairo_t* cr, const Picture& s, const cairo_matrix_t& m) {
        cairo_save(cr);
        cairo_transform(cr, &m);
        paint(cr, s, 0, 0);
        cairo_restore(cr);
    }

    void draw_slider(cairo_t* cr, const kt7m::Element& e, const DrawnElement& d) {
        const Picture* s = find(e.header.bitmap);
        if (!s) return;
        const double vx = d.has_value[0] ? d.values[0] : 0.0, vy = d.has_value[1] ? d.values[1] : 0.0;
        paint(cr, *s, e.header.x + drawable(vx * slider_pixels_per_x), e.header.y + drawable(vy * slider_pixels_per_y));
    }

    void draw_string(cairo_t* cr, const kt7m::Element& e, const DrawnElement& d) {
        const kt7m::StringTail& t = e.tail.string;
        const double x = e.header.x, y = e.header.y, w = t.width, h = t.height;
        if (w <= 0 || h <= 0) return;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        // A box in the text's own colour would hide the text: it is left unfilled, so
        // the text shows on the gauge's picture.
        if (t.bg != t.fg) {
            set_colorref(cr, t.bg);
            cairo_paint(cr);
        }
        latin1_to_utf8(d.text, utf8);
        if (!utf8.empty()) {
            cairo_select_font_face(cr, text_face, CAIRO_FONT_SLANT_NORMAL,
                                   t.weight >= bold_weight ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, measure_size);
            cairo_font_extents_t fe;
            cairo_font_extents(cr, &fe);
            cairo_text_extents_t te;
            cairo_text_extents(cr, utf8.c_str(), &te);
            const double cell = fe.ascent + fe.descent;
            if (cell > 0) {
                double px = std::min({static_cast<double>(t.size), h, max_text_px}) * measure_size / cell;
                if (te.x_advance > 0) px = std::min(px, w * measure_size / te.x_advance);
                const double k = px / measure_size;
                const double advance = te.x_advance * k, ascent = fe.ascent * k, height = cell * k;
                const double tx = (t.align & align_centre) ? x + (w - advance) / 2
                                  : (t.align & align_right) ? x + w - advance
                                                            : x;
                const double ty = (t.align & align_middle) ? y + (h - height) / 2 + ascent : y + ascent;
                cairo_set_font_size(cr, px);
                set_colorref(cr, t.fg);
                cairo_move_to(cr, tx, ty);
                cairo_show_text(cr, utf8.c_str());
            }
        }
        cairo_restore(cr);
    }

    void draw_missing_background(cairo_t* cr, const GaugeRect& r) {
        set_rgb(cr, missing_fill_rgb);
        cairo_paint_with_alpha(cr, missing_fill_alpha);
        cairo_rectangle(cr, 0.5, 0.5, std::max(r.gauge_width - 1, 0), std::max(r.gauge_height - 1, 0));
        set_rgb(cr, missing_edge_rgb);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        latin1_to_utf8(r.instance->gauge_name(), utf8);
        cairo_select_font_face(cr, text_face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, missing_label_px);
        set_rgb(cr, missing_label_rgb);
        cairo_move_to(cr, 3, 3 + missing_label_px);
        cairo_show_text(cr, utf8.c_str());
    }

    // One gauge into the window. On whole pixels at one pixel per pixel, it is drawn
    // straight into the window. Made smaller, it is drawn at its own size into a surface of
    // its background's size, as a gauge draws in the panel system, and that surface is
    // painted into the window at the gauge's size: each element is then drawn on whole
    // pixels, and only the gauge is filtered. Made larger, or where the surface would be too
    // large, each element is drawn at the gauge's scale, so that text and needles stay sharp.
    void draw_gauge(Canvas& c, const SceneGauge& g) {
        const GaugeRect& r = g.rect;
        if (!drawn_at_all(r)) return;
        if (drawn_reduced(r)) {
            draw_reduced(c, g);
            return;
        }
        draw_elements(c, g);
    }

    static bool drawn_at_all(const GaugeRect& r) {
        return r.scale_x > 0 && r.scale_y > 0 && r.gauge_width > 0 && r.gauge_height > 0;
    }
    static bool drawn_reduced(const GaugeRect& r) {
        return !on_whole_pixels(r) && r.scale_x < 1.0 && r.scale_y < 1.0 && drawable_size(r.gauge_width, r.gauge_height);
    }

    // Whether the gauge's static pictures are drawn through Cairo in the window's frame, so
    // that a stretch may stand for them.
    static bool stretches_pictures(const SceneGauge& g) {
        const GaugeRect& r = g.rect;
        return drawn_at_all(r) && !drawn_reduced(r) && !on_whole_pixels(r) && !g.clip.empty();
    }

    // The key of the element's picture stretched in the gauge: none unless its gauge
    // stretches pictures and the element is a static picture the module carries.
    std::optional<StretchKey> stretch_key(const SceneGauge& g, const kt7m::Element& e) const {
        if (e.header.kind != kt7m::ElementKind::static_image && e.header.kind != kt7m::ElementKind::icon) return std::nullopt;
        if (!stretches_pictures(g)) return std::nullopt;
        const Picture* s = find(e.header.bitmap);
        if (!s) return std::nullopt;
        const GaugeRect& r = g.rect;
        return StretchKey{s->index, r.x, r.y, r.scale_x, r.scale_y, r.gauge_width, r.gauge_height, e.header.x, e.header.y,
                          {g.clip.x0, g.clip.y0, g.clip.x1, g.clip.y1}};
    }

    // The element's picture as Cairo draws it in the gauge over a window of transparent
    // pixels, from the window's corner to the far side of the extent, so that Cairo sees
    // the same coordinates and extent as in the window; kept from the first pixel that is
    // not transparent to the last. None where Cairo cannot make the surface.
    std::optional<Stretch> make_stretch(const SceneGauge& g, const kt7m::Element& e) {
        const Picture* s = find(e.header.bitmap);
        const PixelBox& extent = g.clip;
        if (!s || extent.empty() || !drawable_size(static_cast<int>(extent.x1), static_cast<int>(extent.y1)))
            return std::nullopt;
        Image surface = blank(static_cast<int>(extent.x1), static_cast<int>(extent.y1));
        if (surface.argb.empty()) return std::nullopt;
        {
            Drawing drawing(surface);
            cairo_t* cr = drawing.canvas().cr;
            const GaugeRect& r = g.rect;
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, surface.width, surface.height);
            cairo_clip(cr);
            cairo_translate(cr, r.x, r.y);
            cairo_scale(cr, r.scale_x, r.scale_y);
            cairo_rectangle(cr, 0, 0, r.gauge_width, r.gauge_height);
            cairo_clip(cr);
            paint(cr, *s, e.header.x, e.header.y);
            cairo_restore(cr);
        }
        PixelBox used{extent.x1, extent.y1, extent.x0, extent.y0};
        for (std::int64_t y = extent.y0; y < extent.y1; ++y)
            for (std::int64_t x = extent.x0; x < extent.x1; ++x)
                if (surface.argb[static_cast<std::size_t>(y * surface.width + x)] != transparent) {
                    used.x0 = std::min(used.x0, x), used.x1 = std::max(used.x1, x + 1);
                    used.y0 = std::min(used.y0, y), used.y1 = std::max(used.y1, y + 1);
                }
        Stretch out;
        if (used.empty()) return out;  // nothing shows: laid as nothing
        out.box = used;
        const std::int64_t w = used.x1 - used.x0;
        out.pixels.resize(static_cast<std::size_t>(w * (used.y1 - used.y0)));
        for (std::int64_t y = used.y0; y < used.y1; ++y)
            std::copy_n(surface.argb.begin() + y * surface.width + used.x0, w,
                        out.pixels.begin() + (y - used.y0) * w);
        out.view = PictureView::of(out.pixels.data(), static_cast<int>(w), static_cast<int>(used.y1 - used.y0), true);
        out.opaque = opaque_core(out);
        return out;
    }

    const Stretch* stretch_for(const SceneGauge& g, const kt7m::Element& e) const {
        const std::optional<StretchKey> key = stretch_key(g, e);
        if (!key) return nullptr;
        auto it = stretches_.find(*key);
        return it == stretches_.end() ? nullptr : &it->second;
    }

    void draw_reduced(Canvas& c, const SceneGauge& g) {
        const GaugeRect& r = g.rect;
        // Clipped to the box being redrawn, the gauge is still drawn whole into its surface.
        if (!rect_meets(r, c.box)) return;
        gauge_surface.width = r.gauge_width;
        gauge_surface.height = r.gauge_height;
        gauge_surface.argb.resize(static_cast<std::size_t>(r.gauge_width) * r.gauge_height);
        SceneGauge own = g;
        own.rect.x = own.rect.y = 0;
        own.rect.width = r.gauge_width;
        own.rect.height = r.gauge_height;
        own.rect.scale_x = own.rect.scale_y = 1.0;
        own.clip = placed_box(0, 0, r.gauge_width, r.gauge_height);
        cairo_surface_t* picture = nullptr;
        {
            Drawing drawing(gauge_surface);
            fill_backdrop(drawing.canvas(), std::span(&own, 1), transparent);
            draw_elements(drawing.canvas(), own);
            picture = cairo_surface_reference(drawing.surface());
        }
        cairo_t* cr = c.cr;
        cairo_save(cr);
        cairo_translate(cr, r.x, r.y);
        cairo_scale(cr, r.scale_x, r.scale_y);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), reduced_gauge_filter);
        cairo_rectangle(cr, 0, 0, r.gauge_width, r.gauge_height);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_surface_destroy(picture);
    }

    // How one element is drawn: by one of the blits of pixel_ops.h, in window pixels, or
    // through Cairo, in the gauge's frame.
    struct Blit {
        enum class Kind { nothing, copy, through_mask, turned, stretched, cairo };
        Kind kind = Kind::nothing;
        const PictureView* picture = nullptr;
        std::int64_t x = 0, y = 0;  // copy, through_mask, stretched: the picture's corner
        const PictureView* mask = nullptr;
        std::int64_t mask_x = 0, mask_y = 0;
        PictureMatrix matrix{};  // turned
    };

    // The one place that decides how an element is drawn. On whole pixels at one pixel per
    // pixel (`whole`, the gauge's corner at gx, gy), pictures that sit on whole pixels are
    // copied and turned ones sampled by hand; elsewhere a static picture already stretched
    // is laid from its stretch; everything else goes through Cairo.
    Blit plan(const kt7m::Element& e, const DrawnElement& d, const SceneGauge& g, bool whole, std::int64_t gx,
              std::int64_t gy) const {
        using Kind = Blit::Kind;
        const Blit cairo{Kind::cairo};
        const auto copy = [](const PictureView& v, std::int64_t x, std::int64_t y) { return Blit{Kind::copy, &v, x, y}; };
        // A turned or scaled picture. Cairo has a fast path of its own for a picture scaled
        // without turning.
        const auto transformed = [&](const Picture& s, const cairo_matrix_t& m) {
            if (!whole || (m.xy == 0 && m.yx == 0 && (m.xx != 1 || m.yy != 1))) return cairo;
            const PictureMatrix at{m.xx, m.yx, m.xy, m.yy, m.x0 + static_cast<double>(gx), m.y0 + static_cast<double>(gy)};
            if (whole_pixel_move(at) && s.view.binary_alpha)
                return copy(s.view, static_cast<std::int64_t>(at.x0), static_cast<std::int64_t>(at.y0));
            Blit turned{Kind::turned, &s.view};
            turned.matrix = at;
            return turned;
        };
        switch (e.header.kind) {
            case kt7m::ElementKind::static_image:
            case kt7m::ElementKind::icon: {
                const Picture* s = find(e.header.bitmap);
                if (!s) return {};
                if (whole && s->view.binary_alpha) return copy(s->view, gx + e.header.x, gy + e.header.y);
                if (const Stretch* st = whole ? nullptr : stretch_for(g, e)) {
                    if (st->box.empty()) return {};
                    Blit laid = copy(st->view, st->box.x0, st->box.y0);
                    laid.kind = Kind::stretched;
                    return laid;
                }
                return cairo;
            }
            case kt7m::ElementKind::needle: {
                const Picture* s = find(e.header.bitmap);
                return s ? transformed(*s, needle_matrix(e, d)) : Blit{};
            }
            case kt7m::ElementKind::moving_image: {
                // Copied where both its mask and its picture are opaque, when its offset
                // is whole pixels.
                const Picture* picture = find(e.header.bitmap);
                const Picture* mask = find(e.tail.moving.mask);
                if (!picture || !mask) return {};
                if (!whole || !picture->view.binary_alpha || !mask->view.binary_alpha) return cairo;
                const auto [ox, oy] = moving_offsets(e, d, *picture, *mask);
                if (std::floor(ox) != ox || std::floor(oy) != oy) return cairo;
                const std::int64_t mx = gx + e.header.x, my = gy + e.header.y;
                Blit through = copy(picture->view, mx - static_cast<std::int64_t>(ox), my - static_cast<std::int64_t>(oy));
                through.kind = Kind::through_mask;
                through.mask = &mask->view;
                through.mask_x = mx;
                through.mask_y = my;
                return through;
            }
            case kt7m::ElementKind::sprite: {
                const Picture* s = find(e.header.bitmap);
                if (!s) return {};
                const auto m = sprite_matrix(e, d, *s);
                return m ? transformed(*s, *m) : Blit{};
            }
            case kt7m::ElementKind::slider:
            case kt7m::ElementKind::string: return cairo;
        }
        return {};
    }

    // An element through Cairo, in the gauge's frame.
    void draw_with_cairo(cairo_t* cr, const kt7m::Element& e, const DrawnElement& d) {
        const Picture* s = find(e.header.bitmap);
        switch (e.header.kind) {
            case kt7m::ElementKind::static_image:
            case kt7m::ElementKind::icon:
                if (s) paint(cr, *s, e.header.x, e.header.y);
                break;
            case kt7m::ElementKind::needle:
                if (s) paint_transformed(cr, *s, needle_matrix(e, d));
                break;
            case kt7m::ElementKind::moving_image: draw_moving(cr, e, d); break;
            case kt7m::ElementKind::sprite:
                if (s)
                    if (const auto m = sprite_matrix(e, d, *s)) paint_transformed(cr, *s, *m);
                break;
            case kt7m::ElementKind::slider: draw_slider(cr, e, d); break;
            case kt7m::ElementKind::string: draw_string(cr, e, d); break;
        }
    }

    // Whether anything of the gauge is drawn through Cairo. Cairo's pixels for a scaled
    // picture depend, by a level here and there, on how far it is clipped (it rounds the
    // picture's matrix about the middle of what it draws): such a gauge is drawn whole by
    // one band, never cut between two.
    bool uses_cairo(const SceneGauge& g) const {
        const GaugeRect& r = g.rect;
        if (!r.has_background) return true;
        const bool whole = on_whole_pixels(r);
        const auto gx = whole ? static_cast<std::int64_t>(r.x) : 0, gy = whole ? static_cast<std::int64_t>(r.y) : 0;
        for (const Shown& s : g.shown)
            if (plan(*s.element, *s.drawn, g, whole, gx, gy).kind == Blit::Kind::cairo) return true;
        return false;
    }

    // The gauge's elements in chain order. Cairo's frame (the gauge's position and scale,
    // clipped to its rectangle) is set up only when a gauge needs it.
    void draw_elements(Canvas& c, const SceneGauge& g) {
        const GaugeRect& r = g.rect;
        cairo_t* cr = c.cr;
        const bool whole = on_whole_pixels(r);
        const auto gx = whole ? static_cast<std::int64_t>(r.x) : 0, gy = whole ? static_cast<std::int64_t>(r.y) : 0;
        const PixelBox box = whole ? placed_box(gx, gy, r.gauge_width, r.gauge_height).meet(c.box) : PixelBox{};
        if (whole && box.empty()) return;
        bool in_cairo = false;
        const auto cairo_frame = [&] {
            if (in_cairo) return;
            in_cairo = true;
            cairo_save(cr);
            cairo_translate(cr, r.x, r.y);
            cairo_scale(cr, r.scale_x, r.scale_y);
            cairo_rectangle(cr, 0, 0, r.gauge_width, r.gauge_height);
            cairo_clip(cr);
        };
        if (!r.has_background) {
            cairo_frame();
            draw_missing_background(cr, r);
        }
        for (const auto& [e, d] : g.shown) {
            const Blit b = plan(*e, *d, g, whole, gx, gy);
            switch (b.kind) {
                case Blit::Kind::nothing: break;
                case Blit::Kind::copy: copy_picture(*b.picture, b.x, b.y, box, c.pixels); break;
                case Blit::Kind::through_mask:
                    copy_through_mask(*b.picture, b.x, b.y, *b.mask, b.mask_x, b.mask_y, box, c.pixels);
                    break;
                case Blit::Kind::turned: draw_turned(*b.picture, b.matrix, box, c.pixels); break;
                case Blit::Kind::stretched: lay_picture(*b.picture, b.x, b.y, c.box.meet(g.clip), c.pixels); break;
                case Blit::Kind::cairo:
                    cairo_frame();
                    draw_with_cairo(cr, *e, *d);
                    break;
            }
        }
        if (in_cairo) cairo_restore(cr);
    }

    // Fills the box with the backdrop, except where an opaque picture is about to be copied
    // over it: the window's pixels are mostly gauge backgrounds, and writing them twice
    // costs as much as drawing them. Done in bands of rows that meet the same pictures.
    void fill_backdrop(Canvas& c, std::span<const SceneGauge> gauges, std::uint32_t colour) {
        covers.clear();
        for (const SceneGauge& sg : gauges) {
            const GaugeRect& g = sg.rect;
            if (stretches_pictures(sg)) {  // a stretch such as the night overlay covers its opaque box
                for (const auto& [e, d] : sg.shown)
                    if (const Stretch* st = stretch_for(sg, *e))
                        if (const PixelBox cover = st->opaque.meet(sg.clip).meet(c.box); !cover.empty())
                            covers.push_back(cover);
                continue;
            }
            if (!on_whole_pixels(g) || g.gauge_width <= 0 || g.gauge_height <= 0) continue;
            const auto gx = static_cast<std::int64_t>(g.x), gy = static_cast<std::int64_t>(g.y);
            const PixelBox box = placed_box(gx, gy, g.gauge_width, g.gauge_height).meet(c.box);
            if (box.empty()) continue;
            for (const auto& [e, d] : sg.shown) {
                if (e->header.kind != kt7m::ElementKind::static_image && e->header.kind != kt7m::ElementKind::icon)
                    continue;
                const Picture* s = find(e->header.bitmap);
                if (!s || !s->view.opaque) continue;
                const PixelBox cover = placed_box(gx + e->header.x, gy + e->header.y, s->view.width, s->view.height).meet(box);
                if (!cover.empty()) covers.push_back(cover);
            }
        }
        band_edges.assign({c.box.y0, c.box.y1});
        for (const PixelBox& cover : covers) {
            band_edges.push_back(cover.y0);
            band_edges.push_back(cover.y1);
        }
        std::sort(band_edges.begin(), band_edges.end());
        band_edges.erase(std::unique(band_edges.begin(), band_edges.end()), band_edges.end());
        for (std::size_t i = 0; i + 1 < band_edges.size(); ++i) {
            const std::int64_t top = band_edges[i], bottom = band_edges[i + 1];
            spans.clear();
            for (const PixelBox& cover : covers)
                if (cover.y0 <= top && cover.y1 >= bottom) spans.emplace_back(cover.x0, cover.x1);
            std::sort(spans.begin(), spans.end());
            std::int64_t x = c.box.x0;
            const auto fill_to = [&](std::int64_t end) {
                if (end <= x) return;
                for (std::int64_t row = top; row < bottom; ++row) std::fill_n(c.pixels.pixels + row * c.pixels.width + x, end - x, colour);
            };
            for (const auto& [x0, x1] : spans) {
                fill_to(x0);
                x = std::max(x, x1);
            }
            fill_to(c.box.x1);
        }
    }

    // The gauges of the window that meet the box, over the backdrop.
    // Only the gauges [begin, end) of the scene; the backdrop only when they start with the
    // first.
    void draw_window(Canvas& c, const Scene& scene, std::size_t begin = 0, std::size_t end = SIZE_MAX) {
        c.box = c.box.meet(placed_box(0, 0, scene.width, scene.height));
        if (c.box.empty()) return;
        const PixelBox& b = c.box;
        const std::size_t last = std::min(end, scene.gauges.size()), first = std::min(begin, last);
        const std::span<const SceneGauge> gauges = std::span(scene.gauges).subspan(first, last - first);
        if (begin == 0) fill_backdrop(c, gauges, backdrop_);
        cairo_save(c.cr);
        cairo_rectangle(c.cr, static_cast<double>(b.x0), static_cast<double>(b.y0), static_cast<double>(b.x1 - b.x0),
                        static_cast<double>(b.y1 - b.y0));
        cairo_clip(c.cr);
        for (const SceneGauge& sg : gauges)
            if (rect_meets(sg.rect, b)) draw_gauge(c, sg);
        cairo_restore(c.cr);
    }

private:
    const Pictures& pictures_;
    const Stretches& stretches_;  // only read while the threads draw
    const std::uint32_t backdrop_;
    std::vector<cairo_surface_t*> sources_;  // by picture index; made when first drawn by Cairo
    Image gauge_surface;  // a reduced gauge at its own size; its pixels are reused
    // The backdrop's bookkeeping, kept to reuse its memory.
    std::vector<PixelBox> covers;
    std::vector<std::int64_t> band_edges;
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    std::string utf8;  // reused for every text
};

// Cairo finds and loads its fonts once for the process, on the thread that first asks:
// asked here, before the drawing threads draw text at once.
void load_fonts() {
    Image one = blank(1, 1);
    Drawing drawing(one);
    cairo_t* cr = drawing.canvas().cr;
    for (const cairo_font_weight_t weight : {CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_WEIGHT_BOLD}) {
        cairo_select_font_face(cr, text_face, CAIRO_FONT_SLANT_NORMAL, weight);
        cairo_set_font_size(cr, measure_size);
        cairo_text_extents_t te;
        cairo_text_extents(cr, "0", &te);
    }
}

// A window is drawn in bands (boxes of whole pixels), each by one thread: of at most about
// this many pixels, so that the threads share out the work evenly.
constexpr std::int64_t band_pixels = std::int64_t{1} << 17;
constexpr std::int64_t min_band_side = 16;
// Drawing threads when the caller leaves it to the renderer: more add little, as a redraw
// is mostly memory traffic.
constexpr int max_default_threads = 8;
constexpr int max_threads = 64;  // whatever the caller asks

// The cores this process may run on (those it is pinned to, where the system says).
int usable_cores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

int default_threads() { return std::clamp(usable_cores(), 1, max_default_threads); }

}  // namespace

// ---- The renderer's side --------------------------------------------------------------------

struct Renderer::Impl {
    Impl(const BitmapSet& bitmaps, int threads)
        : pool(threads > 0 ? std::min(threads, max_threads) : default_threads()) {
        for (const auto& [id, bitmap] : bitmaps.all())
            if (const std::optional<PictureView> view = drawable_picture(bitmap))
                pictures.emplace(id, Picture{*view, pictures.size()});
        backdrop = cairo_pixel(backdrop_rgb);
        for (int i = 0; i < pool.threads(); ++i)
            painters.push_back(std::make_unique<Painter>(pictures, stretches, backdrop));
    }

    // Makes, on the caller's thread, the stretches the scenes' static pictures need that are
    // not kept yet, before the threads draw (they only read them). The kept stretches hold at
    // most max_stretch_pixels: those the least recently laid go first, never one this draw
    // lays; a stretch that does not fit is not made, and its picture goes through Cairo.
    void make_stretches(std::span<const Scene> drawn) {
        if (!keep_stretches) return;
        ++draws;
        for (const Scene& scene : drawn)
            for (const SceneGauge& g : scene.gauges) {
                if (!Painter::stretches_pictures(g)) continue;
                for (const Shown& s : g.shown) {
                    const std::optional<StretchKey> key = painter().stretch_key(g, *s.element);
                    if (!key) continue;
                    if (auto it = stretches.find(*key); it != stretches.end()) {
                        it->second.used = draws;
                        continue;
                    }
                    const PixelBox& e = g.clip;
                    if (!make_room((e.x1 - e.x0) * (e.y1 - e.y0))) continue;
                    std::optional<Stretch> made = painter().make_stretch(g, *s.element);
                    if (!made) continue;
                    made->used = draws;
                    stretch_pixels += static_cast<std::int64_t>(made->pixels.size());
                    stretches.emplace(*key, std::move(*made));
                }
            }
    }

    // Room for a stretch of up to `pixels`, made by letting go of stretches this draw does
    // not lay, the least recently laid first; false when there cannot be.
    bool make_room(std::int64_t pixels) {
        if (pixels > max_stretch_pixels) return false;
        while (stretch_pixels + pixels > max_stretch_pixels) {
            auto oldest = stretches.end();
            for (auto it = stretches.begin(); it != stretches.end(); ++it)
                if (it->second.used != draws && (oldest == stretches.end() || it->second.used < oldest->second.used))
                    oldest = it;
            if (oldest == stretches.end()) return false;
            stretch_pixels -= static_cast<std::int64_t>(oldest->second.pixels.size());
            stretches.erase(oldest);
        }
        return true;
    }

    // One band of a window's picture; the bands of one draw() do not overlap.
    struct Band {
        Image* image;
        const Scene* scene;
        PixelBox box;
        std::size_t begin = 0, end = SIZE_MAX;  // the gauges drawn
    };

    // The box of the window's picture (inside it) cut into bands of about band_pixels for
    // the threads, after `bands`: in two, across or down, near the middle, and again, but never through
    // a gauge that draws with Cairo (which is then inside one band).
    //
    // A gauge drawn through Cairo under all the others and over the whole box (the night
    // overlay) would leave it whole: the backdrop and that gauge are drawn first, as one
    // band of `base`, and the gauges over it are cut into `bands`, to be drawn after.
    void cut(Image& image, const Scene& scene, const PixelBox& box, std::vector<Band>& base, std::vector<Band>& bands) {
        if (box.empty()) return;
        if (pool.threads() == 1) {  // one thread draws the box whole
            bands.push_back({&image, &scene, box});
            return;
        }
        std::size_t over = 0;  // the first gauge the bands draw
        for (std::size_t i = 0; i < scene.gauges.size(); ++i) {
            const SceneGauge& sg = scene.gauges[i];
            if (!rect_meets(sg.rect, box)) continue;
            const GaugeRect& g = sg.rect;
            if (g.x <= box.x0 && g.y <= box.y0 && g.x + g.width >= box.x1 && g.y + g.height >= box.y1 &&
                painter().uses_cairo(sg)) {
                over = i + 1;
                base.push_back({&image, &scene, box, 0, over});
            }
            break;
        }
        kept.clear();
        for (std::size_t i = over; i < scene.gauges.size(); ++i) {
            const SceneGauge& sg = scene.gauges[i];
            if (rect_meets(sg.rect, box) && painter().uses_cairo(sg)) kept.push_back(sg.clip.meet(box));
        }
        const std::size_t first = bands.size();
        split(image, scene, box, bands);
        for (std::size_t i = first; i < bands.size(); ++i) bands[i].begin = over;
    }

    void split(Image& image, const Scene& scene, const PixelBox& box, std::vector<Band>& bands) const {
        const std::int64_t width = box.x1 - box.x0, height = box.y1 - box.y0;
        if (width * height > band_pixels) {
            const bool taller = height >= width;
            for (const bool across : {taller, !taller}) {  // the longer side first
                const std::optional<std::int64_t> line = cut_line(box, across);
                if (!line) continue;
                PixelBox first = box, second = box;
                (across ? first.y1 : first.x1) = *line;
                (across ? second.y0 : second.x0) = *line;
                split(image, scene, first, bands);
                split(image, scene, second, bands);
                return;
            }
        }
        bands.push_back({&image, &scene, box});
    }

    // Where the box may be cut across (a row) or down (a column), as near its middle as
    // the kept gauges allow, leaving no piece thinner than min_band_side; none when no line
    // may cut it.
    std::optional<std::int64_t> cut_line(const PixelBox& box, bool across) const {
        const std::int64_t lo = (across ? box.y0 : box.x0) + min_band_side, hi = (across ? box.y1 : box.x1) - min_band_side;
        if (lo > hi) return std::nullopt;
        const auto blocked = [&](std::int64_t line) {
            for (const PixelBox& k : kept) {
                if (k.empty() || k.meet(box).empty()) continue;
                if (across ? k.y0 < line && line < k.y1 : k.x0 < line && line < k.x1) return true;
            }
            return false;
        };
        // The free line nearest the middle is the middle or the edge of a kept gauge.
        const std::int64_t middle = (lo + hi) / 2;
        std::optional<std::int64_t> best;
        const auto consider = [&](std::int64_t line) {
            if (line < lo || line > hi || blocked(line)) return;
            if (!best || std::abs(line - middle) < std::abs(*best - middle)) best = line;
        };
        consider(middle);
        for (const PixelBox& k : kept) {
            consider(across ? k.y0 : k.x0);
            consider(across ? k.y1 : k.x1);
        }
        return best;
    }

    // The bands, on the pool's threads: each is the same pixels whichever thread draws it,
    // and whenever, as every element is clipped to the band and bands do not overlap.
    // The largest bands are handed out first, so that the last to finish are small.
    void draw(std::vector<Band>& bands) {
        if (bands.size() > 1 && pool.threads() > 1 && !fonts_loaded) {
            load_fonts();
            fonts_loaded = true;
        }
        const auto area = [](const Band& b) { return (b.box.x1 - b.box.x0) * (b.box.y1 - b.box.y0); };
        std::stable_sort(bands.begin(), bands.end(), [&](const Band& a, const Band& b) { return area(a) > area(b); });
        pool.run(bands.size(), [&](std::size_t i, int worker) {
            const Band& b = bands[i];
            Drawing drawing(*b.image);
            painters[static_cast<std::size_t>(worker)]->draw_window(drawing.canvas(b.box), *b.scene, b.begin, b.end);
        });
    }

    // The boxes of the window's picture, one after another (they may overlap), each
    // cut into bands.
    void draw_boxes(Image& image, const WindowLayout& layout, std::span<const PixelBox> boxes) {
        scene_for(0).take(layout);
        make_stretches(std::span(scenes).first(1));
        const PixelBox whole = placed_box(0, 0, image.width, image.height);
        for (const PixelBox& box : boxes) {
            base.clear();
            bands.clear();
            cut(image, scenes.front(), box.meet(whole), base, bands);
            draw(base);
            draw(bands);
        }
    }

    // The i-th scene of a draw, its memory reused from draw to draw.
    Scene& scene_for(std::size_t i) {
        if (scenes.size() <= i) scenes.resize(i + 1);
        return scenes[i];
    }

    Painter& painter() { return *painters.front(); }  // the caller's

    Pictures pictures;
    Stretches stretches;
    std::int64_t stretch_pixels = 0;  // of all kept stretches
    std::uint64_t draws = 0;          // the draws that made or laid stretches
    bool keep_stretches = true;
    std::uint32_t backdrop = 0;
    DrawPool pool;
    std::vector<std::unique_ptr<Painter>> painters;  // one per drawing thread
    std::vector<Scene> scenes;                       // of the windows being drawn
    std::vector<Band> base, bands, later;            // reused by every draw
    std::vector<PixelBox> kept;  // the gauges no band line may cut, of the box being cut
    bool fonts_loaded = false;
};

// ---- Renderer -------------------------------------------------------------------------------

Renderer::Renderer(const BitmapSet& bitmaps, int threads)
    : bitmaps_(bitmaps), impl_(std::make_unique<Impl>(bitmaps, threads)) {}
Renderer::~Renderer() = default;

int Renderer::threads() const { return impl_->pool.threads(); }

void Renderer::keep_stretches(bool keep) {
    impl_->keep_stretches = keep;
    if (keep) return;
    impl_->stretches.clear();
    impl_->stretch_pixels = 0;
}

std::int64_t Renderer::stretch_pixels() const { return impl_->stretch_pixels; }

Image Renderer::draw_window(Panel& panel, const PanelWindow& window, double scale) {
    Image image;
    draw_window(panel, window, scale, image);
    return image;
}

void Renderer::draw_window(Panel& panel, const PanelWindow& window, double scale, Image& into) {
    draw_windows(panel, std::span(&window, 1), scale, std::span(&into, 1));
}

void Renderer::draw_windows(Panel& panel, std::span<const PanelWindow> windows, double scale, std::span<Image> into) {
    const std::size_t n = std::min(windows.size(), into.size());
    for (std::size_t i = 0; i < n; ++i) impl_->scene_for(i).take(layout_window(panel, windows[i], bitmaps_, scale));
    impl_->make_stretches(std::span(impl_->scenes).first(n));
    // The bands over a base wait for it; the others are drawn with the bases.
    impl_->base.clear();
    impl_->bands.clear();
    std::vector<Impl::Band>& later = impl_->later;
    later.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Scene& scene = impl_->scenes[i];
        size_image(into[i], scene.width, scene.height);
        const std::size_t bases = impl_->base.size();
        impl_->cut(into[i], scene, placed_box(0, 0, into[i].width, into[i].height), impl_->base, impl_->bands);
        if (impl_->base.size() == bases) continue;
        // This window's bands go after its base.
        while (!impl_->bands.empty() && impl_->bands.back().scene == &scene) {
            later.push_back(impl_->bands.back());
            impl_->bands.pop_back();
        }
    }
    impl_->bands.insert(impl_->bands.end(), impl_->base.begin(), impl_->base.end());
    impl_->draw(impl_->bands);
    impl_->draw(later);
}

Image Renderer::draw_gauge(Panel&, Instance& instance, double scale) {
    const GaugeRect r = layout_gauge(instance, bitmaps_, scale);
    Image image = blank(static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height)));
    if (image.argb.empty()) return image;
    WindowLayout alone;
    alone.width = image.width;
    alone.height = image.height;
    alone.gauges.push_back(r);
    Scene& scene = impl_->scene_for(0);
    scene.take(alone);
    impl_->make_stretches(std::span(impl_->scenes).first(1));
    {
        Drawing drawing(image);
        impl_->painter().draw_gauge(drawing.canvas(), scene.gauges.front());
    }
    return image;
}

// ---- WindowCanvas ---------------------------------------------------------------------------

// What the canvas drew of one element, to notice a change.
struct WindowCanvas::Seen {
    bool drawn = false;
    double values[3] = {};
    bool has_value[3] = {};
    double angle = 0;
    std::string text;

    bool same(const DrawnElement& d) const {
        if (drawn != d.drawn) return false;
        if (!drawn) return true;
        for (int i = 0; i < 3; ++i) {
            if (has_value[i] != d.has_value[i]) return false;
            // Bits, so that a NaN that stays NaN is no change.
            if (has_value[i] && std::memcmp(&values[i], &d.values[i], sizeof(double)) != 0) return false;
        }
        return std::memcmp(&angle, &d.angle, sizeof(double)) == 0 && text == d.text;
    }
    void take(const DrawnElement& d) {
        drawn = d.drawn;
        for (int i = 0; i < 3; ++i) {
            values[i] = d.values[i];
            has_value[i] = d.has_value[i];
        }
        angle = d.angle;
        text = d.text;
    }
};

WindowCanvas::WindowCanvas(Renderer& renderer, Panel& panel, const PanelWindow& window, double scale)
    : renderer_(renderer), layout_(layout_window(panel, window, renderer.bitmaps(), scale)) {
    image_ = blank(layout_.width, layout_.height);
    seen_.resize(layout_.gauges.size());
    for (std::size_t i = 0; i < layout_.gauges.size(); ++i)
        seen_[i].resize(static_cast<std::size_t>(std::max(layout_.gauges[i].instance->size(), 0)));
}

WindowCanvas::~WindowCanvas() = default;

bool WindowCanvas::refresh() {
    last_redrawn_ = 0;
    if (image_.argb.empty()) return false;
    // Which gauges changed since the last draw; their record of what was drawn follows.
    std::vector<std::size_t> dirty;
    for (std::size_t i = 0; i < layout_.gauges.size(); ++i) {
        Instance& inst = *layout_.gauges[i].instance;
        bool changed = !drawn_once_;
        for (std::size_t k = 0; k < seen_[i].size(); ++k) {
            const DrawnElement* d = inst.drawn(static_cast<int>(k));
            if (!d || seen_[i][k].same(*d)) continue;
            seen_[i][k].take(*d);
            changed = true;
        }
        if (changed) dirty.push_back(i);
    }
    if (drawn_once_ && dirty.empty()) return false;

    std::vector<PixelBox> boxes;
    if (!drawn_once_) {
        boxes.push_back(placed_box(0, 0, image_.width, image_.height));
        last_redrawn_ = static_cast<int>(layout_.gauges.size());
    } else {
        // Each changed gauge's box, out to whole pixels, drawn again with all that meets it.
        for (std::size_t i : dirty) boxes.push_back(clip_of(layout_.gauges[i], image_.width, image_.height));
        last_redrawn_ = static_cast<int>(dirty.size());
    }
    renderer_.impl_->draw_boxes(image_, layout_, boxes);
    drawn_once_ = true;
    ++version_;
    return true;
}

// ---- PNG ------------------------------------------------------------------------------------

std::string encode_png(const Image& image) {
    if (image.argb.empty() || !drawable_size(image.width, image.height)) return {};
    Image copy = image;  // Cairo wants writable pixels; the caller's stay untouched
    cairo_surface_t* surface = surface_for(copy);
    std::string png;
    const auto write = [](void* closure, const unsigned char* data, unsigned int length) -> cairo_status_t {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, write, &png);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? png : std::string();
}

bool write_png(const Image& image, const std::string& path, std::string* error) {
    const std::string png = encode_png(image);
    if (png.empty()) {
        if (error) *error = "the picture is empty or too large to encode";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace panelhost
