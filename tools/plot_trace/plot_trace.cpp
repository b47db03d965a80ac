// plot_trace: draws a panelhost --trace as a PNG, one strip per variable against the
// simulated time: by default altitude, indicated airspeed, N1 of both engines and pitch
// (nose up positive), which is what a person wants to see after a flight.
//
//     plot_trace TRACE.jsonl OUT.png
//
// The trace must carry the variables in its "watch" object (panelhost --watch
// altitude,indicated_airspeed,eng1_n1,eng2_n1,pitch_attitude). A line that is not a trace
// line, or a variable that is missing or null, is left out of the picture; a trace with
// none of the variables is an error.
#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "panel.h"

namespace {

constexpr double updates_per_second = panelhost::updates_per_second;
constexpr int width_px = 1200;
constexpr int strip_height_px = 190;
constexpr int margin_left_px = 90, margin_right_px = 24, margin_top_px = 44, margin_bottom_px = 40;
constexpr const char font[] = "DejaVu Sans";
constexpr double min_span = 1.0;

struct Series {
    const char* title;
    std::vector<const char*> names;  // the watch names drawn in this strip, one colour each
    double scale;                    // multiplies the value (pitch: the host's sign turned)
    std::vector<std::vector<double>> values{};  // per name, per update (NaN where missing)
};

constexpr double colours[][3] = {{0.10, 0.35, 0.75}, {0.85, 0.35, 0.10}};

// The number after "NAME": in the text (a watch object, a trace line), or NaN.
double number_after(std::string_view text, const char* name) {
    const std::string key = std::string("\"") + name + "\":";
    const auto at = text.find(key);
    if (at == std::string_view::npos) return std::nan("");
    const char* p = text.data() + at + key.size();
    const char* end = text.data() + text.size();
    double v = 0;
    const auto [q, ec] = std::from_chars(p, end, v);
    return ec == std::errc{} && q != p && std::isfinite(v) ? v : std::nan("");
}

double nice_step(double span) {
    const double raw = span / 6.0;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * mag) return m * mag;
    return 10.0 * mag;
}

void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool right = false) {
    cairo_select_font_face(cr, font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, right ? x - e.x_advance : x, y);
    cairo_show_text(cr, s.c_str());
}

// A label on an axis whose marks stand `step` apart: as many decimals as the step needs.
std::string format(double v, double step) {
    int decimals = 0;
    for (double scaled = step; decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9; scaled *= 10) ++decimals;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v) < step / 2 ? 0.0 : v);  // no "-0"
    return buf;
}

// The simulated time of each trace line, seconds from the first.
using Times = std::vector<double>;

void draw_strip(cairo_t* cr, const Series& s, const Times& times, double top) {
    const double left = margin_left_px, right = width_px - margin_right_px;
    const double bottom = top + strip_height_px - 30;
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& vs : s.values)
        for (const double v : vs)
            if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    if (!(lo <= hi)) lo = 0, hi = 1;
    // At least one unit (foot, knot, percent, degree) from bottom to top: a value that
    // stands still is a flat line, not a scale of millionths.
    if (hi - lo < min_span) {
        const double mid = 0.5 * (lo + hi);
        lo = mid - min_span / 2, hi = mid + min_span / 2;
    }
    const double step = nice_step(hi - lo);
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    const auto y_of = [&](double v) { return bottom - (v - lo) / (hi - lo) * (bottom - top); };
    const double span = std::max(times.back(), 1.0 / updates_per_second);
    const auto x_of = [&](std::size_t i) { return left + (right - left) * times[i] / span; };

    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, left, top - 8, s.title, 15);
    cairo_set_line_width(cr, 1);
    for (double v = lo; v <= hi + step / 2; v += step) {
        cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
        cairo_move_to(cr, left, std::round(y_of(v)) + 0.5);
        cairo_line_to(cr, right, std::round(y_of(v)) + 0.5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        text(cr, left - 8, y_of(v) + 4, format(v, step), 12, true);
    }
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_rectangle(cr, left + 0.5, top + 0.5, right - left, bottom - top);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.8);
    for (std::size_t k = 0; k < s.values.size(); ++k) {
        const auto& c = colours[k % 2];
        cairo_set_source_rgb(cr, c[0], c[1], c[2]);
        bool drawing = false;
        for (std::size_t i = 0; i < s.values[k].size(); ++i) {
            const double v = s.values[k][i];
            if (std::isnan(v)) {
                drawing = false;
                continue;
            }
            if (drawing) cairo_line_to(cr, x_of(i), y_of(v));
            else cairo_move_to(cr, x_of(i), y_of(v));
            drawing = true;
        }
        cairo_stroke(cr);
        if (s.values.size() > 1) text(cr, right - 170 + 90 * static_cast<double>(k), top - 8, s.names[k], 12);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: plot_trace TRACE.jsonl OUT.png\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "plot_trace: cannot read " << argv[1] << '\n';
        return 2;
    }
    std::vector<Series> strips = {
        {"altitude, ft", {"altitude"}, 1.0},
        {"indicated airspeed, kt", {"indicated_airspeed"}, 1.0},
        {"N1, %", {"eng1_n1", "eng2_n1"}, 1.0},
        {"pitch, degrees nose up", {"pitch_attitude"}, -1.0},
    };
    for (Series& s : strips) s.values.resize(s.names.size());
    std::size_t updates = 0, seen = 0;
    Times times;
    double first_update = std::nan("");
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("\"watch\":{");
        if (at == std::string::npos) continue;
        // The update's number gives its time, so a trace thinned to every n-th line keeps
        // its time scale; a line without one follows the one before it.
        double update = number_after(line, "update");
        if (std::isnan(update)) update = times.empty() ? 0.0 : (times.back() * updates_per_second + first_update + 1);
        if (std::isnan(first_update)) first_update = update;
        times.push_back(std::max(0.0, (update - first_update) / updates_per_second));
        if (times.size() > 1) times.back() = std::max(times.back(), times[times.size() - 2]);
        const std::string_view watch = std::string_view(line).substr(at);
        for (Series& s : strips)
            for (std::size_t k = 0; k < s.names.size(); ++k) {
                const double v = number_after(watch, s.names[k]);
                seen += !std::isnan(v);
                s.values[k].push_back(v * s.scale);
            }
        ++updates;
    }
    if (updates == 0 || seen == 0) {
        std::cerr << "plot_trace: " << argv[1]
                  << " has none of altitude, indicated_airspeed, eng1_n1, eng2_n1, pitch_attitude in its watch list\n";
        return 1;
    }
    const int height = margin_top_px + static_cast<int>(strips.size()) * strip_height_px + margin_bottom_px;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_px, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (std::size_t i = 0; i < strips.size(); ++i)
        draw_strip(cr, strips[i], times, margin_top_px + static_cast<double>(i) * strip_height_px);
    // The time axis under the last strip, in seconds.
    const double seconds = std::max(times.back(), 1.0 / updates_per_second);
    const double step = nice_step(std::max(seconds, 1.0));
    const double axis_y = margin_top_px + static_cast<double>(strips.size()) * strip_height_px - 12;
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    for (double t = 0; t <= seconds + 1e-9; t += step) {
        const double x = margin_left_px + (width_px - margin_right_px - margin_left_px) * (seconds > 0 ? t / seconds : 0);
        text(cr, x - 10, axis_y, format(t, step), 12);
    }
    text(cr, width_px - margin_right_px, axis_y + 22, "simulated time, s", 13, true);
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[2]);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::cerr << "plot_trace: cannot write " << argv[2] << ": " << cairo_status_to_string(status) << '\n';
        return 1;
    }
    return 0;
}
