// The two FUEL PUMPS panels, L.H. and R.H.: two auxiliary-tank pumps (AUX.2, AUX.1:
// ON / OFF / NORM) and two main-tank pumps (MAIN.2, MAIN.1: ON / OFF) per side. Each panel
// also decides which tank feeds its engine, and keeps the host's fuel tank selector of that
// engine on it: the host burns the fuel, the cockpit decides where from.
//
// Selector codes: engine 1 takes 2 through a left auxiliary pump and 4 through the left main
// pumps or by suction, engine 2 takes 3 and 5 likewise on the right; an engine fed across
// the cross-feed takes the other engine's code. Which host tanks the codes stand for is the
// aircraft's host configuration.
#include "engines/fuel_feed.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/selector.h"

namespace kt7m {
KT7M_STATE(fuel_feed, KT7M_FUEL_FEED_STATE)
}

namespace kt7m::gauges {
namespace {

using fuel::pump_norm;
using fuel::pump_off;
using fuel::pump_on;

// A tank at or below this many kilograms starts its AUX.1 pump at NORM.
constexpr double low_level_kg = 160.0;
// A running engine draws fuel through stopped pumps while N2 is at least this.
constexpr double suction_n2 = 20.0;

// The host selector keys of one engine, by selector code (code 1 is never wanted).
struct SelectorKeys {
    word by_code[6];
};
constexpr SelectorKeys engine1_keys{{key::fuel_selector1_off, 0, key::fuel_selector1_code2,
                                     key::fuel_selector1_code3, key::fuel_selector1_code4,
                                     key::fuel_selector1_code5}};
constexpr SelectorKeys engine2_keys{{key::fuel_selector2_off, 0, key::fuel_selector2_code2,
                                     key::fuel_selector2_code3, key::fuel_selector2_code4,
                                     key::fuel_selector2_code5}};

struct PumpSide {
    u8* aux2_switch;
    u8* aux1_switch;
    u8* main2_switch;
    u8* main1_switch;
    u8* aux2_on;
    u8* aux1_on;
    u8* main2_on;
    u8* main1_on;
    const u8* main2_supply;
    const u8* main1_supply;  // AUX.1 runs on the same bus
    const u8* hp_fuel_cock;
    const f64* main_fuel_kg;
    const u8* low_level_test;

    // The feed of this side's engine.
    const fuel::Pumps* own_pumps;
    const fuel::Pumps* other_pumps;
    const u8* own_main_valve;
    const u8* other_main_valve;
    bool crossfeed_needs_other_pumps;
    TokenRecord* n2;
    double suction_ceiling_ft;  // suction is possible only below this altitude
    u8 aux_code, main_code;
    u8 other_aux_code, other_main_code;
    const u8* own_selector;
    const u8* other_selector;
    const SelectorKeys* keys;
};

constexpr PumpSide lh_side{
    .aux2_switch = &lh_aux2_pump_switch,
    .aux1_switch = &lh_aux1_pump_switch,
    .main2_switch = &lh_main2_pump_switch,
    .main1_switch = &lh_main1_pump_switch,
    .aux2_on = &lh_aux2_pump_on,
    .aux1_on = &lh_aux1_pump_on,
    .main2_on = &lh_main2_pump_on,
    .main1_on = &lh_main1_pump_on,
    .main2_supply = &pp21_powered,
    .main1_supply = &pp41_powered,
    .hp_fuel_cock = &lh_hp_fuel_cock,
    .main_fuel_kg = &lh_main_fuel_kg,
    .low_level_test = &lh_fuel_low_level_test,
    .own_pumps = &fuel::lh_pumps,
    .other_pumps = &fuel::rh_pumps,
    .own_main_valve = &lh_main_valve_switch,
    .other_main_valve = &rh_main_valve_switch,
    .crossfeed_needs_other_pumps = false,
    .n2 = &hostvar::eng1_n2,
    .suction_ceiling_ft = 31000.0,
    .aux_code = 2,
    .main_code = 4,
    .other_aux_code = 3,
    .other_main_code = 5,
    .own_selector = &eng1_fuel_selector,
    .other_selector = &eng2_fuel_selector,
    .keys = &engine1_keys,
};

// The right engine takes fuel across the cross-feed only while a left pump runs.
constexpr PumpSide rh_side{
    .aux2_switch = &rh_aux2_pump_switch,
    .aux1_switch = &rh_aux1_pump_switch,
    .main2_switch = &rh_main2_pump_switch,
    .main1_switch = &rh_main1_pump_switch,
    .aux2_on = &rh_aux2_pump_on,
    .aux1_on = &rh_aux1_pump_on,
    .main2_on = &rh_main2_pump_on,
    .main1_on = &rh_main1_pump_on,
    .main2_supply = &pp22_powered,
    .main1_supply = &pp42_powered,
    .hp_fuel_cock = &rh_hp_fuel_cock,
    .main_fuel_kg = &rh_main_fuel_kg,
    .low_level_test = &rh_fuel_low_level_test,
    .own_pumps = &fuel::rh_pumps,
    .other_pumps = &fuel::lh_pumps,
    .own_main_valve = &rh_main_valve_switch,
    .other_main_valve = &lh_main_valve_switch,
    .crossfeed_needs_other_pumps = true,
    .n2 = &hostvar::eng2_n2,
    .suction_ceiling_ft = 30750.0,
    .aux_code = 3,
    .main_code = 5,
    .other_aux_code = 2,
    .other_main_code = 4,
    .own_selector = &eng2_fuel_selector,
    .other_selector = &eng1_fuel_selector,
    .keys = &engine2_keys,
};

// Pictures: AUX.2 NORM, OFF, ON; AUX.1 NORM, OFF, ON; MAIN.2 OFF, ON; MAIN.1 OFF, ON. The
// R.H. panel has its AUX. column on the right and its MAIN. column on the left.
namespace pos {
inline constexpr int pictures = 10;
inline constexpr int aux2 = 0, aux1 = 3, main2 = 6, main1 = 8;
}  // namespace pos

constexpr auto pump_chain(std::int32_t aux_x, std::int32_t main_x) {
    using namespace fuel;
    return day_night_chain<pos::pictures>(
        0x2500, {{{lever3_down, aux_x, 43, true},
                  {lever3_centre, aux_x, 38, false},
                  {lever3_up, aux_x + 1, 27, false},
                  {lever3_down, aux_x, 117, true},
                  {lever3_centre, aux_x, 112, false},
                  {lever3_up, aux_x, 101, false},
                  {lever2_down, main_x, 43, false},
                  {lever2_up, main_x + 1, 27, true},
                  {lever2_down, main_x, 117, false},
                  {lever2_up, main_x + 1, 101, true}}});
}

constexpr auto lh_chain = pump_chain(20, 68);
constexpr auto rh_chain = pump_chain(69, 20);

template <u8& Aux2, u8& Aux1, u8& Main2, u8& Main1>
constexpr auto pump_mouse(word aux_x, word main_x) {
    return mouse_areas(
        area(aux_x, 20, 45, 17, cursor::up, click::left, on_click<set_position<Aux2, pump_on>>),
        area(aux_x, 37, 45, 17, cursor::hand, click::left, on_click<set_position<Aux2, pump_off>>),
        area(aux_x, 54, 45, 17, cursor::down, click::left, on_click<set_position<Aux2, pump_norm>>),
        area(aux_x, 96, 45, 17, cursor::up, click::left, on_click<set_position<Aux1, pump_on>>),
        area(aux_x, 113, 45, 17, cursor::hand, click::left, on_click<set_position<Aux1, pump_off>>),
        area(aux_x, 130, 45, 17, cursor::down, click::left, on_click<set_position<Aux1, pump_norm>>),
        area(main_x, 20, 45, 25, cursor::up, click::left, on_click<set_position<Main2, pump_on>>),
        area(main_x, 45, 45, 25, cursor::down, click::left, on_click<set_position<Main2, pump_off>>),
        area(main_x, 96, 45, 25, cursor::up, click::left, on_click<set_position<Main1, pump_on>>),
        area(main_x, 121, 45, 25, cursor::down, click::left, on_click<set_position<Main1, pump_off>>));
}

constinit auto lh_mouse =
    pump_mouse<lh_aux2_pump_switch, lh_aux1_pump_switch, lh_main2_pump_switch, lh_main1_pump_switch>(4, 53);
constinit auto rh_mouse =
    pump_mouse<rh_aux2_pump_switch, rh_aux1_pump_switch, rh_main2_pump_switch, rh_main1_pump_switch>(53, 4);

// AUX. pictures are NORM, OFF, ON; MAIN. pictures OFF, ON.
int aux_picture(u8 position) {
    switch (position) {
        case pump_norm: return 0;
        case pump_off: return 1;
        case pump_on: return 2;
        default: return -1;
    }
}
int main_picture(u8 position) { return position <= pump_on ? position : -1; }

u8 flag(bool b) { return b ? 1 : 0; }

// The host selector as the module keeps it: 0 and 2 to 5 as read, anything else 6.
u8 selector_code(word host_selector) {
    switch (host_selector) {
        case 0: case 2: case 3: case 4: case 5: return static_cast<u8>(host_selector);
        default: return 6;
    }
}

void run_pumps(const PumpSide& s) {
    const bool dc = dc_power_available == 1;
    // AUX.2 at NORM stands in for the main pumps: those it looks at are last frame's.
    switch (*s.aux2_switch) {
        case pump_on: *s.aux2_on = flag(dc); break;
        case pump_norm:
            *s.aux2_on = flag(*s.main1_on == 0 && *s.main2_on == 0 && dc && *s.hp_fuel_cock == 1);
            break;
        default: *s.aux2_on = 0; break;
    }
    const bool main1_bus = *s.main1_supply == 1;
    switch (*s.aux1_switch) {
        case pump_on: *s.aux1_on = flag(main1_bus); break;
        case pump_norm:
            *s.aux1_on = flag(main1_bus && (*s.main_fuel_kg <= low_level_kg || *s.low_level_test == 1));
            break;
        default: *s.aux1_on = 0; break;
    }
    *s.main2_on = flag(*s.main2_switch == pump_on && *s.main2_supply == 1);
    *s.main1_on = flag(*s.main1_switch == pump_on && main1_bus);

    eng1_fuel_selector = selector_code(host::read_word(hostvar::eng1_fuel_tank_selector));
    eng2_fuel_selector = selector_code(host::read_word(hostvar::eng2_fuel_tank_selector));
}

// The selector code the engine should have. An altitude or N2 the host cannot give as a
// number allows no suction.
u8 wanted_code(const PumpSide& s) {
    const int pumps = fuel::running(*s.own_pumps);
    const int auxes = (*s.own_pumps->aux2 == 1) + (*s.own_pumps->aux1 == 1);
    const bool suction = host::read(hostvar::altitude) < s.suction_ceiling_ft && host::read(*s.n2) >= suction_n2;
    const bool own_valve_open = *s.own_main_valve == fuel::open;

    if (crossfeed_open == fuel::open && dc_power_available == 1 && (!own_valve_open || (pumps == 0 && !suction))) {
        const bool other_side_feeds = *s.other_main_valve == fuel::open &&
                                      (!s.crossfeed_needs_other_pumps || fuel::running(*s.other_pumps) > 0);
        if (other_side_feeds && (*s.other_selector == s.other_aux_code || *s.other_selector == s.other_main_code))
            return *s.other_selector;
        return 0;
    }
    if (!own_valve_open) return 0;
    if (pumps == 0) return suction ? s.main_code : 0;
    return auxes == 0 ? s.main_code : s.aux_code;
}

template <const PumpSide& S>
void update(const Gauge& g) {
    const bool night = night_lighting == 1;
    fuel::show_switch(g, pos::pictures, pos::aux2, 3, aux_picture(*S.aux2_switch), night);
    fuel::show_switch(g, pos::pictures, pos::aux1, 3, aux_picture(*S.aux1_switch), night);
    fuel::show_switch(g, pos::pictures, pos::main2, 2, main_picture(*S.main2_switch), night);
    fuel::show_switch(g, pos::pictures, pos::main1, 2, main_picture(*S.main1_switch), night);

    run_pumps(S);

    // Sent again every frame until the host's selector reads the wanted code.
    const u8 wanted = wanted_code(S);
    if (*S.own_selector != wanted) host::send_key_event(S.keys->by_code[wanted]);
}

}  // namespace
KT7M_GAUGE(fuel_pumps_lh_kt7m, 100, lh_chain, lh_mouse, on_update<update<lh_side>>)
KT7M_GAUGE(fuel_pumps_rh_kt7m, 100, rh_chain, rh_mouse, on_update<update<rh_side>>)
}  // namespace kt7m::gauges
