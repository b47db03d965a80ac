// LEADING EDGE ANTI-ICE warnings: DUCT OVER PRESS (both sides), LEAD EDGE OVERHEAT and
// CABIN OVER PRESS. with their TEST buttons. This gauge also runs the wing valves, the
// leading edge temperature and the warning latches of all six anti-ice lights.
#include "air/anti_ice.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {
using anti_ice::valve_open;

#define ANTICELEAD_DN_STATE(X)                   \
    X(u8, lh_duct_over_press_light, 0)           \
    X(u8, rh_duct_over_press_light, 0)           \
    X(u8, cabin_over_press_light, 0)             \
    X(u8, lead_edge_overheat_light, 0)           \
    X(u8, lh_duct_overheat_latch, 0)             \
    X(u8, rh_duct_overheat_latch, 0)             \
    X(u8, lh_duct_over_press_latch, 0)           \
    X(u8, rh_duct_over_press_latch, 0)           \
    X(u8, cabin_over_press_latch, 0)             \
    X(u8, lead_edge_overheat_latch, 0)
KT7M_STATE(anticelead_dn, ANTICELEAD_DN_STATE)

namespace request {
constexpr u8 idle = 0;
constexpr u8 asked = 1;
constexpr u8 sounded = 2;
}  // namespace request

constexpr double hot_edge = 50.0;

constexpr auto chain = make_chain(
    background(0x3540),
    icon(0x1200, 28, 22).hidden(), icon(0x1200, 180, 22).hidden(),    // DUCT OVER PRESS L.H., R.H.
    icon(0x1200, 151, 112).hidden(), icon(0x1200, 57, 112).hidden());  // CABIN OVER PRESS., LEAD EDGE OVERHEAT

using anti_ice::toggle_test_light;
constinit auto mouse = mouse_areas(
    area(54, 34, 33, 33, cursor::hand, click::left, on_click<toggle_test_light<lh_duct_over_press_light>>),
    area(139, 34, 33, 33, cursor::hand, click::left, on_click<toggle_test_light<rh_duct_over_press_light>>),
    area(145, 137, 33, 33, cursor::hand, click::left, on_click<toggle_test_light<cabin_over_press_light>>),
    area(51, 137, 33, 33, cursor::hand, click::left, on_click<toggle_test_light<lead_edge_overheat_light>>));

struct Warning {
    u8* light;
    u8* latch;
};
constexpr Warning warnings[] = {
    {&lh_duct_overheat_light, &lh_duct_overheat_latch},
    {&rh_duct_overheat_light, &rh_duct_overheat_latch},
    {&lh_duct_over_press_light, &lh_duct_over_press_latch},
    {&rh_duct_over_press_light, &rh_duct_over_press_latch},
    {&cabin_over_press_light, &cabin_over_press_latch},
    {&lead_edge_overheat_light, &lead_edge_overheat_latch},
};

// The wing valves open only in the air, with their switch at OPEN and DC power.
void run_valve(u8& valve, u8 open_switch, bool can_open) {
    if (can_open && open_switch == 1)
        anti_ice::open_by(valve, 1);
    else
        anti_ice::close_by(valve, 2);
}

// A latch is set by its light seen on DC power, cleared when the light goes out, and kept
// through a loss of power.
bool run_latches(bool dc) {
    bool any = false;
    for (const Warning& w : warnings) {
        if (*w.light == 0)
            *w.latch = 0;
        else if (dc && *w.light == 1)
            *w.latch = 1;
        any = any || *w.latch == 1;
    }
    return any;
}

// The gong dispatcher holds no code for these warnings, so the request is raised and given
// back without taking the dispatcher from any other warning.
void run_gong_request(bool any_latch) {
    if (any_latch && gong_request_anti_ice == request::idle)
        gong_request_anti_ice = request::asked;
    else if (!any_latch && gong_request_anti_ice == request::sounded)
        gong_request_anti_ice = request::idle;
}

void update(const Gauge& g) {
    const bool dc = dc_power_available == 1;
    show_contactors(g, {{1, dc && lh_duct_over_press_light == 1},
                        {2, dc && rh_duct_over_press_light == 1},
                        {3, dc && cabin_over_press_light == 1},
                        {4, dc && lead_edge_overheat_light == 1}});

    const bool can_open = dc && host::read(hostvar::on_ground) == 0.0;
    run_valve(lh_wing_anti_ice_valve, lh_wing_anti_ice_switch, can_open);
    run_valve(rh_wing_anti_ice_valve, rh_wing_anti_ice_switch, can_open);

    const bool heating = dc &&
                         (lh_wing_anti_ice_valve >= valve_open || rh_wing_anti_ice_valve >= valve_open) &&
                         (lh_n2_above_60 == 1 || rh_n2_above_60 == 1);
    if (heating)
        approach(leading_edge_temperature, hot_edge, 0.005, 0.01);
    else
        approach(leading_edge_temperature, host::read(hostvar::total_air_temp) * 256.0, 0.001, 0.01);

    run_gong_request(run_latches(dc));
}

}  // namespace
KT7M_GAUGE(anticelead_dn_kt7m, 220, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
