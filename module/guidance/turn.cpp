// The turn indicator: rate-of-turn needle, slip ball in its curved tube and the failure
// flag, on the AC instrument phases A and C.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

// Moves the needle from the host's turn rate while both phases are powered, and otherwise runs it
// back to the centre over several frames. The ball needs no power: its sideways position is read
// each frame and its height is derived from it. update writes the three variables and the chain's
// callbacks draw from them.
#define TURN_STATE(X)              \
    X(f64, turn_needle, 0.0)       \
    X(f64, turn_ball, 0.0)         \
    X(f64, turn_ball_height, 0.0)
KT7M_STATE(turn_kt7m, TURN_STATE)

constinit NonlinearityEntry turn_scale[] = {
    {44, 22, -1200}, {67, 11, -500}, {90, 7, 0}, {113, 11, 500}, {137, 22, 1200},
};

constexpr int failure_flag = 1;

constexpr auto chain = make_chain(
    background(0x4580, 0x4003),
    icon(0x4600, 125, 55, 0x4003).hidden(),
    needle(0x4610, 90, 132, 0x4003).pivot(-71, 5).map(turn_scale)
        .value(clamped_needle<turn_needle, -1200.0, 1200.0>),
    slider(0x4620, 80, 123, 0x4003).value_x(needle_value<turn_ball>)
        .value_y(needle_value<turn_ball_height>));

constinit auto mouse = mouse_areas();

void update(const Gauge& g) {
    const bool powered = ac_phase_a_powered == 1 && ac_phase_c_powered == 1;
    if (powered) {
        take_reading(turn_needle, host::read(hostvar::turn_rate));
    } else if (turn_needle > 100) {
        // From 250 the needle goes to 150, 50 and then 0; the last branch takes anything within
        // 100 of the centre, so it cannot overshoot and swing about 0.
        turn_needle -= 100;  // back to the centre, 100 a frame
    } else if (turn_needle < -100) {
        turn_needle += 100;
    } else {
        turn_needle = 0;
    }
    take_reading(turn_ball, host::read(hostvar::turn_coordinator_ball));
    // Squaring makes the height equal on both sides, as the curved tube needs: 60 and -60 both
    // give 12. It must follow the reading above to match this frame's ball.
    turn_ball_height = turn_ball * turn_ball / 300;
    g.show(failure_flag, !powered || host::read_word(hostvar::turn_indicator_fail) == 1);
}

}  // namespace

KT7M_GAUGE(turn_kt7m, 181, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
