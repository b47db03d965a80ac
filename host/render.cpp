#include "render.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>

#include "element_geometry.h"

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

}  // namespace

// ---- Cairo's side ---------------------------------------------------------------------------

struct Renderer::Impl {
    explicit Impl(const BitmapSet& bitmaps) {
        for (const auto& [id, bitmap] : bitmaps.all()) {
            if (bitmap.width <= 0 || bitmap.height <= 0 ||
                bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height)
                continue;
            // Cairo only reads a source surface; the pixels stay the set's.
            auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.pixels.data()));
            cairo_surface_t* s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.width,
                                                                     bitmap.height, bitmap.width * 4);
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(s);
                continue;
            }
            surfaces.emplace(id, Surface{s, bitmap.width, bitmap.height});
        }
    }
    ~Impl() {
        for (auto& [id, s] : surfaces) cairo_surface_destroy(s.surface);
    }

    struct Surface {
        cairo_surface_t* surface;
        int width, height;
    };
    const Surface* find(kt7m::word id) const {
        auto it = surfaces.find(id);
        return it == surfaces.end() ? nullptr : &it->second;
    }

    void paint(cairo_t* cr, const Surface& s, double x, double y) const {
        cairo_set_source_surface(cr, s.surface, x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
    }

    void draw_needle(cairo_t* cr, const kt7m::Element& e, const DrawnElement& d) const {
        const Surface* s = find(e.header.bitmap);
        if (!s) return;
        cairo_save(cr);
        cairo_translate(cr, e.header.x, e.header.y);
        cairo_rotate(cr, radians(drawable(d.angle)));
        paint(cr, *s, -e.tail.needle.pivot_x, -e.tail.needle.pivot_y);
        cairo_restore(cr);
    }

    void draw_moving(cairo_t* cr, const kt7m::Element& e, const DrawnElement& d) const {
        const Surface* picture = find(e.header.bitmap);
        const Surface* mask = find(e.tail.moving.mask);
        if (!picture || !mask) return;
        const kt7m::MovingImageTail& m = e.tail.moving;
        const double ox = moving_offset(d.has_value[0] ? d.values[0] : 0.0, m.min_x, m.max_x, picture->width - mask->width);
        const double oy = moving_offset(d.has_value[1] ? d.values[1] : 0.0, m.min_y, m.max_y, picture->height - mask->height);
        cairo_set_source_surface(cr, picture->surface, e.header.x - ox, e.header.y - oy);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_mask_surface(cr, mask->surface, e.header.x, e.header.y);
    }

    void draw_sprite(cairo_t* cr, const kt7m::Element& e, const DrawnElement& d) const {
        const Surface* s = find(e.header.bitmap);
        if (!s) return;
        const kt7m::SpriteTail& t = e.tail.sprite;
        const auto value = [&d](int axis) { return d.has_value[axis] ? drawable(d.values[axis]) : 0.0; };
        const double sx = t.texture_scale_x, sy = t.texture_scale_y;
        // A texture scaled to nothing (or to NaN) shows nothing; Cairo would refuse the matrix.
        if (!std::isfinite(sx) || !std::isfinite(sy) || std::fabs(sx) < 1e-6 || std::fabs(sy) < 1e-6) return;
        // The texture, scaled, has its top-left corner at the element's place. It turns
        // about the centre point, a point of the gauge (the dial a scale ring turns on), or
        // about its own middle when the centre is 0,0; the shifts move it along its own
        // turned axes.
        const bool own_middle = t.centre_x == 0 && t.centre_y == 0;
        const double px = own_middle ? e.header.x + s->width * sx / 2 : t.centre_x;
        const double py = own_middle ? e.header.y + s->height * sy / 2 : t.centre_y;
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_rotate(cr, -radians(drawable(value(2) * t.scale[2])));
        // A positive shift moves the texture left and up along those axes: a nose-up pitch
        // (negative from the host) lowers the sphere's horizon, a course to the right
        // moves the deviation bar right.
        cairo_translate(cr, -drawable(value(0) * t.scale[0]), -drawable(value(1) * t.scale[1]));
        cairo_translate(cr, e.header.x - px, e.header.y - py);
        cairo_scale(cr, sx, sy);
        paint(cr, *s, 0, 0);
        cairo_restore(cr);
    }

    void draw_slider(cairo_t* cr, const kt7m::Element& e, const DrawnElement& d) const {
        const Surface* s = find(e.header.bitmap);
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

    // One gauge into the context, whose transform is the window's.
    void draw_gauge(cairo_t* cr, const GaugeRect& r) {
        if (!(r.scale_x > 0) || !(r.scale_y > 0) || r.gauge_width <= 0 || r.gauge_height <= 0) return;
        Instance& inst = *r.instance;
        cairo_save(cr);
        cairo_translate(cr, r.x, r.y);
        cairo_scale(cr, r.scale_x, r.scale_y);
        cairo_rectangle(cr, 0, 0, r.gauge_width, r.gauge_height);
        cairo_clip(cr);
        if (!r.has_background) draw_missing_background(cr, r);
        for (int k = 0; k < inst.size(); ++k) {
            const DrawnElement* d = inst.drawn(k);
            const kt7m::Element* e = inst.element(k);
            if (!d || !e || !d->drawn) continue;
            switch (e->header.kind) {
                case kt7m::ElementKind::static_image:
                case kt7m::ElementKind::icon:
                    if (const Surface* s = find(e->header.bitmap)) paint(cr, *s, e->header.x, e->header.y);
                    break;
                case kt7m::ElementKind::needle: draw_needle(cr, *e, *d); break;
                case kt7m::ElementKind::moving_image: draw_moving(cr, *e, *d); break;
                case kt7m::ElementKind::sprite: draw_sprite(cr, *e, *d); break;
                case kt7m::ElementKind::slider: draw_slider(cr, *e, *d); break;
                case kt7m::ElementKind::string: draw_string(cr, *e, *d); break;
            }
        }
        cairo_restore(cr);
    }

    // The gauges of the layout that meet the clip box, over the backdrop.
    void draw_window(cairo_t* cr, const WindowLayout& layout, double x0, double y0, double x1, double y1) {
        cairo_save(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        set_rgb(cr, backdrop_rgb);
        cairo_paint(cr);
        for (const GaugeRect& g : layout.gauges) {
            if (g.x >= x1 || g.y >= y1 || g.x + g.width <= x0 || g.y + g.height <= y0) continue;
            draw_gauge(cr, g);
        }
        cairo_restore(cr);
    }

    std::map<kt7m::word, Surface> surfaces;
    std::string utf8;  // reused for every text
};

// ---- Renderer -------------------------------------------------------------------------------

Renderer::Renderer(const BitmapSet& bitmaps) : bitmaps_(bitmaps), impl_(std::make_unique<Impl>(bitmaps)) {}
Renderer::~Renderer() = default;

Image Renderer::draw_window(Panel& panel, const PanelWindow& window, double scale) {
    Image image;
    draw_window(panel, window, scale, image);
    return image;
}

void Renderer::draw_window(Panel& panel, const PanelWindow& window, double scale, Image& into) {
    const WindowLayout layout = layout_window(panel, window, bitmaps_, scale);
    size_image(into, layout.width, layout.height);
    if (into.argb.empty()) return;
    cairo_surface_t* surface = surface_for(into);
    cairo_t* cr = cairo_create(surface);
    impl_->draw_window(cr, layout, 0, 0, layout.width, layout.height);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

Image Renderer::draw_gauge(Panel&, Instance& instance, double scale) {
    const GaugeRect r = layout_gauge(instance, bitmaps_, scale);
    Image image = blank(static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height)));
    if (image.argb.empty()) return image;
    cairo_surface_t* surface = surface_for(image);
    cairo_t* cr = cairo_create(surface);
    impl_->draw_gauge(cr, r);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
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

    cairo_surface_t* surface = surface_for(image_);
    cairo_t* cr = cairo_create(surface);
    if (!drawn_once_) {
        renderer_.impl_->draw_window(cr, layout_, 0, 0, layout_.width, layout_.height);
        last_redrawn_ = static_cast<int>(layout_.gauges.size());
    } else {
        // Each changed gauge's box, out to whole pixels, drawn again with all that meets it.
        for (std::size_t i : dirty) {
            const GaugeRect& g = layout_.gauges[i];
            renderer_.impl_->draw_window(cr, layout_, std::floor(g.x), std::floor(g.y), std::ceil(g.x + g.width),
                                         std::ceil(g.y + g.height));
        }
        last_redrawn_ = static_cast<int>(dirty.size());
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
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
