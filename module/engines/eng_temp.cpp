// The two exhaust gas temperature indicators: a main needle in hundreds and a sub-dial
// for the units within each hundred. They run on the converters' engine-instruments
// supply; without it the needle goes back to the bottom of its dial and the OFF flag
// drops.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

#define EGT_STATE(X, eng)          \
    X(f64, eng##_egt_main, 100.0)  \
    X(f64, eng##_egt_sub, 0.0)
#define EGT1_STATE(X) EGT_STATE(X, eng1)
#define EGT2_STATE(X) EGT_STATE(X, eng2)
KT7M_STATE(eng_temp_left_kt7m, EGT1_STATE)
KT7M_STATE(eng_temp_right_kt7m, EGT2_STATE)

struct Egt {
    TokenRecord* egt;  // degrees Rankine
    f64* main;
    f64* sub;
};

constexpr Egt left{&hostvar::eng1_egt, &eng1_egt_main, &eng1_egt_sub};
constexpr Egt right{&hostvar::eng2_egt, &eng2_egt_main, &eng2_egt_sub};

inline constexpr double dial_min = 100, dial_max = 1200;
inline constexpr Follow egt_motion{20, 20};

// The dial's unit: degrees Celsius over 1.6.
constexpr double dial_units(double rankine) { return ((rankine - 459.67 - 32) / 1.8) / 1.6; }

// ---- Element chain ---------------------------------------------------------------------

namespace pos {
inline constexpr int off_flag = 1;
}

constinit NonlinearityEntry main_scale[] = {
    {96, 88, 100}, {78, 103, 200}, {54, 108, 300}, {11, 88, 500},
    {1, 66, 600},  {13, 21, 800},  {54, 2, 1000},  {95, 21, 1200},
};
constinit NonlinearityEntry sub_scale[] = {
    {86, 37, 0}, {102, 48, 20}, {97, 66, 40}, {77, 67, 60}, {70, 48, 80}, {86, 37, 100},
};

template <const Egt& E>
constexpr auto egt_chain() {
    return make_chain(
        background(0x5070),
        icon(0x5080, 40, 65).hidden(),  // OFF
        needle(0x5100, 54, 54).pivot(6, 3).map(main_scale).limit(6)
            .value(clamped_needle<*E.main, dial_min, dial_max>),
        needle(0x5110, 86, 53).pivot(1, 1).map(sub_scale).value(needle_value<*E.sub>));
}

// The indicators take no clicks; each record has a list of its own.
constinit auto left_mouse = mouse_areas(help(0xAB23));
constinit auto right_mouse = mouse_areas(help(0xAB23));

// ---- Per frame -------------------------------------------------------------------------

template <const Egt& E>
void egt_update(const Gauge& g) {
    double& main = *E.main;
    if (ac_engine_instruments_powered == 1) {
        g.hide(pos::off_flag);
        if (main < dial_min) {
            main = dial_min;
            *E.sub = 0;
        } else {
            follow(main, dial_units(host::read(*E.egt)), egt_motion);
            *E.sub = within_unit(main, 100);
        }
    } else {
        fall_to(main, egt_motion.step, dial_min);
        *E.sub = 0;
        g.show(pos::off_flag);
    }
}

}  // namespace

KT7M_GAUGE(eng_temp_left_kt7m, 110, egt_chain<left>(), left_mouse, on_update<egt_update<left>>)
KT7M_GAUGE(eng_temp_right_kt7m, 110, egt_chain<right>(), right_mouse, on_update<egt_update<right>>)

}  // namespace kt7m::gauges
