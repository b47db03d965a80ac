// GPWS indicator: the red PULL UP light for every alert but the glide slope, the amber G/S
// light for that one, both on DC. A click shows or hides the outlines of the click areas
// that open the panel windows.
#include "alerting/gpws.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/mouse.h"

namespace kt7m::gauges {
namespace {

constexpr auto chain = make_chain(
    background(0x3630, 0x1),
    icon(0x3650, 2, 2, 0x7).hidden(),    // PULL UP
    icon(0x3640, 31, 2, 0x7).hidden());  // G/S

void toggle_click_areas() { window_click_areas_shown = window_click_areas_shown == 0 ? 1 : 0; }

constinit auto mouse = mouse_areas(
    tooltip("GPWS / displays windows click areas"),
    area(0, 0, 56, 27, cursor::hand, click::left, on_click<toggle_click_areas>));

void update(const Gauge& g) {
    const bool dc = dc_power_available == 1;
    const bool glide_slope = gpws_alert_code == gpws::below_glide_slope;
    g.show(1, dc && gpws_alert_code != gpws::no_alert && !glide_slope);
    g.show(2, dc && glide_slope);
}

}  // namespace
KT7M_GAUGE(gpws_ind_kt7m, 56, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
