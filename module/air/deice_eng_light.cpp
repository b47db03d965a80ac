// The ICE detector: it finds the icing conditions, latches its light while either engine
// is without anti-ice in them, and lets the light go 400 host ticks after an engine valve
// has opened fully.
#include <cmath>

#include "air/anti_ice.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {
using anti_ice::valve_open;

#define DEICE_ENG_LIGHT_STATE(X)          \
    X(u8, icing_conditions, 0)            \
    X(u8, ice_detector_light, 0)          \
    X(u32, ice_detector_light_end, 0)     \
    X(u8, ice_detector_light_timing, 0)
KT7M_STATE(deice_eng_light, DEICE_ENG_LIGHT_STATE)

constexpr double extinguish_ticks = 400;

constexpr auto chain = make_chain(background(0x2860),
                                  icon(0x3020, 8, 61).hidden());
constinit auto mouse = mouse_areas();

// The host gives the total air temperature in 1/256 degree C.
double total_air_temperature() { return host::read(hostvar::total_air_temp) * 256.0; }

void update(const Gauge& g) {
    const double tat = total_air_temperature();
    const double altitude = host::read(hostvar::altitude_metres);
    const double on_ground = host::read(hostvar::on_ground);
    icing_conditions = tat > -5 && tat <= 2 && altitude > 500 && altitude < 5000 && on_ground == 0.0;

    const bool powered = essential_bus_powered == 1;
    if (icing_conditions == 1 && powered) {
        if (lh_engine_anti_ice_valve == 0 || rh_engine_anti_ice_valve == 0) ice_detector_light = 1;
        ice_detected = lh_engine_anti_ice_switch != 1 || rh_engine_anti_ice_switch != 1;
    } else {
        ice_detected = 0;
        if (tat >= 3 || on_ground == 1.0) ice_detector_light = 0;
    }
    if (ice_detector_light == 0) ice_detected = 0;
    g.show(1, powered && ice_detector_light == 1);

    const double tick = host::read(hostvar::tick18);
    if (ice_detector_light_timing == 0) {
        if (ice_detector_light == 1 && std::isfinite(tick) &&
            (lh_engine_anti_ice_valve >= valve_open || rh_engine_anti_ice_valve >= valve_open)) {
            ice_detector_light_end = to_int<u32>(tick + extinguish_ticks);
            ice_detector_light_timing = 1;
        }
    } else if (static_cast<double>(ice_detector_light_end) <= tick) {
        ice_detector_light = 0;
        ice_detector_light_timing = 0;
    }
}

}  // namespace
KT7M_GAUGE(deice_eng_light_kt7m, 27, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
