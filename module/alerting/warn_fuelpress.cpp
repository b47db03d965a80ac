// L.H. and R.H. FUEL PRESS: a feed line with its HP cock open and less than 50 of
// pressure, or the fuel panel's LOW PR. TEST. Cannot be cut off: the light stays lit as
// long as the fault, on the essential bus.
#include "alerting/warning_light.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

#define WARN_LHFUELPRESS_STATE(X) X(u8, lh_fuel_press_warning, 0)
#define WARN_RHFUELPRESS_STATE(X) X(u8, rh_fuel_press_warning, 0)
KT7M_STATE(warn_lhfuelpress_kt7m, WARN_LHFUELPRESS_STATE)
KT7M_STATE(warn_rhfuelpress_kt7m, WARN_RHFUELPRESS_STATE)

constexpr i16 low_pressure = 50;

struct Side {
    const u8& hp_cock;
    const i16& fuel_pressure;
    const u8& low_pressure_test;
    u8& warning;
    u8& gong_request;
    u8 gong_code;
};
constinit const Side lh{lh_hp_fuel_cock, lh_fuel_pressure, lh_fuel_low_pressure_test, lh_fuel_press_warning,
                        gong_request_lh_fuel_press, 11};
constinit const Side rh{rh_hp_fuel_cock, rh_fuel_pressure, rh_fuel_low_pressure_test, rh_fuel_press_warning,
                        gong_request_rh_fuel_press, 12};

constexpr auto lh_chain = legend_chain(0x6050);
constexpr auto rh_chain = legend_chain(0x6060);
constinit auto lh_mouse = no_areas();
constinit auto rh_mouse = no_areas();

template <const Side& S>
void update(const Gauge& g) {
    const bool fault = (is_on(S.hp_cock) && S.fuel_pressure < low_pressure) || is_on(S.low_pressure_test);
    const bool warn = fault && is_on(essential_bus_powered);
    S.warning = warn ? active : none;
    if (warn) ask_gong(S.gong_request);
    show_lamp(g, warn);
    end_gong(!warn && !is_on(S.low_pressure_test), S.gong_request, S.gong_code);
}

}  // namespace
KT7M_GAUGE(warn_lhfuelpress_kt7m, 76, lh_chain, lh_mouse, on_update<update<lh>>)
KT7M_GAUGE(warn_rhfuelpress_kt7m, 41, rh_chain, rh_mouse, on_update<update<rh>>)
}  // namespace kt7m::gauges
