// The engine bleed air, the air-conditioning supply and the cabin pressurization: the
// state the two AIR BLEED panels, the cabin pressure controller, the cabin altimeter, the
// cabin rate indicator and the CABIN EXCESS ALT panel share among themselves. The valve
// travels, the bleed valves and the cabin altitude the rest of the aircraft reads are in
// the shared aircraft state.
#pragma once

#include "framework/aircraft_state.h"
#include "framework/numeric.h"
#include "framework/state.h"

// lh/rh_start_vent_open: start vent valves. lh/rh_bleed_manifold_pressure: 0..400.
// lh/rh_duct_temperature: degrees C. The four test lights are set only by their buttons.
// cabin_altitude_selected: feet, -1000..10000; cabin_rate_selected: ft/min, 50..2000;
// cabin_baro_setting: inches of mercury. cabin_pressure_mode: 0 normal, 1 at maximum
// differential, 2 hold near maximum, 3 negative differential, 4 hold near zero.
// ground_vent_valve: 0 closed, 1 open, 2 moving.
#define KT7M_BLEED_AIR_STATE(X)                 \
    X(u8, lh_start_vent_open, 0)                \
    X(u8, rh_start_vent_open, 0)                \
    X(u16, lh_bleed_manifold_pressure, 0)       \
    X(u16, rh_bleed_manifold_pressure, 0)       \
    X(f32, lh_duct_temperature, 15.0f)          \
    X(f32, rh_duct_temperature, 15.0f)          \
    X(u8, lh_relief_light, 0)                   \
    X(u8, lh_heat_exch_light, 0)                \
    X(u8, rh_relief_light, 0)                   \
    X(u8, rh_heat_exch_light, 0)                \
    X(i16, cabin_altitude_selected, 0)          \
    X(i16, cabin_rate_selected, 500)            \
    X(f32, cabin_baro_setting, 29.9f)           \
    X(f32, max_diff_flight_level, 0.0f)         \
    X(f32, max_diff_scale_angle, 0.0f)          \
    X(f32, baro_scale_angle, 0.0f)              \
    X(u8, cabin_alt_knob_touched, 0)            \
    X(u8, baro_knob_touched, 0)                 \
    X(f32, aircraft_altitude_f32, 0.0f)         \
    X(i16, cabin_rate, 0)                       \
    X(f32, cabin_differential, 0.0f)            \
    X(u16, cabin_differential_needle, 0)        \
    X(u8, cabin_pressure_mode, 0)               \
    X(u32, cabin_mode_timer_end, 0)             \
    X(u8, cabin_mode_timer_running, 0)          \
    X(u8, cabin_pressurized, 0)                 \
    X(u8, ground_vent_valve, 0)                 \
    X(u32, ground_vent_timer_end, 0)            \
    X(u8, ground_vent_timer_running, 0)

namespace kt7m {
KT7M_BLEED_AIR_STATE(KT7M_STATE_EXTERN)

namespace bleed_air {

// The valve travel of a fully open air-conditioning supply valve.
inline constexpr u8 valve_fully_open = 255;

// One engine's bleed feeds the pressurization: its supply valve fully open, and either its
// nacelle valve open or its switching valve open above 60 percent N2.
inline bool side_pressurizes(u8 valve_position, u8 bleed_open, u8 n2_above_60, u8 switching_open) {
    return valve_position == valve_fully_open && (bleed_open == 1 || (n2_above_60 == 1 && switching_open == 1));
}

// The pressurization supply, from either engine.
inline bool pressurization_supply() {
    return side_pressurizes(lh_bleed_valve_position, lh_bleed_valve_open, lh_n2_above_60, lh_switching_valve_open) ||
           side_pressurizes(rh_bleed_valve_position, rh_bleed_valve_open, rh_n2_above_60, rh_switching_valve_open);
}

// The air conditioning blows (and is heard) while a supply valve is fully open on an open
// engine bleed.
inline bool air_conditioning_blowing() {
    return (lh_bleed_valve_position == valve_fully_open && lh_bleed_valve_open == 1) ||
           (rh_bleed_valve_position == valve_fully_open && rh_bleed_valve_open == 1);
}

// Timers count in tick18 and end at the truncated sum, a 32-bit tick that saturates
// rather than wraps.
inline u32 timer_end(double tick, double ticks) { return to_int<u32>(tick + ticks); }

}  // namespace bleed_air
}  // namespace kt7m
