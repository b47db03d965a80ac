// Drawing helpers shared by the roles: colours, plates, screws, text and the generic
// items a description can add to any picture.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art.h"

namespace art {

namespace {
constexpr double pi = 3.14159265358979323846;
}

// Built on the first call and kept for the whole run, so a Job can hold a plain pointer to it. The
// same goes for the night palette.
const Palette& day_palette() {
    static const Palette p{
        .panel = {0.30, 0.33, 0.36},
        .panel_edge = {0.20, 0.22, 0.24},
        .legend = {0.94, 0.94, 0.90},
        .legend_dim = {0.70, 0.71, 0.70},
        .screw = {0.55, 0.57, 0.58},
        .dial_face = {0.08, 0.08, 0.09},
        .dial_mark = {0.95, 0.95, 0.92},
        .lamp_off_tint = {0.25, 0.25, 0.25},
        .night = false,
    };
    return p;
}

// At night the plates are dark and the integral lighting makes the legends glow warm.
const Palette& night_palette() {
    static const Palette p{
        .panel = {0.10, 0.08, 0.08},
        .panel_edge = {0.06, 0.05, 0.05},
        .legend = {1.00, 0.55, 0.30},
        .legend_dim = {0.75, 0.40, 0.22},
        .screw = {0.22, 0.18, 0.17},
        .dial_face = {0.05, 0.04, 0.04},
        .dial_mark = {1.00, 0.60, 0.35},
        .lamp_off_tint = {0.12, 0.10, 0.10},
        .night = true,
    };
    return p;
}

// About 10 or 11 of 255 in each channel: dark to the eye, yet distinct from the pure black that
// means transparent in the finished pictures.
Colour near_black() { return {0.04, 0.04, 0.045}; }

void set_colour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// t = 0 gives a and t = 1 gives b: going from 0.30 towards 1 with t = 0.08 gives 0.356. t is not
// limited, so values outside 0 to 1 overshoot.
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour parse_colour(const std::string& text, Colour fallback) {
    struct Named {
        const char* name;
        Colour c;
    };
    // "black" has the same values as near_black, so a description asking for black still gets a
    // colour that shows.
    static const Named names[] = {
        {"white", {0.95, 0.95, 0.92}}, {"amber", {1.0, 0.62, 0.05}}, {"red", {0.92, 0.12, 0.10}},
        {"green", {0.15, 0.85, 0.25}}, {"blue", {0.25, 0.55, 1.0}},  {"yellow", {0.98, 0.88, 0.15}},
        {"orange", {1.0, 0.45, 0.05}}, {"grey", {0.50, 0.52, 0.54}}, {"black", {0.04, 0.04, 0.045}},
        {"cyan", {0.2, 0.85, 0.9}},    {"magenta", {0.9, 0.25, 0.85}}, {"brown", {0.45, 0.28, 0.12}},
        {"sky", {0.25, 0.55, 0.85}},   {"ground", {0.50, 0.32, 0.15}},
    };
    for (const Named& n : names)
        if (text == n.name) return n.c;
    // Only the full seven-character form counts: #ff8000 gives 1.0, about 0.5 and 0. Short forms
    // such as #f80 and unknown names get the fallback.
    if (text.size() == 7 && text[0] == '#') {
        const long v = std::strtol(text.c_str() + 1, nullptr, 16);
        return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
    }
    return fallback;
}

void fill_rect(cairo_t* cr, double x, double y, double w, double h, Colour c) {
    set_colour(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Only builds the path; the caller fills or strokes it, or both.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side so that the corner arcs do not overlap: a 10 by
    // 6 box asked for radius 5 gets 3.
    r = std::min({r, w / 2, h / 2});
    // Without this, cairo would draw a line from the current point to the start of the first arc.
    cairo_new_sub_path(cr);
    // The corners run clockwise from the top right, since y grows downwards and so do the angles;
    // cairo joins one arc to the next with the straight sides.
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// A painted metal plate with a darker edge and a faint light from the top.
void plate(cairo_t* cr, double w, double h, const Palette& p) {
    // The edge colour covers everything, then the lighter face is laid one pixel further in, which
    // leaves a one-pixel border.
    fill_rect(cr, 0, 0, w, h, p.panel_edge);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    const Colour top = mix(p.panel, {1, 1, 1}, p.night ? 0.02 : 0.08);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, p.panel.r, p.panel.g, p.panel.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so releasing ours here is enough.
    cairo_pattern_destroy(g);
}

// Three layers from the bottom up: a dark rim 0.6 pixels wider than the head, the head, and a
// slanted slot.
void screw(cairo_t* cr, double x, double y, double r, const Palette& p) {
    set_colour(cr, mix(p.screw, {0, 0, 0}, 0.35));
    cairo_arc(cr, x, y, r + 0.6, 0, 2 * pi);
    cairo_fill(cr);
    set_colour(cr, p.screw);
    cairo_arc(cr, x, y, r, 0, 2 * pi);
    cairo_fill(cr);
    set_colour(cr, mix(p.screw, {0, 0, 0}, 0.5));
    // A slot of a third of the radius would fade out on small screws, hence the minimum of 0.8
    // pixels. The width stays set on the context afterwards.
    cairo_set_line_width(cr, std::max(0.8, r / 3));
    cairo_move_to(cr, x - r * 0.7, y + r * 0.3);
    cairo_line_to(cr, x + r * 0.7, y - r * 0.3);
    cairo_stroke(cr);
}

// Measures the advance, which includes the space around the letters, just as text does when it
// aligns. The string is taken as a single line: '|' is not treated as a break here.
double text_width(cairo_t* cr, const std::string& s, double size, bool bold, const char* family) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

// y is the top of the first line, not its baseline, and x is the left edge, middle or right edge
// depending on align. Letters other than c and r mean left.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, Colour c, char align, bool bold,
          const char* family) {
    if (s.empty()) return;
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Several lines split at '|'.
    std::size_t start = 0;
    double line_y = y;
    // Each line is measured and aligned by itself, so in "PLANE|BATT" with align c both words are
    // centred on x. The last piece has no bar after it and ends the loop.
    while (true) {
        const std::size_t bar = s.find('|', start);
        const std::string line = s.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        cairo_text_extents_t e;
        cairo_text_extents(cr, line.c_str(), &e);
        double left = x;
        if (align == 'c') left = x - e.x_advance / 2;
        if (align == 'r') left = x - e.x_advance;
        set_colour(cr, c);
        // Cairo places text by its baseline, so y is moved down by most of the font's ascent.
        cairo_move_to(cr, left, line_y + fe.ascent * 0.92);
        cairo_show_text(cr, line.c_str());
        if (bar == std::string::npos) break;
        start = bar + 1;
        // Line spacing follows the size asked for, not the font's own metrics: at size 7 the next
        // line starts 7.7 pixels lower.
        line_y += size * 1.1;
    }
}

// The fallback covers only a missing argument; one that is present but not a number reads as 0, as
// strtod returns for it. item_option works the same way.
double item_number(const Item& item, std::size_t i, double fallback) {
    if (i >= item.args.size()) return fallback;
    return std::strtod(item.args[i].c_str(), nullptr);
}
double item_option(const Item& item, const char* k, double fallback) {
    auto it = item.options.find(k);
    return it == item.options.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
}
std::string item_text(const Item& item, const char* k, const std::string& fallback) {
    auto it = item.options.find(k);
    return it == item.options.end() ? fallback : it->second;
}

namespace {

// A disc of radius `disc` lit from the upper left: `hi` at the light, `lo` at `spread`
// from the centre (r sets where the light falls).
void domed_disc(cairo_t* cr, double cx, double cy, double r, double spread, double disc, Colour hi, Colour lo) {
    // The bright point lies 0.3 r up and to the left of the centre, while the outer circle stays
    // centred, which gives the domed look. With spread larger than disc, the rim stops a little
    // short of the full lo colour.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, spread);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, disc, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

// angle is in degrees, with 0 pointing up and growing clockwise. The layers are a dark base, a
// ring of light flutes, a domed cap and the pointer line.
void fluted_knob(cairo_t* cr, double cx, double cy, double r, double angle, Colour body, const Palette& p) {
    set_colour(cr, mix(body, {0, 0, 0}, 0.4));
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    // Sixteen flutes, one every 22.5 degrees. Each is centred at 0.86 r with radius 0.13 r, so it
    // reaches 0.99 r and stays inside the dark base.
    for (int k = 0; k < 16; ++k) {
        const double a = k * pi / 8;
        set_colour(cr, mix(body, {1, 1, 1}, 0.12));
        cairo_arc(cr, cx + std::cos(a) * r * 0.86, cy + std::sin(a) * r * 0.86, r * 0.13, 0, 2 * pi);
        cairo_fill(cr);
    }
    domed_disc(cr, cx, cy, r, r * 0.8, r * 0.72, mix(body, {1, 1, 1}, 0.25), body);
    // Cairo's angle 0 points right, so 90 degrees come off: an angle of 0 gives the direction (0,
    // -1), which is up because y grows downwards.
    const double a = (angle - 90) * pi / 180;
    set_colour(cr, p.night ? p.legend : Colour{0.97, 0.97, 0.95});
    cairo_set_line_width(cr, std::max(1.5, r * 0.16));
    // The round cap stays set on the context after the return, as nothing here restores it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx + std::cos(a) * r * 0.15, cy + std::sin(a) * r * 0.15);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.92, cy + std::sin(a) * r * 0.92);
    cairo_stroke(cr);
}

// (nx, ny) is the centre of the nut and (tx, ty) the tip of the bat. The nut goes first so that
// the bat covers its middle, and the tip goes last so that its ball hides the end of the shaft.
void toggle_lever(cairo_t* cr, double nx, double ny, double r, double tx, double ty, Colour bat, const Palette& p) {
    set_colour(cr, mix(p.screw, {0, 0, 0}, 0.45));
    cairo_arc(cr, nx, ny, r, 0, 2 * pi);
    cairo_fill(cr);
    set_colour(cr, p.screw);
    cairo_arc(cr, nx, ny, r * 0.72, 0, 2 * pi);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.55);
    set_colour(cr, mix(bat, {0, 0, 0}, 0.3));
    cairo_move_to(cr, nx, ny);
    cairo_line_to(cr, tx, ty);
    cairo_stroke(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(tx - r * 0.2, ty - r * 0.2, 0, tx, ty, r * 0.55);
    // Brightening is capped at 1.0 for each channel, so a pale bat turns white at the highlight;
    // the far stop is the same colour at 70 percent.
    cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, bat.r + 0.3), std::min(1.0, bat.g + 0.3), std::min(1.0, bat.b + 0.3));
    cairo_pattern_add_color_stop_rgb(g, 1, bat.r * 0.7, bat.g * 0.7, bat.b * 0.7);
    cairo_set_source(cr, g);
    cairo_arc(cr, tx, ty, r * 0.5, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void lamp_lens(cairo_t* cr, double cx, double cy, double r, Colour c, bool lit, const Palette& p) {
    set_colour(cr, {0.35, 0.36, 0.37});
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    // An unlit lens keeps a trace of its colour: it goes 72 percent of the way to black, then 30
    // percent towards the off tint. By day a red of 0.92 becomes 0.258, then about 0.255.
    const Colour lens = lit ? c : mix(mix(c, {0, 0, 0}, 0.72), p.lamp_off_tint, 0.3);
    domed_disc(cr, cx, cy, r, r * 0.85, r * 0.8, mix(lens, {1, 1, 1}, lit ? 0.6 : 0.25), lens);
}

// The items every picture may carry, drawn in line order over the role's own drawing:
//   label(x, y, "TEXT", size=7, align=c|l|r, colour=white, font=sans|mono, weight=bold|normal)
//   box(x, y, w, h, colour=..., fill=..., width=1, radius=0)   an engraved or filled box
//   line(x1, y1, x2, y2, colour=..., width=1)
//   circle(cx, cy, r, colour=..., fill=..., width=1)
//   hole(x, y, w, h)        a dark window (drum windows, counters)
//   screws(inset=4)         four screws in the corners
//   clear(cx, cy, r)        a transparent disc (a night face opened over a sprite)
void draw_items(cairo_t* cr, const Job& job) {
    const Palette& p = *job.palette;
    // Later items cover earlier ones. An item with an unknown name or too few arguments is passed
    // over without a message.
    for (const Item& item : job.desc->items) {
        const Colour stroke = parse_colour(item_text(item, "colour"), p.legend);
        // Set afresh for each item, because screw changes the line width on the same context.
        cairo_set_line_width(cr, item_option(item, "width", 1.0));
        if (item.name == "label" && item.args.size() >= 3) {
            const std::string align = item_text(item, "align", "c");
            const bool mono = item_text(item, "font") == "mono";
            Colour c = stroke;
            // Coloured legends keep their colour at night, dimmed a little; white ones glow.
            if (p.night && item_text(item, "colour").size()) c = mix(c, p.legend, 0.35);
            text(cr, item.args[2], item_number(item, 0), item_number(item, 1), item_option(item, "size", 7), c, align[0],
                 item_text(item, "weight", "bold") == "bold", mono ? "Liberation Mono" : "DejaVu Sans Condensed");
        } else if (item.name == "box" && item.args.size() >= 4) {
            // The half-pixel shift puts a one-pixel outline on pixel centres, so it stays sharp: a
            // box at x 10, width 20 runs from 10.5 to 29.5 and its stroke fills columns 10 to 29.
            rounded_rect(cr, item_number(item, 0) + 0.5, item_number(item, 1) + 0.5, item_number(item, 2) - 1, item_number(item, 3) - 1, item_option(item, "radius", 0));
            if (item.options.count("fill")) {
                set_colour(cr, parse_colour(item_text(item, "fill"), p.panel));
                // Keeps the path for the outline, which is stroked after the fill so that the fill
                // does not cover its inner half.
                cairo_fill_preserve(cr);
            }
            set_colour(cr, stroke);
            cairo_stroke(cr);
        } else if (item.name == "line" && item.args.size() >= 4) {
            set_colour(cr, stroke);
            cairo_move_to(cr, item_number(item, 0), item_number(item, 1));
            cairo_line_to(cr, item_number(item, 2), item_number(item, 3));
            cairo_stroke(cr);
        } else if (item.name == "circle" && item.args.size() >= 3) {
            // A label leaves cairo's current point at the end of its text, and the arc would
            // otherwise be joined to it by a stray line.
            cairo_new_path(cr);
            cairo_arc(cr, item_number(item, 0), item_number(item, 1), item_number(item, 2), 0, 2 * pi);
            if (item.options.count("fill")) {
                set_colour(cr, parse_colour(item_text(item, "fill"), p.panel));
                cairo_fill_preserve(cr);
            }
            set_colour(cr, stroke);
            cairo_stroke(cr);
        } else if (item.name == "hole" && item.args.size() >= 4) {
            // The frame is the same rectangle grown by one pixel on each side: a hole at 10,5 of
            // 20 by 12 gets a frame at 9,4 of 22 by 14, and the window then covers all but its
            // border.
            fill_rect(cr, item_number(item, 0) - 1, item_number(item, 1) - 1, item_number(item, 2) + 2, item_number(item, 3) + 2, p.panel_edge);
            fill_rect(cr, item_number(item, 0), item_number(item, 1), item_number(item, 2), item_number(item, 3), near_black());
        } else if (item.name == "clear" && item.args.size() >= 3) {
            // Makes a disc transparent again: where a sprite below must show through.
            cairo_save(cr);
            // This operator sets alpha back to 0, which draw then turns into the transparent
            // colour. The save and restore around it matter: with the operator left on, the items
            // that follow would erase instead of paint.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_new_path(cr);
            cairo_arc(cr, item_number(item, 0), item_number(item, 1), item_number(item, 2), 0, 2 * pi);
            cairo_fill(cr);
            cairo_restore(cr);
        } else if (item.name == "screws") {
            const double inset = item_option(item, "inset", 4);
            const double r = item_option(item, "r", 2.2);
            const double w = job.size.w, h = job.size.h;
            // Measured from the job's final size, which has to be set before drawing: 100 by 60
            // with inset 4 puts the screws at x 4 and 96, y 4 and 56.
            for (double sx : {inset, w - inset})
                for (double sy : {inset, h - inset}) screw(cr, sx, sy, r, p);
        }
    }
}

}  // namespace art
