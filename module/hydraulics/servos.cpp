// SERVO CONTROLS: the PRINCIPAL and ARTIFICIAL FEEL selectors (pictures only), the YELLOW
// SELECTOR that starts the stand-by yellow pumps, and the four PUSH TO TEST lights.
// The YELLOW SELECTOR moves through a gate: each ON is reached only through its OFF, and
// each OFF only from the centre or its own ON.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define SERVOS_STATE(X)                   \
    X(u8, servo_principal_selector, 0)    \
    X(u8, servo_feel_selector, 0)         \
    X(u8, servo_green_fail_test, 0)       \
    X(u8, servo_blue_low_pr_test, 0)      \
    X(u8, servo_blue_fail_test, 0)        \
    X(u8, servo_green_low_pr_test, 0)
KT7M_STATE(servos_kt7m, SERVOS_STATE)

// PRINCIPAL and ARTIFICIAL FEEL positions.
namespace three_way {
inline constexpr u8 centre = 0, upper = 1, lower = 2;
}

// The YELLOW SELECTOR gate positions.
namespace gate = ::kt7m::yellow_gate;

// Yellow pump states.
namespace pump {
inline constexpr u8 off = 0, running = 1, waiting = 3;
}

constexpr u16 low_pressure_below = 1751;

namespace pos {
inline constexpr int green_fail = 12, blue_low_pr = 13, blue_fail = 14, green_low_pr = 15;
}

constexpr auto chain = make_chain(
    background(0x1360),
    icon(0x1410, 42, 45).hidden(),    // PRINCIPAL upper
    icon(0x1420, 42, 195),            // PRINCIPAL centre
    icon(0x1430, 34, 344).hidden(),   // PRINCIPAL lower
    icon(0x1460, 115, 45).hidden(),   // YELLOW upper ON
    icon(0x1450, 193, 45).hidden(),   // YELLOW upper OFF
    icon(0x1440, 148, 195),           // YELLOW centre
    icon(0x1470, 191, 344).hidden(),  // YELLOW lower OFF
    icon(0x1480, 113, 344).hidden(),  // YELLOW lower ON
    icon(0x1370, 303, 45).hidden(),   // ARTIFICIAL FEEL upper
    icon(0x1380, 303, 195),           // ARTIFICIAL FEEL centre
    icon(0x1400, 303, 344).hidden(),  // ARTIFICIAL FEEL lower
    icon(0x1520, 47, 0, flags::lamp).hidden(),    // GREEN FAIL
    icon(0x1510, 156, 0, flags::lamp).hidden(),   // BLUE LOW PR.
    icon(0x1500, 27, 488, flags::lamp).hidden(),  // BLUE FAIL
    icon(0x1530, 136, 488, flags::lamp).hidden()  // GREEN LOW PR.
);

// The picture of each position value, as chain positions.
constexpr LeverPictures<3> principal_pictures = {{2, 1, 3}};
constexpr LeverPictures<3> feel_pictures = {{10, 9, 11}};
constexpr LeverPictures<5> gate_pictures = {{6, 5, 4, 7, 8}};

// Upper and lower are reached only from the centre; the centre from anywhere.
template <u8& Selector, u8 Target>
void three_way_click() {
    if (Target == three_way::centre || Selector == three_way::centre) move_to(Selector, Target);
}

// One gate move: from either of two positions to the target.
template <u8 From1, u8 From2, u8 Target>
void gate_click() {
    if (yellow_selector == From1 || yellow_selector == From2) move_to(yellow_selector, Target);
}

constexpr word hand = cursor::hand, left = click::left;
constinit auto mouse = mouse_areas(
    area(36, 37, 77, 125, hand, left, on_click<three_way_click<servo_principal_selector, three_way::upper>>),
    area(36, 168, 77, 125, hand, left, on_click<three_way_click<servo_principal_selector, three_way::centre>>),
    area(36, 301, 77, 125, hand, left, on_click<three_way_click<servo_principal_selector, three_way::lower>>),
    area(309, 37, 77, 125, hand, left, on_click<three_way_click<servo_feel_selector, three_way::upper>>),
    area(309, 168, 77, 125, hand, left, on_click<three_way_click<servo_feel_selector, three_way::centre>>),
    area(309, 301, 77, 125, hand, left, on_click<three_way_click<servo_feel_selector, three_way::lower>>),
    area(131, 37, 77, 125, hand, left, on_click<gate_click<gate::upper_off, gate::upper_off, gate::upper_on>>),
    area(208, 37, 77, 125, hand, left, on_click<gate_click<gate::upper_on, gate::centre, gate::upper_off>>),
    area(208, 168, 77, 125, hand, left, on_click<gate_click<gate::upper_off, gate::lower_off, gate::centre>>),
    area(208, 301, 77, 125, hand, left, on_click<gate_click<gate::centre, gate::lower_on, gate::lower_off>>),
    area(131, 301, 77, 125, hand, left, on_click<gate_click<gate::lower_off, gate::lower_off, gate::lower_on>>),
    area(47, 0, 88, 34, hand, left, on_click<toggle_test_button<servo_green_fail_test>>),
    area(156, 0, 88, 34, hand, left, on_click<toggle_test_button<servo_blue_low_pr_test>>),
    area(27, 488, 88, 41, hand, left, on_click<toggle_test_button<servo_blue_fail_test>>),
    area(137, 488, 88, 41, hand, left, on_click<toggle_test_button<servo_green_low_pr_test>>));

// A pump at its ON position waits for the stand-by bus, and falls back to waiting when
// the bus goes; anywhere else on the gate it is off.
void run_yellow_pump(u8& state, u8 on_position) {
    if (yellow_selector != on_position)
        state = pump::off;
    else if (state == pump::waiting && standby_battery_bus_powered == 1)
        state = pump::running;
    else if (state != pump::running || standby_battery_bus_powered != 1)
        state = pump::waiting;
}

// A LOW PR. light: lit by its test or by low pressure; only the pressure sets the flag
// the warning panel reads, and a test in progress leaves that flag as it was.
bool low_pressure_light(u8& flag, u8 test_latch, u16 pressure, bool dc) {
    if (dc && pressure < low_pressure_below) {
        flag = 1;
        return true;
    }
    if (dc && test_pressed(test_latch)) return true;
    flag = 0;
    return false;
}

void update(const Gauge& g) {
    run_yellow_pump(yellow_pump2_state, gate::upper_on);
    run_yellow_pump(yellow_pump1_state, gate::lower_on);

    const bool dc = dc_power_available == 1;
    g.show(pos::green_fail, dc && test_pressed(servo_green_fail_test));
    g.show(pos::blue_fail, dc && test_pressed(servo_blue_fail_test));
    g.show(pos::blue_low_pr, low_pressure_light(servo_blue_low_pr_light, servo_blue_low_pr_test, blue_pressure, dc));
    g.show(pos::green_low_pr,
           low_pressure_light(servo_green_low_pr_light, servo_green_low_pr_test, green_pressure, dc));

    show_lever(g, principal_pictures, servo_principal_selector);
    show_lever(g, feel_pictures, servo_feel_selector);
    show_lever(g, gate_pictures, yellow_selector);
}

}  // namespace
KT7M_GAUGE(servos_kt7m, 411, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
