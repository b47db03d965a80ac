// The two fuel temperature indicators. Each frame, powered or not, they work out the fuel
// temperature of their side from the engine's oil temperature; the fuel heater lights and
// the warning panel read it. The needle runs on the essential bus and drops to its bottom
// stop without it.

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

#define FUEL_TEMP_STATE(X, side) X(f64, side##_fuel_temp_needle, -80.0)
#define FUEL_TEMP_LEFT_STATE(X) FUEL_TEMP_STATE(X, lh)
#define FUEL_TEMP_RIGHT_STATE(X) FUEL_TEMP_STATE(X, rh)
KT7M_STATE(fuel_temp_left_kt7m, FUEL_TEMP_LEFT_STATE)
KT7M_STATE(fuel_temp_right_kt7m, FUEL_TEMP_RIGHT_STATE)

struct FuelTemp {
    TokenRecord* oil_temperature;  // degrees Rankine
    f32* temperature;
    f64* needle;
};

constexpr FuelTemp left{&hostvar::eng1_oil_temperature, &lh_fuel_temperature, &lh_fuel_temp_needle};
constexpr FuelTemp right{&hostvar::eng2_oil_temperature, &rh_fuel_temperature, &rh_fuel_temp_needle};

inline constexpr double dial_min = -80, dial_max = 150;
inline constexpr Follow needle_motion{20, 20};

// Degrees Celsius of the fuel, which runs cooler than the oil that heats it.
constexpr double fuel_celsius(double oil_rankine) { return ((oil_rankine - 491.67) * 0.55556) / 1.5; }

// ---- Element chain ---------------------------------------------------------------------

constinit NonlinearityEntry scale[] = {
    {20, 92, -80}, {14, 86, -70}, {5, 71, -50}, {5, 30, 0}, {54, 0, 50}, {101, 31, 100}, {95, 87, 150},
};

template <const FuelTemp& F>
constexpr auto fuel_temp_chain() {
    return make_chain(background(0x5260), needle(0x5270, 54, 54).pivot(-14, 4).map(scale).limit(6)
                                              .value(clamped_needle<*F.needle, dial_min, dial_max>));
}

constinit auto left_mouse = mouse_areas();
constinit auto right_mouse = mouse_areas();

// ---- Per frame -------------------------------------------------------------------------

template <const FuelTemp& F>
void fuel_temp_update(const Gauge&) {
    // A reading the host cannot give keeps the last temperature: the heater lights and
    // the warning panel must not see a number that is not one. The 32-bit store saturates.
    double celsius = *F.temperature;
    take_reading(celsius, fuel_celsius(host::read(*F.oil_temperature)));
    *F.temperature = to_f32(celsius);

    double& needle = *F.needle;
    if (essential_bus_powered == 1) {
        follow(needle, *F.temperature, needle_motion);
    } else {
        needle -= needle_motion.step;
        if (!(needle > -100)) needle = dial_min;
    }
}

}  // namespace

KT7M_GAUGE(fuel_temp_left_kt7m, 110, fuel_temp_chain<left>(), left_mouse, on_update<fuel_temp_update<left>>)
KT7M_GAUGE(fuel_temp_right_kt7m, 110, fuel_temp_chain<right>(), right_mouse, on_update<fuel_temp_update<right>>)

}  // namespace kt7m::gauges
