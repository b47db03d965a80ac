// Roles for the flight instruments, the radio heads and the GPWS: shapes the shared items
// cannot draw (filled outlines, arcs, rings of marks), other roles' drawings placed on a
// plate (knobs, levers, buttons on a radio face), and the standby compass's scrolling card.
//
//   panel   a plate (every plate key and item) with the shapes below over it
//   figure  only the shapes below, on a transparent picture (needles, flags, sprites)
//   tape    a heading card scrolling sideways behind a window: window=W (the mask's width)
//   hand    a slim needle along +x from its centre offset: width= at the hub (3), tail=
//           pixels behind the hub (0), colour=, length= or reach= as for `needle`, hub=0
//   globe   an attitude sphere texture drawn for the scale the host shows it at:
//           tscale= (the sprite's texture scale), ppd= screen pixels a degree, radius=
//           screen pixels of the painted disc (the rest is transparent), sky=, ground=
//
// Shapes, in line order after the role's own drawing (angles in degrees clockwise from +x,
// as in scale()):
//   poly(x1, y1, x2, y2, ..., fill=, colour=, width=)    a closed outline, filled or stroked
//   arc(cx, cy, r, from, to, colour=, width=)
//   ticks(cx, cy, r, length, from, to, step, colour=, width=)   marks pointing to the centre
//   ring(cx, cy, r_in, r_out, fill=)                      an annulus
//   part(role, x, y, w, h, word..., key=value...)         another role's drawing in that box
//   rtext(cx, cy, r, angle, "TEXT", size=, colour=, upright=1)  a legend on a circle
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "art.h"
#include "framework/elements.h"

namespace art {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;

double arg(const Item& item, std::size_t i, double fallback = 0) {
    return i < item.args.size() ? std::strtod(item.args[i].c_str(), nullptr) : fallback;
}
double option(const Item& item, const char* k, double fallback) {
    auto it = item.options.find(k);
    return it == item.options.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
}
Colour option_colour(const Job& j, const Item& item, const char* k, Colour fallback) {
    auto it = item.options.find(k);
    if (it == item.options.end()) return fallback;
    Colour c = parse_colour(it->second, fallback);
    // Coloured marks keep their colour at night, warmed a little; white ones glow.
    if (j.palette->night) c = c.r > 0.85 && c.g > 0.85 && c.b > 0.85 ? j.palette->dial_mark : mix(c, j.palette->legend, 0.3);
    return c;
}

void poly(cairo_t* cr, const Job& j, const Item& item) {
    if (item.args.size() < 6) return;
    cairo_new_path(cr);
    for (std::size_t k = 0; k + 1 < item.args.size(); k += 2)
        cairo_line_to(cr, arg(item, k), arg(item, k + 1));
    cairo_close_path(cr);
    if (item.options.count("fill")) {
        set_colour(cr, option_colour(j, item, "fill", j.palette->legend));
        if (item.options.count("colour")) cairo_fill_preserve(cr); else cairo_fill(cr);
    }
    if (item.options.count("colour") || !item.options.count("fill")) {
        set_colour(cr, option_colour(j, item, "colour", j.palette->legend));
        cairo_set_line_width(cr, option(item, "width", 1));
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

void arc(cairo_t* cr, const Job& j, const Item& item) {
    if (item.args.size() < 5) return;
    cairo_new_path(cr);
    cairo_arc(cr, arg(item, 0), arg(item, 1), arg(item, 2), arg(item, 3) * deg, arg(item, 4) * deg);
    set_colour(cr, option_colour(j, item, "colour", j.palette->dial_mark));
    cairo_set_line_width(cr, option(item, "width", 1));
    cairo_stroke(cr);
}

void ticks(cairo_t* cr, const Job& j, const Item& item) {
    if (item.args.size() < 7) return;
    const double cx = arg(item, 0), cy = arg(item, 1), r = arg(item, 2), len = arg(item, 3);
    const double from = arg(item, 4), to = arg(item, 5), step = arg(item, 6);
    if (step <= 0) return;
    set_colour(cr, option_colour(j, item, "colour", j.palette->dial_mark));
    cairo_set_line_width(cr, option(item, "width", 1));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (double a = from; a <= to + 1e-9; a += step) {
        const double c = std::cos(a * deg), s = std::sin(a * deg);
        cairo_move_to(cr, cx + c * r, cy + s * r);
        cairo_line_to(cr, cx + c * (r - len), cy + s * (r - len));
    }
    cairo_stroke(cr);
}

void ring(cairo_t* cr, const Job& j, const Item& item) {
    if (item.args.size() < 4) return;
    const double cx = arg(item, 0), cy = arg(item, 1);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, arg(item, 3), 0, 2 * pi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, arg(item, 2), 2 * pi, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_colour(cr, option_colour(j, item, "fill", j.palette->panel_edge));
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void rtext(cairo_t* cr, const Job& j, const Item& item) {
    if (item.args.size() < 5) return;
    const double cx = arg(item, 0), cy = arg(item, 1), r = arg(item, 2), a = arg(item, 3) * deg;
    const double size = option(item, "size", 7);
    const Colour c = option_colour(j, item, "colour", j.palette->dial_mark);
    if (option(item, "upright", 1) > 0) {
        text(cr, item.args[4], cx + std::cos(a) * r, cy + std::sin(a) * r - size * 0.5, size, c, 'c');
        return;
    }
    // Turned with the circle: the top of the text towards the centre's outside.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a + pi / 2);
    text(cr, item.args[4], 0, -r - size * 0.5, size, c, 'c');
    cairo_restore(cr);
}

// Another role's picture drawn into a box of this one: a knob or a lever on a face.
void part(cairo_t* cr, const Job& j, const Item& item) {
    if (item.args.size() < 5) return;
    const Role* role = find_role(item.args[0]);
    if (!role) return;
    Description d;
    d.role = item.args[0];
    for (std::size_t k = 5; k < item.args.size(); ++k) d.words.push_back(item.args[k]);
    for (const auto& [k, v] : item.options) d.keys[k] = v;
    Job sub = j;
    sub.desc = &d;
    sub.size = {static_cast<int>(arg(item, 3)), static_cast<int>(arg(item, 4))};
    cairo_save(cr);
    cairo_translate(cr, arg(item, 1), arg(item, 2));
    cairo_rectangle(cr, 0, 0, sub.size.w, sub.size.h);
    cairo_clip(cr);
    role->draw(cr, sub);
    cairo_restore(cr);
}

void shapes(cairo_t* cr, const Job& j) {
    for (const Item& item : j.desc->items) {
        if (item.name == "poly") poly(cr, j, item);
        else if (item.name == "arc") arc(cr, j, item);
        else if (item.name == "ticks") ticks(cr, j, item);
        else if (item.name == "ring") ring(cr, j, item);
        else if (item.name == "rtext") rtext(cr, j, item);
        else if (item.name == "part") part(cr, j, item);
    }
}

Size panel_size(const Job& j) { return find_role("plate")->size(j); }
void panel_draw(cairo_t* cr, const Job& j) {
    find_role("plate")->draw(cr, j);
    shapes(cr, j);
}

Size figure_size(const Job& j) { return key_size(*j.desc, {16, 16}); }
void figure_draw(cairo_t* cr, const Job& j) { shapes(cr, j); }

// The standby compass card: a band of headings seen through a window of width W. The host
// moves the strip by t x (strip width - W), t = (360 - heading) / 360, so the heading H sits
// under the lubber line (the window's middle) at x = W / 2 + (360 - H) / 360 x travel: the
// headings rise to the left, as a card read from behind does.
Size tape_size(const Job& j) { return key_size(*j.desc, {651, 30}); }
void tape_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h, win = j.desc->number("window", 74);
    const double travel = w - win, per_degree = travel / 360.0;
    fill_rect(cr, 0, 0, w, h, colour_key(j, "back", {0.08, 0.08, 0.085}));
    const Colour c = j.palette->night ? j.palette->dial_mark : Colour{0.96, 0.96, 0.93};
    const double size = j.desc->number("textsize", h * 0.42);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    set_colour(cr, c);
    const int first = static_cast<int>(std::floor(-win / 2 / per_degree / 5)) * 5;
    const int last = 360 + static_cast<int>(std::ceil(win / 2 / per_degree / 5)) * 5;
    for (int hdg = first; hdg <= last; hdg += 5) {
        const double x = win / 2 + (360 - hdg) * per_degree;
        if (x < -2 || x > w + 2) continue;
        const int norm = ((hdg % 360) + 360) % 360;
        const bool ten = norm % 10 == 0, thirty = norm % 30 == 0;
        cairo_set_line_width(cr, ten ? 1.4 : 1.0);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, ten ? h * 0.3 : h * 0.18);
        cairo_stroke(cr);
        if (!thirty) continue;
        static const char* const names[] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};
        text(cr, names[norm / 30], x, h * 0.38, size, c, 'c');
    }
}

// The sphere of an attitude indicator. The host draws the texture scaled by `tscale` and
// shifts it by the pitch in screen pixels, so marks and legends are sized here in screen
// pixels and divided by the scale: they read the same on every indicator.
Size globe_size(const Job& j) { return key_size(*j.desc, {300, 300}); }
void globe_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h, cx = w / 2, cy = h / 2;
    const double k = 1.0 / std::max(0.05, j.desc->number("tscale", 1.0));  // texture pixels a screen pixel
    const double ppd = j.desc->number("ppd", 1.0) * k, radius = j.desc->number("radius", 1e6) * k;
    cairo_save(cr);
    cairo_arc(cr, cx, cy, std::min(radius, std::hypot(cx, cy)), 0, 2 * pi);
    cairo_clip(cr);
    fill_rect(cr, 0, 0, w, cy, colour_key(j, "sky", parse_colour("sky", {})));
    fill_rect(cr, 0, cy, w, h - cy, colour_key(j, "ground", parse_colour("ground", {})));
    const Colour c{0.97, 0.97, 0.95};
    set_colour(cr, c);
    cairo_set_line_width(cr, 2 * k);
    cairo_move_to(cr, 0, cy);
    cairo_line_to(cr, w, cy);
    cairo_stroke(cr);
    const double size = 7 * k;
    for (int p = -60; p <= 60; p += 5) {
        if (p == 0) continue;
        const double y = cy - p * ppd;
        const double half = (p % 10 == 0 ? 22 : 10) * k;
        cairo_set_line_width(cr, 1.2 * k);
        cairo_move_to(cr, cx - half, y);
        cairo_line_to(cr, cx + half, y);
        cairo_stroke(cr);
        if (p % 10 == 0) {
            const std::string n = std::to_string(std::abs(p));
            text(cr, n, cx - half - 2 * k, y - size / 2, size, c, 'r');
            text(cr, n, cx + half + 2 * k, y - size / 2, size, c, 'l');
        }
    }
    cairo_restore(cr);
}

// A slim needle: the picture is as tall as its centre offset asks (twice its y, plus one),
// but the hand itself is only `width` pixels thick at the hub, tapering to a point.
Size hand_size(const Job& j) {
    const Use* u = first_use(j);
    const int ox = u ? u->element->tail.needle.pivot_x : 0;
    const int oy = u ? u->element->tail.needle.pivot_y : 2;
    return key_size(*j.desc, {std::max(4, static_cast<int>(std::lround(ox + needle_reach(j)))), std::max(3, 2 * oy + 1)});
}
void hand_draw(cairo_t* cr, const Job& j) {
    const Use* u = first_use(j);
    const double ox = u ? u->element->tail.needle.pivot_x : 0, oy = (u ? u->element->tail.needle.pivot_y : j.size.h / 2) + 0.5;
    const double w = j.size.w, half = j.desc->number("width", 3) / 2, tail = j.desc->number("tail", 0);
    const Colour c = colour_key(j, "colour", j.palette->night ? j.palette->dial_mark : Colour{0.96, 0.96, 0.94});
    const double start = std::max(0.0, ox - tail);
    set_colour(cr, c);
    cairo_move_to(cr, start, oy - half);
    cairo_line_to(cr, std::max(ox, start), oy - half);
    cairo_line_to(cr, w - 0.5, oy - 0.5);
    cairo_line_to(cr, w - 0.5, oy + 0.5);
    cairo_line_to(cr, std::max(ox, start), oy + half);
    cairo_line_to(cr, start, oy + half);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (ox >= 0 && ox < w && j.desc->number("hub", 1) > 0) {
        set_colour(cr, mix(c, {0, 0, 0}, 0.55));
        cairo_arc(cr, ox + 0.5, oy, std::max(2.0, half + 1), 0, 2 * pi);
        cairo_fill(cr);
    }
}

const Role roles_d[] = {
    {"hand", hand_size, hand_draw},
    {"globe", globe_size, globe_draw},
    {"panel", panel_size, panel_draw},
    {"figure", figure_size, figure_draw},
    {"tape", tape_size, tape_draw},
};
const bool roles_d_registered = register_roles(roles_d);

}  // namespace
}  // namespace art
