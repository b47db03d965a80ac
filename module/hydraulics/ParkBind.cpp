// The PARKING BRAKE light: the whole gauge is the lamp. Its mouse area is the airport
// stairs button, which belongs to the ground equipment.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "hydraulics/airport_stairs.h"

namespace kt7m::gauges {
namespace {

constexpr auto chain = make_chain(background(0x2650, hidden_bit | flags::background));

constinit auto mouse = mouse_areas(
    tooltip(hydraulics::airport_stairs_tooltip),
    hydraulics::airport_stairs_area(on_click<hydraulics::airport_stairs_button>));

void update(const Gauge& g) {
    g.show(0, host::read(hostvar::parking_brake_position) > 0.0 && dc_power_available == 1);
}

}  // namespace
KT7M_GAUGE(ParkBind_kt7m, 15, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
