// The SET ALTITUDE selector: five rolling drums of the selected altitude, set in 10 ft and
// 100 ft steps, the OFF flag over them without the DC generators bus, and the BARO window
// repeating the altimeter's setting in hundredths of an inch.
#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

// Turns the selected altitude and the host's altimeter setting into digits for two rows of drums,
// and handles the clicks that change the selection. A click changes only selected_altitude; the
// next update splits it into the *_target digits, and the drum callbacks carry each *_drum
// position towards its target. The BARO digits take the same path, except the units, which are
// drawn straight from the remainder. update must refresh baro_setting before split_baro uses it.
#define SETALT_STATE(X)                 \
    X(u8, alt_units_target, 0)          \
    X(u8, alt_tens_target, 0)           \
    X(u8, alt_hundreds_target, 0)       \
    X(u8, alt_thousands_target, 0)      \
    X(u8, alt_ten_thousands_target, 0)  \
    X(f64, alt_units_drum, 0.0)         \
    X(f64, alt_tens_drum, 0.0)          \
    X(f64, alt_hundreds_drum, 0.0)      \
    X(f64, alt_thousands_drum, 0.0)     \
    X(f64, alt_ten_thousands_drum, 0.0) \
    X(f64, baro_setting, 2992.0)        \
    X(u8, baro_tens_target, 0)          \
    X(u8, baro_hundreds_target, 0)      \
    X(u8, baro_thousands_target, 0)     \
    X(f64, baro_tens_drum, 0.0)         \
    X(f64, baro_hundreds_drum, 0.0)     \
    X(f64, baro_thousands_drum, 0.0)    \
    X(f64, baro_units_value, 0.0)
KT7M_STATE(setalt_kt7m, SETALT_STATE)

constexpr int day_face = 0, night_face = 1, off_flag = 3;

inline constexpr word max_altitude = 40000;

template <double& Position, u8& Target>
constexpr ElementDecl altitude_drum(std::int32_t x) {
    return drum_strip(0x4550, 0, x, 41, drum::ten,
                      drum::rolling_with<Position, Target, drum::ten, drum::Wrap::whole_strip>, 0x4002);
}

template <double& Position, u8& Target>
constexpr ElementDecl baro_drum(word strip, std::int32_t x, std::int32_t y) {
    return drum_strip(strip, 0, x, y, drum::ten, drum::rolling<Position, Target, drum::ten>, 0x4003);
}

// The units of the BARO window stand where the setting puts them, anywhere on the strip.
double baro_units_position() {
    // A negative setting can leave a negative remainder, so the position is bounded before it is
    // used to place the strip.
    return clamp_in_place(baro_units_value, 0.0, static_cast<double>(drum::ten));
}

// The order matters: day_face, night_face and off_flag are indices into this list, counted from 0
// at the background. An element inserted before the flag would shift them. The drums run from
// units on the right to the highest digit on the left.
constexpr auto chain = make_chain(
    background(0x6480, 0x3).hidden(),
    icon(0x6500, 0, 0, 0x7).hidden(),
    icon(0x6510, 0, 0, 0x3).hidden(),  // never shown
    icon(0x6520, 70, 41, 0x4002).hidden(),
    altitude_drum<alt_units_drum, alt_units_target>(132),
    altitude_drum<alt_tens_drum, alt_tens_target>(122),
    altitude_drum<alt_hundreds_drum, alt_hundreds_target>(112),
    altitude_drum<alt_thousands_drum, alt_thousands_target>(102),
    altitude_drum<alt_ten_thousands_drum, alt_ten_thousands_target>(92),
    drum_strip(0x6540, 0, 54, 34, drum::ten, element_value<baro_units_position>, 0x4003),
    baro_drum<baro_tens_drum, baro_tens_target>(0x6540, 46, 34),
    baro_drum<baro_hundreds_drum, baro_hundreds_target>(0x6530, 38, 36),
    baro_drum<baro_thousands_drum, baro_thousands_target>(0x6530, 30, 36));

// ---- Mouse areas -----------------------------------------------------------------------

// The selection stays within 0..40000 ft; a step that would leave it stops on the end.
template <int Step>
void set_altitude() {
    // The sum is made in a signed 64-bit type because selected_altitude is unsigned: 0 with a step
    // of -10 gives -10 and clamps to 0 instead of wrapping to a huge altitude. At the other end
    // 39950 + 100 stops at 40000.
    const long long a = static_cast<long long>(selected_altitude) + Step;
    selected_altitude = clamp_to<u32>(a, 0, max_altitude);
}

constinit auto mouse = mouse_areas(
    tooltip("altitude alert setting window"),
    area(116, 38, 31, 25, cursor::down, click::left_repeat, on_click<set_altitude<-10>>),
    area(147, 38, 31, 25, cursor::up, click::left_repeat, on_click<set_altitude<10>>),
    area(116, 63, 31, 25, cursor::down, click::left_repeat, on_click<set_altitude<-100>>),
    area(147, 63, 31, 25, cursor::up, click::left_repeat, on_click<set_altitude<100>>));

// ---- Per frame -------------------------------------------------------------------------

void split_altitude(u32 a) {
    // 12340 splits into 1, 2, 3, 4 and 0. Only this quotient needs a clamp, since the remainders
    // below cannot give a digit above 9.
    alt_ten_thousands_target = static_cast<u8>(drum::clamp_target(a / 10000, drum::ten));
    alt_thousands_target = static_cast<u8>(a % 10000 / 1000);
    alt_hundreds_target = static_cast<u8>(a % 1000 / 100);
    alt_tens_target = static_cast<u8>(a % 100 / 10);
    alt_units_target = static_cast<u8>(a % 10);
}

// The BARO window's digits, kept on their strips whatever the host says.
void split_baro(double v) {
    // 2992.5 gives 2, 9 and 9, leaving 2.5 for the units, which then stand halfway between two
    // digits. Each step subtracts the unclamped digits above it; using the clamped targets would
    // change the remainder.
    const long long thousands = to_int<long long>(v / 1000);
    const long long hundreds = to_int<long long>((v - thousands * 1000.0) / 100);
    const long long tens = to_int<long long>((v - thousands * 1000.0 - hundreds * 100.0) / 10);
    baro_thousands_target = static_cast<u8>(drum::clamp_target(thousands, drum::ten));
    baro_hundreds_target = static_cast<u8>(drum::clamp_target(hundreds, drum::ten));
    baro_tens_target = static_cast<u8>(drum::clamp_target(tens, drum::ten));
    baro_units_value = v - thousands * 1000.0 - hundreds * 100.0 - tens * 10.0;
}

void update(const Gauge& g) {
    split_altitude(selected_altitude);
    take_reading(baro_setting, host::read(hostvar::baro_setting_inhg) * 100);
    split_baro(baro_setting);
    const bool night = night_lighting == 1;
    g.show(night_face, night);
    g.show(day_face, !night);
    // The flag depends on the bus alone; the drums go on following the selection beneath it.
    g.show(off_flag, dc_generators_bus_powered != 1);
}

}  // namespace

KT7M_GAUGE(setalt_kt7m, 178, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
