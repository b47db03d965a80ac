// The vertical speed indicator. It also turns the host's vertical speed into the feet per
// minute that the pressurization and the ground proximity warning read.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

constinit NonlinearityEntry scale[] = {
    {164, 101, -6000}, {162, 116, -5000}, {149, 138, -4000}, {122, 160, -3000}, {83, 166, -2000},
    {35, 141, -1000},  {16, 90, 0},       {33, 39, 1000},    {82, 15, 2000},    {121, 21, 3000},
    {149, 43, 4000},   {161, 64, 5000},   {166, 79, 6000},
};

constexpr auto chain = make_chain(background(0x4560, 0x4003),
                                  needle(0x4570, 90, 90, 0x4003).pivot(27, 7).map(scale)
                                      .value(clamped_needle<vertical_speed_fpm, -6000.0, 6000.0>));

constinit auto mouse = mouse_areas();

void update(const Gauge&) {
    take_reading(vertical_speed_fpm, host_units::feet_per_minute(host::read(hostvar::vertical_speed)));
}

}  // namespace

KT7M_GAUGE(vsi_kt7m, 181, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
