// The engine start panel: ENGINE SELECTOR (1 / centre / 2), the start switch (CRANK or
// START), the START push-button and its START ENERG light, and the two ENGINE IGNITION
// switches (RELIG. / OFF / CONTINUOUS IGNITION) with their green lights.
//
// A start cycle of one engine runs from a press of START with the selector on that engine
// until N2 passes 40 % or 990 ticks (about 55 s) have gone by; meanwhile the host's
// starter key goes out every frame the engine has fuel selected. The start switch off
// START, the start energy lost or the essential bus lost ends it at once, and a new cycle
// needs a new press. In flight the ignition switches relight an engine that windmills at
// 12 % N2 or more while the other runs at 80 % or more.
#include "engines/engine_controls.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/numeric.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define ENGSTART_STATE(X)             \
    X(u8, eng1_start_request, 0)      \
    X(u8, eng1_start_timer_armed, 0)  \
    X(u32, eng1_start_deadline, 0)    \
    X(u8, eng2_start_request, 0)      \
    X(u8, eng2_start_timer_armed, 0)  \
    X(u32, eng2_start_deadline, 0)
KT7M_STATE(engstart_kt7m, ENGSTART_STATE)

constexpr u32 start_cycle_ticks = 990;
constexpr double starter_cut_out_n2 = 40.0;
constexpr u8 relight_start = 10;
constexpr u8 relight_step = 2;
constexpr u8 continuous = 30;

// The start selector's pictures: centre at chain position 2, engine 1 at 1, engine 2 at 3.
constexpr LeverPictures<3> selector_pictures = {{2, 1, 3}};
// start_switch: 0 upper position at 5, 1 START at 4.
constexpr LeverPictures<2> start_switch_pictures = {{5, 4}};
constexpr int start_energ_light = 6;
constexpr int lh_ignition_first = 7;  // CONTINUOUS, OFF, RELIG.
constexpr int rh_ignition_first = 10;
constexpr int lh_continuous_light = 13;
constexpr int rh_continuous_light = 14;

constexpr auto chain = make_chain(
    background(0x2960),
    icon(0x3030, 94, 86).hidden(),                // selector at 1
    icon(0x2760, 101, 86),                        // selector at centre
    icon(0x3040, 104, 86).hidden(),               // selector at 2
    icon(0x2950, 26, 64).hidden(),                // start switch at START
    icon(0x2970, 26, 48),                         // start switch up (CRANK)
    icon(0x1660, 101, 67, flags::lamp).hidden(),  // START ENERG
    icon(0x2740, 77, 18).hidden(),                // left ignition CONTINUOUS
    icon(0x2760, 77, 19),                         // left ignition OFF
    icon(0x2750, 77, 7).hidden(),                 // left ignition RELIG.
    icon(0x2740, 124, 18).hidden(),               // right ignition CONTINUOUS
    icon(0x2760, 124, 19),                        // right ignition OFF
    icon(0x2750, 124, 7).hidden(),                // right ignition RELIG.
    icon(0x1660, 29, 36, flags::lamp).hidden(),   // left CONTINUOUS IGNITION
    icon(0x1660, 172, 36, flags::lamp).hidden()); // right CONTINUOUS IGNITION

// Every call, repeats included: the selector says which engine asks for a start.
void start_button() {
    if (start_engine_selector == start_selector::engine_1) eng1_start_request = 1;
    if (start_engine_selector == start_selector::engine_2) eng2_start_request = 1;
}

// RELIG. is spring-loaded: a click from OFF gives 12, each repeat while held adds 2 and
// every frame takes 1 off, so the switch falls back to OFF once released. The count stops
// at the top of its range rather than wrapping round to OFF under a long hold.
template <u8& Switch>
void relight() {
    if (Switch == 0) Switch = relight_start;
    if (Switch != 0) Switch = sat_add<u8>(Switch, relight_step);
}

template <u8& Switch, u8 Value>
void set_ignition() { Switch = Value; }

constinit auto mouse = mouse_areas(
    area(77, 75, 20, 28, cursor::down, click::left,
         on_click<set_position<start_engine_selector, start_selector::engine_1>>),
    area(97, 75, 20, 28, cursor::hand, click::left,
         on_click<set_position<start_engine_selector, start_selector::centre>>),
    area(117, 75, 20, 28, cursor::up, click::left,
         on_click<set_position<start_engine_selector, start_selector::engine_2>>),
    area(21, 66, 28, 20, cursor::up, click::left, on_click<set_position<start_switch, 1>>),
    area(21, 46, 28, 20, cursor::down, click::left, on_click<set_position<start_switch, 0>>),
    area(154, 58, 42, 42, cursor::hand, click::left_repeat, on_click<start_button>),
    area(68, 0, 28, 16, cursor::up, click::left_repeat, on_click<relight<lh_ignition_switch>>),
    area(68, 16, 28, 16, cursor::hand, click::left, on_click<set_ignition<lh_ignition_switch, 0>>),
    area(68, 32, 28, 16, cursor::up, click::left, on_click<set_ignition<lh_ignition_switch, continuous>>),
    area(115, 0, 28, 16, cursor::up, click::left_repeat, on_click<relight<rh_ignition_switch>>),
    area(115, 16, 28, 16, cursor::hand, click::left, on_click<set_ignition<rh_ignition_switch, 0>>),
    area(115, 32, 28, 16, cursor::up, click::left, on_click<set_ignition<rh_ignition_switch, continuous>>));

// ---- Per frame -------------------------------------------------------------------------

struct StartCycle {
    u8* request;
    u8* armed;
    u32* deadline;
    u8* engaged;
    const u8* fuel_selector;
    TokenRecord* n2;
    word starter_key;
};

constexpr StartCycle eng1_cycle{
    .request = &eng1_start_request,
    .armed = &eng1_start_timer_armed,
    .deadline = &eng1_start_deadline,
    .engaged = &starter_1_engaged,
    .fuel_selector = &eng1_fuel_selector,
    .n2 = &hostvar::eng1_n2,
    .starter_key = key::engine1_starter,
};
constexpr StartCycle eng2_cycle{
    .request = &eng2_start_request,
    .armed = &eng2_start_timer_armed,
    .deadline = &eng2_start_deadline,
    .engaged = &starter_2_engaged,
    .fuel_selector = &eng2_fuel_selector,
    .n2 = &hostvar::eng2_n2,
    .starter_key = key::engine2_starter,
};

void end_cycle(const StartCycle& c) {
    *c.request = 0;
    *c.armed = 0;
    *c.engaged = 0;
}

void run_start_cycle(const StartCycle& c, bool start_energy, double tick) {
    if (!start_energy || essential_bus_powered != 1 || *c.request != 1 || start_switch != 1) {
        end_cycle(c);
        return;
    }
    if (*c.armed == 0) {
        // A deadline past the counter's range stays at its top rather than wrapping.
        *c.deadline = to_int<u32>(tick + start_cycle_ticks);
        *c.armed = 1;
        *c.engaged = 1;
    }
    if (*c.fuel_selector != 0 && tick < *c.deadline) {
        *c.engaged = 1;
        host::send_key_event(c.starter_key, 0);
    }
    if (tick >= *c.deadline) end_cycle(c);
    if (host_value(*c.n2) > starter_cut_out_n2) end_cycle(c);
}

// Pictures: 30 CONTINUOUS, 1..29 RELIG., anything else OFF.
void show_ignition(const Gauge& g, int first, u8 value) {
    const int index = value == continuous ? 0 : (value >= 1 && value < continuous ? 2 : 1);
    g.show_one_of(first, 3, index);
}

void spring_back(u8& ignition) {
    if (ignition >= 1 && ignition < continuous) --ignition;
}

void update(const Gauge& g) {
    spring_back(lh_ignition_switch);
    spring_back(rh_ignition_switch);

    const double tick = host_value(hostvar::tick18);
    const bool start_energy =
        dc_ground_power_on == 1 || (battery_commutator == commutator::start && battery_charge > 0);
    run_start_cycle(eng1_cycle, start_energy, tick);
    run_start_cycle(eng2_cycle, start_energy, tick);

    // Airborne relight: the windmilling engine is cranked while the other one runs.
    const double ias = host_value(hostvar::indicated_airspeed);
    if (ias >= 150.0 && essential_bus_powered == 1) {
        const double n2_1 = host_value(hostvar::eng1_n2);
        const double n2_2 = host_value(hostvar::eng2_n2);
        if (lh_ignition_switch != 0 && n2_1 >= 12.0 && n2_2 >= 80.0)
            host::send_key_event(key::engine1_starter, 0);
        if (rh_ignition_switch != 0 && n2_2 >= 12.0 && n2_1 >= 80.0)
            host::send_key_event(key::engine2_starter, 0);
    }

    show_lever(g, selector_pictures, start_engine_selector);
    show_lever(g, start_switch_pictures, start_switch);
    g.show(start_energ_light,
           essential_bus_powered == 1 &&
               (dc_ground_power_on == 1 || (ground_power_connected == 1 && battery_commutator == commutator::start)));
    show_ignition(g, lh_ignition_first, lh_ignition_switch);
    show_ignition(g, rh_ignition_first, rh_ignition_switch);
    g.show(lh_continuous_light, lh_ignition_switch == continuous && essential_bus_powered == 1);
    g.show(rh_continuous_light, rh_ignition_switch == continuous && essential_bus_powered == 1);
}

}  // namespace
KT7M_GAUGE(engstart_kt7m, 215, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
