// The autopilot's own state, shared by its three gauges (the ENGAGE switch, the main and
// the second control panel) and the disconnect warning that runs in the GPS window's
// selector. The host's autopilot flies the servo loops; these variables hold the modes,
// references and interlocks the aircraft adds on top of it. ap_kt7m owns them.
#pragma once

#include "framework/aircraft_state.h"
#include "framework/elements.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/state.h"

#define AUTOPILOT_STATE(X)                    \
    X(u8, ap_ready, 0)                        \
    X(u8, ap_engaged_by_button, 0)            \
    X(u8, ap_pitch_mode, 0)                   \
    X(f64, ap_pitch_target, 0.0)              \
    X(u8, ap_pitch_captured, 0)               \
    X(i32, ap_vs_reference, 0)                \
    X(u8, ap_alt_hold_mode, 0)                \
    X(u8, ap_alt_soft_mode, 0)                \
    X(u8, ap_alt_capture_state, 0)            \
    X(i32, ap_alt_target, 0)                  \
    X(u8, ap_hdg_sel_mode, 0)                 \
    X(u8, ap_nav_mode, 0)                     \
    X(u8, ap_glide_mode, 0)                   \
    X(u8, ap_turn_knob_active, 0)             \
    X(i32, ap_turn_knob_bank, 0)              \
    X(i32, ap_aileron_bias, 0)                \
    X(i32, ap_bank_angle, 0)                  \
    X(u8, ap_coordination_enabled, 0)         \
    X(f64, ap_host_auto_coordination, 0.0)    \
    X(i32, ap_rudder_command, 0)              \
    X(u8, ap_coordination_state, 5)           \
    X(i32, ap_ground_elevator, 0)             \
    X(u8, ap_wheel_up_request, 0)             \
    X(u8, ap_wheel_dn_request, 0)             \
    X(u8, ap_wheel_timer_running, 0)          \
    X(u32, ap_wheel_timer_end, 0)             \
    X(u8, ap2_wheel_up_request, 0)            \
    X(u8, ap2_wheel_dn_request, 0)            \
    X(u8, ap2_wheel_timer_running, 0)         \
    X(u32, ap2_wheel_timer_end, 0)            \
    X(u8, ap_disconnect_state, 0)             \
    X(u8, ap_disconnect_light, 0)             \
    X(u8, ap_disconnect_timer_running, 0)     \
    X(u32, ap_disconnect_timer_end, 0)        \
    X(u8, ap_disconnect_silent, 0)

namespace kt7m::guidance {
AUTOPILOT_STATE(KT7M_STATE_EXTERN)

// LOC-VOR: who steers.
inline constexpr u8 nav_off = 0, nav_vor = 1, nav_gps = 2, nav_localizer = 3;

// Either throttle lever at three quarters of its travel or more calls for a go-around
// (the autopilot's and the flight director's).
inline constexpr double go_around_lever = 0.75;

// Below this a hydraulic circuit cannot move the autopilot's servos.
inline constexpr double servo_pressure_psi = 1400.0;

// The host's autopilot flags are on at exactly 1.0 and off at exactly 0.0; anything else
// is neither.
inline bool host_on(TokenRecord& flag) { return host::read(flag) == 1.0; }
inline bool host_off(TokenRecord& flag) { return host::read(flag) == 0.0; }

// Engaged: the host's autopilot master is on, read afresh.
inline bool engaged() { return host_on(hostvar::autopilot_master); }

// What the ENGAGE switch gauge computes every frame: the four supplies, one hydraulic
// circuit at servo pressure, and the switch at NORMAL.
inline bool autopilot_supplies_ready() {
    return pp42_powered == 1 && ac_engine_instruments_powered == 1 && ac_fuel_gauges_powered == 1 &&
           tadg_running == 1 && (green_pressure > servo_pressure_psi || blue_pressure > servo_pressure_psi) &&
           ap_engage_switch == 1;
}

// The cancel lists. The full one goes out whatever the host has on; the conditional one
// only for what the host reports on (the master itself when `with_master`).
void full_cancel();
void conditional_cancel(bool with_master);

// The autopilot disconnect warning and its AUTO PILOT OFF light at `light_position` of the
// gauge that carries it (the GPS window's selector).
void run_disconnect_warning(const Gauge& g, int light_position);

}  // namespace kt7m::guidance
