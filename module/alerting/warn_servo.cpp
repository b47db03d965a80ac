// SERVO CONTROL: a servo LOW PR. light of the green or blue circuit. A side's warning
// stands while its LOW PR. light is lit; it turns to "cleared by pressure" (2) once the
// yellow stand-by pump of that side gives 1901 psi, and back to a warning if that
// pressure drops again. Without the normal battery bus the light keeps the picture it had.
#include "alerting/warning_light.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

// 0 none, 1 warning, 2 cleared by the yellow pump's pressure.
#define WARN_SERVO_STATE(X)              \
    X(u8, servo_warning_green_state, 0) \
    X(u8, servo_warning_blue_state, 0)
KT7M_STATE(warn_servo_kt7m, WARN_SERVO_STATE)

constexpr u8 gong_code = 2;
constexpr u16 yellow_takes_over = 1901;

constexpr auto chain = legend_chain(0x5980);
constinit auto mouse = no_areas();

void follow_side(u8& state, u8 low_pressure_light, u16 yellow_pressure) {
    if (is_on(norm_battery_bus_powered) && is_on(low_pressure_light)) {
        if (state == none)
            state = active;
        else
            state = yellow_pressure < yellow_takes_over ? active : acknowledged;
    } else if (low_pressure_light == 0) {
        state = none;
    }
}

void update(const Gauge& g) {
    follow_side(servo_warning_green_state, servo_green_low_pr_light, yellow_pump1_pressure);
    follow_side(servo_warning_blue_state, servo_blue_low_pr_light, yellow_pump2_pressure);
    const bool warning = servo_warning_green_state == active || servo_warning_blue_state == active;
    if (warning) ask_gong(gong_request_servo);
    if (!warning)
        show_lamp(g, false);
    else if (is_on(norm_battery_bus_powered))
        show_lamp(g, true);
    if (!warning && gong_request_servo == request::sounded) gong_request_servo = request::idle;
    if (!warning) release_gong(gong_code);
}

}  // namespace
KT7M_GAUGE(warn_servo_kt7m, 80, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
