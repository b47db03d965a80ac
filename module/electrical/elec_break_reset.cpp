// The TRIPPED / RESET panel: a generator overheat latches its TRIPPED lamp, which stays
// lit, overheat acknowledged or not, until the spring-loaded RESET switch is held to that
// side. The TEST buttons light a lamp without raising the ELEC warning.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"

namespace kt7m::gauges {
namespace {

#define ELEC_BREAK_RESET_STATE(X)   \
    X(i8, trip_reset_switch, 0)     \
    X(u8, lh_trip_test, 0)          \
    X(u8, rh_trip_test, 0)          \
    X(u8, lh_trip_latch, 0)         \
    X(u8, rh_trip_latch, 0)
KT7M_STATE(elec_break_reset, ELEC_BREAK_RESET_STATE)

inline constexpr u8 latched = 2;
// A press throws the lever ten frames' worth over; each repeat of a held press pushes it
// two further while it is still over, and the spring brings it back one a frame.
inline constexpr i8 throw_frames = 10;
inline constexpr i8 hold_step = 2;

namespace pos {
inline constexpr int lever_left = 1, lever_centre = 2, lever_right = 3, lh_lamp = 4, rh_lamp = 5;
}

constexpr auto chain = make_chain(
    background(0x300),
    icon(0x420, 99, 28).hidden(),                // RESET held left
    icon(0x400, 111, 29),                        // centre
    icon(0x430, 115, 28).hidden(),               // RESET held right
    icon(0x170, 47, 25, flags::lamp).hidden(),   // LH TRIPPED
    icon(0x170, 173, 25, flags::lamp).hidden()); // RH TRIPPED

void reset_left() {
    if (trip_reset_switch == 0)
        trip_reset_switch = -throw_frames;
    else if (trip_reset_switch >= -throw_frames && trip_reset_switch <= -1)
        trip_reset_switch = static_cast<i8>(trip_reset_switch - hold_step);
}
void reset_right() {
    if (trip_reset_switch == 0)
        trip_reset_switch = throw_frames;
    else if (trip_reset_switch >= 1 && trip_reset_switch <= throw_frames)
        trip_reset_switch = static_cast<i8>(trip_reset_switch + hold_step);
}

constinit auto mouse = mouse_areas(
    area(73, 6, 45, 45, cursor::hand, click::left_repeat, on_click<reset_left>),
    area(118, 6, 45, 45, cursor::hand, click::left_repeat, on_click<reset_right>),
    area(3, 18, 30, 30, cursor::hand, click::left, on_click<press_test_button<lh_trip_test>>),
    area(206, 18, 30, 30, cursor::hand, click::left, on_click<press_test_button<rh_trip_test>>));

// Lamp order: a TEST first, then the overheat itself (which latches the lamp and raises
// the warning), then the latch left by an earlier overheat.
bool tripped_lamp(u8 test, u8 overheat, u8& trip_latch) {
    if (essential_bus_powered != 1) return false;
    if (test_pressed(test)) return true;
    if (overheat == 1) {
        elec_warning = 1;
        trip_latch = latched;
        return true;
    }
    return trip_latch == latched;
}

void update(const Gauge& g) {
    if (trip_reset_switch > 0)
        --trip_reset_switch;
    else if (trip_reset_switch < 0)
        ++trip_reset_switch;

    g.show(pos::lever_left, trip_reset_switch < 0);
    g.show(pos::lever_centre, trip_reset_switch == 0);
    g.show(pos::lever_right, trip_reset_switch > 0);
    if (trip_reset_switch < 0) {
        reset_test(lh_trip_test);
        lh_trip_latch = 0;
        elec_warning = 0;
    } else if (trip_reset_switch > 0) {
        reset_test(rh_trip_test);
        rh_trip_latch = 0;
        elec_warning = 0;
    }

    g.show(pos::lh_lamp, tripped_lamp(lh_trip_test, lh_dc_gen_overheat, lh_trip_latch));
    g.show(pos::rh_lamp, tripped_lamp(rh_trip_test, rh_dc_gen_overheat, rh_trip_latch));
}

}  // namespace
KT7M_GAUGE(elec_break_reset_kt7m, 245, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
