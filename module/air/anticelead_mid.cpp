// LEADING EDGE ANTI-ICE valves: the two valve switches and indicators, the leading edge
// temperature and the two DUCT OVERHEAT lights with their TEST buttons. The host's
// structural de-ice follows the wing valves.
#include "air/anti_ice.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {
using anti_ice::valve_open;

constinit NonlinearityEntry leading_edge_scale[] = {
    {94, 188, -70}, {81, 177, -50}, {74, 134, 0}, {113, 111, 50}, {151, 134, 100}, {146, 177, 150},
};

double KT7M_CALL leading_edge_dial(Element*) {
    return anti_ice::dial(leading_edge_temperature, dc_power_available == 1, -70, 150);
}

constexpr auto chain = make_chain(
    background(0x3550),
    icon(0x1200, 71, 12).hidden(), icon(0x1200, 136, 12).hidden(),   // DUCT OVERHEAT L.H., R.H.
    icon(0x3210, 34, 97), icon(0x3230, 34, 101).hidden(),             // left: CLOSE RESET, OPEN
    icon(0x3210, 183, 97), icon(0x3230, 183, 101).hidden(),           // right
    icon(0x3250, 25, 152).hidden(), icon(0x3240, 25, 152).hidden(),   // left valve: closed, open
    icon(0x3250, 176, 152).hidden(), icon(0x3240, 176, 152).hidden(), // right valve
    needle(0x3430, 112, 152).pivot(-12, 5).map(leading_edge_scale).limit(6).value(leading_edge_dial),
    icon(0x3670, 70, 109));                                           // glass

// By switch value: 0 CLOSE RESET, 1 OPEN.
constexpr LeverPictures<2> lh_lever = {{3, 4}};
constexpr LeverPictures<2> rh_lever = {{5, 6}};
constexpr LeverPictures<2> lh_indicator = {{7, 8}};
constexpr LeverPictures<2> rh_indicator = {{9, 10}};

constinit auto mouse = mouse_areas(
    area(15, 103, 50, 29, cursor::up, click::left, on_click<set_position<lh_wing_anti_ice_switch, 1>>),
    area(15, 74, 50, 29, cursor::down, click::left, on_click<set_position<lh_wing_anti_ice_switch, 0>>),
    area(163, 103, 50, 29, cursor::up, click::left, on_click<set_position<rh_wing_anti_ice_switch, 1>>),
    area(163, 74, 50, 29, cursor::down, click::left, on_click<set_position<rh_wing_anti_ice_switch, 0>>),
    area(22, 3, 33, 33, cursor::hand, click::left, on_click<anti_ice::toggle_test_light<lh_duct_overheat_light>>),
    area(172, 3, 33, 33, cursor::hand, click::left, on_click<anti_ice::toggle_test_light<rh_duct_overheat_light>>));

// An indicator shows open at full travel and closed otherwise; dark without DC power
// (a value past the lever's two pictures hides both).
unsigned indicator(u8 valve, bool powered) { return powered ? (valve >= valve_open ? 1 : 0) : 2; }

void update(const Gauge& g) {
    const bool dc = dc_power_available == 1;
    g.show(1, dc && lh_duct_overheat_light == 1);
    g.show(2, dc && rh_duct_overheat_light == 1);
    show_lever(g, lh_lever, lh_wing_anti_ice_switch == 1 ? 1 : 0);
    show_lever(g, rh_lever, rh_wing_anti_ice_switch == 1 ? 1 : 0);
    show_lever(g, lh_indicator, indicator(lh_wing_anti_ice_valve, dc));
    show_lever(g, rh_indicator, indicator(rh_wing_anti_ice_valve, dc));

    const bool wanted = dc && (lh_wing_anti_ice_valve >= valve_open || rh_wing_anti_ice_valve >= valve_open);
    const double host_deice = host::read(hostvar::wing_deice_switch);
    if (wanted ? host_deice == 0.0 : host_deice > 0.0) host::send_key_event(key::wing_deice_toggle, 0);
}

}  // namespace
KT7M_GAUGE(anticelead_mid_kt7m, 219, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
