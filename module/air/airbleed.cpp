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

constinit Side left{lh_bleed_switch,     lh_bleed_valve_position, lh_bleed_valve_open, lh_n2_above_60,
                    lh_switching_valve_open, lh_start_vent_open,  lh_bleed_manifold_pressure,
                    lh_duct_temperature, lh_relief_light,         lh_heat_exch_light,  lh_hp_fuel_cock,
                    starter_1_engaged,   hostvar::eng1_n2};
constinit Side right{rh_bleed_switch,     rh_bleed_valve_position, rh_bleed_valve_open, rh_n2_above_60,
                     rh_switching_valve_open, rh_start_vent_open,  rh_bleed_manifold_pressure,
                     rh_duct_temperature, rh_relief_light,         rh_heat_exch_light,  rh_hp_fuel_cock,
                     starter_2_engaged,   hostvar::eng2_n2};

// Chain positions.
constexpr int relief_pos = 1, heat_exch_pos = 2, switch_open_pos = 3, switch_closed_pos = 4;
constexpr int nacelle_pos = 5, switching_pos = 7, start_vent_pos = 9, aircond_pos = 11;

// The duct heats while hot engine air flows through it: +0.25 degrees a frame up to 200.
constexpr float duct_hot = 200.0f;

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

template <const Side& S>
void update(const Gauge& g) {
    const bool dc = dc_power_available == 1;
    // A speed the host cannot give reads as a stopped engine.
    const double n2 = finite_or(host::read(S.n2), 0.0);

    // AIR COND VALVE and the supply valve's travel; without DC power it stops where it is.
    const bool switch_open = S.bleed_switch == 1;
    g.show(switch_open_pos, switch_open);
    g.show(switch_closed_pos, !switch_open);
    if (dc) {
        if (switch_open)
            S.valve_position = S.valve_position < 250 ? static_cast<u8>(S.valve_position + 5) : bleed_air::valve_fully_open;
        else
            S.valve_position = S.valve_position < 6 ? 0 : static_cast<u8>(S.valve_position - 5);
    }

    // Indicators and test lights, all dark without DC power.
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

    // The nacelle valve closes with the HP cock shut, the starter engaged or the engine
    // below 40 percent; it opens only with DC power.
    if (S.hp_fuel_cock != 1 || S.starter_engaged != 0 || n2 < 40.0)
        S.bleed_open = 0;
    else if (dc)
        S.bleed_open = 1;

    S.n2_above_60 = n2 >= 60.0 ? 1 : 0;

    // The start vent is open below 40 percent: on the ground, or in flight while a start
    // is selected.
    if (!dc || n2 >= 40.0) {
        S.start_vent = 0;
    } else if (host::read(hostvar::on_ground) == 1.0) {
        S.start_vent = 1;
    } else {
        S.start_vent = start_engine_selector != 0 ? 1 : 0;
    }

    if (S.bleed_open == 1)
        S.manifold = S.manifold < 395 ? static_cast<u16>(S.manifold + 5) : 400;
    else
        S.manifold = S.manifold < 6 ? 0 : static_cast<u16>(S.manifold - 5);

    if (dc) S.switching_open = (S.bleed_open == 1 && S.n2_above_60 == 0) ? 1 : 0;

    // Duct temperature: hot engine air heats it, otherwise it settles at the outside air.
    if (S.bleed_open == 1) {
        S.duct = S.duct < 199.0f ? S.duct + 0.25f : duct_hot;
    } else {
        const double outside = host::read(hostvar::outside_air_temperature);
        if (std::isfinite(outside)) {
            const auto oat = static_cast<f32>(outside);
            if (!std::isfinite(S.duct) || std::fabs(S.duct - oat) <= 0.1f)
                S.duct = oat;
            else
                S.duct += S.duct < oat ? 0.01f : -0.01f;
        }
    }
}

}  // namespace
KT7M_GAUGE(airbleed_lh_kt7m, 225, lh_chain, lh_mouse, on_update<update<left>>)
KT7M_GAUGE(airbleed_rh_kt7m, 225, rh_chain, rh_mouse, on_update<update<right>>)
}  // namespace kt7m::gauges
