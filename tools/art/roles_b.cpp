// Roles of the hydraulic, flight-control, engine-control and fuel panels: gated selector
// levers, flow indicators, handles that ride in a strip (throttles, flaps, pull handles)
// and slim needles with a hub of their own.
#include <algorithm>
#include <cmath>
#include <string>

#include "art.h"

namespace art {
namespace {

constexpr double pi = 3.14159265358979323846;

// A ball with a light from the upper left.
void ball(cairo_t* cr, double cx, double cy, double r, Colour c) {
    set_colour(cr, mix(c, {0, 0, 0}, 0.55));
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.05, cx, cy, r);
    const Colour hi = mix(c, {1, 1, 1}, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.6, c.g * 0.6, c.b * 0.6);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r - 0.8, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A round shaft between two points, lit along its length.
void shaft(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    set_colour(cr, mix(c, {0, 0, 0}, 0.45));
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, width * 0.4);
    set_colour(cr, mix(c, {1, 1, 1}, 0.35));
    const double dx = -(y1 - y0), dy = x1 - x0, n = std::max(1e-6, std::hypot(dx, dy));
    const double ox = -dx / n * width * 0.18, oy = -dy / n * width * 0.18;
    cairo_move_to(cr, x0 + ox, y0 + oy);
    cairo_line_to(cr, x1 + ox, y1 + oy);
    cairo_stroke(cr);
}

// ---- gatelever: a selector lever standing in a gate, seen from the front ---------------
//   knobx, knoby: the knob's centre; basex, basey: where the shaft leaves the gate;
//   r: the knob's radius; colour: the knob's.
Size gatelever_size(const Job& j) { return key_size(*j.desc, {40, 60}); }

void gatelever_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    const double kx = j.desc->number("knobx", w / 2), ky = j.desc->number("knoby", h / 3);
    const double bx = j.desc->number("basex", kx), by = j.desc->number("basey", h - 6);
    const double r = j.desc->number("r", std::min(w, h) / 4);
    const Palette& p = *j.palette;
    // The shadow of the slot where the shaft comes out.
    set_colour(cr, near_black());
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    cairo_scale(cr, 1, 0.45);
    cairo_arc(cr, 0, 0, r * 0.55, 0, 2 * pi);
    cairo_restore(cr);
    cairo_fill(cr);
    shaft(cr, bx, by, kx, ky, std::max(3.0, r * 0.45), p.screw);
    ball(cr, kx, ky, r, colour_key(j, "colour", p.night ? Colour{0.25, 0.2, 0.2} : Colour{0.16, 0.16, 0.17}));
}

// ---- flowbar: a round flow indicator, dark when shut, a white bar across when flowing --
//   open: the bar shows; dir=h|v: the bar's direction (along the pipe).
Size flowbar_size(const Job& j) { return key_size(*j.desc, {24, 24}); }

void flowbar_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 0.5;
    const Palette& p = *j.palette;
    set_colour(cr, mix(p.screw, {0, 0, 0}, 0.35));
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    set_colour(cr, mix(p.screw, {1, 1, 1}, 0.15));
    cairo_arc(cr, cx, cy, r - 1.2, 0, 2 * pi);
    cairo_fill(cr);
    set_colour(cr, {0.07, 0.07, 0.075});
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * pi);
    cairo_fill(cr);
    if (!j.desc->has("open")) return;
    const Colour bar = colour_key(j, "colour", p.night ? p.dial_mark : Colour{0.96, 0.96, 0.93});
    const double half = r * 0.7, thick = std::max(2.5, r * 0.32);
    if (j.desc->key("dir", "h") == "v") fill_rect(cr, cx - thick / 2, cy - half, thick, 2 * half, bar);
    else fill_rect(cr, cx - half, cy - thick / 2, 2 * half, thick, bar);
}

// ---- handle: a lever's grip riding in a strip, at a stated row -------------------------
//   at: the grip's centre row in the strip (or in the first frame); frames=N, step=S: a
//   strip of N frames one window high (window=WxH), the grip S rows further each frame;
//   grip=WxH; shaft=up|down|none: the shaft the grip sits on, to the strip's edge;
//   colour, legend (text on the grip), face=tee|knob.
Size handle_window(const Job& j) { return key_size(*j.desc, "window", {20, 40}); }

Size handle_size(const Job& j) {
    const Size win = handle_window(j);
    const int frames = std::max(1, static_cast<int>(j.desc->number("frames", 1)));
    if (frames > 1) return {win.w, win.h * frames};
    return key_size(*j.desc, win);
}

void draw_grip(cairo_t* cr, const Job& j, double cx, double cy, double top, double bottom) {
    const Palette& p = *j.palette;
    const Size grip = key_size(*j.desc, "grip", {16, 10});
    const std::string dir = j.desc->key("shaft", "none");
    const double sw = std::max(3.0, grip.w * 0.22);
    if (dir == "up") shaft(cr, cx, top, cx, cy, sw, p.screw);
    if (dir == "down") shaft(cr, cx, cy, cx, bottom, sw, p.screw);
    const Colour c = colour_key(j, "colour", p.night ? Colour{0.25, 0.2, 0.2} : Colour{0.18, 0.18, 0.19});
    const double x = cx - grip.w / 2.0, y = cy - grip.h / 2.0;
    if (j.desc->key("face", "tee") == "knob") {
        ball(cr, cx, cy, std::min(grip.w, grip.h) / 2.0, c);
    } else {
        rounded_rect(cr, x, y, grip.w, grip.h, std::min(grip.w, grip.h) * 0.35);
        set_colour(cr, mix(c, {0, 0, 0}, 0.5));
        cairo_fill(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + grip.h);
        const Colour hi = mix(c, {1, 1, 1}, 0.4);
        cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.7, c.g * 0.7, c.b * 0.7);
        cairo_set_source(cr, g);
        rounded_rect(cr, x + 1, y + 1, grip.w - 2, grip.h - 2, std::min(grip.w, grip.h) * 0.3);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    const std::string legend = j.desc->key("legend");
    if (!legend.empty())
        fitted_legend(cr, legend, cx, y + 1, grip.w - 3, grip.h - 2,
                      p.night ? p.legend : Colour{0.95, 0.95, 0.92}, grip.h * 0.6);
}

void handle_draw(cairo_t* cr, const Job& j) {
    const Size win = handle_window(j);
    const int frames = std::max(1, static_cast<int>(j.desc->number("frames", 1)));
    const double at = j.desc->number("at", j.size.h / 2.0), step = j.desc->number("step", 0);
    const double cx = j.desc->number("x", j.size.w / 2.0);
    if (j.desc->keys.count("back")) fill_rect(cr, 0, 0, j.size.w, j.size.h, colour_key(j, "back", near_black()));
    for (int k = 0; k < frames; ++k) {
        const double top = frames > 1 ? k * win.h : 0, bottom = frames > 1 ? top + win.h : j.size.h;
        cairo_save(cr);
        cairo_rectangle(cr, 0, top, j.size.w, bottom - top);
        cairo_clip(cr);
        draw_grip(cr, j, cx, top + at + k * step, top, bottom);
        cairo_restore(cr);
    }
}

// ---- slimneedle: a narrow pointer from its centre offset, with a hub and a tail -------
//   width: the pointer's width at the hub; hub: the hub's radius; tail: how far the
//   counterweight reaches behind the pivot; tag: a letter in a disc near the tip, tagat
//   (fraction of the length back from the tip) apart when two needles share a dial.
Size slimneedle_size(const Job& j) {
    const Use* u = first_use(j);
    const int ox = u ? u->element->tail.needle.pivot_x : 0;
    const int oy = u ? u->element->tail.needle.pivot_y : 2;
    return key_size(*j.desc, {std::max(4, static_cast<int>(std::lround(ox + needle_reach(j)))), 2 * std::max(oy, 1) + 1});
}

void slimneedle_draw(cairo_t* cr, const Job& j) {
    const Use* u = first_use(j);
    const double ox = u ? u->element->tail.needle.pivot_x + 0.5 : 0, oy = u ? u->element->tail.needle.pivot_y + 0.5 : j.size.h / 2.0;
    const double w = j.size.w;
    const Palette& p = *j.palette;
    const Colour c = colour_key(j, "colour", p.night ? p.dial_mark : Colour{0.96, 0.96, 0.94});
    const double half = j.desc->number("width", 3) / 2, hub = j.desc->number("hub", 0);
    const double tail = std::min(j.desc->number("tail", 0), std::max(0.0, ox));
    set_colour(cr, c);
    cairo_move_to(cr, ox - tail, oy - half * 0.8);
    cairo_line_to(cr, ox, oy - half);
    cairo_line_to(cr, w - 0.5, oy - 0.6);
    cairo_line_to(cr, w - 0.5, oy + 0.6);
    cairo_line_to(cr, ox, oy + half);
    cairo_line_to(cr, ox - tail, oy + half * 0.8);
    cairo_close_path(cr);
    cairo_fill(cr);
    const std::string tag = j.desc->key("tag");
    if (!tag.empty()) {
        const double tr = std::min(oy, j.size.h - oy) - 0.5, tx = w - tr - (w - ox) * j.desc->number("tagat", 0.22);
        set_colour(cr, c);
        cairo_arc(cr, tx, oy, tr, 0, 2 * pi);
        cairo_fill(cr);
        // Upright when the needle points right; it turns with the needle.
        fitted_legend(cr, tag, tx, oy - tr, tr * 1.5, tr * 2, near_black(), tr * 1.6);
    }
    if (hub > 0 && ox >= 0) {
        ball(cr, ox, oy, hub, mix(c, {0.2, 0.2, 0.2}, 0.55));
    }
}

const Role roles[] = {
    {"gatelever", gatelever_size, gatelever_draw},
    {"flowbar", flowbar_size, flowbar_draw},
    {"handle", handle_size, handle_draw},
    {"slimneedle", slimneedle_size, slimneedle_draw},
};
const bool registered = register_roles(roles);

}  // namespace
}  // namespace art
