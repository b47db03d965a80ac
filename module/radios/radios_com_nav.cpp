// The COM1, COM2, NAV1 and NAV2 heads: one design, four sets of data. Each shows its
// host radio's frequency on five rolling drums and steps it with two knobs, each clicked
// above (up) or below (down). The host's radio holds the frequency; a click only sends
// the host its event, and only while DC power is available. The drums follow the host's
// frequency with or without power.
#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"

namespace kt7m::gauges {
namespace {

// Private state of one head: the last frequency word read from the host, and a target
// and a displayed position for each drum.
#define RADIO_HEAD_STATE(X, head)          \
    X(u32, head##_frequency_word, 0)       \
    X(u8, head##_hundreds_target, 0)       \
    X(u8, head##_tens_target, 0)           \
    X(u8, head##_units_target, 0)          \
    X(u8, head##_tenths_target, 0)         \
    X(u8, head##_hundredths_target, 0)     \
    X(f64, head##_hundreds_position, 0.0)  \
    X(f64, head##_tens_position, 0.0)      \
    X(f64, head##_units_position, 0.0)     \
    X(f64, head##_tenths_position, 0.0)    \
    X(f64, head##_hundredths_position, 0.0)
#define COM1_STATE(X) RADIO_HEAD_STATE(X, com1)
#define COM2_STATE(X) RADIO_HEAD_STATE(X, com2)
#define NAV1_STATE(X) RADIO_HEAD_STATE(X, nav1)
#define NAV2_STATE(X) RADIO_HEAD_STATE(X, nav2)
KT7M_STATE(radios_com1_kt7m, COM1_STATE)
KT7M_STATE(radios_com2_kt7m, COM2_STATE)
KT7M_STATE(radios_nav1_kt7m, NAV1_STATE)
KT7M_STATE(radios_nav2_kt7m, NAV2_STATE)

// The drums from the left of the window to the right.
enum DrumIndex { hundreds, tens, units, tenths, hundredths, drum_count };
enum Knob { whole_up, whole_down, fraction_up, fraction_down, knob_count };

struct RadioHead {
    TokenRecord* frequency;  // the BCD word 0xXYZW of 1XY.ZW MHz
    word keys[knob_count];
    u32* frequency_word;
    u8* target[drum_count];
    f64* position[drum_count];
    word background;
    std::int32_t drum_x[drum_count];
    word whole_x, fraction_x;
};

// A head's host variable, events and state follow from its name; the rest is its layout.
#define RADIO_HEAD(head, ...)                                                                \
    RadioHead{&hostvar::head##_frequency_bcd,                                                \
              {key::head##_whole_inc, key::head##_whole_dec, key::head##_fract_inc,          \
               key::head##_fract_dec},                                                       \
              &head##_frequency_word,                                                        \
              {&head##_hundreds_target, &head##_tens_target, &head##_units_target,           \
               &head##_tenths_target, &head##_hundredths_target},                            \
              {&head##_hundreds_position, &head##_tens_position, &head##_units_position,     \
               &head##_tenths_position, &head##_hundredths_position},                        \
              __VA_ARGS__}

// head, face bitmap, drum x from the hundreds to the hundredths, knob x: whole, fraction
constexpr RadioHead com1 = RADIO_HEAD(com1, 0x2140, {17, 29, 41, 56, 68}, 13, 47);
constexpr RadioHead com2 = RADIO_HEAD(com2, 0x2140, {17, 29, 41, 56, 68}, 13, 47);
constexpr RadioHead nav1 = RADIO_HEAD(nav1, 0x2130, {23, 35, 47, 62, 74}, 19, 53);
constexpr RadioHead nav2 = RADIO_HEAD(nav2, 0x2150, {19, 31, 43, 58, 70}, 18, 49);

// ---- Element chain ---------------------------------------------------------------------

// The hundreds drum has its own strip of ten digits, over the same 0..10 range as the
// others, though it rolls by the four-position rule and only ever stands on 1; the
// hundredths strip reads 0 2 5 7 0 over 0..4.
constexpr word strip[drum_count] = {0x2170, 0x2180, 0x2180, 0x2180, 0x2200};
constexpr int positions[drum_count] = {drum::four, drum::ten, drum::ten, drum::ten, drum::four};
constexpr int ranges[drum_count] = {drum::ten, drum::ten, drum::ten, drum::ten, drum::four};
constexpr word drum_flags = 0x4003;
constexpr std::int32_t drum_y = 3;

template <const RadioHead& H, int D>
constexpr ElementDecl head_drum() {
    return drum_strip(strip[D], strip[D] + 1, H.drum_x[D], drum_y, ranges[D],
                      drum::rolling<*H.position[D], *H.target[D], positions[D]>, drum_flags);
}

// Chain order: the face, then the drums from the right.
template <const RadioHead& H>
constexpr auto head_chain() {
    return make_chain(background(H.background), head_drum<H, hundredths>(), head_drum<H, tenths>(),
                      head_drum<H, units>(), head_drum<H, tens>(), head_drum<H, hundreds>());
}

// ---- Mouse areas -----------------------------------------------------------------------

template <const RadioHead& H, Knob K>
void turn() {
    if (dc_power_available == 1) host::send_key_event(H.keys[K], 0);
}

constexpr word knob_w = 33, knob_h = 27, upper_y = 15, lower_y = 42;

template <const RadioHead& H>
constexpr auto head_mouse() {
    return mouse_areas(
        area(H.whole_x, upper_y, knob_w, knob_h, cursor::up, click::left_repeat, on_click<turn<H, whole_up>>),
        area(H.whole_x, lower_y, knob_w, knob_h, cursor::down, click::left_repeat, on_click<turn<H, whole_down>>),
        area(H.fraction_x, upper_y, knob_w, knob_h, cursor::up, click::left_repeat, on_click<turn<H, fraction_up>>),
        area(H.fraction_x, lower_y, knob_w, knob_h, cursor::down, click::left_repeat,
             on_click<turn<H, fraction_down>>));
}

constinit auto com1_mouse = head_mouse<com1>();
constinit auto com2_mouse = head_mouse<com2>();
constinit auto nav1_mouse = head_mouse<nav1>();
constinit auto nav2_mouse = head_mouse<nav2>();

// ---- Per frame -------------------------------------------------------------------------

// The hundredths digit of a 25 kHz raster: .x0, .x2(5), .x5, .x7(5) on the 0 2 5 7 strip.
constexpr u8 hundredths_position(word digit) {
    switch (digit) {
        case 2: return 1;
        case 5: return 2;
        case 7: return 3;
        default: return 0;
    }
}

// A nibble is outside input like the rest of the word: one above 9 stands on the 9.
constexpr u8 digit(word w, int shift) {
    return static_cast<u8>(drum::clamp_target((w >> shift) & 0xF, drum::ten));
}

template <const RadioHead& H>
void head_update(const Gauge&) {
    const word w = host::read_word(*H.frequency);
    *H.frequency_word = w;
    *H.target[hundreds] = 1;
    *H.target[tens] = digit(w, 12);
    *H.target[units] = digit(w, 8);
    *H.target[tenths] = digit(w, 4);
    *H.target[hundredths] = hundredths_position(w & 0xF);
}

}  // namespace

KT7M_GAUGE(radios_com1_kt7m, 96, head_chain<com1>(), com1_mouse, on_update<head_update<com1>>)
KT7M_GAUGE(radios_com2_kt7m, 96, head_chain<com2>(), com2_mouse, on_update<head_update<com2>>)
KT7M_GAUGE(radios_nav1_kt7m, 96, head_chain<nav1>(), nav1_mouse, on_update<head_update<nav1>>)
KT7M_GAUGE(radios_nav2_kt7m, 79, head_chain<nav2>(), nav2_mouse, on_update<head_update<nav2>>)

}  // namespace kt7m::gauges
