// PITOT HEAT and STALL DET. heating. The left pitot switch drives the host's pitot heat;
// the right pitot and the stall detector heat on PP.31 and command nothing in the host.
#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/numeric.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define PITOTS_STATE(X)                      \
    X(u8, stall_detector_heat_ready, 0)      \
    X(u32, stall_detector_heat_end, 0)       \
    X(u8, stall_detector_heat_timing, 0)
KT7M_STATE(pitots, PITOTS_STATE)

// The stall detector is warm ten seconds (180 host ticks) after its heat comes on.
constexpr double stall_detector_warm_up_ticks = 180;

constexpr auto chain = make_chain(
    background(0x2920),
    icon(0x2740, 32, 43), icon(0x2750, 32, 32).hidden(),     // left pitot: ON, OFF
    icon(0x2740, 131, 43), icon(0x2750, 131, 32).hidden(),   // right pitot
    icon(0x2740, 97, 43), icon(0x2750, 97, 32).hidden(),     // STALL DET.
    icon(0x2810, 35, 9).hidden(), icon(0x2810, 64, 9).hidden(),    // left pitot eyes
    icon(0x2810, 97, 9).hidden(), icon(0x2810, 126, 9).hidden(),   // right pitot eyes
    icon(0x2810, 64, 44).hidden());                                // stall detector eye

// By switch value: 0 OFF, 1 ON.
constexpr LeverPictures<2> left_lever = {{2, 1}};
constexpr LeverPictures<2> right_lever = {{4, 3}};
constexpr LeverPictures<2> stall_lever = {{6, 5}};

constinit auto mouse = mouse_areas(
    area(21, 26, 32, 21, cursor::down, click::left, on_click<set_position<pitot_heat_switch_1, 0>>),
    area(21, 47, 32, 21, cursor::up, click::left, on_click<set_position<pitot_heat_switch_1, 1>>),
    area(120, 26, 32, 21, cursor::hand, click::left, on_click<set_position<pitot_heat_switch_2, 0>>),
    area(120, 47, 32, 21, cursor::hand, click::left, on_click<set_position<pitot_heat_switch_2, 1>>),
    area(87, 26, 32, 21, cursor::hand, click::left, on_click<set_position<pitot_heat_switch_3, 0>>),
    area(87, 47, 32, 21, cursor::hand, click::left, on_click<set_position<pitot_heat_switch_3, 1>>));

// The host's pitot heat follows the left switch while DC power lasts.
void drive_host_pitot_heat(double host_heat) {
    const bool wanted = pitot_heat_switch_1 == 1 && dc_power_available == 1;
    if (wanted && host_heat == 0.0)
        host::send_key_event(key::pitot_heat_on, 0);
    else if (!wanted && host_heat == 1.0)
        host::send_key_event(key::pitot_heat_off, 0);
}

bool stall_detector_heated(double tick18) {
    if (pp31_powered != 1 || pitot_heat_switch_3 != 1) {
        stall_detector_heat_ready = 0;
        stall_detector_heat_timing = 0;
        return false;
    }
    if (stall_detector_heat_timing == 0) {
        if (!std::isfinite(tick18)) return stall_detector_heat_ready == 1;  // no clock to time by
        stall_detector_heat_end = to_int<u32>(tick18 + stall_detector_warm_up_ticks);
        stall_detector_heat_timing = 1;
    }
    if (static_cast<double>(stall_detector_heat_end) <= tick18) stall_detector_heat_ready = 1;
    return stall_detector_heat_ready == 1;
}

void update(const Gauge& g) {
    show_lever(g, left_lever, pitot_heat_switch_1);
    show_lever(g, right_lever, pitot_heat_switch_2);
    show_lever(g, stall_lever, pitot_heat_switch_3);

    const double host_heat = host::read(hostvar::pitot_heat_switch);
    drive_host_pitot_heat(host_heat);

    const bool indication = host::read(hostvar::heat_indication_enable) == 1.0 &&
                            host::read_word(hostvar::pitot_heat_failure) != 1;
    const bool left = indication && dc_power_available == 1 && host_heat == 1.0;
    const bool right = indication && pp31_powered == 1 && pitot_heat_switch_2 == 1;
    show_contactors(g, {{7, left}, {8, left}, {9, right}, {10, right}});
    g.show(11, stall_detector_heated(host::read(hostvar::tick18)));
}

}  // namespace
KT7M_GAUGE(pitots_kt7m, 157, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
