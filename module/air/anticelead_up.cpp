// LEADING EDGE ANTI-ICE CONT.: the L.H. and R.H. DUCT temperature dials. Hot bleed air in
// either duct (its engine above 60 % N2 and its wing valve fully open) warms both dials.
#include "air/anti_ice.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {
using anti_ice::valve_open;

#define ANTICELEAD_UP_STATE(X)                  \
    X(f32, lh_wing_duct_temperature, 15.0)      \
    X(f32, rh_wing_duct_temperature, 15.0)
KT7M_STATE(anticelead_up, ANTICELEAD_UP_STATE)

constexpr double duct_hot = 200.0;

// Each entry pairs a point on the dial face with the temperature marked there, so the needle is
// placed between neighbouring points. The values must ascend and span the same 0 to 400 that
// duct_dial passes on.
constinit NonlinearityEntry lh_duct_scale[] = {
    {30, 145, 0}, {24, 102, 100}, {61, 78, 200}, {99, 102, 300}, {93, 145, 400},
};
constinit NonlinearityEntry rh_duct_scale[] = {
    {132, 145, 0}, {126, 102, 100}, {163, 77, 200}, {202, 102, 300}, {195, 145, 400},
};

// The callback receives only the element, so the duct variable is bound at compile time and one
// function serves both needles.
template <f32& Duct>
double KT7M_CALL duct_dial(Element*) {
    return anti_ice::dial(Duct, dc_power_available == 1, 0, 400);
}

// The right dial repeats the left one 102 pixels across: pivots at 61 and 163, glass at 19 and
// 121. The glass comes last so that it covers the needles.
constexpr auto chain = make_chain(
    background(0x3530),
    needle(0x3430, 61, 120).pivot(-12, 5).map(lh_duct_scale).limit(6).value(duct_dial<lh_wing_duct_temperature>),
    needle(0x3430, 163, 120).pivot(-12, 5).map(rh_duct_scale).limit(6).value(duct_dial<rh_wing_duct_temperature>),
    icon(0x3660, 19, 76), icon(0x3660, 121, 76));   // glass
constinit auto mouse = mouse_areas();

// Adds 0.25 per update, then snaps to 200 from 199 upwards: starting at 15, 736 steps reach 199
// and the next call sets 200. A NaN would survive the addition forever, so non-finite values also
// become 200.
void warm(f32& duct) {
    if (!std::isfinite(duct) || duct >= duct_hot - 1)
        duct = static_cast<f32>(duct_hot);
    else
        duct += 0.25f;
}

void update(const Gauge&) {
    const bool hot = dc_power_available == 1 &&
                     ((lh_n2_above_60 == 1 && lh_wing_anti_ice_valve >= valve_open) ||
                      (rh_n2_above_60 == 1 && rh_wing_anti_ice_valve >= valve_open));
    if (hot) {
        warm(lh_wing_duct_temperature);
        warm(rh_wing_duct_temperature);
    } else {
        const double ambient = host::read(hostvar::outside_air_temperature);
        approach(lh_wing_duct_temperature, ambient, 0.01, 0.1);
        approach(rh_wing_duct_temperature, ambient, 0.01, 0.1);
    }
}

}  // namespace
KT7M_GAUGE(anticelead_up_kt7m, 226, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
