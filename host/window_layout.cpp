/*
 * Turns gauge placements into rectangles in window pixels, and points back into gauge pixels. Both
 * layout functions go through place, which works out a size in unscaled units, applies the scale
 * and stores the ratio of window to gauge pixels. hit_test divides by that same ratio, so a layout
 * must be hit-tested in the scale it was built with. Nothing is kept between calls; the results
 * hold plain Instance pointers and do not own them.
 */
#include "window_layout.h"

#include <algorithm>
#include <cmath>

namespace panelhost {
namespace {

// A gauge with neither a width in panel.cfg, a default width nor a background.
constexpr int fallback_side = 64;

double clamp_scale(double scale) {
    // std::clamp would let a NaN through, so non-finite scales become 1 first.
    return std::isfinite(scale) ? std::clamp(scale, min_draw_scale, max_draw_scale) : 1.0;
}

const Bitmap* background_of(Instance& inst, const BitmapSet& bitmaps) {
    const kt7m::Element* e = inst.element(0);
    if (!e || e->header.bitmap == kt7m::no_bitmap) return nullptr;
    const Bitmap* b = bitmaps.find(e->header.bitmap);
    // A picture with an empty side counts as missing, which lets place divide by its width.
    return b && b->width > 0 && b->height > 0 ? b : nullptr;
}

GaugeRect place(Instance& inst, const BitmapSet& bitmaps, double scale, double x, double y,
                std::optional<int> w, std::optional<int> h) {
    GaugeRect r;
    r.instance = &inst;
    const Bitmap* bg = background_of(inst, bitmaps);
    const int default_width = static_cast<int>(std::min<kt7m::word>(inst.record().default_width, max_image_side));
    double width = 0, height = 0;
    if (bg) {
        r.has_background = true;
        r.gauge_width = bg->width;
        r.gauge_height = bg->height;
        width = w ? *w : (default_width > 0 ? default_width : bg->width);
        // The arithmetic is in double: a 200x100 background placed 150 wide gets height 75.
        height = h ? *h : width * bg->height / bg->width;
    } else {
        width = w ? *w : (default_width > 0 ? default_width : fallback_side);
        height = h ? *h : width;
        r.gauge_width = static_cast<int>(width);
        r.gauge_height = static_cast<int>(height);
    }
    r.x = x * scale;
    r.y = y * scale;
    r.width = width * scale;
    r.height = height * scale;
    r.scale_x = r.gauge_width > 0 ? r.width / r.gauge_width : scale;
    r.scale_y = r.gauge_height > 0 ? r.height / r.gauge_height : scale;
    return r;
}

}  // namespace

bool drawable_size(int width, int height) {
    return width > 0 && height > 0 && width <= max_image_side && height <= max_image_side &&
           std::int64_t{width} * height <= max_image_pixels;
}

WindowLayout layout_window(Panel& panel, const PanelWindow& window, const BitmapSet& bitmaps, double scale) {
    WindowLayout out;
    out.scale = clamp_scale(scale);
    for (const auto& owned : panel.instances()) {
        Instance& inst = *owned;
        // An ident of 0 matches nothing; otherwise hand-placed instances with window 0 would
        // appear in every window lacking an ident.
        const bool ours = inst.section().empty() ? window.ident != 0 && inst.window() == window.ident
                                                 : inst.section() == window.section;
        if (!ours) continue;
        out.gauges.push_back(place(inst, bitmaps, out.scale, inst.x(), inst.y(), inst.placed_width(),
                                   inst.placed_height()));
    }
    double right = window.width, bottom = window.height;
    if (window.width == 0 || window.height == 0) {
        for (const GaugeRect& g : out.gauges) {
            // Rectangles are already scaled, so this undoes it: at scale 2, x 200 plus width 100
            // gives 150, which becomes 300 below.
            if (window.width == 0) right = std::max(right, (g.x + g.width) / out.scale);
            if (window.height == 0) bottom = std::max(bottom, (g.y + g.height) / out.scale);
        }
    }
    // Capping one above the limit keeps the cast in range while drawable_size still refuses the
    // result.
    out.width = static_cast<int>(std::min(std::ceil(right * out.scale), double{max_image_side} + 1));
    out.height = static_cast<int>(std::min(std::ceil(bottom * out.scale), double{max_image_side} + 1));
    return out;
}

GaugeRect layout_gauge(Instance& instance, const BitmapSet& bitmaps, double scale) {
    const Bitmap* bg = background_of(instance, bitmaps);
    // Alone, a gauge is drawn at its own pixel size.
    std::optional<int> w;
    // Passing the background's width stops place from preferring the default width.
    if (bg) w = bg->width;
    return place(instance, bitmaps, clamp_scale(scale), 0, 0, w, std::nullopt);
}

std::optional<Hit> hit_test(const WindowLayout& window, double x, double y) {
    for (auto it = window.gauges.rbegin(); it != window.gauges.rend(); ++it) {
        const GaugeRect& g = *it;
        // A zero-sized gauge holds no point, so its zero scale is never divided by; a NaN
        // coordinate also fails here.
        if (!(x >= g.x && x < g.x + g.width && y >= g.y && y < g.y + g.height)) continue;
        Hit hit;
        hit.instance = g.instance;
        hit.x = static_cast<int>(std::floor((x - g.x) / g.scale_x));
        hit.y = static_cast<int>(std::floor((y - g.y) / g.scale_y));
        return hit;
    }
    return std::nullopt;
}

}  // namespace panelhost
