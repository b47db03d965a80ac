// LDG GEAR LH / NOSE / RH and LDG GEAR DOORS LH / NOSE / RH: per gear a door light, a red
// light while it travels and a green light once it is down. The door and green lights
// have a bright set, used while the navigation lights are off.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "hydraulics/landing_gear.h"

namespace kt7m::gauges {
namespace {

constexpr double door_open_above = 500.0;
constexpr double red_above = 4500.0, green_from = 11700.0;
// The gear panel's window opens as the gear leaves an end and as it nears the other.
constexpr double leaving_up_below = 1000.0, nearing_down_above = 15000.0, nearing_down_below = 16000.0;
constexpr word gear_window = 10030;

namespace pos {
inline constexpr int night = 1, door = 2, red = 5, green = 8, bright_door = 11, bright_green = 14;
}

constexpr auto chain = make_chain(
    background(0x5850),
    static_image(0x5860, 0, 0).hidden(),
    icon(0x5870, 100, 23, flags::lamp).hidden(), icon(0x5870, 120, 44, flags::lamp).hidden(),
    icon(0x5870, 138, 23, flags::lamp).hidden(),
    icon(0x200, 12, 39, flags::lamp).hidden(), icon(0x200, 43, 39, flags::lamp).hidden(),
    icon(0x200, 77, 39, flags::lamp).hidden(),
    icon(0x5880, 26, 65, flags::lamp).hidden(), icon(0x5880, 58, 65, flags::lamp).hidden(),
    icon(0x5880, 89, 65, flags::lamp).hidden(),
    icon(0x170, 100, 23, flags::lamp).hidden(), icon(0x170, 120, 44, flags::lamp).hidden(),
    icon(0x170, 138, 23, flags::lamp).hidden(),
    icon(0x180, 26, 65, flags::lamp).hidden(), icon(0x180, 58, 65, flags::lamp).hidden(),
    icon(0x180, 89, 65, flags::lamp).hidden());

constinit auto mouse = mouse_areas(help(0xAB31));

// Left, nose, right: the order of the lights on the panel.
TokenRecord* const gears[3] = {&hostvar::gear_left_position, &hostvar::gear_centre_position,
                               &hostvar::gear_right_position};

void update(const Gauge& g) {
    const bool powered = essential_bus_powered == 1;
    const bool inhibited = gear_transit_lights_inhibit != 0;
    const bool bright = nav_lights_switch_1 != 1;
    for (int i = 0; i < 3; ++i) {
        const double p = host::read(*gears[i]);
        const bool door = powered && !inhibited && p > door_open_above;
        const bool red = powered && !inhibited && p > red_above && p < green_from;
        const bool green = powered && p >= green_from;
        g.show(pos::door + i, door && !bright);
        g.show(pos::bright_door + i, door && bright);
        g.show(pos::red + i, red);
        g.show(pos::green + i, green && !bright);
        g.show(pos::bright_green + i, green && bright);
    }
    g.show(pos::night, night_lighting == 1);

    const double left = host::read(hostvar::gear_left_position);
    if ((left > 0.0 && left < leaving_up_below) || (left > nearing_down_above && left < nearing_down_below))
        host::send_key_event(key::panel_window_open, gear_window);
}

}  // namespace
KT7M_GAUGE(gearind_kt7m, 168, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
