// The second upper panel's switches: INST PANELS LIGHTS, which the host's panel lights
// follow while the essential bus or the AC fuel gauges supply is powered, and the LIGHTS
// switch beside CARGO COMPART, a picture only. The other legends have no element.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_lights.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

// panel_lights_switch: 0 RED (lever up), 1 N (centred).
#define UP2_SW_STATE(X)               \
    X(u8, panel_lights_switch, 0)     \
    X(u8, aux_lights_switch, 0)
KT7M_STATE(up2_sw, UP2_SW_STATE)

constexpr auto chain = make_chain(
    background(0x2930),
    icon(0x2760, 147, 23), icon(0x2750, 147, 15).hidden(),   // INST PANELS LIGHTS: N, RED
    icon(0x2740, 102, 23), icon(0x2750, 102, 15).hidden());  // LIGHTS: ON, OFF

constexpr LeverPictures<2> panel_lever = {{2, 1}};
constexpr LeverPictures<2> aux_lever = {{4, 3}};

constinit auto mouse = mouse_areas(
    area(137, 2, 32, 21, cursor::down, click::left, on_click<set_position<panel_lights_switch, 0>>),
    area(137, 23, 32, 21, cursor::up, click::left, on_click<set_position<panel_lights_switch, 1>>),
    area(92, 7, 32, 21, cursor::hand, click::left, on_click<set_position<aux_lights_switch, 0>>),
    area(92, 28, 32, 21, cursor::hand, click::left, on_click<set_position<aux_lights_switch, 1>>));

void update(const Gauge& g) {
    const bool at_n = panel_lights_switch == 1;
    show_lever(g, panel_lever, at_n);
    show_lever(g, aux_lever, aux_lights_switch == 1);
    const bool powered = ac_fuel_gauges_powered == 1 || essential_bus_powered == 1;
    host_lights::follow(hostvar::host_panel_lights, key::host_panel_lights_on, key::host_panel_lights_off,
                        at_n && powered);
}

}  // namespace
KT7M_GAUGE(up2_sw_kt7m, 221, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
