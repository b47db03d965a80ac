// AIR CONDIT TEMP CTRL: the COCKPIT and CABIN mode switches, the four TEMP REG MALF and
// REFRIG FAIL test lights, and the regulation of both channels. A COLD or HOT click
// starts a short pulse that runs out to the centre; the command it gave stays until the
// switch is back at AUTO.
#include <cmath>

#include "air/aircond_temperature.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"
#include "sound/sound.h"

namespace kt7m {
KT7M_STATE(aircond_temperature, KT7M_AIRCOND_TEMPERATURE_STATE)
}

namespace kt7m::gauges {
namespace {

inline constexpr u8 switch_auto = 100;
inline constexpr u8 switch_centre = 0;
inline constexpr u8 pulse_start = 10;
inline constexpr u8 pulse_step = 2;

struct Channel {
    u8* mode_switch;
    u8* selected;
    u8* manual_mode;
    f32* target;
    f32* air;
    f32* duct;
    u8 cold;  // the pulse and manual command codes of this channel
    u8 hot;
    int first_picture;  // AUTO, centre, COLD, HOT
};

constexpr Channel cockpit{
    .mode_switch = &cockpit_temp_switch,
    .selected = &cockpit_temp_selected,
    .manual_mode = &cockpit_manual_mode,
    .target = &cockpit_temp_target,
    .air = &cockpit_temperature,
    .duct = &cockpit_duct_temperature,
    .cold = 2,
    .hot = 3,
    .first_picture = 1,
};
constexpr Channel cabin{
    .mode_switch = &cabin_temp_switch,
    .selected = &cabin_temp_selected,
    .manual_mode = &cabin_manual_mode,
    .target = &cabin_temp_target,
    .air = &cabin_temperature,
    .duct = &cabin_duct_temperature,
    .cold = 4,
    .hot = 5,
    .first_picture = 5,
};

// ---- Element chain ---------------------------------------------------------------------

constexpr auto chain = make_chain(
    background(0x3400),
    icon(0x3230, 50, 196).hidden(), icon(0x3210, 50, 191), icon(0x3370, 42, 181).hidden(),
    icon(0x3380, 52, 181).hidden(),
    icon(0x3230, 144, 196).hidden(), icon(0x3210, 144, 191), icon(0x3370, 136, 181).hidden(),
    icon(0x3380, 146, 181).hidden(),
    icon(0x1200, 21, 74).hidden(), icon(0x1200, 62, 74).hidden(),    // cockpit TEMP REG MALF, REFRIG FAIL
    icon(0x1200, 167, 74).hidden(), icon(0x1200, 126, 74).hidden()); // cabin TEMP REG MALF, REFRIG FAIL

// ---- Mouse -----------------------------------------------------------------------------

template <const Channel& C, u8 Position>
void set_switch() {
    if (*C.mode_switch == Position) return;
    sound::play(sound::Sound::CLICK);
    *C.mode_switch = Position;
}

// Called again and again while the button is held, which keeps the pulse between 10
// and 12; after release it runs out to the centre.
template <const Channel& C, bool Hot>
void pulse() {
    u8& sw = *C.mode_switch;
    if (sw == switch_centre || sw == switch_auto) {
        sound::play(sound::Sound::CLICK);
        sw = pulse_start;
    }
    if (sw != switch_centre && sw <= pulse_start) sw = static_cast<u8>(sw + pulse_step);
    temp_switch_last_pulse = Hot ? C.hot : C.cold;
}

template <u8& Light>
void toggle_light() { Light = Light == 0 ? 1 : 0; }

template <const Channel& C, word X>
constexpr auto switch_areas() {
    return std::array{
        area(X + 37, 209, 37, 26, cursor::up, click::left, on_click<set_switch<C, switch_auto>>),
        area(X + 37, 186, 37, 20, cursor::hand, click::left, on_click<set_switch<C, switch_centre>>),
        area(X + 18, 160, 37, 26, cursor::down, click::left_repeat, on_click<pulse<C, false>>),
        area(X + 55, 160, 37, 26, cursor::up, click::left_repeat, on_click<pulse<C, true>>)};
}
constexpr auto cockpit_switch = switch_areas<cockpit, 0>();
constexpr auto cabin_switch = switch_areas<cabin, 95>();

constinit auto mouse = mouse_areas(
    cockpit_switch[0], cockpit_switch[1], cockpit_switch[2], cockpit_switch[3],
    cabin_switch[0], cabin_switch[1], cabin_switch[2], cabin_switch[3],
    area(11, 97, 33, 33, cursor::hand, click::left, on_click<toggle_light<temp_reg_malf_light_ckpt>>),
    area(53, 97, 33, 33, cursor::hand, click::left, on_click<toggle_light<refrig_fail_light_ckpt>>),
    area(158, 97, 33, 33, cursor::hand, click::left, on_click<toggle_light<temp_reg_malf_light_cabin>>),
    area(116, 97, 33, 33, cursor::hand, click::left, on_click<toggle_light<refrig_fail_light_cabin>>));

// ---- Per frame -------------------------------------------------------------------------

// Beyond this the 32-bit temperatures would no longer hold a value.
inline constexpr double temperature_limit = 1e30;

// Toward `target` by `step`, taking it once within `band` (inclusive); a target past
// anything a temperature can be leaves the value where it stands, like one that is no
// number.
void approach(f32& value, double target, double step, double band) {
    if (std::fabs(target) > temperature_limit) return;
    ::kt7m::approach(value, target, step, band);
}

// The manual command's drift has no stop; the 32-bit value is only kept from running off
// to infinity.
void drift(f32& value, double step) {
    const double next = static_cast<double>(value) + step;
    if (std::isfinite(next) && std::fabs(next) < temperature_limit) value = static_cast<f32>(next);
}

void run_down(u8& sw) {
    if (sw != switch_centre && sw != switch_auto) --sw;
}

void show_switch(const Gauge& g, const Channel& c) {
    const u8 sw = *c.mode_switch;
    int picture = 1;
    if (sw == switch_auto) {
        picture = 0;
    } else if (sw != switch_centre) {
        const bool cold = temp_switch_last_pulse == c.cold;
        *c.manual_mode = cold ? c.cold : c.hot;
        picture = cold ? 2 : 3;
    }
    g.show_one_of(c.first_picture, 4, picture);
}

void regulate(const Channel& c) {
    const double target = 16.0 + 0.1 * *c.selected + 0.1 * *c.selected;
    *c.target = static_cast<f32>(target);
    if (*c.mode_switch == switch_auto) {
        approach(*c.air, target, 0.001, 0.1);
        approach(*c.duct, (target - *c.air) + 35.0, 0.5, 1.0);
    } else if (*c.manual_mode == c.cold) {
        drift(*c.air, -0.0025);
        approach(*c.duct, 15.0, 0.5, 1.0);
    } else if (*c.manual_mode == c.hot) {
        drift(*c.air, +0.0025);
        approach(*c.duct, 55.0, 0.5, 1.0);
    }
}

void update(const Gauge& g) {
    run_down(cabin_temp_switch);
    run_down(cockpit_temp_switch);
    show_switch(g, cockpit);
    show_switch(g, cabin);

    const bool essential = essential_bus_powered == 1;
    g.show(9, essential && temp_reg_malf_light_ckpt == 1);
    g.show(10, essential && refrig_fail_light_ckpt == 1);
    g.show(11, essential && temp_reg_malf_light_cabin == 1);
    g.show(12, essential && refrig_fail_light_cabin == 1);

    if (pressurization_supply() && essential && ac_engine_instruments_powered == 1) {
        regulate(cabin);
        regulate(cockpit);
    } else {
        const double outside = host::read(hostvar::outside_air_temperature);
        approach(cabin_temperature, outside, 0.001, 0.1);
        approach(cockpit_temperature, outside, 0.001, 0.1);
    }
}

}  // namespace
KT7M_GAUGE(aircondtemp_ctrl_kt7m, 208, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
