// ENGINE and NACELLE anti-ice, one panel for each engine. The valves run on the essential
// bus; the host's engine anti-ice comes on only once the engine valve is fully open and the
// engine's bleed air can feed it.
#include "air/anti_ice.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {
using anti_ice::valve_open;

struct EngineAntiIce {
    u8* engine_switch;
    u8* nacelle_switch;
    u8* engine_valve;
    u8* nacelle_valve;
    const u8* bleed_valve_open;
    const u8* n2_above_60;
    const u8* switching_valve_open;
    TokenRecord* host_anti_ice;
};

constexpr EngineAntiIce lh{
    .engine_switch = &lh_engine_anti_ice_switch,
    .nacelle_switch = &lh_nacelle_anti_ice_switch,
    .engine_valve = &lh_engine_anti_ice_valve,
    .nacelle_valve = &lh_nacelle_anti_ice_valve,
    .bleed_valve_open = &lh_bleed_valve_open,
    .n2_above_60 = &lh_n2_above_60,
    .switching_valve_open = &lh_switching_valve_open,
    .host_anti_ice = &hostvar::eng1_anti_ice_switch,
};
constexpr EngineAntiIce rh{
    .engine_switch = &rh_engine_anti_ice_switch,
    .nacelle_switch = &rh_nacelle_anti_ice_switch,
    .engine_valve = &rh_engine_anti_ice_valve,
    .nacelle_valve = &rh_nacelle_anti_ice_valve,
    .bleed_valve_open = &rh_bleed_valve_open,
    .n2_above_60 = &rh_n2_above_60,
    .switching_valve_open = &rh_switching_valve_open,
    .host_anti_ice = &hostvar::eng2_anti_ice_switch,
};

// The switches stand at Switch_x on the panel, the valve indicators at Eye_x.
template <word Face, int Switch_x, int Eye_x>
constexpr auto panel_chain() {
    return make_chain(background(Face),
                      icon(0x2750, Switch_x, 60), icon(0x2740, Switch_x, 72).hidden(),  // ENGINE: OFF, ON
                      icon(0x2750, Switch_x, 14), icon(0x2740, Switch_x, 28).hidden(),  // NACELLE: OFF, ON
                      icon(0x2800, Eye_x, 26).hidden(), icon(0x2810, Eye_x, 26).hidden(),  // nacelle closed, open
                      icon(0x2810, Eye_x, 69).hidden());                                  // engine open
}
constexpr auto lh_chain = panel_chain<0x2850, 86, 28>();
constexpr auto rh_chain = panel_chain<0x2870, 18, 68>();

template <const EngineAntiIce& E, word X>
constexpr auto panel_areas() {
    return mouse_areas(
        area(X, 8, 32, 21, cursor::down, click::left, on_click<set_position<*E.nacelle_switch, 0>>),
        area(X, 29, 32, 21, cursor::up, click::left, on_click<set_position<*E.nacelle_switch, 1>>),
        area(X, 53, 32, 21, cursor::down, click::left, on_click<set_position<*E.engine_switch, 0>>),
        area(X, 74, 32, 21, cursor::up, click::left, on_click<set_position<*E.engine_switch, 1>>));
}
constinit auto lh_mouse = panel_areas<lh, 77>();
constinit auto rh_mouse = panel_areas<rh, 7>();

// By switch value: 0 OFF, 1 ON.
constexpr LeverPictures<2> engine_lever = {{1, 2}};
constexpr LeverPictures<2> nacelle_lever = {{3, 4}};

bool bleed_air(const EngineAntiIce& e) {
    return *e.bleed_valve_open == 1 || (*e.n2_above_60 == 1 && *e.switching_valve_open == 1);
}

// The engine's anti-ice has its valve fully open on essential power with bleed air behind it.
bool heating(const EngineAntiIce& e) {
    return *e.engine_switch == 1 && essential_bus_powered == 1 && *e.engine_valve >= valve_open && bleed_air(e);
}

// The host's engine anti-ice: on once this engine heats; off when its switch is OFF or the
// power or the air is gone. With the valve still travelling on power, the host is left as
// it is. The host's one anti-ice event sets both engines, so a panel switches it off only
// while the other engine does not heat: otherwise the two panels would turn it on and off
// in turn, frame after frame.
void drive_host(const EngineAntiIce& e, const EngineAntiIce& other) {
    if (*e.engine_switch == 1 && essential_bus_powered == 1 && *e.engine_valve < valve_open) return;
    const double host_on = host::read(*e.host_anti_ice);
    const bool wanted = heating(e);
    if (wanted && host_on == 0.0)
        host::send_key_event(key::anti_ice_set, 1);
    else if (!wanted && !heating(other) && host_on == 1.0)
        host::send_key_event(key::anti_ice_set, 0);
}

template <const EngineAntiIce& E, const EngineAntiIce& Other>
void update(const Gauge& g) {
    const bool powered = essential_bus_powered == 1;
    const bool engine_on = *E.engine_switch == 1;
    const bool nacelle_on = *E.nacelle_switch == 1;
    show_lever(g, engine_lever, engine_on ? 1 : 0);
    show_lever(g, nacelle_lever, nacelle_on ? 1 : 0);

    // Without essential power the valves stay where they are.
    if (powered) {
        if (engine_on)
            anti_ice::open_by(*E.engine_valve, 1);
        else
            anti_ice::close_by(*E.engine_valve, 2);
        if (nacelle_on)
            anti_ice::open_by(*E.nacelle_valve, 1);
        else
            anti_ice::close_by(*E.nacelle_valve, 2);
    }
    drive_host(E, Other);

    show_contactors(g, {{5, powered && *E.nacelle_valve == 0},
                        {6, powered && *E.nacelle_valve >= valve_open},
                        {7, powered && *E.engine_valve >= valve_open}});
}

constexpr auto lh_update = on_update<update<lh, rh>>;
constexpr auto rh_update = on_update<update<rh, lh>>;

}  // namespace
KT7M_GAUGE(deice_eng_lh_kt7m, 114, lh_chain, lh_mouse, lh_update)
KT7M_GAUGE(deice_eng_rh_kt7m, 114, rh_chain, rh_mouse, rh_update)
}  // namespace kt7m::gauges
