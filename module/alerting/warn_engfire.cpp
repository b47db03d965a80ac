// LH. and RH. ENG. FIRE, PUSH TO STOP BELL. A fire lights its light and rings the fire bell
// (omi_kt7m rings "SONNERIE" while fire_bell_request is 1). Pushing a lit light silences
// the bell; pushing a dark one starts the light's test (light and bell) and pushing it
// again ends it. While one light is on test the other does nothing.
//
// During an engine 1 fire the left throttle is held at 35 percent of the right one; once
// the extinguisher has been fired the host's engine 1 is kept failed, and otherwise an
// engine 1 failure that no failure item asks for is undone.
#include "alerting/warning_light.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

// fire_bell_silence: the crew pushed a burning light; the bell stops at the next frame.
#define WARN_ENGFIRE_STATE(X)    \
    X(u8, lh_fire_light, 0)      \
    X(u8, rh_fire_light, 0)      \
    X(u8, lh_fire_test, 0)       \
    X(u8, rh_fire_test, 0)       \
    X(u8, fire_bell_silence, 0)  \
    X(i32, eng1_fire_throttle, 0)
KT7M_STATE(warn_engfire, WARN_ENGFIRE_STATE)

namespace bell {
inline constexpr u8 idle = 0, ringing = 1, silenced = 2;
}

constexpr u8 fire_burning = 1;
// 35 percent as 35/100: 0.35 has no exact binary form, and with the x87's wider products
// 10000 x 0.35 truncates to 3499 on one target and 3500 on another. A whole lever value
// times 35 is exact, and the division then lands on the integer or well away from it.
constexpr double fire_throttle_percent = 35.0;
constexpr i32 throttle_tolerance = 2;

struct Side {
    u8& fire_light;
    u8& own_test;
    const u8& other_test;
};
constinit const Side lh{lh_fire_light, lh_fire_test, rh_fire_test};
constinit const Side rh{rh_fire_light, rh_fire_test, lh_fire_test};

template <const Side& S>
void push() {
    if (is_on(S.other_test)) return;
    if (!is_on(S.own_test) && S.fire_light == 0) {
        if (fire_bell_request == bell::idle) {
            fire_bell_request = bell::ringing;
            S.own_test = 1;
        } else {
            fire_bell_request = bell::silenced;
        }
    } else if (is_on(S.own_test)) {
        S.own_test = 0;
    } else if (fire_bell_request == bell::ringing) {
        fire_bell_silence = 1;
    }
}
constinit auto lh_mouse = press_areas<push<lh>>();
constinit auto rh_mouse = press_areas<push<rh>>();

constexpr auto lh_chain = legend_chain(0x5960);
constexpr auto rh_chain = legend_chain(0x5970);

// The fire light follows its engine's warning on the essential bus, and rings the bell.
template <const Side& S>
void show_fire(const Gauge& g, u8 fire_warning) {
    const bool bus = is_on(essential_bus_powered);
    S.fire_light = is_on(fire_warning) && bus ? 1 : 0;
    if (is_on(S.fire_light) && fire_bell_request == bell::idle) fire_bell_request = bell::ringing;
    show_lamp(g, (is_on(S.fire_light) || is_on(S.own_test)) && bus);

    // Both lights keep the bell, so either one placed alone still serves it.
    if (fire_bell_request == bell::ringing && is_on(fire_bell_silence)) fire_bell_request = bell::silenced;
    if (lh_fire_light == 0 && rh_fire_light == 0 && lh_fire_test == 0 && rh_fire_test == 0) {
        fire_bell_request = bell::idle;
        fire_bell_silence = 0;
    }
}

void hold_left_throttle() {
    const double left = host::read(hostvar::throttle_axis_1);
    eng1_fire_throttle = to_int<i32>(host::read(hostvar::throttle_axis_2) * fire_throttle_percent / 100.0);
    // A lever the host cannot place (not a number) is brought back too.
    const bool held = left >= static_cast<double>(eng1_fire_throttle) - throttle_tolerance &&
                      left <= static_cast<double>(eng1_fire_throttle) + throttle_tolerance;
    if (!held) host::send_key_event(key::throttle1_set, static_cast<word>(eng1_fire_throttle));
}

void keep_engine1_failure() {
    const double failed = host::read(hostvar::eng1_failed);
    const bool toggle = eng1_extinguisher_fired == 1 ? failed == 0.0 : (failed == 1.0 && eng1_fail_item == 0);
    if (toggle) host::send_key_event(key::toggle_engine1_failure, 0);
}

void update_lh(const Gauge& g) {
    if (eng1_fire == fire_burning) {
        eng1_fire_warning = 1;
        hold_left_throttle();
    } else {
        eng1_fire_warning = 0;
        keep_engine1_failure();
    }
    show_fire<lh>(g, eng1_fire_warning);
}

void update_rh(const Gauge& g) { show_fire<rh>(g, eng2_fire_warning); }

}  // namespace
KT7M_GAUGE(warn_lhengfire_kt7m, 80, lh_chain, lh_mouse, on_update<update_lh>)
KT7M_GAUGE(warn_rhengfire_kt7m, 83, rh_chain, rh_mouse, on_update<update_rh>)
}  // namespace kt7m::gauges
