// The two HSIs. The first computes everything: the card, course arrow and deviation bar,
// TO/FROM, the glide slope, the NAV, GS and OFF flags, the COURSE and DME windows and
// the heading bug with its digits, which show for 30 ticks after the last heading knob
// click. The second, for another panel window, has the same chain and knobs and shows
// what the first decided through the flag variables.
#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "guidance/flags.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"
#include "guidance/dme_drums.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::guidance;

// Turns host readings into stored pointers, digits and flags once a frame, then shows pictures
// from them. Clicks on either instrument write the shared knob and bug variables, or send a course
// to the host that returns with a later reading. Within update the order matters: readings come
// first, the digits are split from them, and a lost supply then overrides the flags just before
// they are shown. The second instrument runs the showing step alone, so its pictures stay as they
// were last decided if the first is not updating.
#define HSI_STATE(X)                        \
    X(u32, hsi_course_whole, 0)             \
    X(f64, hsi_card_heading, 0.0)           \
    X(f64, hsi_deviation, 0.0)              \
    X(u32, hsi_course_pointer, 0)           \
    X(u32, hsi_bug_pointer, 0)              \
    X(f64, hsi_gs_pointer, 0.0)             \
    X(u16, hsi_course_knob_angle, 0)        \
    X(u16, hsi_heading_knob_angle, 0)       \
    X(u8, hsi_dme_selector, 0)              \
    X(f64, dme_distance_shown, 0.0)         \
    X(u32, course_hundreds_digit, 0)        \
    X(u32, course_tens_digit, 0)            \
    X(f64, course_units_value, 0.0)         \
    X(f64, course_hundreds_drum, 0.0)       \
    X(f64, course_tens_drum, 0.0)           \
    X(f64, course_units_drum, 0.0)          \
    X(u32, bug_hundreds_digit, 0)           \
    X(u32, bug_tens_digit, 0)               \
    X(u32, bug_units_digit, 0)              \
    X(u8, bug_digits_request, 0)            \
    X(u8, bug_digits_running, 0)            \
    X(i32, bug_digits_start, 0)             \
    X(u8, hsi_to_shown, 0)                  \
    X(u8, hsi_from_shown, 0)                \
    X(u8, hsi_gs_flag_shown, 0)             \
    X(u8, hsi_gs_scale_shown, 0)            \
    X(u8, hsi_nav_flag_shown, 0)            \
    X(u8, hsi_dme_shutter_shown, 0)         \
    X(u8, hsi_off_flag_shown, 0)            \
    X(u8, hsi_bug_digits_shown, 0)
KT7M_STATE(hsi_kt7m, HSI_STATE)

// The updates of the first HSI: both HSIs draw the COURSE drums, which roll once per update.
u32 hsi_updates = 0;

constexpr word localizer_bit = 0x80;
constexpr word glideslope_bit = 0x40;
constexpr int bug_digits_ticks = 30;

// The radio bus is left out because the card, course arrow and bug need none; what depends on a
// radio signal tests its bus as well.
bool hsi_powered() { return on(ac_phase_a_powered) && on(tadg_running); }

// ---- Element chain ---------------------------------------------------------------------

enum Pos {
    // The names must follow the order of the chain, starting at 1 after the background. The
    // assertion below the chain checks the length alone, so two swapped elements would still build
    // and the wrong picture would be shown or hidden.
    card = 1, course_arrow, nav_flag, from_triangle, to_triangle, deviation_bar, gs_scale, gs_pointer, gs_flag,
    bug_pointer, aircraft, course_units, course_tens, course_hundreds, dme_window, dme_units, dme_tens,
    dme_hundreds, dme2_legend, dme_shutter, course_knob_day, heading_knob_day, course_knob_night,
    heading_knob_night, off_flag, gps, bug_units, bug_tens, bug_hundreds,
};

double card_rotation() { return hsi_card_heading; }
// Without power the bar is drawn centred, while hsi_deviation keeps its last reading.
double deviation_offset() { return hsi_powered() ? hsi_deviation : 0.0; }
// The pointer stands on its scale, -1 parked below it.
double gs_pointer_value() { return clamp_in_place(hsi_gs_pointer, -1.0, 11.0); }

// The repeated 0 at the end lets a drum roll on from 9 to 0 without running off the picture.
constexpr word strip = 0x4140;           // 0 to 9 and 0 again
constexpr word hundreds_strip = 0x4130;  // 0 to 3 and 0 again
constexpr std::int32_t pivot_x = 171, pivot_y = 157;

constexpr ElementDecl arrow_needle(word bitmap, std::int32_t px, std::int32_t py) {
    return needle(bitmap, pivot_x, pivot_y).pivot(px, py).value(needle_value<hsi_course_pointer>);
}

constexpr ElementDecl knob(word bitmap, std::int32_t x, ElementCallback angle) {
    return needle(bitmap, x, 246).pivot(25, 24).value(angle);
}

template <double& Position, const auto& Target, int Positions>
constexpr ElementCallback course_drum =
    drum::rolling_once_per_update<Position, Target, Positions, drum::Wrap::onto_zero, hsi_updates>;

constexpr auto chain = make_chain(
    background(0x4000),
    sprite(0x4010, 66, 52).value(element_value<card_rotation>, 2).scale(2, 1.0).texture_scale(1.0f, 1.0f),
    arrow_needle(0x4020, 73, 101),
    arrow_needle(0x4030, -20, 29).hidden(),
    arrow_needle(0x4040, 10, -54).hidden(),
    arrow_needle(0x4050, 10, 53).hidden(),
    sprite(0x4070, 98, 84)
        .value(element_value<deviation_offset>, 0).scale(0, -0.45)
        .value(needle_value<hsi_course_pointer>, 2).scale(2, -1.0)
        .texture_scale(1.0f, 1.0f),
    icon(0x4080, 98, 100).hidden(),
    moving_image(0x4100, 0, 98, 84).x_range(0.0, 0.0).y_range(-1.0, 11.0)
        .value_x(drum::level).value_y(element_value<gs_pointer_value>),
    icon(0x4060, 98, 144).hidden(),
    needle(0x4110, pivot_x, pivot_y).pivot(13, 116).value(needle_value<hsi_bug_pointer>),
    icon(0x4120, 159, 141),
    drum_strip(strip, 0, 93, 26, drum::ten,
               course_drum<course_units_drum, course_units_value, drum::ten>),
    drum_strip(strip, 0, 75, 26, drum::ten,
               course_drum<course_tens_drum, course_tens_digit, drum::ten>),
    drum_strip(hundreds_strip, 0, 57, 26, drum::four,
               course_drum<course_hundreds_drum, course_hundreds_digit, drum::four>),
    icon(0x4900, 231, 24).hidden(),
    drum_strip(strip, 0, 269, 26, drum::ten, dme_units_shown).hidden(),
    drum_strip(strip, 0, 251, 26, drum::ten, dme_tens_shown).hidden(),
    drum_strip(strip, 0, 233, 26, drum::ten, dme_hundreds_shown).hidden(),
    icon(0x4150, 237, 52).hidden(),
    icon(0x4160, 232, 32).hidden(),
    knob(0x4170, 52, needle_value<hsi_course_knob_angle>),
    knob(0x4210, 298, needle_value<hsi_heading_knob_angle>),
    knob(0x4730, 52, needle_value<hsi_course_knob_angle>).hidden(),
    knob(0x4740, 298, needle_value<hsi_heading_knob_angle>).hidden(),
    icon(0x4240, 234, 77).hidden(),
    icon(0x4250, 271, 89).hidden(),
    // The bug digits stand still; a bug written from outside keeps them on their strips.
    drum_strip(strip, 0, 181, 14, drum::ten, clamped_needle<bug_units_digit, 0, 9>).hidden(),
    drum_strip(strip, 0, 163, 14, drum::ten, clamped_needle<bug_tens_digit, 0, 9>).hidden(),
    drum_strip(hundreds_strip, 0, 145, 14, drum::four, clamped_needle<bug_hundreds_digit, 0, 3>).hidden());

static_assert(chain.size() == bug_hundreds + 1);

// ---- Mouse areas -----------------------------------------------------------------------

// A knob picture turns 5 units a click (50 for the outer ring) and goes round through 360.
template <u16& Angle, int Step>
void turn_knob() {
    // The sign of Step gives the direction and its size the amount, so the comparisons below work
    // on a positive number.
    constexpr int step = Step < 0 ? -Step : Step;
    // The highest angle that may still go up: 355 gives 360 in steps of 5, and 300 gives 350 in
    // steps of 50. Above it the next click gives 0.
    constexpr int last_up = step == 5 ? 355 : 300;
    // The test comes before the subtraction because the angle is unsigned: 30 less 50 would wrap
    // to a huge number, and gives 360 instead.
    if (Step < 0)
        Angle = Angle <= step ? 360 : static_cast<u16>(Angle - step);
    else
        Angle = Angle > last_up ? 0 : static_cast<u16>(Angle + step);
}

// The course the host holds, as a whole number of degrees on the card. A host course off
// the card (360 or more) is taken round, so the knob never sends a course below 0.
u32 whole_course() { return to_int<u32>(host::read(hostvar::nav1_obs_course)) % 360; }

// The new course goes to the host and is not stored here, so the window and arrow follow when
// update next reads the course. The knob picture turns at once.
template <int Step>
void course_click() {
    // Never above 359, which the cases below rely on: going down 10 from 5 gives 355, and going up
    // 10 from 355 gives 5.
    const u32 c = whole_course();
    u32 sent = 0;
    switch (Step) {
        case -1: sent = c == 0 ? 359 : c - 1; break;
        case 1: sent = c >= 359 ? 0 : c + 1; break;
        case -10: sent = c >= 10 ? c - 10 : c + 350; break;
        // 350 sends 360, which whole_course counts as 0.
        default: sent = c <= 350 ? c + 10 : c - 350; break;
    }
    host::send_key_event(key::nav1_obs_set, sent);
    turn_knob<hsi_course_knob_angle, Step * 5>();
}

// Unlike the course, the bug is held in the module and changed directly. It is unsigned, so each
// downward case tests for the wrap before it subtracts.
template <int Step>
void bug_click() {
    u32& b = hsi_heading_bug;
    switch (Step) {
        case -1: b = b == 0 ? 359 : b - 1; break;
        case 1: b = b < 359 ? b + 1 : 0; break;
        case -10: b = b < 10 ? b + 350 : b - 10; break;
        default: b = b < 351 ? b + 10 : b - 350; break;  // 350 gives 360 for one click
    }
    // Only a request: the timer in update takes it up, so clicks on the second instrument light
    // the digits on both.
    bug_digits_request = 1;
    turn_knob<hsi_heading_knob_angle, Step * 5>();
}

// Goes round 0, 1, 2 and back to 0, that is closed, first receiver, second receiver. A value above
// 2 also goes to 0.
void dme_selector_click() { hsi_dme_selector = hsi_dme_selector >= 2 ? 0 : static_cast<u8>(hsi_dme_selector + 1); }

constexpr word knob_size = 42;

// Both HSIs have the same knobs, acting on the same variables.
constexpr auto hsi_mouse() {
    // Each knob is cut into four squares: the left half goes down and the right half up, the upper
    // pair by 1 degree and the lower pair by 10. Holding the button repeats the click, except on
    // the DME window.
    return mouse_areas(
        area(9, 203, knob_size, knob_size, cursor::down, click::left_repeat, on_click<course_click<-1>>),
        area(51, 203, knob_size, knob_size, cursor::up, click::left_repeat, on_click<course_click<1>>),
        area(9, 245, knob_size, knob_size, cursor::down, click::left_repeat, on_click<course_click<-10>>),
        area(51, 245, knob_size, knob_size, cursor::up, click::left_repeat, on_click<course_click<10>>),
        area(256, 203, knob_size, knob_size, cursor::down, click::left_repeat, on_click<bug_click<-1>>),
        area(298, 203, knob_size, knob_size, cursor::up, click::left_repeat, on_click<bug_click<1>>),
        area(256, 245, knob_size, knob_size, cursor::down, click::left_repeat, on_click<bug_click<-10>>),
        area(298, 245, knob_size, knob_size, cursor::up, click::left_repeat, on_click<bug_click<10>>),
        area(217, 13, 85, 60, cursor::hand, click::left, on_click<dme_selector_click>));
}
// Each instrument gets a table of its own, built from the same list.
constinit auto mouse = hsi_mouse();
constinit auto mini_mouse = hsi_mouse();

// ---- Per frame -------------------------------------------------------------------------

bool station_bit(word flags_word, word mask) { return (flags_word & mask) != 0; }

bool host_flag_set(TokenRecord& var) { return host::read_word(var) == 1; }

// What both HSIs show of the DME window, the GPS annunciator and the knobs.
void show_shared(const Gauge& g) {
    // A selector off 0 to 2 counts as closed, as 0 does.
    const u8 sel = hsi_dme_selector;
    const bool open = sel == 1 || sel == 2;
    g.show(dme_window, open);
    g.show(dme_units, open);
    g.show(dme_tens, open);
    g.show(dme_hundreds, open);
    g.show(dme2_legend, sel == 2);
    // The shutter belongs to an open window, so the flag has no effect while the selector is at 0,
    // even when a lost supply has set it.
    g.show(dme_shutter, open && on(hsi_dme_shutter_shown));
    const bool gps_nav = host::read(hostvar::gps_drives_nav) == 1.0 &&
                         (on(ac_phase_a_powered) || !host_flag_set(hostvar::electrical_failure)) &&
                         on(tadg_running);
    g.show(gps, gps_nav);
    // The night knobs follow the lighting flag alone, with no supply test.
    const bool night = on(night_lighting);
    g.show(course_knob_day, !night);
    g.show(heading_knob_day, !night);
    g.show(course_knob_night, night);
    g.show(heading_knob_night, night);
}

// Decides nothing about the signals and just reads the stored flags, which is why it can serve as
// the second instrument's whole update.
void show_flags(const Gauge& g) {
    g.show(to_triangle, on(hsi_to_shown));
    // TO wins if both flags are set, so the two triangles cannot show together.
    g.show(from_triangle, on(hsi_from_shown) && !on(hsi_to_shown));
    g.show(gs_scale, on(hsi_gs_scale_shown));
    g.show(gs_flag, on(hsi_gs_flag_shown));
    g.show(nav_flag, on(hsi_nav_flag_shown));
    g.show(off_flag, on(hsi_off_flag_shown));
    g.show(bug_units, on(hsi_bug_digits_shown));
    g.show(bug_tens, on(hsi_bug_digits_shown));
    g.show(bug_hundreds, on(hsi_bug_digits_shown));
    show_shared(g);
}

// Moves the pointer at most one unit a frame, so it slides instead of jumping. Without a signal it
// sinks to its parking place at -1.
void move_gs_pointer(bool receiving) {
    if (!receiving) {
        hsi_gs_pointer -= 1.0;
        // Written as a negation so that a value that is not a number, which fails every such
        // comparison, is parked too.
        if (!(hsi_gs_pointer > -1.0)) hsi_gs_pointer = -1.0;
        return;
    }
    const double needle = host::read(hostvar::glideslope_needle);
    if (!std::isfinite(needle)) return;  // nothing to follow: the pointer stays
    // Puts the needle on the scale: -120 gives 0, 0 gives 6 and 100 gives 11. Anything beyond is
    // held at the ends, so a received signal cannot park the pointer.
    double target = (needle + 120.0) / 20.0;
    target = target < 0.0 ? 0.0 : (target > 11.0 ? 11.0 : target);
    double& p = hsi_gs_pointer;
    // Steps of one could never bring an infinite or undefined value back, so the pointer starts
    // again from its parking place.
    if (!std::isfinite(p)) p = -1.0;
    // Within one unit the pointer lands exactly on the target, which stops it from swinging about
    // it. From -1 to a target of 6 it takes seven frames.
    if (p < target - 1.0)
        p += 1.0;
    else if (p > target + 1.0)
        p -= 1.0;
    else
        p = target;
}

// The DME distance of one receiver, 0 (behind the shutter) without a reading or a supply.
double dme_reading(TokenRecord& distance, bool supplied, u8& shutter) {
    const double d = host::read(distance);
    // The shutter flag is written on both paths, so one left by the other receiver cannot remain
    // after the selector changes.
    if (supplied && is_distance(d)) {
        shutter = 0;
        return d;
    }
    shutter = 1;
    return 0.0;
}

void set_course_and_bug_digits() {
    // For 247 the digits are 2, then 47 / 10 = 4, then 247 - 200 - 40 = 7. The whole course must
    // already be set for this frame, or the window would lag behind the arrow.
    const u32 course = hsi_course_whole;
    course_hundreds_digit = course / 100;
    course_tens_digit = (course - 100 * course_hundreds_digit) / 10;
    course_units_value = static_cast<double>(course - 100 * course_hundreds_digit - 10 * course_tens_digit);
    const u32 bug = hsi_heading_bug;
    bug_hundreds_digit = bug / 100;
    // The same digit by another route: 247 / 10 is 24, less 20 leaves 4.
    bug_tens_digit = bug / 10 - 10 * bug_hundreds_digit;
    bug_units_digit = bug - 100 * bug_hundreds_digit - 10 * bug_tens_digit;
}

void run_bug_digits_timer(i32 now) {
    // A click while the digits are already showing takes two frames: the first stops the timer and
    // leaves the request standing, the second starts it again from the new tick. The digits stay
    // visible meanwhile, because stopping does not clear their flag.
    if (on(bug_digits_request)) {
        if (!on(bug_digits_running)) {
            hsi_bug_digits_shown = 1;
            bug_digits_start = now;
            bug_digits_running = 1;
            bug_digits_request = 0;
        } else {
            bug_digits_running = 0;  // restarted on the next frame
        }
    } else if (on(bug_digits_running) && now >= sat_add<i32>(bug_digits_start, bug_digits_ticks)) {
        // A start at tick 100 ends at 130. The saturating sum keeps a start near the largest tick
        // from wrapping to a negative end, which would put the digits out at once.
        hsi_bug_digits_shown = 0;
        bug_digits_running = 0;
        bug_digits_request = 0;
    }
}

struct Inputs {
    bool power;   // AC phase A and the TADG
    bool radio1;  // radio bus 1
    double heading;
    double course;  // NAV 1 OBS
    word to_from;
    word station;  // NAV 1 station flags
    double gs_received;
    double dme;  // NAV 1 DME, for the NAV flag
    double cdi;
    double tick;
    bool electrical_failure;
    bool hsi_failure;
};

Inputs read_inputs() {
    return Inputs{
        .power = hsi_powered(),
        .radio1 = on(radio_bus_1_powered),
        .heading = host::read(hostvar::heading),
        .course = host::read(hostvar::nav1_obs_course),
        .to_from = host::read_word(hostvar::nav1_to_from),
        .station = host::read_word(hostvar::nav1_station_flags),
        .gs_received = host::read(hostvar::glideslope_received),
        .dme = host::read(hostvar::dme_distance),
        .cdi = host::read(hostvar::nav1_cdi_needle),
        .tick = host::read(hostvar::tick18),
        .electrical_failure = host_flag_set(hostvar::electrical_failure),
        .hsi_failure = host_flag_set(hostvar::hsi_failure),
    };
}

// The course arrow and the bug turn with the card while the HSI has power.
void set_pointers(const Inputs& in) {
    if (in.power) {
        hsi_course_pointer = to_int<u32>(360.0 - in.heading + in.course);
        hsi_bug_pointer = to_int<u32>(360.0 - in.heading + static_cast<double>(hsi_heading_bug));
    }
    hsi_course_whole = to_int<u32>(in.course);
}

// TO/FROM, the station's kind and the GS scale or flag.
void set_station_flags(const Inputs& in) {
    if (in.power && in.radio1) {
        switch (in.to_from) {
            case 0: hsi_to_shown = 0; hsi_from_shown = 0; break;
            case 1: hsi_to_shown = 1; hsi_from_shown = 0; break;
            case 2: hsi_to_shown = 0; hsi_from_shown = 1; break;
            default: break;
        }
    }

    nav1_has_glideslope = station_bit(in.station, glideslope_bit) ? 1 : 0;
    nav1_is_localizer = station_bit(in.station, localizer_bit) ? 1 : 0;

    if (in.gs_received == 1.0 && in.power && in.radio1) {
        hsi_gs_scale_shown = 1;
        hsi_gs_flag_shown = 0;
    } else if (in.gs_received == 0.0 && on(nav1_has_glideslope) && in.power) {
        hsi_gs_scale_shown = 0;
        hsi_gs_flag_shown = 1;
    } else {
        hsi_gs_scale_shown = 0;
        hsi_gs_flag_shown = 0;
    }
}

// The DME window's distance, by the selector: DME 1 or DME 2, each with its radio bus.
void set_dme_distance(const Inputs& in) {
    switch (hsi_dme_selector) {
        case 1:
            dme_distance_shown = dme_reading(hostvar::dme1_distance, in.power && in.radio1, hsi_dme_shutter_shown);
            break;
        case 2:
            dme_distance_shown =
                dme_reading(hostvar::dme2_distance, in.power && on(radio_bus_2_powered), hsi_dme_shutter_shown);
            break;
        default: dme_distance_shown = 0.0; hsi_dme_shutter_shown = 0; break;
    }
}

// Without AC phase A, the TADG or with the host's electrical failure, everything is
// flagged; the OFF flag also shows the HSI's own failure.
void set_failure_flags(const Inputs& in) {
    const bool dead = !in.power || in.electrical_failure;
    if (dead) {
        hsi_bug_digits_shown = 0;
        hsi_to_shown = 0;
        hsi_from_shown = 0;
        hsi_gs_scale_shown = 0;
        hsi_gs_flag_shown = 1;
        hsi_nav_flag_shown = 1;
        hsi_dme_shutter_shown = 1;
    }
    hsi_off_flag_shown = in.hsi_failure || dead ? 1 : 0;
}

void update(const Gauge& g) {
    ++hsi_updates;
    const Inputs in = read_inputs();
    set_pointers(in);
    set_station_flags(in);

    // A distance the host cannot give is no signal either.
    const bool receiving = in.power && in.radio1;
    hsi_nav_flag_shown = !(in.dme > 0.0) || !receiving ? 1 : 0;
    move_gs_pointer(on(nav1_has_glideslope) && receiving);

    if (in.power) {
        take_reading(hsi_card_heading, in.heading);
        if (in.radio1) take_reading(hsi_deviation, in.cdi);
    }

    set_dme_distance(in);
    if (in.power) {
        set_dme_drums(dme_distance_shown);
        set_course_and_bug_digits();
    }
    run_bug_digits_timer(to_int<i32>(in.tick));
    set_failure_flags(in);
    show_flags(g);
}

}  // namespace
KT7M_GAUGE(hsi_kt7m, 210, chain, mouse, on_update<update>)
KT7M_GAUGE(hsimini_kt7m, 210, chain, mini_mouse, on_update<show_flags>)
}  // namespace kt7m::gauges
