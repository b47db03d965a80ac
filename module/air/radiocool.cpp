// RADIO RACK COOLING: the four-position selector and the VENTURI and EXHAUST valves it
// drives. A valve takes a second (18 ticks) to travel; the indicators run on the DC
// network and are blank while a valve moves. The FAN FAIL light never comes on.
#include <initializer_list>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

#define RADIOCOOL_STATE(X)            \
    X(u8, radio_rack_selector, 0)     \
    X(u8, venturi_valve, 0)           \
    X(u32, venturi_travel_end, 0)     \
    X(u8, venturi_travel_running, 0)  \
    X(u8, exhaust_valve, 0)           \
    X(u32, exhaust_travel_end, 0)     \
    X(u8, exhaust_travel_running, 0)
KT7M_STATE(radiocool, RADIOCOOL_STATE)

inline constexpr u8 valve_closed = 0, valve_open = 1, valve_moving = 2;
inline constexpr double travel_ticks = 18;
inline constexpr u8 selector_max = 3;

struct Valve {
    u8* position;
    u32* travel_end;
    u8* running;
    int closed_picture;  // the open picture follows it
};

constexpr Valve venturi{&venturi_valve, &venturi_travel_end, &venturi_travel_running, 2};
constexpr Valve exhaust{&exhaust_valve, &exhaust_travel_end, &exhaust_travel_running, 4};

// ---- Element chain ---------------------------------------------------------------------

constinit NonlinearityEntry selector_scale[] = {{32, 188, 0}, {46, 161, 1}, {76, 133, 2}, {103, 161, 3}};

constexpr auto chain = make_chain(
    background(0x3510),
    icon(0x1200, 70, 39).hidden(),                                   // FAN FAIL
    icon(0x3270, 25, 91).hidden(), icon(0x3260, 25, 91).hidden(),    // venturi closed, open
    icon(0x3270, 104, 91).hidden(), icon(0x3260, 104, 91).hidden(),  // exhaust closed, open
    needle(0x3520, 76, 188).pivot(31, 21).map(selector_scale).value(needle_value<radio_rack_selector>));

// ---- Mouse -----------------------------------------------------------------------------

template <int Step>
void turn() {
    const int next = static_cast<int>(radio_rack_selector) + Step;
    if (next >= 0 && next <= selector_max) radio_rack_selector = static_cast<u8>(next);
}

constinit auto mouse = mouse_areas(area(26, 162, 50, 53, cursor::down, click::left, on_click<turn<-1>>),
                                   area(76, 162, 50, 53, cursor::up, click::left, on_click<turn<+1>>));

// ---- Per frame -------------------------------------------------------------------------

// A travel starts only from the opposite end; once started it runs to its end and the
// valve then takes whatever it is driven toward at that moment.
void drive(const Valve& v, u8 target, double tick18) {
    const u8 opposite = target == valve_open ? valve_closed : valve_open;
    if (*v.running == 0 && *v.position == opposite) {
        *v.travel_end = to_int<u32>(tick18 + travel_ticks);
        *v.running = 1;
    }
    if (*v.running == 0) return;
    if (static_cast<double>(*v.travel_end) > tick18) {
        *v.position = valve_moving;
    } else {
        *v.position = target;
        *v.running = 0;
    }
}

bool airborne_or_takeoff_power() {
    return host::read(hostvar::on_ground) != 1.0 ||
           (host::read(hostvar::eng1_n1) >= 85 && host::read(hostvar::eng2_n1) >= 85);
}

void show_valves(const Gauge& g, bool dc) {
    for (const Valve* v : {&venturi, &exhaust}) {
        g.show(v->closed_picture, dc && *v->position == valve_closed);
        g.show(v->closed_picture + 1, dc && *v->position == valve_open);
    }
    g.show(1, false);  // FAN FAIL
}

void update(const Gauge& g) {
    // A clock the host cannot give stands at 0: travels then wait rather than end at once.
    const double tick18 = finite_or(host::read(hostvar::tick18), 0.0);
    const bool dc = dc_power_available == 1;
    // The positions the two valves are driven toward; all but CAB PRESS SND TEST need DC.
    struct Targets { u8 venturi, exhaust; };
    Targets t{};
    switch (radio_rack_selector) {
        case 0: t = {valve_open, valve_closed}; break;    // FAN OFF VENT-OPEN
        case 1: t = {valve_closed, valve_closed}; break;  // EX. TO CARGO COMPT
        case 2:                                           // EXHAUST
            if (airborne_or_takeoff_power()) {
                // Both air-conditioning valves shut: no cabin flow to draw through the venturi.
                const bool packs_shut = lh_bleed_valve_position + rh_bleed_valve_position < 2;
                t = {packs_shut ? valve_closed : valve_open, valve_closed};
            } else {
                t = {valve_closed, valve_open};  // overboard on the ground
            }
            break;
        case 3: t = {valve_closed, valve_closed}; break;  // CAB PRESS SND TEST
        default:  // a position the knob does not have moves nothing
            show_valves(g, dc);
            return;
    }
    if (dc || radio_rack_selector == 3) {
        drive(venturi, t.venturi, tick18);
        drive(exhaust, t.exhaust, tick18);
    }
    show_valves(g, dc);
}

}  // namespace
KT7M_GAUGE(radiocool_kt7m, 250, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
