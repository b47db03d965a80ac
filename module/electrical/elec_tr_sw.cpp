// The two TR switches, TR.1 and TR.2: guarded NORM. / OFF RESET switches. A TR is on line
// while its switch is at NORM. and the essential bus powers its contactor.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"

namespace kt7m::gauges {
namespace {

#define ELEC_TR_SW_STATE(X)   \
    X(u8, tr1_switch, 1)      \
    X(u8, tr1_guard, 0)       \
    X(u8, tr2_switch, 1)      \
    X(u8, tr2_guard, 0)
KT7M_STATE(elec_tr_sw, ELEC_TR_SW_STATE)

inline constexpr u8 norm = 1;
inline constexpr u8 off_reset = 0;

constexpr GuardedSwitch tr1{&tr1_switch, &tr1_guard, norm, off_reset};
constexpr GuardedSwitch tr2{&tr2_switch, &tr2_guard, norm, off_reset};
constexpr GuardedPictures pictures{1, 2, 3, 4};

constexpr auto lh_chain = make_chain(
    background(0x820),
    icon(0x440, 48, 24).hidden(),   // NORM. under the closed guard
    icon(0x830, 32, 0).hidden(),    // raised guard
    icon(0x450, 48, 24).hidden(),   // NORM., guard raised
    icon(0x410, 48, 37).hidden());  // OFF RESET

constexpr auto rh_chain = make_chain(
    background(0x840),
    icon(0x440, 11, 24).hidden(),
    icon(0x850, 0, 0).hidden(),
    icon(0x450, 11, 24).hidden(),
    icon(0x410, 12, 37).hidden());

constinit auto lh_mouse = mouse_areas(
    area(37, 0, 35, 43, cursor::hand, click::left, on_click<guarded_normal_side<tr1>>),
    area(37, 43, 35, 43, cursor::down, click::left, on_click<guarded_away_side<tr1>>));

constinit auto rh_mouse = mouse_areas(
    area(0, 0, 33, 43, cursor::hand, click::left, on_click<guarded_normal_side<tr2>>),
    area(0, 43, 33, 43, cursor::down, click::left, on_click<guarded_away_side<tr2>>));

void update_tr(const Gauge& g, const GuardedSwitch& s, u8& on) {
    show_guarded(g, s, pictures);
    on = (at_normal(s) && essential_bus_powered == 1) ? 1 : 0;
}
void update_tr1(const Gauge& g) { update_tr(g, tr1, tr1_on); }
void update_tr2(const Gauge& g) { update_tr(g, tr2, tr2_on); }

}  // namespace
KT7M_GAUGE(elec_tr_sw_lh_kt7m, 96, lh_chain, lh_mouse, on_update<update_tr1>)
KT7M_GAUGE(elec_tr_sw_rh_kt7m, 33, rh_chain, rh_mouse, on_update<update_tr2>)
}  // namespace kt7m::gauges
