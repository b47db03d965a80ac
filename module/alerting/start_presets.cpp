#include "alerting/start_presets.h"

#include "framework/aircraft_state.h"
#include "framework/guarded_switch.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"

namespace kt7m {
namespace {

constexpr u8 in_force = 1;

// The starters crank an engine up to this N2 (percent) and its HP cock opens from the
// lower one; engine 1 waits for engine 2's N1 to show it turning, and an engine is running
// once its N1 reaches the last.
constexpr double crank_until_n2 = 25.0;
constexpr double fuel_on_n2 = 20.0;
constexpr double other_engine_turning_n1 = 15.0;
constexpr double running_n1 = 20.0;

// The electrical panel in its normal settings (what elec auto. holds).
void write_electrical_normal() {
    norm_alt_switch = norm_alt::norm;
    ground_power_requested = 1;
    dc_source_switch = dc_source::ground_power;
    tadg_switch = 1;
    standby_conv_switch = converter::up;
    conv1_switch = converter::up;
    lh_dc_gen_guard = rh_dc_gen_guard = 0;
    lh_dc_gen_switch = rh_dc_gen_switch = 1;
}

// Everything set for flight but what waits for the engines (EASY START and engines
// autostart).
void write_flight_settings() {
    write_electrical_normal();
    ac_ground_power_switch = ac_ground_power::plane_alt;
    conv2_switch = converter::down;
    green_left_shutoff_switch = green_right_shutoff_switch = guarded_code::closed;
    blue_left_shutoff_switch = blue_right_shutoff_switch = guarded_code::closed;
    yellow_selector = yellow_gate::centre;
    lh_aux_valve_switch = lh_main_valve_switch = rh_aux_valve_switch = rh_main_valve_switch = fuel::open;
    lh_aux2_pump_switch = lh_aux1_pump_switch = rh_aux2_pump_switch = rh_aux1_pump_switch = fuel::pump_norm;
    lh_main2_pump_switch = lh_main1_pump_switch = rh_main2_pump_switch = rh_main1_pump_switch = fuel::pump_on;
}

void clear_engine_and_system_failures() {
    eng1_fail_item = eng2_fail_item = eng1_fire_item = 0;
    gen1_fail_item = gen2_fail_item = green_fail_item = 0;
    cold_start = 0;
}

// Engine 2 first, on ground power, then engine 1 once engine 2 turns. An engine already
// above the cranking speed is left alone.
void start_engines() {
    const double n2_2 = host::read(hostvar::eng2_n2);
    if (n2_2 <= crank_until_n2) {
        if (dc_ground_power_on == 1) host::send_key_event(key::engine2_starter);
        if (n2_2 >= fuel_on_n2) rh_hp_fuel_cock = 1;
    }
    const double n2_1 = host::read(hostvar::eng1_n2);
    if (n2_1 <= crank_until_n2 && host::read(hostvar::eng2_n1) > other_engine_turning_n1) {
        if (dc_ground_power_on == 1) host::send_key_event(key::engine1_starter);
        if (n2_1 >= fuel_on_n2) lh_hp_fuel_cock = 1;
    }
}

// With both engines running the batteries take over from ground power and the bleeds
// come on.
bool engines_running() {
    if (!(host::read(hostvar::eng1_n1) >= running_n1 && host::read(hostvar::eng2_n1) >= running_n1)) return false;
    dc_source_switch = dc_source::plane_battery;
    lh_bleed_switch = rh_bleed_switch = 1;
    return true;
}

void easy_start_frame() {
    if (host::read(hostvar::main_door_open) == 1.0) {
        host::send_key_event(key::main_door_toggle);
        host::send_key_event(key::main_door_select);
    }
    if (forward_door_value > 0) forward_door_requested = 0;
    airport_stairs_shown = 0;

    clear_engine_and_system_failures();
    eng1_fire = 0;
    engines_autostart_item = 0;
    write_flight_settings();
    nav_lights_switch_1 = nav_lights_switch_2 = 1;
    pitot_heat_switch_1 = pitot_heat_switch_2 = pitot_heat_switch_3 = 1;
    radio_altimeter_on = 1;

    start_engines();
    if (engines_running()) {
        ap_engage_switch = 1;
        easy_start = 0;
    }
}

void cold_start_frame() {
    norm_alt_switch = norm_alt::norm;
    dc_source_switch = dc_source::off;
    tadg_switch = 0;
    ac_ground_power_switch = ac_ground_power::off;
    standby_conv_switch = converter::centre;
    conv1_switch = conv2_switch = converter::centre;
    lh_dc_gen_guard = rh_dc_gen_guard = 0;
    lh_dc_gen_switch = rh_dc_gen_switch = 1;
    green_left_shutoff_switch = green_right_shutoff_switch = guarded_code::closed;
    blue_left_shutoff_switch = blue_right_shutoff_switch = guarded_code::closed;
    yellow_selector = yellow_gate::centre;
    lh_hp_fuel_cock = rh_hp_fuel_cock = 0;
    lh_aux_valve_switch = lh_main_valve_switch = rh_aux_valve_switch = rh_main_valve_switch = fuel::open;
    lh_aux2_pump_switch = lh_aux1_pump_switch = rh_aux2_pump_switch = rh_aux1_pump_switch = fuel::pump_off;
    lh_main2_pump_switch = lh_main1_pump_switch = rh_main2_pump_switch = rh_main1_pump_switch = fuel::pump_off;
    lh_bleed_switch = rh_bleed_switch = 0;
    pitot_heat_switch_1 = pitot_heat_switch_2 = pitot_heat_switch_3 = 0;
    ap_engage_switch = 0;
    cold_start = 0;
}

void engines_autostart_frame() {
    clear_engine_and_system_failures();
    easy_start = 0;
    write_flight_settings();
    start_engines();
    if (engines_running()) easy_start = 0;
}

void elec_auto_frame() {
    gen1_fail_item = gen2_fail_item = 0;
    cold_start = 0;
    write_electrical_normal();
}

}  // namespace

void run_start_presets() {
    if (easy_start == in_force) easy_start_frame();
    if (cold_start == in_force) cold_start_frame();
    if (engines_autostart_item == in_force) engines_autostart_frame();
    if (elec_auto_item == in_force) elec_auto_frame();
    // The yellow servo selector takes over from a green circuit that is to fail.
    if (hydr_air_auto_item == in_force && green_fail_item != 0) yellow_selector = yellow_gate::upper_on;
}

}  // namespace kt7m
