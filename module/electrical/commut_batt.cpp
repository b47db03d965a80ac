// The stand-by battery commutator: ON (upper, the stand-by batteries to their bus), OFF
// (centre) and START (lower, the batteries to the engine starters). The lever moves only
// through OFF: from ON or START a click on the other end does nothing until the centre
// has been clicked.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

// The lever pictures of OFF, ON and START.
constexpr LeverPictures<3> commutator_lever = {{2, 3, 1}};

constexpr auto chain = make_chain(
    background(0x600),
    icon(0x610, 49, 291).hidden(),  // lever at START
    icon(0x610, 34, 146).hidden(),  // lever at OFF
    icon(0x610, 49, 0));            // lever at ON

void to_on() {
    if (battery_commutator == commutator::off) move_to(battery_commutator, commutator::on);
}
void to_start() {
    if (battery_commutator == commutator::off) move_to(battery_commutator, commutator::start);
}

constinit auto mouse = mouse_areas(
    area(28, 0, 69, 88, cursor::hand, click::left, on_click<to_on>),
    area(17, 125, 78, 88, cursor::hand, click::left, on_click<set_position<battery_commutator, commutator::off>>),
    area(28, 251, 69, 88, cursor::hand, click::left, on_click<to_start>));

void update(const Gauge& g) { show_lever(g, commutator_lever, battery_commutator); }

}  // namespace
KT7M_GAUGE(commut_batt_kt7m, 97, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
