// The whole picture set: each picture's description (or a default one), its size, its
// drawing, and the artist's overrides.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "art.h"
#include "bitmaps.h"

namespace art {
namespace {

// Filled by build_pictures and read by extent and job_of. The build keeps plain pointers to these
// entries, which works because inserting into a std::map does not move the others.
std::map<std::uint32_t, Job> jobs;
// Jobs point at these entries, so they have to live as long as jobs does; build_pictures clears
// both maps together.
std::map<std::uint32_t, Description> defaults;  // for pictures the file does not describe

std::string hex(std::uint32_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", id);
    return buf;
}

// Position 0 is the first element of a gauge's chain, the root that walk in catalogue.cpp pushes
// before its children. One such use is enough, even if the picture also appears elsewhere as a
// smaller part.
bool is_background(const std::vector<Use>& uses) {
    for (const Use& u : uses)
        if (!u.as_mask && u.position == 0) return true;
    return false;
}

// How far right and down the elements and mouse areas of a gauge reach, in gauge pixels.
// A background drawn small on purpose (a full-window overlay, which the host scales to
// its panel width) need not be as wide as the gauge's default width.
Size extent(const GaugeInfo& g, bool small) {
    // The height starts at 0 and comes only from what reach finds; build_pictures then takes the
    // larger of this and the role's own size, so a gauge with nothing to measure does not shrink
    // the picture.
    Size s{small ? 1 : g.default_width, 0};
    // Fractions round up, so an edge at 40.2 needs 41 pixels.
    auto reach = [&](double x, double y) {
        s.w = std::max(s.w, static_cast<int>(std::ceil(x)));
        s.h = std::max(s.h, static_cast<int>(std::ceil(y)));
    };
    for (const kt7m::MouseArea& a : g.areas) reach(a.x + a.w, a.y + a.h);
    // Element 0 is left out because it is the background being measured.
    for (std::size_t p = 1; p < g.chain.size(); ++p) {
        const kt7m::ElementHeader& h = g.chain[p]->header;
        switch (h.kind) {
            case ElementKind::string:
                reach(h.x + g.chain[p]->tail.string.width, h.y + g.chain[p]->tail.string.height);
                break;
            case ElementKind::sprite: break;  // drawn inside the gauge's box
            // The needle turns about its pivot, so the longer of its two ends is the radius to
            // keep free. A picture 60 wide with pivot_x 10 gives max(50, 10) = 50, reaching 50
            // pixels right of and below the element's position.
            case ElementKind::needle: {
                auto it = jobs.find(h.bitmap);
                if (it == jobs.end()) break;
                const double r = std::max(it->second.size.w - g.chain[p]->tail.needle.pivot_x,
                                          std::abs(g.chain[p]->tail.needle.pivot_x));
                reach(h.x + r, h.y + r);
                break;
            }
            // The mask's size counts here, not the strip's. The strip may be much longer than the
            // part that shows, and using it would inflate the background.
            case ElementKind::moving_image: {
                auto it = jobs.find(g.chain[p]->tail.moving.mask);
                if (it != jobs.end()) reach(h.x + it->second.size.w, h.y + it->second.size.h);
                break;
            }
            // Pictures that are themselves backgrounds are skipped: they are sized in the same
            // last group as the one being measured, so their size may not be set yet.
            default: {
                auto it = jobs.find(h.bitmap);
                if (it != jobs.end() && !is_background(*it->second.uses))
                    reach(h.x + it->second.size.w, h.y + it->second.size.h);
            }
        }
    }
    return s;
}

// Draws a job into a fresh surface and turns it into 24-bit pixels: what is not painted
// (or painted less than half opaque) becomes pure black, the transparent colour, and
// anything painted pure black is lifted to near-black so that it still shows.
Picture draw(const Job& j, const Role& role) {
    Picture pic;
    pic.id = j.id;
    pic.size = j.size;
    pic.source = "drawn";
    // Cairo hands out a new image surface filled with zeros, so pixels that nothing paints keep
    // alpha 0 and end as transparent below.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, j.size.w, j.size.h);
    cairo_t* cr = cairo_create(s);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
    // Grey smoothing keeps text edges free of the colour fringes that subpixel smoothing would
    // leave in the picture.
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    role.draw(cr, j);
    draw_items(cr, j);
    // For a night variant j.desc is the day picture's description, so the day items have just been
    // drawn in the night palette. The night line's own items go on top, through a copy of the job
    // because draw_items reads its items from desc.
    if (j.night_items) {
        Job own = j;
        own.desc = j.night_items;
        draw_items(cr, own);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly; without it, pending drawing
    // might not be in the buffer yet.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // The output has three bytes a pixel in blue, green, red order and no padding between rows,
    // unlike the cairo rows, which are stepped by stride.
    pic.bgr.resize(static_cast<std::size_t>(j.size.w) * j.size.h * 3);
    for (int y = 0; y < j.size.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < j.size.w; ++x) {
            const std::uint32_t px = row[x];
            const unsigned a = px >> 24;
            std::uint8_t* out = &pic.bgr[(static_cast<std::size_t>(y) * j.size.w + x) * 3];
            if (a < 128) { out[0] = out[1] = out[2] = 0; continue; }
            unsigned r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            // Cairo stores colours multiplied by alpha, so this divides it out: a stored 64 at
            // alpha 128 becomes 64 * 255 / 128 = 127. The cap at 255 guards the byte against
            // rounding, and alpha is at least 128 here, so there is no division by zero.
            r = std::min(255u, r * 255 / a); g = std::min(255u, g * 255 / a); b = std::min(255u, b * 255 / a);
            if (r == 0 && g == 0 && b == 0) r = g = b = 6;
            out[0] = static_cast<std::uint8_t>(b); out[1] = static_cast<std::uint8_t>(g); out[2] = static_cast<std::uint8_t>(r);
        }
    }
    cairo_surface_destroy(s);
    return pic;
}

// Tells whether a picture has any transparent pixel, since pure black is the transparent colour.
// An empty picture gives false.
bool has_black(const Picture& p) {
    for (std::size_t i = 0; i + 2 < p.bgr.size(); i += 3)
        if (p.bgr[i] == 0 && p.bgr[i + 1] == 0 && p.bgr[i + 2] == 0) return true;
    return false;
}

// An artist's picture, <id>.bmp or <id>.png (id in hexadecimal with 0x, or decimal).
std::optional<Picture> read_override(const std::filesystem::path& file, std::uint32_t id, std::string& error) {
    Picture p;
    p.id = id;
    p.source = file.string();
    const std::string ext = file.extension().string();
    if (ext == ".png" || ext == ".PNG") {
        cairo_surface_t* s = cairo_image_surface_create_from_png(file.string().c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            error = file.string() + ": not a readable PNG";
            return std::nullopt;
        }
        p.size = {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
        const int stride = cairo_image_surface_get_stride(s);
        const cairo_format_t f = cairo_image_surface_get_format(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        p.bgr.resize(static_cast<std::size_t>(p.size.w) * p.size.h * 3);
        for (int y = 0; y < p.size.h; ++y)
            for (int x = 0; x < p.size.w; ++x) {
                const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x];
                const bool clear = f == CAIRO_FORMAT_ARGB32 && (px >> 24) < 128;
                std::uint8_t* out = &p.bgr[(static_cast<std::size_t>(y) * p.size.w + x) * 3];
                out[0] = clear ? 0 : px & 0xFF;
                out[1] = clear ? 0 : (px >> 8) & 0xFF;
                out[2] = clear ? 0 : (px >> 16) & 0xFF;
            }
        cairo_surface_destroy(s);
        return p;
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    auto b = panelhost::BitmapSet::decode_bmp_file(bytes, &why);
    if (!b) {
        error = file.string() + ": " + why;
        return std::nullopt;
    }
    p.size = {b->width, b->height};
    p.bgr.resize(static_cast<std::size_t>(p.size.w) * p.size.h * 3);
    for (std::size_t i = 0; i < b->pixels.size(); ++i) {
        p.bgr[i * 3] = b->pixels[i] & 0xFF;
        p.bgr[i * 3 + 1] = (b->pixels[i] >> 8) & 0xFF;
        p.bgr[i * 3 + 2] = (b->pixels[i] >> 16) & 0xFF;
    }
    return p;
}

// Base 0 lets strtoul read the prefix: "0x350" and "848" name the same picture, while a leading
// zero means octal. The whole stem has to be a number, so "0x350-old" gives no identifier.
std::optional<std::uint32_t> override_id(const std::string& stem) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(stem.c_str(), &end, 0);
    if (stem.empty() || !end || *end) return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

// Strips and pointers before their masks, everything else before the backgrounds that
// must hold it.
int order(const Job& j) {
    // Tested first, so a picture that is both a background and a mask still waits for the last
    // group.
    if (is_background(*j.uses)) return 2;
    for (const Use& u : *j.uses)
        if (u.as_mask) return 1;
    return 0;
}

}  // namespace

// Returns null for an unknown identifier. The pointer holds until the next build_pictures call
// clears the map, and size is only final once the drawing loop has passed that job.
const Job* job_of(std::uint32_t id) {
    auto it = jobs.find(id);
    return it == jobs.end() ? nullptr : &it->second;
}

// Makes one job for each picture in use, resolves night variants, sizes and draws the jobs in
// dependency order, then swaps in the artist's files. Problems are appended to errors and the work
// goes on. The jobs point into c and d, so both must outlive any use of job_of.
std::vector<Picture> build_pictures(const Catalogue& c, const DescriptionFile& d, const BuildOptions& o,
                                    std::vector<std::string>& errors) {
    jobs.clear();
    defaults.clear();
    for (const auto& [id, desc] : d.pictures)
        if (!c.uses.count(id)) errors.push_back("picture " + hex(id) + " (line " + std::to_string(desc.line) +
                                                ") is described but no element of the module shows it");
    for (const auto& [id, uses] : c.uses) {
        Job j;
        j.id = id;
        j.uses = &uses;
        j.catalogue = &c;
        j.palette = &day_palette();
        auto it = d.pictures.find(id);
        if (it != d.pictures.end()) {
            j.desc = &it->second;
        } else {
            Description& def = defaults[id];
            def.id = id;
            def.role = default_role(id, uses);
            j.desc = &def;
        }
        jobs[id] = j;
    }
    // Night variants: the picture of another identifier as lit at night.
    for (auto& [id, j] : jobs) {
        if (j.desc->role != "night") continue;
        const std::string of = j.desc->key("of");
        char* end = nullptr;
        const unsigned long day = std::strtoul(of.c_str(), &end, 0);
        auto day_job = jobs.find(static_cast<std::uint32_t>(day));
        // An empty "of" would parse as 0, a possible identifier, so it needs its own test.
        if (of.empty() || *end || day_job == jobs.end() || day_job->second.desc->role == "night") {
            errors.push_back("picture " + hex(id) + ": night of=" + of + " names no day picture");
            continue;
        }
        // The night line's own description has to be saved before the next line replaces desc with
        // the day picture's.
        j.night_items = j.desc;
        j.desc = day_job->second.desc;
        j.palette = &night_palette();
        j.uses = day_job->second.uses;  // drawn as the day picture is, geometry included
    }
    std::vector<Job*> ordered;
    for (auto& [id, j] : jobs) ordered.push_back(&j);
    // The sort works on pointers, so the map stays as it is, and being stable it keeps ascending
    // identifiers within each group. extent relies on this order to find the sizes of needles,
    // masks and other parts already set.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Job* a, const Job* b) { return order(*a) < order(*b); });
    std::vector<Picture> out;
    for (Job* j : ordered) {
        const Role* role = find_role(j->desc->role);
        if (!role) {
            errors.push_back("picture " + hex(j->id) + ": unknown role '" + j->desc->role + "'");
            // The picture is still drawn, so a mistyped role leaves no gap in the set. "generic"
            // has to be a role that find_role knows, since the result is used without a test.
            role = find_role("generic");
        }
        j->size = role->size(*j);
        // One background can serve several gauges and must hold the contents of all of them. A
        // role size of 200x100 and an extent of 220x90 give 220x100.
        if (is_background(*jobs[j->id].uses)) {
            for (const Use& u : *jobs[j->id].uses) {
                if (u.as_mask || u.position != 0) continue;
                const Size e = extent(*u.gauge, j->desc->has("small"));
                j->size.w = std::max(j->size.w, e.w);
                j->size.h = std::max(j->size.h, e.h);
            }
        }
        // Runs after the growth above and before draw, so the surface has at least one pixel each
        // way and a stray coordinate cannot ask for an enormous one.
        j->size.w = std::clamp(j->size.w, 1, 4096);
        j->size.h = std::clamp(j->size.h, 1, 4096);
        out.push_back(draw(*j, *role));
    }
    // Drawing order was by dependency; callers get the pictures by identifier.
    std::sort(out.begin(), out.end(), [](const Picture& a, const Picture& b) { return a.id < b.id; });
    if (!o.overrides.empty() && std::filesystem::is_directory(o.overrides)) {
        for (const auto& entry : std::filesystem::directory_iterator(o.overrides)) {
            const auto& path = entry.path();
            const std::string ext = path.extension().string();
            if (ext != ".bmp" && ext != ".BMP" && ext != ".png" && ext != ".PNG") continue;
            const auto id = override_id(path.stem().string());
            // A file name that is no number ends up at out.end() as well, and so gets the same
            // message as an unknown identifier.
            auto pic = id ? std::find_if(out.begin(), out.end(), [&](const Picture& p) { return p.id == *id; }) : out.end();
            if (pic == out.end()) {
                errors.push_back(path.string() + ": no picture of the module has this identifier");
                continue;
            }
            std::string error;
            auto replacement = read_override(path, *id, error);
            if (!replacement) { errors.push_back(error); continue; }
            // The size must match exactly, as the drawn size was worked out from the gauge's
            // layout.
            if (replacement->size.w != pic->size.w || replacement->size.h != pic->size.h) {
                errors.push_back(path.string() + ": is " + std::to_string(replacement->size.w) + "x" +
                                 std::to_string(replacement->size.h) + ", the picture must be " +
                                 std::to_string(pic->size.w) + "x" + std::to_string(pic->size.h));
                continue;
            }
            // Black is refused only where the drawn picture has none. If the drawing already has
            // transparent parts, the replacement may have them too, wherever they fall.
            if (!has_black(*pic) && has_black(*replacement)) {
                errors.push_back(path.string() + ": has pure black pixels, which are transparent, where the picture "
                                 "must show everywhere (use near-black)");
                continue;
            }
            *pic = std::move(*replacement);
        }
    }
    return out;
}

}  // namespace art
