// The total air temperature indicator, on DC, with its night face.
#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

#define TAT_STATE(X) X(f64, tat_needle, 0.0)
KT7M_STATE(tat_kt7m, TAT_STATE)

constinit NonlinearityEntry tat_scale[] = {
    {36, 146, -70}, {19, 121, -60}, {19, 61, -40},  {60, 18, -20},
    {120, 17, 0},   {163, 59, 20},  {163, 120, 40}, {147, 145, 50},
};

constexpr int night_dial = 2, night_needle = 3;

constexpr ElementDecl tat_needle_element(word bitmap, word f) {
    return needle(bitmap, 90, 90, f).pivot(-13, 5).map(tat_scale)
        .value(clamped_needle<tat_needle, -70.0, 50.0>);
}

constexpr auto chain = make_chain(background(0x5380, 0x3), tat_needle_element(0x5400, 0x3),
                                  icon(0x6550, 0, 0, 0x7).hidden(),
                                  tat_needle_element(0x6560, 0x7).hidden());

constinit auto mouse = mouse_areas();

// The needle creeps 0.05 degree a frame and takes the target once within a degree.
void creep_to(double target) {
    if (!std::isfinite(target)) return;  // a temperature the host cannot give leaves it still
    if (tat_needle > target + 1)
        tat_needle -= 0.05;
    else if (tat_needle < target - 1)
        tat_needle += 0.05;
    else
        tat_needle = target;
}

void update(const Gauge& g) {
    creep_to(dc_power_available == 1 ? host::read(hostvar::total_air_temp) * 256 : 0.0);
    const bool night = night_lighting == 1;
    g.show(night_dial, night);
    g.show(night_needle, night);
}

}  // namespace

KT7M_GAUGE(tat_kt7m, 181, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
