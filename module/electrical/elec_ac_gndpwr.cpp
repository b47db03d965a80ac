// AC ground power selector: PLANE ALT. (left), OFF (centre), AC. GND. PWR. (right). The
// aircraft takes AC ground power only with the selector right and the unit connected.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

namespace selector = ::kt7m::ac_ground_power;

constexpr auto chain = make_chain(
    background(0x700),
    icon(0x430, 55, 30).hidden(),  // lever right: AC. GND. PWR.
    icon(0x400, 50, 31),           // lever centre: OFF
    icon(0x420, 40, 31).hidden()); // lever left: PLANE ALT.

constinit auto mouse = mouse_areas(
    area(78, 12, 39, 47, cursor::hand, click::left, on_click<set_position<ac_ground_power_switch, selector::ground_power>>),
    area(39, 12, 39, 47, cursor::hand, click::left, on_click<set_position<ac_ground_power_switch, selector::off>>),
    area(0, 12, 39, 47, cursor::hand, click::left, on_click<set_position<ac_ground_power_switch, selector::plane_alt>>));

void update(const Gauge& g) {
    ac_ground_power_on = (ac_ground_power_switch == selector::ground_power && ground_power_connected == 1) ? 1 : 0;
    g.show(1, ac_ground_power_switch == selector::ground_power);
    g.show(2, ac_ground_power_switch == selector::off);
    g.show(3, ac_ground_power_switch == selector::plane_alt);
}

}  // namespace
KT7M_GAUGE(elec_ac_gndpwr_kt7m, 118, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
