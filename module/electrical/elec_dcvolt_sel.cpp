// The DC VOLTAGE selector and its push-button. The reading itself belongs to the battery
// bus panel, which shows 0 while the push-button's timer runs.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/meters.h"
#include "framework/numeric.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

constexpr int bus_bars = dc_voltmeter_position::bus_bars, norm_batt = dc_voltmeter_position::norm_batt;
inline constexpr u8 press_frames = 10;
inline constexpr u8 hold_step = 2;

constinit NonlinearityEntry knob_positions[] = {
    {41, 180, 0}, {25, 140, 1}, {42, 107, 2}, {80, 107, 3}, {98, 140, 4}, {80, 180, 5},
};

constexpr auto chain = make_chain(
    background(0x550),
    needle(0x560, 59, 141).pivot(32, 31).map(knob_positions)
        .value(clamped_needle<dc_voltmeter_selector, bus_bars, norm_batt>));

// Held, the button keeps its timer running: each repeat adds two frames while it runs.
void press_button() {
    if (dc_voltmeter_test_timer == 0)
        dc_voltmeter_test_timer = press_frames;
    else if (dc_voltmeter_test_timer <= press_frames)
        dc_voltmeter_test_timer = sat_add(dc_voltmeter_test_timer, hold_step);
}

constinit auto mouse = mouse_areas(
    area(2, 100, 57, 83, cursor::down, click::left,
         on_click<step_position<dc_voltmeter_selector, -1, bus_bars, norm_batt>>),
    area(59, 100, 57, 83, cursor::up, click::left,
         on_click<step_position<dc_voltmeter_selector, +1, bus_bars, norm_batt>>),
    area(46, 22, 30, 30, cursor::hand, click::left_repeat, on_click<press_button>));

void update(const Gauge&) {
    if (dc_voltmeter_test_timer != 0) --dc_voltmeter_test_timer;
}

}  // namespace
KT7M_GAUGE(elec_dcvolt_sel_kt7m, 122, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
