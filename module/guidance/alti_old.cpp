// The altimeter: a pointer for the hundreds of feet, a counter of thousands from -1 to 50,
// and the millibars and inches of mercury windows with their setting knobs. Pointer and
// counter stand still without phase C of the AC network; the windows always follow the
// host's setting.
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

// The windows' digits: targets of the rolling thousands, hundreds and tens drums, their
// positions, and the units value shown as it is.
#define ALTI_WINDOW_STATE(X, w)            \
    X(u8, w##_thousands_target, 0)         \
    X(u8, w##_hundreds_target, 0)          \
    X(u8, w##_tens_target, 0)              \
    X(f64, w##_thousands_drum, 0.0)        \
    X(f64, w##_hundreds_drum, 0.0)         \
    X(f64, w##_tens_drum, 0.0)             \
    X(f64, w##_units_value, 0.0)
#define ALTI_STATE(X)                      \
    X(f64, pointer_value, 0.0)             \
    X(f64, thousands_counter, 50.0)        \
    X(f64, inhg_setting, 2991.5)           \
    X(f64, mbar_setting, 1013.0)           \
    ALTI_WINDOW_STATE(X, inhg)             \
    ALTI_WINDOW_STATE(X, mbar)
KT7M_STATE(alti_old_kt7m, ALTI_STATE)

struct Window {
    u8* target[3];   // thousands, hundreds, tens
    f64* units;
};
constexpr Window inhg{{&inhg_thousands_target, &inhg_hundreds_target, &inhg_tens_target}, &inhg_units_value};
constexpr Window mbar{{&mbar_thousands_target, &mbar_hundreds_target, &mbar_tens_target}, &mbar_units_value};

// ---- Element chain ---------------------------------------------------------------------

// Tens of feet within the thousand: 0 at the top, one turn per 1000 ft either way.
constinit NonlinearityEntry hundreds_scale[] = {
    {146, 23, -90}, {177, 67, -80}, {178, 121, -70}, {147, 166, -60}, {94, 191, -50},
    {43, 164, -40}, {11, 122, -30}, {11, 67, -20},   {43, 23, -10},   {94, 0, 0},
    {146, 23, 10},  {177, 67, 20},  {178, 121, 30},  {147, 166, 40},  {94, 191, 50},
    {43, 164, 60},  {11, 122, 70},  {11, 67, 80},    {43, 23, 90},
};

// The counter strip reads 50 at the top down to -1; its position never leaves the strip.
inline constexpr double counter_positions = 51;
double counter_position() { return clamp_in_place(thousands_counter, 0.0, counter_positions); }

// The units drum stands where the setting puts it, anywhere on its strip.
template <const Window& W>
double units_position() {
    return clamp_in_place(*W.units, 0.0, static_cast<double>(drum::ten));
}

constexpr ElementDecl window_drum(std::int32_t x, std::int32_t y, ElementCallback value) {
    return drum_strip(0x4550, 0, x, y, drum::ten, value, 0x4003);
}

constexpr auto chain = make_chain(
    background(0x4530),
    moving_image(0x4540, 0, 112, 60, 0x4003).x_range(0.0, 0.0).y_range(0.0, counter_positions)
        .value_x(drum::level).value_y(element_value<counter_position>),
    window_drum(105, 134, element_value<units_position<inhg>>),
    window_drum(95, 134, drum::rolling<inhg_tens_drum, inhg_tens_target, drum::ten>),
    window_drum(85, 134, drum::rolling<inhg_hundreds_drum, inhg_hundreds_target, drum::ten>),
    window_drum(75, 134, drum::rolling<inhg_thousands_drum, inhg_thousands_target, drum::ten>),
    window_drum(105, 39, element_value<units_position<mbar>>),
    window_drum(95, 39, drum::rolling<mbar_tens_drum, mbar_tens_target, drum::ten>),
    window_drum(85, 39, drum::rolling<mbar_hundreds_drum, mbar_hundreds_target, drum::ten>),
    window_drum(75, 39, drum::rolling<mbar_thousands_drum, mbar_thousands_target, drum::ten>),
    needle(0x4520, 94, 94, 0x4083).pivot(6, 6).map(hundreds_scale).value(needle_value<pointer_value>));

// ---- Mouse areas -----------------------------------------------------------------------

// The knobs send the new setting in sixteenths of a millibar, within 740 to 1052 mbar for
// the fine knob and 750 to 1042 for the coarse one.
template <double Above, double Below, double Step>
void set_baro() {
    if (ac_phase_c_powered != 1) return;
    const double setting = host::read(hostvar::baro_setting_mbar);
    if (Step < 0 ? setting > Above : setting < Below)
        host::send_key_event(key::baro_setting_set, to_int<word>(setting * 16 + Step));
}

constinit auto mouse = mouse_areas(
    area(0, 148, 20, 22, cursor::down, click::left_repeat, on_click<set_baro<739.0, 0.0, -1.0>>),
    area(20, 148, 20, 22, cursor::up, click::left_repeat, on_click<set_baro<0.0, 1053.0, 1.0>>),
    area(0, 170, 20, 22, cursor::down, click::left_repeat, on_click<set_baro<749.0, 0.0, -10.0>>),
    area(20, 170, 20, 22, cursor::up, click::left_repeat, on_click<set_baro<0.0, 1043.0, 10.0>>));

// ---- Per frame -------------------------------------------------------------------------

void show_altitude(double altitude) {
    if (!std::isfinite(altitude)) return;  // an altitude the host cannot give leaves both still
    pointer_value = altitude / 10 - static_cast<double>(to_int<long long>(altitude / 1000)) * 100;
    if (altitude < -1000)
        thousands_counter = 51;
    else if (altitude >= 50000)
        thousands_counter = 0;
    else
        thousands_counter = 50 - altitude / 1000;
}

// A setting split into its digits; the rolling drums keep to 0..9 whatever the host says.
void split_setting(double v, const Window& w) {
    const long long thousands = to_int<long long>(v / 1000);
    const long long hundreds = to_int<long long>((v - thousands * 1000.0) / 100);
    const long long tens = to_int<long long>((v - thousands * 1000.0 - hundreds * 100.0) / 10);
    *w.target[0] = static_cast<u8>(drum::clamp_target(thousands, drum::ten));
    *w.target[1] = static_cast<u8>(drum::clamp_target(hundreds, drum::ten));
    *w.target[2] = static_cast<u8>(drum::clamp_target(tens, drum::ten));
    *w.units = v - thousands * 1000.0 - hundreds * 100.0 - tens * 10.0;
}

void update(const Gauge&) {
    if (ac_phase_c_powered == 1) show_altitude(host::read(hostvar::altitude));
    take_reading(inhg_setting, host::read(hostvar::baro_setting_inhg) * 100);
    take_reading(mbar_setting, host::read(hostvar::baro_setting_mbar));
    split_setting(inhg_setting, inhg);
    split_setting(mbar_setting, mbar);
}

}  // namespace

KT7M_GAUGE(alti_old_kt7m, 192, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
