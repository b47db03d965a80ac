// The four small temperature dials: the cabin and cockpit supply ducts (-70..150 degrees
// C) and the cabin and cockpit air (0..40). They run on the DC network and rest on their
// bottom stops without it.
#include "air/aircond_temperature.h"
#include "framework/gauge.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

// Starts at the bottom stop, the same figure as duct_min, so the needle rests there until the
// first update writes a value.
#define AIRDUCTEMP_CABIN_STATE(X) X(f64, cabin_duct_dial, -70.0)
#define AIRDUCTEMP_COCKPIT_STATE(X) X(f64, cockpit_duct_dial, -70.0)
#define AIRCONDTEMP_CABIN_STATE(X) X(f64, cabin_air_dial, 0.0)
#define AIRCONDTEMP_COCKPIT_STATE(X) X(f64, cockpit_air_dial, 0.0)
KT7M_STATE(airductemp_cabin_kt7m, AIRDUCTEMP_CABIN_STATE)
KT7M_STATE(airductemp_cockpit_kt7m, AIRDUCTEMP_COCKPIT_STATE)
KT7M_STATE(aircondtemp_cabin_kt7m, AIRCONDTEMP_CABIN_STATE)
KT7M_STATE(aircondtemp_cockpit_kt7m, AIRCONDTEMP_COCKPIT_STATE)

struct Dial {
    f32* temperature;
    // Shown value, already limited to the scale; the update writes it and the needle reads it.
    f64* value;
};

// Static storage and constexpr let each of these serve as a reference template argument, so chain
// and update are instantiated once per dial.
constexpr Dial cabin_duct{&cabin_duct_temperature, &cabin_duct_dial};
constexpr Dial cockpit_duct{&cockpit_duct_temperature, &cockpit_duct_dial};
constexpr Dial cabin_air{&cabin_temperature, &cabin_air_dial};
constexpr Dial cockpit_air{&cockpit_temperature, &cockpit_air_dial};

// Must match the first and last entries of the scale tables below, as the needle is never given a
// value outside them.
inline constexpr double duct_min = -70, duct_max = 150;
inline constexpr double air_min = 0, air_max = 40;

// ---- Element chains --------------------------------------------------------------------

constinit NonlinearityEntry duct_scale[] = {
    {32, 80, -70}, {20, 70, -50}, {14, 28, 0}, {51, 5, 50}, {86, 29, 100}, {81, 70, 150},
};
constinit NonlinearityEntry air_scale[] = {
    {20, 69, 0}, {15, 28, 10}, {51, 4, 20}, {86, 28, 30}, {80, 68, 40},
};

template <const Dial& D>
constexpr auto duct_chain() {
    return make_chain(background(0x3480),
                      needle(0x3430, 50, 45).pivot(-12, 5).map(duct_scale).limit(6).value(needle_value<*D.value>),
                      icon(0x3680, 8, 4));  // glass
}

template <const Dial& D>
constexpr auto air_chain() {
    return make_chain(background(0x3470),
                      needle(0x3430, 50, 44).pivot(-12, 5).map(air_scale).limit(6).value(needle_value<*D.value>));
}

constinit auto cabin_duct_mouse = mouse_areas();
constinit auto cockpit_duct_mouse = mouse_areas();
constinit auto cabin_air_mouse = mouse_areas();
constinit auto cockpit_air_mouse = mouse_areas();

// ---- Per frame -------------------------------------------------------------------------

double limited(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The duct dials show whole degrees; a temperature that is no number shows the stop.
template <const Dial& D>
void duct_update(const Gauge&) {
    // Conversion to whole degrees comes before limiting. In AUTO with the knob at 30 the target is
    // 16 + 3 + 3 = 22, so air at 15 drives the duct toward 22 - 15 + 35 = 42, and the dial follows
    // it there.
    const double t = *D.temperature;
    *D.value = dc_power_available == 1 && t == t
                   ? limited(static_cast<double>(to_int<int>(t)), duct_min, duct_max)
                   : duct_min;
}

template <const Dial& D>
void air_update(const Gauge&) {
    // NaN fails t == t and goes to air_min; limited would hand it on, since both its comparisons
    // are false. Manual HOT drifts past 40 without a stop, so the needle may stand at 40 while the
    // temperature keeps rising.
    const double t = *D.temperature;
    *D.value = dc_power_available == 1 && t == t ? limited(t, air_min, air_max) : air_min;
}

}  // namespace
// Chain and update must name the same Dial, or the needle would read a variable that another gauge
// refreshes.
KT7M_GAUGE(airductemp_cabin_kt7m, 100, duct_chain<cabin_duct>(), cabin_duct_mouse, on_update<duct_update<cabin_duct>>)
KT7M_GAUGE(airductemp_cockpit_kt7m, 100, duct_chain<cockpit_duct>(), cockpit_duct_mouse,
           on_update<duct_update<cockpit_duct>>)
KT7M_GAUGE(aircondtemp_cabin_kt7m, 100, air_chain<cabin_air>(), cabin_air_mouse, on_update<air_update<cabin_air>>)
KT7M_GAUGE(aircondtemp_cockpit_kt7m, 100, air_chain<cockpit_air>(), cockpit_air_mouse,
           on_update<air_update<cockpit_air>>)
}  // namespace kt7m::gauges
