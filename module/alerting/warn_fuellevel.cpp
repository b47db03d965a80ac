// FUEL LEVEL, PUSH TO CUT OFF: either main tank's LOW LEVEL light. The warning and its
// gong follow the lights alone; the legend needs the normal battery bus.
#include "alerting/warning_light.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

#define WARN_FUELLEVEL_STATE(X) X(u8, fuel_level_warning, 0)
KT7M_STATE(warn_fuellevel_kt7m, WARN_FUELLEVEL_STATE)

constexpr u8 gong_code = 7;

constexpr auto chain = legend_chain(0x5910);

void cut_off() {
    acknowledge(fuel_level_warning);
    release_gong(gong_code);
}
constinit auto mouse = press_areas<cut_off>();

void update(const Gauge& g) {
    follow_condition(is_on(lh_fuel_low_level_light) || is_on(rh_fuel_low_level_light), fuel_level_warning,
                     gong_request_fuel_level);
    show_lamp(g, fuel_level_warning == active && is_on(norm_battery_bus_powered));
    end_gong(fuel_level_warning != active, gong_request_fuel_level, gong_code);
}

}  // namespace
KT7M_GAUGE(warn_fuellevel_kt7m, 80, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
