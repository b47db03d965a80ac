// MAIN CIRCUIT BREAKER: the guarded L.H. and R.H. DC generator switches and their
// OVERHEAT lamps. Switching a generator OFF acknowledges its overheat (1 becomes 2: the
// lamp goes dark, the generator stays off line) and resets the lamp TEST.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"

namespace kt7m::gauges {
namespace {

#define ELEC_BREAKER_STATE(X)       \
    X(u8, lh_overheat_test, 0)      \
    X(u8, rh_overheat_test, 0)
KT7M_STATE(elec_breaker, ELEC_BREAKER_STATE)

inline constexpr u8 on = 1;
inline constexpr u8 off = 0;

namespace overheat {
inline constexpr u8 none = 0, failed = 1, acknowledged = 2;
}

struct GeneratorSide {
    const GuardedSwitch* generator_switch;
    GuardedPictures pictures;
    int lamp;
    u8* overheat;
    u8* test;
};

constexpr GuardedSwitch lh_switch{&lh_dc_gen_switch, &lh_dc_gen_guard, on, off};
constexpr GuardedSwitch rh_switch{&rh_dc_gen_switch, &rh_dc_gen_guard, on, off};
constexpr GeneratorSide lh_side{&lh_switch, {1, 3, 5, 7}, 9, &lh_dc_gen_overheat, &lh_overheat_test};
constexpr GeneratorSide rh_side{&rh_switch, {2, 4, 6, 8}, 10, &rh_dc_gen_overheat, &rh_overheat_test};

constexpr auto chain = make_chain(
    background(0x310),
    icon(0x440, 56, 32).hidden(),                // LH ON under the closed guard
    icon(0x440, 181, 32).hidden(),               // RH ON under the closed guard
    icon(0x570, 47, 7).hidden(),                 // LH guard raised
    icon(0x580, 172, 7).hidden(),                // RH guard raised
    icon(0x450, 56, 32).hidden(),                // LH ON, guard raised
    icon(0x450, 181, 32).hidden(),               // RH ON, guard raised
    icon(0x410, 56, 47).hidden(),                // LH OFF
    icon(0x410, 181, 47).hidden(),               // RH OFF
    icon(0x200, 53, 97, flags::lamp).hidden(),   // LH OVERHEAT
    icon(0x200, 179, 97, flags::lamp).hidden()); // RH OVERHEAT

constinit auto mouse = mouse_areas(
    area(37, 3, 50, 45, cursor::hand, click::left, on_click<guarded_normal_side<lh_switch>>),
    area(37, 48, 50, 45, cursor::down, click::left, on_click<guarded_away_side<lh_switch>>),
    area(161, 3, 50, 45, cursor::hand, click::left, on_click<guarded_normal_side<rh_switch>>),
    area(161, 48, 50, 45, cursor::down, click::left, on_click<guarded_away_side<rh_switch>>),
    area(47, 135, 30, 30, cursor::hand, click::left, on_click<press_test_button<lh_overheat_test>>),
    area(173, 135, 30, 30, cursor::hand, click::left, on_click<press_test_button<rh_overheat_test>>));

void update_side(const Gauge& g, const GeneratorSide& s) {
    show_guarded(g, *s.generator_switch, s.pictures);
    if (!at_normal(*s.generator_switch)) {
        if (*s.overheat == overheat::failed) *s.overheat = overheat::acknowledged;
        reset_test(*s.test);
        elec_warning = 0;
    }
    const bool lit = essential_bus_powered == 1 && (test_pressed(*s.test) || *s.overheat == overheat::failed);
    g.show(s.lamp, lit);
    if (lit) elec_warning = 1;
}

void update(const Gauge& g) {
    update_side(g, lh_side);
    update_side(g, rh_side);
}

}  // namespace
KT7M_GAUGE(elec_breaker_kt7m, 251, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
