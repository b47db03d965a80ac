// Roles of the electrical panels, the gear and the panel windows: switch boards with
// their painted knobs, buttons and open contactors; the closed contactors of the bus
// diagrams; raised switch guards; rotary selectors turned like needles; the gear handle.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art.h"

namespace art {
namespace {

constexpr double pi = 3.14159265358979323846;

// A contactor of the bus diagrams, standing (v) or lying (h): its two terminals and the
// blade between them. The background draws it open, the contactor icon closed.
constexpr Size contactor_v{14, 22};
constexpr Size contactor_h{22, 14};
// The dark body of the painted knobs and selectors.
constexpr Colour knob_body{0.13, 0.13, 0.14};

Colour terminal_colour(const Palette& p) { return mix(p.screw, {1, 1, 1}, p.night ? 0.0 : 0.2); }

// The contactor's two terminals (x, y is its top-left corner) and its blade, closed
// (straight between them) or open (lifted off the far terminal).
void contactor(cairo_t* cr, double x, double y, bool standing, bool closed, const Palette& p, Colour blade) {
    const Size s = standing ? contactor_v : contactor_h;
    const double ax = standing ? x + s.w / 2.0 : x + 4, ay = standing ? y + 4 : y + s.h / 2.0;
    const double bx = standing ? x + s.w / 2.0 : x + s.w - 4, by = standing ? y + s.h - 4 : y + s.h / 2.0;
    set_colour(cr, terminal_colour(p));
    for (auto [tx, ty] : {std::pair{ax, ay}, std::pair{bx, by}}) {
        cairo_arc(cr, tx, ty, 2.6, 0, 2 * pi);
        cairo_fill(cr);
    }
    set_colour(cr, blade);
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, ax, ay);
    if (closed) {
        cairo_line_to(cr, bx, by);
    } else if (standing) {
        cairo_line_to(cr, bx + s.w * 0.42, by - 3);
    } else {
        cairo_line_to(cr, bx - 3, by - s.h * 0.42);
    }
    cairo_stroke(cr);
}

// A push button painted on the plate (RESET, TEST, GROUND POWER): a dark bezel and a
// raised cap with its legend.
void painted_button(cairo_t* cr, double x, double y, double w, double h, const std::string& legend,
                    const Palette& p, Colour cap) {
    set_colour(cr, mix(p.panel_edge, {0, 0, 0}, 0.45));
    rounded_rect(cr, x, y, w, h, 3);
    cairo_fill(cr);
    if (p.night) cap = mix(cap, p.panel, 0.6);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x, y + h);
    const Colour hi = mix(cap, {1, 1, 1}, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, cap.r, cap.g, cap.b);
    cairo_set_source(cr, g);
    rounded_rect(cr, x + 2, y + 2, w - 4, h - 4, 2.5);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    fitted_legend(cr, legend, x + w / 2, y + 3, w - 6, h - 6, p.night ? p.legend : Colour{0.95, 0.95, 0.92}, 7);
}

// ---- board: a switch panel or a meter's dial plate ---------------------------------------
//
// A plate (unless `bare`) with, under the generic items:
//   dial(x, y, w, h, radius=6)          a dark meter face, under the scales
//   knob(cx, cy, r, angle)             a painted rotary knob (the ones that never move)
//   button(x, y, w, h, "TEXT", colour=) a painted push button
//   open(x, y, dir=v|h)                an open contactor where a contactor icon closes it
//   slot(x, y, w, h)                   a dark slot a lever or handle moves in
//   lever(nx, ny, dir, r=8, len=10)    a toggle switch (nut at nx, ny) thrown towards dir
//   lamp(x, y, size, colour=)          a lamp out, under the lit lamp's picture at x, y
// and then the plate's own faces, scales and screws.

Size board_size(const Job& j) { return find_role("plate")->size(j); }

void board_draw(cairo_t* cr, const Job& j) {
    const Palette& p = *j.palette;
    if (!j.desc->has("bare")) plate(cr, j.size.w, j.size.h, p);
    for (const Item& item : j.desc->items) {
        if (item.name == "dial" && item.args.size() >= 4) {
            rounded_rect(cr, item_number(item, 0) - 1.5, item_number(item, 1) - 1.5, item_number(item, 2) + 3, item_number(item, 3) + 3, item_option(item, "radius", 6) + 1);
            set_colour(cr, mix(p.screw, {0, 0, 0}, 0.35));
            cairo_fill(cr);
            rounded_rect(cr, item_number(item, 0), item_number(item, 1), item_number(item, 2), item_number(item, 3), item_option(item, "radius", 6));
            set_colour(cr, p.dial_face);
            cairo_fill(cr);
        } else if (item.name == "knob" && item.args.size() >= 3) {
            fluted_knob(cr, item_number(item, 0), item_number(item, 1), item_number(item, 2), item_number(item, 3), knob_body, p);
        } else if (item.name == "button" && item.args.size() >= 4) {
            painted_button(cr, item_number(item, 0), item_number(item, 1), item_number(item, 2), item_number(item, 3),
                           item.args.size() > 4 ? item.args[4] : std::string(), p,
                           parse_colour(item_text(item, "colour"), {0.22, 0.23, 0.24}));
        } else if (item.name == "open" && item.args.size() >= 2) {
            contactor(cr, item_number(item, 0), item_number(item, 1), item_text(item, "dir", "v") == "v", false, p,
                      mix(p.legend_dim, p.panel, 0.3));
        } else if (item.name == "lever" && item.args.size() >= 3) {
            const std::string& dir = item.args[2];
            const double len = item_option(item, "len", 10);
            const double dx = dir == "left" ? -len : dir == "right" ? len : 0, dy = dir == "up" ? -len : dir == "down" ? len : 0;
            const double nx = item_number(item, 0), ny = item_number(item, 1);
            toggle_lever(cr, nx, ny, item_option(item, "r", 8), nx + dx, ny + dy,
                         parse_colour(item_text(item, "colour"), mix(p.screw, {1, 1, 1}, 0.45)), p);
        } else if (item.name == "lamp" && item.args.size() >= 3) {
            // A lamp out, where its lit picture shows: x, y its top-left corner, the size the picture's.
            const double size = item_number(item, 2);
            lamp_lens(cr, item_number(item, 0) + size / 2, item_number(item, 1) + size / 2, size / 2 - 0.5,
                      parse_colour(item_text(item, "colour"), parse_colour("amber", {})), false, p);
        } else if (item.name == "slot" && item.args.size() >= 4) {
            rounded_rect(cr, item_number(item, 0), item_number(item, 1), item_number(item, 2), item_number(item, 3), std::min(item_number(item, 2), item_number(item, 3)) / 2);
            set_colour(cr, near_black());
            cairo_fill_preserve(cr);
            set_colour(cr, mix(p.panel_edge, {0, 0, 0}, 0.2));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    // The plate's faces, scales and screws, over the dials, without a second plate.
    Description rest = *j.desc;
    if (!rest.has("bare")) rest.words.push_back("bare");
    Job over = j;
    over.desc = &rest;
    find_role("plate")->draw(cr, over);
}

// ---- contactor: a closed contactor of a bus diagram --------------------------------------

Size contactor_size(const Job& j) {
    return key_size(*j.desc, j.desc->key("dir", "v") == "v" ? contactor_v : contactor_h);
}

void contactor_draw(cairo_t* cr, const Job& j) {
    const Colour blade = colour_key(j, "colour", j.palette->night ? j.palette->legend : parse_colour("green", {}));
    contactor(cr, 0, 0, j.desc->key("dir", "v") == "v", true, *j.palette, blade);
}

// ---- raised: a switch guard lifted off its switch ----------------------------------------
//
// Seen from the front, the guard stands up above the switch: its striped underside
// between two side arms, hinged at the bottom edge of the picture. `cx` (the switch's
// centre, default the middle) and `guard` (its width, default the picture's) place it.

Size raised_size(const Job& j) { return key_size(*j.desc, {36, 24}); }

void raised_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    const double gw = std::min(j.desc->number("guard", w - 2), w);
    const double cx = std::clamp(j.desc->number("cx", w / 2), gw / 2, w - gw / 2);
    const double x0 = cx - gw / 2;
    Colour c = colour_key(j, "colour", {0.78, 0.10, 0.08});
    if (j.palette->night) c = mix(c, j.palette->panel, 0.55);
    rounded_rect(cr, x0 + 0.5, 0.5, gw - 1, h - 3, 3);
    set_colour(cr, mix(c, {0, 0, 0}, 0.35));
    cairo_fill(cr);
    cairo_save(cr);
    rounded_rect(cr, x0 + 3, 3, gw - 6, h - 8, 2);
    cairo_clip(cr);
    set_colour(cr, mix(c, {0, 0, 0}, 0.1));
    cairo_paint(cr);
    set_colour(cr, mix(c, {1, 1, 1}, 0.45));
    cairo_set_line_width(cr, 2);
    for (double x = x0 - h; x < x0 + gw; x += 6) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // The hinge along the bottom.
    fill_rect(cr, x0 + 1, h - 3, gw - 2, 3, mix(j.palette->screw, {0, 0, 0}, 0.3));
}

// ---- selector: a rotary selector knob that turns like a needle ----------------------------
//
// The knob's centre is the element's centre offset; it points along +x, a white index
// line on a bar-shaped grip over a fluted skirt of radius `radius`.

Size selector_size(const Job& j) {
    const Use* u = first_use(j);
    const int ox = u ? u->element->tail.needle.pivot_x : 16, oy = u ? u->element->tail.needle.pivot_y : 16;
    return key_size(*j.desc, {2 * ox + 1, 2 * oy + 1});
}

void selector_draw(cairo_t* cr, const Job& j) {
    const Use* u = first_use(j);
    const double cx = u ? u->element->tail.needle.pivot_x + 0.5 : j.size.w / 2.0;
    const double cy = u ? u->element->tail.needle.pivot_y + 0.5 : j.size.h / 2.0;
    const double r = j.desc->number("radius", std::min(cx, cy) - 1);
    const Palette& p = *j.palette;
    fluted_knob(cr, cx, cy, r, 90, knob_body, p);
    // The grip: a bar across the knob, its pointing end tapered.
    const Colour grip = colour_key(j, "colour", {0.30, 0.31, 0.33});
    const double half = r * 0.3;
    cairo_move_to(cr, cx - r * 0.95, cy - half);
    cairo_line_to(cr, cx + r * 0.7, cy - half);
    cairo_line_to(cr, cx + r * 1.05, cy);
    cairo_line_to(cr, cx + r * 0.7, cy + half);
    cairo_line_to(cr, cx - r * 0.95, cy + half);
    cairo_close_path(cr);
    set_colour(cr, p.night ? mix(grip, p.panel, 0.6) : grip);
    cairo_fill_preserve(cr);
    set_colour(cr, mix(grip, {0, 0, 0}, 0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    set_colour(cr, p.night ? p.legend : Colour{0.97, 0.97, 0.95});
    cairo_set_line_width(cr, std::max(1.4, r * 0.1));
    cairo_move_to(cr, cx + r * 0.1, cy);
    cairo_line_to(cr, cx + r * 0.98, cy);
    cairo_stroke(cr);
}

// ---- gearhandle: the landing gear lever's wheel-shaped knob ------------------------------
//
// The knob sits at `at` (its centre's height in the picture; default the middle), on a
// stem that runs `stem` pixels up (negative: down) towards the lever's pivot.

Size gearhandle_size(const Job& j) { return key_size(*j.desc, {15, 40}); }

void gearhandle_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h, cx = w / 2;
    const double cy = j.desc->number("at", h / 2);
    const double stem = j.desc->number("stem", 0);
    const Palette& p = *j.palette;
    const Colour metal = mix(p.screw, {1, 1, 1}, p.night ? 0.0 : 0.35);
    if (stem != 0) {
        fill_rect(cr, cx - 2, std::min(cy, cy - stem), 4, std::abs(stem), mix(metal, {0, 0, 0}, 0.25));
    }
    // The wheel seen edge-on from the front: a white tyre round a grey hub.
    const double rw = w / 2 - 0.5, rh = std::min(rw * 1.1, h / 2 - 0.5);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rw, rh);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    const Colour tyre = p.night ? mix(p.legend, p.panel, 0.3) : Colour{0.93, 0.93, 0.90};
    set_colour(cr, tyre);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rw * 0.55, rh * 0.55);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    set_colour(cr, mix(metal, {0, 0, 0}, 0.4));
    cairo_fill(cr);
}

const Role roles_a[] = {
    {"board", board_size, board_draw},
    {"contactor", contactor_size, contactor_draw},
    {"raised", raised_size, raised_draw},
    {"selector", selector_size, selector_draw},
    {"gearhandle", gearhandle_size, gearhandle_draw},
};
const bool roles_a_registered = register_roles(roles_a);

}  // namespace
}  // namespace art
