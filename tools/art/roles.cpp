// The roles: what kind of thing a picture shows, how big it is when its description does
// not say, and how it is drawn. Each role draws its own part, then the description's
// generic items (labels, boxes, lines, screws) go over it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <span>

#include "art.h"
#include "framework/elements.h"

namespace art {

namespace {
constexpr double pi = 3.14159265358979323846;
// Cairo takes angles in radians, so a degree value is multiplied by this: 90 * deg is pi / 2.
// Because y grows downwards here, angle 0 points right and rising angles turn clockwise.
constexpr double deg = pi / 180.0;
}  // namespace

Size key_size(const Description& d, Size fallback) { return key_size(d, "size", fallback); }

// Reads a WxH value such as "26x16", giving {26, 16}. Text without an 'x' yields the fallback
// whole. With an 'x', a side that does not start with a number becomes 0 through atoi, not the
// fallback's side, so "x16" gives {0, 16}.
Size key_size(const Description& d, const char* key, Size fallback) {
    const std::string s = d.key(key);
    const std::size_t x = s.find('x');
    if (x == std::string::npos) return fallback;
    return {std::atoi(s.substr(0, x).c_str()), std::atoi(s.substr(x + 1).c_str())};
}

// The result points into the job's own list of uses, so it holds only while that list is
// unchanged. It is null when the picture is not used in the requested way, and the size and draw
// functions below then fall back to fixed numbers.
const Use* first_use(const Job& j, bool mask) {
    for (const Use& u : *j.uses)
        if (u.as_mask == mask) return &u;
    return nullptr;
}

Colour colour_key(const Job& j, const char* k, Colour fallback) { return parse_colour(j.desc->key(k), fallback); }

std::string legend_of(const Job& j) { return j.desc->key("text"); }

// Legends on lamps and buttons fit their face: the size shrinks until the longest line fits.
void fitted_legend(cairo_t* cr, const std::string& s, double cx, double top, double w, double h, Colour c,
                   double largest) {
    if (s.empty()) return;
    int lines = 1;
    std::string longest, cur;
    for (char ch : s) {
        // A '|' starts a new line. The longest line is chosen by its count of bytes, and only that
        // one is measured when the size is fitted.
        if (ch == '|') { ++lines; if (cur.size() > longest.size()) longest = cur; cur.clear(); } else cur += ch;
    }
    if (cur.size() > longest.size()) longest = cur;
    // Height sets the starting size, then width shrinks it in quarter steps. With h = 15 and
    // largest = 8, one line starts at 8 (15 / 1.15 is 13.0), two lines at 6.5 (15 / 2.3). The loop
    // stops once the size is 4 or less, so a very long line may still be wider than w, and a start
    // at or below 4 is kept as it is.
    double size = std::min(largest, h / (lines * 1.15));
    while (size > 4 && text_width(cr, longest, size) > w) size -= 0.25;
    // Lines sit 1.1 sizes apart and the gap after the last is dropped: at size 8 one line is 8
    // high and two are 16.8. Half of what is left of h goes above the block.
    const double block = size * 1.1 * lines - size * 0.1;
    text(cr, s, cx, top + (h - block) / 2, size, c, 'c');
}

namespace {

// ---- plate: backgrounds, dial faces, labels --------------------------------------------

Size plate_size(const Job& j) {
    // A picture with no ordinary use gets width 32; otherwise it is as wide as the gauge it
    // belongs to, but at least 8.
    const Use* u = first_use(j);
    const int w = u ? std::max(u->gauge->default_width, 8) : 32;
    // The height is what the gauge's elements and areas reach (the build grows it).
    return key_size(*j.desc, {w, 8});
}

// A dial's graduations for the needle at chain position `pos` of the gauge this
// background belongs to: a mark at every table point, where that needle points for the
// value, and the value printed inside it.
//   scale(pos, div=1, fmt=%g, minor=0, labels="a,b,,d", every=1, length=6, inset=4, size=7,
//         arc=1, from=N, to=N, step=N)   (from/to/step: a needle without a table, degrees)
void draw_scale(cairo_t* cr, const Job& j, const Item& item) {
    const Use* bg = first_use(j);
    if (!bg || item.args.empty()) return;
    // The first argument is an index into the gauge's chain. An index outside the chain, or one
    // that names something other than a needle, draws nothing and reports nothing.
    const int pos = std::atoi(item.args[0].c_str());
    if (pos < 0 || pos >= static_cast<int>(bg->gauge->chain.size())) return;
    const kt7m::Element* e = bg->gauge->chain[pos];
    if (e->header.kind != ElementKind::needle) return;
    // Options are read as text on demand. A missing one gives the default, while one that is
    // present but not numeric gives 0 through strtod.
    auto opt = [&](const char* k, double f) {
        auto it = item.options.find(k);
        return it == item.options.end() ? f : std::strtod(it->second.c_str(), nullptr);
    };
    auto opt_text = [&](const char* k, const std::string& f) {
        auto it = item.options.find(k);
        return it == item.options.end() ? f : it->second;
    };
    // The needle's position and its table points are used directly as picture coordinates, so the
    // marks line up with the needle only when this picture's origin and scale are those of the
    // gauge.
    const double px = e->header.x, py = e->header.y;
    const double div = opt("div", 1), length = opt("length", 6), inset = opt("inset", 0), size = opt("size", 7);
    const int minor = static_cast<int>(opt("minor", 0)), every = std::max(1, static_cast<int>(opt("every", 1)));
    const std::string fmt = opt_text("fmt", "%g");
    const Colour c = parse_colour(opt_text("colour", ""), j.palette->dial_mark);
    std::vector<std::string> labels;
    const bool has_labels = item.options.count("labels") != 0;
    // Labels are split at ';' and the last piece is pushed after the loop, so "a;;b" gives three
    // labels with the middle one empty. An empty label keeps its place in the count but prints
    // nothing.
    if (has_labels) {
        std::string all = item.options.at("labels"), cur;
        for (char ch : all) { if (ch == ';') { labels.push_back(cur); cur.clear(); } else cur += ch; }
        labels.push_back(cur);
    }
    // The angle is in radians and the radius is measured from the needle's pivot. The value is
    // kept as the table has it; the division by div happens only when it is printed.
    struct Mark { double angle, radius, value; };
    std::vector<Mark> marks;
    const kt7m::NeedleTail& n = e->tail.needle;
    if (n.table && n.table_count >= 2) {
        for (kt7m::word k = 0; k < n.table_count; ++k) {
            // Picture y and Cairo's angles both run clockwise on screen, so atan2 needs no sign
            // change on dy.
            const double dx = n.table[k].x - px, dy = n.table[k].y - py;
            // Labels are matched to marks, not to table rows, so a skipped point uses up no label:
            // rows A, A, B give two marks, and the second label goes to B. The kept mark carries
            // the value of the first of the equal rows.
            if (k > 0 && n.table[k].x == n.table[k - 1].x && n.table[k].y == n.table[k - 1].y) continue;  // a parked stop
            marks.push_back({std::atan2(dy, dx), std::hypot(dx, dy), n.table[k].value});
        }
    } else {
        const double from = opt("from", 0), to = opt("to", 0), step = opt("step", 30), radius = opt("r", 40);
        // The small tolerance keeps the last mark when repeated adding of a fractional step lands
        // just above `to`. From 0 to 90 by 30 gives marks at 0, 30, 60 and 90, each with its
        // degrees as the value. A step of 0 or less gives no marks, where the loop would otherwise
        // not end.
        for (double v = from; step > 0 && v <= to + 1e-9; v += step) marks.push_back({v * deg, radius, v});
    }
    // An explicit r replaces the distances taken from the table too, which puts all marks on one
    // circle round the pivot.
    if (item.options.count("r"))
        for (Mark& m : marks) m.radius = opt("r", m.radius);
    set_colour(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const Mark& m = marks[k];
        const double r = m.radius - inset;
        cairo_set_line_width(cr, opt("thick", 1.6));
        cairo_move_to(cr, px + std::cos(m.angle) * r, py + std::sin(m.angle) * r);
        cairo_line_to(cr, px + std::cos(m.angle) * (r - length), py + std::sin(m.angle) * (r - length));
        cairo_stroke(cr);
        if (minor > 0 && k + 1 < marks.size()) {
            double a0 = m.angle, a1 = marks[k + 1].angle;
            // The remainder picks the shorter way round. atan2 jumps at half a turn, so from 170
            // to -170 degrees the plain difference is -340, and this turns it into +20.
            // Neighbouring marks therefore need to be less than half a turn apart, or the minor
            // marks run round the other side.
            double d = std::remainder(a1 - a0, 2 * pi);
            const double r1 = marks[k + 1].radius - inset;
            cairo_set_line_width(cr, 0.9);
            // With minor = 4 the gap is cut into five parts, at t = 0.2, 0.4, 0.6 and 0.8. The
            // radius is interpolated along with the angle, so minor marks follow a dial whose
            // table points are not all equally far from the pivot.
            for (int s = 1; s <= minor; ++s) {
                const double t = static_cast<double>(s) / (minor + 1);
                const double a = a0 + d * t, rr = r + (r1 - r) * t;
                cairo_move_to(cr, px + std::cos(a) * rr, py + std::sin(a) * rr);
                cairo_line_to(cr, px + std::cos(a) * (rr - length * 0.55), py + std::sin(a) * (rr - length * 0.55));
                cairo_stroke(cr);
            }
            if (opt("arc", 0) > 0) {
                cairo_set_line_width(cr, 0.9);
                // cairo_arc draws a line from the current point if there is one, so the arc has to
                // start from an empty path.
                cairo_new_path(cr);
                // cairo_arc adds full turns until its end angle is not below its start, so a
                // negative d would draw the long way round. The negative form sweeps the other
                // way. The arc keeps this mark's radius over the whole gap.
                if (d >= 0) cairo_arc(cr, px, py, r, a0, a0 + d); else cairo_arc_negative(cr, px, py, r, a0, a0 + d);
                cairo_stroke(cr);
            }
        }
        // `every` thins out only the printed values: with 2, marks 0, 2 and 4 get one. Given
        // labels ignore it, since empty entries do the same job. The marks themselves are already
        // drawn at this point.
        if (k % every != 0 && !has_labels) continue;
        std::string label;
        if (has_labels) {
            if (k < labels.size()) label = labels[k];
        } else {
            char buf[32];
            // fmt goes straight to snprintf with one double, so it must hold a single conversion
            // for a double, such as %g or %.1f. Longer results are cut to the buffer.
            std::snprintf(buf, sizeof buf, fmt.c_str(), m.value / div);
            label = buf;
        }
        if (label.empty()) continue;
        // The label's centre lies inside the mark's inner end by nearly one text size. For r = 40,
        // length 6 and size 7 that is 40 - 6 - 6.65 = 27.35 from the pivot. The text call takes
        // the top edge, hence the half size taken off y.
        const double lr = r - length - size * 0.95;
        const double lx = px + std::cos(m.angle) * lr, ly = py + std::sin(m.angle) * lr;
        text(cr, label, lx, ly - size * 0.5, size, c, 'c');
    }
}

// face(cx, cy, r): a round instrument face with its bezel.
void draw_face(cairo_t* cr, const Job& j, const Item& item) {
    if (item.args.size() < 3) return;
    const double cx = std::strtod(item.args[0].c_str(), nullptr), cy = std::strtod(item.args[1].c_str(), nullptr),
                 r = std::strtod(item.args[2].c_str(), nullptr);
    // The face is three discs painted from the largest down: a dark one at r + 2.5, the metal at r
    // + 1.5 and the face at r. What stays visible is a dark ring 1 wide round a metal ring 1.5
    // wide, so the order must stay.
    set_colour(cr, mix(j.palette->panel_edge, {0, 0, 0}, 0.3));
    cairo_arc(cr, cx, cy, r + 2.5, 0, 2 * pi);
    cairo_fill(cr);
    // The gradient runs from top left to bottom right, light to dark, so the bezel looks lit from
    // the top left.
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    const Colour hi = mix(j.palette->screw, {1, 1, 1}, 0.2), lo = mix(j.palette->screw, {0, 0, 0}, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r + 1.5, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    set_colour(cr, colour_key(j, "face", j.palette->dial_face));
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
}

void plate_draw(cairo_t* cr, const Job& j) {
    if (!j.desc->has("bare")) plate(cr, j.size.w, j.size.h, *j.palette);
    // Items are taken in two passes, faces before scales, so a face cannot cover a scale even if
    // the description lists it later.
    for (const Item& item : j.desc->items)
        if (item.name == "face") draw_face(cr, j, item);
    for (const Item& item : j.desc->items)
        if (item.name == "scale") draw_scale(cr, j, item);
    if (j.desc->has("screws")) {
        // The screws sit 4 in from the corners, less on small plates. For 32x8 it is 8 / 5 = 1.6,
        // where the radius stops at its minimum of 1.2; at 4 in, the radius is 2.
        const double in = std::min(4.0, std::min(j.size.w, j.size.h) / 5.0);
        for (double sx : {in, j.size.w - in})
            for (double sy : {in, j.size.h - in}) screw(cr, sx, sy, std::max(1.2, in * 0.5), *j.palette);
    }
}

// ---- switches ----------------------------------------------------------------------------

Size lever_size(const Job& j) {
    // The default box is longer along the direction of throw, which leaves room for the bat beside
    // the nut. An unknown direction gets the same upright box as up and down.
    const std::string dir = j.desc->key("dir", "up");
    if (dir == "left" || dir == "right") return key_size(*j.desc, {26, 16});
    if (dir == "centre") return key_size(*j.desc, {16, 16});
    return key_size(*j.desc, {16, 26});
}

// A toggle switch seen from the front: its round nut, and the bat leaning the way the
// switch is thrown (foreshortened to a knob when it stands straight out at centre).
void lever_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    const std::string dir = j.desc->key("dir", "up");
    // The nut moves to the end opposite the throw, and the tip goes to the other end. For up in
    // 16x26: ny = 26 - 8 = 18, r = 7 and ty = 8, so the bat runs 10 upwards. For centre none of
    // the tests match and the tip stays on the nut.
    double nx = w / 2, ny = h / 2;
    if (dir == "up") ny = h - w / 2;
    if (dir == "down") ny = w / 2;
    if (dir == "left") nx = w - h / 2;
    if (dir == "right") nx = h / 2;
    const double r = std::min(w, h) / 2 - 1;
    double tx = nx, ty = ny;
    if (dir == "up") ty = r + 1;
    if (dir == "down") ty = h - r - 1;
    if (dir == "left") tx = r + 1;
    if (dir == "right") tx = w - r - 1;
    const Palette& p = *j.palette;
    toggle_lever(cr, nx, ny, r, tx, ty, colour_key(j, "colour", mix(p.screw, {1, 1, 1}, 0.45)), p);
}

Size rotary_size(const Job& j) { return key_size(*j.desc, {26, 26}); }

// A rotary knob: a fluted dark skirt with a white pointer line at `angle` degrees
// (0 straight up, clockwise).
void rotary_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    fluted_knob(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, j.desc->number("angle", 0),
                colour_key(j, "colour", {0.16, 0.16, 0.17}), *j.palette);
}

Size guard_size(const Job& j) { return key_size(*j.desc, {22, 32}); }

// A red-striped switch guard: closed, a cover over the switch; open, lifted (seen edge-on
// at the top, the switch visible below).
void guard_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    const Colour c = colour_key(j, "colour", {0.78, 0.10, 0.08});
    // Any state other than exactly "open" is drawn closed.
    const bool open = j.desc->key("state", "closed") == "open";
    if (open) {
        rounded_rect(cr, 1, 1, w - 2, h * 0.28, 2);
        set_colour(cr, mix(c, {0, 0, 0}, 0.25));
        cairo_fill(cr);
        set_colour(cr, mix(c, {1, 1, 1}, 0.3));
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 2, h * 0.28);
        cairo_line_to(cr, w - 2, h * 0.28);
        cairo_stroke(cr);
        return;
    }
    rounded_rect(cr, 1, 1, w - 2, h - 2, 3);
    set_colour(cr, c);
    // The path is kept after filling so that the stroke can outline the same shape.
    cairo_fill_preserve(cr);
    set_colour(cr, mix(c, {0, 0, 0}, 0.4));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The stripes run past the cover's edge and are cut by the clip. A clip stays in force until
    // the state is restored, so without the save and restore it would also cut the description's
    // items drawn afterwards.
    cairo_save(cr);
    rounded_rect(cr, 1, 1, w - 2, h - 2, 3);
    cairo_clip(cr);
    set_colour(cr, mix(c, {1, 1, 1}, 0.55));
    cairo_set_line_width(cr, 2);
    // Each stripe rises from the bottom edge at x to the top edge at x + h. Starting at -h makes
    // the first one end in the top left corner, so the left side is striped as well. All lines
    // collect in one path and are stroked together.
    for (double x = -h; x < w; x += 6) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

Size button_size(const Job& j) { return key_size(*j.desc, {20, 20}); }

// A square push button with its legend; pressed, it sits lower and darker.
void button_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    const bool pressed = j.desc->has("pressed");
    const bool lit = j.desc->has("lit");
    const Palette& p = *j.palette;
    const Colour base = colour_key(j, "colour", {0.20, 0.21, 0.22});
    // Lit wins over pressed for the colour: a button that is both shows its full light colour, and
    // only the deeper inset and the missing highlight show that it is down.
    const Colour face = lit ? colour_key(j, "light", {0.95, 0.75, 0.2}) : (pressed ? mix(base, {0, 0, 0}, 0.3) : base);
    set_colour(cr, mix(p.panel_edge, {0, 0, 0}, 0.3));
    rounded_rect(cr, 0.5, 0.5, w - 1, h - 1, 2.5);
    cairo_fill(cr);
    const double in = pressed ? 2.5 : 1.5;
    rounded_rect(cr, in, in, w - 2 * in, h - 2 * in, 2);
    set_colour(cr, face);
    cairo_fill(cr);
    if (!pressed) {
        set_colour(cr, mix(face, {1, 1, 1}, 0.25));
        cairo_set_line_width(cr, 1);
        // The highlight follows the left and top edges only, matching a light from the top left. A
        // pressed face goes without it.
        cairo_move_to(cr, in + 1, h - in - 1);
        cairo_line_to(cr, in + 1, in + 1);
        cairo_line_to(cr, w - in - 1, in + 1);
        cairo_stroke(cr);
    }
    const Colour legend = lit ? near_black() : (p.night ? p.legend : Colour{0.93, 0.93, 0.90});
    fitted_legend(cr, legend_of(j), w / 2, in + 1, w - 2 * in - 2, h - 2 * in - 2, legend, 8);
}

// ---- lamps ---------------------------------------------------------------------------------

Size lamp_size(const Job& j) { return key_size(*j.desc, {14, 14}); }

// Shared by round lamps and annunciators, so both turn amber when the description gives no colour.
Colour lamp_colour(const Job& j) { return colour_key(j, "colour", parse_colour("amber", {})); }

// A round press-to-test lamp: a domed lens, glowing when lit.
void lamp_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 0.5;
    const Colour c = lamp_colour(j);
    const bool lit = j.desc->has("lit");
    lamp_lens(cr, cx, cy, r, c, lit, *j.palette);
    // The legend gets a box 1.4 r wide and 1.2 r high, centred on the lens. For a 14x14 lamp r is
    // 6.5, so the box is 9.1 by 7.8 and one line can start at the full size of 6.
    fitted_legend(cr, legend_of(j), cx, cy - r * 0.6, r * 1.4, r * 1.2, lit ? near_black() : mix(c, {0, 0, 0}, 0.3), 6);
}

Size annunciator_size(const Job& j) { return key_size(*j.desc, {40, 20}); }

// A rectangular annunciator: legend engraved in a dark lens when unlit, black on the
// lamp's colour when lit.
void annunciator_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    const Colour c = lamp_colour(j);
    const bool lit = j.desc->has("lit");
    // This dark fill remains visible as a rim 1.5 wide, because the lens painted over it is inset
    // by that much on each side.
    fill_rect(cr, 0, 0, w, h, {0.22, 0.23, 0.24});
    const Colour lens = lit ? c : mix(mix(c, {0, 0, 0}, 0.8), j.palette->lamp_off_tint, 0.3);
    if (lit) {
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::max(w, h) * 0.7);
        const Colour hi = mix(c, {1, 1, 1}, 0.35);
        cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.85, c.g * 0.85, c.b * 0.85);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else {
        fill_rect(cr, 1.5, 1.5, w - 3, h - 3, lens);
    }
    const Colour legend = lit ? Colour{0.06, 0.05, 0.04} : mix(c, {0, 0, 0}, 0.45);
    fitted_legend(cr, legend_of(j), w / 2, 2, w - 5, h - 4, legend, 9);
}

// ---- needles ------------------------------------------------------------------------------

}  // namespace

// How far the needle reaches from its pivot: to the dial's marks, from its table.
double needle_reach(const Job& j) {
    // A length in the description wins over anything derived from the gauge, and is taken without
    // a lower limit.
    if (j.desc->keys.count("length")) return j.desc->number("length", 30);
    const Use* u = first_use(j);
    if (!u) return 30;
    // The tail is read as a needle's without looking at the element's kind, so this role suits
    // only pictures whose first ordinary use is a needle.
    const kt7m::NeedleTail& n = u->element->tail.needle;
    if (n.table && n.table_count > 0) {
        std::vector<double> r;
        for (kt7m::word k = 0; k < n.table_count; ++k)
            r.push_back(std::hypot(n.table[k].x - u->element->header.x, n.table[k].y - u->element->header.y));
        // The median distance is used so that a stray table point, such as a stop far inside the
        // dial, does not shorten the needle. Sorted distances 10, 40, 40, 41 give the third, 40,
        // and with the default reach of 0.92 the needle is 36.8 long.
        std::sort(r.begin(), r.end());
        return std::max(6.0, r[r.size() / 2] * j.desc->number("reach", 0.92));
    }
    return std::max(8.0, u->gauge->default_width * 0.42);
}

namespace {

Size needle_size(const Job& j) {
    const Use* u = first_use(j);
    const int ox = u ? u->element->tail.needle.pivot_x : 0;
    const int oy = u ? u->element->tail.needle.pivot_y : 2;
    // The picture starts left of the pivot by ox and ends at the reach: ox = 5 with 36.8 rounds to
    // 42.
    const int w = std::max(4, static_cast<int>(std::lround(ox + needle_reach(j))));
    // The height is odd so that the pivot's row has as many rows above as below: oy = 2 gives 5.
    // An oy of 0 still gives 3.
    const int h = std::max(3, 2 * std::max(oy, 1) + 1);
    return key_size(*j.desc, {w, h});
}

// A needle pointing along +x from its centre offset: a tapered pointer (style=pointer),
// a straight bar (bar), a bug (a notched block at the tip), or an arrow (arrow).
void needle_draw(cairo_t* cr, const Job& j) {
    const Use* u = first_use(j);
    const double ox = u ? u->element->tail.needle.pivot_x : 0, oy = u ? u->element->tail.needle.pivot_y : j.size.h / 2.0;
    const double w = j.size.w, h = j.size.h;
    const std::string style = j.desc->key("style", "pointer");
    const Colour c = colour_key(j, "colour", j.palette->night ? j.palette->dial_mark : Colour{0.96, 0.96, 0.94});
    // Half the needle's thickness is the smaller of the rows above and below the pivot's row, so
    // the shape stays symmetrical when a given size puts the pivot off centre. It is at least 1.
    const double half = std::max(1.0, std::min(oy, h - 1 - oy));
    set_colour(cr, c);
    if (style == "bug") {
        cairo_rectangle(cr, std::max(0.0, w - 7), oy - half, 7, 2 * half + 1);
        cairo_fill(cr);
        fill_rect(cr, w - 4, oy - 0.5, 4, 2, near_black());
        return;
    }
    if (style == "bar") {
        cairo_rectangle(cr, 0, oy - half * 0.5, w, half + 1);
        cairo_fill(cr);
    } else {
        // The tail reaches three half widths behind the pivot, or to the picture's edge if that is
        // nearer. With ox = 10 and half = 2 it starts at 4.
        const double tail = std::max(0.0, ox - half * 3);
        cairo_move_to(cr, tail, oy - half * 0.6);
        cairo_line_to(cr, std::max(ox, 0.0), oy - half);
        cairo_line_to(cr, w - 0.5, oy + 0.5 - 0.6);
        cairo_line_to(cr, w - 0.5, oy + 0.5 + 0.6);
        cairo_line_to(cr, std::max(ox, 0.0), oy + 1 + half);
        cairo_line_to(cr, tail, oy + 1 + half * 0.6);
        cairo_close_path(cr);
        cairo_fill(cr);
        // The arrow is the tapered pointer with a wider head laid over its tip, so changes to the
        // pointer show in both styles.
        if (style == "arrow") {
            cairo_move_to(cr, w - 0.5, oy + 0.5);
            cairo_line_to(cr, w - half * 4, oy + 0.5 - half * 1.6);
            cairo_line_to(cr, w - half * 4, oy + 0.5 + half * 1.6);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    // The hub is drawn only when the pivot falls within the picture's width. A picture that starts
    // away from its pivot has a negative ox and gets none.
    if (ox >= 0 && ox < w && !j.desc->has("nohub")) {
        set_colour(cr, mix(c, {0, 0, 0}, 0.5));
        cairo_arc(cr, ox + 0.5, oy + 0.5, std::min(half, 2.5), 0, 2 * pi);
        cairo_fill(cr);
    }
}

// ---- drums, windows and moving pointers ---------------------------------------------------

// The strip's symbols: `chars` (separated by ';'), else the digits 0 up to the range's end
// with the first repeated last: 0..9 and a 0 for a range of 0..10.
std::vector<std::string> drum_symbols(const Job& j) {
    std::vector<std::string> out;
    const std::string chars = j.desc->key("chars");
    if (!chars.empty()) {
        // The last symbol has no ';' after it and is pushed once the loop ends. A ';' at the very
        // end therefore adds a blank symbol, which takes up a pitch of its own.
        std::string cur;
        for (char ch : chars) { if (ch == ';') { out.push_back(cur); cur.clear(); } else cur += ch; }
        out.push_back(cur);
        return out;
    }
    const Use* u = first_use(j);
    int positions = 10;
    if (u && u->kind() == ElementKind::moving_image) positions = static_cast<int>(std::lround(u->element->tail.moving.max_y));
    // The limit keeps an odd range from producing an empty or enormous strip. Ranges above 10
    // repeat the digits: 20 gives 0..9 twice and a closing 0, which is 21 symbols.
    positions = std::clamp(positions, 1, 40);
    for (int k = 0; k < positions; ++k) out.push_back(std::to_string(k % 10));
    out.push_back("0");
    return out;
}

}  // namespace

Size drum_window(const Job& j) {
    // The pitch is both the window's height and the distance between symbols, so one symbol fills
    // the window when the strip is at rest on it.
    return {static_cast<int>(j.desc->number("w", 10)), static_cast<int>(j.desc->number("pitch", 16))};
}

namespace {

Size drum_size(const Job& j) {
    const Size win = drum_window(j);
    // The strip's size follows from its symbols alone, and a size key has no effect here. Eleven
    // symbols at a pitch of 16 make a strip 176 high.
    return {win.w, win.h * static_cast<int>(drum_symbols(j).size())};
}

// A digit strip: one symbol a pitch, white on near-black, top to bottom.
void drum_draw(cairo_t* cr, const Job& j) {
    const Size win = drum_window(j);
    const auto symbols = drum_symbols(j);
    fill_rect(cr, 0, 0, j.size.w, j.size.h, colour_key(j, "back", {0.07, 0.07, 0.075}));
    const Colour c = colour_key(j, "colour", j.palette->night ? j.palette->dial_mark : Colour{0.96, 0.96, 0.93});
    const double size = j.desc->number("digit", win.h * 0.78);
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        // Each symbol is centred in its own pitch and raised slightly. With a pitch of 16 the
        // digit size is 12.48, so the first top is 1.76 - 0.75, about 1.0, and each later one lies
        // 16 lower.
        const double top = k * win.h + (win.h - size) / 2 - size * 0.06;
        text(cr, symbols[k], win.w / 2.0, top, size, c, 'c', true, "DejaVu Sans Mono");
    }
}

// The strip a mask belongs to.
const Job* strip_job(const Job& j) {
    // Finds the element that uses this picture as its mask and looks up the job of the bitmap that
    // element shows. Null means there is no such element or no job for the bitmap.
    const Use* u = first_use(j, true);
    return u ? job_of(u->element->header.bitmap) : nullptr;
}

// The window a pointer is seen through: window=WxH.
Size pointer_window(const Job& j) { return key_size(*j.desc, "window", {12, 12}); }

Size pointer_size(const Job& j) {
    const Size win = pointer_window(j);
    // The travel is added to the window only along an axis whose range is not a single value. A
    // 12x12 window with travel 40 moving in y gives 12x52. With no moving use the picture is just
    // the window's size.
    const int travel = static_cast<int>(j.desc->number("travel", 0));
    const Use* u = first_use(j);
    bool moves_x = false, moves_y = false;
    if (u && u->kind() == ElementKind::moving_image) {
        moves_x = u->element->tail.moving.max_x != u->element->tail.moving.min_x;
        moves_y = u->element->tail.moving.max_y != u->element->tail.moving.min_y;
    }
    return key_size(*j.desc, {win.w + (moves_x ? travel : 0), win.h + (moves_y ? travel : 0)});
}

// A moving pointer seen through its window: a mark at the strip's centre (shape=triangle,
// bar, diamond), so that the middle of the range puts it in the middle of the window.
void pointer_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    // Without a back key nothing is painted behind the mark.
    if (j.desc->keys.count("back")) fill_rect(cr, 0, 0, w, h, colour_key(j, "back", near_black()));
    const Colour c = colour_key(j, "colour", j.palette->night ? j.palette->dial_mark : Colour{0.96, 0.96, 0.93});
    const std::string shape = j.desc->key("shape", "bar");
    const double cx = w / 2, cy = h / 2;
    const Size win = pointer_window(j);
    set_colour(cr, c);
    if (shape == "triangle") {
        // The mark is scaled by the window and not by the longer strip, so it fits within what can
        // be seen at once: a 12x12 window gives s = 5, leaving 1 free on each side.
        const double s = std::min(win.w, win.h) / 2.0 - 1;
        cairo_move_to(cr, cx - s, cy - s);
        cairo_line_to(cr, cx + s, cy);
        cairo_line_to(cr, cx - s, cy + s);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (shape == "diamond") {
        const double s = std::min(win.w, win.h) / 2.0 - 1;
        cairo_move_to(cr, cx, cy - s);
        cairo_line_to(cr, cx + s, cy);
        cairo_line_to(cr, cx, cy + s);
        cairo_line_to(cr, cx - s, cy);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (shape == "hbar") {
        cairo_rectangle(cr, cx - win.w / 2.0 + 1, cy - 1.5, win.w - 2, 3);
        cairo_fill(cr);
    } else {
        cairo_rectangle(cr, cx - 1.5, cy - win.h / 2.0 + 1, 3, win.h - 2);
        cairo_fill(cr);
    }
}

Size window_size(const Job& j) {
    // The mask takes its size from the strip's own description, through the same functions the
    // strip uses, so the two cannot disagree. Its own size key counts only when the strip is
    // missing or has another role.
    if (const Job* s = strip_job(j)) {
        const std::string role = s->desc->role;
        if (role == "drum") return drum_window(*s);
        if (role == "pointer") return pointer_window(*s);
    }
    return key_size(*j.desc, {10, 16});
}

// A mask: the window the strip shows through, all of it opaque (near-white).
void window_draw(cairo_t* cr, const Job& j) { fill_rect(cr, 0, 0, j.size.w, j.size.h, {0.9, 0.9, 0.9}); }

// ---- flags, shutters, outlines, overlays, labels ------------------------------------------

Size flag_size(const Job& j) { return key_size(*j.desc, {22, 12}); }

// A warning flag: red and white stripes with its word ("OFF").
void flag_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    const Colour c = colour_key(j, "colour", {0.85, 0.12, 0.10});
    fill_rect(cr, 0, 0, w, h, c);
    const std::string t = legend_of(j);
    // The stripes appear only on a flag without a legend; a word gets the plain colour behind it.
    if (t.empty()) {
        set_colour(cr, {0.96, 0.96, 0.94});
        cairo_set_line_width(cr, 2.5);
        for (double x = -h; x < w; x += 7) {
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + h, 0);
        }
        cairo_stroke(cr);
    } else {
        fitted_legend(cr, t, w / 2, 1, w - 2, h - 2, {0.97, 0.97, 0.95}, 10);
    }
}

Size shutter_size(const Job& j) { return key_size(*j.desc, {30, 14}); }

// A shutter closing a counter window: black and yellow stripes.
void shutter_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h;
    fill_rect(cr, 0, 0, w, h, colour_key(j, "colour", {0.95, 0.78, 0.10}));
    set_colour(cr, near_black());
    cairo_set_line_width(cr, 3);
    // The lines lie at 45 degrees, so a stroke 3 wide covers about 4.2 of every 8 along the edge,
    // which makes the black and yellow bands nearly equal.
    for (double x = -h; x < w; x += 8) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    cairo_stroke(cr);
}

// Where a gauge's click areas lie, drawn only on request: a thin frame round each area.
Size outline_size(const Job& j) {
    const Use* u = first_use(j);
    int w = 16, h = 16;
    if (u) {
        w = u->gauge->default_width;
        // The frame must contain every click area, so width and height grow to the furthest right
        // and bottom edges. An area at x = 30 with width 20 needs a width of at least 50.
        for (const kt7m::MouseArea& a : u->gauge->areas) {
            w = std::max<int>(w, static_cast<int>(a.x + a.w));
            h = std::max<int>(h, static_cast<int>(a.y + a.h));
        }
    }
    return key_size(*j.desc, {w, h});
}

void outline_draw(cairo_t* cr, const Job& j) {
    const Use* u = first_use(j);
    const Colour c = colour_key(j, "colour", {1.0, 0.85, 0.1});
    set_colour(cr, c);
    cairo_set_line_width(cr, 2);
    bool any = false;
    // The areas are drawn only when the picture comes first in the gauge's chain. Elsewhere, or
    // when the gauge has no areas, the frame goes round the picture itself.
    if (u && u->position == 0)
        for (const kt7m::MouseArea& a : u->gauge->areas) {
            // The line is 2 wide and centred on its path, so moving the path in by 1 keeps the
            // whole stroke inside the area.
            cairo_rectangle(cr, a.x + 1, a.y + 1, static_cast<double>(a.w) - 2, static_cast<double>(a.h) - 2);
            any = true;
        }
    if (!any) cairo_rectangle(cr, 1, 1, j.size.w - 2, j.size.h - 2);
    cairo_stroke(cr);
}

Size overlay_size(const Job& j) { return key_size(*j.desc, {64, 64}); }

// A full-window picture in one colour (the night panel).
void overlay_draw(cairo_t* cr, const Job& j) {
    fill_rect(cr, 0, 0, j.size.w, j.size.h, colour_key(j, "colour", {0.12, 0.07, 0.07}));
}

// A picture that is only a legend on its own small plate (TH. VAL OFF, MILES).
Size label_size(const Job& j) {
    // Measuring text needs a Cairo context, and the size is asked for before there is a picture to
    // draw on. This 1x1 surface serves only for that, and both objects are released before
    // returning.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(s);
    const double size = j.desc->number("textsize", 8);
    std::string longest, cur;
    int lines = 1;
    // The added '|' makes the loop close the last line like the others, which counts one line too
    // many; the decrement below takes it back. "A|BC" goes 1, 2, 3 and ends at 2.
    for (char ch : legend_of(j) + "|") {
        if (ch == '|') { if (cur.size() > longest.size()) longest = cur; cur.clear(); ++lines; } else cur += ch;
    }
    --lines;
    // The margins of 6 across and 4 down are more than the 2 that label_draw takes off, so the
    // legend normally keeps its full size. One line at size 8 gives a height of 9 + 4 = 13, and 11
    // / 1.15 is still above 8.
    const int w = static_cast<int>(std::ceil(text_width(cr, longest, size))) + 6;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return key_size(*j.desc, {w, static_cast<int>(std::ceil(size * 1.1 * lines)) + 4});
}

void label_draw(cairo_t* cr, const Job& j) {
    const Colour back = colour_key(j, "back", j.palette->panel);
    fill_rect(cr, 0, 0, j.size.w, j.size.h, back);
    const Colour c = colour_key(j, "colour", j.palette->legend);
    fitted_legend(cr, legend_of(j), j.size.w / 2.0, 1, j.size.w - 2, j.size.h - 2, c, j.desc->number("textsize", 8));
}

// ---- sprites: compass cards and attitude spheres --------------------------------------------

Size card_size(const Job& j) { return key_size(*j.desc, {160, 160}); }

// A compass card: a mark every 5 degrees, longer every 10, the heading in tens every 30
// with N, E, S, W; 0 at the top, rising clockwise.
void card_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    const Colour face = colour_key(j, "face", {0.10, 0.10, 0.11});
    const Colour c = colour_key(j, "colour", j.palette->night ? j.palette->dial_mark : Colour{0.96, 0.96, 0.93});
    set_colour(cr, face);
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    set_colour(cr, c);
    const double size = j.desc->number("textsize", r * 0.15);
    for (int d = 0; d < 360; d += 5) {
        // Taking off 90 puts heading 0 at the top: heading 90 becomes angle 0, which points right,
        // where E belongs.
        const double a = (d - 90) * deg;
        const double len = d % 10 == 0 ? r * 0.12 : r * 0.07;
        cairo_set_line_width(cr, d % 30 == 0 ? 1.8 : 1.0);
        cairo_move_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        cairo_line_to(cr, cx + std::cos(a) * (r - len), cy + std::sin(a) * (r - len));
        cairo_stroke(cr);
        if (d % 30 != 0) continue;
        static const char* const cardinal[] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};
        cairo_save(cr);
        // Each label is drawn upright at the top of a card turned by its heading, so its foot
        // faces the centre. It starts 0.15 r in, just clear of the marks of 0.12 r. The restore
        // undoes the turn, which would otherwise add up from one label to the next.
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, d * deg);
        text(cr, cardinal[d / 30], 0, -r + r * 0.15, size, c, 'c');
        cairo_restore(cr);
    }
}

Size sphere_size(const Job& j) { return key_size(*j.desc, {300, 300}); }

// An attitude sphere: sky over ground with the horizon through the centre and a pitch
// ladder every 5 degrees at `ppd` picture pixels a degree.
void sphere_draw(cairo_t* cr, const Job& j) {
    const double w = j.size.w, h = j.size.h, cx = w / 2, cy = h / 2;
    const double ppd = j.desc->number("ppd", 3);
    fill_rect(cr, 0, 0, w, cy, colour_key(j, "sky", parse_colour("sky", {})));
    fill_rect(cr, 0, cy, w, h - cy, colour_key(j, "ground", parse_colour("ground", {})));
    const Colour c{0.97, 0.97, 0.95};
    set_colour(cr, c);
    cairo_set_line_width(cr, std::max(1.5, ppd * 0.6));
    cairo_move_to(cr, 0, cy);
    cairo_line_to(cr, w, cy);
    cairo_stroke(cr);
    const double size = j.desc->number("textsize", std::max(8.0, ppd * 3.5));
    for (int p = -40; p <= 40; p += 5) {
        // The horizon is already drawn, across the full width.
        if (p == 0) continue;
        // Climbing pitch goes up the picture, where y is smaller. At 3 pixels a degree in a 300
        // high picture, 10 degrees lies at 150 - 30 = 120.
        const double y = cy - p * ppd;
        const double half = (p % 10 == 0 ? 0.18 : 0.09) * w;
        cairo_set_line_width(cr, std::max(1.0, ppd * 0.4));
        cairo_move_to(cr, cx - half, y);
        cairo_line_to(cr, cx + half, y);
        cairo_stroke(cr);
        if (p % 10 == 0) {
            // The number carries no sign, so the ladder reads the same above and below the
            // horizon.
            const std::string n = std::to_string(std::abs(p));
            text(cr, n, cx - half - size * 0.3, y - size / 2, size, c, 'r');
            text(cr, n, cx + half + size * 0.3, y - size / 2, size, c, 'l');
        }
    }
}

// ---- anything not yet described ---------------------------------------------------------

Size generic_size(const Job& j) { return key_size(*j.desc, {16, 16}); }

void generic_draw(cairo_t* cr, const Job& j) {
    fill_rect(cr, 0, 0, j.size.w, j.size.h, {0.45, 0.47, 0.50});
    set_colour(cr, {0.85, 0.86, 0.88});
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, j.size.w - 1, j.size.h - 1);
    cairo_stroke(cr);
    const std::string t = legend_of(j);
    if (!t.empty()) fitted_legend(cr, t, j.size.w / 2.0, 1, j.size.w - 2, j.size.h - 2, {0.95, 0.95, 0.93}, 8);
}

// Each row ties a role's name to the function that gives its size and the one that draws it. Both
// get the same job, and the draw functions rely on the size already being set in it. The names
// must match those that default_role returns.
const Role roles[] = {
    {"plate", plate_size, plate_draw},
    {"lever", lever_size, lever_draw},
    {"rotary", rotary_size, rotary_draw},
    {"guard", guard_size, guard_draw},
    {"button", button_size, button_draw},
    {"lamp", lamp_size, lamp_draw},
    {"annunciator", annunciator_size, annunciator_draw},
    {"needle", needle_size, needle_draw},
    {"drum", drum_size, drum_draw},
    {"pointer", pointer_size, pointer_draw},
    {"window", window_size, window_draw},
    {"flag", flag_size, flag_draw},
    {"shutter", shutter_size, shutter_draw},
    {"outline", outline_size, outline_draw},
    {"overlay", overlay_size, overlay_draw},
    {"label", label_size, label_draw},
    {"card", card_size, card_draw},
    {"sphere", sphere_size, sphere_draw},
    {"generic", generic_size, generic_draw},
};

}  // namespace

namespace {
std::vector<std::span<const Role>>& registry() {
    // The list is built on the first call, so another source file can register roles during its
    // own static initialisation, whichever file is initialised first.
    static std::vector<std::span<const Role>> r;
    return r;
}
}  // namespace

bool register_roles(std::span<const Role> more) {
    // Only the span is stored, not the roles behind it, so the caller's array must live as long as
    // roles are looked up.
    registry().push_back(more);
    return true;
}

// The built-in table is searched first, so a registered role cannot replace one of the same name.
// Among registered roles the earliest wins. An unknown name gives null, which the caller has to
// handle.
const Role* find_role(const std::string& name) {
    for (const Role& r : roles)
        if (name == r.name) return &r;
    for (std::span<const Role> more : registry())
        for (const Role& r : more)
            if (name == r.name) return &r;
    return nullptr;
}

// The first use that settles the question decides. A static image further along the chain, or an
// icon that is not a lamp, settles nothing, and the search goes on to the next use. With no
// deciding use the result is "generic".
std::string default_role(std::uint32_t, const std::vector<Use>& uses) {
    for (const Use& u : uses) {
        if (u.as_mask) return "window";
        switch (u.kind()) {
            case ElementKind::needle: return "needle";
            case ElementKind::sprite: return "card";
            case ElementKind::moving_image: {
                const kt7m::MovingImageTail& m = u.element->tail.moving;
                // A strip that moves only in y, from 0 to at least 2, is taken for a drum: 0..10
                // qualifies. A range of -20..20, or any movement in x, makes it a pointer.
                return m.min_x == m.max_x && m.min_y == 0 && m.max_y >= 2 ? "drum" : "pointer";
            }
            case ElementKind::static_image:
                if (u.position == 0) return "plate";
                break;
            case ElementKind::icon:
                // The hidden bit is masked out first, so a lamp is recognised with or without it.
                // The rest must equal the lamp flags exactly; any further bit rules it out.
                if ((u.element->header.flags & ~kt7m::hidden_bit) == kt7m::flags::lamp) return "lamp";
                break;
            default: break;
        }
    }
    return "generic";
}

}  // namespace art
