// The shared aircraft state: plain module-wide variables, read and written directly by
// the gauges. Private state of a single gauge lives in that gauge's unit (state.h).
#pragma once

#include "aircraft_state.def"
#include "state.h"

namespace kt7m {
KT7M_SHARED_STATE(KT7M_STATE_EXTERN)

// The positions of the shared switches and selectors that more than one system reads or
// sets, one namespace per variable.

// start_configuration, the choice of the start-configuration window: none yet, COLD
// START or EASY START.
namespace start_choice {
inline constexpr u8 none = 0, cold = 1, easy = 2;
}
// dc_source_switch, the DC master switch: OFF in the centre, DC GND POWER to the right,
// PLANE BATT to the left.
namespace dc_source {
inline constexpr u8 off = 0, ground_power = 1, plane_battery = 2;
}
// dc_voltmeter_selector, the DC VOLTAGE selector, from BUS BARS round to NORM BATT.
namespace dc_voltmeter_position {
inline constexpr u8 bus_bars = 0, lh_gen = 1, rh_gen = 2, standby_batt_1 = 3, standby_batt_2 = 4, norm_batt = 5;
}
// battery_commutator, the stand-by battery commutator; it moves only through OFF.
namespace commutator {
inline constexpr u8 off = 0, on = 1, start = 2;
}
// norm_alt_switch, the DC panel's NORM./ALT. selector.
namespace norm_alt {
inline constexpr u8 norm = 1, alt = 2;
}
// ac_ground_power_switch, the AC panel's source selector.
namespace ac_ground_power {
inline constexpr u8 off = 0, ground_power = 1, plane_alt = 2;
}
// conv1_switch, conv2_switch and standby_conv_switch, the converter switches.
namespace converter {
inline constexpr u8 centre = 0, up = 1, down = 2;
}
// start_engine_selector, the engine start selector: centre, engine 1, engine 2.
namespace start_selector {
inline constexpr u8 centre = 0, engine_1 = 1, engine_2 = 2;
}
// emergency_flaps_selector, the emergency flaps lever.
namespace flaps_selector {
inline constexpr u8 hold = 0, retraction = 1, extension = 2;
}
namespace fuel {
// The fuel pump switches: AUX. ON, OFF or NORM; MAIN. ON or OFF.
inline constexpr u8 pump_off = 0, pump_on = 1, pump_norm = 2;
// The fuel valve switches and the CROSS FEED switch.
inline constexpr u8 closed = 0, open = 1;
}  // namespace fuel
// yellow_selector, the yellow servo gate: the centre, and an OFF and an ON position for
// each pump (pump 2 on the upper arm, pump 1 on the lower).
namespace yellow_gate {
inline constexpr u8 centre = 0, upper_off = 1, upper_on = 2, lower_off = 3, lower_on = 4;
}

}  // namespace kt7m
