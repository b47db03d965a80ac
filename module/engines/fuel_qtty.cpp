// The four fuel quantity indicators (main and auxiliary tank of each side) and their test
// switches. The host keeps the fuel in gallons and fractions of its tanks; each side's
// larger host tank is the main tank, the smaller one the auxiliary. The main tank's
// kilograms are worked out every frame, power or not, because the low-level logic reads
// them; the needles run on the fuel gauges' AC supply and freeze without it. A press of a
// test switch sweeps its needle to full scale and back to the quantity.
#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/push_button.h"

namespace kt7m::gauges {
namespace {

// The test request links a switch to its needle: the switch sets it, the needle clears it
// when its sweep is over. The auxiliary gauges also keep the tank's contents, in tenths of
// kilograms, from frame to frame.
#define FUEL_QTY_STATE(X, side, tank)              \
    X(u8, side##_##tank##_qty_test, 0)             \
    X(f64, side##_##tank##_qty_needle, 0.0)        \
    X(u8, side##_##tank##_qty_sweep_down, 0)       \
    X(u8, side##_##tank##_testsw_pressed, 0)       \
    X(u8, side##_##tank##_testsw_timer, 0)         \
    X(u32, side##_##tank##_testsw_deadline, 0)
#define FUEL_AUX_STATE(X, side) X(f64, side##_aux_fuel_tenths_kg, 0.0)
#define FUEL_QTY_MAIN_LEFT_STATE(X) FUEL_QTY_STATE(X, lh, main)
#define FUEL_QTY_MAIN_RIGHT_STATE(X) FUEL_QTY_STATE(X, rh, main)
#define FUEL_QTY_AUX_LEFT_STATE(X) FUEL_QTY_STATE(X, lh, aux) FUEL_AUX_STATE(X, lh)
#define FUEL_QTY_AUX_RIGHT_STATE(X) FUEL_QTY_STATE(X, rh, aux) FUEL_AUX_STATE(X, rh)
KT7M_STATE(fuel_qtty_main_left_kt7m, FUEL_QTY_MAIN_LEFT_STATE)
KT7M_STATE(fuel_qtty_main_right_kt7m, FUEL_QTY_MAIN_RIGHT_STATE)
KT7M_STATE(fuel_qtty_aux_left_kt7m, FUEL_QTY_AUX_LEFT_STATE)
KT7M_STATE(fuel_qtty_aux_right_kt7m, FUEL_QTY_AUX_RIGHT_STATE)

// The host tanks of one side.
struct HostTanks {
    TokenRecord* a_level;
    TokenRecord* a_capacity;
    TokenRecord* b_level;
    TokenRecord* b_capacity;
};

constexpr HostTanks left_tanks{&hostvar::left_tank_a_level, &hostvar::left_tank_a_capacity,
                               &hostvar::left_tank_b_level, &hostvar::left_tank_b_capacity};
constexpr HostTanks right_tanks{&hostvar::right_tank_a_level, &hostvar::right_tank_a_capacity,
                                &hostvar::right_tank_b_level, &hostvar::right_tank_b_capacity};

enum class Tank : u8 { main, aux };

struct Quantity {
    Tank tank;
    const HostTanks* host;
    f64* contents;  // what the needle shows: kilograms (main) or tenths of kilograms (aux)
    u8* test;
    f64* needle;
    u8* sweep_down;
    TimedButton button;
};

#define FUEL_QTY_SET(tank_kind, side, tank, host_tanks, contents)                                     \
    Quantity{tank_kind, &host_tanks, &contents, &side##_##tank##_qty_test, &side##_##tank##_qty_needle, \
             &side##_##tank##_qty_sweep_down,                                                         \
             {&side##_##tank##_testsw_pressed, &side##_##tank##_testsw_timer,                         \
              &side##_##tank##_testsw_deadline}}

constexpr Quantity main_left = FUEL_QTY_SET(Tank::main, lh, main, left_tanks, lh_main_fuel_kg);
constexpr Quantity main_right = FUEL_QTY_SET(Tank::main, rh, main, right_tanks, rh_main_fuel_kg);
constexpr Quantity aux_left = FUEL_QTY_SET(Tank::aux, lh, aux, left_tanks, lh_aux_fuel_tenths_kg);
constexpr Quantity aux_right = FUEL_QTY_SET(Tank::aux, rh, aux, right_tanks, rh_aux_fuel_tenths_kg);

// The host's level reads 8388608 for a full tank: level / 83886.08 is the percentage.
inline constexpr double level_per_percent = 83886.08;
inline constexpr double litres_per_gallon = 3.84;
inline constexpr double kg_per_pound = 0.453;

inline constexpr double main_full_scale = 7000;    // kilograms
inline constexpr double aux_full_scale = 12000;    // tenths of kilograms
inline constexpr Follow needle_motion{100, 500};
inline constexpr Sweep main_sweep{main_full_scale, 100, 250, 100};
inline constexpr Sweep aux_sweep{aux_full_scale, 250, 250, 100};

// ---- Element chains --------------------------------------------------------------------

constinit NonlinearityEntry main_scale[] = {
    {39, 103, 0},    {9, 78, 1000},   {5, 39, 2000},    {39, 9, 3000},
    {70, 14, 4000},  {101, 29, 5000}, {104, 70, 6000},  {78, 101, 7000},
};
constinit NonlinearityEntry aux_scale[] = {
    {37, 102, 0},    {5, 71, 2000},    {11, 26, 4000},   {49, 3, 6000},
    {91, 17, 8000},  {105, 60, 10000}, {81, 98, 12000},
};

template <const Quantity& Q>
constexpr auto quantity_chain() {
    if constexpr (Q.tank == Tank::main)
        return make_chain(background(0x5140), needle(0x5160, 54, 54).pivot(6, 3).map(main_scale).limit(6)
                                                  .value(clamped_needle<*Q.needle, 0.0, main_full_scale>));
    else
        return make_chain(background(0x5150), needle(0x5160, 54, 54).pivot(6, 3).map(aux_scale).limit(6)
                                                  .value(clamped_needle<*Q.needle, 0.0, aux_full_scale>));
}

// The released switch is the gauge's background; the pressed one lies over it.
namespace pos {
inline constexpr int released = 0, pressed = 1;
}
constexpr auto switch_chain = make_chain(background(0x5170), icon(0x5180, 0, 0).hidden());

// ---- Mouse areas -----------------------------------------------------------------------

template <const Quantity& Q>
void press_test() {
    *Q.test = 1;
    press_button(Q.button);
}

constinit auto main_left_mouse = mouse_areas(help(0xAB26));
constinit auto main_right_mouse = mouse_areas(help(0xAB26));
constinit auto aux_left_mouse = mouse_areas(help(0xAB26));
constinit auto aux_right_mouse = mouse_areas(help(0xAB26));

template <const Quantity& Q>
constexpr auto switch_mouse() {
    return mouse_areas(area(0, 0, 28, 32, cursor::hand, click::left, on_click<press_test<Q>>));
}
constinit auto main_left_switch_mouse = switch_mouse<main_left>();
constinit auto main_right_switch_mouse = switch_mouse<main_right>();
constinit auto aux_left_switch_mouse = switch_mouse<aux_left>();
constinit auto aux_right_switch_mouse = switch_mouse<aux_right>();

// ---- Per frame -------------------------------------------------------------------------

double kilograms(double level, double capacity_gallons) {
    const double weight_per_gallon = host::read(hostvar::fuel_weight_per_gallon);  // pounds
    const double litres = level / level_per_percent * capacity_gallons * litres_per_gallon / 100;
    return weight_per_gallon / litres_per_gallon * kg_per_pound * litres;
}

// The main tank is the larger host tank, tank b when the two are equal.
void main_contents(const Quantity& q) {
    const HostTanks& t = *q.host;
    const bool b = host::read(*t.a_capacity) <= host::read(*t.b_capacity);
    take_reading(*q.contents, b ? kilograms(host::read(*t.b_level), host::read(*t.b_capacity))
                                : kilograms(host::read(*t.a_level), host::read(*t.a_capacity)));
}

// The auxiliary tank is the smaller one, tank a when the two are equal. A host aircraft
// with no tank b has only the centre tank to show, by its fill alone.
void aux_contents(const Quantity& q) {
    const HostTanks& t = *q.host;
    const double b_capacity = host::read(*t.b_capacity);
    if (b_capacity <= 0) {
        if (host::read(hostvar::center_tank_capacity) > 0)
            take_reading(*q.contents, host::read(hostvar::center_tank_level) / level_per_percent * 100);
        return;
    }
    const bool a = host::read(*t.a_capacity) <= b_capacity;
    take_reading(*q.contents, 10 * (a ? kilograms(host::read(*t.a_level), host::read(*t.a_capacity))
                                      : kilograms(host::read(*t.b_level), b_capacity)));
}

template <const Quantity& Q>
void quantity_update(const Gauge&) {
    if constexpr (Q.tank == Tank::main)
        main_contents(Q);
    else
        aux_contents(Q);
    if (ac_fuel_gauges_powered != 1) return;
    const double target = *Q.contents;
    if (*Q.test == 1) {
        if (sweep(*Q.needle, *Q.sweep_down, target, Q.tank == Tank::main ? main_sweep : aux_sweep)) *Q.test = 0;
    } else {
        follow(*Q.needle, target, needle_motion);
    }
}

template <const Quantity& Q>
void switch_update(const Gauge& g) {
    if (ac_fuel_gauges_powered != 1) return;
    const bool down = run_timed_button(Q.button, host::read(hostvar::tick18));
    g.show(pos::pressed, down);
    g.show(pos::released, !down);
}

}  // namespace

KT7M_GAUGE(fuel_qtty_main_left_kt7m, 110, quantity_chain<main_left>(), main_left_mouse,
           on_update<quantity_update<main_left>>)
KT7M_GAUGE(fuel_qtty_main_right_kt7m, 110, quantity_chain<main_right>(), main_right_mouse,
           on_update<quantity_update<main_right>>)
KT7M_GAUGE(fuel_qtty_aux_left_kt7m, 110, quantity_chain<aux_left>(), aux_left_mouse,
           on_update<quantity_update<aux_left>>)
KT7M_GAUGE(fuel_qtty_aux_right_kt7m, 110, quantity_chain<aux_right>(), aux_right_mouse,
           on_update<quantity_update<aux_right>>)
KT7M_GAUGE(fuel_testsw_main_left_kt7m, 20, switch_chain, main_left_switch_mouse,
           on_update<switch_update<main_left>>)
KT7M_GAUGE(fuel_testsw_main_right_kt7m, 20, switch_chain, main_right_switch_mouse,
           on_update<switch_update<main_right>>)
KT7M_GAUGE(fuel_testsw_aux_left_kt7m, 20, switch_chain, aux_left_switch_mouse,
           on_update<switch_update<aux_left>>)
KT7M_GAUGE(fuel_testsw_aux_right_kt7m, 20, switch_chain, aux_right_switch_mouse,
           on_update<switch_update<aux_right>>)

}  // namespace kt7m::gauges
