// The HP fuel cock levers, one per engine. The host's mixture stands for the engine's fuel
// supply (0.5 and above is fuel on): with the HP cock open and the LP cock open the
// mixture is set rich, with the HP cock shut it is set lean, every frame the host
// disagrees.
#include "engines/engine_controls.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

struct HpCock {
    u8* hp_cock;
    const u8* lp_cock;
    TokenRecord* mixture;
    word rich;
    word lean;
};

constexpr HpCock lh_cock{&lh_hp_fuel_cock, &lh_lp_fuel_cock, &hostvar::eng1_mixture, key::mixture1_rich,
                         key::mixture1_lean};
constexpr HpCock rh_cock{&rh_hp_fuel_cock, &rh_lp_fuel_cock, &hostvar::eng2_mixture, key::mixture2_rich,
                         key::mixture2_lean};

constexpr double fuel_on = 0.5;

// hp_fuel_cock: 0 shut at position 2, 1 open at position 1.
constexpr LeverPictures<2> cock_pictures = {{2, 1}};

constexpr auto chain = make_chain(
    background(0x1750),
    icon(0x1760, 29, 0).hidden(),  // lever open
    icon(0x1760, 29, 44));         // lever shut

template <const HpCock& C>
void toggle_cock() { move_to(*C.hp_cock, *C.hp_cock == 1 ? 0 : 1); }

template <const HpCock& C>
constinit auto mouse = mouse_areas(area(0, 38, 62, 38, cursor::hand, click::left, on_click<toggle_cock<C>>));

template <const HpCock& C>
void update(const Gauge& g) {
    show_lever(g, cock_pictures, *C.hp_cock == 1 ? 1 : 0);
    const double mixture = host_value(*C.mixture);
    if (*C.hp_cock == 1) {
        if (mixture < fuel_on && *C.lp_cock == 1) host::send_key_event(C.rich, 0);
    } else {
        if (mixture >= fuel_on) host::send_key_event(C.lean, 0);
    }
}

}  // namespace
KT7M_GAUGE(fuel_hp_left_kt7m, 62, chain, mouse<lh_cock>, on_update<update<lh_cock>>)
KT7M_GAUGE(fuel_hp_right_kt7m, 62, chain, mouse<rh_cock>, on_update<update<rh_cock>>)
}  // namespace kt7m::gauges
