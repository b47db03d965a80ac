// The N1 and N2 indicators of both engines, one dial design for all four: a main needle in
// percent RPM and a sub-dial for the units within each ten. They read the host's turbine
// speeds and need no power. At load the needles stand at 100 and drop to the engine's
// speed on the first frame.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

#define RPM_STATE(X, spool)          \
    X(f64, spool##_main, 100.0)      \
    X(f64, spool##_sub, 0.0)
#define N1_LEFT_STATE(X) RPM_STATE(X, eng1_n1)
#define N1_RIGHT_STATE(X) RPM_STATE(X, eng2_n1)
#define N2_LEFT_STATE(X) RPM_STATE(X, eng1_n2)
#define N2_RIGHT_STATE(X) RPM_STATE(X, eng2_n2)
KT7M_STATE(eng_n1_left_kt7m, N1_LEFT_STATE)
KT7M_STATE(eng_n1_right_kt7m, N1_RIGHT_STATE)
KT7M_STATE(eng_n2_left_kt7m, N2_LEFT_STATE)
KT7M_STATE(eng_n2_right_kt7m, N2_RIGHT_STATE)

struct Rpm {
    const char* turbine;  // the host's speed of this spool, 1.0 = 100 percent
    f64* main;
    f64* sub;
};

constexpr Rpm n1_left{"Turbine_N1_1", &eng1_n1_main, &eng1_n1_sub};
constexpr Rpm n1_right{"Turbine_N1_2", &eng2_n1_main, &eng2_n1_sub};
constexpr Rpm n2_left{"Turbine_N2_1", &eng1_n2_main, &eng1_n2_sub};
constexpr Rpm n2_right{"Turbine_N2_2", &eng2_n2_main, &eng2_n2_sub};

inline constexpr double dial_max = 110;
inline constexpr Follow rpm_motion{20, 5};

// ---- Element chain ---------------------------------------------------------------------

constinit NonlinearityEntry main_scale[] = {
    {54, 0, 0}, {98, 22, 20}, {106, 71, 40}, {72, 106, 60}, {21, 98, 80}, {0, 54, 100}, {4, 34, 110},
};
constinit NonlinearityEntry sub_scale[] = {
    {35, 19, 0}, {47, 26, 2}, {43, 41, 4}, {27, 41, 6}, {23, 27, 8}, {35, 19, 10},
};

template <const Rpm& R>
constexpr auto rpm_chain() {
    return make_chain(
        background(0x5120),
        needle(0x5100, 54, 54).pivot(6, 3).map(main_scale).value(clamped_needle<*R.main, 0.0, dial_max>),
        needle(0x5130, 35, 31).pivot(3, 1).map(sub_scale).value(needle_value<*R.sub>));
}

// The indicators take no clicks; each record has a list of its own.
constinit auto n1_left_mouse = mouse_areas(help(0xAB21));
constinit auto n1_right_mouse = mouse_areas(help(0xAB21));
constinit auto n2_left_mouse = mouse_areas(help(0xAB22));
constinit auto n2_right_mouse = mouse_areas(help(0xAB22));

// ---- Per frame -------------------------------------------------------------------------

template <const Rpm& R>
void rpm_update(const Gauge&) {
    follow(*R.main, host::get_named(R.turbine) * 100.0, rpm_motion);
    *R.sub = within_unit(*R.main, 10);
}

}  // namespace

KT7M_GAUGE(eng_n2_left_kt7m, 110, rpm_chain<n2_left>(), n2_left_mouse, on_update<rpm_update<n2_left>>)
KT7M_GAUGE(eng_n2_right_kt7m, 110, rpm_chain<n2_right>(), n2_right_mouse, on_update<rpm_update<n2_right>>)
KT7M_GAUGE(eng_n1_left_kt7m, 110, rpm_chain<n1_left>(), n1_left_mouse, on_update<rpm_update<n1_left>>)
KT7M_GAUGE(eng_n1_right_kt7m, 110, rpm_chain<n1_right>(), n1_right_mouse, on_update<rpm_update<n1_right>>)

}  // namespace kt7m::gauges
