// The two air-conditioning channels, COCKPIT and CABIN. The control panel
// (aircondtemp_ctrl.cpp) owns and regulates them; the TEMP SEL knobs set their targets and
// the four small dials show their duct and air temperatures.
#pragma once

#include "framework/aircraft_state.h"
#include "framework/state.h"

// Mode switches: 100 AUTO, 0 the centre (manual), 1..12 a COLD or HOT pulse running out.
// Manual commands: cockpit 2 COLD, 3 HOT; cabin 4 COLD, 5 HOT (the pulse codes).
#define KT7M_AIRCOND_TEMPERATURE_STATE(X)      \
    X(u8, cockpit_temp_selected, 30)           \
    X(u8, cabin_temp_selected, 30)             \
    X(u8, cockpit_temp_switch, 100)            \
    X(u8, cabin_temp_switch, 100)              \
    X(u8, temp_switch_last_pulse, 0)           \
    X(u8, cockpit_manual_mode, 2)              \
    X(u8, cabin_manual_mode, 4)                \
    X(f32, cockpit_temp_target, 15.0f)         \
    X(f32, cabin_temp_target, 15.0f)           \
    X(f32, cockpit_temperature, 15.0f)         \
    X(f32, cabin_temperature, 15.0f)           \
    X(f32, cockpit_duct_temperature, 15.0f)    \
    X(f32, cabin_duct_temperature, 15.0f)      \
    X(u8, temp_reg_malf_light_ckpt, 0)         \
    X(u8, refrig_fail_light_ckpt, 0)           \
    X(u8, temp_reg_malf_light_cabin, 0)        \
    X(u8, refrig_fail_light_cabin, 0)

namespace kt7m {
KT7M_AIRCOND_TEMPERATURE_STATE(KT7M_STATE_EXTERN)

// The bleed air that feeds the packs and the pressurization: on either side the bleed
// valve stands fully open and is either selected open or fed by a running engine
// through its switching valve.
inline bool pressurization_supply() {
    const auto side = [](u8 position, u8 open, u8 n2_above_60, u8 switching_open) {
        return position == 255 && (open == 1 || (n2_above_60 == 1 && switching_open == 1));
    };
    return side(lh_bleed_valve_position, lh_bleed_valve_open, lh_n2_above_60, lh_switching_valve_open) ||
           side(rh_bleed_valve_position, rh_bleed_valve_open, rh_n2_above_60, rh_switching_valve_open);
}
}  // namespace kt7m
