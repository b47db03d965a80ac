// HYDRAULIC QUANTITY: the green reservoir's level, worked out every frame from where the
// gear and flaps stand and from the failures, and the two needles that show the green
// and blue levels while the converter feeds the indicator.
#include <cmath>
#include <cstdint>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/numeric.h"
#include "hydraulics/reservoirs.h"

namespace kt7m {
KT7M_STATE(hyd_reservoirs, KT7M_HYD_RESERVOIRS_STATE)
}

namespace kt7m::gauges {
namespace {

// The leak reserve is what the green reservoir still holds once the leak has started;
// the mark is the flap angle (whole degrees) at which it last lost fluid.
#define HYDRAU_LEVEL_STATE(X)              \
    X(u32, green_leak_reserve, 60)         \
    X(i32, green_leak_mark, 0)             \
    X(u16, green_level_needle, 60)         \
    X(u16, blue_level_needle, 60)
KT7M_STATE(hydrau_level, HYDRAU_LEVEL_STATE)

constexpr u16 level_fluid_lost = 15;   // the gauge's lowest reading: both green pumps stop
constexpr u16 level_gear_up = 50;
constexpr u16 level_gear_down = 60;
constexpr double gear_moving_from = 3000, gear_moving_to = 12000;
constexpr u32 leak_full = 60;
constexpr u32 leak_per_degree = 3;

constinit NonlinearityEntry blue_level_scale[] = {
    {80, 102, 0}, {62, 82, 10}, {58, 49, 20}, {67, 28, 60}, {79, 16, 70},
};
constinit NonlinearityEntry green_level_scale[] = {
    {33, 16, 70}, {49, 36, 60}, {54, 49, 50}, {163, 73, 20}, {44, 90, 10}, {32, 102, 0},
};

constexpr auto chain = make_chain(
    background(0x1010),
    needle(0x1000, 100, 58).pivot(-8, 4).map(blue_level_scale).limit(6)
        .value(clamped_needle<blue_level_needle, 0, 70>),
    needle(0x1000, 12, 58).pivot(-8, 4).map(green_level_scale).limit(6)
        .value(clamped_needle<green_level_needle, 0, 70>),
    icon(0x1020, 0, 41),
    icon(0x1030, 92, 41));

constinit auto mouse = mouse_areas();

// The fluid in the gear jacks comes back to the reservoir as the gear goes down.
u16 level_for_gear(double gear) {
    if (gear < gear_moving_from) return level_gear_up;
    if (gear > gear_moving_to) return level_gear_down;
    return to_int<u16>(50 + gear * 0.0001 * 83 * 0.1);
}

// With the leak, each degree of flap extension costs fluid; a retraction costs nothing,
// and a jump of any size within one frame costs only one loss. A flap angle the host
// cannot give as a finite number changes nothing.
void run_leak(double flaps) {
    if (!std::isfinite(flaps)) return;
    if (flaps == 0.0) {
        green_leak_mark = 0;
    } else if (static_cast<double>(green_leak_mark) + 1.0 < flaps) {
        green_leak_reserve = green_leak_reserve >= leak_per_degree ? green_leak_reserve - leak_per_degree : 0;
        green_leak_mark = to_int<i32>(flaps);
    }
}

u16 leaking_level(double gear, double spoiler) {
    const u32 reserve = green_leak_reserve;
    if (spoiler > 16000 || reserve < level_fluid_lost) return level_fluid_lost;
    if (gear < gear_moving_from) return clamp_to<u16>(reserve, 0, UINT16_MAX);
    if (reserve >= level_gear_up) return level_gear_down;
    if (gear <= gear_moving_to) return static_cast<u16>(reserve + to_int<u16>(gear * 0.00083));
    return static_cast<u16>(reserve + 10);
}

void update(const Gauge&) {
    // A gear position the host cannot give as a number reads as gear up.
    const double gear = finite_or(host::read(hostvar::gear_left_position), 0.0);
    if (green_leak_failure == 0) {
        green_leak_reserve = leak_full;
        green_fluid_level = green_fluid_lost_failure != 0 ? level_fluid_lost : level_for_gear(gear);
    } else {
        run_leak(host::read(hostvar::flaps_angle));
        green_fluid_level = leaking_level(gear, host::read(hostvar::spoiler_left_position));
    }

    if (ac_hyd_level_powered == 1) {
        green_level_needle = green_fluid_level;
        blue_level_needle = blue_fluid_level;
    }
}

}  // namespace
KT7M_GAUGE(hydrau_level_kt7m, 114, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
