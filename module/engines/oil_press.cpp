// The oil pressure indicator: both engines' needles on one dial, in psi x 100. The needles
// move only while the 26 V AC supply is there; without it they stay where they were.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

#define OIL_PRESS_STATE(X)             \
    X(f64, eng1_oil_press_needle, 0.0) \
    X(f64, eng2_oil_press_needle, 0.0)
KT7M_STATE(oil_press_kt7m, OIL_PRESS_STATE)

inline constexpr double dial_max = 10000;

// The transmitter reads true up to 3670 and flattens above it; the two pieces meet there
// within a quarter of a unit.
constexpr double dial_units(double host_pressure) {
    return host_pressure <= 3670 ? host_pressure * 1.1 : host_pressure * 1.1 * 0.197 + 3241.94;
}

// ---- Element chain ---------------------------------------------------------------------

// Clockwise from 0 at the left, over 30 at the top and 80 at the bottom, to 100 at the
// lower left.
constinit NonlinearityEntry scale[] = {
    {3, 54, 0},     {32, 7, 2000},   {61, 3, 3000},  {88, 15, 4000}, {103, 40, 5000},
    {103, 70, 6000}, {61, 105, 8000}, {8, 82, 10000},
};

constexpr ElementDecl pressure_needle(word bitmap, ElementCallback value) {
    return needle(bitmap, 54, 54).pivot(8, 8).map(scale).limit(6).value(value);
}

constexpr auto chain = make_chain(background(0x5280),
                                  pressure_needle(0x5300, clamped_needle<eng1_oil_press_needle, 0.0, dial_max>),
                                  pressure_needle(0x5310, clamped_needle<eng2_oil_press_needle, 0.0, dial_max>));

constinit auto mouse = mouse_areas(help(0xAB4E));

// ---- Per frame -------------------------------------------------------------------------

void update(const Gauge&) {
    if (ac_26v_powered != 1) return;
    take_reading(eng1_oil_press_needle, dial_units(host::read(hostvar::eng1_oil_pressure)));
    take_reading(eng2_oil_press_needle, dial_units(host::read(hostvar::eng2_oil_pressure)));
}

}  // namespace

KT7M_GAUGE(oil_press_kt7m, 110, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
