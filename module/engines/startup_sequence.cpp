// The start-up sequence. While no start configuration has been chosen every frame opens
// the panel windows and the start-configuration window. Once one has been chosen it is
// applied on eight frames: on the ground COLD START writes the cold, dark switch
// configuration; EASY START, or a flight that begins above 100 m whatever was chosen,
// hands over to the start presets (easy_start) with the navigation lights on. On the next
// frame the windows close and the sequence never runs again while the module is loaded.
#include "engines/startup_sequence.h"

#include "engines/engine_controls.h"
#include "framework/aircraft_state.h"
#include "framework/guarded_switch.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "panels/window_toggle.h"

namespace kt7m {
namespace {
using namespace ::kt7m::panels;

constexpr word cockpit_windows[] = {
    window::gear,      window::autopilot, window::gps,    window::clock,  window::pedestal,
    window::pedestal_radios, window::upper2, window::tadg, window::hydraulic,
    window::servos,    window::fuel,      window::electrical, window::upper3,
};

// Closed at the end: the cockpit windows but the electrical panel (left open after COLD
// START, for the power-up; already closed on the way to EASY START), and the failures and
// start-configuration windows.
constexpr word windows_closed_at_end[] = {
    window::gear,      window::autopilot, window::gps,    window::clock,  window::pedestal,
    window::pedestal_radios, window::upper2, window::tadg, window::hydraulic,
    window::servos,    window::fuel,      window::upper3, window::failures,
    window::start_configuration,
};

constexpr u8 waiting = 0;
constexpr u8 first_applying = 1;
constexpr u8 last_applying = 9;
constexpr u8 closing = 10;
constexpr u8 done = 11;

constexpr double flight_start_height = 100.0;  // metres
constexpr word ground_init_value = 125;

void open_cockpit_windows() {
    for (word w : cockpit_windows) send(key_open(w));
}

// Everything off, as the aircraft stands after a night on the apron.
void write_cold_configuration() {
    lh_hp_fuel_cock = rh_hp_fuel_cock = 0;
    lh_aux2_pump_switch = lh_aux1_pump_switch = lh_main2_pump_switch = lh_main1_pump_switch = fuel::pump_off;
    rh_aux2_pump_switch = rh_aux1_pump_switch = rh_main2_pump_switch = rh_main1_pump_switch = fuel::pump_off;
    norm_alt_switch = norm_alt::norm;
    ac_ground_power_switch = ac_ground_power::off;
    lh_dc_gen_guard = rh_dc_gen_guard = 0;
    lh_dc_gen_switch = rh_dc_gen_switch = 1;
    standby_conv_switch = converter::centre;
    conv1_switch = conv2_switch = converter::centre;
    dc_source_switch = dc_source::off;
    tadg_switch = 0;
    lh_aux_valve_switch = lh_main_valve_switch = rh_aux_valve_switch = rh_main_valve_switch = fuel::open;
    green_left_shutoff_switch = green_right_shutoff_switch = guarded_code::closed;
    blue_left_shutoff_switch = blue_right_shutoff_switch = guarded_code::closed;
    yellow_selector = yellow_gate::centre;
    lh_bleed_switch = rh_bleed_switch = 0;
    pitot_heat_switch_1 = pitot_heat_switch_2 = pitot_heat_switch_3 = 0;
    radio_altimeter_on = 0;
}

void apply_configuration(u8 count) {
    const double height = host_value(hostvar::radio_altitude);
    const bool in_flight = height > flight_start_height;
    if (in_flight || start_configuration == start_choice::easy) {
        if (count < last_applying) {
            open_cockpit_windows();
            send(key_open(window::failures));
        } else {
            send(key_close(window::electrical));
        }
        if (in_flight) {
            lh_bleed_valve_position = rh_bleed_valve_position = 255;
            lh_bleed_valve_open = rh_bleed_valve_open = 1;
            cabin_altitude = 0.0f;
        }
        nav_lights_switch_1 = nav_lights_switch_2 = 1;
        easy_start = 1;
    } else {
        host::send_key_event(key::ground_init_setting, ground_init_value);
        write_cold_configuration();
    }
}

}  // namespace

void run_startup_sequence() {
    if (startup_frame_count == waiting) {
        open_cockpit_windows();
        if (start_configuration == start_choice::none)
            send(key_open(window::start_configuration));
        else
            startup_frame_count = first_applying;
    }

    if (startup_frame_count >= first_applying && startup_frame_count <= last_applying)
        ++startup_frame_count;
    else if (startup_frame_count >= closing && startup_frame_count != done)
        startup_frame_count = closing;

    if (startup_frame_count > first_applying && startup_frame_count <= last_applying)
        apply_configuration(startup_frame_count);

    if (startup_frame_count == closing) {
        for (word w : windows_closed_at_end) send(key_close(w));
        startup_frame_count = done;
    }
}

}  // namespace kt7m
