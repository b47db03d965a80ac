// SPEED BRAKES: the spoilers are out while a throttle is pushed to take-off power.
#include "framework/gauge.h"
#include "hydraulics/flight_controls.h"

namespace kt7m::gauges {
namespace {

constexpr double spoiler_out = 1000.0;
constexpr double take_off_lever = 0.95;

constexpr auto chain = make_chain(background(0x4920).hidden());
constinit auto mouse = mouse_areas();

void update(const Gauge& g) {
    const bool spoilers_out = host::read(hostvar::spoiler_left_position) > spoiler_out ||
                              host::read(hostvar::spoiler_right_position) > spoiler_out;
    const bool take_off_power = host::read(hostvar::throttle_lever_1) > take_off_lever ||
                                host::read(hostvar::throttle_lever_2) > take_off_lever;
    g.show(0, essential_bus_powered == 1 && spoilers_out && take_off_power);
}

}  // namespace
KT7M_GAUGE(airbrakes_warn_kt7m, 28, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
