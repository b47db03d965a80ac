// The airbrake lights, one pair a side: blue while the spoiler moves, amber once it is
// fully out. With the green circuit low the spoilers creep, so a larger travel counts
// as moving.
#include "framework/gauge.h"
#include "hydraulics/flight_controls.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::flight_controls;

constexpr u16 transit_normal = 1000, transit_low_pressure = 2000;

constexpr int left_blue = 1, right_blue = 2, left_amber = 3, right_amber = 4;

constexpr auto chain = make_chain(background(0x4910),
                                  icon(0x4930, 18, 56, flags::lamp).hidden(),
                                  icon(0x4930, 48, 56, flags::lamp).hidden(),
                                  icon(0x2630, 18, 20, flags::lamp).hidden(),
                                  icon(0x2630, 48, 20, flags::lamp).hidden());

constinit auto mouse = mouse_areas();

void show_side(const Gauge& g, TokenRecord& position, int blue, int amber) {
    const double p = host::read(position);
    const bool powered = essential_bus_powered == 1;
    g.show(blue, powered && p > spoiler_transit_threshold && p < spoiler_extended_threshold);
    g.show(amber, powered && p >= spoiler_extended_threshold);
}

void update(const Gauge& g) {
    spoiler_transit_threshold = green_pressure <= green_working_pressure ? transit_low_pressure : transit_normal;
    show_side(g, hostvar::spoiler_left_position, left_blue, left_amber);
    show_side(g, hostvar::spoiler_right_position, right_blue, right_amber);
}

}  // namespace
KT7M_GAUGE(airbrakes_ind_kt7m, 76, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
