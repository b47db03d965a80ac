// The alternator voltmeter selector, LH. ALT. VOLT. / RH. ALT. VOLT.: the voltmeter reads
// 115 V from the selected alternator while it is on line.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define ELEC_AC_ALTVOLTSEL_STATE(X) X(u8, alt_voltmeter_selector, 1)
KT7M_STATE(elec_ac_altvoltsel, ELEC_AC_ALTVOLTSEL_STATE)

inline constexpr u8 left = 1, right = 2;
inline constexpr u8 alternator_volts = 115;

constexpr auto chain = make_chain(
    background(0x680),
    icon(0x420, 36, 14).hidden(),   // LH.
    icon(0x430, 51, 14).hidden());  // RH.

constinit auto mouse = mouse_areas(
    area(1, 0, 54, 41, cursor::hand, click::left, on_click<set_position<alt_voltmeter_selector, left>>),
    area(55, 0, 54, 41, cursor::hand, click::left, on_click<set_position<alt_voltmeter_selector, right>>));

void update(const Gauge& g) {
    const bool on_left = alt_voltmeter_selector == left;
    g.show(1, on_left);
    g.show(2, !on_left);
    const u8 on_line = on_left ? lh_alternator_on : rh_alternator_on;
    alt_voltmeter = on_line == 1 ? alternator_volts : 0;
}

}  // namespace
KT7M_GAUGE(elec_ac_altvoltsel_kt7m, 112, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
