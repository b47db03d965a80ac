// The flight director ADI and its computer. Each frame fdadi_kt7m turns the heading bug,
// NAV1 deviation, DME distance, glide slope and radio altitude into the two command bars,
// publishes the VOR intercept heading and the glide vertical-speed command the autopilot
// flies, and runs the attitude sphere, which topples without the TADG. fdadimini_kt7m, for
// another panel window, draws the same variables and shows the flags the first decided.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"
#include "guidance/attitude_display.h"
#include "guidance/autopilot.h"
#include "guidance/flags.h"
#include "guidance/flight_director.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::guidance;

// The bar values start at 6.0 because bar_target turns a command of 0 into 6, the middle of the
// bars' 0 to 12 travel. Both ADIs draw from these variables, but only fdadi_kt7m computes them.
#define FDADI_STATE(X)                        \
    X(u8, fd_go_around, 0)                    \
    X(f64, fd_roll_bar, 6.0)                  \
    X(f64, fd_pitch_bar, 6.0)                 \
    X(f64, fd_symbol_position, 5.0)           \
    X(f32, fd_index_knob, 0.0f)               \
    X(f64, fd_pitch_command, 6.0)             \
    X(f64, fd_heading_error, 6.0)             \
    X(i32, fd_heading_step, 0)                \
    X(f64, fd_heading_roll_command, 6.0)      \
    X(f64, fd_corrected_course, 0.0)          \
    X(f64, fd_course_width_0, 0.0)            \
    X(f64, fd_course_width_1, 0.0)            \
    X(f64, fd_course_width_2, 0.0)            \
    X(f64, fd_course_width_3, 0.0)            \
    X(f64, fd_course_width_4, 0.0)            \
    X(f64, fd_course_width_5, 0.0)            \
    X(u8, fd_width_state_a, 0)                \
    X(u8, fd_width_state_b, 0)                \
    X(i32, fd_intercept_angle, 0)             \
    X(f64, fd_vor_heading_error, 6.0)         \
    X(i32, fd_vor_step, 0)                    \
    X(f64, fd_vor_roll_command, 6.0)          \
    X(f64, fd_nominal_descent, -850.0)        \
    X(f64, fd_vs_sample_240, -850.0)          \
    X(f64, fd_vs_sample_220, -850.0)          \
    X(f64, fd_vs_sample_202, -850.0)          \
    X(f64, fd_vs_sample_mean, -850.0)         \
    X(f64, fd_glide_timer_a, 0.0)             \
    X(f64, fd_glide_timer_b, 0.0)             \
    X(u8, fd_glide_sampled_a, 0)              \
    X(u8, fd_glide_sampled_b, 0)              \
    X(u8, fd_front_course, 0)                 \
    X(f64, fd_glide_pitch_command, 0.0)       \
    X(f64, fd_glide_bar_target, 0.0)          \
    X(u8, fd_roll_state_bl, 0)                \
    X(u8, fd_roll_state_fi, 0)                \
    X(u8, fd_roll_state_vor, 0)               \
    X(u8, fd_roll_state_app, 0)               \
    X(u8, fd_pitch_state, 0)                  \
    X(u8, fd_glide_pitch_state, 0)            \
    X(u8, fd_flag_shown, 0)                   \
    X(u8, gyro_flag_shown, 0)                 \
    X(f64, adi_bank_display, 0.0)             \
    X(f64, adi_pitch_display, 0.0)            \
    X(u8, adi_bank_toppled, 0)                \
    X(u8, adi_pitch_toppled, 0)
KT7M_STATE(fdadi_kt7m, FDADI_STATE)

// ---- Element chain ---------------------------------------------------------------------

enum Pos { face_day = 0, sphere, bank_scale, aircraft, fd_flag, gyro_flag, pitch_bar, roll_bar, index_day,
           // These two exist only in the main gauge's chain. They stay behind the nine shared
           // positions so that show_flags can use the same fd_flag and gyro_flag numbers in both
           // gauges.
           face_night, index_night };

constinit NonlinearityEntry index_table[] = {
    {28, 280, -10}, {20, 271, -5}, {15, 256, 0}, {21, 242, 5}, {31, 233, 10}, {47, 231, 15}, {60, 238, 20},
};

// A moving image wants a value on both axes. The symbol and the bars travel on one, so the other
// is held at 1.0, the middle of its 0 to 2 range.
double fixed_axis() { return 1.0; }

constexpr ElementDecl index_needle(word bitmap, ElementCallback value) {
    return needle(bitmap, 42, 260).pivot(4, 3).map(index_table).limit(6).value(value);
}

// Positions 0 to 8, for both ADIs: the first keeps the sphere and index on their stops.
constexpr auto adi_chain(ElementCallback pitch, ElementCallback index) {
    // The order must match Pos, since the show calls address elements by position. The sphere
    // takes pitch and bank, the bank scale bank alone, both with bank reversed by the scale of -1.
    return make_chain(
        background(0x3720),
        sprite(0x3730, 0, 0).value(pitch, 1).scale(1, 1.0)
            .value(needle_value<adi_bank_display>, 2).scale(2, -1.0).texture_scale(0.33f, 0.33f),
        sprite(0x3740, 0, 0).value(needle_value<adi_bank_display>, 2).scale(2, -1.0).texture_scale(1.0f, 1.0f),
        moving_image(0x3750, 0, 26, 36).x_range(0.0, 2.0).y_range(0.0, 20.0)
            .value_x(element_value<fixed_axis>).value_y(needle_value<fd_symbol_position>),
        icon(0x3760, 57, 188).hidden(),
        icon(0x3770, 193, 199).hidden(),
        moving_image(0x3780, 0, 27, 12).x_range(0.0, 2.0).y_range(0.0, 12.0)
            .value_x(element_value<fixed_axis>).value_y(needle_value<fd_pitch_bar>),
        moving_image(0x3800, 0, 27, 12).x_range(0.0, 12.0).y_range(0.0, 2.0)
            .value_x(needle_value<fd_roll_bar>).value_y(element_value<fixed_axis>),
        index_needle(0x3810, index));
}

constexpr auto main_part = adi_chain(clamped_needle<adi_pitch_display, -43.0, 43.0>,
                                     clamped_needle<fd_index_knob, -10.0f, 20.0f>);
// Unpacks the nine shared elements and appends the night face and night index, both hidden until
// show_day_night picks them.
template <std::size_t... I>
constexpr auto with_night(std::index_sequence<I...>) {
    return make_chain(main_part.elements[I]..., icon(0x4680, 0, 0).hidden(),
                      index_needle(0x4700, clamped_needle<fd_index_knob, -10.0f, 20.0f>).hidden());
}
constexpr auto chain = with_night(std::make_index_sequence<main_part.size()>{});
// Stops the build when an element is added or removed without its Pos entry; otherwise later
// positions would show or hide the wrong image.
static_assert(chain.size() == index_night + 1);

constexpr auto mini_chain = adi_chain(needle_value<adi_pitch_display>, needle_value<fd_index_knob>);

constinit auto mouse = mouse_areas(help(0xAB0D));
constinit auto mini_mouse = mouse_areas(help(0xAB0D));

// ---- The FD computer -------------------------------------------------------------------

// The way from heading `h` to target `t`, -180 to 180, 0 within `band`. A heading off the
// compass leaves the result as it was.
void heading_difference(double& out, double t, double h, double band) {
    // Returning without writing keeps the last good error, so the step and roll command derived
    // from it hold too.
    if (!(h >= 0.0 && h <= 360.0) || !std::isfinite(t)) return;
    double d = t - h;
    // Takes the short way round: target 10 with heading 350 gives -340, which becomes 20.
    if (d > 180.0) d -= 360.0;
    else if (d < -180.0) d += 360.0;
    // An exactly opposite target could go either way, so the half of the compass decides: heading
    // 90 to 270 gives -180, heading 270 to 90 gives 180.
    if (h < 180.0 && d == 180.0) d = -180.0;
    if (h >= 180.0 && d == -180.0) d = 180.0;
    if (std::fabs(t - h) <= band) d = 0.0;
    out = d;
}

// A step for each band of error, each band closed at its outer edge.
struct StepTable {
    double edge[5];  // 2, 3, 5, 10, 15
    i32 step[6];     // 0 .. beyond 15
};
// An error of 4 falls in the 3 to 5 band and gives 5 here but 2 in vor_steps; an error of -12
// gives -15 and -10. Both tables give 25 beyond 15.
constexpr StepTable heading_steps{{2, 3, 5, 10, 15}, {0, 1, 5, 10, 15, 25}};
constexpr StepTable vor_steps{{2, 3, 5, 10, 15}, {0, 1, 2, 5, 10, 25}};

// Both signs share the bands: 2 < |E| <= 3 is one band, whichever side it lies.
i32 step_for(double e, const StepTable& t) {
    const double a = std::fabs(e);
    // k ends as the number of edges the error exceeds, so it stays within the six steps. An error
    // that is not a number exceeds none and gives 0.
    int k = 0;
    while (k < 5 && a > t.edge[k]) ++k;
    return e < 0.0 ? -t.step[k] : t.step[k];
}

// Shifts the course by the angle between the ground velocity and its x axis, to one side or the
// other by the sign of z. With x 100 and z 10 the angle is about 5.7, so course 90 becomes 84.3;
// with z -10 it becomes 95.7. The two long forms carry the result past north: course 3 gives
// 357.3.
void drift_corrected_course(double course) {
    const double x = host::read(hostvar::ground_velocity_x);
    const double z = host::read(hostvar::ground_velocity_z);
    if (!std::isfinite(course)) return;
    // Written with negations so that a z that is not a number enters here too and leaves the last
    // corrected course. A real z between -1 and 1 applies no correction.
    if (!(z >= 1.0) && !(z <= -1.0)) {
        if (std::isfinite(z)) fd_corrected_course = course;
        return;
    }
    if (!std::isfinite(x)) return;
    double c = x / std::sqrt(x * x + z * z);
    // Rounding could carry the ratio just past 1, where acos gives no number.
    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
    const double a = std::acos(c) * 180.0 / 3.1415927;
    if (z >= 1.0)
        fd_corrected_course = course >= a ? course - a : 360.0 - (a - course);
    else
        fd_corrected_course = 360.0 - a > course ? course + a : a - (360.0 - course);
}

// Each needle unit changes the command by 10: with a nominal -850, needle 5 gives -900 and needle
// -5 gives -800. At 15 either way fixed limits replace the formula. The caller has already turned
// away a needle that is not finite.
double sampled_command(double needle) {
    if (needle <= -15.0) return 0.0;
    if (needle >= 15.0) return -1500.0;
    return fd_nominal_descent - 10.0 * needle;
}

// Captured above 200 m, the command is taken afresh every 20 ticks, alternating between
// two deadlines. The second deadline is only served once the first has set it.
void sample_and_hold(double tick, double needle) {
    if (!std::isfinite(tick)) return;
    // A zero deadline means not started; glide_path zeroes it when the glide slope is lost. This
    // first call only arms the timer, so the command stays as it was for 20 ticks.
    if (fd_glide_timer_a == 0.0) {
        fd_glide_timer_a = tick + 20.0;
        fd_glide_timer_b = 0.0;
        fd_glide_sampled_a = 0;
        fd_glide_sampled_b = 0;
        return;
    }
    if (!std::isfinite(needle)) return;
    // Started at tick 1000, it samples at 1020 (a), 1040 (b), 1060 (a). Each new deadline counts
    // from the old one, not from the current tick, so a late frame does not shift the rhythm. The
    // sampled flags stop a passed deadline from being served again every frame.
    if (tick >= fd_glide_timer_a && fd_glide_sampled_a == 0) {
        fd_glide_vs_command = sampled_command(needle);
        fd_glide_timer_b = fd_glide_timer_a + 20.0;
        fd_glide_sampled_a = 1;
        fd_glide_sampled_b = 0;
    } else if (fd_glide_timer_b != 0.0 && tick >= fd_glide_timer_b && fd_glide_sampled_b == 0) {
        fd_glide_vs_command = sampled_command(needle);
        fd_glide_timer_a = fd_glide_timer_b + 20.0;
        fd_glide_sampled_b = 1;
        fd_glide_sampled_a = 0;
    }
}

void glide_vertical_command(double vs, double radio_alt, double needle) {
    // Airspeed times 5, times 1.30048, which undoes the factor in fpm (256 / (3.281 * 60) is about
    // 1.3004) and so puts the result on the scale of the raw vertical speed sampled below. A
    // reading of 130 gives about -845.
    take_reading(fd_nominal_descent, -(host::read(hostvar::indicated_airspeed) / 2 * 10 * 1.30048));
    if (std::isfinite(vs)) {
        // Above 240 all three samples follow the present vertical speed. On the way down each
        // freezes as its height is passed, so below 202 the mean is a fixed record of the descent
        // so far.
        if (radio_alt > 240.0) fd_vs_sample_240 = vs;
        if (radio_alt > 220.0) fd_vs_sample_220 = vs;
        if (radio_alt > 202.0) fd_vs_sample_202 = vs;
    }
    // Three samples near the largest double overflow their sum; the sum of their thirds can
    // still round past it, and stops at the largest double.
    constexpr double most = std::numeric_limits<double>::max();
    const double sum = fd_vs_sample_240 + fd_vs_sample_220 + fd_vs_sample_202;
    fd_vs_sample_mean = std::isfinite(sum)
                            ? sum / 3
                            : std::clamp(fd_vs_sample_240 / 3 + fd_vs_sample_220 / 3 + fd_vs_sample_202 / 3, -most, most);
    // The state read here is the previous frame's, because glide_path runs later in update. Below
    // 200 the state no longer counts: the frozen mean is flown down to 21, then the nominal
    // descent. A height that is not a number matches no branch and keeps the last command.
    if (radio_alt > 200.0) {
        switch (fd_glide_state) {
            case 0: fd_glide_vs_command = 0.0; break;
            case 1: fd_glide_vs_command = fd_nominal_descent; break;
            case 2: sample_and_hold(host::read(hostvar::tick18), needle); break;
            default: break;
        }
    } else if (radio_alt > 21.0) {
        fd_glide_vs_command = fd_vs_sample_mean;
    } else if (radio_alt <= 21.0) {
        fd_glide_vs_command = fd_nominal_descent;
    }
}

void vor_bands(double dme) {
    double& w0 = fd_course_width_0;
    if (on(nav1_is_localizer) || on(nav1_has_glideslope))
        w0 = 99.0;
    else if (!std::isfinite(dme))
        w0 = 0.0;  // no distance: no band
    else
        w0 = dme <= 300.0 ? dme / 15 : dme / 30 + 30;
    // Each band is a fraction of the one outside it: a width of 99 gives 33, 22, 14.67, 7.33 and
    // 4.89. In state 2 the two innermost shrink, to 5.87 for band 4, so after drifting out the
    // needle must come closer in before the angle drops again. The states are those
    // intercept_angle left in the previous frame.
    fd_course_width_1 = w0 / 3;
    fd_course_width_2 = fd_course_width_1 / 1.5;
    fd_course_width_3 = fd_course_width_2 / 1.5;
    fd_course_width_4 = fd_course_width_3 / (fd_width_state_b == 2 ? 2.5 : 2.0);
    fd_course_width_5 = fd_course_width_4 / (fd_width_state_a == 2 ? 2.0 : 1.5);
}

// Picks a smaller intercept angle the nearer the needle is to the centre, and none outside the
// widest band. It also moves the two width states: 1 is inside, 2 is drifted out again after that,
// 3 is back inside.
void intercept_angle(double d) {
    const double a = std::fabs(d);
    u8& sa = fd_width_state_a;
    u8& sb = fd_width_state_b;
    if (d == 0.0 || a > fd_course_width_0) {
        fd_intercept_angle = 0;
    } else if (a > fd_course_width_1) {
        fd_intercept_angle = 20;
    } else if (a > fd_course_width_2) {
        fd_intercept_angle = 15;
    } else if (a > fd_course_width_3) {
        fd_intercept_angle = 10;
        // Out this far the inner capture is forgotten, and band 5 returns to its wider setting.
        sa = 0;
    } else if (a > fd_course_width_4) {
        fd_intercept_angle = 5;
        sb = sb == 1 ? 2 : (sb == 2 ? 2 : 0);
    } else if (a > fd_course_width_5) {
        fd_intercept_angle = 1;
        sa = sa == 1 ? 2 : (sa == 2 ? 2 : 0);
        sb = sb == 2 ? 3 : (sb == 3 ? 3 : 1);
    } else {
        fd_intercept_angle = 0;
        sa = sa == 2 ? 3 : (sa == 3 ? 3 : 1);
    }
}

// The intercept heading, whole degrees on the compass.
void vor_heading(double d, double course, double heading) {
    // A negative needle steers to the lower side of the corrected course, a positive one to the
    // higher: course 90 with angle 20 gives 70 or 110. A centred needle, or one beyond the widest
    // band, takes the present heading, so the error comes out near zero.
    const double a = fd_intercept_angle;
    const double c = fd_corrected_course;
    double h;
    if (d >= -fd_course_width_0 && d < 0.0)
        h = a <= course ? c - a : 360.0 - (a - c);
    else if (d > 0.0 && d <= fd_course_width_0)
        h = a + c <= 360.0 ? a + c : a - (360.0 - c);
    else
        h = heading;
    if (!std::isfinite(h)) return;
    // The test above uses the raw course, so the corrected one can still fall below zero: course
    // 20, corrected to 18, less 20 gives -2, which becomes 358. This must precede the unsigned
    // conversion.
    if (h < 0.0) h += 360.0;  // a drift correction past north
    fd_vor_heading = to_int<u32>(h);
}

// Front course: the heading strictly within 90 degrees either side of the course.
bool on_front_course(double heading, double course) {
    if (!std::isfinite(heading) || !std::isfinite(course)) return false;
    i32 lo = to_int<i32>(course - 90.0);
    i32 hi = to_int<i32>(course + 90.0);
    if (lo < 0) lo += 360;
    if (hi >= 360) hi -= 360;
    // When the window spans north, lo is above hi and either side will do: course 30 gives 300 and
    // 120, so headings 310 and 100 both pass.
    return lo < hi ? heading > lo && heading < hi : heading > lo || heading < hi;
}

void glide_path(double heading, double course, double needle, double vs) {
    fd_front_course = on_front_course(heading, course) ? 1 : 0;
    if (on(fd_front_course) && host::read(hostvar::glideslope_received) == 1.0) {
        // The state climbs one step a frame at most: 0 to 1 once the needle leaves its lower stop
        // without a steep descent, 1 to 2 when it reaches the centre. From 2 only the reset below
        // leads back.
        if (needle > -15.0 && fd_glide_state == 0 && vs > -250.0) {
            fd_glide_state = 1;
        } else if (needle >= 0.0 && fd_glide_state == 1) {
            fd_glide_state = 2;
            fd_glide_bar_target = fd_glide_pitch_command;
        } else if (fd_glide_state == 1 || fd_glide_state == 2) {
            fd_glide_bar_target = fd_glide_pitch_command;
        } else {
            fd_glide_bar_target = 0.0;
        }
    } else {
        // Losing the front course or the signal starts the whole sequence over; the zeroed timers
        // make sample_and_hold arm afresh at the next capture.
        fd_glide_state = 0;
        fd_glide_timer_a = 0.0;
        fd_glide_timer_b = 0.0;
        fd_glide_bar_target = 0.0;
    }
}

// ---- Command bars ----------------------------------------------------------------------

void retract_bars() {
    // The stops at 14 and -4 lie beyond the 0 to 12 travel. The follow functions clamp inside it,
    // so a retracted bar returns at the edge.
    fd_roll_bar = fd_roll_bar + 1.0 < 14.0 ? fd_roll_bar + 1.0 : 14.0;
    fd_pitch_bar = fd_pitch_bar - 1.0 > -4.0 ? fd_pitch_bar - 1.0 : -4.0;
}

// Callers use a step no larger than the gap that triggers it, so a bar does not jump past its
// target.
void move_towards(double& b, double t, double step) { b += b < t ? step : -step; }

void snap(double& b, double t, u8& state) {
    b = t;
    state = 1;
}

struct RollProfile {
    double far_band, far_step;    // acquiring, far from the target
    double near_band, near_step;  // acquiring, close (a band of 0 has no such stage)
    double track_band, track_step;
};
constexpr RollProfile profile_v{1.0, 1.0, 0.1, 0.05, 0.01, 0.005};
// The near band equals the far one, so the near stage is never reached and the bar snaps once
// within 1.0. With profile_v it slows to 0.05 a frame there and snaps at 0.1.
constexpr RollProfile profile_h{1.0, 1.0, 1.0, 1.0, 0.05, 0.025};

// State 0 acquires quickly, 1 tracks finely, and 2, set by hand_over, creeps at 0.01 a frame until
// the bar is within 0.02 of the target, then becomes 1.
void follow_roll(double t, u8& state, const RollProfile& p) {
    double& b = fd_roll_bar;
    if (!std::isfinite(t)) return;
    if (!std::isfinite(b)) b = t;
    const double gap = std::fabs(b - t);
    if (state == 0) {
        if (gap > p.far_band) move_towards(b, t, p.far_step);
        else if (gap > p.near_band) move_towards(b, t, p.near_step);
        else snap(b, t, state);
    } else if (state == 1) {
        if (gap > p.track_band) move_towards(b, t, p.track_step);
        else snap(b, t, state);
    } else {
        if (gap > 0.02) move_towards(b, t, 0.01);
        else snap(b, t, state);
    }
    clamp_in_place(b, 1.0, 11.0);
}

// Once captured, the bar moves at most 0.2 a frame. Of the command_bars branches only fd_sb clears
// the capture; a power loss leaves it set.
void follow_pitch(double t, u8& captured) {
    double& b = fd_pitch_bar;
    if (!std::isfinite(t)) return;
    if (!std::isfinite(b)) b = t;
    const double gap = std::fabs(b - t);
    if (captured == 0) {
        if (gap > 1.0) move_towards(b, t, 1.0);
        else if (gap > 0.2) move_towards(b, t, 0.1);
        else {
            b = t;
            captured = 1;
        }
    } else {
        if (gap > 0.2) move_towards(b, t, 0.1);
        else b = t;
    }
    clamp_in_place(b, 0.0, 11.0);
}

// Maps -120 to 120 onto 0 to 12, 20 command units to one bar unit: 0 gives 6 and 30 gives 7.5.
double bar_target(double command) { return (command + 120.0) / 20.0; }

// Marks the modes not flown, so that switching to one starts with the slow creep rather than a
// quick acquisition.
void hand_over(u8& a, u8& b, u8& c) { a = b = c = 2; }

void clear_roll_states() { fd_roll_state_bl = fd_roll_state_fi = fd_roll_state_vor = fd_roll_state_app = 0; }

void command_bars() {
    const bool power = on(ac_phase_a_powered) && on(tadg_running);
    // There is no return here, so the branch for no power below runs as well and the bars retract
    // 2 units a frame, against 1 in fd_sb.
    if (!power) {
        clear_roll_states();
        fd_flag_shown = gyro_flag_shown = 1;
        retract_bars();
    }
    if (power && fd_mode == fd_sb) {
        clear_roll_states();
        fd_pitch_state = fd_glide_pitch_state = 0;
        fd_flag_shown = 1;
        gyro_flag_shown = 0;
        retract_bars();
        return;
    }
    if (!power || fd_mode > fd_app) {
        clear_roll_states();
        fd_flag_shown = gyro_flag_shown = 1;
        retract_bars();
        return;
    }
    fd_flag_shown = gyro_flag_shown = 0;
    const double pitch_target = bar_target(fd_pitch_command);
    switch (fd_mode) {
        case fd_bl:
            // The VOR command mirrored about the centre: 30 puts the bar at 4.5 instead of 7.5.
            follow_roll(bar_target(-fd_vor_roll_command), fd_roll_state_bl, profile_v);
            follow_pitch(pitch_target, fd_pitch_state);
            hand_over(fd_roll_state_fi, fd_roll_state_vor, fd_roll_state_app);
            break;
        case fd_fi:
            follow_roll(bar_target(fd_heading_roll_command), fd_roll_state_fi, profile_h);
            follow_pitch(pitch_target, fd_pitch_state);
            hand_over(fd_roll_state_bl, fd_roll_state_vor, fd_roll_state_app);
            break;
        case fd_vor_loc:
            follow_roll(bar_target(fd_vor_roll_command), fd_roll_state_vor, profile_v);
            follow_pitch(pitch_target, fd_pitch_state);
            hand_over(fd_roll_state_bl, fd_roll_state_fi, fd_roll_state_app);
            break;
        default:
            // A go-around flies the heading command on the fd_fi state and hands over the approach
            // state, so ending it brings the roll bar back gently.
            if (on(fd_go_around)) {
                follow_roll(bar_target(fd_heading_roll_command), fd_roll_state_fi, profile_h);
                follow_pitch(pitch_target, fd_pitch_state);
                hand_over(fd_roll_state_bl, fd_roll_state_vor, fd_roll_state_app);
            } else {
                follow_roll(bar_target(fd_vor_roll_command), fd_roll_state_app, profile_v);
                // The glide has its own capture state, so capturing it leaves that of the ordinary
                // pitch command alone.
                follow_pitch(bar_target(fd_glide_bar_target), fd_glide_pitch_state);
                hand_over(fd_roll_state_bl, fd_roll_state_fi, fd_roll_state_vor);
            }
            break;
    }
}

// ---- Per frame -------------------------------------------------------------------------

void show_flags(const Gauge& g) {
    // Also the mini gauge's whole frame callback, which is why it only reads flags and decides
    // none.
    g.show(fd_flag, on(fd_flag_shown));
    g.show(gyro_flag, on(gyro_flag_shown));
}

struct Inputs {
    double vs;  // vertical speed as the host gives it
    double heading;
    double course;  // NAV 1 OBS
    double needle;  // glide slope
    double bank, pitch;
    double dme;
    double cdi;       // a needle the host cannot give reads centred
    double bank_now;  // a bank the host cannot give reads level
    double radio_altitude;
    double lever_1, lever_2;
    bool attitude_failed;
};

Inputs read_inputs() {
    const double bank = host::read(hostvar::bank_attitude);
    return Inputs{
        .vs = host::read(hostvar::vertical_speed),
        .heading = host::read(hostvar::heading),
        .course = host::read(hostvar::nav1_obs_course),
        .needle = host::read(hostvar::glideslope_needle),
        .bank = bank,
        .pitch = host::read(hostvar::pitch_attitude),
        .dme = host::read(hostvar::dme_distance),
        .cdi = finite_or(host::read(hostvar::nav1_cdi_needle), 0.0),
        .bank_now = finite_or(bank, 0.0),
        .radio_altitude = host::read(hostvar::radio_altitude),
        .lever_1 = host::read(hostvar::throttle_lever_1),
        .lever_2 = host::read(hostvar::throttle_lever_2),
        .attitude_failed =
            host::read_word(hostvar::attitude_failure_a) == 1 || host::read_word(hostvar::attitude_failure_b) == 1,
    };
}

// Pitch commands, in command units: 4 a degree off the wanted attitude (the go-around's
// 10 degrees or the trim's), and one per 50 ft/min off the glide's vertical speed.
constexpr double pitch_units_per_degree = 4.0;
constexpr double go_around_attitude = 10.0;  // degrees; the host's pitch is negative nose up
constexpr double glide_fpm_per_unit = 50.0;

void pitch_commands(const Inputs& in) {
    if (std::isfinite(in.pitch))
        take_reading(fd_pitch_command,
                     on(fd_go_around) ? -pitch_units_per_degree * (go_around_attitude + in.pitch)
                                      : -pitch_units_per_degree * (finite_or(fd_pitch_trim, 0.0) + in.pitch));
    if (std::isfinite(in.vs))
        take_reading(fd_glide_pitch_command,
                     -((fd_glide_vs_command - host_units::feet_per_minute(in.vs)) / glide_fpm_per_unit));
}

// Heading errors, degrees: within the dead band an error is none; within the direct band
// the roll command is the error itself, beyond it a step of bank.
constexpr double heading_dead_band = 0.5, heading_direct_band = 3.0;
constexpr double vor_dead_band = 0.2, vor_direct_band = 5.0;

// The roll command toward the heading bug.
void heading_roll_command(const Inputs& in) {
    heading_difference(fd_heading_error, static_cast<double>(hsi_heading_bug), in.heading, heading_dead_band);
    const double he = fd_heading_error;
    fd_heading_step = step_for(he, heading_steps);
    fd_heading_roll_command =
        he >= -heading_direct_band && he <= heading_direct_band ? he : fd_heading_step + in.bank_now;
}

// The roll command onto the VOR radial: the intercept heading, then the error toward it.
void vor_roll_command(const Inputs& in) {
    vor_bands(in.dme);
    intercept_angle(in.cdi);
    vor_heading(in.cdi, in.course, in.heading);

    heading_difference(fd_vor_heading_error, static_cast<double>(fd_vor_heading), in.heading, vor_dead_band);
    const double ve = fd_vor_heading_error;
    fd_vor_step = step_for(ve, vor_steps);
    if (fd_vor_step != 0) fd_vor_correcting = 1;
    if (!(in.dme > 0.0)) fd_vor_correcting = 0;  // no distance, or none the host can give
    fd_vor_roll_command = ve >= -vor_direct_band && ve <= vor_direct_band ? ve : fd_vor_step + in.bank_now;
}

// The attitude failures raise both flags; the gyros topple without the TADG.
void run_gyros(const Inputs& in) {
    if (in.attitude_failed)
        fd_flag_shown = gyro_flag_shown = 1;
    else if (on(tadg_running))
        gyro_flag_shown = 0;

    const bool gyro = on(tadg_running);
    run_axis<adi_bank_topple, adi_bank_erect>({adi_bank_display, adi_bank_toppled}, gyro, in.bank);
    run_axis<pitch_topple, pitch_erect>({adi_pitch_display, adi_pitch_toppled}, gyro, in.pitch);
}

void update(const Gauge& g) {
    const Inputs in = read_inputs();

    fd_go_around = fd_mode == fd_app && (in.lever_1 >= go_around_lever || in.lever_2 >= go_around_lever) ? 1 : 0;
    fd_symbol_position = 10.0 - 0.5 * static_cast<double>(fd_index_knob);
    drift_corrected_course(in.course);
    glide_vertical_command(in.vs, in.radio_altitude, in.needle);
    pitch_commands(in);
    heading_roll_command(in);
    vor_roll_command(in);
    glide_path(in.heading, in.course, in.needle, in.vs);
    command_bars();
    run_gyros(in);

    show_flags(g);
    show_day_night(g, on(night_lighting), face_day, index_day, face_night, index_night);
}

}  // namespace
// Only this gauge runs the computer; the mini one has no computation of its own and shows what
// this one last left.
KT7M_GAUGE(fdadi_kt7m, 188, chain, mouse, on_update<update>)
KT7M_GAUGE(fdadimini_kt7m, 188, mini_chain, mini_mouse, on_update<show_flags>)
}  // namespace kt7m::gauges
