// The two ADF control heads: one design, two sets of data. Each shows its host ADF's
// frequency on five rolling drums (the tenths only for a while after a fraction click)
// and steps it with three knobs, the right one turning the units or, in fraction mode, the
// tenths. The host's receiver holds the frequency; a knob click only sends its event. Each
// head also has an audio switch and a selectivity switch; ADF 1's audio switch keeps the
// host's ADF audio in line, ADF 2's only moves its picture (and the one on toggle_radios2).
// The second head carries a click area that toggles its own panel window.
#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"
#include "framework/selector.h"
#include "panels/window_toggle.h"
#include "radios/adf_drum.h"

namespace kt7m::gauges {
namespace {

// Private state of one head. The audio switch of ADF 2 is the shared adf2_toggle_switch.
#define ADF_HEAD_STATE(X, head)               \
    X(u8, head##_selectivity_switch, 1)       \
    X(u8, head##_fraction_mode, 0)            \
    X(u8, head##_fraction_request, 0)         \
    X(f64, head##_fraction_start_tick, 0.0)   \
    X(u8, head##_fraction_running, 0)         \
    X(u8, head##_tenths_target, 0)            \
    X(u8, head##_units_target, 0)             \
    X(u8, head##_tens_target, 0)              \
    X(u8, head##_hundreds_target, 0)          \
    X(u8, head##_thousands_target, 0)         \
    X(f64, head##_tenths_position, 0.0)       \
    X(f64, head##_units_position, 0.0)        \
    X(f64, head##_tens_position, 0.0)         \
    X(f64, head##_hundreds_position, 0.0)     \
    X(f64, head##_thousands_position, 0.0)
#define ADF1_STATE(X) X(u8, adf1_audio_switch, 0) ADF_HEAD_STATE(X, adf1)
#define ADF2_STATE(X) ADF_HEAD_STATE(X, adf2)
KT7M_STATE(radios_adf1_kt7m, ADF1_STATE)
KT7M_STATE(radios_adf2_kt7m, ADF2_STATE)

// The drums in chain order, from the right of the window to the left.
enum DrumIndex { tenths, units, tens, hundreds, thousands, drum_count };
enum Knob { hundreds_up, hundreds_down, tens_up, tens_down, units_up, units_down, fract_up, fract_down, knob_count };

struct AdfHead {
    const char* frequency;  // the calculator expression of the host's ADF, in kHz
    word keys[knob_count];
    u8* audio_switch;
    u8* selectivity_switch;
    u8* fraction_mode;
    u8* fraction_request;
    f64* fraction_start_tick;
    u8* fraction_running;
    u8* target[drum_count];
    f64* position[drum_count];
    bool second;  // ADF 2: the window click area and its outline, no host audio
};

#define ADF_HEAD(head, expression, audio, second)                                                       \
    AdfHead{expression,                                                                                 \
            {key::head##_100_inc, key::head##_100_dec, key::head##_10_inc, key::head##_10_dec,          \
             key::head##_1_inc, key::head##_1_dec, key::head##_fract_inc, key::head##_fract_dec},       \
            audio,                                                                                      \
            &head##_selectivity_switch,                                                                 \
            &head##_fraction_mode,                                                                      \
            &head##_fraction_request,                                                                   \
            &head##_fraction_start_tick,                                                                \
            &head##_fraction_running,                                                                   \
            {&head##_tenths_target, &head##_units_target, &head##_tens_target, &head##_hundreds_target, \
             &head##_thousands_target},                                                                 \
            {&head##_tenths_position, &head##_units_position, &head##_tens_position,                    \
             &head##_hundreds_position, &head##_thousands_position},                                    \
            second}

constexpr AdfHead adf1 = ADF_HEAD(adf1, "(A:Adf active frequency:1,Kilohertz)", &adf1_audio_switch, false);
constexpr AdfHead adf2 = ADF_HEAD(adf2, "(A:Adf active frequency:2,Kilohertz)", &adf2_toggle_switch, true);

// ---- Element chain ---------------------------------------------------------------------

// The thousands strip reads 0 1 0: two positions. The units have a strip of their own.
constexpr word strip[drum_count] = {0x2180, 0x2250, 0x2180, 0x2180, 0x2400};
// Only the 0x2180 strip has a window picture of its own.
constexpr word mask[drum_count] = {0x2181, 0, 0x2181, 0x2181, 0};
constexpr int positions[drum_count] = {drum::ten, drum::ten, drum::ten, drum::ten, 2};
constexpr std::int32_t drum_x[drum_count] = {146, 126, 106, 86, 66};
constexpr std::int32_t drum_y[drum_count] = {41, 39, 41, 41, 41};
constexpr word drum_flags = 0x4003;

constexpr word lever_up = 0x2260;
constexpr word lever_down = 0x2270;

// Chain positions common to both heads; the drums follow the outline on ADF 2.
constexpr int audio_up_pos = 1, audio_down_pos = 2, sharp_pos = 3, broad_pos = 4, outline_pos = 5;
constexpr int first_drum_pos(const AdfHead& h) { return h.second ? 6 : 5; }

template <const AdfHead& H, int D>
constexpr ElementDecl head_drum() {
    ElementDecl s = drum_strip(strip[D], mask[D], drum_x[D], drum_y[D], positions[D],
                               drum::rolling<*H.position[D], *H.target[D], positions[D]>, drum_flags);
    return D == tenths ? s.hidden() : s;  // the tenths show only during the fraction display
}

constexpr ElementDecl face() { return background(0x2240); }
constexpr ElementDecl audio_up() { return icon(lever_up, 62, 0); }
constexpr ElementDecl audio_down() { return icon(lever_down, 62, 9).hidden(); }
constexpr ElementDecl sharp() { return icon(lever_up, 124, 0); }
constexpr ElementDecl broad() { return icon(lever_down, 124, 9).hidden(); }

constexpr auto adf1_chain = make_chain(face(), audio_up(), audio_down(), sharp(), broad(), head_drum<adf1, tenths>(),
                                       head_drum<adf1, units>(), head_drum<adf1, tens>(), head_drum<adf1, hundreds>(),
                                       head_drum<adf1, thousands>());

constexpr auto adf2_chain =
    make_chain(face(), audio_up(), audio_down(), sharp(), broad(), icon(0x2420, 120, 77, 0x4003).hidden(),
               head_drum<adf2, tenths>(), head_drum<adf2, units>(), head_drum<adf2, tens>(), head_drum<adf2, hundreds>(),
               drum_strip(strip[thousands], mask[thousands], drum_x[thousands], drum_y[thousands], positions[thousands],
                          radios::adf2_thousands_drum, drum_flags));

// ---- Mouse areas -----------------------------------------------------------------------

template <const AdfHead& H, Knob K>
void turn() {
    host::send_key_event(H.keys[K], 0);
}

// The right knob turns the units, or in fraction mode the tenths, which it then shows.
template <const AdfHead& H, Knob Units, Knob Fraction>
void turn_right_knob() {
    if (*H.fraction_mode != 0) {
        *H.fraction_request = 1;
        host::send_key_event(H.keys[Fraction], 0);
    } else {
        host::send_key_event(H.keys[Units], 0);
    }
}

template <const AdfHead& H>
void toggle_fraction_mode() {
    *H.fraction_mode = *H.fraction_mode != 0 ? 0 : 1;
    if (*H.fraction_mode == 1) *H.fraction_request = 1;
}

template <const AdfHead& H, u8 Value>
void set_audio() {
    move_to(*H.audio_switch, Value);
}

template <const AdfHead& H, u8 Value>
void set_selectivity() {
    move_to(*H.selectivity_switch, Value);
}

constexpr panels::WindowCommands adf2_window{panels::service_toggle(panels::window::pedestal_radios)};

constexpr word knob_w = 25, knob_h = 33;

// The areas of both heads, then those of one head only.
template <const AdfHead& H, class... Extra>
constexpr auto head_mouse(Extra... extra) {
    return mouse_areas(
        area(47, 50, knob_w, knob_h, cursor::up, click::left_repeat, on_click<turn<H, hundreds_up>>),
        area(22, 50, knob_w, knob_h, cursor::down, click::left_repeat, on_click<turn<H, hundreds_down>>),
        area(100, 73, knob_w, knob_h, cursor::up, click::left_repeat, on_click<turn<H, tens_up>>),
        area(75, 73, knob_w, knob_h, cursor::down, click::left_repeat, on_click<turn<H, tens_down>>),
        area(152, 50, knob_w, knob_h, cursor::up, click::left_repeat, on_click<turn_right_knob<H, units_up, fract_up>>),
        area(127, 50, knob_w, knob_h, cursor::down, click::left_repeat,
             on_click<turn_right_knob<H, units_down, fract_down>>),
        area(85, 40, 42, 18, cursor::hand, click::left, on_click<toggle_fraction_mode<H>>),
        area(52, 13, 28, 13, cursor::down, click::left, on_click<set_audio<H, 0>>),
        area(52, 0, 28, 13, cursor::up, click::left, on_click<set_audio<H, 1>>),
        area(114, 0, 28, 13, cursor::hand, click::left, on_click<set_selectivity<H, 1>>),
        area(114, 13, 28, 13, cursor::hand, click::left, on_click<set_selectivity<H, 0>>), extra...);
}

constinit auto adf1_mouse = head_mouse<adf1>();
constinit auto adf2_mouse =
    head_mouse<adf2>(panels::selector_area(panels::box(127, 87, 55, 55), on_click<panels::send_commands<adf2_window>>));

// ---- Per frame -------------------------------------------------------------------------

struct AdfDigits {
    u8 digit[drum_count];
};

// The drums' digits of a frequency in kHz, all from its count of tenths. Taking the whole
// kHz off first and scaling what is left would not do: 385.7 - 385 is 0.6999... and the
// tenths drum would show 6. The count takes the decimal tolerance too, for a host that adds
// its tenths up and for x87 arithmetic. The thousands strip holds only 0 and 1: a frequency
// off the strips (below 0, from 2000 up, not a number) stands at the nearer end, 0 or 1999.9.
constexpr double tenths_per_khz = 10.0;
constexpr AdfDigits adf_digits(double khz) {
    const i32 n = clamp_to<i32>(whole_steps<i32>(khz, tenths_per_khz), 0, 19999);
    const i32 whole = n / 10;
    return {{static_cast<u8>(n % 10), static_cast<u8>(whole % 10), static_cast<u8>(whole / 10 % 10),
             static_cast<u8>(whole / 100 % 10), static_cast<u8>(whole >= 1000 ? 1 : 0)}};
}
static_assert(adf_digits(385.5).digit[tenths] == 5 && adf_digits(385.5).digit[hundreds] == 3);
static_assert(adf_digits(1020.0).digit[thousands] == 1 && adf_digits(1020.0).digit[tens] == 2);

// The tenths show for 100 ticks from the last fraction click; a click while they show
// starts the 100 ticks again on the next frame.
template <const AdfHead& H>
void run_fraction_display(const Gauge& g, double tick) {
    const int tenths_pos = first_drum_pos(H) + tenths;
    if (*H.fraction_request == 1) {
        if (*H.fraction_running == 0) {
            g.show(tenths_pos);
            take_reading(*H.fraction_start_tick, tick);
            *H.fraction_running = 1;
            *H.fraction_request = 0;
        } else {
            *H.fraction_running = 0;
        }
    }
    if (*H.fraction_request == 0 && !(tick < *H.fraction_start_tick + 100.0)) {
        g.hide(tenths_pos);
        *H.fraction_running = 0;
    }
}

// ADF 1's audio switch: the host's ADF audio on while the switch is up and radio bus 1
// has power, off otherwise.
void keep_adf_audio() {
    const double on = host::read(hostvar::adf_audio_on);
    if (adf1_audio_switch == 1 && radio_bus_1_powered == 1) {
        if (on != 1.0) host::send_key_event(key::adf_audio_set, 0);
    } else if (on == 1.0) {
        host::send_key_event(key::adf_audio_toggle, 0);
    }
}

template <const AdfHead& H>
void head_update(const Gauge& g) {
    const AdfDigits d = adf_digits(host::evaluate(H.frequency));
    for (int i = 0; i < drum_count; ++i) *H.target[i] = d.digit[i];

    run_fraction_display<H>(g, host::read(hostvar::tick18));
    if (!H.second) keep_adf_audio();

    g.show(audio_up_pos, *H.audio_switch == 1);
    g.show(audio_down_pos, *H.audio_switch == 0);
    g.show(sharp_pos, *H.selectivity_switch == 1);
    g.show(broad_pos, *H.selectivity_switch == 0);
    if (H.second) panels::show_outline(g, outline_pos);
}

}  // namespace

KT7M_GAUGE(radios_adf1_kt7m, 196, adf1_chain, adf1_mouse, on_update<head_update<adf1>>)
KT7M_GAUGE(radios_adf2_kt7m, 196, adf2_chain, adf2_mouse, on_update<head_update<adf2>>)

}  // namespace kt7m::gauges

namespace kt7m::radios {
// The ADF 2 head's thousands drum, which toggle_radios2 draws too (adf_drum.h).
double KT7M_CALL adf2_thousands_drum(Element* element) {
    using namespace ::kt7m::gauges;
    return drum::rolling<*adf2.position[thousands], *adf2.target[thousands], positions[thousands]>(element);
}
}  // namespace kt7m::radios
