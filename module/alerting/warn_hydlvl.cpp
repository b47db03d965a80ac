// HYD. LEVEL, PUSH TO CUT OFF: the green and blue LOW LEVEL lights and their TEST latches.
// The two OVERHEAT TEST latches ask for this light's gong too, but do not light it.
#include "alerting/warning_light.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

#define WARN_HYDLVL_STATE(X)      \
    X(u8, green_level_warning, 0) \
    X(u8, blue_level_warning, 0)
KT7M_STATE(warn_hydlvl_kt7m, WARN_HYDLVL_STATE)

constexpr u8 gong_code = 10;

constexpr auto chain = legend_chain(0x5900);

void cut_off() {
    acknowledge(green_level_warning);
    acknowledge(blue_level_warning);
    acknowledge(green_low_level_test);
    acknowledge(blue_low_level_test);
    release_gong(gong_code);
}
constinit auto mouse = press_areas<cut_off>();

// A side's warning rises only with the bus, but falls with its LOW LEVEL light whatever
// the bus or the other side does.
void follow_side(u8& state, u8 low_level_light) {
    if (is_on(norm_battery_bus_powered) && is_on(low_level_light)) {
        if (state == none) state = active;
    } else if (low_level_light == 0) {
        state = none;
    }
}

void update(const Gauge& g) {
    follow_side(green_level_warning, green_low_level_light);
    follow_side(blue_level_warning, blue_low_level_light);
    const bool level = green_level_warning == active || blue_level_warning == active ||
                       green_low_level_test == active || blue_low_level_test == active;
    const bool any = level || hyd_overheat_test_left == active || hyd_overheat_test_right == active;
    if (any) ask_gong(gong_request_hyd_level);
    show_lamp(g, level && is_on(norm_battery_bus_powered));
    end_gong(!any, gong_request_hyd_level, gong_code);
}

}  // namespace
KT7M_GAUGE(warn_hydlvl_kt7m, 80, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
