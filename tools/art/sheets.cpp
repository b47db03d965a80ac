// Review sheets: every picture on contact sheets with its identifier, and every gauge with
// all its elements at their places (every icon shown, needles at mid-scale, drums half
// way), so that a person can check the art at a glance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "art.h"

namespace art {
namespace {

// A picture as a Cairo surface, black transparent.
cairo_surface_t* surface_of(const Picture& p) {
    // The surface has the picture's own size, and the caller owns it and must destroy it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.size.w, p.size.h);
    // Cairo requires a flush before its pixel memory is touched directly, and a mark_dirty
    // afterwards so that it does not go on using stale contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.size.h; ++y) {
        // Rows are stepped by Cairo's stride, which may be wider than the picture, while the
        // source rows follow each other without padding.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < p.size.w; ++x) {
            const std::uint8_t* px = &p.bgr[(static_cast<std::size_t>(y) * p.size.w + x) * 3];
            const bool clear = px[0] == 0 && px[1] == 0 && px[2] == 0;
            // ARGB32 wants colour premultiplied by alpha. Pixels here are either fully opaque or
            // all zero, so no multiplication is needed. The bytes 10, 20, 30 (hex, blue first)
            // become 0xFF302010.
            row[x] = clear ? 0u : 0xFF000000u | px[2] << 16 | px[1] << 8 | px[0];
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Binary search, so the pictures must be sorted by ascending id. The result points into the vector
// and lasts only as long as that is left unchanged; an unknown id gives null.
const Picture* find(const std::vector<Picture>& all, std::uint32_t id) {
    auto it = std::lower_bound(all.begin(), all.end(), id, [](const Picture& p, std::uint32_t v) { return p.id < v; });
    return it != all.end() && it->id == id ? &*it : nullptr;
}

void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The clip trims the last squares, which overhang when the width or height is not a multiple
    // of 8.
    cairo_clip(cr);
    for (double yy = y; yy < y + h; yy += 8)
        for (double xx = x; xx < x + w; xx += 8) {
            // Column plus row decides the shade: the square at offset (8, 0) has sum 1 and is
            // dark, the one at (8, 8) has sum 2 and is light.
            const bool dark = (static_cast<int>((xx - x) / 8) + static_cast<int>((yy - y) / 8)) % 2;
            fill_rect(cr, xx, yy, 8, 8, dark ? Colour{0.55, 0.2, 0.55} : Colour{0.65, 0.3, 0.65});
        }
    cairo_restore(cr);
}

// A failed write is recorded and reported through the result, so the caller can go on with the
// next sheet. The surface stays the caller's to destroy.
bool save(cairo_surface_t* s, const std::filesystem::path& path, std::vector<std::string>& errors) {
    if (cairo_surface_write_to_png(s, path.string().c_str()) != CAIRO_STATUS_SUCCESS) {
        errors.push_back(path.string() + ": cannot be written");
        return false;
    }
    return true;
}

// The angle a needle shows at the middle entry of its table (or 0 without one).
double mid_angle(const kt7m::Element& e) {
    const kt7m::NeedleTail& n = e.tail.needle;
    if (!n.table || n.table_count == 0) return 0;
    // With 5 entries this takes index 2; with an even count such as 4 it also takes index 2, the
    // later of the two middle ones.
    const kt7m::NonlinearityEntry& m = n.table[n.table_count / 2];
    // The angle runs from the element's place to the table's point. With y pointing down it grows
    // clockwise, as cairo_rotate expects: a point 10 right and 10 below gives 45 degrees.
    return std::atan2(m.y - e.header.y, m.x - e.header.x);
}

// Draws in the gauge's own pixels, so the caller sets offset and scale beforehand. Elements are
// painted in chain order, later ones over earlier ones.
void draw_gauge(cairo_t* cr, const GaugeInfo& g, const std::vector<Picture>& all, Size box) {
    std::vector<cairo_surface_t*> made;
    // Every surface made is noted in the list and released at the end of the function. A null
    // result means the picture is not there, and the element is left out.
    auto surface = [&](std::uint32_t id) -> cairo_surface_t* {
        const Picture* p = find(all, id);
        if (!p) return nullptr;
        made.push_back(surface_of(*p));
        return made.back();
    };
    for (std::size_t pos = 0; pos < g.chain.size(); ++pos) {
        const kt7m::Element& e = *g.chain[pos];
        const kt7m::ElementHeader& h = e.header;
        // Each element gets its own saved state, so its clip, shift, turn or scale does not carry
        // over to the next.
        cairo_save(cr);
        switch (h.kind) {
            case ElementKind::static_image:
            case ElementKind::icon:
            case ElementKind::slider:
                if (cairo_surface_t* s = surface(h.bitmap)) {
                    // The first element is the background and goes to the origin, whatever place
                    // its header gives.
                    cairo_set_source_surface(cr, s, pos == 0 ? 0 : h.x, pos == 0 ? 0 : h.y);
                    cairo_paint(cr);
                }
                break;
            case ElementKind::needle:
                if (cairo_surface_t* s = surface(h.bitmap)) {
                    cairo_translate(cr, h.x, h.y);
                    cairo_rotate(cr, mid_angle(e));
                    // The negative pivot offset puts the pivot on the origin, which the shift
                    // above moved to the element's place, so the needle turns about its pivot.
                    cairo_set_source_surface(cr, s, -e.tail.needle.pivot_x, -e.tail.needle.pivot_y);
                    cairo_paint(cr);
                }
                break;
            case ElementKind::moving_image: {
                const Picture* mask = find(all, e.tail.moving.mask);
                cairo_surface_t* s = surface(h.bitmap);
                const Picture* strip = find(all, h.bitmap);
                if (s && mask && strip) {
                    // Only the mask's size is used, as a window on the strip; its pixels are not
                    // drawn.
                    cairo_rectangle(cr, h.x, h.y, mask->size.w, mask->size.h);
                    cairo_clip(cr);
                    // Half of the strip's surplus over the window, on an axis that moves at all. A
                    // strip 100 wide behind a mask 40 wide is shifted left by 30; with equal
                    // limits it stays at 0.
                    const double ox = e.tail.moving.max_x != e.tail.moving.min_x ? 0.5 * (strip->size.w - mask->size.w) : 0;
                    const double oy = e.tail.moving.max_y != e.tail.moving.min_y ? 0.5 * (strip->size.h - mask->size.h) : 0;
                    cairo_set_source_surface(cr, s, h.x - std::round(ox), h.y - std::round(oy));
                    cairo_paint(cr);
                }
                break;
            }
            case ElementKind::sprite:
                if (cairo_surface_t* s = surface(h.bitmap)) {
                    // The clip is set before the shift and scale, so it is the gauge's whole area
                    // and not a part relative to the sprite.
                    cairo_rectangle(cr, 0, 0, box.w, box.h);
                    cairo_clip(cr);
                    // Unturned and unshifted, a sprite's texture has its top-left corner at
                    // the element's place (the centre only says where it turns about).
                    cairo_translate(cr, h.x, h.y);
                    cairo_scale(cr, e.tail.sprite.texture_scale_x, e.tail.sprite.texture_scale_y);
                    cairo_set_source_surface(cr, s, 0, 0);
                    cairo_paint(cr);
                }
                break;
            case ElementKind::string: {
                const kt7m::StringTail& t = e.tail.string;
                auto colour = [](kt7m::word bgr) {
                    // The lowest byte becomes the first component: 0xFF8000 gives 0, about 0.5 and
                    // 1.
                    return Colour{(bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0};
                };
                fill_rect(cr, h.x, h.y, t.width, t.height, colour(t.bg));
                text(cr, "0.000000", h.x + t.width / 2.0, h.y + t.height * 0.15, t.height * 0.6, colour(t.fg), 'c', false,
                     "Liberation Mono");
                break;
            }
        }
        cairo_restore(cr);
    }
    for (cairo_surface_t* s : made) cairo_surface_destroy(s);
}

}  // namespace

// Needs the pictures sorted by id, since the gauges look theirs up with find. One failed sheet
// makes the result false, but the rest are still written.
bool write_sheets(const Catalogue& c, const std::vector<Picture>& pictures, const std::string& out,
                  std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(out) / "sheets";
    std::error_code ec;
    // With an error code this does not throw; if the folder cannot be made, the writes below fail
    // and are reported there.
    fs::create_directories(dir / "gauges", ec);
    bool ok = true;
    // Contact sheets: 8 by 8 cells a page, each picture fitted into its cell.
    constexpr int cols = 8, rows = 8, cell = 150, label = 14;
    const int per_page = cols * rows;
    // Pages count from 1: 130 pictures give pages of 64, 64 and 2, and no pictures give no page.
    for (std::size_t first = 0, page = 1; first < pictures.size(); first += per_page, ++page) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cell, rows * (cell + label));
        cairo_t* cr = cairo_create(s);
        fill_rect(cr, 0, 0, cols * cell, rows * (cell + label), {0.16, 0.16, 0.17});
        for (std::size_t k = first; k < std::min(pictures.size(), first + per_page); ++k) {
            const Picture& p = pictures[k];
            const int i = static_cast<int>(k - first);
            // Cells fill row by row: i = 10 is column 2, row 1, so x = 300 and y = 164.
            const double x = (i % cols) * cell, y = (i / cols) * (cell + label);
            const double room = cell - 8;
            // The tighter side decides, and enlargement stops at 4. A 32x32 picture could grow 142
            // / 32 = 4.4 times but is drawn at 4, as 128x128.
            const double scale = std::min({room / p.size.w, room / p.size.h, 4.0});
            const double w = p.size.w * scale, h = p.size.h * scale;
            const double px = x + (cell - w) / 2, py = y + (cell - h) / 2;
            checker(cr, px, py, w, h);
            cairo_surface_t* pic = surface_of(p);
            cairo_save(cr);
            cairo_translate(cr, px, py);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, pic, 0, 0);
            // The filter belongs to the current source, so it is set after the source. Nearest
            // keeps the pixels of enlarged pictures crisp.
            cairo_pattern_set_filter(cairo_get_source(cr), scale >= 2 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(pic);
            char caption[48];
            std::snprintf(caption, sizeof caption, "0x%X  %dx%d", p.id, p.size.w, p.size.h);
            text(cr, caption, x + cell / 2.0, y + cell, 10, {0.9, 0.9, 0.85}, 'c', false, "DejaVu Sans");
        }
        cairo_destroy(cr);
        char name[32];
        std::snprintf(name, sizeof name, "contact-%02zu.png", page);
        // save stands first so that it still runs after an earlier failure.
        ok = save(s, dir / name, errors) && ok;
        cairo_surface_destroy(s);
    }
    // One sheet a gauge, at twice the size for the small ones.
    for (const GaugeInfo& g : c.gauges) {
        if (g.chain.empty()) continue;
        const Picture* bg = find(pictures, g.chain[0]->header.bitmap);
        // A gauge without a background picture has no size to draw at; it is skipped without
        // counting as a failure.
        if (!bg) continue;
        const double scale = std::max(bg->size.w, bg->size.h) < 240 ? 2.0 : 1.0;
        const int top = 18;
        // At least 200 wide to leave room for the name, with 18 rows above for it. A 90x80
        // background is doubled and gives a sheet of 200x178.
        const int w = std::max(static_cast<int>(bg->size.w * scale), 200), h = static_cast<int>(bg->size.h * scale) + top;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(s);
        fill_rect(cr, 0, 0, w, h, {0.16, 0.16, 0.17});
        text(cr, g.name, 4, 2, 12, {0.9, 0.9, 0.85}, 'l', false, "DejaVu Sans");
        checker(cr, 0, top, bg->size.w * scale, bg->size.h * scale);
        // Shifting before scaling keeps the title strip at 18 pixels even when the gauge is
        // doubled.
        cairo_translate(cr, 0, top);
        cairo_scale(cr, scale, scale);
        draw_gauge(cr, g, pictures, bg->size);
        cairo_destroy(cr);
        ok = save(s, dir / "gauges" / (g.name + ".png"), errors) && ok;
        cairo_surface_destroy(s);
    }
    return ok;
}

}  // namespace art
