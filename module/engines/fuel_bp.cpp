// The LP fuel cock handles, one per engine: the handle stowed with its cable while the
// cock is open, pulled out while it is shut. A shut LP cock sets the host's mixture lean
// every frame it reads fuel on.
#include "engines/engine_controls.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

struct LpCock {
    u8* lp_cock;
    TokenRecord* mixture;
    word lean;
};

constexpr LpCock lh_cock{&lh_lp_fuel_cock, &hostvar::eng1_mixture, key::mixture1_lean};
constexpr LpCock rh_cock{&rh_lp_fuel_cock, &hostvar::eng2_mixture, key::mixture2_lean};

constexpr double fuel_on = 0.5;

// lp_fuel_cock: 0 shut at position 1, 1 open at position 0.
constexpr LeverPictures<2> handle_pictures = {{1, 0}};

constexpr auto chain = make_chain(
    background(0x2020),                // handle stowed with its cable: open
    icon(0x2030, 0, 225).hidden());    // handle pulled: shut

template <const LpCock& C>
void open_cock() {
    if (*C.lp_cock == 0) move_to(*C.lp_cock, 1);
}
template <const LpCock& C>
void shut_cock() {
    if (*C.lp_cock == 1) move_to(*C.lp_cock, 0);
}

template <const LpCock& C>
constinit auto mouse = mouse_areas(area(0, 0, 35, 47, cursor::hand, click::left, on_click<open_cock<C>>),
                                   area(0, 225, 35, 47, cursor::hand, click::left, on_click<shut_cock<C>>));

template <const LpCock& C>
void update(const Gauge& g) {
    if (*C.lp_cock == 1) {
        show_lever(g, handle_pictures, 1);
    } else {
        show_lever(g, handle_pictures, 0);
        if (host_value(*C.mixture) >= fuel_on) host::send_key_event(C.lean, 0);
    }
}

}  // namespace
KT7M_GAUGE(fuel_bp_left_kt7m, 35, chain, mouse<lh_cock>, on_update<update<lh_cock>>)
KT7M_GAUGE(fuel_bp_right_kt7m, 35, chain, mouse<rh_cock>, on_update<update<rh_cock>>)
}  // namespace kt7m::gauges
