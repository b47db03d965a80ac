/*
 * Turns gauge values into needle angles and picture offsets. For a needle with a table,
 * table_angles first unwraps the points into a continuous run of angles, needle_target
 * interpolates in that run, and step_needle moves the drawn angle towards the result. The angles
 * must come from the same table that is passed to needle_target, because both are indexed
 * together. Nothing is stored here; the caller keeps the drawn angle between updates.
 */
#include "element_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace panelhost {
namespace {

constexpr double full_turn = 360.0;
constexpr double half_turn = 180.0;
// Past this many pixels an offset puts the picture far outside any window already.
constexpr double max_drawable = 1.0e6;

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The difference b - a taken the short way round, in (-180, 180].
double short_way(double a, double b) {
    // fmod keeps the sign, so d lies within a turn either side of 0: from 350 to 10 it is -340,
    // which becomes 20.
    double d = std::fmod(b - a, full_turn);
    if (d > half_turn) d -= full_turn;
    if (d <= -half_turn) d += full_turn;
    return d;
}

double normalised(double angle) {
    double a = std::fmod(angle, full_turn);
    if (a < 0) a += full_turn;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
    return a >= full_turn ? 0.0 : a;
}

}  // namespace

double drawable(double value) {
    if (!std::isfinite(value)) return 0.0;
    return std::clamp(value, -max_drawable, max_drawable);
}

std::vector<double> table_angles(const kt7m::NeedleTail& needle, std::int32_t pivot_x, std::int32_t pivot_y) {
    std::vector<double> angles;
    if (!needle.table || needle.table_count == 0) return angles;
    const std::uint32_t n = std::min(needle.table_count, max_table_entries);
    angles.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const kt7m::NonlinearityEntry& e = needle.table[i];
        const double a = degrees(std::atan2(static_cast<double>(e.y) - pivot_y, static_cast<double>(e.x) - pivot_x));
        // Each angle builds on the one before: 170 followed by -170 is stored as 190.
        angles.push_back(angles.empty() ? a : angles.back() + short_way(angles.back(), a));
    }
    return angles;
}

double needle_target(std::span<const double> angles, const kt7m::NeedleTail& needle, double value) {
    if (angles.empty()) return std::isfinite(value) ? normalised(value) : 0.0;
    const kt7m::NonlinearityEntry* t = needle.table;
    const std::size_t n = angles.size();
    if (n == 1 || std::isnan(value)) return angles[0];
    // Tables run rising or falling; the ends hold the needle.
    const bool rising = t[n - 1].value >= t[0].value;
    // Inclusive, so a value equal to an end entry, or infinite, is settled by the two checks
    // below.
    const auto before = [rising](double a, double b) { return rising ? a <= b : a >= b; };
    if (before(value, t[0].value)) return angles[0];
    if (before(t[n - 1].value, value)) return angles[n - 1];
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double v0 = t[i].value, v1 = t[i + 1].value;
        if (!before(value, v1)) continue;
        // Equal neighbours would divide by zero below.
        if (v1 == v0) return angles[i + 1];
        const double f = (value - v0) / (v1 - v0);
        return angles[i] + f * (angles[i + 1] - angles[i]);
    }
    return angles[n - 1];
}

double step_needle(double drawn, double target, std::uint32_t max_degrees, bool has_table) {
    const double delta = has_table ? target - drawn : short_way(drawn, target);
    double moved = delta;
    // From 350 towards 10 with a limit of 5, delta is 20, moved is 5 and the result 355.
    if (max_degrees != 0) moved = std::clamp(delta, -static_cast<double>(max_degrees), static_cast<double>(max_degrees));
    const double next = drawn + moved;
    return has_table ? next : normalised(next);
}

double moving_offset(double value, double lo, double hi, double travel) {
    if (std::isnan(value) || !std::isfinite(lo) || !std::isfinite(hi) || hi == lo) return 0.0;
    // A reversed range works too: lo 10, hi 0 and value 2.5 give 0.75.
    const double t = std::clamp((value - lo) / (hi - lo), 0.0, 1.0);
    // Huge limits can overflow the subtraction and leave NaN, which clamp passes through.
    return std::isfinite(t) ? t * travel : 0.0;
}

}  // namespace panelhost
