// The standby compass: its card scrolls sideways with the host's compass heading; a click
// shows or hides the host's own compass.
#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"

namespace kt7m::gauges {
namespace {

// A heading outside 0..360 (or not a number) leaves the card at its start.
double card_position() {
    const double heading = host::read(hostvar::compass_heading);
    return heading >= 0 && heading <= 360 ? 360 - heading : 0.0;
}

constexpr auto chain = make_chain(
    background(0x5410, 0x1),
    moving_image(0x5420, 0, 22, 41, 0x4003).x_range(0.0, 360.0).y_range(0.0, 0.0)
        .value_x(element_value<card_position>).value_y(drum::level));

void toggle_compass() {
    if (compass_toggle_state != 1) {
        host::send_key_event(key::compass_toggle_on);
        compass_toggle_state = 1;
    } else {
        host::send_key_event(key::compass_toggle_off);
        compass_toggle_state = 0;
    }
}

constinit auto mouse = mouse_areas(
    help(0xab77), area(0, 0, 118, 124, cursor::hand, click::left, on_click<toggle_compass>));

}  // namespace

KT7M_GAUGE(compass_kt7m, 118, chain, mouse, no_callback)

}  // namespace kt7m::gauges
