// The selector of the electrical panel (right area) and of the two windows of the
// hydraulic and servo-controls panel (left area). The right fuel temperature warning
// light has no click area of its own, so opening the hydraulic panel acknowledges it.
#include "panels/window_toggle.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::panels;

constexpr auto chain = make_chain(outline(0x100));

// The fuel temperature warning's code in the gong dispatcher.
constexpr u8 gong_fuel_temperature = 4;

constexpr WindowCommands electrical_panel{service_toggle(window::electrical)};
constexpr WindowCommands hydraulic_panel{key_toggle(window::hydraulic), key_toggle(window::servos)};

void acknowledge(u8& latch) {
    if (latch == 1) latch = 2;
}

void hydraulic_click() {
    send(hydraulic_panel);
    acknowledge(rh_fuel_temp_warning);
    acknowledge(rh_fuel_low_temp_test);
    acknowledge(rh_fuel_high_temp_test);
    if (gong_current == gong_fuel_temperature) gong_current = 0;
}

constinit auto mouse = mouse_areas(
    tooltip("display/hide electrical or hydraulic/servos panel"),
    selector_area(box(79, 0, 70, 70), on_click<send_commands<electrical_panel>>),
    selector_area(box(0, 0, 70, 70), on_click<hydraulic_click>));

}  // namespace
KT7M_GAUGE(toggle_pan_elec, 147, chain, mouse, on_update<update_outline<0>>)
}  // namespace kt7m::gauges
