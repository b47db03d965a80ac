// HYD. GREEN: the main circuit's two engine-driven pumps, each behind its shut-off valve,
// the PUMP FLOW lights, the flow bars of the valves and the circuit pressure. A green
// pump only drives through its open valve, and not once the reservoir is down to 20.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"
#include "framework/meters.h"
#include "hydraulics/engine_pumps.h"
#include "hydraulics/reservoirs.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::hydraulics;

// The pumps' failed flags are not in this list, although driving() reads them through each pump's
// pointer.
#define HYDRAU_GREENPRESS_STATE(X)            \
    X(u16, green_left_pump_pressure, 0)       \
    X(u16, green_right_pump_pressure, 0)      \
    X(u8, green_left_shutoff_valve, 1)        \
    X(u8, green_right_shutoff_valve, 1)       \
    X(u8, green_left_pump_overshoot, 0)       \
    X(u8, green_right_pump_overshoot, 0)      \
    X(u32, green_left_damage_deadline, 0)     \
    X(u32, green_right_damage_deadline, 0)    \
    X(u8, green_left_damage_armed, 0)         \
    X(u8, green_right_damage_armed, 0)        \
    X(u16, green_needle_value, 0)
KT7M_STATE(hydrau_greenpress, HYDRAU_GREENPRESS_STATE)

constexpr u16 lowest_driving_level = 21;

constexpr EnginePump left_pump = KT7M_ENGINE_PUMP(green, left, eng1_n2);
constexpr EnginePump right_pump = KT7M_ENGINE_PUMP(green, right, eng2_n2);

// Each entry is a needle position in x and y, then its pressure. The last mark, 4000, matches the
// upper clamp of the needle below.
constinit NonlinearityEntry green_scale[] = {
    {67, 26, 0}, {83, 69, 1000}, {42, 94, 2000}, {12, 57, 3000}, {43, 21, 4000},
};

constexpr PumpPanelLayout layout{
    .background = 0x1120,
    .light_x = {22, 66},
    .bar_x = {14, 57},
    .lever_x = {25, 69},
    .guard_raised = {0x1140, 0x1160},
    .guard_raised_x = {15, 59},
    .guard_closed = {0x1130, 0x1150},
    .guard_closed_x = {15, 59},
    .needle_x = 49,
};

constexpr auto chain = pump_panel_chain(layout, green_scale, clamped_needle<green_needle_value, 0, 4000>);

constinit auto mouse = mouse_areas(
    area(9, 219, 43, 39, cursor::up, click::left, on_click<guarded_code_up<green_left_shutoff_switch>>),
    area(9, 258, 43, 39, cursor::down, click::left, on_click<guarded_code_down<green_left_shutoff_switch>>),
    area(52, 219, 43, 39, cursor::up, click::left, on_click<guarded_code_up<green_right_shutoff_switch>>),
    area(52, 258, 43, 39, cursor::down, click::left, on_click<guarded_code_down<green_right_shutoff_switch>>));

// Both fluid and valve gate the drive. With the leak and the gear up, the reservoir drops in steps
// of 3 from 60: at 21 the pumps still drive, at 18 both stop.
bool driving(const EnginePump& p) {
    return engine_turning(p) && green_fluid_level >= lowest_driving_level && *p.failed == 0 &&
           *p.valve == valve::open;
}

void update(const Gauge& g) {
    // The valves go first, so that a change they make counts in driving() within the same frame.
    run_shutoff_valve(left_pump);
    run_shutoff_valve(right_pump);

    const double tick = current_tick();
    run_pump(left_pump, driving(left_pump), tick);
    run_pump(right_pump, driving(right_pump), tick);

    // No valve test is needed here, because driving() already includes it. Outputs of 2900 and
    // 1200 give 2900. The brake, red and yellow gauges compare this value with their own
    // thresholds, so a change here reaches them too.
    green_pressure = green_left_pump_pressure >= green_right_pump_pressure ? green_left_pump_pressure
                                                                           : green_right_pump_pressure;

    // Without power only the needle drops to 0; green_pressure keeps its value for the other
    // circuits.
    green_needle_value = ac_hyd_press_powered == 1 ? green_pressure : 0;
    show_pump_panel(g, left_pump, right_pump);
}

}  // namespace
KT7M_GAUGE(hydrau_greenpress_kt7m, 96, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
