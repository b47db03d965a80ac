// LH. and RH. OIL PRESS., PUSH TO CUT OFF: an engine whose HP fuel cock is open and whose
// oil pressure reads below 3000 on the indicator's scale. A pressure the host cannot give
// counts as no pressure: the crew is warned rather than left with a dark light.
#include "alerting/warning_light.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

#define WARN_LHOILPRESS_STATE(X) X(u8, lh_oil_press_warning, 0)
#define WARN_RHOILPRESS_STATE(X) X(u8, rh_oil_press_warning, 0)
KT7M_STATE(warn_lhoilpress_kt7m, WARN_LHOILPRESS_STATE)
KT7M_STATE(warn_rhoilpress_kt7m, WARN_RHOILPRESS_STATE)

// The indicator shows the host's pressure x 1.1; the warning trips below 3000 on it.
constexpr double indicator_scale = 1.1;
constexpr double low_pressure = 3000.0;

struct Side {
    const u8& hp_cock;
    TokenRecord& oil_pressure;
    u8& warning;
    u8& gong_request;
    u8 gong_code;
};
constinit const Side lh{lh_hp_fuel_cock, hostvar::eng1_oil_pressure, lh_oil_press_warning,
                        gong_request_lh_oil_press, 5};
constinit const Side rh{rh_hp_fuel_cock, hostvar::eng2_oil_pressure, rh_oil_press_warning,
                        gong_request_rh_oil_press, 6};

template <const Side& S>
void cut_off() {
    acknowledge(S.warning);
    release_gong(S.gong_code);
}
constinit auto lh_mouse = press_areas<cut_off<lh>>();
constinit auto rh_mouse = press_areas<cut_off<rh>>();

constexpr auto lh_chain = legend_chain(0x5940);
constexpr auto rh_chain = legend_chain(0x5950);

template <const Side& S>
void update(const Gauge& g) {
    const double pressure = finite_or(host::read(S.oil_pressure), 0.0) * indicator_scale;
    const bool bus = is_on(norm_battery_bus_powered);
    follow_condition(is_on(S.hp_cock) && pressure < low_pressure && bus, S.warning, S.gong_request);
    show_lamp(g, S.warning == active && bus);
    end_gong(S.warning != active, S.gong_request, S.gong_code);
}

}  // namespace
KT7M_GAUGE(warn_lhoilpress_kt7m, 80, lh_chain, lh_mouse, on_update<update<lh>>)
KT7M_GAUGE(warn_rhoilpress_kt7m, 80, rh_chain, rh_mouse, on_update<update<rh>>)
}  // namespace kt7m::gauges
