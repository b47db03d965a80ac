// The L.H. TANKS and R.H. TANKS valve panels: an AUX. and a MAIN. valve lever, each with
// its flow indicator. The two levers of a side always move together. The panel keeps the
// host's engine fuel valve open while its tanks, or the other side's across the cross-feed,
// can feed the engine, and shuts it when neither can.
#include "engines/fuel_feed.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

struct ValveSide {
    u8* aux_switch;
    u8* main_switch;
    const u8* other_main_switch;
    TokenRecord* host_valve;
    word toggle;
};

constexpr ValveSide lh_side{&lh_aux_valve_switch, &lh_main_valve_switch, &rh_main_valve_switch,
                            &hostvar::eng1_fuel_valve, key::eng1_fuel_valve_toggle};
constexpr ValveSide rh_side{&rh_aux_valve_switch, &rh_main_valve_switch, &lh_main_valve_switch,
                            &hostvar::eng2_fuel_valve, key::eng2_fuel_valve_toggle};

// Pictures: AUX. lever closed, open; MAIN. lever closed, open; AUX. indicator closed,
// open; MAIN. indicator closed, open. The R.H. panel has MAIN. on the left.
namespace pos {
inline constexpr int pictures = 8;
inline constexpr int aux_lever = 0, main_lever = 2, aux_flow = 4, main_flow = 6;
}  // namespace pos

// A column of the panel: its lever and, above it, its flow indicator.
struct Column {
    std::int32_t lever_x, flow_x;
};
constexpr Column left_column{16, 8}, right_column{63, 54};

constexpr auto valve_chain(Column aux, Column main) {
    using namespace fuel;
    return day_night_chain<pos::pictures>(
        0x2450, {{{valve_closed, aux.lever_x, 86, false},
                  {valve_open, aux.lever_x, 70, true},
                  {valve_closed, main.lever_x, 86, false},
                  {valve_open, main.lever_x, 70, true},
                  {flow_closed, aux.flow_x, 6, false},
                  {flow_open, aux.flow_x, 6, false},
                  {flow_closed, main.flow_x, 6, false},
                  {flow_open, main.flow_x, 6, false}}});
}

constexpr auto lh_chain = valve_chain(left_column, right_column);
constexpr auto rh_chain = valve_chain(right_column, left_column);

// Either lever opens or closes both valves of its side, with one click.
template <const ValveSide& S, u8 Position>
void set_valves() {
    if (*S.aux_switch == Position && *S.main_switch == Position) return;
    *S.aux_switch = Position;
    *S.main_switch = Position;
    sound::play(sound::Sound::CLICK);
}

// Both columns move both levers, so the two panels share one list of areas.
template <const ValveSide& S>
constexpr auto valve_mouse() {
    return mouse_areas(
        area(0, 63, 45, 25, cursor::up, click::left, on_click<set_valves<S, fuel::open>>),
        area(0, 88, 45, 25, cursor::down, click::left, on_click<set_valves<S, fuel::closed>>),
        area(45, 63, 45, 25, cursor::up, click::left, on_click<set_valves<S, fuel::open>>),
        area(45, 88, 45, 25, cursor::down, click::left, on_click<set_valves<S, fuel::closed>>));
}

constinit auto lh_mouse = valve_mouse<lh_side>();
constinit auto rh_mouse = valve_mouse<rh_side>();

int lever_picture(u8 position) { return position <= fuel::open ? position : -1; }

template <const ValveSide& S>
void update(const Gauge& g) {
    const bool night = night_lighting == 1;
    const bool dc = dc_power_available == 1;
    const double valve = host::read(*S.host_valve);
    fuel::show_switch(g, pos::pictures, pos::aux_lever, 2, lever_picture(*S.aux_switch), night);
    fuel::show_switch(g, pos::pictures, pos::main_lever, 2, lever_picture(*S.main_switch), night);

    // Without DC power the indicators are dark and the host valve is left where it is.
    const int flow = !dc ? -1 : (valve == 1.0 && *S.main_switch == fuel::open ? 1 : 0);
    fuel::show_switch(g, pos::pictures, pos::aux_flow, 2, flow, night);
    fuel::show_switch(g, pos::pictures, pos::main_flow, 2, flow, night);
    if (!dc) return;

    // A closed side still keeps its engine valve open while the cross-feed or the other
    // side's valve could bring fuel to it.
    const bool shut = *S.main_switch == fuel::closed && crossfeed_open == fuel::closed &&
                      *S.other_main_switch == fuel::closed;
    if (shut ? valve == 1.0 : valve == 0.0) host::send_key_event(S.toggle);
}

}  // namespace
KT7M_GAUGE(fuel_valves_lh_kt7m, 91, lh_chain, lh_mouse, on_update<update<lh_side>>)
KT7M_GAUGE(fuel_valves_rh_kt7m, 91, rh_chain, rh_mouse, on_update<update<rh_side>>)
}  // namespace kt7m::gauges
