// CABIN PRESSURE CONTROL: the selected cabin altitude and rate, and the barometric knob.
// A click on either of the outer knobs shows its scale magnified for 50 ticks after the
// last click.
#include <cmath>

#include "air/bleed_air.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

// Each magnified scale: whether it is shown and the tick it was last shown at.
#define PRESSU_CABINCTRL_STATE(X)          \
    X(u8, altitude_scale_shown, 0)         \
    X(f64, altitude_scale_since, 0.0)      \
    X(u8, baro_scale_shown, 0)             \
    X(f64, baro_scale_since, 0.0)
KT7M_STATE(pressu_cabinctrl, PRESSU_CABINCTRL_STATE)

constexpr int magnified_altitude_pos = 4, magnified_baro_pos = 5;
constexpr double magnified_ticks = 50.0;

double baro_rotation() { return static_cast<double>(baro_scale_angle); }
double baro_rotation_reversed() { return -static_cast<double>(baro_scale_angle); }
double flight_level_rotation() { return -static_cast<double>(max_diff_scale_angle); }

constinit NonlinearityEntry altitude_scale[] = {
    {79, 139, -1000}, {70, 106, 0},     {74, 73, 1000},   {93, 42, 2000},
    {121, 21, 3000},  {158, 13, 4000},  {194, 20, 5000},  {222, 42, 6000},
    {238, 66, 7000},  {244, 96, 8000},  {241, 122, 9000}, {230, 146, 10000}};
constinit NonlinearityEntry rate_scale[] = {{25, 188, 50}, {46, 138, 500}, {66, 188, 2000}};

constexpr auto chain = make_chain(
    background(0x3070),
    sprite(0x3110, 209, 53).centre(158, 100).value(element_value<baro_rotation>, 2).scale(2, 1.0)
        .texture_scale(1.4066f, 1.4066f),
    sprite(0x3080, 131, 25).centre(158, 100).value(element_value<flight_level_rotation>, 2).scale(2, 1.0)
        .texture_scale(1.4066f, 1.4066f),
    needle(0x3050, 158, 100).pivot(39, 9).map(altitude_scale).value(needle_value<cabin_altitude_selected>),
    sprite(0x3100, 109, 3).hidden().centre(158, 113).value(element_value<flight_level_rotation>, 2).scale(2, 1.0)
        .texture_scale(1.0f, 1.0f),
    sprite(0x3200, 201, 27).hidden().centre(96, 121).value(element_value<baro_rotation_reversed>, 2).scale(2, 1.0)
        .texture_scale(0.6919f, 0.6919f),
    needle(0x3120, 46, 167).pivot(17, 7).map(rate_scale).value(needle_value<cabin_rate_selected>));

void altitude_down() {
    cabin_alt_knob_touched = 1;
    if (cabin_altitude_selected > -1000) cabin_altitude_selected = static_cast<i16>(cabin_altitude_selected - 100);
}
void altitude_up() {
    cabin_alt_knob_touched = 1;
    if (cabin_altitude_selected < 10000) cabin_altitude_selected = static_cast<i16>(cabin_altitude_selected + 100);
}
void rate_down() {
    if (cabin_rate_selected > 50) cabin_rate_selected = static_cast<i16>(cabin_rate_selected - 50);
}
void rate_up() {
    if (cabin_rate_selected < 2000) cabin_rate_selected = static_cast<i16>(cabin_rate_selected + 50);
}
// The setting is kept to the hundredth so that repeated steps do not drift off the scale.
void baro_step(int hundredths) {
    const double hundredths_now = std::round(static_cast<double>(cabin_baro_setting) * 100.0);
    cabin_baro_setting = to_f32((hundredths_now + hundredths) / 100.0);
}
void baro_down() {
    baro_knob_touched = 1;
    if (cabin_baro_setting >= 27.91f) baro_step(-1);
}
void baro_up() {
    baro_knob_touched = 1;
    if (cabin_baro_setting < 31.94f) baro_step(1);
}
void look_at_altitude_scale() { cabin_alt_knob_touched = 1; }
void look_at_baro_scale() { baro_knob_touched = 1; }

constinit auto mouse = mouse_areas(
    area(227, 131, 42, 76, cursor::down, click::left_repeat, on_click<altitude_down>),
    area(269, 131, 42, 76, cursor::up, click::left_repeat, on_click<altitude_up>),
    area(4, 131, 42, 76, cursor::down, click::left_repeat, on_click<rate_down>),
    area(46, 131, 42, 76, cursor::up, click::left_repeat, on_click<rate_up>),
    area(239, 79, 31, 50, cursor::down, click::left_repeat, on_click<baro_down>),
    area(270, 79, 31, 50, cursor::up, click::left_repeat, on_click<baro_up>),
    area(118, 0, 80, 80, cursor::hand, click::left, on_click<look_at_altitude_scale>),
    area(207, 49, 31, 50, cursor::hand, click::left, on_click<look_at_baro_scale>));

// A touched knob shows its magnified scale; every touch restarts the period, and the
// scale goes 50 ticks after the last one.
void magnify(const Gauge& g, int position, u8& touched, u8& shown, double& since, double now) {
    if (touched == 1) {
        if (shown == 0) {
            g.show(position);
            since = now;
            shown = 1;
            touched = 0;
        } else {
            shown = 0;
        }
    } else if (shown == 1 && since + magnified_ticks <= now) {
        g.hide(position);
        shown = 0;
    }
}

void update(const Gauge& g) {
    const double now = finite_or(host::read(hostvar::tick18), 0.0);
    magnify(g, magnified_altitude_pos, cabin_alt_knob_touched, altitude_scale_shown, altitude_scale_since, now);
    magnify(g, magnified_baro_pos, baro_knob_touched, baro_scale_shown, baro_scale_since, now);

    // A setting written at the float's limit turns the scale past every float: it stops there.
    baro_scale_angle = to_f32((static_cast<double>(cabin_baro_setting) - 29.9) * 20.0 * 4.25 - 2.0);

    const double selected = cabin_altitude_selected;
    max_diff_flight_level = static_cast<f32>(210.0 + (0.01 * selected + 0.01 * selected));
    if (max_diff_flight_level >= 170.0f && max_diff_flight_level <= 390.0f)
        max_diff_scale_angle = static_cast<f32>((static_cast<double>(max_diff_flight_level) - 210.0) * 1.4372);
}

}  // namespace
KT7M_GAUGE(pressu_cabinctrl_kt7m, 311, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
