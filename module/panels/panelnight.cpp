// The night overlay as wide as the panel. It runs the panel lighting sequence, publishes
// `night_lighting` for every gauge with night pictures, and switches the host's own
// auxiliary and cabin lights off while the DC generators bus is dead.
//
// Every change between lit and unlit toggles the TADG panel's first window twice in the
// same update: closed and reopened, it is drawn again with the new lighting.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_lights.h"
#include "framework/host_variables.h"
#include "panels/lighting.h"
#include "panels/window_toggle.h"

namespace kt7m::gauges {
namespace {
namespace lights = ::kt7m::panels::lights;

constexpr auto chain = make_chain(background(0x900).hidden());
constinit auto mouse = mouse_areas();

void redraw_tadg_panel() { host::send_key_event(key::panel_window_toggle, ::kt7m::panels::window::tadg); }

// One step of the sequence: from `from`, redraw and go to `to`.
void step(u8 from, u8 to) {
    if (upper_light_level != from) return;
    redraw_tadg_panel();
    upper_light_level = to;
}

void update(const Gauge& g) {
    const bool lit = upper_light_level >= lights::on_unlit && (pp42_powered == 1 || essential_bus_powered == 1);
    if (lit) {
        g.show(0);
        step(lights::on_unlit, lights::lighting);
        step(lights::lighting, lights::lit);
        night_lighting = 1;
    } else {
        g.hide(0);
        step(lights::switching_off, lights::going_dark);
        step(lights::going_dark, lights::off);
        step(lights::lit, lights::lighting);
        step(lights::lighting, lights::on_unlit);
        night_lighting = 0;
    }

    if (dc_generators_bus_powered == 0) {
        // Shared with the navigation lights, which put the same lights out: one toggle a tick.
        host_lights::switch_off(hostvar::host_aux_light_2, host_lights::aux_2);
        host_lights::switch_off(hostvar::host_aux_light_1, host_lights::aux_1);
        host_lights::switch_off_cabin_light();
    }
}

}  // namespace
KT7M_GAUGE(panelnight_kt7m, 1279, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
