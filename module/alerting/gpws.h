// The ground proximity warning's alert code, written by the control panel's logic and read
// by the indicator: 0 none, otherwise the code of the alert in force (10, 12, 20, 22, 410,
// 412, 420, 422, 43, 50).
#pragma once

#include "framework/host_formats.h"

namespace kt7m::gpws {

inline constexpr i16 no_alert = 0;
inline constexpr i16 below_glide_slope = 50;
inline constexpr i16 closure_pull_up = 22;

}  // namespace kt7m::gpws
