// The engine controls' own switches and cocks that more than one gauge of the engine
// start and controls reads, and that the start-up sequence and the start presets also set.
// The shared ones (the HP cocks, the selector, the starters, the extinguishers) are in the
// aircraft state.
#pragma once

#include "framework/aircraft_state.h"
#include "framework/state.h"

// start_switch: 0 the upper position (CRANK), 1 START.
// Ignition switches: 0 OFF; 1..29 RELIG. (springs back one a frame); 30 CONTINUOUS.
// LP cocks: 1 open, 0 shut.
// startup_frame_count: 0 waiting for a start configuration, 1..10 applying it, 11 done.
#define ENGINE_CONTROLS_STATE(X)          \
    X(u8, start_switch, 0)                \
    X(u8, lh_ignition_switch, 0)          \
    X(u8, rh_ignition_switch, 0)          \
    X(u8, lh_lp_fuel_cock, 1)             \
    X(u8, rh_lp_fuel_cock, 1)             \
    X(u8, eng2_extinguisher_fired, 0)     \
    X(u8, startup_frame_count, 0)

namespace kt7m {
ENGINE_CONTROLS_STATE(KT7M_STATE_EXTERN)

// Host values turned into the numbers the engine controls compare: a value the host
// cannot give counts as 0 (a stopped engine, an idle lever, a lean mixture).
double host_value(TokenRecord& token);
}  // namespace kt7m
