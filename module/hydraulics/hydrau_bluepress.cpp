// HYD. BLUE: the second circuit of the servo controls, one engine-driven pump per engine.
// A blue pump turns whatever its valve: closing the valve only takes the pump out of the
// circuit, and a pump left turning against it for half an hour fails.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"
#include "framework/meters.h"
#include "hydraulics/engine_pumps.h"
#include "hydraulics/reservoirs.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::hydraulics;

#define HYDRAU_BLUEPRESS_STATE(X)             \
    X(u16, blue_left_pump_pressure, 0)        \
    X(u16, blue_right_pump_pressure, 0)       \
    X(u8, blue_left_shutoff_valve, 1)         \
    X(u8, blue_right_shutoff_valve, 1)        \
    X(u8, blue_left_pump_failed, 0)           \
    X(u8, blue_right_pump_failed, 0)          \
    X(u8, blue_left_pump_overshoot, 0)        \
    X(u8, blue_right_pump_overshoot, 0)       \
    X(u32, blue_left_damage_deadline, 0)      \
    X(u32, blue_right_damage_deadline, 0)     \
    X(u8, blue_left_damage_armed, 0)          \
    X(u8, blue_right_damage_armed, 0)         \
    X(u16, blue_needle_value, 0)
KT7M_STATE(hydrau_bluepress, HYDRAU_BLUEPRESS_STATE)

constexpr u16 lowest_driving_level = 20;

constexpr EnginePump left_pump = KT7M_ENGINE_PUMP(blue, left, eng1_n2);
constexpr EnginePump right_pump = KT7M_ENGINE_PUMP(blue, right, eng2_n2);

constinit NonlinearityEntry blue_scale[] = {
    {69, 26, 0}, {86, 70, 1000}, {44, 95, 2000}, {13, 57, 3000}, {44, 20, 4000},
};

constexpr PumpPanelLayout layout{
    .background = 0x1050,
    .light_x = {16, 60},
    .bar_x = {7, 50},
    .lever_x = {16, 59},
    .guard_raised = {0x1070, 0x1100},
    .guard_raised_x = {7, 49},
    .guard_closed = {0x1060, 0x1080},
    .guard_closed_x = {7, 49},
    .needle_x = 51,
};

constexpr auto chain = pump_panel_chain(layout, blue_scale, clamped_needle<blue_needle_value, 0, 4000>);

constinit auto mouse = mouse_areas(
    area(1, 219, 43, 39, cursor::up, click::left, on_click<guarded_code_up<blue_left_shutoff_switch>>),
    area(1, 258, 43, 39, cursor::down, click::left, on_click<guarded_code_down<blue_left_shutoff_switch>>),
    area(44, 219, 43, 39, cursor::up, click::left, on_click<guarded_code_up<blue_right_shutoff_switch>>),
    area(44, 258, 43, 39, cursor::down, click::left, on_click<guarded_code_down<blue_right_shutoff_switch>>));

bool driving(const EnginePump& p) {
    return engine_turning(p) && blue_fluid_level >= lowest_driving_level && *p.failed == 0;
}

// The circuit takes the higher output of the pumps whose valves are open; with both shut
// it bleeds down.
u16 circuit_pressure() {
    const u16 left = blue_left_pump_pressure, right = blue_right_pump_pressure;
    const bool left_open = blue_left_shutoff_valve == valve::open;
    const bool right_open = blue_right_shutoff_valve == valve::open;
    if (left_open && (left >= right || !right_open)) return left;
    if (right_open) return right;
    return fall_by(blue_pressure, fall_per_frame);
}

void update(const Gauge& g) {
    run_shutoff_valve(left_pump);
    run_shutoff_valve(right_pump);

    const double tick = current_tick();
    run_pump(left_pump, driving(left_pump), tick);
    run_pump(right_pump, driving(right_pump), tick);

    blue_pressure = circuit_pressure();

    blue_needle_value = ac_hyd_press_powered == 1 ? blue_pressure : 0;
    show_pump_panel(g, left_pump, right_pump);
}

}  // namespace
KT7M_GAUGE(hydrau_bluepress_kt7m, 105, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
