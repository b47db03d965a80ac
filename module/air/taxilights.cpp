// TAXI LIGHTS: the LH and RH levers move as one switch; the host's taxi lights follow it
// while PP.31 is powered. The knob legend above them has no element.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_lights.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define TAXILIGHTS_STATE(X) X(u8, taxi_lights_switch, 0)
KT7M_STATE(taxilights, TAXILIGHTS_STATE)

constexpr auto chain = make_chain(
    background(0x2940),
    icon(0x2750, 16, 81), icon(0x2740, 16, 92).hidden(),   // LH: OFF, ON
    icon(0x2750, 53, 81), icon(0x2740, 53, 92).hidden());  // RH: OFF, ON

constexpr LeverPictures<2> lh_lever = {{1, 2}};
constexpr LeverPictures<2> rh_lever = {{3, 4}};

constinit auto mouse = mouse_areas(
    area(6, 76, 68, 21, cursor::down, click::left, on_click<set_position<taxi_lights_switch, 0>>),
    area(6, 97, 68, 21, cursor::up, click::left, on_click<set_position<taxi_lights_switch, 1>>));

void update(const Gauge& g) {
    const bool on = taxi_lights_switch == 1;
    show_lever(g, lh_lever, on);
    show_lever(g, rh_lever, on);
    host_lights::follow(hostvar::host_taxi_lights, host_lights::taxi, on && pp31_powered == 1);
}

}  // namespace
KT7M_GAUGE(taxilights_kt7m, 98, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
