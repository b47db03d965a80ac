// The engine-driven pumps of the green and blue circuits: their shut-off valves, the
// output each pump builds while its engine turns, the damage a pump takes turning against
// a closed valve, and the two panels that show them (HYD. GREEN and HYD. BLUE are drawn
// alike: PUMP FLOW lights, flow bars, guarded L ENG / R ENG switches and the pressure
// needle).
#pragma once

#include <cstddef>

#include "framework/aircraft_state.h"
#include "framework/elements.h"
#include "framework/guarded_switch.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::hydraulics {

namespace valve {
inline constexpr u8 closed = 0;
inline constexpr u8 open = 1;
inline constexpr u8 opening = 2;  // commanded open, waiting for DC power
}  // namespace valve

inline constexpr u16 settled_output = 2500;
inline constexpr u16 overshoot_peak = 2550;
inline constexpr u16 rise_per_frame = 30;
inline constexpr u16 fall_per_frame = 15;
inline constexpr u16 pump_flow_light_at = 1750;  // lit at this output and below
inline constexpr double driving_n2 = 20.0;       // percent
inline constexpr u32 damage_ticks = 32400;       // about half an hour against a closed valve

struct EnginePump {
    u16* output;
    u8* overshoot;
    u8* valve;
    const u8* shutoff_switch;
    u8* failed;
    u32* damage_deadline;
    u8* damage_armed;
    TokenRecord* n2;
};

// A circuit's pump on one side, from the names its gauge gives that pump's state:
// KT7M_ENGINE_PUMP(green, left, eng1_n2).
#define KT7M_ENGINE_PUMP(circuit, side, engine_n2)                                                   \
    ::kt7m::hydraulics::EnginePump {                                                                 \
        &circuit##_##side##_pump_pressure, &circuit##_##side##_pump_overshoot,                       \
            &circuit##_##side##_shutoff_valve, &circuit##_##side##_shutoff_switch,                   \
            &circuit##_##side##_pump_failed, &circuit##_##side##_damage_deadline,                    \
            &circuit##_##side##_damage_armed, &::kt7m::hostvar::engine_n2                            \
    }

// The valve motors run on DC: without it a valve stays where it is. Opening takes a frame
// of its own (0, then 2 waiting for power, then 1).
inline void run_shutoff_valve(const EnginePump& p) {
    const bool dc = dc_power_available == 1;
    u8& v = *p.valve;
    if (*p.shutoff_switch == guarded_code::away) {
        if (dc) v = valve::closed;
    } else if (dc && v == valve::opening) {
        v = valve::open;
    } else if (v == valve::closed) {
        v = valve::opening;
    }
}

// An N2 the host cannot give as a number counts as a stopped engine.
inline bool engine_turning(const EnginePump& p) { return finite_or(host::read(*p.n2), 0.0) >= driving_n2; }

// Driving, the output climbs past its rating, then comes back down to it and holds there;
// not driving, it bleeds away to nothing.
inline void run_pump_output(const EnginePump& p, bool driving) {
    u16& out = *p.output;
    if (driving) {
        if (out < overshoot_peak && *p.overshoot == 0) {
            out = static_cast<u16>(out + rise_per_frame);
        } else {
            *p.overshoot = 1;
            // From the peak it steps down to the rating, not past it.
            if (out - settled_output > fall_per_frame)
                out = static_cast<u16>(out - fall_per_frame);
            else
                out = settled_output;
        }
    } else {
        out = fall_by(out, fall_per_frame);
        if (out == 0) *p.overshoot = 0;
    }
}

// A pump turning against its closed valve fails once the deadline passes. A valve on its
// way open neither starts, fires nor stops the timer.
inline void run_damage_timer(const EnginePump& p, double tick) {
    if (*p.output == 0 || *p.valve == valve::open) {
        *p.damage_armed = 0;
        return;
    }
    if (*p.valve != valve::closed) return;
    if (*p.damage_armed == 0) {
        *p.damage_deadline = to_int<u32>(tick + damage_ticks);
        *p.damage_armed = 1;
    } else if (static_cast<double>(*p.damage_deadline) <= tick) {
        *p.failed = 1;
        *p.damage_armed = 0;
    }
}

inline void run_pump(const EnginePump& p, bool driving, double tick) {
    run_pump_output(p, driving);
    run_damage_timer(p, tick);
}

inline double current_tick() { return finite_or(host::read(hostvar::tick18), 0.0); }

// ---- The panel -------------------------------------------------------------------------

// Chain positions, the same on both panels.
namespace panel_pos {
inline constexpr int left_light = 1, right_light = 2;
inline constexpr int left_no_flow = 3, left_flow = 4, right_no_flow = 5, right_flow = 6;
inline constexpr int left_close = 7, left_open = 8, right_close = 9, right_open = 10;
inline constexpr int left_guard_raised = 11, left_guard_closed = 12;
inline constexpr int right_guard_raised = 13, right_guard_closed = 14;
inline constexpr int needle = 15;
}  // namespace panel_pos

struct PumpPanelLayout {
    word background;
    std::int32_t light_x[2];
    std::int32_t bar_x[2];
    std::int32_t lever_x[2];
    word guard_raised[2];
    std::int32_t guard_raised_x[2];
    word guard_closed[2];
    std::int32_t guard_closed_x[2];
    std::int32_t needle_x;
};

template <std::size_t N>
constexpr auto pump_panel_chain(const PumpPanelLayout& l, NonlinearityEntry (&scale)[N], ElementCallback needle_value) {
    return make_chain(
        background(l.background),
        icon(0x1200, l.light_x[0], 131, flags::lamp).hidden(),  // PUMP FLOW LH.
        icon(0x1200, l.light_x[1], 131, flags::lamp).hidden(),  // PUMP FLOW RH.
        icon(0x1210, l.bar_x[0], 173).hidden(),                 // L valve: no flow
        icon(0x1220, l.bar_x[0], 173).hidden(),                 // L valve: flow
        icon(0x1210, l.bar_x[1], 173).hidden(),                 // R valve: no flow
        icon(0x1220, l.bar_x[1], 173).hidden(),                 // R valve: flow
        icon(0x410, l.lever_x[0], 253).hidden(),                // L ENG at CLOSE
        icon(0x450, l.lever_x[0], 238).hidden(),                // L ENG at OPEN
        icon(0x410, l.lever_x[1], 253).hidden(),                // R ENG at CLOSE
        icon(0x450, l.lever_x[1], 238).hidden(),                // R ENG at OPEN
        icon(l.guard_raised[0], l.guard_raised_x[0], 277).hidden(),
        icon(l.guard_closed[0], l.guard_closed_x[0], 222),
        icon(l.guard_raised[1], l.guard_raised_x[1], 277).hidden(),
        icon(l.guard_closed[1], l.guard_closed_x[1], 222),
        needle(0x1040, l.needle_x, 57).pivot(-5, 4).map(scale).limit(6).value(needle_value));
}

inline constexpr GuardedCodePictures left_switch_pictures{
    panel_pos::left_close, panel_pos::left_open, panel_pos::left_guard_raised, panel_pos::left_guard_closed};
inline constexpr GuardedCodePictures right_switch_pictures{
    panel_pos::right_close, panel_pos::right_open, panel_pos::right_guard_raised, panel_pos::right_guard_closed};

// The lights and flow bars are on DC; the switches are drawn whatever the power.
inline void show_pump_side(const Gauge& g, const EnginePump& p, const GuardedCodePictures& pictures,
                           int light, int no_flow, int flow) {
    show_guarded_code(g, *p.shutoff_switch, pictures);
    const bool dc = dc_power_available == 1;
    const bool flowing = *p.valve == valve::open;
    g.show(flow, dc && flowing);
    g.show(no_flow, dc && !flowing);
    g.show(light, dc && *p.output <= pump_flow_light_at);
}

inline void show_pump_panel(const Gauge& g, const EnginePump& left, const EnginePump& right) {
    using namespace panel_pos;
    show_pump_side(g, left, left_switch_pictures, left_light, left_no_flow, left_flow);
    show_pump_side(g, right, right_switch_pictures, right_light, right_no_flow, right_flow);
}

}  // namespace kt7m::hydraulics
