// The two oil quantity indicators and their test buttons. Both needles show the host's one
// oil quantity. A press of a test button sweeps its needle to full scale and back to the
// quantity, and the button springs back up by itself. Both run on the converters'
// engine-instruments supply; without it they freeze.
#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/push_button.h"

namespace kt7m::gauges {
namespace {

// The test request links a button to its needle: the button sets it, the needle clears it
// when its sweep is over.
#define OIL_QTY_STATE(X, side)           \
    X(u8, side##_oil_qty_test, 0)        \
    X(f64, side##_oil_qty_needle, 0.0)   \
    X(u8, side##_oil_qty_sweep_down, 0)  \
    X(u8, side##_oil_testsw_pressed, 0)  \
    X(u8, side##_oil_testsw_timer, 0)    \
    X(u32, side##_oil_testsw_deadline, 0)
#define OIL_QTY_LEFT_STATE(X) OIL_QTY_STATE(X, lh)
#define OIL_QTY_RIGHT_STATE(X) OIL_QTY_STATE(X, rh)
KT7M_STATE(oil_qtty_left_kt7m, OIL_QTY_LEFT_STATE)
KT7M_STATE(oil_qtty_right_kt7m, OIL_QTY_RIGHT_STATE)

struct OilQuantity {
    u8* test;
    f64* needle;
    u8* sweep_down;  // the sweep's second half: from full scale back to the quantity
    TimedButton button;
};

#define OIL_QTY_SET(side)                                                          \
    OilQuantity{&side##_oil_qty_test, &side##_oil_qty_needle, &side##_oil_qty_sweep_down, \
                {&side##_oil_testsw_pressed, &side##_oil_testsw_timer, &side##_oil_testsw_deadline}}

constexpr OilQuantity left = OIL_QTY_SET(lh);
constexpr OilQuantity right = OIL_QTY_SET(rh);

// Litres x 1000.
inline constexpr double full_scale = 18000;
inline constexpr Follow needle_motion{100, 500};
inline constexpr double sweep_step = 250;
inline constexpr double sweep_settle = 100;

// ---- Element chains --------------------------------------------------------------------

constinit NonlinearityEntry scale[] = {{32, 100, 0}, {70, 5, 10000}, {76, 100, 18000}};

template <const OilQuantity& Q>
constexpr auto quantity_chain() {
    return make_chain(background(0x5320), needle(0x5330, 54, 54).pivot(6, 3).map(scale).limit(6)
                                              .value(clamped_needle<*Q.needle, 0.0, full_scale>));
}

// The released button is the gauge's background; the pressed one lies over it.
namespace pos {
inline constexpr int released = 0, pressed = 1;
}
constexpr auto button_chain = make_chain(background(0x5360), icon(0x5370, 0, 0).hidden());

// ---- Mouse areas -----------------------------------------------------------------------

template <const OilQuantity& Q>
void press_test() {
    *Q.test = 1;
    press_button(Q.button);
}

constinit auto left_quantity_mouse = mouse_areas(help(0xA41A));
constinit auto right_quantity_mouse = mouse_areas(help(0xA41A));
constinit auto left_button_mouse = mouse_areas(area(0, 0, 28, 32, cursor::hand, click::left, on_click<press_test<left>>));
constinit auto right_button_mouse = mouse_areas(area(0, 0, 28, 32, cursor::hand, click::left, on_click<press_test<right>>));

// ---- Per frame -------------------------------------------------------------------------

void sweep(const OilQuantity& q, double target) {
    double& needle = *q.needle;
    if (*q.sweep_down == 0) {
        if (needle < full_scale)
            needle = needle + sweep_step < full_scale ? needle + sweep_step : full_scale;
        else
            *q.sweep_down = 1;
    } else if (!std::isfinite(target)) {
        return;  // on the way down it waits for a quantity the host can give
    } else if (needle > target + sweep_settle) {
        needle -= sweep_step;
    } else {
        needle = target;
        *q.test = 0;
        *q.sweep_down = 0;
    }
}

template <const OilQuantity& Q>
void quantity_update(const Gauge&) {
    if (ac_engine_instruments_powered != 1) return;
    const double target = host::read(hostvar::oil_quantity) / 2;
    if (*Q.test == 1)
        sweep(Q, target);
    else
        follow(*Q.needle, target, needle_motion);
}

template <const OilQuantity& Q>
void button_update(const Gauge& g) {
    if (ac_engine_instruments_powered != 1) return;
    const bool down = run_timed_button(Q.button, host::read(hostvar::tick18));
    g.show(pos::pressed, down);
    g.show(pos::released, !down);
}

}  // namespace

KT7M_GAUGE(oil_qtty_left_kt7m, 110, quantity_chain<left>(), left_quantity_mouse, on_update<quantity_update<left>>)
KT7M_GAUGE(oil_qtty_right_kt7m, 110, quantity_chain<right>(), right_quantity_mouse, on_update<quantity_update<right>>)
KT7M_GAUGE(oil_testsw_left_kt7m, 28, button_chain, left_button_mouse, on_update<button_update<left>>)
KT7M_GAUGE(oil_testsw_right_kt7m, 28, button_chain, right_button_mouse, on_update<button_update<right>>)

}  // namespace kt7m::gauges
