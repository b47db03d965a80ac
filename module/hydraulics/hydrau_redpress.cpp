// HYD RED: the emergency circuit. Two electric pumps chosen by the OFF / 1 / 2 selector
// keep it at 2500 psi for the brakes, and at working pressures while the emergency gear
// lever or the emergency flaps selector uses it. Without its pump the circuit is the
// brakes' accumulator: each firm application on the ground without green pressure costs
// it 50 psi.
#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/meters.h"
#include "framework/numeric.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

// The flaps sampler compares the flap angle with the one seen 30 ticks before.
#define HYDRAU_REDPRESS_STATE(X)            \
    X(u16, red_fluid_level, 40)             \
    X(u8, red_pump_selector, 0)             \
    X(u8, red_pump_spinup, 0)               \
    X(u8, red_pump_phase, 0)                \
    X(u8, red_brake_demand, 0)              \
    X(u8, red_flaps_moving, 0)              \
    X(u8, red_settled, 0)                   \
    X(u32, red_sampler_deadline, 0)         \
    X(f32, red_sampler_reference, 0.0f)     \
    X(u8, red_sampler_armed, 0)             \
    X(u16, red_needle_value, 0)
KT7M_STATE(hydrau_redpress, HYDRAU_REDPRESS_STATE)

namespace selector {
inline constexpr u8 off = 0, pump1 = 1, pump2 = 2;
}
namespace phase {
inline constexpr u8 idle = 0, charging = 1, relieving = 2;
}
namespace demand {
inline constexpr u8 none = 0, pending = 1, consumed = 2;
}

constexpr u8 spinup_full = 30;
constexpr u16 lowest_delivering_level = 20;
constexpr u16 brake_cost = 50;
constexpr u16 green_brakes_from = 1750;  // at this green pressure and above the normal brakes take over
constexpr double firm_pedal = 8000;
constexpr u32 sample_ticks = 30;

namespace pos {
inline constexpr int pump_light = 1, knob_2 = 2, knob_off = 3, knob_1 = 4;
}
constexpr LeverPictures<3> knob{{pos::knob_off, pos::knob_1, pos::knob_2}};

constinit NonlinearityEntry red_scale[] = {
    {80, 25, 0}, {97, 68, 1000}, {55, 93, 2000}, {24, 56, 3000}, {56, 20, 4000},
};

constexpr auto chain = make_chain(
    background(0x1170),
    icon(0x1180, 75, 136, flags::lamp).hidden(),  // PUMP
    icon(0x430, 30, 138).hidden(),                // selector at 2
    icon(0x400, 26, 138),                         // selector at OFF
    icon(0x420, 16, 138).hidden(),                // selector at 1
    needle(0x1040, 62, 56).pivot(-5, 4).map(red_scale).limit(6)
        .value(clamped_needle<red_needle_value, 0, 4000>));

constinit auto mouse = mouse_areas(
    area(0, 116, 23, 58, cursor::up, click::left, on_click<set_position<red_pump_selector, selector::pump1>>),
    area(23, 116, 23, 58, cursor::hand, click::left, on_click<set_position<red_pump_selector, selector::off>>),
    area(46, 116, 23, 58, cursor::down, click::left, on_click<set_position<red_pump_selector, selector::pump2>>));

bool pump_selected() { return red_pump_selector == selector::pump1 || red_pump_selector == selector::pump2; }

// A selected pump runs up over 30 frames of DC power and delivers once it has; switched
// OFF it stops at once, and runs down over as many frames.
bool pump_delivering() {
    return pump_selected() && dc_power_available == 1 && red_pump_spinup >= spinup_full;
}

void run_spinup() {
    if (!pump_selected()) {
        if (red_pump_spinup > 0) --red_pump_spinup;
    } else if (dc_power_available == 1 && red_pump_spinup < spinup_full) {
        ++red_pump_spinup;
    }
}

void run_brake_demand() {
    const double pedal = host::read(hostvar::brake_left_position);
    if (host::read(hostvar::on_ground) == 1.0 && pedal > firm_pedal && red_brake_demand == demand::none &&
        host::read(hostvar::parking_brake_position) == 0.0)
        red_brake_demand = demand::pending;
    if (pedal <= firm_pedal) red_brake_demand = demand::none;
}

void consume_brake_demand() {
    red_pressure = red_pressure < brake_cost ? 0 : static_cast<u16>(red_pressure - brake_cost);
    red_brake_demand = demand::consumed;
}

// A flap angle the host cannot give as a number is taken as 0 for the reference.
f32 as_reference(double flaps) { return static_cast<f32>(std::fmax(-1e6, std::fmin(1e6, finite_or(flaps, 0.0)))); }

void run_flaps_sampler(double tick) {
    if (emergency_flaps_selector != flaps_selector::retraction &&
        emergency_flaps_selector != flaps_selector::extension) {
        red_flaps_moving = 0;
        red_sampler_armed = 0;
        return;
    }
    const double flaps = host::read(hostvar::flaps_angle);
    if (red_sampler_armed == 0) {
        red_sampler_deadline = to_int<u32>(tick + sample_ticks);
        red_sampler_reference = as_reference(flaps);
        red_sampler_armed = 1;
    } else if (static_cast<double>(red_sampler_deadline) < tick) {
        red_flaps_moving = std::fabs(flaps - static_cast<double>(red_sampler_reference)) > 0.1 ? 1 : 0;
        red_sampler_armed = 0;
    }
}

struct Regulation {
    u16 target, relieve_from, charge_below;
};

// Holds the pressure about its target: above the band it relieves by 50 (by 15 with no
// phase at the brake pressure), below the band it charges by 15.
void regulate() {
    constexpr Regulation gear_transit{1500, 1550, 1470};
    constexpr Regulation flaps_moving{1000, 1050, 985};
    constexpr Regulation brakes{2500, 2515, 2485};

    const double gear = host::read(hostvar::gear_left_position);
    const bool gear_in_transit = gear > 10 && gear <= 16100 && emergency_gear_lever == 1;
    const Regulation& r = gear_in_transit ? gear_transit : red_flaps_moving == 1 ? flaps_moving : brakes;
    const bool at_brakes = &r == &brakes;

    if (red_pressure >= r.relieve_from) {
        red_pump_phase = at_brakes ? phase::idle : phase::relieving;
        red_pressure = static_cast<u16>(red_pressure - (at_brakes ? 15 : 50));
    } else if (red_pressure <= r.charge_below) {
        red_pump_phase = phase::charging;
        red_pressure = static_cast<u16>(red_pressure + 15);
    } else {
        red_pressure = r.target;
        if (at_brakes) red_pump_phase = phase::idle;
    }
}

void run_circuit(double tick) {
    if (pump_delivering() && red_fluid_level >= lowest_delivering_level) {
        run_flaps_sampler(tick);
        if (red_brake_demand == demand::pending) {
            consume_brake_demand();
        } else if (red_pressure <= 2470 && red_settled == 0 && red_brake_demand == demand::none) {
            red_pump_phase = phase::charging;
            red_pressure = static_cast<u16>(red_pressure + 30);
        } else {
            red_settled = 1;
            regulate();
        }
    } else {
        red_pump_phase = phase::idle;
        red_settled = 0;
        if (red_brake_demand == demand::pending && green_pressure < green_brakes_from) consume_brake_demand();
    }
}

bool pump_light() {
    if (dc_power_available != 1) return false;
    return (red_pump_phase == phase::relieving && red_pressure < 2000) ||
           (red_pump_phase == phase::charging && red_pressure < 2500);
}

void update(const Gauge& g) {
    if (ac_hyd_press_powered == 1) red_needle_value = red_pressure;

    show_lever(g, knob, pump_selected() ? red_pump_selector : selector::off);
    run_spinup();
    run_brake_demand();
    run_circuit(finite_or(host::read(hostvar::tick18), 0.0));

    g.show(pos::pump_light, pump_light());
}

}  // namespace
KT7M_GAUGE(hydrau_redpress_kt7m, 107, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
