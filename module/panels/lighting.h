// The panel lighting sequence, set by the lighting knobs and run by the night overlay.
#pragma once

#include "framework/host_formats.h"

namespace kt7m::panels::lights {

// Values of `upper_light_level`. The overlay passes through the others within one update
// and always ends on off, on_unlit or lit.
inline constexpr u8 off = 0;
inline constexpr u8 switching_off = 1;
inline constexpr u8 going_dark = 2;  // second step of switching off
inline constexpr u8 on_unlit = 3;    // switched on, no power yet (or just switched on)
inline constexpr u8 lighting = 4;    // between lit and unlit
inline constexpr u8 lit = 5;

}  // namespace kt7m::panels::lights
