// The two fire extinguisher buttons (invisible click areas over the fire handles). A press
// discharges the engine's extinguisher while its fire warning is on, once DC power has
// been on; with both fuel cocks of the engine shut as well the fire goes out.
//
// Only the failures panel sets an engine 1 fire; nothing in the cockpit raises the engine
// 2 fire warning by itself: it comes from outside (a script, or a failures item added
// later), and the engine 2 extinguisher and fire light act on it once it is 1.
//
// The engine 2 gauge also runs the start-up sequence, after its extinguisher.
#include "engines/engine_controls.h"
#include "engines/startup_sequence.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"

namespace kt7m::gauges {
namespace {

constexpr u8 fire_burning = 1;
constexpr u8 fire_out = 3;

constexpr auto chain = make_chain(background(0x2060, hidden_bit | flags::background));

void discharge_1() {
    if (eng1_fire_warning == 1 && dc_power_has_been_on == 1) eng1_extinguisher_fired = 1;
}
void discharge_2() {
    if (eng2_fire_warning == 1 && dc_power_has_been_on == 1) eng2_extinguisher_fired = 1;
}

constinit auto mouse_1 = mouse_areas(tooltip("eng1 extinguisher"),
                                     area(0, 0, 47, 45, cursor::hand, click::left, on_click<discharge_1>));
constinit auto mouse_2 = mouse_areas(tooltip("eng2 extinguisher"),
                                     area(0, 0, 47, 45, cursor::hand, click::left, on_click<discharge_2>));

void update_1(const Gauge&) {
    if (lh_hp_fuel_cock == 0 && lh_lp_fuel_cock == 0 && eng1_extinguisher_fired == 1 && eng1_fire == fire_burning)
        eng1_fire = fire_out;
}

void update_2(const Gauge&) {
    if (eng2_fire_warning == 1 && rh_hp_fuel_cock == 0 && rh_lp_fuel_cock == 0 && eng2_extinguisher_fired == 1)
        eng2_fire_warning = 0;
    if (eng2_fire_warning == 0) eng2_extinguisher_fired = 0;
    run_startup_sequence();
}

}  // namespace
KT7M_GAUGE(eng1_extinct_kt7m, 47, chain, mouse_1, on_update<update_1>)
KT7M_GAUGE(eng2_extinct_kt7m, 47, chain, mouse_2, on_update<update_2>)
}  // namespace kt7m::gauges
