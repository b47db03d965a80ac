// What the gear handle and the gear lights share: the handle holds the door lights and
// the red gear lights off while the gear is frozen without hydraulics (and once it is
// down on the emergency extension); the green lights ignore it.
#pragma once

#include "framework/state.h"

#define KT7M_LANDING_GEAR_STATE(X) X(u8, gear_transit_lights_inhibit, 0)

namespace kt7m {
KT7M_LANDING_GEAR_STATE(KT7M_STATE_EXTERN)

namespace gear {
// The host's gear travel: 0 up, 16383 down and locked.
inline constexpr double down_and_locked = 16383.0;
}  // namespace gear
}  // namespace kt7m
