// The two AIR BLEED panels: each engine's nacelle (bleed) valve, switching valve and start
// vent, its AIR COND VALVE switch driving the air-conditioning supply valve, the bleed
// manifold pressure and duct temperature dials and the two test lights. The right panel
// is the mirror of the left, with the right engine's variables.
#include <cmath>

#include "air/bleed_air.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"
#include "sound/sound.h"

namespace kt7m {
// The state shared by the bleed air and pressurization gauges lives here, with the
// panels that feed it.
KT7M_STATE(bleed_air, KT7M_BLEED_AIR_STATE)
}  // namespace kt7m

namespace kt7m::gauges {
namespace {

// One engine's side of the bleed air.
struct Side {
    u8& bleed_switch;
    u8& valve_position;
    u8& bleed_open;
    u8& n2_above_60;
    u8& switching_open;
    u8& start_vent;
    u16& manifold;
    f32& duct;
    u8& relief_light;
    u8& heat_exch_light;
    const u8& hp_fuel_cock;
    const u8& starter_engaged;
    TokenRecord& n2;
};

constinit Side left{
    .bleed_switch = lh_bleed_switch,
    .valve_position = lh_bleed_valve_position,
    .bleed_open = lh_bleed_valve_open,
    .n2_above_60 = lh_n2_above_60,
    .switching_open = lh_switching_valve_open,
    .start_vent = lh_start_vent_open,
    .manifold = lh_bleed_manifold_pressure,
    .duct = lh_duct_temperature,
    .relief_light = lh_relief_light,
    .heat_exch_light = lh_heat_exch_light,
    .hp_fuel_cock = lh_hp_fuel_cock,
    .starter_engaged = starter_1_engaged,
    .n2 = hostvar::eng1_n2,
};
constinit Side right{
    .bleed_switch = rh_bleed_switch,
    .valve_position = rh_bleed_valve_position,
    .bleed_open = rh_bleed_valve_open,
    .n2_above_60 = rh_n2_above_60,
    .switching_open = rh_switching_valve_open,
    .start_vent = rh_start_vent_open,
    .manifold = rh_bleed_manifold_pressure,
    .duct = rh_duct_temperature,
    .relief_light = rh_relief_light,
    .heat_exch_light = rh_heat_exch_light,
    .hp_fuel_cock = rh_hp_fuel_cock,
    .starter_engaged = starter_2_engaged,
    .n2 = hostvar::eng2_n2,
};

// Chain positions.
constexpr int relief_pos = 1, heat_exch_pos = 2, switch_open_pos = 3, switch_closed_pos = 4;
constexpr int nacelle_pos = 5, switching_pos = 7, start_vent_pos = 9, aircond_pos = 11;

// The air-conditioning supply valve travels 5 steps of 255 a frame, with DC power.
constexpr u8 supply_valve_step = 5;
// The manifold pressure builds by 5 a frame to 400 with the nacelle valve open, and
// bleeds away as fast.
constexpr u16 manifold_full = 400;
constexpr u16 manifold_step = 5;
// The duct heats while hot engine air flows through it: +0.25 degrees a frame, and from
// 199 degrees straight to 200.
constexpr f32 duct_hot = 200.0f;
constexpr f32 duct_heating_step = 0.25f;
constexpr f32 duct_hot_snap = 1.0f;
// Otherwise it drifts 0.01 degree a frame toward the outside air, and takes it within 0.1.
constexpr f32 duct_drift_step = 0.01f;
constexpr f32 duct_settled = 0.1f;
// N2 percentages: below 40 the nacelle valve closes and the start vent may open; from 60
// the switching valve closes.
constexpr double nacelle_valve_n2 = 40.0;
constexpr double switching_valve_n2 = 60.0;

template <const Side& S>
double manifold_needle() {
    return ac_hyd_press_powered == 1 ? static_cast<double>(S.manifold) : 0.0;
}

// The dial starts at 0: a duct below freezing rests on the stop.
template <const Side& S>
double duct_needle() {
    if (dc_power_available != 1) return 0.0;
    const u16 degrees = to_int<u16>(static_cast<double>(S.duct));
    return static_cast<double>(degrees);
}

constinit NonlinearityEntry lh_manifold_scale[] = {
    {71, 273, 0}, {48, 256, 100}, {44, 230, 200}, {50, 207, 300},
    {65, 194, 500}, {106, 195, 1000}, {126, 232, 1500}, {99, 273, 2000}};
constinit NonlinearityEntry rh_manifold_scale[] = {
    {130, 272, 0}, {107, 255, 100}, {100, 230, 200}, {106, 206, 300},
    {122, 192, 500}, {165, 193, 1000}, {185, 232, 1500}, {156, 271, 2000}};
constinit NonlinearityEntry lh_duct_scale[] = {
    {138, 342, 0}, {134, 296, 100}, {173, 272, 200}, {213, 297, 300}, {208, 342, 400}};
constinit NonlinearityEntry rh_duct_scale[] = {
    {15, 342, 0}, {12, 297, 100}, {50, 272, 200}, {89, 297, 300}, {83, 340, 400}};

constexpr auto lh_chain = make_chain(
    background(0x1600),
    icon(0x1200, 39, 140).hidden(),                          // PRESS RELIEF OPEN
    icon(0x1200, 92, 311).hidden(),                          // HEAT EXCH. OVERHEAT
    icon(0x1620, 163, 224), icon(0x1630, 163, 198).hidden(),  // AIR COND VALVE: OPEN, CLOSED RESET
    icon(0x3250, 14, 46).hidden(), icon(0x3240, 14, 46).hidden(),      // nacelle valve
    icon(0x3300, 155, 86).hidden(), icon(0x3280, 155, 86).hidden(),    // switching valve
    icon(0x3250, 125, 136).hidden(), icon(0x3240, 125, 136).hidden(),  // start vent
    icon(0x3250, 184, 136).hidden(), icon(0x3240, 184, 136).hidden(),  // air-conditioning valve
    needle(0x1640, 85, 230).pivot(-5, 6).map(lh_manifold_scale).limit(6).value(element_value<manifold_needle<left>>),
    needle(0x1650, 173, 314).pivot(-12, 5).map(lh_duct_scale).limit(6).value(element_value<duct_needle<left>>),
    icon(0x3700, 42, 187), icon(0x3710, 130, 271));

constexpr auto rh_chain = make_chain(
    background(0x1610),
    icon(0x1200, 170, 140).hidden(),
    icon(0x1200, 115, 311).hidden(),
    icon(0x1620, 41, 224), icon(0x1630, 41, 198).hidden(),
    icon(0x3270, 186, 46).hidden(), icon(0x3260, 186, 46).hidden(),
    icon(0x3320, 45, 86).hidden(), icon(0x3310, 45, 86).hidden(),
    icon(0x3270, 75, 136).hidden(), icon(0x3260, 75, 136).hidden(),
    icon(0x3270, 16, 136).hidden(), icon(0x3260, 16, 136).hidden(),
    needle(0x1640, 143, 230).pivot(-5, 6).map(rh_manifold_scale).limit(6).value(element_value<manifold_needle<right>>),
    needle(0x1650, 50, 314).pivot(-12, 5).map(rh_duct_scale).limit(6).value(element_value<duct_needle<right>>),
    icon(0x3700, 99, 187), icon(0x3710, 7, 271));

template <const Side& S>
void valve_open() {
    if (S.bleed_switch != 0) return;
    sound::play(sound::Sound::CLICK);
    S.bleed_switch = 1;
}

template <const Side& S>
void valve_closed_reset() {
    if (S.bleed_switch != 1) return;
    sound::play(sound::Sound::CLICK);
    S.bleed_switch = 0;
}

// A TEST button turns its light on when it was off (with DC power) and off otherwise.
void test_light(u8& light) { light = (light == 0 && dc_power_available == 1) ? 1 : 0; }
template <const Side& S>
void test_relief() { test_light(S.relief_light); }
template <const Side& S>
void test_heat_exch() { test_light(S.heat_exch_light); }

template <const Side& S>
constexpr auto panel_areas(word switch_x, word relief_x, word heat_x) {
    return mouse_areas(
        area(switch_x, 227, 50, 40, cursor::up, click::left, on_click<valve_open<S>>),
        area(switch_x, 187, 50, 40, cursor::down, click::left, on_click<valve_closed_reset<S>>),
        area(relief_x, 129, 33, 33, cursor::hand, click::left, on_click<test_relief<S>>),
        area(heat_x, 301, 33, 33, cursor::hand, click::left, on_click<test_heat_exch<S>>));
}
constinit auto lh_mouse = panel_areas<left>(149, 73, 41);
constinit auto rh_mouse = panel_areas<right>(25, 120, 149);

// An indicator pair, closed image first.
void indicator(const Gauge& g, int closed_pos, bool open) {
    g.show(closed_pos, !open);
    g.show(closed_pos + 1, open);
}

struct Inputs {
    bool dc;
    double n2;  // a speed the host cannot give reads as a stopped engine
    bool on_ground;
    double outside;  // outside air temperature
};

template <const Side& S>
Inputs read_inputs() {
    return Inputs{.dc = dc_power_available == 1,
                  .n2 = finite_or(host::read(S.n2), 0.0),
                  .on_ground = host::read(hostvar::on_ground) == 1.0,
                  .outside = host::read(hostvar::outside_air_temperature)};
}

// The AIR COND VALVE switch drives the supply valve; without DC power it stops where it is.
template <const Side& S>
void run_supply_valve(const Inputs& in) {
    if (!in.dc) return;
    if (S.bleed_switch == 1)
        S.valve_position =
            rise_to<u8>(S.valve_position, bleed_air::valve_fully_open, supply_valve_step, supply_valve_step);
    else
        S.valve_position = fall_by<u8>(S.valve_position, supply_valve_step);
}

// The switch pictures, the valve indicators and the test lights, all dark without DC
// power. The indicators show the engine's valves as the last frame left them.
template <const Side& S>
void show_panel(const Gauge& g, bool dc) {
    const bool switch_open = S.bleed_switch == 1;
    g.show(switch_open_pos, switch_open);
    g.show(switch_closed_pos, !switch_open);
    if (dc) {
        indicator(g, nacelle_pos, S.bleed_open == 1);
        indicator(g, switching_pos, S.switching_open == 1);
        indicator(g, start_vent_pos, S.start_vent == 1);
        indicator(g, aircond_pos, S.valve_position == bleed_air::valve_fully_open);
    } else {
        for (int p = nacelle_pos; p < aircond_pos + 2; ++p) g.hide(p);
    }
    g.show(relief_pos, dc && S.relief_light == 1);
    g.show(heat_exch_pos, dc && S.heat_exch_light == 1);
}

// The engine's valves: the nacelle valve closes with the HP cock shut, the starter engaged
// or the engine below 40 percent, and opens only with DC power. The start vent is open
// below 40 percent: on the ground, or in flight while a start is selected.
template <const Side& S>
void run_engine_valves(const Inputs& in) {
    if (S.hp_fuel_cock != 1 || S.starter_engaged != 0 || in.n2 < nacelle_valve_n2)
        S.bleed_open = 0;
    else if (in.dc)
        S.bleed_open = 1;

    S.n2_above_60 = in.n2 >= switching_valve_n2 ? 1 : 0;

    if (!in.dc || in.n2 >= nacelle_valve_n2) {
        S.start_vent = 0;
    } else if (in.on_ground) {
        S.start_vent = 1;
    } else {
        S.start_vent = start_engine_selector != start_selector::centre ? 1 : 0;
    }
}

// The manifold pressure and the duct temperature: hot engine air heats the duct, otherwise
// it settles at the outside air.
template <const Side& S>
void run_manifold_and_duct(const Inputs& in) {
    if (S.bleed_open == 1)
        S.manifold = rise_to<u16>(S.manifold, manifold_full, manifold_step, manifold_step);
    else
        S.manifold = fall_by<u16>(S.manifold, manifold_step);

    if (in.dc) S.switching_open = (S.bleed_open == 1 && S.n2_above_60 == 0) ? 1 : 0;

    if (S.bleed_open == 1) {
        S.duct = rise_to<f32>(S.duct, duct_hot, duct_heating_step, duct_hot_snap);
    } else if (std::isfinite(in.outside)) {
        const f32 oat = to_f32(in.outside);
        if (!std::isfinite(S.duct) || std::fabs(S.duct - oat) <= duct_settled)
            S.duct = oat;
        else
            S.duct += S.duct < oat ? duct_drift_step : -duct_drift_step;
    }
}

template <const Side& S>
void update(const Gauge& g) {
    const Inputs in = read_inputs<S>();
    run_supply_valve<S>(in);
    show_panel<S>(g, in.dc);
    run_engine_valves<S>(in);
    run_manifold_and_duct<S>(in);
}

}  // namespace
KT7M_GAUGE(airbleed_lh_kt7m, 225, lh_chain, lh_mouse, on_update<update<left>>)
KT7M_GAUGE(airbleed_rh_kt7m, 225, rh_chain, rh_mouse, on_update<update<right>>)
}  // namespace kt7m::gauges
