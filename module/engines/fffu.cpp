// The two fuel flow / fuel used indicators and their reset buttons. The needle shows the
// host's fuel flow in kilograms per hour; the five-drum counter shows the fuel the engine
// has burnt since the last reset, which the indicator adds up itself from the flow, a
// sample every quarter of a second of the host's simulation time. Both run on the DC
// generators bus and the fuel gauges' AC supply; the reset needs DC power.
#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/push_button.h"

namespace kt7m::gauges {
namespace {

// The reset request links a button to its counter: the button sets it, the counter takes
// it on its own next update, whichever of the two the host updates first.
#define FFFU_STATE(X, eng, n)                        \
    X(u8, fuel_used_##n##_reset, 0)                  \
    X(f64, eng##_fuel_flow_needle, 0.0)              \
    X(f64, eng##_fuel_used_kg, 0.0)                  \
    X(u8, eng##_fuel_used_sampling, 0)               \
    X(f64, eng##_fuel_used_next_sample, 0.0)         \
    X(f64, eng##_fuel_used_units_drum, 0.0)          \
    X(f64, eng##_fuel_used_tens_drum, 0.0)           \
    X(f64, eng##_fuel_used_hundreds_drum, 0.0)       \
    X(f64, eng##_fuel_used_thousands_drum, 0.0)      \
    X(f64, eng##_fuel_used_tenthousands_drum, 0.0)   \
    X(u8, eng##_reset_fu_pressed, 0)                 \
    X(u8, eng##_reset_fu_timer, 0)                   \
    X(u32, eng##_reset_fu_deadline, 0)
#define FFFU_1_STATE(X) FFFU_STATE(X, eng1, 1)
#define FFFU_2_STATE(X) FFFU_STATE(X, eng2, 2)
KT7M_STATE(fffu_1, FFFU_1_STATE)
KT7M_STATE(fffu_2, FFFU_2_STATE)

inline constexpr int drum_count = 5;  // units to ten-thousands

struct Totalizer {
    TokenRecord* flow;  // pounds per hour
    word flow_token;    // the same, as the needle's source
    u8* reset;
    f64* needle;
    f64* used;
    u8* sampling;
    f64* next_sample;
    f64* drum[drum_count];
    TimedButton button;
};

#define FFFU_SET(eng, n)                                                                          \
    Totalizer{&hostvar::eng##_fuel_flow, eng##_fuel_flow_token, &fuel_used_##n##_reset, &eng##_fuel_flow_needle,         \
              &eng##_fuel_used_kg, &eng##_fuel_used_sampling, &eng##_fuel_used_next_sample,       \
              {&eng##_fuel_used_units_drum, &eng##_fuel_used_tens_drum, &eng##_fuel_used_hundreds_drum, \
               &eng##_fuel_used_thousands_drum, &eng##_fuel_used_tenthousands_drum},              \
              {&eng##_reset_fu_pressed, &eng##_reset_fu_timer, &eng##_reset_fu_deadline}}

constexpr word eng1_fuel_flow_token = 638;
constexpr word eng2_fuel_flow_token = 657;
constexpr Totalizer engine1 = FFFU_SET(eng1, 1);
constexpr Totalizer engine2 = FFFU_SET(eng2, 2);

inline constexpr double kg_per_pound = 0.453;
inline constexpr double flow_full_scale = 5500;  // kg/h
inline constexpr Follow flow_motion{200, 100};
inline constexpr double flow_fall = 100;

// A sample adds a quarter-second's flow (an hour holds 14400 of them), with the factor
// that makes up for the frames a sample waits beyond its quarter-second.
inline constexpr double sample_seconds = 0.25;
inline constexpr double samples_per_hour = 14400;
inline constexpr double sample_factor = 1.3407037;
// The five drums read at most 99999 kg: the counter stops there rather than turn over to
// a reading of nothing burnt.
inline constexpr double used_max = 99999;

// ---- Element chain ---------------------------------------------------------------------

constinit NonlinearityEntry flow_scale[] = {
    {221, 170, 0},    {185, 212, 500},  {135, 231, 1000}, {80, 225, 1500},
    {35, 194, 2000},  {10, 145, 2500},  {11, 91, 3000},   {36, 43, 3500},
    {81, 13, 4000},   {135, 7, 4500},   {185, 26, 5000},  {220, 67, 5500},
};

bool counting() { return dc_generators_bus_powered == 1 && ac_fuel_gauges_powered == 1; }

// The needle moves each time the host asks for it, toward the flow the host put in the
// element; without its supplies it runs back to 0.
template <const Totalizer& T>
double KT7M_CALL flow_needle(Element* e) {
    double& needle = *T.needle;
    if (counting() && e) {
        follow(needle, e->header.values[0] * 453 / 1000, flow_motion);
    } else {
        fall_to(needle, flow_fall, 0.0);
    }
    return clamp_in_place(needle, 0.0, flow_full_scale);
}

template <const Totalizer& T, int D>
double KT7M_CALL used_drum(Element*) {
    *T.drum[D] = drum::odometer(*T.used, D, drum_count);
    return *T.drum[D];
}

constexpr std::int32_t drum_x[drum_count] = {175, 139, 103, 67, 31};
constexpr std::int32_t drum_y = 96;

template <const Totalizer& T, int D>
constexpr ElementDecl used_drum_strip() {
    return drum_strip(0x5210, 0x5211, drum_x[D], drum_y, drum::ten, used_drum<T, D>);
}

// Chain order: the dial, the drums from the units up, the needle.
template <const Totalizer& T>
constexpr auto totalizer_chain() {
    return make_chain(background(0x5200), used_drum_strip<T, 0>(), used_drum_strip<T, 1>(),
                      used_drum_strip<T, 2>(), used_drum_strip<T, 3>(), used_drum_strip<T, 4>(),
                      needle(0x5220, 121, 119).pivot(19, 17).map(flow_scale).limit(3)
                          .source(T.flow_token).value(flow_needle<T>));
}

namespace pos {
inline constexpr int released = 1, pressed = 2;
}
constexpr auto button_chain = make_chain(background(0x5230), icon(0x5240, 0, 0), icon(0x5250, 0, 0).hidden());

// ---- Mouse areas -----------------------------------------------------------------------

constinit auto engine1_mouse = mouse_areas(help(0xAB28));
constinit auto engine2_mouse = mouse_areas(help(0xAB28));

// Held, the button asks again on every repetition. It tells the host it took the click.
template <const Totalizer& T>
word KT7M_CALL press_reset(MousePoint*, word) {
    *T.reset = 1;
    press_button(T.button);
    return 1;
}

template <const Totalizer& T>
constexpr auto reset_mouse() {
    return mouse_areas(area(0, 0, 28, 32, cursor::hand, click::left_repeat, press_reset<T>));
}
constinit auto reset1_mouse = reset_mouse<engine1>();
constinit auto reset2_mouse = reset_mouse<engine2>();

// ---- Per frame -------------------------------------------------------------------------

// A flow the host cannot give, or one running backwards, burns nothing.
double sample_kg(double flow_pounds_per_hour) {
    const double flow = finite_or(flow_pounds_per_hour, 0.0) > 0.0 ? flow_pounds_per_hour : 0.0;
    return flow / samples_per_hour * sample_factor * kg_per_pound;
}

void integrate(const Totalizer& t) {
    const double now = host::read(hostvar::sim_time_seconds);
    if (!std::isfinite(now)) return;  // no time, no sample: the counter waits
    // A clock set back (a new flight, a script) would leave the sample waiting for a
    // moment that no longer comes: start it again from now.
    if (*t.sampling == 1 && !(*t.next_sample <= now + sample_seconds)) *t.sampling = 0;
    if (*t.sampling == 0) {
        *t.next_sample = now + sample_seconds;
        *t.sampling = 1;
    } else if (now >= *t.next_sample) {
        const double used = finite_or(*t.used, 0.0) + sample_kg(host::read(*t.flow));
        *t.used = used < used_max ? used : used_max;
        *t.sampling = 0;
    }
}

template <const Totalizer& T>
void totalizer_update(const Gauge&) {
    if (counting()) integrate(T);
    if (*T.reset == 1 && dc_power_available == 1) *T.used = 0;
    *T.reset = 0;
}

template <const Totalizer& T>
void button_update(const Gauge& g) {
    const bool down = run_timed_button(T.button, host::read(hostvar::tick18));
    g.show(pos::pressed, down);
    g.show(pos::released, !down);
}

}  // namespace

KT7M_GAUGE(fffu_1, 241, totalizer_chain<engine1>(), engine1_mouse, on_update<totalizer_update<engine1>>)
KT7M_GAUGE(fffu_2, 241, totalizer_chain<engine2>(), engine2_mouse, on_update<totalizer_update<engine2>>)
KT7M_GAUGE(Reset_fu_1, 28, button_chain, reset1_mouse, on_update<button_update<engine1>>)
KT7M_GAUGE(Reset_fu_2, 28, button_chain, reset2_mouse, on_update<button_update<engine2>>)

}  // namespace kt7m::gauges
