// The rolling digit drum: a strip of digits seen through a window, moved a quarter digit
// each time the host asks for its vertical value until it stands on its target.
//
// A strip holds N positions and, below the last, the first symbol again (a 10-position
// strip reads 0 1 2 ... 9 0, a 4-position strip 0 2 5 7 0), so its vertical range is
// 0..N. The drum always rolls the long way through the digits in between, except between
// the top digit and 0: from 0 to the top it jumps onto the repeated 0 at N - 0.1 and rolls
// back, from the top to 0 it rolls on over the end of the strip and snaps back to 0.
//
// The state (the target and the displayed position) is the caller's, module-wide. A drum
// rolls each time it is drawn; one drawn in more than one window rolls once per update of
// its owner instead (rolling_once_per_update).
//
//     #define STATE(X) X(u8, tens_target, 0) X(f64, tens_position, 0.0)
//     ...
//     drum_strip(0x2180, 0x2181, 29, 3, drum::ten, drum::rolling<tens_position, tens_target, drum::ten>)
#pragma once

#include <type_traits>

#include "elements.h"
#include "host_formats.h"
#include "numeric.h"

namespace kt7m::drum {

inline constexpr int ten = 10;   // digits 0 to 9
inline constexpr int four = 4;   // four symbols, such as the 0 2 5 7 of a 25 kHz raster

// Keeps a target on the strip: below 0 gives 0, above the top digit gives the top digit.
constexpr int clamp_target(long long target, int positions) {
    return target < 0 ? 0 : (target > positions - 1 ? positions - 1 : static_cast<int>(target));
}

// How a drum leaves the top digit for 0. `past_end` rolls on onto the repeated 0 and
// snaps back to 0 on the next step; `onto_zero` stands on 0 in the step that would pass
// the repeated 0 (the HSI's COURSE window: 9, 9.25, 9.5, 9.75, 0). `whole_strip` leaves
// the top digit as `past_end` does, but from 0 to the top starts on the repeated 0 itself,
// at N rather than N - 0.1 (the SET ALTITUDE window: 10, 9.75, 9.5, 9.25, 9).
enum class Wrap { past_end, onto_zero, whole_strip };

// One step of the drum toward `target` (clamped onto the strip); returns the new position.
double roll(double& position, long long target, int positions, Wrap wrap = Wrap::past_end);

// A target kept as a float truncates like every conversion in the module.
template <const auto& Target>
long long target_of() {
    if constexpr (std::is_floating_point_v<std::remove_cvref_t<decltype(Target)>>)
        return to_int<long long>(Target);
    else
        return static_cast<long long>(Target);
}

// Element callbacks: the vertical value of a drum over module-wide state, and the
// constant horizontal value of every drum (strips never move sideways).
template <double& Position, const auto& Target, int Positions>
double KT7M_CALL rolling(Element*) {
    return roll(Position, target_of<Target>(), Positions);
}
double KT7M_CALL level(Element*);

// The same over an integer or float target, wrapping onto 0 in one step.
template <double& Position, const auto& Target, int Positions>
double KT7M_CALL rolling_onto_zero(Element*) {
    return roll(Position, target_of<Target>(), Positions, Wrap::onto_zero);
}

// The same with any way of wrapping.
template <double& Position, const auto& Target, int Positions, Wrap Mode>
double KT7M_CALL rolling_with(Element*) {
    return roll(Position, target_of<Target>(), Positions, Mode);
}

// A drum that more than one instance draws (the COURSE window of both HSIs, the ADF 2
// thousands drum and its mirror on toggle_radios2) rolls at the first drawing after each
// update of the gauge that owns it, and the later drawings show where it stands: a
// quarter digit per frame, however many windows show it. `OwnerUpdates` is the owner's
// count of its updates, which its update moves on by one (wrapping after years of frames:
// only a change counts).
template <double& Position, const auto& Target, int Positions, Wrap Mode, const u32& OwnerUpdates>
double KT7M_CALL rolling_once_per_update(Element*) {
    static constinit bool rolled = false;  // a drawing before the first update rolls too
    static constinit u32 rolled_at = 0;
    if (rolled && rolled_at == OwnerUpdates) return Position;
    rolled = true;
    rolled_at = OwnerUpdates;
    return roll(Position, target_of<Target>(), Positions, Mode);
}

// The drums of a counter that turns like a car's odometer: no rolling, each drum stands
// where the counted value puts it. Drum `place` (0 units, 1 tens, ...) of a counter of
// `drums` drums shows its digit, and in the last unit before its carry turns on toward the
// next one together with the units drum. A value that is not a number, or below zero,
// reads 0.
double odometer(double value, int place, int drums);

}  // namespace kt7m::drum

namespace kt7m {

// A drum as a moving image: the strip and its mask, x value 1.0 over a 0..0 range, y the
// displayed position over 0..positions.
constexpr ElementDecl drum_strip(word strip, word mask, std::int32_t x, std::int32_t y, int positions,
                                 ElementCallback roll, word f = flags::overlay) {
    return moving_image(strip, mask, x, y, f)
        .x_range(0.0, 0.0)
        .y_range(0.0, static_cast<double>(positions))
        .value_x(drum::level)
        .value_y(roll);
}

}  // namespace kt7m
