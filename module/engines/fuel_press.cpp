// The feed pressure indicator: one needle per engine on a 0..500 scale, 250 the pumped
// value. The pressures build up and bleed off by fixed steps per frame; a running engine
// sucks the line down faster than a stopped one lets it leak. The needles run on the 26 V
// AC supply and stay where they were without it.
#include "engines/fuel_feed.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

// Whether each engine turns fast enough to draw on its feed line, itself or across the
// cross-feed.
#define FUEL_PRESS_STATE(X)        \
    X(u8, lh_engine_suction, 0)    \
    X(u8, rh_engine_suction, 0)
KT7M_STATE(fuel_press, FUEL_PRESS_STATE)

constexpr double suction_n2 = 20.0;
constexpr int pumped = 250;

struct PressureSide {
    i16* pressure;
    const i16* other_pressure;
    i16* shown;
    u8* suction;
    const fuel::Pumps* pumps;
    const u8* own_main_valve;
    const u8* other_main_valve;
    TokenRecord* own_n2;
    TokenRecord* other_n2;
};

constexpr PressureSide lh_side{
    .pressure = &lh_fuel_pressure,
    .other_pressure = &rh_fuel_pressure,
    .shown = &lh_fuel_pressure_shown,
    .suction = &lh_engine_suction,
    .pumps = &fuel::lh_pumps,
    .own_main_valve = &lh_main_valve_switch,
    .other_main_valve = &rh_main_valve_switch,
    .own_n2 = &hostvar::eng1_n2,
    .other_n2 = &hostvar::eng2_n2,
};
constexpr PressureSide rh_side{
    .pressure = &rh_fuel_pressure,
    .other_pressure = &lh_fuel_pressure,
    .shown = &rh_fuel_pressure_shown,
    .suction = &rh_engine_suction,
    .pumps = &fuel::rh_pumps,
    .own_main_valve = &rh_main_valve_switch,
    .other_main_valve = &lh_main_valve_switch,
    .own_n2 = &hostvar::eng2_n2,
    .other_n2 = &hostvar::eng1_n2,
};

constinit NonlinearityEntry pressure_scale[] = {
    {27, 99, 0}, {0, 53, 100}, {28, 7, 200}, {80, 8, 300}, {107, 53, 400}, {80, 98, 500},
};

constexpr auto pressure_needle(word bitmap, ElementCallback value) {
    return needle(bitmap, 54, 53).pivot(33, 7).map(pressure_scale).limit(6).value(value);
}

constexpr auto chain = make_chain(
    background(0x2480),
    pressure_needle(0x2660, clamped_needle<lh_fuel_pressure_shown, 0, 500>),
    pressure_needle(0x2670, clamped_needle<rh_fuel_pressure_shown, 0, 500>));

constinit auto mouse = mouse_areas(help(0xAB4E));

// An N2 the host cannot give as a number draws nothing.
bool turning(TokenRecord& n2) { return host::read(n2) > suction_n2; }

// The line bleeds off, faster while the engine draws on it, down to nothing.
int bleed(int p, bool suction) {
    const int q = p - (suction ? 10 : 3);
    return q < 0 ? 0 : q;
}

int next_pressure(const PressureSide& s) {
    const int p = *s.pressure;
    const int pumps = fuel::running(*s.pumps);
    const bool suction = *s.suction == 1;
    // With no pump of its own the line takes the other side's pressure across the
    // cross-feed, own valve open or not.
    if (*s.other_main_valve == fuel::open && crossfeed_open == fuel::open && pumps == 0) return *s.other_pressure;
    if (*s.own_main_valve != fuel::open) return bleed(p, suction);
    if (*s.pumps->aux2 == 1) return p < 245 ? p + 5 : pumped;
    if (pumps == 0) return bleed(p, suction);
    if (p < 241) return p + 10;
    if (suction) return p < 260 ? pumped : p - 10;
    return p < 253 ? pumped : p - 3;
}

void run_side(const PressureSide& s) {
    *s.suction = (turning(*s.own_n2) || (crossfeed_open == fuel::open && turning(*s.other_n2))) ? 1 : 0;
    *s.pressure = clamp_to<i16>(next_pressure(s), -32768, 32767);
}

// The right line, when it copies the left one, sees the left pressure of this frame.
void update(const Gauge&) {
    run_side(lh_side);
    run_side(rh_side);
    if (ac_26v_powered == 1) {
        lh_fuel_pressure_shown = lh_fuel_pressure;
        rh_fuel_pressure_shown = rh_fuel_pressure;
    }
}

}  // namespace
KT7M_GAUGE(fuel_press_kt7m, 108, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
