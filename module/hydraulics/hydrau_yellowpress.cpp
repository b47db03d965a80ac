// HYD YELLOW: the stand-by circuit of the servo controls. Its two electric pumps are
// chosen on the servo-controls panel; here they build their pressure. With the green
// circuit up a running pump holds 2500 psi; with it lost the pump cycles between charging
// and relieving. The 1/2 selector on this panel is a picture only.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/meters.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define HYDRAU_YELLOWPRESS_STATE(X)          \
    X(u16, yellow_pump1_fluid_level, 40)     \
    X(u16, yellow_pump2_fluid_level, 40)     \
    X(u16, yellow_pressure, 0)               \
    X(u8, yellow_panel_selector, 1)          \
    X(u8, yellow_pump1_phase, 0)             \
    X(u8, yellow_pump2_phase, 0)             \
    X(u8, yellow_pump1_cycle, 0)             \
    X(u8, yellow_pump2_cycle, 0)             \
    X(u16, yellow_needle_value, 0)
KT7M_STATE(hydrau_yellowpress, HYDRAU_YELLOWPRESS_STATE)

namespace phase {
inline constexpr u8 idle = 0, charging = 1, relieving = 2;
}

constexpr u8 running = 1;                // yellow_pump1_state / yellow_pump2_state
constexpr u16 lowest_running_level = 20;
constexpr u16 green_lost_below = 1750;
constexpr u16 rated = 2500;

struct YellowPump {
    const u8* state;
    const u16* fluid_level;
    u16* output;
    u8* phase;
    u8* cycle;
    u8 residual_selector;  // the yellow_selector position at which the stopped pump holds 500 psi
};

constexpr YellowPump pump1{&yellow_pump1_state, &yellow_pump1_fluid_level, &yellow_pump1_pressure,
                           &yellow_pump1_phase, &yellow_pump1_cycle, yellow_gate::lower_off};
constexpr YellowPump pump2{&yellow_pump2_state, &yellow_pump2_fluid_level, &yellow_pump2_pressure,
                           &yellow_pump2_phase, &yellow_pump2_cycle, yellow_gate::upper_off};

namespace pos {
inline constexpr int pump_light = 1, selector_2 = 2, selector_1 = 3;
}

constinit NonlinearityEntry yellow_scale[] = {
    {80, 25, 0}, {97, 68, 1000}, {55, 93, 2000}, {24, 56, 3000}, {56, 20, 4000},
};

constexpr auto chain = make_chain(
    background(0x1240),
    icon(0x1180, 80, 136, flags::lamp).hidden(),  // PUMP
    icon(0x430, 34, 138).hidden(),                // selector at 2
    icon(0x420, 20, 138),                         // selector at 1
    needle(0x1040, 62, 56).pivot(-5, 4).map(yellow_scale).limit(6)
        .value(clamped_needle<yellow_needle_value, 0, 4000>));

constinit auto mouse = mouse_areas(
    area(5, 116, 33, 54, cursor::up, click::left, on_click<set_position<yellow_panel_selector, 1>>),
    area(38, 116, 33, 54, cursor::down, click::left, on_click<set_position<yellow_panel_selector, 2>>));

void run_running_pump(const YellowPump& p, bool green_lost) {
    u16& out = *p.output;
    if (out < 2471 && *p.cycle == 0) {
        *p.phase = phase::charging;
        out = static_cast<u16>(out + 30);
    } else if (green_lost) {
        if (out < 2005) {
            out = 2000;
            *p.phase = phase::charging;
            *p.cycle = 0;
        } else {
            out = static_cast<u16>(out - 5);
            *p.phase = phase::relieving;
            *p.cycle = 1;
        }
    } else {
        out = rated;
    }
}

// A stopped pump keeps its output while the green circuit is up. With it lost the output
// bleeds away, down to a residual 500 psi with the selector at that pump's residual
// position.
void run_stopped_pump(const YellowPump& p, bool green_lost) {
    *p.phase = phase::idle;
    if (!green_lost) return;
    u16& out = *p.output;
    if (yellow_selector == p.residual_selector) {
        if (out >= 515) {
            out = static_cast<u16>(out - 15);
        } else {
            out = out >= 485 ? 500 : 0;
            *p.cycle = 0;
        }
    } else {
        out = out < 15 ? 0 : static_cast<u16>(out - 15);
        if (out == 0) *p.cycle = 0;
    }
}

void run_pump(const YellowPump& p, bool green_lost) {
    if (*p.state == running && *p.fluid_level >= lowest_running_level)
        run_running_pump(p, green_lost);
    else
        run_stopped_pump(p, green_lost);
}

void update(const Gauge& g) {
    yellow_needle_value = yellow_pressure;
    g.show(pos::selector_1, yellow_panel_selector == 1);
    g.show(pos::selector_2, yellow_panel_selector == 2);

    const bool green_lost = green_pressure < green_lost_below;
    run_pump(pump1, green_lost);
    run_pump(pump2, green_lost);
    yellow_pressure = yellow_pump2_pressure != 0 ? yellow_pump2_pressure : yellow_pump1_pressure;

    g.show(pos::pump_light, standby_battery_bus_powered == 1 && yellow_pressure < rated &&
                                (yellow_pump1_phase == phase::charging || yellow_pump2_phase == phase::charging));
}

}  // namespace
KT7M_GAUGE(hydrau_yellowpress_kt7m, 107, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
