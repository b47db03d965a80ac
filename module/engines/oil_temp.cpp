// The two engine oil temperature indicators, on the stand-by battery bus: without it the
// needle runs back to the bottom of the dial.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

// The needle starts at -100, the same value as dial_min, so a gauge that loads without power
// already rests on its bottom stop.
#define OIL_TEMP_STATE(X, eng) X(f64, eng##_oil_temp_needle, -100.0)
#define OIL_TEMP_LEFT_STATE(X) OIL_TEMP_STATE(X, eng1)
#define OIL_TEMP_RIGHT_STATE(X) OIL_TEMP_STATE(X, eng2)
KT7M_STATE(oil_temp_left_kt7m, OIL_TEMP_LEFT_STATE)
KT7M_STATE(oil_temp_right_kt7m, OIL_TEMP_RIGHT_STATE)

struct OilTemp {
    TokenRecord* oil_temperature;  // degrees Rankine
    f64* needle;
};

constexpr OilTemp left{&hostvar::eng1_oil_temperature, &eng1_oil_temp_needle};
constexpr OilTemp right{&hostvar::eng2_oil_temperature, &eng2_oil_temp_needle};

// These limits match the first and last entries of the scale table, so change them together;
// dial_min is also where the needle falls without power.
inline constexpr double dial_min = -100, dial_max = 200;
inline constexpr Follow needle_motion{20, 20};

// Taking off 459.67 gives Fahrenheit, and 32 more puts freezing at zero: 671.67 Rankine leaves
// 180, which is 100 degrees Celsius.
constexpr double celsius(double rankine) { return (rankine - 459.67 - 32) / 1.8; }

// ---- Element chain ---------------------------------------------------------------------

constinit NonlinearityEntry scale[] = {
    {93, 21, -100}, {106, 41, -70}, {107, 60, -50}, {85, 99, 0},
    {39, 107, 50},  {5, 78, 100},   {4, 32, 150},   {37, 4, 200},
};

// The record is a template argument so that its needle can be passed on to clamped_needle at
// compile time.
template <const OilTemp& T>
constexpr auto oil_temp_chain() {
    return make_chain(background(0x5340), needle(0x5350, 54, 54).pivot(-14, 4).map(scale).limit(6)
                                              .value(clamped_needle<*T.needle, dial_min, dial_max>));
}

constinit auto left_mouse = mouse_areas(help(0xAB4F));
constinit auto right_mouse = mouse_areas(help(0xAB4F));

// ---- Per frame -------------------------------------------------------------------------

template <const OilTemp& T>
void oil_temp_update(const Gauge&) {
    // Any value but 1 counts as unpowered, and the host's temperature is then not read.
    if (standby_battery_bus_powered == 1)
        follow(*T.needle, celsius(host::read(*T.oil_temperature)), needle_motion);
    else
        fall_to(*T.needle, needle_motion.step, dial_min);
}

}  // namespace

// Chain and update must name the same record, or the gauge would draw one needle and move the
// other.
KT7M_GAUGE(oil_temp_left_kt7m, 110, oil_temp_chain<left>(), left_mouse, on_update<oil_temp_update<left>>)
KT7M_GAUGE(oil_temp_right_kt7m, 110, oil_temp_chain<right>(), right_mouse, on_update<oil_temp_update<right>>)

}  // namespace kt7m::gauges
