// The ground spoiler lights: blue while the left spoiler moves or for a few frames after
// the handle is disarmed, amber while the deployed ground spoilers are fully out.
#include "framework/gauge.h"
#include "hydraulics/flight_controls.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::flight_controls;

constexpr u8 deployed_phase = 1;
constexpr int blue = 1, amber = 2;

constexpr auto chain = make_chain(background(0x4940),
                                  icon(0x4930, 9, 40, flags::lamp).hidden(),
                                  icon(0x2630, 9, 4, flags::lamp).hidden());
constinit auto mouse = mouse_areas();

bool counting_down() { return gnd_spoiler_light_timer >= 3 && gnd_spoiler_light_timer <= 10; }

void update(const Gauge& g) {
    if (gnd_spoiler_handle == 2) gnd_spoiler_light_timer = deployed_phase;
    if (counting_down())
        --gnd_spoiler_light_timer;
    else if (gnd_spoiler_light_timer == 2)
        gnd_spoiler_light_timer = 0;

    bool blue_lit = false, amber_lit = false;
    if (gnd_spoiler_light_timer != 0 && dc_available() && on_ground()) {
        const double p = host::read(hostvar::spoiler_left_position);
        if (p > spoiler_transit_threshold && p < spoiler_extended_threshold)
            blue_lit = true;
        else if (counting_down())
            blue_lit = true;
        else if (p >= spoiler_extended_threshold && gnd_spoiler_light_timer == deployed_phase)
            amber_lit = true;
        else
            gnd_spoiler_light_timer = 0;
    }
    g.show(blue, blue_lit);
    g.show(amber, amber_lit);
}

}  // namespace
KT7M_GAUGE(spoilers_ind_kt7m, 31, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
