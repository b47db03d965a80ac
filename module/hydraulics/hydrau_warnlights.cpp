// HYDRAULIC QUANTITY LOW LEVEL (green, blue) and the two OVERHEAT lights, each with its
// TEST button. No overheat is modelled: an OVERHEAT light is lit only by its test. The
// warning-lights panel reads the LOW LEVEL flags and the test latches.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"
#include "hydraulics/reservoirs.h"

namespace kt7m::gauges {
namespace {

constexpr u16 low_level_below = 20;

namespace pos {
inline constexpr int green_low_level = 1, blue_low_level = 2, left_overheat = 3, right_overheat = 4;
}

constexpr auto chain = make_chain(
    background(0x1250),
    icon(0x1200, 50, 104, flags::lamp).hidden(),   // LOW LEVEL GREEN
    icon(0x1200, 121, 104, flags::lamp).hidden(),  // LOW LEVEL BLUE
    icon(0x200, 65, 21, flags::lamp).hidden(),     // OVERHEAT left
    icon(0x200, 110, 21, flags::lamp).hidden());   // OVERHEAT right

constinit auto mouse = mouse_areas(
    area(47, 136, 24, 24, cursor::hand, click::left, on_click<toggle_test_button<green_low_level_test>>),
    area(118, 136, 24, 24, cursor::hand, click::left, on_click<toggle_test_button<blue_low_level_test>>),
    area(33, 47, 24, 24, cursor::hand, click::left, on_click<toggle_test_button<hyd_overheat_test_left>>),
    area(133, 47, 24, 24, cursor::hand, click::left, on_click<toggle_test_button<hyd_overheat_test_right>>));

void update(const Gauge& g) {
    const bool dc = dc_power_available == 1;
    const bool green_low = dc && (green_fluid_level < low_level_below || green_low_level_test != latch::released);
    const bool blue_low = dc && (blue_fluid_level < low_level_below || blue_low_level_test != latch::released);
    green_low_level_light = green_low ? 1 : 0;
    blue_low_level_light = blue_low ? 1 : 0;
    g.show(pos::green_low_level, green_low);
    g.show(pos::blue_low_level, blue_low);
    g.show(pos::left_overheat, dc && test_pressed(hyd_overheat_test_left));
    g.show(pos::right_overheat, dc && test_pressed(hyd_overheat_test_right));
}

}  // namespace
KT7M_GAUGE(hydrau_warnlights_kt7m, 190, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
