// The AC side: alternator panels, TR switches, AC ground power, the two bus diagrams with
// the line loads, the voltmeter selectors and the converter panel. The DC network's
// results (bus flags, DC ground power) are set directly, as their own gauges would.
#include <cmath>
#include <string>

#include "host_fixture.h"

namespace panelhost::testing {
namespace {

// Drives the alternating-current gauges the way a user and the rest of the panel would: a test
// places gauges, writes shared variables or clicks at pixel positions, runs frames, then compares
// variables, picture visibility and displayed values. Tests of a single stage write the results of
// the stage before it by hand, so the gauge that computes such a result must stay off that panel
// or it would overwrite the input. One later test places the whole chain instead and lets engine
// speed work its way through to the meters. Several tests also rely on the starting values of
// switches they do not set, chiefly guards closed and switches at normal.
class AcPowerTest : public HostTest {
protected:
    // Switch variables may be read straight after a click, but the tests read pictures and
    // computed variables after at least one frame, because it is the update that derives them.
    void frame() { frames(1); }
};

// ---- Guarded switches --------------------------------------------------------------------

struct GuardedCase {
    const char* gauge;
    const char* position;  // the switch's variable
    const char* guard;
    // Click points: the upper one returns the switch to normal and then closes the guard, the
    // lower one moves the switch away. Either opens a closed guard.
    int upper_x, upper_y, lower_x, lower_y;
    // The closed picture excludes the other three. With the guard raised, raised_guard shows
    // together with exactly one of at_normal and away.
    int closed, raised_guard, at_normal, away;  // chain positions of the pictures
};

// The last two rows share one gauge, so their picture numbers interleave: 1, 3, 5, 7 for the left
// switch and 2, 4, 6, 8 for the right.
const GuardedCase guarded_switches[] = {
    {"elec_alt_lh_kt7m", "lh_alt_drive_switch", "lh_alt_drive_guard", 50, 40, 50, 80, 1, 3, 4, 5},
    {"elec_alt_rh_kt7m", "rh_alt_drive_switch", "rh_alt_drive_guard", 110, 40, 110, 80, 1, 3, 4, 5},
    {"elec_tr_sw_lh_kt7m", "tr1_switch", "tr1_guard", 50, 20, 50, 60, 1, 2, 3, 4},
    {"elec_tr_sw_rh_kt7m", "tr2_switch", "tr2_guard", 15, 20, 15, 60, 1, 2, 3, 4},
    {"elec_breaker_kt7m", "lh_dc_gen_switch", "lh_dc_gen_guard", 60, 20, 60, 70, 1, 3, 5, 7},
    {"elec_breaker_kt7m", "rh_dc_gen_switch", "rh_dc_gen_guard", 180, 20, 180, 70, 2, 4, 6, 8},
};

// Walks each switch through a full cycle and leaves it as it was found, guard 0 and position 1.
// Nothing is set beforehand, so the starting values are part of what is checked.
TEST_F(AcPowerTest, AClosedGuardNeedsAClickToOpenBeforeTheSwitchMoves) {
    for (const GuardedCase& c : guarded_switches) {
        SCOPED_TRACE(std::string(c.gauge) + " " + c.position);
        // Two rows use elec_breaker_kt7m, so the second one must find it already on the panel
        // instead of placing it again.
        if (!panel_->find(c.gauge)) place(c.gauge);
        // Runs a frame before looking, so every call also advances the gauge by one update.
        auto pictures = [&](bool closed, bool guard, bool normal, bool away) {
            frame();
            EXPECT_EQ(visible(c.gauge, c.closed), closed);
            EXPECT_EQ(visible(c.gauge, c.raised_guard), guard);
            EXPECT_EQ(visible(c.gauge, c.at_normal), normal);
            EXPECT_EQ(visible(c.gauge, c.away), away);
        };
        pictures(true, false, false, false);

        // A closed guard only opens, from either half.
        click(c.gauge, c.lower_x, c.lower_y);
        // The click landed where an open guard would let the switch move, yet just the guard
        // changes, 0 to 1, while the position stays 1.
        EXPECT_EQ(state(c.guard), 1);
        EXPECT_EQ(state(c.position), 1);
        pictures(false, true, true, false);

        // The same point now acts on the switch, because the guard is open: position 1 becomes 0.
        click(c.gauge, c.lower_x, c.lower_y);
        EXPECT_EQ(state(c.position), 0);
        pictures(false, true, false, true);
        click(c.gauge, c.lower_x, c.lower_y);  // already away: nothing
        EXPECT_EQ(state(c.position), 0);
        EXPECT_EQ(state(c.guard), 1);

        // The upper half first brings the switch back, and only then closes the guard.
        click(c.gauge, c.upper_x, c.upper_y);
        EXPECT_EQ(state(c.position), 1);
        EXPECT_EQ(state(c.guard), 1);
        click(c.gauge, c.upper_x, c.upper_y);
        EXPECT_EQ(state(c.guard), 0);
        pictures(true, false, false, false);

        // From the closed state the upper half also just opens the guard. The switch is already at
        // 1, so the next upper click has nothing to bring back and closes the guard at once.
        click(c.gauge, c.upper_x, c.upper_y);
        EXPECT_EQ(state(c.guard), 1);
        EXPECT_EQ(state(c.position), 1);
        click(c.gauge, c.upper_x, c.upper_y);
        EXPECT_EQ(state(c.guard), 0);
    }
}

// ---- Alternators -------------------------------------------------------------------------

struct AlternatorCase {
    const char* what;
    double n2;
    double failure;
    // Inputs written as variables, not clicked. The same value goes to the left and right side,
    // and on_line is expected of both.
    int dc_ground_power, fuel_cock, drive, line;
    int on_line;
};

// The first row is the working state and each later row changes one input. N2 has to be strictly
// above 20: 20.0 gives 0 and 20.01 gives 1. The not-a-number row fixes the form of that
// comparison: every ordered comparison with NaN is false, so testing for "above 20" yields off
// line, while testing for "20 or below" and negating it would yield on line. The failure word
// counts when it equals 1, so 2 leaves the alternator running.
TEST_F(AcPowerTest, AlternatorOnLineNeedsEverythingTheDriveNeeds) {
    const AlternatorCase cases[] = {
        {"running", 60, 0, 0, 1, 1, 1, 1},
        {"N2 at 20 %", 20.0, 0, 0, 1, 1, 1, 0},
        {"N2 just above 20 %", 20.01, 0, 0, 1, 1, 1, 1},
        {"N2 not a number", std::nan(""), 0, 0, 1, 1, 1, 0},
        {"electrical failure", 60, 1, 0, 1, 1, 1, 0},
        {"failure word other than 1", 60, 2, 0, 1, 1, 1, 1},
        {"DC ground power", 60, 0, 1, 1, 1, 1, 0},
        {"HP fuel cock shut", 60, 0, 0, 0, 1, 1, 0},
        {"drive disengaged", 60, 0, 0, 1, 0, 1, 0},
        {"line switch OFF keeps it on line", 60, 0, 0, 1, 1, 0, 1},
    };
    place("elec_alt_lh_kt7m");
    place("elec_alt_rh_kt7m");
    for (const AlternatorCase& c : cases) {
        SCOPED_TRACE(c.what);
        set("eng1_n2", c.n2);
        set("eng2_n2", c.n2);
        set("electrical_failure", c.failure);
        set_state("dc_ground_power_on", c.dc_ground_power);
        set_state("lh_hp_fuel_cock", c.fuel_cock);
        set_state("rh_hp_fuel_cock", c.fuel_cock);
        set_state("lh_alt_drive_switch", c.drive);
        set_state("rh_alt_drive_switch", c.drive);
        set_state("lh_alt_switch", c.line);
        set_state("rh_alt_switch", c.line);
        frame();
        EXPECT_EQ(state("lh_alternator_on"), c.on_line);
        EXPECT_EQ(state("rh_alternator_on"), c.on_line);
    }
}

// Follows both latches through lighting, loss of power and reset. A latch is its own variable; the
// lamp and elec_warning are derived from it and from the essential bus.
TEST_F(AcPowerTest, TestButtonsLatchTheirLampAndTheElecWarningUntilReset) {
    place("elec_alt_lh_kt7m");
    set_state("essential_bus_powered", 1);
    frame();
    // Pictures used here: 7 is the overheat lamp, 8 the tripped lamp, 2 the line switch ON and 6
    // the same switch OFF.
    EXPECT_FALSE(visible("elec_alt_lh_kt7m", 7));
    EXPECT_FALSE(visible("elec_alt_lh_kt7m", 8));
    EXPECT_TRUE(visible("elec_alt_lh_kt7m", 2));   // line ON
    EXPECT_FALSE(visible("elec_alt_lh_kt7m", 6));

    click("elec_alt_lh_kt7m", 50, 180);  // OVERHEAT TEST
    // Several frames after a single click show that the test is held and does not last just for
    // the frame of the click.
    frames(5);
    EXPECT_TRUE(visible("elec_alt_lh_kt7m", 7));
    EXPECT_EQ(state("elec_warning"), 1);
    // Without the essential bus the lamp is dark, but the latch holds.
    set_state("essential_bus_powered", 0);
    // Cleared by hand so that the 0 read after the frame proves the gauge does not raise the
    // warning while the bus is dead.
    set_state("elec_warning", 0);
    frame();
    EXPECT_FALSE(visible("elec_alt_lh_kt7m", 7));
    EXPECT_EQ(state("elec_warning"), 0);
    set_state("essential_bus_powered", 1);
    frame();
    EXPECT_TRUE(visible("elec_alt_lh_kt7m", 7));
    // Disengaging the drive resets it.
    click("elec_alt_lh_kt7m", 50, 80);
    // The second click is needed because the guard starts closed: the first one raises it, this
    // one moves the drive switch to 0 and so resets the latch.
    click("elec_alt_lh_kt7m", 50, 80);
    frame();
    EXPECT_EQ(state("lh_alt_overheat_test"), 0);
    EXPECT_FALSE(visible("elec_alt_lh_kt7m", 7));
    EXPECT_EQ(state("elec_warning"), 0);

    // The drive is still disengaged from the step before, so this also shows that the tripped test
    // works without it.
    click("elec_alt_lh_kt7m", 110, 180);  // TRIPPED TEST
    frame();
    EXPECT_TRUE(visible("elec_alt_lh_kt7m", 8));
    EXPECT_EQ(state("elec_warning"), 1);
    // The line switch has no guard step: one click takes it from 1 to 0, and that same move clears
    // the tripped latch.
    click("elec_alt_lh_kt7m", 110, 80);  // line OFF/RESET
    frame();
    EXPECT_EQ(state("lh_alt_switch"), 0);
    EXPECT_TRUE(visible("elec_alt_lh_kt7m", 6));
    EXPECT_FALSE(visible("elec_alt_lh_kt7m", 2));
    EXPECT_EQ(state("lh_alt_tripped_test"), 0);
    EXPECT_FALSE(visible("elec_alt_lh_kt7m", 8));
    // The test wrote nothing to the warning since it read 1, so the warning follows the lamp down
    // and is not latched itself.
    EXPECT_EQ(state("elec_warning"), 0);
    click("elec_alt_lh_kt7m", 110, 40);  // line ON again
    EXPECT_EQ(state("lh_alt_switch"), 1);
}

// One variable lights picture 8 on both panels. The value 1 counts and 2 does not, and since 2
// comes straight after a lit row, it also shows that this cause does not latch the lamp.
TEST_F(AcPowerTest, BothTrippedLampsFollowTheRightGeneratorOverheat) {
    place("elec_alt_lh_kt7m");
    place("elec_alt_rh_kt7m");
    set_state("essential_bus_powered", 1);
    const struct {
        int overheat;
        bool lit;
    } cases[] = {{1, true}, {2, false}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overheat);
        set_state("rh_dc_gen_overheat", c.overheat);
        // Reset before each frame, so that a 1 afterwards can only have been raised during that
        // frame and is not left over from the previous row.
        set_state("elec_warning", 0);
        frame();
        EXPECT_EQ(visible("elec_alt_lh_kt7m", 8), c.lit);
        EXPECT_EQ(visible("elec_alt_rh_kt7m", 8), c.lit);
        EXPECT_EQ(state("elec_warning"), c.lit ? 1 : 0);
    }
    // The left generator's overheat is not theirs.
    set_state("rh_dc_gen_overheat", 0);
    set_state("lh_dc_gen_overheat", 1);
    frame();
    EXPECT_FALSE(visible("elec_alt_lh_kt7m", 8));
}

// Neither switch is set, so both start at normal and the essential bus alone decides: 0 without
// it, 1 with it. Moving the right switch must then leave tr1_on untouched.
TEST_F(AcPowerTest, TrOnLineWithItsSwitchAtNormAndTheEssentialBus) {
    place("elec_tr_sw_lh_kt7m");
    place("elec_tr_sw_rh_kt7m");
    frame();
    EXPECT_EQ(state("tr1_on"), 0);
    EXPECT_EQ(state("tr2_on"), 0);
    set_state("essential_bus_powered", 1);
    frame();
    EXPECT_EQ(state("tr1_on"), 1);
    EXPECT_EQ(state("tr2_on"), 1);
    click("elec_tr_sw_rh_kt7m", 15, 60);
    // Again two clicks for one movement: the first opens the guard, the second takes tr2_switch
    // from 1 to 0.
    click("elec_tr_sw_rh_kt7m", 15, 60);
    frame();
    EXPECT_EQ(state("tr2_switch"), 0);
    EXPECT_EQ(state("tr2_on"), 0);
    EXPECT_EQ(state("tr1_on"), 1);
}

// The selector's position and its picture are numbered differently: x 100 gives position 1 and
// picture 1, x 50 position 0 and picture 2, x 10 position 2 and picture 3. The closing repeat of x
// 100 checks the way back from position 2.
TEST_F(AcPowerTest, AcGroundPowerNeedsTheSelectorAndAConnectedUnit) {
    place("elec_ac_gndpwr_kt7m");
    const struct {
        int x;
        int position;
        int picture;
    } clicks[] = {{100, 1, 1}, {50, 0, 2}, {10, 2, 3}, {100, 1, 1}};
    for (bool connected : {false, true}) {
        set_state("ground_power_connected", connected);
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.x);
            click("elec_ac_gndpwr_kt7m", c.x, 30);
            frame();
            EXPECT_EQ(state("ac_ground_power_switch"), c.position);
            // Power needs both conditions. With a unit connected, positions 0 and 2 still give 0.
            EXPECT_EQ(state("ac_ground_power_on"), connected && c.position == 1 ? 1 : 0);
            for (int p = 1; p <= 3; ++p) EXPECT_EQ(visible("elec_ac_gndpwr_kt7m", p), p == c.picture) << p;
        }
    }
}

// ---- Bus diagrams and line loads ---------------------------------------------------------

struct LinesCase {
    const char* what;
    // The *_on and TR columns are the results of the alternator and TR gauges, which are not
    // placed here. The *_line columns are the line switches.
    int lh_on, lh_line, rh_on, rh_line, tr1, tr2, ground_power, tadg;
    int line1_amps, line2_amps;
    // Expected pictures 1, 2, 5, 6 and 7 of elec_bus_tr_kt7m, in this order.
    bool lh_contactor, rh_contactor, gpu_contactor, lh_cross, rh_cross;
};

TEST_F(AcPowerTest, LineLoadsAndContactorsFollowTheLivePaths) {
    const LinesCase cases[] = {
        {"nothing", 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, false, false, false, false, false},
        {"both alternators and TRs", 1, 1, 1, 1, 1, 1, 0, 1, 170, 90, true, true, false, false, false},
        {"TADG stopped", 1, 1, 1, 1, 1, 1, 0, 0, 120, 90, true, true, false, false, false},
        {"left alternator alone feeds both lines", 1, 1, 0, 1, 1, 1, 0, 1, 170, 90, true, false, false, false, true},
        {"left alternator without TR.1", 1, 1, 0, 1, 0, 1, 0, 1, 0, 90, true, false, false, false, true},
        {"right alternator alone", 0, 1, 1, 1, 1, 1, 0, 1, 170, 90, false, true, false, true, false},
        {"line switches OFF", 1, 0, 1, 0, 1, 1, 0, 1, 0, 0, false, false, false, false, false},
        {"AC ground power, TRs on", 0, 1, 0, 1, 1, 1, 1, 1, 170, 90, false, false, true, false, false},
        {"AC ground power, TRs off", 0, 1, 0, 1, 0, 0, 1, 0, 120, 90, false, false, true, true, true},
    };
    place("elec_bus_tr_kt7m");
    place("elec_bus_alt_kt7m");
    set_state("essential_bus_powered", 1);
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        set_state("lh_alternator_on", c.lh_on);
        set_state("lh_alt_switch", c.lh_line);
        set_state("rh_alternator_on", c.rh_on);
        set_state("rh_alt_switch", c.rh_line);
        set_state("tr1_on", c.tr1);
        set_state("tr2_on", c.tr2);
        set_state("ac_ground_power_on", c.ground_power);
        set_state("tadg_running", c.tadg);
        frame();
        EXPECT_EQ(state("line1_amps"), c.line1_amps);
        // The voltage has no column of its own: it is 28 whenever the line carries current and 0
        // otherwise.
        EXPECT_EQ(state("line1_volts"), c.line1_amps ? 28 : 0);
        EXPECT_EQ(state("line2_amps"), c.line2_amps);
        EXPECT_EQ(state("line2_volts"), c.line2_amps ? 28 : 0);
        EXPECT_EQ(visible("elec_bus_alt_kt7m", 1), c.line1_amps != 0);  // PP.41 lower
        EXPECT_EQ(visible("elec_bus_alt_kt7m", 5), c.line1_amps != 0);  // PP.11 lower
        EXPECT_EQ(visible("elec_bus_alt_kt7m", 3), c.line2_amps != 0);  // PP.42 lower
        EXPECT_EQ(visible("elec_bus_tr_kt7m", 1), c.lh_contactor);
        EXPECT_EQ(visible("elec_bus_tr_kt7m", 2), c.rh_contactor);
        // These two follow the TR flags alone: in the "nothing" row no source is live, yet both
        // pictures show.
        EXPECT_EQ(visible("elec_bus_tr_kt7m", 3), c.tr1 == 1);
        EXPECT_EQ(visible("elec_bus_tr_kt7m", 4), c.tr2 == 1);
        EXPECT_EQ(visible("elec_bus_tr_kt7m", 5), c.gpu_contactor);
        EXPECT_EQ(visible("elec_bus_tr_kt7m", 6), c.lh_cross);
        EXPECT_EQ(visible("elec_bus_tr_kt7m", 7), c.rh_cross);
    }
}

// Raises one bus at a time so that a picture wired to the wrong bus would fail, then all three
// together. The pictures checked are the even ones, 2, 4 and 6; the odd ones belong to the line
// loads.
TEST_F(AcPowerTest, UpperContactorsShowTheDcBuses) {
    place("elec_bus_alt_kt7m");
    const int buses[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const auto& b : buses) {
        set_state("pp41_powered", b[0]);
        set_state("pp42_powered", b[1]);
        set_state("essential_bus_powered", b[2]);
        frame();
        EXPECT_EQ(visible("elec_bus_alt_kt7m", 2), b[0] == 1);
        EXPECT_EQ(visible("elec_bus_alt_kt7m", 4), b[1] == 1);
        EXPECT_EQ(visible("elec_bus_alt_kt7m", 6), b[2] == 1);
    }
}

// The whole chain from the engines: both alternators on line power both lines, and the
// host's electrical failure takes them off again.
TEST_F(AcPowerTest, ElectricalFailureTakesTheAlternatorsOffLine) {
    // With every gauge of the chain present, the alternator, TR, line and voltmeter variables must
    // come from the gauges. The test writes nothing but the bus, the engine speeds and the
    // failure.
    for (const char* g : {"elec_alt_lh_kt7m", "elec_alt_rh_kt7m", "elec_tr_sw_lh_kt7m", "elec_tr_sw_rh_kt7m",
                          "elec_bus_tr_kt7m", "elec_bus_alt_kt7m", "elec_ac_altvoltsel_kt7m",
                          "elec_volt_alt_kt7m", "elec_ampvolt_line1_kt7m"})
        place(g);
    set_state("essential_bus_powered", 1);
    set("eng1_n2", 60);
    set("eng2_n2", 60);
    // More than one frame, because a result passes through several gauges and one that updates
    // before its source sees the new value a frame later.
    frames(3);
    EXPECT_EQ(state("lh_alternator_on"), 1);
    EXPECT_EQ(state("rh_alternator_on"), 1);
    // 170 includes the 50 A of the TADG, so this depends on tadg_running starting at 1.
    EXPECT_EQ(state("line1_amps"), 170);
    EXPECT_EQ(state("line2_amps"), 90);
    // The selector is left at its starting position, 1, which reads the left alternator.
    EXPECT_EQ(state("alt_voltmeter"), 115);
    // Checks the displayed number as well as the variable behind it, so a meter that stopped
    // following its source would be noticed.
    EXPECT_EQ(value("elec_volt_alt_kt7m", 1), 115);
    EXPECT_EQ(value("elec_ampvolt_line1_kt7m", 1), 170);
    EXPECT_EQ(value("elec_ampvolt_line1_kt7m", 2), 28);

    set("electrical_failure", 1);
    frames(3);
    EXPECT_EQ(state("lh_alternator_on"), 0);
    EXPECT_EQ(state("rh_alternator_on"), 0);
    EXPECT_EQ(state("line1_amps"), 0);
    EXPECT_EQ(state("line2_amps"), 0);
    EXPECT_FALSE(visible("elec_bus_tr_kt7m", 1));
    EXPECT_FALSE(visible("elec_bus_tr_kt7m", 2));
    EXPECT_EQ(state("alt_voltmeter"), 0);
    EXPECT_EQ(value("elec_ampvolt_line1_kt7m", 1), 0);

    set("electrical_failure", 0);
    frames(3);
    // The alternator comes back by itself once the failure clears, with no reset click in between.
    EXPECT_EQ(state("lh_alternator_on"), 1);
}

// ---- Voltmeter selectors -----------------------------------------------------------------

TEST_F(AcPowerTest, AcVoltmeterSelectorStopsAtItsEndsAndReadsTheSelectedSupply) {
    place("elec_ac_sw_kt7m");
    // Phase A live and phase C dead make neighbouring selector positions read differently, so a
    // selector off by one step cannot pass.
    set_state("ac_phase_a_powered", 1);
    set_state("ac_phase_c_powered", 0);
    set_state("ac_26v_powered", 1);
    // From 1 up to 5 and one click past it, then down to 0 and one past.
    const int readings[] = {115, 0, 115, 0, 26};  // positions 1 to 5
    // The knob starts at 1, so p is the position an unlimited knob would reach. The last pass, p =
    // 6, is the click beyond the end and must still read position 5, that is 26.
    for (int p = 2; p <= 6; ++p) {
        click("elec_ac_sw_kt7m", 80, 40);
        frame();
        const int at = p > 5 ? 5 : p;
        EXPECT_EQ(state("ac_voltmeter_selector"), at);
        EXPECT_EQ(state("ac_voltmeter"), readings[at - 1]) << at;
        EXPECT_EQ(value("elec_ac_sw_kt7m", 3), at);
    }
    for (int p = 4; p >= -1; --p) {
        click("elec_ac_sw_kt7m", 30, 40);
        frame();
        const int at = p < 0 ? 0 : p;
        EXPECT_EQ(state("ac_voltmeter_selector"), at);
        // Position 0 has no entry in readings, and without this case the index would be -1. It
        // reads 0.
        EXPECT_EQ(state("ac_voltmeter"), at == 0 ? 0 : readings[at - 1]) << at;
    }
    // The 26 V select is a picture only.
    click("elec_ac_sw_kt7m", 80, 120);
    frame();
    EXPECT_EQ(state("transf_26v_select"), 2);
    EXPECT_FALSE(visible("elec_ac_sw_kt7m", 1));
    EXPECT_TRUE(visible("elec_ac_sw_kt7m", 2));
    click("elec_ac_sw_kt7m", 30, 120);
    frame();
    EXPECT_EQ(state("transf_26v_select"), 1);
    EXPECT_TRUE(visible("elec_ac_sw_kt7m", 1));
    // A knob value off its dial is brought back to the stop.
    set_state("ac_voltmeter_selector", 9);
    frame();
    // No click was made, so the limit also has to be applied during the update: 9 becomes 5.
    EXPECT_EQ(state("ac_voltmeter_selector"), 5);
}

// The live left and dead right alternator give the two positions different readings, 115 and 0.
// Powering the right one afterwards must bring back 115 without another click.
TEST_F(AcPowerTest, AlternatorVoltmeterReadsTheSelectedAlternator) {
    place("elec_ac_altvoltsel_kt7m");
    set_state("lh_alternator_on", 1);
    set_state("rh_alternator_on", 0);
    frame();
    EXPECT_EQ(state("alt_voltmeter"), 115);
    EXPECT_TRUE(visible("elec_ac_altvoltsel_kt7m", 1));
    EXPECT_FALSE(visible("elec_ac_altvoltsel_kt7m", 2));
    click("elec_ac_altvoltsel_kt7m", 80, 20);
    frame();
    EXPECT_EQ(state("alt_voltmeter_selector"), 2);
    EXPECT_EQ(state("alt_voltmeter"), 0);
    EXPECT_TRUE(visible("elec_ac_altvoltsel_kt7m", 2));
    set_state("rh_alternator_on", 1);
    frame();
    EXPECT_EQ(state("alt_voltmeter"), 115);
    click("elec_ac_altvoltsel_kt7m", 20, 20);
    EXPECT_EQ(state("alt_voltmeter_selector"), 1);
}

// ---- Converters --------------------------------------------------------------------------

struct ConverterCase {
    // Switch positions are 1 up, 0 middle and 2 down; g is the generators bus and e the essential
    // bus.
    int conv1, conv2, standby, g, e;
    int standby_before;  // standby_conv_state before the frame
    // conv2_state is 0 stopped, 1 on its own system and 2 carrying converter 1's loads.
    // standby_state is 0 stopped, or 1 or 2 after the switch position that started it.
    int conv2_state, standby_state;
    // loads is expected of five separate flags, phases of both phase A and phase C.
    int loads, phases;
    bool conv1_lamp, conv2_lamp;
};

// In every row loads is 1 when converter 1 runs or conv2_state is 2, and phases is 1 when loads is
// 1 or the stand-by converter runs. With switch 1 down, converter 2 takes over even if its own
// switch is at 0: {2, 0, ...} gives state 2.
TEST_F(AcPowerTest, ConverterTable) {
    const ConverterCase cases[] = {
        // converter 1 up, converter 2 down: converter 1 carries everything
        {1, 2, 0, 1, 1, 0, 1, 0, 1, 1, false, false},
        {1, 1, 0, 1, 1, 0, 1, 0, 1, 1, false, false},
        {1, 0, 0, 1, 1, 0, 0, 0, 1, 1, false, false},
        // converter 1 down: converter 2 takes its loads over
        {2, 0, 0, 1, 1, 0, 2, 0, 1, 1, false, false},
        {2, 1, 0, 1, 1, 0, 2, 0, 1, 1, false, false},
        // converter 1 off: converter 2 on its own system carries nothing published
        {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, false, false},
        {0, 2, 0, 1, 1, 0, 2, 0, 1, 1, false, false},
        {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, false, false},
        // stand-by up with conv1 0, conv2 1: it keeps what it was doing
        {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, false, false},
        {0, 1, 1, 1, 1, 0, 1, 0, 0, 0, true, false},
        // no generators bus: every converter stops; the stand-by one stands in for 1
        {1, 2, 0, 0, 1, 0, 0, 0, 0, 0, true, false},
        {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, true, true},
        {1, 2, 1, 0, 1, 0, 0, 1, 0, 1, true, false},
        {2, 2, 1, 0, 1, 0, 0, 1, 0, 1, false, false},
        // ... and drops out once converter 1 runs again
        {1, 2, 1, 1, 1, 1, 1, 0, 1, 1, false, false},
        {2, 2, 1, 1, 1, 1, 2, 0, 1, 1, true, false},
        // stand-by down: selected on with the essential bus
        {1, 2, 2, 0, 1, 0, 0, 2, 0, 1, true, false},
        {0, 0, 2, 1, 1, 0, 0, 2, 0, 1, false, false},
        // without the essential bus: no lamp, no stand-by converter
        {1, 1, 2, 0, 0, 2, 0, 0, 0, 0, false, false},
        {1, 1, 1, 0, 0, 1, 0, 0, 0, 0, false, false},
    };
    place("elec_conv_kt7m");
    for (const ConverterCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "conv1 " << c.conv1 << " conv2 " << c.conv2 << " standby "
                                          << c.standby << " G " << c.g << " E " << c.e << " before "
                                          << c.standby_before);
        set_state("conv1_switch", c.conv1);
        set_state("conv2_switch", c.conv2);
        set_state("standby_conv_switch", c.standby);
        set_state("dc_generators_bus_powered", c.g);
        set_state("essential_bus_powered", c.e);
        // The previous state is an input as well: with switches 0, 1, 1 and both buses live, a
        // stand-by converter that was at 1 stays at 1 and one at 0 stays at 0. It must be written
        // before the frame, since the frame replaces it and a row would otherwise inherit the
        // result of the one before.
        set_state("standby_conv_state", c.standby_before);
        frame();
        // Worked out from the inputs instead of a column: switch 1 up and the generators bus live.
        // Converter 1 does not depend on the essential bus.
        EXPECT_EQ(state("conv1_running"), c.conv1 == 1 && c.g == 1 ? 1 : 0);
        EXPECT_EQ(state("conv2_state"), c.conv2_state);
        EXPECT_EQ(state("standby_conv_state"), c.standby_state);
        for (const char* f : {"ac_engine_instruments_powered", "ac_fuel_gauges_powered", "ac_26v_powered",
                              "ac_hyd_level_powered", "ac_hyd_press_powered"})
            EXPECT_EQ(state(f), c.loads) << f;
        EXPECT_EQ(state("ac_phase_a_powered"), c.phases);
        EXPECT_EQ(state("ac_phase_c_powered"), c.phases);
        EXPECT_EQ(visible("elec_conv_kt7m", 20), c.conv1_lamp);
        EXPECT_EQ(visible("elec_conv_kt7m", 21), c.conv2_lamp);
    }
}

TEST_F(AcPowerTest, ConverterSwitchesDrawFromTheDayOrTheNightSet) {
    place("elec_conv_kt7m");
    struct Switch {
        // day and night are the first of three consecutive picture numbers, so conv1_switch uses 4
        // to 6 by day and 14 to 16 by night.
        int x, day, night;
        const char* name;
    };
    const Switch switches[] = {{140, 1, 11, "standby_conv_switch"}, {40, 4, 14, "conv1_switch"},
                               {75, 7, 17, "conv2_switch"}};
    // Upper area 1 (picture 0), middle 0 (picture 1), lower 2 (picture 2).
    const int ys[] = {10, 30, 55};
    // Indexed by click area from top to bottom, which is also the picture order but not the order
    // of the switch values.
    const int values[] = {1, 0, 2};
    for (int night : {0, 1}) {
        set_state("night_lighting", night);
        for (const Switch& s : switches) {
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(::testing::Message() << s.name << " night " << night << " area " << i);
                click("elec_conv_kt7m", s.x, ys[i]);
                frame();
                EXPECT_EQ(state(s.name), values[i]);
                EXPECT_EQ(visible("elec_conv_kt7m", 10), night == 1);
                for (int k = 0; k < 3; ++k) {
                    // Compares with the area, not the switch value. Clicking the middle of
                    // conv1_switch at night gives value 0 and shows picture 15, while 14, 16 and
                    // the day pictures 4 to 6 stay hidden.
                    EXPECT_EQ(visible("elec_conv_kt7m", s.day + k), night == 0 && k == i) << k;
                    EXPECT_EQ(visible("elec_conv_kt7m", s.night + k), night == 1 && k == i) << k;
                }
            }
        }
    }
}

}  // namespace
}  // namespace panelhost::testing
