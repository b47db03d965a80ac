// The AUTOPILOT ENGAGE switch (NORMAL up, OFF down) and its green ready light. The gauge
// decides every frame whether the autopilot may fly: the four supplies, one hydraulic
// circuit at servo pressure and the switch at NORMAL. The light shows ready but not yet
// engaged. Putting the switch to OFF lets the host's autopilot go at once.
#include "framework/gauge.h"
#include "guidance/autopilot.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::guidance;

enum Pos { face = 0, legends, ready_light, lever_up, lever_down };

constexpr auto chain = make_chain(
    background(0x1860),                            // 231 x 53
    icon(0x1870, 0, 0),                            // AUTOPILOT ENGAGE, NORMAL, OFF
    icon(0x1880, 172, 1, flags::lamp).hidden(),    // green ready light
    icon(0x1900, 57, 9).hidden(),                  // lever up: NORMAL
    icon(0x1910, 57, 18));                         // lever down: OFF
static_assert(chain.size() == lever_down + 1);

void toggle_switch() {
    if (ap_engage_switch != 1) {
        ap_engage_switch = 1;
        return;
    }
    if (engaged()) {
        for (word k : {key::autopilot_off, key::autopilot_wing_leveler_off, key::autopilot_heading_hold_off,
                       key::autopilot_nav_hold_off, key::autopilot_nav_aux_off, key::autopilot_approach_off,
                       key::autopilot_aux_off})
            host::send_key_event(k);
    }
    ap_engage_switch = 0;
}

constinit auto mouse = mouse_areas(area(30, 0, 61, 53, cursor::hand, click::left, on_click<toggle_switch>));

void update(const Gauge& g) {
    ap_ready = autopilot_supplies_ready() ? 1 : 0;
    const bool normal = ap_engage_switch == 1;
    g.show(lever_up, normal);
    g.show(lever_down, !normal);
    g.show(ready_light, normal && ap_ready == 1 && host_off(hostvar::autopilot_master));
}

}  // namespace
KT7M_GAUGE(aprdy_kt7m, 231, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
