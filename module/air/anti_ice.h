// Ice protection values shared by the engine anti-ice panels, the ICE detector and the
// three leading-edge anti-ice gauges, with the small patterns they have in common.
#pragma once

#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/host_formats.h"
#include "framework/state.h"

// Valve travels run 0..100, 100 fully open.
#define ANTI_ICE_STATE(X)                          \
    X(u8, lh_engine_anti_ice_switch, 0)            \
    X(u8, rh_engine_anti_ice_switch, 0)            \
    X(u8, lh_nacelle_anti_ice_switch, 0)           \
    X(u8, rh_nacelle_anti_ice_switch, 0)           \
    X(u8, lh_engine_anti_ice_valve, 0)             \
    X(u8, rh_engine_anti_ice_valve, 0)             \
    X(u8, lh_nacelle_anti_ice_valve, 0)            \
    X(u8, rh_nacelle_anti_ice_valve, 0)            \
    X(u8, lh_wing_anti_ice_switch, 0)              \
    X(u8, rh_wing_anti_ice_switch, 0)              \
    X(u8, lh_wing_anti_ice_valve, 0)               \
    X(u8, rh_wing_anti_ice_valve, 0)               \
    X(f32, leading_edge_temperature, 15.0)         \
    X(u8, lh_duct_overheat_light, 0)               \
    X(u8, rh_duct_overheat_light, 0)               \
    X(u8, gong_request_anti_ice, 0)

namespace kt7m::gauges {
ANTI_ICE_STATE(KT7M_STATE_EXTERN)

namespace anti_ice {

inline constexpr u8 valve_open = 100;

inline void open_by(u8& valve, int step) {
    valve = valve + step >= valve_open ? valve_open : static_cast<u8>(valve + step);
}
inline void close_by(u8& valve, int step) {
    valve = valve > step ? static_cast<u8>(valve - step) : 0;
}

// The value a dial shows: limited to its scale while powered, its minimum otherwise.
inline double dial(double value, bool powered, double lo, double hi) {
    if (!powered || !(value >= lo)) return lo;
    return value > hi ? hi : value;
}

// TEST: the light comes on only from dark and with DC power; any other press puts it out.
template <u8& Light>
void toggle_test_light() {
    Light = Light == 0 && dc_power_available == 1 ? 1 : 0;
}

}  // namespace anti_ice
}  // namespace kt7m::gauges
