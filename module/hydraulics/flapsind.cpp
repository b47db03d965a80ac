// The flaps indicator, 0 to 35 degrees, a needle for each side's trailing-edge flaps. It
// runs on the 26 V AC supply; with the flaps on the emergency (red) circuit it follows
// them only while that circuit drives them.
#include "framework/gauge.h"
#include "hydraulics/flight_controls.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::flight_controls;

#define FLAPSIND_STATE(X)                   \
    X(f64, flaps_left_needle, 0.0)          \
    X(f64, flaps_right_needle, 0.0)
KT7M_STATE(flapsind_kt7m, FLAPSIND_STATE)

constinit NonlinearityEntry flaps_scale[] = {
    {12, 113, 0}, {109, 11, 5}, {167, 64, 10}, {151, 152, 20}, {71, 172, 35},
};

constexpr auto left_needle = clamped_needle<flaps_left_needle, 0.0, 35.0>;
constexpr auto right_needle = clamped_needle<flaps_right_needle, 0.0, 35.0>;

constexpr ElementDecl flaps_needle(word bitmap, ElementCallback value) {
    return needle(bitmap, 90, 90).pivot(-13, 7).map(flaps_scale).value(value);
}

constexpr int night_first = 3, night_count = 3;

constexpr auto chain = make_chain(background(0x5470),
                                  flaps_needle(0x5450, right_needle),
                                  flaps_needle(0x5430, left_needle),
                                  static_image(0x5480, 0, 0).hidden(),  // night dial
                                  flaps_needle(0x5460, right_needle).hidden(),
                                  flaps_needle(0x5440, left_needle).hidden());
constinit auto mouse = mouse_areas();

bool following() {
    if (ac_26v_powered != 1) return false;
    if (green_pressure <= green_working_pressure && emergency_flaps_mode != 0)
        return red_pressure > red_working_pressure && emergency_flaps_selector != flaps_selector::hold;
    return true;
}

void update(const Gauge& g) {
    for (int k = 0; k < night_count; ++k) g.show(night_first + k, night_lighting == 1);
    if (!following()) return;
    refresh(flaps_left_needle, host::read(hostvar::flaps_angle));
    refresh(flaps_right_needle, host::read(hostvar::flaps_right_angle));
}

}  // namespace
KT7M_GAUGE(flapsind_kt7m, 181, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
