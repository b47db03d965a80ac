/*
 * Binds key events to changes in the host's variables. The simple ones are rows of a constant
 * table, built by small factory functions and carried out by act, which reads what it needs from
 * HostModel and writes the new value back. The brakes need time as well as a key, so a key handler
 * and an update handler share a countdown. Window commands bypass the table and are registered
 * with on_key_always. install_default_reactions registers all this and calls the installers of the
 * radios, the engine and the other models.
 */
#include "reactions.h"

#include <cstdint>
#include <memory>

#include "adf_transponder_tuning.h"
#include "engine_model.h"
#include "flap_detents.h"
#include "gear_model.h"
#include "host_autopilot.h"
#include "flight_model.h"
#include "host_mechanisms.h"
#include "host_model.h"
#include "radio_tuning.h"
#include "tokens.h"

namespace panelhost {
namespace {

// The same text is used to read the variable and to write it, so a toggle flips exactly what it
// has just looked at.
constexpr const char light_cabin[] = "(A:Light cabin,bool)";
constexpr const char auto_coordination[] = "(A:AUTO COORDINATION,bool)";

// The operation decides which fields of a Reaction count: the first three use token, the other
// four expression. k is the value written, or for the two follow operations the factor.
enum class Op {
    toggle,             // token flips between 0 and k
    assign,             // token := k
    follow,             // token := the event's value (a signed 32-bit number) times k
    toggle_expression,  // the expression's value flips between 0 and 1
    assign_expression,  // the expression's value := k
    assign_named,       // the host-side named value := k
    follow_named,       // the host-side named value := the event's value (signed 32-bit)
};

// The factories fill this by position, so the order of the first five fields matters to them. The
// text is only pointed to, not owned, and has to live as long as the table.
struct Reaction {
    std::uint32_t key;
    Op op;
    std::uint32_t token = 0;
    double k = 0.0;
    const char* expression = nullptr;  // or, for assign_named, the name
    // Acts only while this token holds `when_value` (0: always).
    std::uint32_t when_token = 0;
    double when_value = 0.0;

    // Returns a changed copy, so a condition can be chained onto a factory call inside the
    // constant table. The approach hold uses it: its key sets the glideslope hold only while
    // glideslope_received is 1, but the approach hold itself in any case.
    constexpr Reaction when(std::uint32_t t, double v) const {
        Reaction r = *this;
        r.when_token = t;
        r.when_value = v;
        return r;
    }
};

// The on value defaults to 1 for plain switches; the parking brake passes 16383, so the same
// operation moves a handle between its two ends.
constexpr Reaction toggle(std::uint32_t key, std::uint32_t token, double on = 1.0) {
    return {key, Op::toggle, token, on};
}
// The value sent with the event is not used: fuel_selector1_code3 writes 3 whatever comes with it.
constexpr Reaction assign(std::uint32_t key, std::uint32_t token, double value) {
    return {key, Op::assign, token, value};
}
// The scale lets one event feed two variables in different units: throttle1_set with 8192 puts
// 8192 on the axis and 8192 / 16384 = 0.5 on the lever.
constexpr Reaction follow(std::uint32_t key, std::uint32_t token, double scale = 1.0) {
    return {key, Op::follow, token, scale};
}
// Token 0 is only a filler here, as act goes by the text for this operation.
constexpr Reaction toggle_expression(std::uint32_t key, const char* text) {
    return {key, Op::toggle_expression, 0, 1.0, text};
}
constexpr Reaction assign_expression(std::uint32_t key, const char* text, double value) {
    return {key, Op::assign_expression, 0, value, text};
}

// The name travels in the expression field; the operation alone tells act to treat it as a name
// and not as an expression to evaluate.
constexpr Reaction assign_named(std::uint32_t key, const char* name, double value) {
    return {key, Op::assign_named, 0, value, name};
}
// The factor is fixed at 1, so the named value receives the event's number unscaled.
constexpr Reaction follow_named(std::uint32_t key, const char* name) {
    return {key, Op::follow_named, 0, 1.0, name};
}

// The simulator's compass pop-up, shown and hidden by the compass and ATC clicks; scripts
// see it as the named value "compass_shown".
constexpr const char compass_shown[] = "compass_shown";

// Host control units: a full lever is 16384, a full handle 16383.
constexpr double full_lever = 16384.0;
// Shared by the spoiler, gear and parking brake rows of the table and by the brakes key further
// down, so a change here moves the full position of all of them.
constexpr double full_handle = 16383.0;

// One line a reaction; an event that moves two variables has two lines. Reactions that
// need a model of an engine, a gear ramp or a radio's digits are added elsewhere.
constexpr Reaction reactions[] = {
    // Host electrical switches.
    toggle(key::host_battery_master_toggle, tok::host_battery_master),
    toggle(key::host_electrical_master_toggle, tok::host_electrical_master),
    toggle(key::host_instrument_power_toggle, tok::host_instrument_power),
    toggle(key::host_generator_1_toggle, tok::host_generator_1),
    toggle(key::host_generator_2_toggle, tok::host_generator_2),

    // Lights.
    toggle(key::host_aux_light_1_toggle, tok::host_aux_light_1),
    toggle(key::host_aux_light_2_toggle, tok::host_aux_light_2),
    toggle(key::host_aux_light_3_toggle, tok::host_aux_light_3),
    toggle(key::host_taxi_lights_toggle, tok::host_taxi_lights),
    toggle(key::host_wing_flood_lights_toggle, tok::host_wing_flood_lights),
    toggle(key::host_nav_lights_toggle, tok::host_nav_lights),
    toggle(key::host_anticoll_lights_toggle, tok::host_anticoll_lights),
    toggle_expression(key::host_cabin_light_toggle, light_cabin),
    assign(key::landing_lights_on, tok::host_landing_lights, 1),
    assign(key::landing_lights_off, tok::host_landing_lights, 0),
    assign(key::host_panel_lights_on, tok::host_panel_lights, 1),
    assign(key::host_panel_lights_off, tok::host_panel_lights, 0),

    // Flight controls, spoilers, brakes, gear and flaps handles.
    assign(key::spoilers_off, tok::spoilers_handle_position, 0),
    assign(key::spoilers_on, tok::spoilers_handle_position, full_handle),
    assign(key::rudder_center, tok::rudder_position, 0),
    assign(key::aileron_center, tok::aileron_position, 0),
    follow(key::aileron_set, tok::aileron_position),
    follow(key::rudder_set, tok::rudder_position),
    follow(key::elevator_set, tok::elevator_position),
    toggle(key::parking_brake_toggle, tok::parking_brake_position, full_handle),
    toggle(key::brake_lock_toggle, tok::parking_brake_position, full_handle),
    assign(key::gear_up, tok::gear_handle_position, 0),
    assign(key::gear_down, tok::gear_handle_position, full_handle),

    // Engine controls.
    follow(key::throttle1_set, tok::throttle_axis_1),
    follow(key::throttle1_set, tok::throttle_lever_1, 1.0 / full_lever),
    follow(key::throttle2_set, tok::throttle_axis_2),
    follow(key::throttle2_set, tok::throttle_lever_2, 1.0 / full_lever),
    assign(key::throttle1_full, tok::throttle_axis_1, full_lever),
    assign(key::throttle1_full, tok::throttle_lever_1, 1),
    assign(key::throttle2_full, tok::throttle_axis_2, full_lever),
    assign(key::throttle2_full, tok::throttle_lever_2, 1),
    assign(key::throttle1_cut, tok::throttle_axis_1, 0),
    assign(key::throttle1_cut, tok::throttle_lever_1, 0),
    assign(key::throttle2_cut, tok::throttle_axis_2, 0),
    assign(key::throttle2_cut, tok::throttle_lever_2, 0),
    assign(key::mixture1_rich, tok::eng1_mixture, 1),
    assign(key::mixture2_rich, tok::eng2_mixture, 1),
    assign(key::mixture1_lean, tok::eng1_mixture, 0),
    assign(key::mixture2_lean, tok::eng2_mixture, 0),
    toggle(key::toggle_engine1_failure, tok::eng1_failed),
    toggle(key::toggle_engine2_failure, tok::eng2_failed),

    // Fuel: the selectors take the code the event names.
    assign(key::fuel_selector1_off, tok::eng1_fuel_tank_selector, 0),
    assign(key::fuel_selector1_code2, tok::eng1_fuel_tank_selector, 2),
    assign(key::fuel_selector1_code3, tok::eng1_fuel_tank_selector, 3),
    assign(key::fuel_selector1_code4, tok::eng1_fuel_tank_selector, 4),
    assign(key::fuel_selector1_code5, tok::eng1_fuel_tank_selector, 5),
    assign(key::fuel_selector2_off, tok::eng2_fuel_tank_selector, 0),
    assign(key::fuel_selector2_code2, tok::eng2_fuel_tank_selector, 2),
    assign(key::fuel_selector2_code3, tok::eng2_fuel_tank_selector, 3),
    assign(key::fuel_selector2_code4, tok::eng2_fuel_tank_selector, 4),
    assign(key::fuel_selector2_code5, tok::eng2_fuel_tank_selector, 5),
    toggle(key::eng1_fuel_valve_toggle, tok::eng1_fuel_valve),
    toggle(key::eng2_fuel_valve_toggle, tok::eng2_fuel_valve),

    // Ice protection.
    assign(key::pitot_heat_on, tok::pitot_heat_switch, 1),
    assign(key::pitot_heat_off, tok::pitot_heat_switch, 0),
    follow(key::anti_ice_set, tok::eng1_anti_ice_switch),
    follow(key::anti_ice_set, tok::eng2_anti_ice_switch),
    toggle(key::wing_deice_toggle, tok::wing_deice_switch),

    // Autopilot holds.
    assign(key::autopilot_on, tok::autopilot_master, 1),
    assign(key::autopilot_off, tok::autopilot_master, 0),
    assign(key::autopilot_wing_leveler_on, tok::autopilot_wing_leveler, 1),
    assign(key::autopilot_wing_leveler_off, tok::autopilot_wing_leveler, 0),
    assign(key::autopilot_heading_hold_on, tok::autopilot_heading_hold, 1),
    assign(key::autopilot_heading_hold_off, tok::autopilot_heading_hold, 0),
    assign(key::autopilot_nav_hold_on, tok::autopilot_nav_hold, 1),
    assign(key::autopilot_nav_hold_off, tok::autopilot_nav_hold, 0),
    assign(key::autopilot_nav_aux_off, tok::autopilot_nav_hold, 0),
    assign(key::autopilot_approach_hold_on, tok::autopilot_approach_hold, 1),
    assign(key::autopilot_approach_hold_on, tok::autopilot_glideslope_hold, 1)
        .when(tok::glideslope_received, 1),
    assign(key::autopilot_approach_off, tok::autopilot_approach_hold, 0),
    assign(key::autopilot_approach_off, tok::autopilot_glideslope_hold, 0),
    assign(key::autopilot_altitude_hold_on, tok::autopilot_altitude_hold, 1),
    follow_named(key::autopilot_heading_reference_set, heading_reference),
    follow_named(key::autopilot_altitude_reference_set, altitude_reference),
    follow_named(key::autopilot_vs_reference_set, vs_reference),
    assign_expression(key::yaw_coordination_on, auto_coordination, 1),
    assign_expression(key::yaw_coordination_off, auto_coordination, 0),

    // Instruments.
    assign_named(key::compass_toggle_on, compass_shown, 1),
    assign_named(key::compass_toggle_off, compass_shown, 0),
    follow(key::nav1_obs_set, tok::nav1_obs_course),
    follow(key::baro_setting_set, tok::baro_setting_mbar, 1.0 / 16.0),
    follow(key::baro_setting_set, tok::baro_setting_inhg, 0.02953 / 16.0),

    // Audio selection.
    assign(key::com1_select, tok::com1_selected, 1),
    assign(key::com1_select, tok::com2_selected, 0),
    assign(key::com2_select, tok::com1_selected, 0),
    assign(key::com2_select, tok::com2_selected, 1),
    toggle(key::com_receive_both_toggle, tok::com_receive_both),
    assign(key::nav1_audio_set, tok::nav1_audio_on, 1),
    toggle(key::nav1_audio_toggle, tok::nav1_audio_on),
    toggle(key::nav2_audio_toggle, tok::nav2_audio_on),
    assign(key::adf_audio_set, tok::adf_audio_on, 1),
    toggle(key::adf_audio_toggle, tok::adf_audio_on),
    follow(key::marker_audio_set, tok::marker_audio_on),
};

// Runs one row of the table for one event. value is the raw 32-bit number sent with the key and
// matters only to the two follow operations.
void act(const Reaction& r, HostModel& host, std::uint32_t value) {
    // The condition is checked when the event arrives, not when the row is registered, and the
    // comparison is exact, so it suits flags of 0 and 1 rather than measured values.
    if (r.when_token != 0 && host.get(r.when_token) != r.when_value) return;
    switch (r.op) {
        // Anything but exactly 0 counts as on: a parking brake standing at 5000 goes to 0 at the
        // next toggle, not to 16383.
        case Op::toggle: host.set(r.token, host.get(r.token) == 0.0 ? r.k : 0.0); break;
        case Op::assign: host.set(r.token, r.k); break;
        // The cast brings back negative values: 0xFFFFC000 becomes -16384 instead of 4294950912. A
        // baro setting of 16208 gives 16208 / 16 = 1013 in the millibar row and about 29.91 in the
        // inch row.
        case Op::follow: host.set(r.token, static_cast<std::int32_t>(value) * r.k); break;
        case Op::toggle_expression:
            // The current value is evaluated first and then replaced, with the same rule as the
            // token toggle: non-zero goes to 0, and 0 goes to k.
            host.set_expression(r.expression, host.evaluate(r.expression) == 0.0 ? r.k : 0.0);
            break;
        case Op::assign_expression: host.set_expression(r.expression, r.k); break;
        // The string_view is built by reading up to the terminating zero, so a row with this
        // operation must have a name; a null pointer is not allowed here.
        case Op::assign_named: host.set_named(std::string_view(r.expression), r.k); break;
        case Op::follow_named:
            // Signed like the follow above, so a negative vertical speed reference arrives as a
            // negative number.
            host.set_named(std::string_view(r.expression), static_cast<std::int32_t>(value) * r.k);
            break;
    }
}

// The brakes key holds both brakes full while it keeps coming (the keyboard repeats it);
// they let go a little after the last one. Brakes a script set are left alone.
constexpr double brakes_let_go_seconds = 0.25;

void install_brakes(HostModel& host) {
    // Both handlers hold a copy of the pointer, so they see the same countdown and it lives as
    // long as either of them. Each call of install_brakes makes its own, so two hosts do not share
    // one.
    auto left = std::make_shared<double>(0.0);  // simulated seconds until they let go
    host.on_key(key::host_brakes, [left](HostModel& h, std::uint32_t) {
        h.set(tok::brake_left_position, full_handle);
        h.set(tok::brake_right_position, full_handle);
        *left = brakes_let_go_seconds;
    });
    // Each key event puts the countdown back to 0.25, so repeats that come sooner than that keep
    // the brakes on. After the last one, updates of 0.1 seconds leave 0.15, 0.05 and then -0.05,
    // and the third lets go.
    host.on_update([left](HostModel& h, double seconds) {
        // A countdown that has run out means the key is not holding the brakes, and leaving here
        // keeps the update from writing zeros over other settings.
        if (*left <= 0.0) return;
        *left -= seconds;
        if (*left > 0.0) return;
        // Reached once per hold, in the update where the countdown crosses zero. Both brakes go to
        // 0 whatever they were set to in the meantime.
        h.set(tok::brake_left_position, 0.0);
        h.set(tok::brake_right_position, 0.0);
    });
}

// Window commands carry the window identifier as their value and act even while the
// host is passive: they change no host variable.
void window_command(HostModel& host, WindowAction action, std::uint32_t window) {
    WindowCommand command{action, window, false};
    // The command is logged before it is applied, so the log call comes first even if applying it
    // has further effects.
    host.log_window(command);
    host.apply(command);
}

}  // namespace

// Meant to run once for a host: the radio installer also writes starting frequencies, so a second
// call would set the radios back to the bottom of their bands.
void install_default_reactions(HostModel& host) {
    host.on_key_always(key::panel_window_toggle,
                       [](HostModel& h, std::uint32_t v) { window_command(h, WindowAction::toggle, v); });
    host.on_key_always(key::panel_window_open,
                       [](HostModel& h, std::uint32_t v) { window_command(h, WindowAction::open, v); });
    host.on_key_always(key::panel_window_close,
                       [](HostModel& h, std::uint32_t v) { window_command(h, WindowAction::close, v); });
    // The handlers keep pointers to the rows, which is sound because the table has static storage;
    // a table local to this function would be gone when a key arrives. Keys such as throttle1_set
    // occur in two rows, so on_key has to keep both handlers and not replace the first.
    for (const Reaction& r : reactions)
        host.on_key(r.key, [p = &r](HostModel& h, std::uint32_t v) { act(*p, h, v); });
    install_radio_tuning(host);
    install_adf_transponder_tuning(host);
    install_engine_model(host);
    install_gear_model(host);
    install_brakes(host);
    install_host_mechanisms(host);
    install_flight_model(host);
}

}  // namespace panelhost
