// The AC voltmeter selector: OFF, the two phases of each system and the 26 V transformer,
// with the 26V TRANSF. SELECT switch beside it (a picture only).
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/meters.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

// Clicks change the two selectors, and update turns them into lever pictures and a reading. The
// knob position picks which powered flag is tested, and a fixed voltage or 0 goes into the shared
// ac_voltmeter. The needle follows the knob through its own callback.
#define ELEC_AC_SW_STATE(X)             \
    X(u8, ac_voltmeter_selector, 1)     \
    X(u8, transf_26v_select, 1)
KT7M_STATE(elec_ac_sw, ELEC_AC_SW_STATE)

namespace selector {
inline constexpr int off = 0, last = 5;
inline constexpr u8 sys1_phase_a = 1, sys1_phase_c = 2, sys2_phase_a = 3, sys2_phase_c = 4, transformer = 5;
}  // namespace selector

// Each entry ties a pixel point to a knob position: position 3 points the needle at 82, 10. A
// further position needs an entry here and a higher last.
constinit NonlinearityEntry knob_positions[] = {
    {49, 78, 0}, {24, 43, 1}, {43, 10, 2}, {82, 10, 3}, {104, 44, 4}, {76, 78, 5},
};

// update addresses the lever pictures by their place here, 1 and 2, so their order matters.
constexpr auto chain = make_chain(
    background(0x210),
    icon(0x420, 43, 119),           // 26 V select at SYST.1
    icon(0x430, 58, 119).hidden(),  // at SYST.2
    needle(0x560, 62, 43).pivot(32, 31).map(knob_positions)
        .value(clamped_needle<ac_voltmeter_selector, selector::off, selector::last>));

constinit auto mouse = mouse_areas(
    area(11, 5, 51, 81, cursor::down, click::left,
         on_click<step_position<ac_voltmeter_selector, -1, selector::off, selector::last>>),
    area(62, 5, 51, 81, cursor::up, click::left,
         on_click<step_position<ac_voltmeter_selector, +1, selector::off, selector::last>>),
    area(17, 105, 45, 37, cursor::hand, click::left, on_click<set_position<transf_26v_select, 1>>),
    area(62, 105, 45, 37, cursor::hand, click::left, on_click<set_position<transf_26v_select, 2>>));

// Voltmeter readings, volts.
constexpr u8 phase_volts = 115;
constexpr u8 transformer_volts = 26;

void update(const Gauge& g) {
    g.show(1, transf_26v_select == 1);
    g.show(2, transf_26v_select != 1);
    switch (ac_voltmeter_selector) {
        case selector::sys1_phase_a:
        case selector::sys2_phase_a: ac_voltmeter = ac_phase_a_powered == 1 ? phase_volts : 0; break;
        case selector::sys1_phase_c:
        case selector::sys2_phase_c: ac_voltmeter = ac_phase_c_powered == 1 ? phase_volts : 0; break;
        case selector::transformer: ac_voltmeter = ac_26v_powered == 1 ? transformer_volts : 0; break;
        default: ac_voltmeter = 0; break;
    }
}

}  // namespace
KT7M_GAUGE(elec_ac_sw_kt7m, 121, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
