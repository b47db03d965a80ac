// The transponder control head: the four-digit code on four rolling drums (digits 0 to 7)
// and a knob under each digit, clicked above (up) or below (down). The code lives in the
// host's transponder; a click only sends the host its event and the drums follow the
// host's code.
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/state.h"

namespace kt7m::gauges {
namespace {

#define TSP_STATE(X)                               \
    X(u8, transponder_thousands_target, 0)         \
    X(u8, transponder_hundreds_target, 0)          \
    X(u8, transponder_tens_target, 0)              \
    X(u8, transponder_units_target, 0)             \
    X(f64, transponder_thousands_position, 0.0)    \
    X(f64, transponder_hundreds_position, 0.0)     \
    X(f64, transponder_tens_position, 0.0)         \
    X(f64, transponder_units_position, 0.0)
KT7M_STATE(radios_tsp_kt7m, TSP_STATE)

enum DrumIndex { thousands, hundreds, tens, units, drum_count };

struct Digit {
    u8* target;
    f64* position;
    std::int32_t drum_x;
    word knob_x;
    word up, down;  // key events
    int shift;      // of the digit's nibble in the code word
};

constexpr Digit digits[drum_count] = {
    {&transponder_thousands_target, &transponder_thousands_position, 70, 45, key::xpndr_1000_inc, key::xpndr_1000_dec, 12},
    {&transponder_hundreds_target, &transponder_hundreds_position, 83, 70, key::xpndr_100_inc, key::xpndr_100_dec, 8},
    {&transponder_tens_target, &transponder_tens_position, 96, 95, key::xpndr_10_inc, key::xpndr_10_dec, 4},
    {&transponder_units_target, &transponder_units_position, 109, 120, key::xpndr_1_inc, key::xpndr_1_dec, 0},
};

// ---- Element chain ---------------------------------------------------------------------

// The strip reads 0 to 7 and a repeated 0.
constexpr int code_positions = 8;

template <int D>
constexpr ElementDecl code_drum() {
    return drum_strip(0x2230, 0, digits[D].drum_x, 11, code_positions,
                      drum::rolling<*digits[D].position, *digits[D].target, code_positions>, 0x4003);
}

// The face, the code window's frame, then the drums from the right.
constexpr auto chain = make_chain(background(0x2210), icon(0x2220, 69, 10, flags::background), code_drum<units>(),
                                  code_drum<tens>(), code_drum<hundreds>(), code_drum<thousands>());

// ---- Mouse areas -----------------------------------------------------------------------

template <int D, bool Up>
void turn() {
    host::send_key_event(Up ? digits[D].up : digits[D].down, 0);
}

constexpr word knob_w = 25, knob_h = 19, up_y = 25, down_y = 44;

template <int D>
constexpr MouseArea knob_up() {
    return area(digits[D].knob_x, up_y, knob_w, knob_h, cursor::up, click::left_repeat, on_click<turn<D, true>>);
}
template <int D>
constexpr MouseArea knob_down() {
    return area(digits[D].knob_x, down_y, knob_w, knob_h, cursor::down, click::left_repeat, on_click<turn<D, false>>);
}

constinit auto mouse = mouse_areas(knob_up<thousands>(), knob_down<thousands>(), knob_up<hundreds>(),
                                   knob_down<hundreds>(), knob_up<tens>(), knob_down<tens>(), knob_up<units>(),
                                   knob_down<units>());

// ---- Per frame -------------------------------------------------------------------------

// The code is four octal digits in the word's four low nibbles. A nibble of 8 or more is
// not a code digit; it stands on the 7 rather than rolling off the strip.
void update(const Gauge&) {
    const word code = host::read_word(hostvar::transponder_code);
    for (const Digit& d : digits)
        *d.target = static_cast<u8>(drum::clamp_target((code >> d.shift) & 0xF, code_positions));
}

}  // namespace

KT7M_GAUGE(radios_tsp_kt7m, 187, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
