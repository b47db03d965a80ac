// WINDSHIELD HEAT and WING FLOOD. The two windshield levers are ganged on one switch and
// drive nothing but their pictures; the host's wing flood lights follow WING FLOOD while
// PP.31 is powered.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_lights.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define WINHEATFLOOD_STATE(X)          \
    X(u8, windshield_heat_switch, 0)   \
    X(u8, wing_flood_switch, 0)
KT7M_STATE(winheatflood, WINHEATFLOOD_STATE)

constexpr auto chain = make_chain(
    background(0x2980),
    icon(0x2760, 100, 21), icon(0x2740, 100, 21).hidden(),                          // WING FLOOD: OFF, on
    icon(0x2750, 15, 10).hidden(), icon(0x2760, 15, 22), icon(0x2740, 15, 21).hidden(),  // left: WARM UP, OFF, FULL HEAT
    icon(0x2750, 49, 10).hidden(), icon(0x2760, 49, 22), icon(0x2740, 49, 21).hidden()); // right

constexpr LeverPictures<2> flood_lever = {{1, 2}};
// By switch value: 0 OFF, 1 WARM UP, 2 FULL HEAT.
constexpr LeverPictures<3> left_heat_lever = {{4, 3, 5}};
constexpr LeverPictures<3> right_heat_lever = {{7, 6, 8}};

template <word X>
constexpr auto heat_lever_areas() {
    return std::array{
        area(X, 0, 32, 16, cursor::up, click::left, on_click<set_position<windshield_heat_switch, 1>>),
        area(X, 16, 32, 16, cursor::down, click::left, on_click<set_position<windshield_heat_switch, 0>>),
        area(X, 32, 32, 16, cursor::up, click::left, on_click<set_position<windshield_heat_switch, 2>>)};
}
constexpr auto left_heat = heat_lever_areas<5>();
constexpr auto right_heat = heat_lever_areas<38>();

constinit auto mouse = mouse_areas(
    area(89, 4, 32, 21, cursor::down, click::left, on_click<set_position<wing_flood_switch, 0>>),
    area(89, 25, 32, 21, cursor::up, click::left, on_click<set_position<wing_flood_switch, 1>>),
    left_heat[0], left_heat[1], left_heat[2], right_heat[0], right_heat[1], right_heat[2]);

void update(const Gauge& g) {
    const bool flood = wing_flood_switch == 1;
    show_lever(g, flood_lever, flood);
    // An unknown position reads as OFF.
    const unsigned heat = windshield_heat_switch <= 2 ? windshield_heat_switch : 0;
    show_lever(g, left_heat_lever, heat);
    show_lever(g, right_heat_lever, heat);
    host_lights::follow(hostvar::host_wing_flood_lights, host_lights::wing_flood, flood && pp31_powered == 1);
}

}  // namespace
KT7M_GAUGE(winheatflood_kt7m, 140, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
