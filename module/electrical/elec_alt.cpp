// The two alternator panels, L.H. ALT and R.H. ALT: a guarded drive switch, a line switch,
// the OVERHEAT and TRIPPED lamps with their TEST buttons. The right panel mirrors the
// left one; both TRIPPED lamps follow the right DC generator's overheat.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define ELEC_ALT_STATE(X)                \
    X(u8, lh_alt_drive_switch, 1)        \
    X(u8, lh_alt_drive_guard, 0)         \
    X(u8, lh_alt_overheat_test, 0)       \
    X(u8, lh_alt_tripped_test, 0)        \
    X(u8, rh_alt_drive_switch, 1)        \
    X(u8, rh_alt_drive_guard, 0)         \
    X(u8, rh_alt_overheat_test, 0)       \
    X(u8, rh_alt_tripped_test, 0)
KT7M_STATE(elec_alt, ELEC_ALT_STATE)

namespace drive {
inline constexpr u8 norm = 1;
inline constexpr u8 disengaged = 0;
}  // namespace drive
namespace line {
inline constexpr u8 on = 1;
inline constexpr u8 off_reset = 0;
}  // namespace line

// Both panels draw the same roles at the same chain positions.
namespace pos {
inline constexpr int line_on = 2, line_off = 6, overheat_lamp = 7, tripped_lamp = 8;
}
constexpr GuardedPictures drive_pictures{1, 3, 4, 5};

struct AltSide {
    const GuardedSwitch* drive_switch;
    u8* line_switch;
    u8* overheat_test;
    u8* tripped_test;
    u8* alternator_on;
    const u8* hp_fuel_cock;
    TokenRecord* n2;
};

constexpr GuardedSwitch lh_drive{&lh_alt_drive_switch, &lh_alt_drive_guard, drive::norm, drive::disengaged};
constexpr GuardedSwitch rh_drive{&rh_alt_drive_switch, &rh_alt_drive_guard, drive::norm, drive::disengaged};

constexpr AltSide lh_side{
    .drive_switch = &lh_drive,
    .line_switch = &lh_alt_switch,
    .overheat_test = &lh_alt_overheat_test,
    .tripped_test = &lh_alt_tripped_test,
    .alternator_on = &lh_alternator_on,
    .hp_fuel_cock = &lh_hp_fuel_cock,
    .n2 = &hostvar::eng1_n2,
};
constexpr AltSide rh_side{
    .drive_switch = &rh_drive,
    .line_switch = &rh_alt_switch,
    .overheat_test = &rh_alt_overheat_test,
    .tripped_test = &rh_alt_tripped_test,
    .alternator_on = &rh_alternator_on,
    .hp_fuel_cock = &rh_hp_fuel_cock,
    .n2 = &hostvar::eng2_n2,
};

constexpr auto lh_chain = make_chain(
    background(0x730),
    icon(0x440, 48, 44).hidden(),                 // drive NORM. under the closed guard
    icon(0x450, 109, 42).hidden(),                // line ON
    icon(0x740, 34, 21).hidden(),                 // raised guard
    icon(0x450, 48, 44).hidden(),                 // drive NORM., guard raised
    icon(0x410, 48, 59).hidden(),                 // drive DRIVE DISEN.
    icon(0x410, 109, 59).hidden(),                // line OFF
    icon(0x200, 43, 125, flags::lamp).hidden(),   // OVERHEAT
    icon(0x170, 105, 125, flags::lamp).hidden()); // TRIPPED

constexpr auto rh_chain = make_chain(
    background(0x750),
    icon(0x440, 110, 44).hidden(),
    icon(0x450, 47, 44).hidden(),
    icon(0x760, 98, 21).hidden(),
    icon(0x450, 110, 44).hidden(),
    icon(0x410, 111, 59).hidden(),
    icon(0x410, 47, 59).hidden(),
    icon(0x200, 106, 125, flags::lamp).hidden(),
    icon(0x170, 45, 125, flags::lamp).hidden());

constinit auto lh_mouse = mouse_areas(
    area(37, 21, 35, 41, cursor::hand, click::left, on_click<guarded_normal_side<lh_drive>>),
    area(37, 62, 35, 41, cursor::down, click::left, on_click<guarded_away_side<lh_drive>>),
    area(98, 21, 35, 41, cursor::hand, click::left, on_click<set_position<lh_alt_switch, line::on>>),
    area(98, 62, 35, 41, cursor::down, click::left, on_click<set_position<lh_alt_switch, line::off_reset>>),
    area(39, 170, 30, 30, cursor::hand, click::left, on_click<press_test_button<lh_alt_overheat_test>>),
    area(101, 170, 30, 30, cursor::hand, click::left, on_click<press_test_button<lh_alt_tripped_test>>));

constinit auto rh_mouse = mouse_areas(
    area(97, 21, 35, 41, cursor::hand, click::left, on_click<guarded_normal_side<rh_drive>>),
    area(97, 62, 35, 41, cursor::down, click::left, on_click<guarded_away_side<rh_drive>>),
    area(37, 21, 35, 41, cursor::hand, click::left, on_click<set_position<rh_alt_switch, line::on>>),
    area(37, 62, 35, 41, cursor::down, click::left, on_click<set_position<rh_alt_switch, line::off_reset>>),
    area(100, 170, 30, 30, cursor::hand, click::left, on_click<press_test_button<rh_alt_overheat_test>>),
    area(39, 170, 30, 30, cursor::hand, click::left, on_click<press_test_button<rh_alt_tripped_test>>));

template <const AltSide& S>
void update(const Gauge& g) {
    const bool powered = essential_bus_powered == 1;

    // Disengaging the drive resets the OVERHEAT test; OFF/RESET resets TRIPPED.
    show_guarded(g, *S.drive_switch, drive_pictures);
    if (!at_normal(*S.drive_switch)) {
        reset_test(*S.overheat_test);
        elec_warning = 0;
    }
    const bool line_on = *S.line_switch == line::on;
    g.show(pos::line_on, line_on);
    g.show(pos::line_off, !line_on);
    if (!line_on) {
        reset_test(*S.tripped_test);
        elec_warning = 0;
    }

    const bool overheat = powered && test_pressed(*S.overheat_test);
    g.show(pos::overheat_lamp, overheat);
    if (overheat) elec_warning = 1;
    const bool tripped = powered && (test_pressed(*S.tripped_test) || rh_dc_gen_overheat == 1);
    g.show(pos::tripped_lamp, tripped);
    if (tripped) elec_warning = 1;

    // An N2 the host cannot give as a number counts as a stopped engine. The line switch
    // does not take the alternator off line: it only disconnects its line.
    const double n2 = finite_or(host::read(*S.n2), 0.0);
    const bool failed = host::read_word(hostvar::electrical_failure) == 1;
    *S.alternator_on = !(n2 <= 20.0 || failed || dc_ground_power_on == 1 || *S.hp_fuel_cock != 1 ||
                         *S.drive_switch->position != drive::norm);
}

}  // namespace
KT7M_GAUGE(elec_alt_lh_kt7m, 171, lh_chain, lh_mouse, on_update<update<lh_side>>)
KT7M_GAUGE(elec_alt_rh_kt7m, 132, rh_chain, rh_mouse, on_update<update<rh_side>>)
}  // namespace kt7m::gauges
