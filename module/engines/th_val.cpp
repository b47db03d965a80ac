// The throttle-value display: each throttle lever's setting as three digits (units,
// tenths, hundredths), shown for two seconds whenever either lever moves by a hundredth.
// A click turns the display off (TH. VAL OFF is shown for two seconds) and on again.
//
// With an engine 1 fire warning the left digits follow the right lever; once the
// extinguisher has been fired and the warning has gone they read 0.00.
#include "engines/engine_controls.h"
#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

#define TH_VAL_STATE(X)                 \
    X(u32, th_val_eng1_units, 0)        \
    X(u32, th_val_eng1_tenths, 0)       \
    X(u32, th_val_eng1_hundredths, 0)   \
    X(u32, th_val_eng2_units, 0)        \
    X(u32, th_val_eng2_tenths, 0)       \
    X(u32, th_val_eng2_hundredths, 0)   \
    X(i32, th_val_reference_1, 0)       \
    X(i32, th_val_reference_2, 0)       \
    X(i32, th_val_sample_1, 0)          \
    X(i32, th_val_sample_2, 0)          \
    X(u8, th_val_reference_held, 0)     \
    X(u8, th_val_change, 0)             \
    X(u8, th_val_mode, 0)               \
    X(u32, th_val_digits_deadline, 0)   \
    X(u8, th_val_digits_timing, 0)      \
    X(u32, th_val_off_deadline, 0)      \
    X(u8, th_val_off_timing, 0)
KT7M_STATE(th_val_kt7m, TH_VAL_STATE)

// Display modes.
constexpr u8 automatic = 0;
constexpr u8 display_off = 1;
constexpr u8 announcing_off = 2;
// Change flag: 0 none, 1 a change being shown, 2 a further change while it is shown.
constexpr u8 no_change = 0, changed = 1, changed_again = 2;
constexpr u32 show_ticks = 36;

template <const u32& Digit>
double KT7M_CALL digit_value(Element*) { return static_cast<double>(Digit); }

// A digit drum stands on its digit: the display wakes with the value already set.
constexpr ElementDecl digit(std::int32_t x, ElementCallback value) {
    return drum_strip(0x5560, 0x5561, x, 0, drum::ten, value).hidden();
}

constexpr int first_digit = 1, digit_count = 6;
constexpr int off_label = 7;

constexpr auto chain = make_chain(
    background(0x5540),
    digit(0, digit_value<th_val_eng1_units>),
    digit(12, digit_value<th_val_eng1_tenths>),
    digit(24, digit_value<th_val_eng1_hundredths>),
    digit(87, digit_value<th_val_eng2_units>),
    digit(99, digit_value<th_val_eng2_tenths>),
    digit(111, digit_value<th_val_eng2_hundredths>),
    static_image(0x5550, 36, 0).hidden());  // TH. VAL OFF

void mode_switch() {
    if (th_val_mode == automatic) {
        th_val_mode = announcing_off;
        th_val_off_timing = 0;
    } else {
        th_val_mode = automatic;
        th_val_change = changed;
        th_val_off_timing = 0;
    }
}

constinit auto mouse = mouse_areas(area(0, 0, 123, 16, cursor::hand, click::left, on_click<mode_switch>));

// ---- Per frame -------------------------------------------------------------------------

constexpr double hundredths_per_unit = 100.0;

// All three digits from one count of hundredths, so a lever at 0.6 reads 0.60 on every
// target (10 x 0.6 - 10 x 0 truncated is 5 on x87).
void set_digits(double v, u32& units, u32& tenths, u32& hundredths) {
    const u32 n = whole_steps<u32>(v, hundredths_per_unit);
    units = n / 100;
    tenths = n / 10 % 10;
    hundredths = n % 10;
}

void show_digits(const Gauge& g, bool shown) {
    for (int k = 0; k < digit_count; ++k) g.show(first_digit + k, shown);
}

struct Inputs {
    double tick;
    double lever_1, lever_2;  // throttle levers, 0..1 (negative in reverse)
};

Inputs read_inputs() {
    return Inputs{.tick = host_value(hostvar::tick18),
                  .lever_1 = host_value(hostvar::throttle_lever_1),
                  .lever_2 = host_value(hostvar::throttle_lever_2)};
}

// The digits of both levers. With engine 1's fire warning its digits follow lever 2; once
// its extinguisher has fired, they read 0.
void set_lever_digits(const Inputs& in) {
    if (eng1_fire_warning == 0 && eng1_extinguisher_fired == 1) {
        th_val_eng1_units = th_val_eng1_tenths = th_val_eng1_hundredths = 0;
    } else {
        double v = eng1_fire_warning == 1 ? in.lever_2 : in.lever_1;
        if (in.lever_1 < 0.0) v = -v;
        set_digits(v, th_val_eng1_units, th_val_eng1_tenths, th_val_eng1_hundredths);
    }
    set_digits(in.lever_2 < 0.0 ? -in.lever_2 : in.lever_2, th_val_eng2_units, th_val_eng2_tenths,
               th_val_eng2_hundredths);
}

// A move of a hundredth on either lever is a change.
void watch_levers(const Inputs& in) {
    if (th_val_reference_held == 0) {
        th_val_reference_1 = whole_steps<i32>(in.lever_1, hundredths_per_unit);
        th_val_reference_2 = whole_steps<i32>(in.lever_2, hundredths_per_unit);
        th_val_reference_held = 1;
    } else {
        th_val_sample_1 = whole_steps<i32>(in.lever_1, hundredths_per_unit);
        th_val_sample_2 = whole_steps<i32>(in.lever_2, hundredths_per_unit);
        if (th_val_sample_1 != th_val_reference_1 || th_val_sample_2 != th_val_reference_2) {
            th_val_change = th_val_change == no_change ? changed : changed_again;
            th_val_reference_held = 0;
        }
    }
}

// Automatic: the digits show for a while after each change; a change while they show
// starts the while again.
void show_automatic(const Gauge& g, double tick) {
    g.hide(off_label);
    if (th_val_change != no_change && th_val_digits_timing == 0) {
        th_val_digits_deadline = to_int<u32>(tick + show_ticks);
        th_val_digits_timing = 1;
        th_val_change = changed;
    } else if (th_val_change == changed_again && th_val_digits_timing == 1) {
        th_val_digits_deadline = to_int<u32>(tick + show_ticks);
        th_val_change = changed;
    }
    if (th_val_change == changed && th_val_digits_timing == 1 && tick < th_val_digits_deadline) {
        show_digits(g, true);
    } else {
        show_digits(g, false);
        th_val_change = no_change;
        th_val_digits_timing = 0;
    }
}

// Switched off: no digits; TH. VAL OFF shows for a while, then the display is off.
void show_switched_off(const Gauge& g, double tick) {
    show_digits(g, false);
    th_val_change = no_change;
    th_val_digits_timing = 0;
    if (th_val_mode == announcing_off) {
        if (th_val_off_timing == 0) {
            th_val_off_deadline = to_int<u32>(tick + show_ticks);
            th_val_off_timing = 1;
        }
        if (tick < th_val_off_deadline) {
            g.show(off_label);
        } else {
            g.hide(off_label);
            th_val_off_timing = 0;
            th_val_mode = display_off;
        }
    } else {
        g.hide(off_label);
    }
}

void update(const Gauge& g) {
    const Inputs in = read_inputs();
    set_lever_digits(in);
    watch_levers(in);
    if (th_val_mode == automatic)
        show_automatic(g, in.tick);
    else
        show_switched_off(g, in.tick);
}

}  // namespace
KT7M_GAUGE(th_val_kt7m, 123, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
