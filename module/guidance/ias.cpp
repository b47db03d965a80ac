// The captain's airspeed indicator: airspeed needle and barber pole, the two speed bugs,
// the TAKE OFF SPEEDS and LANDING SPEEDS buttons and the speed window. It also works out
// the reference speeds from the weight and the flaps, and calls out 80 kt, V1 and VR on
// the take-off run. The second indicator only shows what this one computes.
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"
#include "framework/push_button.h"
#include "framework/aircraft_state.h"
#include "guidance/airspeed.h"
#include "sound/sound.h"

namespace kt7m {
KT7M_STATE(airspeed, AIRSPEED_STATE)
}  // namespace kt7m

namespace kt7m::gauges {
namespace {

// Speed window digits: tens and units of the upper row (VREF) and the lower row (VR on the
// ground, Vapp in flight); the hundreds drums always show 1.
#define IAS_STATE(X)                      \
    X(f64, total_weight, 0.0)             \
    X(f64, vref, 0.0)                     \
    X(f64, vr, 0.0)                       \
    X(f64, vapp, 0.0)                     \
    X(f64, v1, 0.0)                       \
    X(u32, vr_whole, 0)                   \
    X(u8, takeoff_button_running, 0)      \
    X(u32, takeoff_button_end, 0)         \
    X(u8, landing_button_running, 0)      \
    X(u32, landing_button_end, 0)         \
    X(u8, speed_window_on, 0)             \
    X(u8, upper_tens_digit, 0)            \
    X(u8, upper_units_digit, 0)           \
    X(u8, lower_tens_digit, 0)            \
    X(u8, lower_units_digit, 0)           \
    X(u8, callout_80_done, 0)             \
    X(u8, callout_v1_done, 0)             \
    X(u8, callout_vr_done, 0)
KT7M_STATE(ias_kt7m, IAS_STATE)

inline constexpr const char weight_expression[] = "(A:TOTAL WEIGHT,kilogram)";

// The buttons stay lit for two seconds.
inline constexpr double button_lit_ticks = 36;
constexpr TimedButton takeoff_button{&takeoff_speeds_request, &takeoff_button_running, &takeoff_button_end};
constexpr TimedButton landing_button{&landing_speeds_request, &landing_button_running, &landing_button_end};

// ---- Element chain ---------------------------------------------------------------------

enum Position : int {
    takeoff_lit = 5, landing_lit, legends_vr, legends_vapp,
    lower_units, lower_tens, lower_hundreds, upper_units, upper_tens, upper_hundreds,
};

double hundreds_digit() { return 1.0; }

constexpr ElementDecl window_drum(std::int32_t x, std::int32_t y, ElementCallback digit) {
    return drum_strip(0x4140, 0, x, y, drum::ten, digit, 0x4003).hidden();
}

constexpr auto chain = make_chain(
    airspeed::face(),
    airspeed::speed_needle(clamped_needle<ias_display, 0.0, 400.0>),
    airspeed::barber_pole_needle(clamped_needle<barber_pole_display, 0.0, 400.0>),
    airspeed::bug_needle(0x4003, clamped_needle<speed_bug_1, 80u, 250u>),
    airspeed::bug_needle(0x4083, clamped_needle<speed_bug_2, 80u, 0xFFFFFFFFu>),
    icon(0x4420, 0, 164, 0x4003).hidden(),
    icon(0x4410, 102, 164, 0x4003).hidden(),
    icon(0x4870, 0, 0, 0x4003).hidden(),
    icon(0x4880, 0, 0, 0x4003).hidden(),
    window_drum(137, 43, needle_value<lower_units_digit>),
    window_drum(119, 43, needle_value<lower_tens_digit>),
    window_drum(101, 43, element_value<hundreds_digit>),
    window_drum(137, 11, needle_value<upper_units_digit>),
    window_drum(119, 11, needle_value<upper_tens_digit>),
    window_drum(101, 11, element_value<hundreds_digit>));

// ---- Mouse areas -----------------------------------------------------------------------

void toggle_speed_window() { speed_window_on = speed_window_on == 0 ? 1 : 0; }

constinit auto mouse = mouse_areas(
    airspeed::bug1_down_area, airspeed::bug1_up_area, airspeed::bug2_down_area, airspeed::bug2_up_area,
    airspeed::landing_area, airspeed::takeoff_area,
    area(69, 46, 70, 70, cursor::hand, click::left, on_click<toggle_speed_window>));

// ---- Per frame -------------------------------------------------------------------------

// VR and Vapp above VREF for the flaps set; with full landing flaps Vapp depends on
// whether the spoilers are out.
struct FlapSpeeds {
    double vr, vapp;
};

FlapSpeeds flap_speeds(double flaps, double spoiler) {
    if (flaps <= 4) return {15, 15};
    if (flaps <= 9) return {9, 15};
    if (flaps <= 19) return {5, 10};
    if (flaps <= 29) return {5, 4};
    if (flaps <= 34) return {5, 2};
    if (flaps <= 39) return {5, spoiler <= spoiler_transit_threshold ? 0.0 : 5.0};
    return {5, -5};
}

void compute_reference_speeds() {
    take_reading(total_weight, host::evaluate(weight_expression));
    vref = (total_weight / 1000 - 40) * 1.4375 + 116.5 + 3.0;
    // Flaps the host cannot give count as retracted; a spoiler it cannot give as stowed.
    const double flaps = finite_or(host::read(hostvar::flaps_angle), 0.0);
    const double spoiler = finite_or(host::read(hostvar::spoiler_left_position), 0.0);
    const FlapSpeeds add = flap_speeds(flaps, spoiler);
    vr = vref + add.vr;
    vapp = vref + add.vapp;
    v1 = vr - 10;
    vr_whole = to_int<u32>(vr);
}

// Bug 2 never sits closer than 3 kt above bug 1.
u32 above_bug_1(u32 wanted) {
    const u32 nearest = sat_add<u32>(speed_bug_1, 3);
    return wanted < nearest ? nearest : wanted;
}

void serve_buttons(const Gauge& g, double tick) {
    if (takeoff_speeds_request == 1 && takeoff_button_running == 0) {
        speed_bug_1 = vr_whole;
        speed_bug_2 = above_bug_1(150);
    }
    g.show(takeoff_lit, run_timed_button(takeoff_button, tick, button_lit_ticks));
    if (landing_speeds_request == 1 && landing_button_running == 0) {
        speed_bug_1 = to_int<u32>(vref);
        speed_bug_2 = above_bug_1(to_int<u32>(vref + 25));
    }
    g.show(landing_lit, run_timed_button(landing_button, tick, button_lit_ticks));
}

// A speed of the window as its tens and units beside the fixed hundreds 1. The drums hold
// 0 to 9: a speed below 100 or above 199 kt shows as 100 or 199.
u8 window_digit(long long d) { return static_cast<u8>(clamp_to<long long>(d, 0, 9)); }

void split_whole(long long speed, u8& tens, u8& units) {
    const long long s = clamp_to<long long>(speed, 100, 199);
    const long long t = s / 10 - 10;
    tens = window_digit(t);
    units = window_digit(s - (t * 10 + 100));
}

// Within the window's range a speed with its fraction splits exactly as its whole knots
// would: both truncate.
void split(double speed, u8& tens, u8& units) { split_whole(to_int<long long>(speed), tens, units); }

void show_speed_window(const Gauge& g, bool on_ground) {
    const bool on = speed_window_on == 1;
    if (on) {
        split(vref, upper_tens_digit, upper_units_digit);
        if (on_ground)
            split_whole(vr_whole, lower_tens_digit, lower_units_digit);
        else
            split(vapp, lower_tens_digit, lower_units_digit);
    }
    g.show(legends_vr, on && on_ground);
    g.show(legends_vapp, on && !on_ground);
    for (int p = lower_units; p <= upper_hundreds; ++p) g.show(p, on);
}

void call_out(double ias, double threshold, u8& done, sound::Sound callout) {
    if (ias >= threshold && done == 0) {
        sound::play(callout);
        done = 1;
    }
}

// The callouts are armed on the ground with a lever forward for take-off; a lever the host
// cannot give counts as idle.
void take_off_callouts(double ias, bool on_ground) {
    const bool take_off_power = finite_or(host::read(hostvar::throttle_lever_1), 0.0) >= 0.8 ||
                                finite_or(host::read(hostvar::throttle_lever_2), 0.0) >= 0.8;
    if (!on_ground || !take_off_power) {
        callout_80_done = callout_v1_done = callout_vr_done = 0;
        return;
    }
    call_out(ias, 80, callout_80_done, sound::Sound::V80KTS);
    call_out(ias, v1, callout_v1_done, sound::Sound::V1KTS);
    call_out(ias, static_cast<double>(vr_whole), callout_vr_done, sound::Sound::VRKTS);
}

// The needle falls at once and rises by at most 10 kt a frame.
constexpr Follow ias_motion{10, 10};

void update(const Gauge& g) {
    const double ias = host::read(hostvar::indicated_airspeed);
    follow(ias_display, ias, ias_motion);
    take_reading(barber_pole_display, host::read(hostvar::barber_pole_speed) / 128);
    compute_reference_speeds();
    serve_buttons(g, host::read(hostvar::tick18));
    const bool on_ground = host::read(hostvar::on_ground) == 1.0;
    show_speed_window(g, on_ground);
    take_off_callouts(ias, on_ground);
}

}  // namespace

KT7M_GAUGE(ias_kt7m, 206, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
