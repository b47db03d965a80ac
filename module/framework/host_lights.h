// The host's light switches, made to follow the cockpit: every frame a gauge reads the
// host's light and sends its key event only while the light differs from what the switch
// and the power want.
//
//     host_lights::follow(hostvar::host_taxi_lights, host_lights::taxi, taxi_lights_switch == 1 && pp31_powered == 1);
//     host_lights::follow(hostvar::host_panel_lights, key::host_panel_lights_on, key::host_panel_lights_off, wanted);
//
// The host acts on key events between frames, so two gauges that both find a light on in
// the same frame (the night overlay and the navigation lights both put the auxiliary and
// cabin lights out when DC power is lost), or one gauge placed twice, would toggle it
// twice and leave it on for ever. A toggle already sent in this host tick is therefore
// not sent again; on/off events need no such care.
#pragma once

#include <cmath>

#include "aircraft_state.h"
#include "host_formats.h"
#include "host_services.h"
#include "host_variables.h"

namespace kt7m::host_lights {

struct Toggle {
    word key;
    double sent_at;  // tick18 of the last send; -1 before the first (the counter is never negative)
};

inline constinit Toggle aux_1{key::host_aux_light_1_toggle, -1.0};
inline constinit Toggle aux_2{key::host_aux_light_2_toggle, -1.0};
inline constinit Toggle aux_3{key::host_aux_light_3_toggle, -1.0};
inline constinit Toggle taxi{key::host_taxi_lights_toggle, -1.0};
inline constinit Toggle wing_flood{key::host_wing_flood_lights_toggle, -1.0};
inline constinit Toggle nav{key::host_nav_lights_toggle, -1.0};
inline constinit Toggle anticoll{key::host_anticoll_lights_toggle, -1.0};
inline constinit Toggle cabin{key::host_cabin_light_toggle, -1.0};

inline constexpr char light_cabin[] = "(A:Light cabin,bool)";

// A tick that is not a number never matches, so without a usable counter every request
// is sent, as it would be without this guard.
inline void toggle_once(Toggle& t) {
    const double now = host::read(hostvar::tick18);
    if (t.sent_at == now) return;
    t.sent_at = now;
    host::send_key_event(t.key, 0);
}

// A light with one toggle event. The host's light counts as on at exactly 1.0 and off at
// exactly 0.0; anything else (NaN included) is left alone.
inline void follow(TokenRecord& light, Toggle& t, bool wanted) {
    const double h = host::read(light);
    if (wanted ? h == 0.0 : h == 1.0) toggle_once(t);
}

// A light with separate on and off events.
inline void follow(TokenRecord& light, word on, word off, bool wanted) {
    const double h = host::read(light);
    if (wanted && h == 0.0)
        host::send_key_event(on, 0);
    else if (!wanted && h == 1.0)
        host::send_key_event(off, 0);
}

inline void switch_off(TokenRecord& light, Toggle& t) { follow(light, t, false); }

// The cabin light is read through an expression; its last value stays in
// `cabin_light_value`. A value the host cannot give leaves the last good one: the light is
// read only while the DC is off, so a NaN kept there would stay for the rest of the flight.
inline void switch_off_cabin_light() {
    const double value = host::evaluate(light_cabin);
    if (std::isfinite(value)) cabin_light_value = value;
    if (cabin_light_value == 1.0) toggle_once(cabin);
}

}  // namespace kt7m::host_lights
