// CABIN EXCESS ALT: the excess cabin altitude light and its gong request, the ground
// ventilation valve (open on the ground with the throttles back, 150 ticks to move) and
// the manual-control valve indicator, which nothing opens.
#include "air/bleed_air.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"

namespace kt7m::gauges {
namespace {

constexpr int excess_light_pos = 1, vent_closed_pos = 2, manual_closed_pos = 4;
constexpr u8 vent_closed = 0, vent_open = 1, vent_moving = 2;
constexpr double vent_travel_ticks = 150.0;
constexpr float excess_cabin_altitude = 10500.0f;

constexpr auto chain = make_chain(
    background(0x3360),
    icon(0x1200, 126, 26).hidden(),                                  // CABIN EXCESS ALT
    icon(0x3250, 16, 142).hidden(), icon(0x3240, 16, 142).hidden(),    // GRND. VENT. VALVE
    icon(0x3270, 224, 142).hidden(), icon(0x3260, 224, 142).hidden());  // CABIN. ALT. MAN CONT.

constinit auto mouse = mouse_areas();

void move_ground_vent(bool essential, double now) {
    const bool target_open = host::read(hostvar::on_ground) == 1.0 && host::read(hostvar::throttle_lever_1) < 0.95 &&
                             host::read(hostvar::throttle_lever_2) < 0.95 && essential;
    if (ground_vent_timer_running == 0 &&
        ((!target_open && ground_vent_valve == vent_open) || (target_open && ground_vent_valve == vent_closed))) {
        ground_vent_timer_end = bleed_air::timer_end(now, vent_travel_ticks);
        ground_vent_timer_running = 1;
    }
    if (ground_vent_timer_running == 1) {
        if (ground_vent_timer_end > now) {
            ground_vent_valve = vent_moving;
        } else {
            ground_vent_valve = target_open ? vent_open : vent_closed;
            ground_vent_timer_running = 0;
        }
    }
}

void update(const Gauge& g) {
    const bool essential = essential_bus_powered == 1;
    const double now = finite_or(host::read(hostvar::tick18), 0.0);

    // The indicators show the valve as it stood before this frame's travel.
    g.show(vent_closed_pos, essential && ground_vent_valve == vent_closed);
    g.show(vent_closed_pos + 1, essential && ground_vent_valve == vent_open);
    g.show(manual_closed_pos, essential);
    g.hide(manual_closed_pos + 1);

    move_ground_vent(essential, now);

    const bool excess = essential && cabin_altitude > excess_cabin_altitude;
    cabin_altitude_excess = excess ? 1 : 0;
    if (excess) {
        if (gong_request_cabin_alt == 0) gong_request_cabin_alt = 1;
        g.show(excess_light_pos);
    } else {
        g.hide(excess_light_pos);
    }
    if (gong_request_cabin_alt == 2 && !excess) gong_request_cabin_alt = 0;
}

}  // namespace
KT7M_GAUGE(pressu_cabinxs_kt7m, 271, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
