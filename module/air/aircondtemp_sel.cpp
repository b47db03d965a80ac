// TEMP SEL: the AMBIENT COCKPIT and AMBIENT CABIN knobs, 0..80 on a scale printed 0..8.
// They turn silently; the control panel reads them as its targets.
#include "air/aircond_temperature.h"
#include "framework/gauge.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

// The third number is the knob value; the cabin table repeats this arc about 95 pixels to the
// right.
constinit NonlinearityEntry cockpit_scale[] = {
    {41, 79, 0}, {24, 31, 20}, {72, 6, 40}, {105, 47, 60}, {85, 79, 80},
};
constinit NonlinearityEntry cabin_scale[] = {
    {136, 79, 0}, {119, 31, 20}, {167, 7, 40}, {199, 47, 60}, {180, 79, 80},
};

constexpr auto chain = make_chain(
    background(0x3410),
    needle(0x3420, 63, 47).pivot(28, 22).map(cockpit_scale).value(needle_value<cockpit_temp_selected>),
    needle(0x3420, 157, 47).pivot(28, 22).map(cabin_scale).value(needle_value<cabin_temp_selected>));

// Equals the last scale entry. The control panel turns the knob into 16 + 0.2 per step, so 80 asks
// for 32 degrees C.
inline constexpr int selected_max = 80;

template <u8& Knob, int Step>
void turn() {
    // Widened to int so that 0 - 1 gives -1 and is refused; in a u8 it would wrap to 255.
    const int next = static_cast<int>(Knob) + Step;
    if (next >= 0 && next <= selected_max) Knob = static_cast<u8>(next);
}

constinit auto mouse = mouse_areas(
    area(18, 7, 45, 80, cursor::down, click::left_repeat, on_click<turn<cockpit_temp_selected, -1>>),
    area(63, 7, 45, 80, cursor::up, click::left_repeat, on_click<turn<cockpit_temp_selected, +1>>),
    area(113, 7, 45, 80, cursor::down, click::left_repeat, on_click<turn<cabin_temp_selected, -1>>),
    area(158, 7, 45, 80, cursor::up, click::left_repeat, on_click<turn<cabin_temp_selected, +1>>));

}  // namespace
// No per-frame work is needed: the needles and the control panel both read the selected values
// directly.
KT7M_GAUGE(aircondtemp_sel_kt7m, 215, chain, mouse, no_callback)
}  // namespace kt7m::gauges
