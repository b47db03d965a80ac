// L.H. and R.H. FUEL TEMP, PUSH TO CUT OFF: fuel outside 3 to 53 degrees C, or one of the
// fuel panel's LOW and HIGH temperature TEST latches. The left light is pushed to cut
// both of its own off; the right one has no area and is cut off from toggle_pan_elec.
// Both warnings share the gong code 4, which the left light gives back.
#include "alerting/warning_light.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

#define WARN_FUELTEMP_STATE(X) X(u8, lh_fuel_temp_warning, 0)
KT7M_STATE(warn_lhfueltemp_kt7m, WARN_FUELTEMP_STATE)

constexpr u8 gong_code = 4;
constexpr f32 coldest = 3.0f, hottest = 53.0f;

struct Side {
    const f32& temperature;
    u8& low_temp_test;
    u8& high_temp_test;
    u8& warning;
    u8& gong_request;
};
constinit const Side lh{lh_fuel_temperature, lh_fuel_low_temp_test, lh_fuel_high_temp_test, lh_fuel_temp_warning,
                        gong_request_lh_fuel_temp};
constinit const Side rh{rh_fuel_temperature, rh_fuel_low_temp_test, rh_fuel_high_temp_test, rh_fuel_temp_warning,
                        gong_request_rh_fuel_temp};

void cut_off() {
    acknowledge(lh.warning);
    acknowledge(lh.low_temp_test);
    acknowledge(lh.high_temp_test);
    release_gong(gong_code);
}
constinit auto lh_mouse = press_areas<cut_off>();
constinit auto rh_mouse = no_areas();

constexpr auto lh_chain = legend_chain(0x6030);
constexpr auto rh_chain = legend_chain(0x6040);

template <const Side& S>
void follow_side(const Gauge& g) {
    const bool tested = is_on(S.low_temp_test) || is_on(S.high_temp_test);
    // A temperature that is not a number is not within the limits either.
    const bool within = S.temperature >= coldest && S.temperature <= hottest;
    follow_condition(is_on(essential_bus_powered) && (!within || tested), S.warning, S.gong_request);
    const bool any = S.warning == active || tested;
    show_lamp(g, any && is_on(norm_battery_bus_powered));
    if (!any && S.gong_request == request::sounded) S.gong_request = request::idle;
}

void update_lh(const Gauge& g) {
    follow_side<lh>(g);
    if (gong_request_lh_fuel_temp != request::asked && gong_request_rh_fuel_temp != request::asked)
        release_gong(gong_code);
}

}  // namespace
KT7M_GAUGE(warn_lhfueltemp_kt7m, 82, lh_chain, lh_mouse, on_update<update_lh>)
KT7M_GAUGE(warn_rhfueltemp_kt7m, 87, rh_chain, rh_mouse, on_update<follow_side<rh>>)
}  // namespace kt7m::gauges
