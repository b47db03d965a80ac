// GPWS control panel: the GPWS and G/S guarded switches, which let the aural alerts
// sound, the TEST push-button with its lamp, and the ground proximity logic itself. Each
// frame the modes are evaluated from the radio altitude, descent rate, terrain closure
// rate, airspeed and configuration, and the first mode that applies, in priority order,
// gives the one alert code the indicator shows.
#include <cstdint>

#include "alerting/gpws.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/mouse.h"
#include "framework/numeric.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {
using sound::Sound;

#define GPWS_STATE(X)                                                                     \
    X(u8, gpws_switch, 1) X(u8, gs_switch, 1) X(u8, gpws_guard, 0) X(u8, gs_guard, 0)     \
    X(u8, gpws_test_request, 0) X(u8, gpws_test_phase, 0) X(u32, gpws_test_end_tick, 0)   \
    X(u8, gpws_mode1, 0) X(u8, gpws_mode2, 0) X(u8, gpws_mode4a, 0) X(u8, gpws_mode4b, 0) \
    X(u8, gpws_mode4c, 0) X(u8, gpws_mode5, 0) X(u32, gpws_sampler_end_tick, 0)           \
    X(i32, gpws_previous_ra, 0) X(i32, gpws_closure_rate, 0)                              \
    X(i32, gpws_mode2_altitude_mark, 0) X(u8, gpws_mode4c_arming, 0)                      \
    X(u32, gpws_highest_ra, 0)
KT7M_STATE(gpws_kt7m, GPWS_STATE)

constexpr auto chain = make_chain(
    background(0x3570, 0x2),                     // face: both guards raised, lamp, TEST
    icon(0x3600, 0, 100, 0x3),                   // red guard closed over GPWS
    icon(0x3610, 39, 100, 0x3),                  // grey guard closed over G/S
    icon(0x3580, 0, 0, 0x4003),                  // legends
    icon(0x3220, 11, 135, 0x3).hidden(),         // GPWS at OFF
    icon(0x3230, 11, 151, 0x3).hidden(),         // GPWS at ON
    icon(0x3220, 51, 135, 0x3).hidden(),         // G/S at OFF
    icon(0x3230, 51, 151, 0x3).hidden(),         // G/S at ON
    icon(0x1200, 9, 64, 0x7).hidden());          // TEST lamp

constexpr int closed_gpws_guard = 1, closed_gs_guard = 2, gpws_off = 4, gpws_on = 5, gs_off = 6,
              gs_on = 7, test_lamp = 8;

// ---- Switches -------------------------------------------------------------------------
//
// The ON half closes the guard over a switch already at ON ("CACHEMETAL"), or brings the
// switch back to ON ("CLICK"); the OFF half lifts a closed guard, silently, and only then
// moves the switch to OFF.
constexpr GuardedSwitch gpws{&gpws_switch, &gpws_guard, 1, 0};
constexpr GuardedSwitch gs{&gs_switch, &gs_guard, 1, 0};

template <const GuardedSwitch& S>
void toward_on() {
    if (at_normal(S)) {
        *S.guard = 0;
        sound::play(Sound::CACHEMETAL);
    } else {
        sound::play(Sound::CLICK);
        *S.position = S.normal;
    }
}

template <const GuardedSwitch& S>
void toward_off() {
    if (!guard_open(S)) {
        *S.guard = 1;
    } else if (*S.position != S.away) {
        sound::play(Sound::CLICK);
        *S.position = S.away;
    }
}

void toggle_test_request() { gpws_test_request = gpws_test_request == 1 ? 0 : 1; }

constinit auto mouse = mouse_areas(
    area(0, 150, 36, 50, cursor::up, click::left, on_click<toward_on<gpws>>),
    area(0, 100, 36, 50, cursor::down, click::left, on_click<toward_off<gpws>>),
    area(39, 150, 36, 50, cursor::up, click::left, on_click<toward_on<gs>>),
    area(39, 100, 36, 50, cursor::down, click::left, on_click<toward_off<gs>>),
    area(39, 55, 33, 33, cursor::hand, click::left, on_click<toggle_test_request>));

// ---- Logic ----------------------------------------------------------------------------

struct Inputs {
    double ra;        // radio altitude, feet
    double vs;        // vertical speed, ft/min
    double ias;
    double flaps;
    double gear;
    bool gs_received;
    double gs_needle;
    double n1_1, n1_2;
    bool on_ground;
    double altitude;  // indicated, feet
    double tick;
};

double read(TokenRecord& var) { return finite_or(host::read(var), 0.0); }

Inputs read_inputs() {
    return Inputs{
        read(hostvar::radio_altitude) * host_units::feet_per_metre,
        finite_or(vertical_speed_fpm, 0.0),
        read(hostvar::indicated_airspeed),
        read(hostvar::flaps_angle),
        read(hostvar::gear_centre_position),
        host::read(hostvar::glideslope_received) == 1.0,
        read(hostvar::glideslope_needle),
        read(hostvar::eng1_n1),
        read(hostvar::eng2_n1),
        host::read(hostvar::on_ground) == 1.0,
        read(hostvar::altitude),
        read(hostvar::tick18),
    };
}

// Whole feet, truncated toward zero.
i32 feet(double v) { return to_int<i32>(v); }

// ---- The alert envelopes: heights in feet, rates in ft/min, speeds in knots ------------

// One leg of an envelope's edge: from `from` on, a height of `base` rising by `slope` for
// each unit beyond (ft/min of descent or of closure).
struct Leg {
    double from, slope, base;
};
i32 height(const Leg& l, double x) { return feet((x - l.from) * l.slope + l.base); }

// A height limit that is `low` up to `from` knots, rises by `slope` ft a knot, and stays
// at `high` from `to` knots on.
struct SpeedLimit {
    double from, to, low, high, slope;
};
i32 speed_limit(double ias, const SpeedLimit& l) {
    if (ias <= l.from) return feet(l.low);
    if (ias >= l.to) return feet(l.high);
    return feet((ias - l.from) * l.slope + l.low);
}

// Mode 1, excessive descent rate: from 10 to 2450 ft, descending at 1000 ft/min or more.
constexpr double mode1_floor = 10, mode1_ceiling = 2450;
constexpr Leg sink_rate_leg{1000, 0.61, 10};
constexpr Leg mode1_pull_up_leg{1800, 0.377, 350};

// Mode 2, excessive closure rate: the trigger height by closure rate, 2000 ft from 9000
// ft/min on; PULL UP at half that height. Above 30 ft, flaps under 4 degrees, no glide
// slope, and up to a height that rises with the airspeed. A climb of 300 ft ends it.
constexpr double mode2_floor = 30, mode2_flaps = 4, mode2_climb_ends = 300;
constexpr double closure_cap_rate = 9000, closure_cap_height = 2000;
constexpr Leg closure_legs[] = {{8000, 0.2, 1800}, {3500, 0.122, 1250}, {2000, 0.81, 30}};
constexpr SpeedLimit mode2_limit{230, 330, 1650, 2000, 3.5};

// Modes 4, too low with the gear (4A) or the flaps (4B) up, or after take-off (4C): below
// 1000 ft and above 30, under a height that rises with the airspeed.
constexpr double mode4_floor = 30, mode4_ceiling = 1000;
constexpr double gear_up_below = 10, gear_down_above = 15000;  // gear position, 0..16383
constexpr double mode4_flaps = 4;
constexpr SpeedLimit mode4a_limit{200, 270, 500, 1000, 7.143};
constexpr SpeedLimit mode4b_limit{165, 270, 245, 1000, 7.19};
constexpr SpeedLimit mode4c_limit{200, 270, 667, 1000, 9.51};
// N1 percentages: an engine under them counts as at low power, in 4A below or above its
// knee speed, in 4B at any speed.
constexpr double mode4a_n1_slow = 90, mode4a_n1_fast = 80, mode4b_n1 = 90;
constexpr double take_off_n1 = 90;                 // percent: 4C arms on the ground above it
constexpr std::uint64_t sink_after_take_off = 75;  // percent of the highest height reached

// Mode 5, below the glide slope: gear down, engines under 90 % N1, deviations in needle
// units.
constexpr double mode5_gear_down = 11700, mode5_n1 = 90;
constexpr double mode5_floor = 100, mode5_knee = 150, mode5_ceiling = 1000;
constexpr double mode5_low_deviation = -100, mode5_high_deviation = -80;

// A deadline on the 18-per-second clock is reached when the clock gets there, or when it
// lies further ahead than it was ever set: the host's clock went back (a flight reloaded)
// and waiting for it would hold the sampler or the test for good.
bool reached(double tick, u32 deadline, double period) {
    const double d = static_cast<double>(deadline);
    return tick >= d || d - tick > period;
}

u8 mode1(const Inputs& in) {
    if (in.ra > mode1_ceiling || in.ra <= mode1_floor || in.vs > -sink_rate_leg.from) return 0;
    const i32 sink_rate = height(sink_rate_leg, -in.vs);
    const i32 pull_up = in.vs <= -mode1_pull_up_leg.from ? height(mode1_pull_up_leg, -in.vs) : 0;
    if (in.ra <= pull_up) return 2;
    if (in.ra <= sink_rate) return 1;
    return 0;
}

void sample_closure_rate(const Inputs& in) {
    constexpr double period = 18;  // ticks: a second
    constexpr double seconds_per_minute = 60;
    if (!reached(in.tick, gpws_sampler_end_tick, period)) return;
    gpws_closure_rate = to_int<i32>((in.ra - gpws_previous_ra) * seconds_per_minute);
    gpws_previous_ra = feet(in.ra);
    gpws_sampler_end_tick = to_int<u32>(in.tick + period);
}

i32 closure_trigger_height(i32 r) {
    const double rate = r;
    if (rate <= -closure_cap_rate) return feet(closure_cap_height);
    for (const Leg& l : closure_legs)
        if (rate <= -l.from) return height(l, -rate);
    return 0;
}

void mode2(const Inputs& in) {
    const i32 upper = speed_limit(in.ias, mode2_limit);
    if (in.ra > upper || in.ra <= mode2_floor || in.flaps >= mode2_flaps || in.gs_received) {
        gpws_mode2 = 0;
        return;
    }
    const i32 e = closure_trigger_height(gpws_closure_rate);
    const i32 h = e >> 1;
    if (in.ra <= h) {
        gpws_mode2 = 2;
        gpws_mode2_altitude_mark = feet(in.altitude);
    } else if (in.ra <= e) {
        // A radio altitude back between the two heights keeps PULL UP.
        if (gpws_alert_code != gpws::closure_pull_up) gpws_mode2 = 1;
    } else {
        gpws_mode2 = 0;
    }
    if (gpws_mode2 == 2 && in.altitude > static_cast<double>(gpws_mode2_altitude_mark) + mode2_climb_ends)
        gpws_mode2 = 0;
}

bool either_below(const Inputs& in, double n1) { return in.n1_1 < n1 || in.n1_2 < n1; }

// Modes 4A and 4B: below the limit with an engine under `n1` the mode takes `low` or
// `high` by the side of `knee` knots the airspeed is on; with both engines above it the
// mode keeps its state.
void too_low(u8& mode, const Inputs& in, i32 limit, double knee, double n1_low, double n1_high) {
    if (in.ra > limit) {
        mode = 0;
    } else if (in.ias <= knee) {
        if (either_below(in, n1_low)) mode = 1;
    } else if (either_below(in, n1_high)) {
        mode = 2;
    }
}

void mode4a(const Inputs& in) {
    if (in.ra > mode4_ceiling || in.ra <= mode4_floor || in.gear >= gear_up_below) {
        gpws_mode4a = 0;
        return;
    }
    too_low(gpws_mode4a, in, speed_limit(in.ias, mode4a_limit), mode4a_limit.from, mode4a_n1_slow, mode4a_n1_fast);
}

void mode4b(const Inputs& in) {
    if (in.ra > mode4_ceiling || in.ra <= mode4_floor || in.gear <= gear_down_above || in.flaps >= mode4_flaps) {
        gpws_mode4b = 0;
        return;
    }
    too_low(gpws_mode4b, in, speed_limit(in.ias, mode4b_limit), mode4b_limit.from, mode4b_n1, mode4b_n1);
}

void mode4c(const Inputs& in) {
    if ((in.on_ground && (in.n1_1 > take_off_n1 || in.n1_2 > take_off_n1)) || ap_go_around == 1) {
        gpws_mode4c_arming = 2;
        gpws_highest_ra = 0;
    }
    if (gpws_mode4c_arming == 2 && in.ra >= mode4_floor) gpws_mode4c_arming = 1;
    if (in.ra > mode4_ceiling) {
        gpws_mode4c_arming = 0;
        gpws_highest_ra = 0;
    }
    const i32 limit = speed_limit(in.ias, mode4c_limit);
    if (in.ra >= static_cast<double>(gpws_highest_ra)) gpws_highest_ra = to_int<u32>(in.ra);
    if (in.ra <= limit && in.ra > mode4_floor && gpws_mode4c_arming == 1)
        gpws_mode4c =
            in.ra <= static_cast<double>(static_cast<std::uint64_t>(gpws_highest_ra) * sink_after_take_off / 100) ? 1
                                                                                                               : 0;
    else
        gpws_mode4c = 0;
}

u8 mode5(const Inputs& in) {
    if (!in.gs_received || in.gear < mode5_gear_down || in.n1_1 >= mode5_n1 || in.n1_2 >= mode5_n1) return 0;
    const bool high = in.ra > mode5_knee && in.ra <= mode5_ceiling && in.gs_needle < mode5_high_deviation;
    const bool low = in.ra > mode5_floor && in.ra <= mode5_knee && in.gs_needle < mode5_low_deviation;
    return high || low ? 1 : 0;
}

struct Alert {
    const u8* mode;
    u8 state;
    i16 code;
    Sound sound;
    const u8* enabled_by;
};

constexpr Alert alerts[] = {
    {&gpws_mode1, 1, 10, Sound::GPWSPULLUP, &gpws_switch},
    {&gpws_mode1, 2, 12, Sound::GPWSPULLUP, &gpws_switch},
    {&gpws_mode2, 1, 20, Sound::GPWSPULLUP, &gpws_switch},
    {&gpws_mode2, 2, 22, Sound::GPWSPULLUP, &gpws_switch},
    {&gpws_mode4a, 1, 410, Sound::GPWSPULLUP, &gpws_switch},
    {&gpws_mode4a, 2, 412, Sound::GPWSPULLUP, &gpws_switch},
    {&gpws_mode4b, 1, 420, Sound::GPWSPULLUP, &gpws_switch},
    {&gpws_mode4b, 2, 422, Sound::GPWSPULLUP, &gpws_switch},
    {&gpws_mode4c, 1, 43, Sound::GPWSPULLUP, &gpws_switch},
    {&gpws_mode5, 1, gpws::below_glide_slope, Sound::GPWSGLIDESLOPE, &gs_switch},
};

// The first alert whose mode state applies; an alert asks for its voice every frame it lasts.
void publish_alert() {
    for (const Alert& a : alerts) {
        if (*a.mode != a.state) continue;
        gpws_alert_code = a.code;
        if (*a.enabled_by == 1 && radio_altimeter_valid == 1) sound::play(a.sound);
        return;
    }
    gpws_alert_code = gpws::no_alert;
}

void cancel_test() {
    gpws_test_request = 0;
    gpws_test_phase = 0;
    gpws_test_end_tick = 0;
}

// The self-test: "GPWSGLIDESLOPE", two seconds later "GPWSPULLUP" (only with the essential
// bus), two seconds later the end. Only on the ground or well clear of it, with no alert.
void run_test(const Inputs& in) {
    constexpr double message = 36;          // ticks: two seconds
    constexpr double clear_of_ground = 1500;  // ft: in flight, the test runs only above it
    if (gpws_test_request != 1 || (!in.on_ground && in.ra <= clear_of_ground) || gpws_alert_code != gpws::no_alert ||
        dc_power_available != 1) {
        cancel_test();
        return;
    }
    if (radio_altimeter_valid != 1) {
        cancel_test();
        return;
    }
    if (gpws_test_phase == 0) {
        sound::play(Sound::GPWSGLIDESLOPE);
        gpws_test_end_tick = to_int<u32>(in.tick + message);
        gpws_test_phase = 1;
    } else if (reached(in.tick, gpws_test_end_tick, message)) {
        if (gpws_test_phase == 1 && essential_bus_powered == 1) {
            sound::play(Sound::GPWSPULLUP);
            gpws_test_end_tick = to_int<u32>(in.tick + message);
            gpws_test_phase = 2;
        } else {
            cancel_test();
        }
    }
}

void show_switch(const Gauge& g, const GuardedSwitch& s, int closed, int off, int on) {
    const bool guarded = !guard_open(s);
    g.show(closed, guarded);
    g.show(on, !guarded && *s.position == 1);
    g.show(off, !guarded && *s.position != 1);
}

void update(const Gauge& g) {
    show_switch(g, gpws, closed_gpws_guard, gpws_off, gpws_on);
    show_switch(g, gs, closed_gs_guard, gs_off, gs_on);
    g.show(test_lamp, gpws_test_request == 1 && dc_power_available == 1 && radio_altimeter_valid == 1);
    if (dc_power_available != 1) gpws_test_request = 0;

    const Inputs in = read_inputs();
    if (dc_power_available == 1 && radio_altimeter_valid == 1) {
        gpws_mode1 = mode1(in);
        sample_closure_rate(in);
        mode2(in);
        mode4a(in);
        mode4b(in);
        mode4c(in);
        gpws_mode5 = mode5(in);
    }
    publish_alert();
    run_test(in);
}

}  // namespace
KT7M_GAUGE(gpws_kt7m, 107, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
