// Where the host draws a moving element, from the values of the drawing pass: pure
// arithmetic, shared by the drawing pass (needle angles and their speed limit) and the
// renderer (moving images, sprites, the slider). No drawing library here.
//
// Angles are in degrees, clockwise on screen (y grows downwards), 0 along +x.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/host_formats.h"

namespace panelhost {

// A table longer than this is damaged data; the module's have 2 to 19 entries.
inline constexpr std::uint32_t max_table_entries = 64;

// The screen angle from the pivot (the element's x, y on the gauge) to each table point,
// unwrapped so that neighbouring entries differ by the short way round (at most 180
// degrees): the needle sweeps its dial continuously from the first entry to the last,
// never through the gap of the dial.
std::vector<double> table_angles(const kt7m::NeedleTail& needle, std::int32_t pivot_x, std::int32_t pivot_y);

// The needle's angle for a value: with a table, the angle at the table point of the value,
// interpolated between neighbouring entries and held at the end entries beyond them (NaN:
// the first entry); without a table, the value is the angle itself, taken into [0, 360)
// (NaN and infinities: 0).
double needle_target(std::span<const double> angles, const kt7m::NeedleTail& needle, double value);

// One update of a needle limited to `max_degrees` per update (0: no limit): the drawn
// angle moves toward the target by at most that much. A needle with a table moves along
// its unwrapped dial; one without moves the short way round (a bearing pointer going from
// 350 to 10 turns 20 degrees, not 340) and stays in [0, 360).
double step_needle(double drawn, double target, std::uint32_t max_degrees, bool has_table);

// A moving image's offset on one axis: t = (v - lo) / (hi - lo) held in 0..1 (0 when
// hi == lo or v is NaN), times the travel (picture size less mask size).
double moving_offset(double value, double lo, double hi, double travel);

// The slider carries no scale of its own; the host moves its picture by these many gauge
// pixels per unit of its x and y values (the slip ball: the ball's value sideways, its
// height upwards).
inline constexpr double slider_pixels_per_x = 0.3;
inline constexpr double slider_pixels_per_y = -0.05;

// A finite value, or 0; large values held where drawing stays meaningful.
double drawable(double value);

}  // namespace panelhost
