// ANTICOLL and NAV LTS. The host's navigation lights follow NAV LTS on DC power and the
// anti-collision lights follow ANTICOLL on PP.41. Losing DC power also puts out the host's
// three auxiliary lights and its cabin light. The ATTENDANT CALL legend has no element.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_lights.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

constexpr auto chain = make_chain(
    background(0x2900),
    icon(0x2750, 65, 66), icon(0x2740, 65, 77).hidden(),   // NAV LTS: OFF, ON
    icon(0x2750, 18, 66), icon(0x2740, 18, 77).hidden());  // ANTICOLL: OFF, ON

constexpr LeverPictures<2> nav_lever = {{1, 2}};
constexpr LeverPictures<2> anticoll_lever = {{3, 4}};

constinit auto mouse = mouse_areas(
    area(53, 62, 32, 21, cursor::down, click::left, on_click<set_position<nav_lights_switch_1, 0>>),
    area(53, 83, 32, 21, cursor::up, click::left, on_click<set_position<nav_lights_switch_1, 1>>),
    area(7, 62, 32, 21, cursor::down, click::left, on_click<set_position<nav_lights_switch_2, 0>>),
    area(7, 83, 32, 21, cursor::up, click::left, on_click<set_position<nav_lights_switch_2, 1>>));

void update(const Gauge& g) {
    const bool nav = nav_lights_switch_1 == 1;
    show_lever(g, nav_lever, nav);
    if (dc_power_available == 1) {
        host_lights::follow(hostvar::host_nav_lights, host_lights::nav, nav);
    } else {
        host_lights::switch_off(hostvar::host_aux_light_3, host_lights::aux_3);
        host_lights::switch_off(hostvar::host_nav_lights, host_lights::nav);
        host_lights::switch_off(hostvar::host_aux_light_2, host_lights::aux_2);
        host_lights::switch_off(hostvar::host_aux_light_1, host_lights::aux_1);
        host_lights::switch_off_cabin_light();
    }

    const bool anticoll = nav_lights_switch_2 == 1;
    show_lever(g, anticoll_lever, anticoll);
    host_lights::follow(hostvar::host_anticoll_lights, host_lights::anticoll, anticoll && pp41_powered == 1);
}

}  // namespace
KT7M_GAUGE(navbeacon_kt7m, 103, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
