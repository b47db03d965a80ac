// The DC network through its five panels: the master switch, the battery-bus panel, the
// DC generators panel, the stand-by battery commutator and the TADG switch, placed in
// the order of the aircraft's panel.cfg. The AC side and the breakers are not placed:
// their flags are set as aircraft state.
#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

constexpr const char* mas_sw = "elec_mas_sw_kt7m";
constexpr const char* bus_bat = "elec_bus_bat_kt7m";
constexpr const char* bus_gen = "elec_bus_gen_kt7m";
constexpr const char* commut = "commut_batt_kt7m";
constexpr const char* tadg = "tadg_sw_kt7m";

// Stands for a host variable that holds no number. The module has to choose a definite result for
// it, and several tables below fix which one.
const double nan = std::numeric_limits<double>::quiet_NaN();

// All five panels share one aircraft state and update in the order they are placed, so a change
// made by a later panel reaches an earlier one an update later. That is why many tests run
// frames(2) after switching something: the generators come on line in the first update and the
// battery sees them in the second.
class DcNetwork : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone; without this
        // check the panels would be placed on a fixture that was never completed.
        if (HasFatalFailure()) return;
        for (const char* g : {mas_sw, bus_bat, bus_gen, commut, tadg}) place(g);
    }

    // Same N2 on both engines. The generators need more than 20, so 30 or 50 means running and 0
    // means stopped.
    void engines(double n2) {
        set("eng1_n2", n2);
        set("eng2_n2", n2);
    }
    // Clicks on the panels, in gauge pixels.
    void master(int position) { click(mas_sw, position == 1 ? 50 : position == 0 ? 30 : 10, 20); }
    // Positions are 1 ON, 0 OFF and 2 START, from top to bottom. A click asks for a position but
    // does not force it: from ON the lever refuses START until it has been through OFF.
    void commutator(int position) { click(commut, 50, position == 1 ? 40 : position == 0 ? 150 : 300); }
};

// ---- Fresh load and the charge model -------------------------------------------------------

TEST_F(DcNetwork, FreshLoadOnTheGroundRunsOnTheBatteryAtFiftyAmps) {
    frames(1);
    EXPECT_EQ(state("plane_battery_on"), 1);
    EXPECT_EQ(state("standby_batteries_on"), 1);
    EXPECT_EQ(state("battery_capacity"), 1800);
    EXPECT_EQ(state("battery_current"), -50);
    EXPECT_EQ(state("norm_battery_ammeter"), -50);
    EXPECT_EQ(state("standby_battery_ammeter"), -50);
    EXPECT_EQ(state("battery_charge"), 1800);
    for (const char* on : {"norm_battery_bus_powered", "standby_battery_bus_powered", "essential_bus_powered",
                           "dc_power_available", "dc_power_has_been_on", "pp21_powered", "pp22_powered",
                           "radio_bus_1_powered", "tadg_running"})
        EXPECT_EQ(state(on), 1) << on;
    for (const char* off : {"dc_generators_bus_powered", "lh_dc_generator_on", "rh_dc_generator_on", "pp31_powered",
                            "pp32_powered", "pp34_powered", "pp41_powered", "pp42_powered", "radio_bus_2_powered",
                            "lh_generator_ammeter", "rh_generator_ammeter", "dc_voltmeter"})
        EXPECT_EQ(state(off), 0) << off;

    // Pictures: PLANE BATT, NORM, commutator ON, TADG ON; the battery contactors and
    // PP.21/PP.22 closed, the generators side open.
    EXPECT_TRUE(visible(mas_sw, 3));
    EXPECT_FALSE(visible(mas_sw, 1) || visible(mas_sw, 2) || visible(mas_sw, 4));
    EXPECT_TRUE(visible(bus_bat, 1));
    EXPECT_FALSE(visible(bus_bat, 2));
    EXPECT_FALSE(visible(bus_bat, 3) || visible(bus_bat, 4));
    for (int pos : {5, 6, 7, 8, 9}) EXPECT_TRUE(visible(bus_bat, pos)) << pos;
    for (int pos = 1; pos <= 6; ++pos) EXPECT_FALSE(visible(bus_gen, pos)) << pos;
    EXPECT_TRUE(visible(commut, 3));
    EXPECT_FALSE(visible(commut, 1) || visible(commut, 2));
    EXPECT_TRUE(visible(tadg, 2) && visible(tadg, 4));
    EXPECT_FALSE(visible(tadg, 1) || visible(tadg, 3));

    // One unit per second of host time: the 181st update sees 10.0 s.
    seconds(10);
    EXPECT_EQ(state("battery_charge"), 1790);
    EXPECT_EQ(state("battery_timer_elapsed"), 10);
}

// Switch positions going in and the battery figures expected after 30 seconds. source is 0 OFF, 1
// DC GND POWER or 2 PLANE BATT; commutator is 0 OFF, 1 ON or 2 START.
struct DischargeCase {
    const char* what;
    int source, commutator, tadg, starter;
    double capacity, current, charge_after_30s;
    int essential;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const DischargeCase& c, std::ostream* os) { *os << c.what; }

// Joins the placed panels with the case parameter, so each row runs on its own fresh module.
class Discharge : public DcNetwork, public ::testing::WithParamInterface<DischargeCase> {};

// Set before the first update, so the discharge is timed from the start with the
// switches as given.
TEST_P(Discharge, RunsDownFromTheCapacityAtTheRateOfItsCurrent) {
    const DischargeCase& c = GetParam();
    set_state("dc_source_switch", c.source);
    set_state("battery_commutator", c.commutator);
    set_state("tadg_switch", c.tadg);
    set_state("starter_1_engaged", c.starter);
    frames(1 + 30 * updates_per_second);
    EXPECT_EQ(state("battery_capacity"), c.capacity);
    EXPECT_EQ(state("battery_current"), c.current);
    EXPECT_EQ(state("battery_charge"), c.charge_after_30s);
    EXPECT_EQ(state("essential_bus_powered"), c.essential);
}

// The rate follows the current: -50 A costs 1 unit a second (1800 to 1770), -120 A costs 3 (1800
// to 1710) and -10 A one in three seconds (1800 to 1790). The starter counts only at START. With
// the master away from PLANE BATT no current flows and the charge stays at 1800, although the
// capacity reads 900.
INSTANTIATE_TEST_SUITE_P(
    DcNetwork, Discharge,
    ::testing::Values(DischargeCase{"full set", 2, 1, 1, 0, 1800, -50, 1770, 1},
                      DischargeCase{"commutator OFF", 2, 0, 1, 0, 900, -50, 870, 1},
                      DischargeCase{"commutator START", 2, 2, 1, 0, 1800, -50, 1770, 1},
                      DischargeCase{"starter turning", 2, 2, 1, 1, 1800, -120, 1710, 1},
                      DischargeCase{"starter on ON", 2, 1, 1, 1, 1800, -50, 1770, 1},
                      DischargeCase{"TADG off", 2, 1, 0, 0, 1800, -10, 1790, 1},
                      DischargeCase{"master OFF", 0, 1, 1, 0, 900, 0, 1800, 0},
                      DischargeCase{"DC GND POWER, no unit", 1, 1, 1, 0, 900, 0, 1800, 0}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and names
        // must differ within the suite. "TADG off" becomes "TADG_off". The cast is needed because
        // isalnum is undefined for a negative char.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(DcNetwork, CommutatorOffDuringADischargeCountsFromNineHundred) {
    frames(1 + 10 * updates_per_second);
    EXPECT_EQ(state("battery_charge"), 1790);
    commutator(0);
    frames(1);
    EXPECT_EQ(state("battery_capacity"), 900);
    EXPECT_EQ(state("battery_charge"), 890);  // same start time, the smaller capacity
    EXPECT_EQ(state("standby_battery_bus_powered"), 0);
    EXPECT_EQ(state("standby_battery_ammeter"), 0);
    EXPECT_EQ(state("norm_battery_ammeter"), -50);
    EXPECT_EQ(state("pp21_powered"), 0);
    EXPECT_EQ(state("radio_bus_1_powered"), 0);
    EXPECT_FALSE(visible(bus_bat, 6) || visible(bus_bat, 7) || visible(bus_bat, 8));
    EXPECT_TRUE(visible(bus_bat, 5));
}

TEST_F(DcNetwork, ChargingNearFullTapersAndHoldsAtTheCapacity) {
    engines(30);
    frames(2);  // the generators come on line; the battery sees them from the next update
    ASSERT_EQ(state("lh_dc_generator_on"), 1);
    ASSERT_EQ(state("rh_dc_generator_on"), 1);
    set("elapsed_seconds", 100);
    set_state("battery_charge", 1780);
    frames(1);
    EXPECT_EQ(state("battery_current"), 20);
    EXPECT_EQ(state("norm_battery_ammeter"), 20);
    EXPECT_EQ(state("standby_battery_ammeter"), 20);
    EXPECT_EQ(state("battery_charge"), 1780);
    seconds(10);  // last update sees 110.0 s
    EXPECT_EQ(state("battery_charge"), 1790);
    EXPECT_EQ(state("battery_current"), 11);  // computed from the charge before this update
    seconds(10);
    EXPECT_EQ(state("battery_charge"), 1800);
    seconds(30);
    EXPECT_EQ(state("battery_charge"), 1800);
    EXPECT_EQ(state("battery_current"), 0);
    EXPECT_EQ(state("norm_battery_ammeter"), 0);
}

TEST_F(DcNetwork, ChargingBelowTheTaperShowsFiftyAmpsAndClimbsFromTheHeldCharge) {
    engines(30);
    frames(2);
    set("elapsed_seconds", 50);
    set_state("battery_charge", 600);
    frames(1 + 20 * updates_per_second);
    EXPECT_EQ(state("battery_current"), 50);
    EXPECT_EQ(state("battery_charge"), 620);
}

// Charging needs the commutator ON as well as the generators. The charge still reads 900 because
// three updates take less than a second, too little to cost a whole unit.
TEST_F(DcNetwork, WithTheCommutatorOffTheBatteryDischargesEvenWithBothGenerators) {
    commutator(0);
    engines(30);
    frames(3);
    EXPECT_EQ(state("dc_generators_bus_powered"), 1);
    EXPECT_EQ(state("battery_current"), -50);
    EXPECT_EQ(state("battery_capacity"), 900);
    EXPECT_EQ(state("battery_charge"), 900);
}

// start is the clock when the discharge begins, later is the clock at the one update that follows,
// and charge is what that update must leave.
struct ClockCase {
    const char* what;
    double start, later;
    double charge;
};

// The host's clock is outside input: a clock that steps back counts as no time, a very
// long run empties the battery without wrapping, and a clock that is no number stands
// still.
TEST_F(DcNetwork, DischargeSurvivesAnyHostClock) {
    const ClockCase cases[] = {
        {"steps back", 1000, 400, 1800},
        {"steady", 1000, 1600, 1200},
        {"very long run", 0, 1e12, 0},
        {"past any counter", 0, 1e300, 0},
        {"not a number", 1000, nan, 1800},
        {"infinite", 1000, std::numeric_limits<double>::infinity(), 1800},
    };
    // The cases share one module, so each has to undo what the last one left. In the steady case
    // 1600 - 1000 = 600 seconds take 1800 down to 1200. A finite jump, even 1e300, empties the
    // battery; infinity or no number counts as no time at all.
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Charging clears the discharge latch, so each case times a new discharge.
        engines(30);
        // Two updates, because the battery sees the generators only in the second, and it has to
        // see them for the latch to clear.
        frames(2);
        engines(0);
        set("elapsed_seconds", c.start);
        frames(2);  // the generators drop; the next update starts the discharge
        // Makes sure that a discharge is being timed; otherwise a charge of 1800 would pass the
        // cases where no time goes by.
        ASSERT_EQ(state("battery_current"), -50);
        set("elapsed_seconds", c.later);
        frames(1);
        EXPECT_EQ(state("battery_charge"), c.charge);
        // The long runs leave 0, and a flat battery stays flat, so the next case has to be given a
        // full charge.
        set_state("battery_charge", 1800);
    }
}

TEST_F(DcNetwork, ChargeNeverPassesTheCapacityWhateverTheClock) {
    engines(30);
    frames(2);
    set("elapsed_seconds", 10);
    set_state("battery_charge", 100);
    // Takes 10 s as the start of the charge, so that the jump to 1e9 below is all counted as
    // charging time.
    frames(1);
    ASSERT_EQ(state("battery_current"), 50);
    set("elapsed_seconds", 1e9);
    frames(1);
    EXPECT_EQ(state("battery_charge"), 1800);
    set("elapsed_seconds", 5);  // back before the start: no time has passed
    frames(1);
    EXPECT_EQ(state("battery_charge"), 1800);  // already full, held
    // A charge written out of range settles back inside 0..capacity, and the ammeter
    // stays on its scale.
    set_state("battery_charge", 30000);
    // With 30000 in the battery, capacity less charge would be -28200; the ammeter has to stop at
    // -120 and the charge has to come back within the capacity.
    frames(1);
    EXPECT_GE(state("battery_current"), -120);
    EXPECT_LE(state("battery_charge"), 1800);
    frames(2);
    EXPECT_EQ(state("battery_charge"), 1800);
}

// ---- Generators, ground power and the buses ------------------------------------------------

TEST_F(DcNetwork, EnginesAboveTwentyPercentBringBothGeneratorsOnLine) {
    set("on_ground", 0);  // in flight: pp32 is not shed
    // The limit itself is not enough: N2 has to be above 20, so 20 leaves the generators off and
    // 20.5 brings them on.
    engines(20);
    frames(2);
    EXPECT_EQ(state("lh_dc_generator_on"), 0);
    engines(20.5);
    frames(2);  // on line at once; the battery sees them from the second update
    EXPECT_EQ(state("lh_dc_generator_on"), 1);
    EXPECT_EQ(state("rh_dc_generator_on"), 1);
    for (const char* on : {"dc_generators_bus_powered", "norm_battery_bus_powered", "standby_battery_bus_powered",
                           "pp31_powered", "pp32_powered", "pp34_powered", "pp41_powered", "pp42_powered",
                           "radio_bus_1_powered", "radio_bus_2_powered", "essential_bus_powered"})
        EXPECT_EQ(state(on), 1) << on;
    // The two generators share the load at 25 A each with the TADG on; one alone would show 45.
    EXPECT_EQ(state("lh_generator_ammeter"), 25);
    EXPECT_EQ(state("rh_generator_ammeter"), 25);
    EXPECT_EQ(state("battery_current"), 0);  // charging a full battery
    for (int pos : {3, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(visible(bus_bat, pos)) << pos;
    for (int pos : {2, 3, 4, 5, 6}) EXPECT_TRUE(visible(bus_gen, pos)) << pos;
    EXPECT_FALSE(visible(bus_gen, 1));
}

// Each case fails one condition of the left generator and leaves the right one as it was. The left
// must drop out alone, its own buses with it, and the right one takes the load at 45 A.
TEST_F(DcNetwork, EachGeneratorHasItsOwnConditions) {
    struct Case {
        const char* what;
        const char* variable;
        double value;
        bool host;  // a host variable rather than aircraft state
    };
    // Both overheat values keep the generator off: acknowledging the warning (2) does not bring it
    // back. An N2 that is no number counts as too low.
    const Case cases[] = {
        {"N2 at 20", "eng1_n2", 20.0, true},
        {"N2 no number", "eng1_n2", nan, true},
        {"overheat", "lh_dc_gen_overheat", 1, false},
        {"overheat acknowledged", "lh_dc_gen_overheat", 2, false},
        {"switch OFF", "lh_dc_gen_switch", 0, false},
        {"HP fuel cock shut", "lh_hp_fuel_cock", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts all the left generator's conditions back to good first, so that the fault of the
        // case before cannot hide what this one does.
        engines(50);
        set_state("lh_dc_gen_overheat", 0);
        set_state("lh_dc_gen_switch", 1);
        set_state("lh_hp_fuel_cock", 1);
        // N2 belongs to the host and the rest to the aircraft state; writing to the wrong side
        // would leave the condition untouched.
        c.host ? set(c.variable, c.value) : set_state(c.variable, c.value);
        frames(2);
        EXPECT_EQ(state("lh_dc_generator_on"), 0);
        EXPECT_EQ(state("rh_dc_generator_on"), 1);
        EXPECT_EQ(state("lh_generator_ammeter"), 0);
        EXPECT_EQ(state("rh_generator_ammeter"), 45);
        EXPECT_EQ(state("pp34_powered"), 0);
        EXPECT_EQ(state("pp32_powered"), 0);
        EXPECT_EQ(state("pp31_powered"), 1);
        EXPECT_FALSE(visible(bus_gen, 3));
        EXPECT_TRUE(visible(bus_gen, 2));
    }
}

TEST_F(DcNetwork, GeneratorLoadsShareTheLinesAndTheTadg) {
    struct Case {
        double eng2_n2;
        int tadg_switch;
        int line1, line2;
        double lh, rh;
    };
    // Without line current the TADG adds 5 A to a lone generator (40 to 45) and 3 A to each of two
    // (22 to 25). Current on either line replaces that: 24 A on one generator or 12 A on each of
    // two, whatever its amount and wherever the TADG switch is.
    const Case cases[] = {
        {50, 1, 0, 0, 25, 25}, {50, 1, 10, 0, 12, 12}, {50, 0, 0, 0, 22, 22}, {50, 0, 0, 7, 12, 12},
        {0, 1, 0, 0, 45, 0},   {0, 1, 0, 3, 24, 0},    {0, 0, 0, 0, 40, 0},   {0, 0, 5, 5, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N2 " << c.eng2_n2 << " TADG " << c.tadg_switch << " lines "
                                          << c.line1 << "+" << c.line2);
        set("eng1_n2", 50);
        set("eng2_n2", c.eng2_n2);
        set_state("tadg_switch", c.tadg_switch);
        set_state("line1_amps", c.line1);
        set_state("line2_amps", c.line2);
        frames(2);
        EXPECT_EQ(state("lh_generator_ammeter"), c.lh);
        EXPECT_EQ(state("rh_generator_ammeter"), c.rh);
    }
    // With both engines stopped one update is enough to bring the two ammeters to 0, although the
    // last case left current on both lines.
    engines(0);
    frames(1);
    EXPECT_EQ(state("lh_generator_ammeter"), 0);
    EXPECT_EQ(state("rh_generator_ammeter"), 0);
}

TEST_F(DcNetwork, ElectricalFailureLeavesTheBatteryToCarryTheBusesUntilItIsFlat) {
    engines(30);
    frames(3);
    ASSERT_EQ(state("dc_generators_bus_powered"), 1);
    set("electrical_failure", 1);
    frames(2);
    EXPECT_EQ(state("lh_dc_generator_on"), 0);
    EXPECT_EQ(state("rh_dc_generator_on"), 0);
    EXPECT_EQ(state("dc_generators_bus_powered"), 0);
    EXPECT_EQ(state("pp31_powered"), 0);
    EXPECT_EQ(state("pp41_powered"), 0);
    EXPECT_EQ(state("battery_current"), -50);
    EXPECT_EQ(state("essential_bus_powered"), 1);
    EXPECT_EQ(state("standby_battery_bus_powered"), 1);

    seconds(1799);
    EXPECT_GT(state("battery_charge"), 0);
    EXPECT_EQ(state("essential_bus_powered"), 1);
    seconds(2);
    EXPECT_EQ(state("battery_charge"), 0);
    // Flat for good: the current drops to -10 A with the TADG, and the slower rate does
    // not bring the battery back.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        ASSERT_EQ(state("battery_charge"), 0) << "update " << i;
        ASSERT_EQ(state("essential_bus_powered"), 0) << "update " << i;
    }
    for (const char* off : {"norm_battery_bus_powered", "standby_battery_bus_powered", "dc_power_available",
                            "pp21_powered", "pp22_powered", "radio_bus_1_powered", "tadg_running"})
        EXPECT_EQ(state(off), 0) << off;
    EXPECT_EQ(state("battery_current"), -10);
    EXPECT_EQ(state("dc_power_has_been_on"), 1);
    EXPECT_TRUE(visible(tadg, 2));
    EXPECT_FALSE(visible(tadg, 3));  // the TADG-off lamp needs DC power
    for (int pos : {5, 6, 7, 8, 9}) EXPECT_FALSE(visible(bus_bat, pos)) << pos;

    // The TR feed still holds the essential bus.
    set_state("ac_ground_power_on", 1);
    frames(1);
    EXPECT_EQ(state("essential_bus_powered"), 1);
    EXPECT_EQ(state("pp41_powered"), 1);
    EXPECT_EQ(state("pp42_powered"), 1);
    EXPECT_EQ(state("norm_battery_bus_powered"), 0);
}

// Only a value of exactly 1 is a failure. 2 is not zero, yet it leaves the generator on, so a
// plain test for non-zero would break this.
TEST_F(DcNetwork, ElectricalFailureIsReadAsAWord) {
    engines(30);
    for (double v : {2.0, 0.0, 1.0}) {
        set("electrical_failure", v);
        frames(1);
        EXPECT_EQ(state("lh_dc_generator_on"), v == 1.0 ? 0 : 1) << v;
    }
}

TEST_F(DcNetwork, AltSelectorTakesTheEssentialBusFromTheStandbyBatteryBus) {
    struct Case {
        int selector, commutator, ac_ground_power;
        double essential;
    };
    // With the selector at 1 the essential bus lives whatever the commutator does. At 2 it hangs
    // on the stand-by battery bus, which is live only at ON: OFF and START both leave it dead,
    // unless AC ground power feeds it as in {2, 0, 1, 1}.
    const Case cases[] = {
        {1, 1, 0, 1}, {2, 1, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 0}, {2, 0, 1, 1}, {1, 2, 0, 1}, {2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "selector " << c.selector << " commutator " << c.commutator
                                          << " AC ground power " << c.ac_ground_power);
        click(bus_bat, c.selector == 1 ? 10 : 50, 80);
        set_state("battery_commutator", c.commutator);
        set_state("ac_ground_power_on", c.ac_ground_power);
        frames(1);
        EXPECT_EQ(state("norm_alt_switch"), c.selector);
        // The normal battery bus stays live in every row, so a dead essential bus comes from the
        // selector and not from a lost battery.
        EXPECT_EQ(state("norm_battery_bus_powered"), 1);
        EXPECT_EQ(state("essential_bus_powered"), c.essential);
        EXPECT_EQ(state("dc_power_available"), c.essential);
        EXPECT_EQ(visible(bus_bat, 1), c.selector == 1);
        EXPECT_EQ(visible(bus_bat, 2), c.selector == 2);
    }
}

TEST_F(DcNetwork, TrFeedNeedsALiveAlternator) {
    struct Case {
        int lh_on, lh_switch, tr1, rh_on, rh_switch, tr2;
        double essential, pp41, pp42;
    };
    // An alternator counts only when it is on and its switch is too; the TR flags alone feed
    // nothing, as the first row shows. The sides differ: the left one feeds pp41 and pp42 by
    // itself but the essential bus only with TR1, while the right one feeds the essential bus and
    // pp41 by itself but pp42 only with TR2.
    const Case cases[] = {
        {0, 1, 1, 0, 1, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 0, 1, 1}, {1, 1, 1, 0, 1, 0, 1, 1, 1},
        {1, 0, 1, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 1, 1, 0, 1, 1, 0}, {0, 1, 0, 1, 1, 1, 1, 1, 1},
        {0, 1, 0, 1, 0, 1, 0, 0, 0},
    };
    master(0);  // no battery: only the TRs can feed
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "LH " << c.lh_on << c.lh_switch << " TR1 " << c.tr1 << " RH "
                                          << c.rh_on << c.rh_switch << " TR2 " << c.tr2);
        set_state("lh_alternator_on", c.lh_on);
        set_state("lh_alt_switch", c.lh_switch);
        set_state("tr1_on", c.tr1);
        set_state("rh_alternator_on", c.rh_on);
        set_state("rh_alt_switch", c.rh_switch);
        set_state("tr2_on", c.tr2);
        frames(1);
        EXPECT_EQ(state("essential_bus_powered"), c.essential);
        EXPECT_EQ(state("pp41_powered"), c.pp41);
        EXPECT_EQ(state("pp42_powered"), c.pp42);
        // pp31 hangs on the DC generators, which are stopped here, so no alternator may bring it
        // up.
        EXPECT_EQ(state("pp31_powered"), 0);
    }
}

TEST_F(DcNetwork, Pp32IsShedOnTheGroundUnlessGroundPowerOrBothAlternatorsCarryIt) {
    struct Case {
        const char* what;
        double on_ground;
        int lh_alt, rh_alt, ac_ground_power;
        double pp32;
    };
    // On the ground one alternator is not enough, both are. An on_ground that is no number is
    // taken as on the ground, so the load is shed.
    const Case cases[] = {
        {"on the ground", 1, 0, 0, 0, 0},       {"in the air", 0, 0, 0, 0, 1},
        {"both alternators", 1, 1, 1, 0, 1},    {"one alternator", 1, 1, 0, 0, 0},
        {"AC ground power", 1, 0, 0, 1, 1},     {"flag not a number", nan, 0, 0, 0, 0},
    };
    // Both DC generators run through the whole table, which keeps pp34 live, so a change in pp32
    // can come only from the shedding.
    engines(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("on_ground", c.on_ground);
        set_state("lh_alternator_on", c.lh_alt);
        set_state("rh_alternator_on", c.rh_alt);
        set_state("ac_ground_power_on", c.ac_ground_power);
        frames(2);
        EXPECT_EQ(state("pp34_powered"), 1);
        EXPECT_EQ(state("pp32_powered"), c.pp32);
        EXPECT_EQ(visible(bus_gen, 4), c.pp32 == 1);
    }
}

// Three conditions have to hold together: on the ground, almost still, and not both engines
// running. The connection and the pressed button follow the result in the same update.
TEST_F(DcNetwork, GroundPowerIsPossibleOnlyAtRestOnTheGround) {
    struct Case {
        const char* what;
        double on_ground, radio_altitude, eng1, eng2, vx, vz;
        double possible;
    };
    const double big = 1e6;
    // The movement test takes the size of vx + vz, up to and including 2: -1.5 - 0.6 = -2.1 is too
    // much, while 50 - 50 = 0 passes. The engines forbid it only when both are at 40 or more.
    // Either the ground flag or a radio altitude of at most 2 is enough to be on the ground. A
    // velocity or a radio altitude that is no number never helps.
    const Case cases[] = {
        {"at rest", 1, 0, 0, 0, 0, 0, 1},
        {"creeping", 1, 0, 0, 0, 2, 0, 1},
        {"rolling", 1, 0, 0, 0, 2.01, 0, 0},
        {"rolling back", 1, 0, 0, 0, -1.5, -0.6, 0},
        {"equal and opposite", 1, 0, 0, 0, 50, -50, 1},
        {"equal and opposite, huge", 1, 0, 0, 0, big, -big, 1},
        {"velocity not a number", 1, 0, 0, 0, nan, 0, 0},
        {"one engine at 40", 1, 0, 40, 39.9, 0, 0, 1},
        {"both engines at 40", 1, 0, 40, 40, 0, 0, 0},
        {"flag off, radio altimeter low", 0, 2, 0, 0, 0, 0, 1},
        {"flag on, radio altimeter high", 1, 500, 0, 0, 0, 0, 1},
        {"in the air", 0, 2.5, 0, 0, 0, 0, 0},
        {"radio altitude not a number", 0, nan, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("on_ground", c.on_ground);
        set("radio_altitude", c.radio_altitude);
        set("eng1_n2", c.eng1);
        set("eng2_n2", c.eng2);
        set("ground_velocity_x", c.vx);
        set("ground_velocity_z", c.vz);
        // A refused case pops the button out, so each case has to press it again.
        set_state("ground_power_requested", 1);
        frames(1);
        EXPECT_EQ(state("ground_power_possible"), c.possible);
        EXPECT_EQ(state("ground_power_connected"), c.possible);
        EXPECT_EQ(state("ground_power_requested"), c.possible);  // pops out when not possible
    }
}

// Follows the ground unit from plugging in to rolling away. Connecting it is one step and
// selecting it is another: the generators stay on line until the master switch goes to DC GND
// POWER.
TEST_F(DcNetwork, DcGroundPowerTakesTheGeneratorsOffLine) {
    set("on_ground", 1);
    engines(30);
    frames(2);
    ASSERT_EQ(state("lh_dc_generator_on"), 1);

    click(bus_gen, 400, 170);  // GROUND POWER pressed in
    EXPECT_EQ(state("ground_power_requested"), 1);
    frames(1);
    EXPECT_EQ(state("ground_power_connected"), 1);
    EXPECT_EQ(state("dc_ground_power_on"), 0);  // the selector is still at PLANE BATT
    // The blue lamp and the host's named variable tell of the connection alone, before the unit
    // feeds anything.
    EXPECT_TRUE(visible(mas_sw, 4));
    EXPECT_EQ(host_.named("airport_extpwr_connected"), 1.0);
    EXPECT_FALSE(visible(bus_gen, 1));

    master(1);
    EXPECT_EQ(state("dc_source_switch"), 1);
    // One update for the selector to bring the ground power on, one more for the panels that come
    // earlier in the order to see it.
    frames(2);
    EXPECT_EQ(state("dc_ground_power_on"), 1);
    EXPECT_EQ(state("lh_dc_generator_on"), 0);
    EXPECT_EQ(state("rh_dc_generator_on"), 0);
    EXPECT_EQ(state("lh_generator_ammeter"), 0);
    EXPECT_EQ(state("rh_generator_ammeter"), 0);
    // The battery leaves the circuit together with PLANE BATT, so it neither charges nor
    // discharges on ground power.
    EXPECT_EQ(state("plane_battery_on"), 0);
    EXPECT_EQ(state("battery_current"), 0);
    for (const char* on : {"dc_generators_bus_powered", "norm_battery_bus_powered", "standby_battery_bus_powered",
                           "essential_bus_powered", "pp31_powered", "pp32_powered", "pp34_powered", "pp41_powered",
                           "pp42_powered", "radio_bus_2_powered"})
        EXPECT_EQ(state(on), 1) << on;
    EXPECT_EQ(state("dc_voltmeter"), 28);
    EXPECT_TRUE(visible(mas_sw, 1));
    EXPECT_TRUE(visible(bus_gen, 1));
    EXPECT_FALSE(visible(bus_gen, 2) || visible(bus_gen, 3));
    EXPECT_FALSE(visible(bus_bat, 5));  // NORM. BATTERY needs PLANE BATT

    // Rolling away unplugs the unit and pops the button out; the generators return.
    set("ground_velocity_x", 3);
    // A ground velocity of 3 is above the limit of 2, so connecting is no longer possible.
    frames(2);
    EXPECT_EQ(state("ground_power_connected"), 0);
    EXPECT_EQ(state("ground_power_requested"), 0);
    EXPECT_EQ(state("dc_ground_power_on"), 0);
    EXPECT_EQ(host_.named("airport_extpwr_connected"), 0.0);
    EXPECT_FALSE(visible(mas_sw, 4));
    // The generators are checked an update later, because they can return only once the ground
    // power is off.
    frames(1);
    EXPECT_EQ(state("lh_dc_generator_on"), 1);
}

TEST_F(DcNetwork, TheGroundPowerNamedVariableIsLeftAloneInTheAir) {
    set("on_ground", 1);
    click(bus_gen, 400, 170);
    frames(1);
    ASSERT_EQ(host_.named("airport_extpwr_connected"), 1.0);
    set("on_ground", 0);
    set("radio_altitude", 100);
    // In the air the module drops its own connection but does not write the named variable, which
    // therefore keeps its old 1.0.
    frames(2);
    EXPECT_EQ(state("ground_power_connected"), 0);
    EXPECT_EQ(host_.named("airport_extpwr_connected"), 1.0);
    set("radio_altitude", 0);  // back on the ground
    // On the ground the two are compared again. The button popped out in the air, so nothing is
    // connected and the variable goes to 0.
    frames(1);
    EXPECT_EQ(host_.named("airport_extpwr_connected"), 0.0);
    // The scenery may have set it itself: the module only changes it when it disagrees.
    host_.set_named("airport_extpwr_connected", 0.5);
    click(bus_gen, 400, 170);
    frames(1);
    // Any non-zero value agrees with a connected unit, so 0.5 is left as it is and not rounded up
    // to 1.
    EXPECT_EQ(host_.named("airport_extpwr_connected"), 0.5);
}

TEST_F(DcNetwork, DcVoltmeterFollowsItsSelector) {
    struct Case {
        int selector;
        double battery_only, with_generators;
    };
    // Positions 0 to 2 read the generator side: 28 V with generators and nothing without.
    // Positions 3 to 5 read the batteries at 24 V either way, and 9, which is past the last
    // position, reads like a battery.
    const Case cases[] = {{0, 0, 28}, {1, 0, 28}, {2, 0, 28}, {3, 24, 24}, {4, 24, 24}, {5, 24, 24}, {9, 24, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        set_state("dc_voltmeter_selector", c.selector);
        engines(0);
        frames(2);
        EXPECT_EQ(state("dc_voltmeter"), c.battery_only);
        engines(30);
        frames(2);
        EXPECT_EQ(state("dc_voltmeter"), c.with_generators);
        set_state("dc_voltmeter_test_timer", 4);  // the push-button held: the needle drops
        frames(1);
        EXPECT_EQ(state("dc_voltmeter"), 0);
        // Let go of the button again, or the next selector position would be read with the needle
        // still down.
        set_state("dc_voltmeter_test_timer", 0);
    }
    // The stand-by positions need the stand-by batteries on, every battery position a
    // charge.
    engines(0);
    set_state("dc_voltmeter_selector", 3);
    set_state("battery_commutator", 0);
    frames(1);
    // Position 3 reads the stand-by batteries and drops to 0 with the commutator OFF; position 5
    // reads the normal battery and keeps its 24 V.
    EXPECT_EQ(state("dc_voltmeter"), 0);
    set_state("dc_voltmeter_selector", 5);
    frames(1);
    EXPECT_EQ(state("dc_voltmeter"), 24);
}

// ---- Switches -------------------------------------------------------------------------------

TEST_F(DcNetwork, MasterSwitchTakesEachThirdOfTheLever) {
    struct Case {
        int x;
        double position;
        int picture;
    };
    // The edge between OFF and PLANE BATT lies between x = 21 and x = 22. Pictures are not
    // numbered like positions: positions 1, 0 and 2 are drawn by pictures 1, 2 and 3.
    const Case cases[] = {{50, 1, 1}, {30, 0, 2}, {10, 2, 3}, {60, 1, 1}, {22, 0, 2}, {21, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        click(mas_sw, c.x, 20);
        frames(1);
        EXPECT_EQ(state("dc_source_switch"), c.position);
        for (int pos = 1; pos <= 3; ++pos) EXPECT_EQ(visible(mas_sw, pos), pos == c.picture) << pos;
    }
}

TEST_F(DcNetwork, CommutatorMovesOnlyThroughOff) {
    struct Step {
        int clicked;
        double position;
        int picture;
    };
    // The steps build on each other from the ON position at load, so their order matters. The
    // first click asks for START from ON and is refused; the same click works once the lever is at
    // OFF. Going back from START to ON is refused the same way.
    const Step steps[] = {{2, 1, 3}, {0, 0, 2}, {2, 2, 1}, {1, 2, 1}, {2, 2, 1}, {0, 0, 2}, {0, 0, 2}, {1, 1, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "click " << s.clicked << " then " << s.position);
        commutator(s.clicked);
        frames(1);
        EXPECT_EQ(state("battery_commutator"), s.position);
        for (int pos = 1; pos <= 3; ++pos) EXPECT_EQ(visible(commut, pos), pos == s.picture) << pos;
    }
}

TEST_F(DcNetwork, ResetButtonLightsTheBlueLampWhileHeldAndForAFewUpdatesAfter) {
    frames(1);
    click(mas_sw, 90, 40, MouseButton::left, 30);
    EXPECT_TRUE(visible(mas_sw, 4));
    // The counter stays at 12 or less after 30 updates of holding, so a long press does not make
    // the lamp burn longer afterwards.
    EXPECT_LE(state("ext_power_lamp_test"), 12);
    frames(8);
    EXPECT_TRUE(visible(mas_sw, 4));
    // Eight and six make 14 updates since the release, more than the 12 the counter can hold, so
    // it must have reached 0.
    frames(6);
    EXPECT_FALSE(visible(mas_sw, 4));
    EXPECT_EQ(state("ext_power_lamp_test"), 0);

    master(0);  // no DC power: the test lights nothing
    frames(1);
    click(mas_sw, 90, 40, MouseButton::left, 3);
    EXPECT_FALSE(visible(mas_sw, 4));
}

TEST_F(DcNetwork, TadgRunsOnDcOrAcPowerAndCommandsTheLimitBeyondFifty) {
    struct Case {
        double monitored;
        int sent_in_three_updates;
    };
    const Case cases[] = {{0, 0}, {49.9, 0}, {50, 3}, {-50, 3}, {-49.99, 0}, {1e9, 3}, {nan, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monitored);
        set("tadg_monitored_value", c.monitored);
        frames(3);
        EXPECT_EQ(count(key::tadg_limit_command), c.sent_in_three_updates);
    }

    set("tadg_monitored_value", 60);
    click(tadg, 20, 40);  // OFF
    EXPECT_EQ(state("tadg_switch"), 0);
    frames(2);
    EXPECT_EQ(state("tadg_running"), 0);
    EXPECT_EQ(count(key::tadg_limit_command), 0);
    EXPECT_TRUE(visible(tadg, 1) && visible(tadg, 3) && visible(tadg, 4));
    EXPECT_FALSE(visible(tadg, 2));
    EXPECT_EQ(state("battery_current"), -10);

    click(tadg, 70, 40);  // ON, with AC instrument power only
    master(0);
    set_state("ac_phase_c_powered", 1);
    frames(2);
    EXPECT_EQ(state("dc_power_available"), 0);
    EXPECT_EQ(state("tadg_running"), 1);
    EXPECT_FALSE(visible(tadg, 3));
    set_state("ac_phase_c_powered", 0);
    frames(1);
    EXPECT_EQ(state("tadg_running"), 0);
    EXPECT_FALSE(visible(tadg, 3));  // no DC power, no lamp
}

// ---- The host's switches --------------------------------------------------------------------

TEST_F(DcNetwork, HostSwitchesAreToggledOnceEachUpdateUntilAllFiveReadOn) {
    host_.set_passive(true);  // the host ignores the toggles: the module keeps asking
    frames(1);
    EXPECT_EQ(count(key::host_battery_master_toggle), 1);
    EXPECT_EQ(count(key::host_instrument_power_toggle), 1);
    EXPECT_EQ(count(key::host_electrical_master_toggle), 1);
    EXPECT_EQ(count(key::host_generator_1_toggle), 0);  // no generator or alternator on line
    EXPECT_EQ(count(key::host_generator_2_toggle), 0);
    frames(5);
    EXPECT_EQ(count(key::host_battery_master_toggle), 5);
    EXPECT_EQ(count(key::host_electrical_master_toggle), 5);

    host_.set_passive(false);
    frames(1);
    frames(3);
    EXPECT_TRUE(keys().empty());  // three switches on, the generators still off
    EXPECT_EQ(get("host_battery_master"), 1.0);
    EXPECT_EQ(get("host_electrical_master"), 1.0);
    EXPECT_EQ(get("host_instrument_power"), 1.0);

    set_state("lh_alternator_on", 1);  // an alternator is enough for the host's generator 1
    engines(30);
    frames(2);
    EXPECT_EQ(count(key::host_generator_1_toggle), 1);
    EXPECT_EQ(count(key::host_generator_2_toggle), 1);
    EXPECT_EQ(keys().size(), 2u);
    EXPECT_EQ(state("host_switches_synced"), 1);

    // Settled for good: the module never touches them again, whatever the user does.
    set("host_battery_master", 0);
    set("host_generator_2", 0);
    frames(10);
    EXPECT_TRUE(keys().empty());
}

TEST_F(DcNetwork, ABatteryBusPanelInTwoWindowsStillTogglesOnceAnUpdate) {
    place(bus_bat, 10090);
    host_.set_passive(true);
    frames(3);
    EXPECT_EQ(count(key::host_battery_master_toggle), 3);
    EXPECT_EQ(count(key::host_electrical_master_toggle), 3);
    host_.set_passive(false);
    frames(2);
    EXPECT_EQ(get("host_battery_master"), 1.0);  // toggled once, not on and off again
    EXPECT_EQ(get("host_electrical_master"), 1.0);
}

// What counts is the host's own switches: with all five on the module is finished after one
// update, even with its own generators stopped.
TEST_F(DcNetwork, HostSwitchesAlreadyOnAreNeverToggled) {
    for (const char* s : {"host_battery_master", "host_electrical_master", "host_instrument_power",
                          "host_generator_1", "host_generator_2"})
        set(s, 1);
    frames(1);
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(state("host_switches_synced"), 1);
}

// The last frame before all five read on may come with a clock the host cannot give; the
// marker of the frame served keeps the last good one, for it is never written again.
TEST_F(DcNetwork, TheSynchronisedFrameMarkerKeepsAClockTheHostCanGive) {
    set("tick18", 40);
    frames(1);
    for (const char* s : {"host_battery_master", "host_electrical_master", "host_instrument_power",
                          "host_generator_1", "host_generator_2"})
        set(s, 1);
    set("tick18", std::numeric_limits<double>::infinity());
    // The module finishes its synchronising in this very update, with a clock of infinity. The
    // marker must not take that value, since nothing would overwrite it later.
    frames(1);
    EXPECT_EQ(state("host_switches_synced"), 1);
    EXPECT_TRUE(std::isfinite(state("host_sync_tick")));
}

// With the master and the TADG off the module has no use for these switches, but it still may not
// toggle them: the synchronising works in one direction only.
TEST_F(DcNetwork, TheModuleNeverSwitchesAHostSwitchOff) {
    master(0);
    set_state("tadg_switch", 0);
    for (const char* s : {"host_battery_master", "host_electrical_master", "host_instrument_power"}) set(s, 1);
    frames(5);
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(state("host_switches_synced"), 0);  // the generators are still off
}

}  // namespace
}  // namespace panelhost::testing
