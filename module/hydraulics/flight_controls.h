// The state the spoiler and airbrake gauges share among themselves, and the pattern of
// the surface position indicators. The ground spoiler handle (spoilh.cpp) owns the
// ground-spoiler variables; the speed brake lever watches the retraction, the lights
// read the handle and the light countdown.
#pragma once

#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/elements.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/numeric.h"
#include "framework/state.h"

#define KT7M_FLIGHT_CONTROLS_STATE(X)          \
    X(u8, gnd_spoiler_handle, 0)               \
    X(u8, gnd_spoiler_arming, 0)               \
    X(u32, gnd_spoiler_peak_n1, 0)             \
    X(u8, gnd_spoiler_retract_state, 0)        \
    X(u8, gnd_spoiler_light_timer, 0)          \
    X(u16, spoiler_extended_threshold, 16000)

namespace kt7m {
KT7M_FLIGHT_CONTROLS_STATE(KT7M_STATE_EXTERN)
}

namespace kt7m::flight_controls {

// Spoilers and flaps move only with the green circuit above this.
inline constexpr u16 green_working_pressure = 1750;
// The red circuit's working pressure for the flaps.
inline constexpr u16 red_working_pressure = 950;

inline bool green_available() { return green_pressure > green_working_pressure; }
inline bool dc_available() { return dc_power_available == 1; }
inline bool on_ground() { return host::read(hostvar::on_ground) == 1.0; }
inline bool in_air() { return host::read(hostvar::on_ground) == 0.0; }

// Refreshes a needle value from a host reading; a reading that is not a number leaves
// the needle where it was.
inline void refresh(double& needle_value, double reading) {
    if (reading == reading) needle_value = reading;
}

// One surface position indicator: the host variable it shows, its two scale factors
// for positive and for negative deflections, and the needle value it keeps.
struct Surface {
    TokenRecord* position;
    double gain_positive;
    double gain_negative;
    double* needle_value;
};

// The surface indicators follow their surfaces while the 26 V AC supply is on and the
// controls are not frozen; otherwise they stand where they were.
inline void follow_surface(const Surface& s) {
    if (ac_26v_powered != 1 || flight_controls_frozen != 0) return;
    const double p = host::read(*s.position);
    refresh(*s.needle_value, p * (p >= 0.0 ? s.gain_positive : s.gain_negative));
}

// The autopilot surface needles: the autopilot's signal times 100 while it is engaged,
// else 0; the needle callback keeps it on the dial.
inline void follow_ap_signal(TokenRecord& signal, double& needle_value) {
    if (host::read(hostvar::autopilot_master) == 1.0)
        needle_value = finite_or(host::read(signal) * 100.0, 0.0);
    else
        needle_value = 0.0;
}

// The six surface indicators carry the host's help identifier.
inline constexpr word surface_help_id = 0xAA37;

}  // namespace kt7m::flight_controls
