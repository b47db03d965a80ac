// Roles of the sprites that are scales: a band of marks and numbers that turns about a point
// of the gauge, read against a mark printed on the face.
//
//   turnscale index= deg= rest= r= from= to= step= every= origin= div= fmt= textsize=
//             marks=in|out colour= back=
//     The sprite's chain says where the texture's top-left corner lies, how it is scaled and
//     which point of the gauge it turns about; the role draws the band in gauge pixels about
//     that point and divides by the scale, so the scale reads the same at every texture
//     scale. `index` is the angle of the face's mark about the centre (degrees clockwise
//     from +x), `deg` what the element's rotation value changes a unit of the scale (signed
//     as the module's callback gives it) and `rest` the value shown at rotation 0; the
//     chain's rotation factor multiplies it. The host turns a texture counter-clockwise by
//     its value, so v sits, unturned, at index + factor x deg x (v - rest): at the mark
//     once turned. A mark every `step` from `from` to `to`, a number on every `every`-th
//     counted from `origin` (0). `r` is the radius of the numbers, which stand upright when
//     they pass the mark; `marks` puts the graduations on the mark's side of the band.
//     The band covers only from..to, so a scale whose centre lies outside its texture
//     (an arc seen through a window) ends cleanly.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "art.h"

namespace art {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;
constexpr double major_mark = 3.5;   // gauge pixels
constexpr double minor_mark = 2.0;
constexpr double mark_room = 4.0;    // the band's width given to the marks
constexpr double text_margin = 1.0;
constexpr int max_texture = 4096;    // pixels a side; a description asking more is clamped
constexpr int max_steps = 2000;      // graduations on one scale

double finite_key(const Description& d, const char* k, double fallback) {
    const double v = d.number(k, fallback);
    return std::isfinite(v) ? v : fallback;
}

// A format that prints exactly one double: anything else would read past the arguments.
bool one_number_format(const std::string& f) {
    const auto p = f.find('%');
    if (p == std::string::npos) return false;
    const auto q = f.find_first_not_of("-+ #0123456789.", p + 1);
    if (q == std::string::npos || std::string("fgeFGE").find(f[q]) == std::string::npos) return false;
    return f.find('%', q) == std::string::npos;
}

struct TurnScale {
    double x = 0, y = 0;      // the texture's top-left corner on the gauge
    double sx = 1, sy = 1;    // texture scale
    double cx = 0, cy = 0;    // the turning centre, gauge pixels
    double index = -90, per = 1, rest = 0, sense = 1;
    double r = 40, size = 7, from = 0, to = 10, step = 1, div = 1, origin = 0;
    int every = 1, count = 0;
    std::string fmt;
    bool marks_in = false;
    double inner = 0, outer = 0, lo = 0, hi = 0;  // the band: radii, angles in degrees
    bool full = false;

    double angle(double v) const { return index + sense * per * (v - rest); }
    double value(int k) const { return from + k * step; }
    bool numbered(double v) const {
        const double n = (v - origin) / (step * every);
        return std::fabs(n - std::round(n)) < 1e-6;
    }
    std::string label(double v) const {
        char buf[32];
        std::snprintf(buf, sizeof buf, fmt.c_str(), v / div);
        return buf;
    }
};

TurnScale turn_scale(const Job& j) {
    const Description& d = *j.desc;
    TurnScale t;
    t.index = finite_key(d, "index", -90);
    t.per = finite_key(d, "deg", 1);
    t.rest = finite_key(d, "rest", 0);
    t.r = std::max(1.0, finite_key(d, "r", 40));
    t.size = std::clamp(finite_key(d, "textsize", 7), 1.0, 100.0);
    t.from = finite_key(d, "from", 0);
    t.to = std::max(t.from, finite_key(d, "to", 10));
    t.step = std::max(1e-6, finite_key(d, "step", 1));
    t.div = finite_key(d, "div", 1);
    if (t.div == 0) t.div = 1;
    t.every = std::max(1, static_cast<int>(finite_key(d, "every", 1)));
    t.origin = finite_key(d, "origin", 0);
    t.count = std::min(max_steps, static_cast<int>(std::floor((t.to - t.from) / t.step + 1e-6)));
    t.fmt = d.key("fmt", "%g");
    if (!one_number_format(t.fmt)) t.fmt = "%g";
    t.marks_in = d.key("marks", "out") == "in";

    // The band's width: the widest number as it stands at the mark, measured along the
    // radius there, and its extent along the band (which the ends need).
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(probe);
    double w = 0;
    for (int k = 0; k <= t.count; ++k)
        if (t.numbered(t.value(k))) w = std::max(w, text_width(cr, t.label(t.value(k)), t.size));
    cairo_destroy(cr);
    cairo_surface_destroy(probe);
    const double h = t.size * 1.1, c = std::fabs(std::cos(t.index * deg)), s = std::fabs(std::sin(t.index * deg));
    const double radial = w * c + h * s, along = w * s + h * c;
    t.inner = std::max(0.0, t.r - radial / 2 - text_margin - (t.marks_in ? mark_room : 0));
    t.outer = t.r + radial / 2 + text_margin + (t.marks_in ? 0 : mark_room);
    const double pad = (along / 2 + text_margin) / t.r / deg;
    t.lo = std::min(t.angle(t.from), t.angle(t.to)) - pad;
    t.hi = std::max(t.angle(t.from), t.angle(t.to)) + pad;
    t.full = t.hi - t.lo >= 360;

    if (const Use* u = first_use(j); u && u->kind() == ElementKind::sprite) {
        const kt7m::SpriteTail& st = u->element->tail.sprite;
        t.x = u->element->header.x;
        t.y = u->element->header.y;
        if (std::isfinite(st.texture_scale_x) && std::fabs(st.texture_scale_x) > 1e-3) t.sx = st.texture_scale_x;
        if (std::isfinite(st.texture_scale_y) && std::fabs(st.texture_scale_y) > 1e-3) t.sy = st.texture_scale_y;
        if (std::isfinite(st.scale[2]) && st.scale[2] != 0) t.sense = st.scale[2];
        t.cx = st.centre_x;
        t.cy = st.centre_y;
        // 0,0 turns the texture about its own middle: the band's centre is then its middle.
        if (st.centre_x == 0 && st.centre_y == 0) {
            t.cx = t.x + t.outer * t.sx;
            t.cy = t.y + t.outer * t.sy;
        }
    } else {
        t.cx = t.outer;
        t.cy = t.outer;
    }
    return t;
}

// The band's corners and rim, to size the texture: everything right of and below the
// top-left corner that the band reaches.
Size turnscale_size(const Job& j) {
    const TurnScale t = turn_scale(j);
    double w = 1, h = 1;
    const double lo = t.full ? 0 : t.lo, hi = t.full ? 360 : t.hi;
    for (double a = lo;; a = std::min(hi, a + 1)) {
        for (const double r : {t.inner, t.outer}) {
            w = std::max(w, (t.cx + r * std::cos(a * deg) - t.x) / t.sx);
            h = std::max(h, (t.cy + r * std::sin(a * deg) - t.y) / t.sy);
        }
        if (a >= hi) break;
    }
    const auto side = [](double v) { return std::clamp(static_cast<int>(std::ceil(v)) + 1, 1, max_texture); };
    return key_size(*j.desc, {side(w), side(h)});
}

void turnscale_draw(cairo_t* cr, const Job& j) {
    const TurnScale t = turn_scale(j);
    cairo_save(cr);
    cairo_scale(cr, 1 / t.sx, 1 / t.sy);
    cairo_translate(cr, -t.x, -t.y);  // from here on, gauge pixels

    const Colour back = colour_key(j, "back", {0.09, 0.09, 0.10});
    set_colour(cr, back);
    if (t.full) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_arc(cr, t.cx, t.cy, t.outer, 0, 2 * pi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, t.cx, t.cy, t.inner, 0, 2 * pi);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    } else {
        cairo_arc(cr, t.cx, t.cy, t.outer, t.lo * deg, t.hi * deg);
        cairo_arc_negative(cr, t.cx, t.cy, t.inner, t.hi * deg, t.lo * deg);
        cairo_close_path(cr);
        cairo_fill(cr);
    }

    const Colour c = colour_key(j, "colour", j.palette->night ? j.palette->dial_mark : Colour{0.96, 0.96, 0.93});
    set_colour(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const double edge = t.marks_in ? t.inner + 0.5 : t.outer - 0.5, inward = t.marks_in ? 1 : -1;
    for (int k = 0; k <= t.count; ++k) {
        const double v = t.value(k), a = t.angle(v) * deg;
        const bool major = t.numbered(v);
        const double len = major ? major_mark : minor_mark;
        cairo_set_line_width(cr, major ? 1.2 : 0.8);
        cairo_move_to(cr, t.cx + std::cos(a) * edge, t.cy + std::sin(a) * edge);
        cairo_line_to(cr, t.cx + std::cos(a) * (edge + inward * len), t.cy + std::sin(a) * (edge + inward * len));
        cairo_stroke(cr);
        if (!major) continue;
        // Upright once the host has turned this value to the mark.
        cairo_save(cr);
        cairo_translate(cr, t.cx + std::cos(a) * t.r, t.cy + std::sin(a) * t.r);
        cairo_rotate(cr, a - t.index * deg);
        text(cr, t.label(v), 0, -t.size * 0.55, t.size, c, 'c');
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

const Role roles_sprites[] = {
    {"turnscale", turnscale_size, turnscale_draw},
};
const bool roles_sprites_registered = register_roles(roles_sprites);

}  // namespace
}  // namespace art
