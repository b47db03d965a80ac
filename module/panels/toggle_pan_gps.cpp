// The selector of the GPS window. It sits by the autopilot and carries the autopilot
// disconnect warning's red AUTO PILOT OFF light (position 1); its outline is position 2.
#include "guidance/autopilot.h"
#include "panels/window_toggle.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::panels;

constexpr int disconnect_light = 1;
constexpr int outline_position = 2;

constexpr auto chain = make_chain(
    background(0x0),
    icon(0x5760, 22, 2, flags::lamp).hidden(),  // AUTO PILOT OFF
    outline_icon(0x110, 0, 12));

constexpr WindowCommands gps_panel{service_toggle(window::gps)};
constinit auto mouse = mouse_areas(tooltip("display/hide gps panel"),
                                   selector_area(box(0, 12, 70, 70), on_click<send_commands<gps_panel>>));

void update(const Gauge& g) {
    show_outline(g, outline_position);
    guidance::run_disconnect_warning(g, disconnect_light);
}

}  // namespace
KT7M_GAUGE(toggle_pan_gps, 70, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
