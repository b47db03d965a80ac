// Roles of the engine, fuel, air and warning panels: toggle bats whose nut sits at a
// stated point (so that the positions of one switch line up whatever their pictures'
// corners), valve flow indicators, glass rings over dials, rotary selector knobs that
// turn as needles, lit warning legends, and a panel plate that also carries printed nuts,
// lamp bezels, test buttons, flow lines and dummy switches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "art.h"

namespace art {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;

constexpr double nut_radius = 6.0;   // a toggle's mounting nut, panel pixels
constexpr double bat_width = 3.6;    // a toggle bat at its root
constexpr double ball_radius = 2.8;  // the bat's tip

double arg(const Item& item, std::size_t i, double fallback = 0) {
    return i < item.args.size() ? std::strtod(item.args[i].c_str(), nullptr) : fallback;
}
double option(const Item& item, const char* k, double fallback) {
    auto it = item.options.find(k);
    return it == item.options.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
}
std::string option_text(const Item& item, const char* k, const std::string& fallback = {}) {
    auto it = item.options.find(k);
    return it == item.options.end() ? fallback : it->second;
}

Colour metal(const Palette& p) { return p.screw; }

// The hexagon nut a toggle is mounted with, with its knurled ring.
void nut(cairo_t* cr, double x, double y, double r, const Palette& p) {
    set_colour(cr, mix(metal(p), {0, 0, 0}, 0.55));
    cairo_arc(cr, x, y, r, 0, 2 * pi);
    cairo_fill(cr);
    cairo_new_path(cr);
    for (int k = 0; k < 6; ++k) {
        const double a = (30 + 60 * k) * deg;
        const double hx = x + std::cos(a) * r * 0.82, hy = y + std::sin(a) * r * 0.82;
        if (k == 0) cairo_move_to(cr, hx, hy); else cairo_line_to(cr, hx, hy);
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x - r, y - r, x + r, y + r);
    const Colour hi = mix(metal(p), {1, 1, 1}, p.night ? 0.05 : 0.35), lo = mix(metal(p), {0, 0, 0}, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    set_colour(cr, mix(metal(p), {0, 0, 0}, 0.7));
    cairo_arc(cr, x, y, r * 0.3, 0, 2 * pi);
    cairo_fill(cr);
}

// A disc lit from the upper left: `hi` at the highlight, `lo` at the rim.
void shaded_disc(cairo_t* cr, double x, double y, double r, Colour hi, Colour lo, double light = 0.3) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x - r * light, y - r * light, 0, x, y, r);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

Colour lighter(Colour c, double by) { return {std::min(1.0, c.r + by), std::min(1.0, c.g + by), std::min(1.0, c.b + by)}; }
Colour scaled(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// A toggle bat from its root at (nx,ny) to its ball at (tx,ty); at the same point it is
// seen end-on, a ball on a short collar.
void bat(cairo_t* cr, double nx, double ny, double tx, double ty, Colour c) {
    const double len = std::hypot(tx - nx, ty - ny);
    set_colour(cr, mix(c, {0, 0, 0}, 0.55));
    cairo_arc(cr, nx, ny, bat_width * 0.75, 0, 2 * pi);
    cairo_fill(cr);
    if (len < 1) {
        shaded_disc(cr, nx, ny, ball_radius * 1.45, lighter(c, 0.35), scaled(c, 0.6));
        return;
    }
    const double ux = (tx - nx) / len, uy = (ty - ny) / len, px = -uy, py = ux;
    const double w0 = bat_width / 2, w1 = bat_width * 0.36;
    cairo_move_to(cr, nx + px * w0, ny + py * w0);
    cairo_line_to(cr, tx + px * w1, ty + py * w1);
    cairo_line_to(cr, tx - px * w1, ty - py * w1);
    cairo_line_to(cr, nx - px * w0, ny - py * w0);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(nx + px * w0, ny + py * w0, nx - px * w0, ny - py * w0);
    const Colour hi = mix(c, {1, 1, 1}, 0.35), lo = mix(c, {0, 0, 0}, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    shaded_disc(cr, tx, ty, ball_radius, lighter(c, 0.35), scaled(c, 0.7));
}

Colour bat_colour(const Job& j) { return colour_key(j, "colour", mix(j.palette->screw, {1, 1, 1}, 0.5)); }

// ---- bat: one position of a toggle or a knob-lever ---------------------------------------
//   bat size=WxH nx= ny= (the nut, picture pixels) tx= ty= (the ball; absent: end-on)
//   ring (draw the nut too: for switches whose plate has no nut printed under them)

Size bat_size(const Job& j) { return key_size(*j.desc, {16, 26}); }

void bat_draw(cairo_t* cr, const Job& j) {
    const double nx = j.desc->number("nx", j.size.w / 2.0), ny = j.desc->number("ny", j.size.h / 2.0);
    const double tx = j.desc->number("tx", nx), ty = j.desc->number("ty", ny);
    if (j.desc->has("ring")) nut(cr, nx, ny, j.desc->number("nut", nut_radius), *j.palette);
    bat(cr, nx, ny, tx, ty, bat_colour(j));
}

// ---- flow: a valve's doll's-eye indicator ---------------------------------------------------
//   flow state=open|closed axis=v|h : a dark eye with a bar along the line when open,
//   across it when closed (dimmer).

Size flow_size(const Job& j) { return key_size(*j.desc, {24, 24}); }

void flow_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 0.5;
    const Palette& p = *j.palette;
    set_colour(cr, mix(metal(p), {0, 0, 0}, 0.4));
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    set_colour(cr, {0.07, 0.07, 0.08});
    cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * pi);
    cairo_fill(cr);
    const bool open = j.desc->key("state", "open") == "open";
    const bool vertical = j.desc->key("axis", "v") == "v";
    const bool along = open == vertical;  // the bar stands vertical
    const Colour bar = open ? (p.night ? p.legend : Colour{0.96, 0.96, 0.93}) : mix(p.legend_dim, {0, 0, 0}, 0.55);
    const double half = r * 0.62, thick = std::max(2.0, r * 0.32);
    set_colour(cr, bar);
    if (along) cairo_rectangle(cr, cx - thick / 2, cy - half, thick, 2 * half);
    else cairo_rectangle(cr, cx - half, cy - thick / 2, 2 * half, thick);
    cairo_fill(cr);
}

// ---- glass: the bezel ring and a glint, all that shows of a dial's cover glass -------------
//   glass cx= cy= r= (default: the picture's centre, the largest ring)

Size glass_size(const Job& j) { return key_size(*j.desc, {84, 84}); }

void glass_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    const double cx = j.desc->number("cx", w / 2), cy = j.desc->number("cy", h / 2);
    const double r = j.desc->number("r", std::min({cx, cy, w - cx, h - cy}) - 1.5);
    const Palette& p = *j.palette;
    cairo_set_line_width(cr, 2.6);
    set_colour(cr, mix(metal(p), {0, 0, 0}, 0.25));
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.0);
    set_colour(cr, mix(metal(p), {1, 1, 1}, p.night ? 0.0 : 0.45));
    cairo_arc(cr, cx, cy, r - 2.2, 200 * deg, 250 * deg);
    cairo_stroke(cr);
}

// ---- knob: a selector knob that turns as a needle about its centre offset ------------------
//   knob r= (body radius) colour= ; the pointer runs along +x to the picture's edge.

Size knob_size(const Job& j) {
    const Use* u = first_use(j);
    const int ox = u ? u->element->tail.needle.pivot_x : 20, oy = u ? u->element->tail.needle.pivot_y : 20;
    const double r = j.desc->number("r", oy - 1);
    return key_size(*j.desc, {static_cast<int>(std::ceil(ox + r + 6)), 2 * oy + 1});
}

void knob_draw(cairo_t* cr, const Job& j) {
    const Use* u = first_use(j);
    const double ox = u ? u->element->tail.needle.pivot_x + 0.5 : j.size.w / 2.0;
    const double oy = u ? u->element->tail.needle.pivot_y + 0.5 : j.size.h / 2.0;
    const double r = j.desc->number("r", oy - 1.5);
    const Palette& p = *j.palette;
    const Colour body = colour_key(j, "colour", {0.14, 0.14, 0.15});
    // The skirt's pointer wedge, reaching the scale's marks.
    set_colour(cr, mix(body, {1, 1, 1}, 0.12));
    cairo_move_to(cr, ox, oy - r * 0.45);
    cairo_line_to(cr, j.size.w - 0.5, oy);
    cairo_line_to(cr, ox, oy + r * 0.45);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (int k = 0; k < 18; ++k) {
        const double a = k * 2 * pi / 18;
        set_colour(cr, mix(body, {0, 0, 0}, 0.3));
        cairo_arc(cr, ox + std::cos(a) * r * 0.9, oy + std::sin(a) * r * 0.9, r * 0.14, 0, 2 * pi);
        cairo_fill(cr);
    }
    shaded_disc(cr, ox, oy, r * 0.88, mix(body, {1, 1, 1}, 0.28), body, 0.4);
    set_colour(cr, p.night ? p.legend : Colour{0.97, 0.97, 0.95});
    cairo_set_line_width(cr, std::max(1.6, r * 0.14));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, ox + r * 0.1, oy);
    cairo_line_to(cr, j.size.w - 1.5, oy);
    cairo_stroke(cr);
}


// ---- slender: a slender needle about its centre offset ----------------------------------------
//   slender width= (half width at the hub, 1.8) tail= (behind the hub) hub= (hub radius, 0 none)
//   colour= ; it reaches the dial's marks (as needles do) unless length= says otherwise.

Size hand_size(const Job& j) {
    const Use* u = first_use(j);
    const int ox = u ? u->element->tail.needle.pivot_x : 0, oy = u ? u->element->tail.needle.pivot_y : 2;
    const int w = std::max(4, static_cast<int>(std::lround(ox + needle_reach(j))));
    return key_size(*j.desc, {w, 2 * std::max(oy, 1) + 1});
}

void hand_draw(cairo_t* cr, const Job& j) {
    const Use* u = first_use(j);
    const double ox = (u ? u->element->tail.needle.pivot_x : 0) + 0.5;
    const double oy = (u ? u->element->tail.needle.pivot_y : j.size.h / 2) + 0.5;
    const double w = j.size.w, half = j.desc->number("width", 1.8);
    const double tail = std::min(std::max(ox, 0.0), j.desc->number("tail", 8));
    const Colour c = colour_key(j, "colour", j.palette->night ? j.palette->dial_mark : Colour{0.96, 0.96, 0.94});
    const double root = std::max(ox - tail, 0.0);
    // Half width where the picture starts, for a hand drawn away from its hub.
    const double start_half = ox >= 0 ? half * 0.7 : half * (1 - 0.5 * (-ox) / (w - ox));
    set_colour(cr, c);
    cairo_move_to(cr, root, oy - start_half);
    if (ox > root) cairo_line_to(cr, ox, oy - half);
    cairo_line_to(cr, w - 0.5, oy - 0.5);
    cairo_line_to(cr, w - 0.5, oy + 0.5);
    if (ox > root) cairo_line_to(cr, ox, oy + half);
    cairo_line_to(cr, root, oy + start_half);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (tail > 2) {
        cairo_arc(cr, ox - tail * 0.75, oy, half * 1.5, 0, 2 * pi);
        cairo_fill(cr);
    }
    const double hub = j.desc->number("hub", 3);
    if (hub > 0 && ox >= 0 && ox < w) {
        set_colour(cr, mix(c, {0, 0, 0}, 0.55));
        cairo_arc(cr, ox, oy, hub, 0, 2 * pi);
        cairo_fill(cr);
    }
}

// ---- warning: a warning light's lit legend ---------------------------------------------------
//   warning text="HYD. LEVEL" sub="PUSH TO CUT OFF" colour=red|amber [frame: a lens
//   inside a frame picture, no rim of its own]

Size warning_size(const Job& j) { return key_size(*j.desc, {80, 35}); }

void warning_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    const Colour c = colour_key(j, "colour", parse_colour("amber", {}));
    const bool rim = !j.desc->has("lens");
    const double in = rim ? 2.5 : 0;
    if (rim) fill_rect(cr, 0, 0, w, h, {0.20, 0.21, 0.22});
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::max(w, h) * 0.6);
    const Colour hi = mix(c, {1, 1, 1}, 0.4), lo = mix(c, {0, 0, 0}, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, in, in, w - 2 * in, h - 2 * in);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const Colour ink{0.08, 0.05, 0.03};
    const std::string sub = j.desc->key("sub");
    const double sub_h = sub.empty() ? 0 : 8;
    fitted_legend(cr, legend_of(j), w / 2, in + 1, w - 2 * in - 4, h - 2 * in - 2 - sub_h, ink, 11);
    if (!sub.empty()) fitted_legend(cr, sub, w / 2, h - in - sub_h - 1, w - 2 * in - 4, sub_h, ink, 6.5);
}

// ---- faceplate: a plate that also carries what is printed or fixed on it -----------------------
//   nut(x, y, r=6)                    a toggle's nut, under bats drawn without their own
//   bezel(cx, cy, r)                  a lamp's bezel and its dark lens
//   push(x, y, w, h, "TEXT")          a round push button filling the box
//   pipe(x1, y1, x2, y2, width=3)     a flow line of the schematic
//   toggle(x, y, dir=up|down|centre, len=12)  a switch with no element (a dummy)
//   dial(cx, cy, r, angle=0)          a dummy rotary knob, pointer angle clockwise from up

void panel_draw(cairo_t* cr, const Job& j) {
    find_role("plate")->draw(cr, j);
    const Palette& p = *j.palette;
    for (const Item& item : j.desc->items) {
        if (item.name == "pipe" && item.args.size() >= 4) {
            set_colour(cr, mix(p.legend, p.panel, 0.35));
            cairo_set_line_width(cr, option(item, "width", 3));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            cairo_move_to(cr, arg(item, 0), arg(item, 1));
            cairo_line_to(cr, arg(item, 2), arg(item, 3));
            cairo_stroke(cr);
        }
    }
    for (const Item& item : j.desc->items) {
        if (item.name == "nut" && item.args.size() >= 2) {
            nut(cr, arg(item, 0), arg(item, 1), option(item, "r", nut_radius), p);
        } else if (item.name == "bezel" && item.args.size() >= 3) {
            const double cx = arg(item, 0), cy = arg(item, 1), r = arg(item, 2);
            set_colour(cr, mix(metal(p), {0, 0, 0}, 0.5));
            cairo_arc(cr, cx, cy, r + 1.5, 0, 2 * pi);
            cairo_fill(cr);
            set_colour(cr, metal(p));
            cairo_arc(cr, cx, cy, r + 0.5, 0, 2 * pi);
            cairo_fill(cr);
            set_colour(cr, mix(parse_colour(option_text(item, "colour", "amber"), {}), {0, 0, 0}, 0.8));
            cairo_arc(cr, cx, cy, r - 1, 0, 2 * pi);
            cairo_fill(cr);
        } else if (item.name == "push" && item.args.size() >= 4) {
            const double x = arg(item, 0), y = arg(item, 1), w = arg(item, 2), h = arg(item, 3);
            const double cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 2 - 1;
            set_colour(cr, mix(p.panel_edge, {0, 0, 0}, 0.4));
            cairo_arc(cr, cx, cy, r, 0, 2 * pi);
            cairo_fill(cr);
            shaded_disc(cr, cx, cy, r * 0.8, {0.36, 0.37, 0.39}, {0.12, 0.12, 0.13}, 0.37);
            if (item.args.size() >= 5)
                fitted_legend(cr, item.args[4], cx, cy - r * 0.5, r * 1.5, r, p.legend, option(item, "size", 6.5));
        } else if (item.name == "toggle" && item.args.size() >= 2) {
            const double x = arg(item, 0), y = arg(item, 1), len = option(item, "len", 12);
            const std::string dir = option_text(item, "dir", "up");
            nut(cr, x, y, nut_radius, p);
            const double dy = dir == "up" ? -len : dir == "down" ? len : 0;
            bat(cr, x, y, x, y + dy, mix(p.screw, {1, 1, 1}, 0.5));
        } else if (item.name == "dial" && item.args.size() >= 3) {
            const double cx = arg(item, 0), cy = arg(item, 1), r = arg(item, 2);
            const double a = (option(item, "angle", 0) - 90) * deg;
            set_colour(cr, mix(p.panel_edge, {0, 0, 0}, 0.5));
            cairo_arc(cr, cx, cy, r, 0, 2 * pi);
            cairo_fill(cr);
            set_colour(cr, {0.15, 0.15, 0.16});
            cairo_arc(cr, cx, cy, r * 0.85, 0, 2 * pi);
            cairo_fill(cr);
            set_colour(cr, p.night ? p.legend : Colour{0.95, 0.95, 0.93});
            cairo_set_line_width(cr, std::max(1.5, r * 0.15));
            cairo_move_to(cr, cx + std::cos(a) * r * 0.2, cy + std::sin(a) * r * 0.2);
            cairo_line_to(cr, cx + std::cos(a) * r * 0.8, cy + std::sin(a) * r * 0.8);
            cairo_stroke(cr);
        }
    }
}

Size panel_size(const Job& j) { return find_role("plate")->size(j); }

const Role roles_c[] = {
    {"bat", bat_size, bat_draw},
    {"flow", flow_size, flow_draw},
    {"glass", glass_size, glass_draw},
    {"knob", knob_size, knob_draw},
    {"warning", warning_size, warning_draw},
    {"faceplate", panel_size, panel_draw},
    {"slender", hand_size, hand_draw},
};
const bool roles_c_registered = register_roles(roles_c);

}  // namespace
}  // namespace art
