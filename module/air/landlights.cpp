// LANDING LIGHTS: the OFF/ON levers and the spring-loaded RETRACT/EXTEND levers, both
// sides ganged. Switching the lights on also holds EXTEND, switching them off holds
// RETRACT, and RETRACT switches them off. The lights move only on PP.42 power and the
// host's landing lights burn only while they are out.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_lights.h"
#include "framework/levers.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

// The extension switch is held at -100 (RETRACT) or +100 (EXTEND) by a click and springs
// back to the centre by 2 a frame: the lever shows centre again 50 frames later.
#define LANDLIGHTS_STATE(X)                      \
    X(u8, landing_lights_switch, 0)              \
    X(i8, landing_lights_extend_switch, 0)       \
    X(u8, landing_lights_extended, 0)
KT7M_STATE(landlights, LANDLIGHTS_STATE)

constexpr i8 held_retract = -100;
constexpr i8 held_extend = 100;
constexpr int spring_step = 2;

constexpr auto chain = make_chain(
    background(0x2830),
    icon(0x2750, 130, 11).hidden(), icon(0x2760, 130, 23), icon(0x2740, 130, 22).hidden(),  // left: RETRACT, centre, EXTEND
    icon(0x2750, 167, 11).hidden(), icon(0x2760, 167, 23), icon(0x2740, 167, 22).hidden(),  // right
    icon(0x2750, 24, 11), icon(0x2740, 24, 22).hidden(),                                    // left lights: OFF, ON
    icon(0x2750, 61, 11), icon(0x2740, 61, 22).hidden());                                   // right lights

// By extension lever: 0 RETRACT, 1 centre, 2 EXTEND.
constexpr LeverPictures<3> left_extension = {{1, 2, 3}};
constexpr LeverPictures<3> right_extension = {{4, 5, 6}};
constexpr LeverPictures<2> left_lights = {{7, 8}};
constexpr LeverPictures<2> right_lights = {{9, 10}};

void retract() {
    if (landing_lights_extend_switch == held_retract) return;
    sound::play(sound::Sound::CLICK);
    landing_lights_extend_switch = held_retract;
    landing_lights_switch = 0;
}

void extend() {
    if (landing_lights_extend_switch == held_extend) return;
    sound::play(sound::Sound::CLICK);
    landing_lights_extend_switch = held_extend;
}

void lights_off() {
    if (landing_lights_switch == 0) return;
    sound::play(sound::Sound::CLICK);
    landing_lights_switch = 0;
    landing_lights_extend_switch = held_retract;
}

void lights_on() {
    if (landing_lights_switch == 1) return;
    sound::play(sound::Sound::CLICK);
    landing_lights_switch = 1;
    landing_lights_extend_switch = held_extend;
}

constinit auto mouse = mouse_areas(
    area(119, 6, 68, 21, cursor::down, click::left, on_click<retract>),
    area(119, 27, 68, 21, cursor::up, click::left, on_click<extend>),
    area(14, 6, 68, 21, cursor::down, click::left, on_click<lights_off>),
    area(14, 27, 68, 21, cursor::up, click::left, on_click<lights_on>));

void spring_back() {
    const int held = landing_lights_extend_switch;
    landing_lights_extend_switch =
        static_cast<i8>(held >= spring_step ? held - spring_step : held <= -spring_step ? held + spring_step : 0);
}

void update(const Gauge& g) {
    spring_back();
    const bool powered = pp42_powered == 1;
    unsigned lever = 1;
    if (landing_lights_extend_switch < 0) {
        lever = 0;
        if (landing_lights_extended == 1 && powered) landing_lights_extended = 0;
    } else if (landing_lights_extend_switch > 0) {
        lever = 2;
        if (landing_lights_extended == 0 && powered) landing_lights_extended = 1;
    }
    show_lever(g, left_extension, lever);
    show_lever(g, right_extension, lever);

    const bool on = landing_lights_switch == 1;
    show_lever(g, left_lights, on);
    show_lever(g, right_lights, on);
    host_lights::follow(hostvar::host_landing_lights, key::landing_lights_on, key::landing_lights_off,
                        on && powered && landing_lights_extended == 1);
}

}  // namespace
KT7M_GAUGE(landlights_kt7m, 205, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
