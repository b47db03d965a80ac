// The hydraulic users that are not surfaces, through the host: the brake pressure dials,
// the parking brake lever and light, the two anti-skid lights, the servo-controls panel
// with its YELLOW SELECTOR and the emergency gear and flaps panel. The circuits'
// pressures and the power flags are set directly, as their own gauges would set them.
#include <cmath>
#include <cstdint>
#include <limits>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

constexpr const char* brakes = "hydrau_brakes_kt7m";
constexpr const char* lever = "ParkBLev_kt7m";
constexpr const char* park_light = "ParkBind_kt7m";
constexpr const char* red_skid = "askidred_kt7m";
constexpr const char* green_skid = "askidgreen_kt7m";
constexpr const char* servos = "servos_kt7m";
constexpr const char* emergency = "emerg_lev_kt7m";

// NaN compares false with any number, so a limit written as x > limit and one written as !(x <=
// limit) part ways on it. The cases that use this constant pin down which way a gauge goes when
// the host reports no usable value.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Chain positions of the brake dials.
namespace dial {
// Each left and right pair is followed by the dial of the circuit that feeds it. value() looks
// elements up by these numbers, so a change in the gauge's chain order has to be repeated here, or
// the tests read a different dial.
constexpr int normal_left = 1, normal_right = 2, green_supply = 3, emergency_left = 4, emergency_right = 5,
              red_supply = 6;
}

// Common start for the tests in this file: all three power flags on, the aircraft on the ground
// and the brakes off. A test then takes away just the condition it is about. set() writes what the
// host reports, set_state() the state the gauges share.
class BrakesTest : public HostTest {
protected:
    // The base set-up has to run first, because the values below are laid over the state it
    // leaves. Tests that need a dead bus or an aircraft in the air change that themselves
    // afterwards.
    void SetUp() override {
        HostTest::SetUp();
        set_state("dc_power_available", 1);
        set_state("essential_bus_powered", 1);
        set_state("standby_battery_bus_powered", 1);
        set("on_ground", 1);
        // The aircraft loads with its parking brake set: these cases start with it off.
        set("parking_brake_position", 0);
        set("brake_indicator", 0);
    }
};

// ---- Brake pressure dials ----------------------------------------------------------------

struct DialCase {
    const char* what;
    double on_ground, pedal_left, pedal_right, parking;
    // These serve as input and as expected result: the two supply dials must show exactly the
    // pressure written here, even in rows where the brake dials stay at 0.
    double green, red;
    double auto_park;
    double normal_left, normal_right, emergency_left, emergency_right;
};

// A demand is the position divided by 20 as a whole number: pedal 8000 gives 400 and parking brake
// 16383 gives 819. Green feeds the normal dials above 1400; at or below that the pedals move to
// the emergency dials if red is high enough. A parking brake of 0.1 comes to 0 on the dial and
// must not hide the pedals, hence 400 and 200 in that row.
const DialCase dial_cases[] = {
    {"pedals on green", 1, 8000, 4000, 0, 2500, 2500, 0, 400, 200, 0, 0},
    {"parking brake on green", 1, 8000, 0, 16383, 2500, 2500, 0, 819, 819, 819, 819},
    {"parking brake just released", 1, 8000, 4000, 0.1, 2500, 2500, 0, 400, 200, 0, 0},
    {"green lost, red holds: the emergency dials take the pedals", 1, 8000, 8000, 0, 1000, 2500, 0, 0, 0, 400, 400},
    {"green at 1400 is green lost", 1, 8000, 2000, 0, 1400, 2500, 0, 0, 0, 400, 100},
    {"green at 1401 still feeds the brakes", 1, 8000, 2000, 0, 1401, 2500, 0, 400, 100, 0, 0},
    {"green lost, red at 1400 does not feed them", 1, 8000, 8000, 0, 0, 1400, 0, 0, 0, 0, 0},
    {"green lost, red low: only the parking brake shows", 1, 8000, 8000, 10000, 0, 50, 0, 0, 0, 500, 500},
    {"red low, parking brake off", 1, 8000, 8000, 0, 0, 50, 0, 0, 0, 0, 0},
    {"in the air every dial is dead", 0, 8000, 8000, 16383, 2500, 2500, 0, 0, 0, 0, 0},
    {"the automatic park brake holds every dial at 0", 1, 8000, 8000, 16383, 2500, 2500, 1, 0, 0, 0, 0},
    {"a pedal the host reports as NaN reads 0", 1, nan, 8000, 0, 2500, 2500, 0, 0, 400, 0, 0},
    {"a negative pedal reads 0", 1, -5000, 8000, 0, 2500, 2500, 0, 0, 400, 0, 0},
    {"a huge parking brake stays on the dial", 1, 0, 0, 1e300, 2500, 2500, 0, 2500, 2500, 2500, 2500},
};

TEST_F(BrakesTest, BrakeDialsShowTheDemandWhileTheirCircuitFeedsTheBrakes) {
    // One gauge serves the whole table, so a row starts with the dials where the previous row left
    // them. That is harmless as long as the loop writes every input for each row; a new input
    // column needs its own line here too.
    place(brakes);
    for (const DialCase& c : dial_cases) {
        SCOPED_TRACE(c.what);
        set("on_ground", c.on_ground);
        set("brake_left_position", c.pedal_left);
        set("brake_right_position", c.pedal_right);
        set("parking_brake_position", c.parking);
        set_state("green_pressure", c.green);
        set_state("red_pressure", c.red);
        set_state("hyd_auto_park_brake", c.auto_park);
        frames(1);
        // The comparison is exact, so a fraction would fail: 16383 / 20 is 819.15, and the dial
        // must hold 819.
        EXPECT_EQ(value(brakes, dial::normal_left), c.normal_left);
        EXPECT_EQ(value(brakes, dial::normal_right), c.normal_right);
        EXPECT_EQ(value(brakes, dial::emergency_left), c.emergency_left);
        EXPECT_EQ(value(brakes, dial::emergency_right), c.emergency_right);
        EXPECT_EQ(value(brakes, dial::green_supply), c.green);
        EXPECT_EQ(value(brakes, dial::red_supply), c.red);
    }
}

// The two pairs of dials freeze separately, each with its own bus. The test first brings a pair to
// a known value, then cuts the bus and releases the pedal: a dial that still followed the pedal
// would fall to 0 and give itself away.
TEST_F(BrakesTest, WithoutTheirBusTheBrakeDialsStayWhereTheyWere) {
    place(brakes);
    set("brake_left_position", 8000);
    set("brake_right_position", 8000);
    set_state("green_pressure", 2500);
    frames(1);
    EXPECT_EQ(value(brakes, dial::normal_left), 400);

    set_state("essential_bus_powered", 0);
    set("brake_left_position", 0);
    frames(2);
    EXPECT_EQ(value(brakes, dial::normal_left), 400) << "the normal dials need the essential bus";

    // With green gone and red at 2500 the pedals act on the emergency dials, so 6000 shows as 300.
    // The essential bus is still off at this point, which proves that this pair doesn't depend on
    // it.
    set_state("green_pressure", 0);
    set_state("red_pressure", 2500);
    set("brake_left_position", 6000);
    frames(1);
    EXPECT_EQ(value(brakes, dial::emergency_left), 300);
    set_state("standby_battery_bus_powered", 0);
    set("brake_left_position", 0);
    frames(2);
    EXPECT_EQ(value(brakes, dial::emergency_left), 300) << "the emergency dials need the stand-by bus";

    // Off the ground both sets fall to 0, bus or no bus; NaN on the ground keeps them.
    set("on_ground", nan);
    // NaN is neither ground nor air here. The dial must keep its 300, while a true 0 in the next
    // step clears both pairs although both buses are off.
    frames(1);
    EXPECT_EQ(value(brakes, dial::emergency_left), 300);
    set("on_ground", 0);
    frames(1);
    EXPECT_EQ(value(brakes, dial::normal_left), 0);
    EXPECT_EQ(value(brakes, dial::emergency_left), 0);
}

// ---- Parking brake lever and light --------------------------------------------------------

struct LeverCase {
    double green, red;
    bool toggles;
};

// Either circuit is enough: green above 1400 or red above 950. The rows sit on both sides of these
// limits. The red limit is lower than the one for the pedals on the emergency dials, where 1400 is
// still too little.
const LeverCase lever_cases[] = {
    {1401, 0, true}, {1400, 951, true}, {1400, 950, false}, {0, 0, false}, {2500, 2500, true},
};

TEST_F(BrakesTest, TheParkingBrakeLeverAsksTheHostOnlyWhenACircuitCanHoldTheBrakes) {
    place(lever);
    place(park_light);
    for (const LeverCase& c : lever_cases) {
        SCOPED_TRACE(::testing::Message() << "green " << c.green << " red " << c.red);
        set("parking_brake_position", 0);
        set_state("green_pressure", c.green);
        set_state("red_pressure", c.red);
        click(lever, 10, 40);
        EXPECT_EQ(sent(key::parking_brake_toggle), c.toggles);
        frames(1);
        EXPECT_EQ(visible(lever, 1), c.toggles) << "pulled";
        EXPECT_EQ(visible(lever, 2), !c.toggles) << "stowed";
        EXPECT_EQ(visible(park_light, 0), c.toggles);
    }
    // The light needs DC; the lever is drawn from the host's brake alone.
    set("parking_brake_position", 16383);
    set_state("dc_power_available", 0);
    frames(1);
    EXPECT_FALSE(visible(park_light, 0));
    EXPECT_TRUE(visible(lever, 1));
    set("parking_brake_position", nan);
    frames(1);
    EXPECT_TRUE(visible(lever, 2));
}

// ---- Anti-skid lights ---------------------------------------------------------------------

TEST_F(BrakesTest, RedAntiSkidLightComesOnHalfASecondAfterAPedalIsLetGoUnderHardBraking) {
    place(red_skid);
    set("brake_indicator", 16001);
    set("brake_left_position", 16383);
    set("brake_right_position", 4999);
    int lit_after = -1;
    // The loop stops at the first lit frame, so lit_after holds the exact delay. It stays -1 if
    // the light never comes on within 12 frames, and the check below then fails instead of
    // hanging.
    for (int i = 1; i <= 12 && lit_after < 0; ++i) {
        frames(1);
        if (visible(red_skid, 1)) lit_after = i;
    }
    EXPECT_EQ(lit_after, 10) << "armed on the first update, lit at its deadline 9 ticks on";
    EXPECT_EQ(state("askid_red_light"), 1);

    // A click on the lit, untested light clears it.
    click(red_skid, 20, 160);
    // On a lit light the click acts as a clear and must not also latch the test; both values are
    // checked for that reason. The same click on a dark light starts the test, as the next test
    // case shows.
    EXPECT_EQ(state("askid_red_light"), 0);
    EXPECT_EQ(state("askid_red_test"), 0);

    // The condition ends: light and timer go; the next start times half a second again.
    set("brake_right_position", 5000);
    frames(1);
    EXPECT_FALSE(visible(red_skid, 1));
    EXPECT_EQ(state("askid_red_timer"), 0);
    set("brake_left_position", 0);
    // Nine frames dark and the tenth lit is the same count as the first time. A timer left over
    // from the earlier run would light it sooner.
    frames(9);
    EXPECT_FALSE(visible(red_skid, 1));
    frames(1);
    EXPECT_TRUE(visible(red_skid, 1));

    // Not on the stand-by bus, not in the air, not with the brake indicator at 16000.
    set_state("standby_battery_bus_powered", 0);
    frames(1);
    EXPECT_FALSE(visible(red_skid, 1));
    set_state("standby_battery_bus_powered", 1);
    set("brake_indicator", 16000);
    // Twelve frames are more than the ten the light needs, so a dark light here means the
    // condition is false and not merely still timing.
    frames(12);
    EXPECT_FALSE(visible(red_skid, 1));
    set("brake_indicator", nan);
    frames(12);
    EXPECT_FALSE(visible(red_skid, 1));
}

// The pedals and the brake indicator stay at rest here, so the test latch is the sole reason for
// the light. Thirty frames go well past the half second of the real condition and show that no
// timer ends it.
TEST_F(BrakesTest, RedAntiSkidTestLatchesOnAndOff) {
    place(red_skid);
    click(red_skid, 20, 160);
    frames(1);
    EXPECT_TRUE(visible(red_skid, 1));
    frames(30);
    EXPECT_TRUE(visible(red_skid, 1)) << "a latch, not a timed test";
    click(red_skid, 20, 160);
    frames(1);
    EXPECT_FALSE(visible(red_skid, 1));
    click(red_skid, 5, 5);
    frames(1);
    EXPECT_FALSE(visible(red_skid, 1)) << "outside the button";
}

struct GreenSkidCase {
    const char* what;
    double on_ground, gear_handle, green, essential, epr1, epr2;
    bool lit;
};

// The first row meets all the conditions, and each dark row breaks one of them. Thrust puts the
// light out only when both engines are above the limit: 131 with 131 is dark, 131 with 130 is
// still lit. NaN for on_ground must not pass as airborne.
const GreenSkidCase green_skid_cases[] = {
    {"armed in the air with the gear down", 0, 16383, 1401, 1, 100, 100, true},
    {"on the ground", 1, 16383, 2500, 1, 100, 100, false},
    {"gear handle up", 0, 0, 2500, 1, 100, 100, false},
    {"green at 1400", 0, 16383, 1400, 1, 100, 100, false},
    {"no essential bus", 0, 16383, 2500, 0, 100, 100, false},
    {"take-off thrust on both engines", 0, 16383, 2500, 1, 131, 131, false},
    {"take-off thrust on one engine only", 0, 16383, 2500, 1, 131, 130, true},
    {"on_ground NaN is not the air", nan, 16383, 2500, 1, 100, 100, false},
};

TEST_F(BrakesTest, GreenAntiSkidLightIsLitInTheAirWithTheGearDownAndGreenPressure) {
    place(green_skid);
    for (const GreenSkidCase& c : green_skid_cases) {
        SCOPED_TRACE(c.what);
        set("on_ground", c.on_ground);
        set("gear_handle_position", c.gear_handle);
        set_state("green_pressure", c.green);
        set_state("essential_bus_powered", c.essential);
        set_state("eng1_epr_display", c.epr1);
        set_state("eng2_epr_display", c.epr2);
        frames(1);
        EXPECT_EQ(visible(green_skid, 0), c.lit);
    }
}

// The aircraft stands on the ground throughout, so the light can come from the test alone. The
// time starts to run when the bus is there and not at the click: five frames without power must
// not use up any of it.
TEST_F(BrakesTest, GreenAntiSkidTestLightsItForTwoSecondsOnTheEssentialBus) {
    place(green_skid);
    set_state("essential_bus_powered", 0);
    click(green_skid, 7, 7);
    frames(5);
    EXPECT_FALSE(visible(green_skid, 0));
    EXPECT_EQ(state("askid_green_test"), 1) << "the test waits for the bus";

    set_state("essential_bus_powered", 1);
    int shown = 0;
    // Forty frames are four more than the two seconds at 18 ticks, so the count of 36 proves both
    // that the light lasts the full time and that it goes out by itself.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        shown += visible(green_skid, 0) ? 1 : 0;
    }
    EXPECT_EQ(shown, 36);
    EXPECT_EQ(state("askid_green_test"), 0);
    EXPECT_EQ(state("askid_green_timer"), 0);
}

// ---- Servo-controls panel -----------------------------------------------------------------

// Click points of the YELLOW SELECTOR's five areas.
struct GatePoint {
    const char* name;
    int x, y;
};
constexpr GatePoint upper_on{"upper ON", 150, 90}, upper_off{"upper OFF", 240, 90}, centre{"centre", 240, 220},
    lower_off{"lower OFF", 240, 350}, lower_on{"lower ON", 150, 350};

struct GateCase {
    int from;
    GatePoint click;
    int to;
};

// Positions are 0 centre, 1 upper OFF, 2 upper ON, 3 lower OFF and 4 lower ON. A click moves the
// selector by one neighbouring step or not at all: from 0 upper ON is refused, while upper OFF and
// then upper ON give 1 and 2. From ON the centre is out of reach too, since the way back leads
// through OFF.
const GateCase gate_cases[] = {
    {0, upper_on, 0},  {0, upper_off, 1}, {1, upper_on, 2},  {2, upper_off, 1}, {2, centre, 2},
    {1, centre, 0},    {0, lower_off, 3}, {3, lower_on, 4},  {4, lower_off, 3}, {3, centre, 0},
    {0, lower_on, 0},  {4, centre, 4},    {2, lower_off, 2}, {4, upper_off, 4}, {0, centre, 0},
};

TEST_F(BrakesTest, YellowSelectorFollowsItsGate) {
    place(servos);
    // Chain positions of the pictures, by gate position.
    constexpr int picture[5] = {6, 5, 4, 7, 8};
    for (const GateCase& c : gate_cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " then " << c.click.name);
        set_state("yellow_selector", c.from);
        click(servos, c.click.x, c.click.y);
        EXPECT_EQ(state("yellow_selector"), c.to);
        frames(1);
        // Exactly one of the five pictures may show. Checking the other four as well catches a
        // picture that stays on from the previous position.
        for (int p = 0; p < 5; ++p) EXPECT_EQ(visible(servos, picture[p]), p == c.to) << "picture " << p;
    }
}

// The stored value is not the picture offset: 0 is centre, 1 upper and 2 lower, while the pictures
// run upper, centre, lower. Lower therefore ends on first_picture + 2, and the centre state 0
// belongs to first_picture + 1.
TEST_F(BrakesTest, PrincipalAndFeelSelectorsReachUpperAndLowerOnlyFromTheCentre) {
    place(servos);
    struct Selector {
        const char* name;
        int x, first_picture;  // upper, centre, lower pictures from here
    };
    for (const Selector s : {Selector{"servo_principal_selector", 70, 1}, Selector{"servo_feel_selector", 340, 9}}) {
        SCOPED_TRACE(s.name);
        click(servos, s.x, 90);
        EXPECT_EQ(state(s.name), 1);
        click(servos, s.x, 350);
        EXPECT_EQ(state(s.name), 1) << "lower only from the centre";
        click(servos, s.x, 220);
        EXPECT_EQ(state(s.name), 0);
        click(servos, s.x, 350);
        EXPECT_EQ(state(s.name), 2);
        frames(1);
        EXPECT_FALSE(visible(servos, s.first_picture));
        EXPECT_FALSE(visible(servos, s.first_picture + 1));
        EXPECT_TRUE(visible(servos, s.first_picture + 2));
    }
    EXPECT_EQ(state("yellow_pump1_state"), 0) << "pictures only";
}

// Pump states are 0 off, 1 running and 3 selected but waiting. Even with the bus there, a newly
// selected pump spends one frame at 3 before it goes to 1. Losing the bus takes it back to 3, from
// where one powered frame is enough to run again.
TEST_F(BrakesTest, YellowPumpsRunAtTheirOnPositionOnceTheStandByBusIsThere) {
    place(servos);
    struct Pump {
        const char* state;
        const char* other;
        int on_position;
    };
    for (const Pump p : {Pump{"yellow_pump2_state", "yellow_pump1_state", 2}, Pump{"yellow_pump1_state", "yellow_pump2_state", 4}}) {
        SCOPED_TRACE(p.state);
        set_state("standby_battery_bus_powered", 1);
        set_state("yellow_selector", p.on_position);
        frames(1);
        EXPECT_EQ(state(p.state), 3) << "selected first";
        frames(1);
        EXPECT_EQ(state(p.state), 1) << "then running";
        EXPECT_EQ(state(p.other), 0);
        set_state("standby_battery_bus_powered", 0);
        frames(1);
        EXPECT_EQ(state(p.state), 3) << "waiting again without the bus";
        frames(3);
        EXPECT_EQ(state(p.state), 3);
        set_state("standby_battery_bus_powered", 1);
        frames(1);
        EXPECT_EQ(state(p.state), 1);
        // Position 2 becomes 1 and position 4 becomes 3, the OFF next to each ON. The pump has to
        // stop within one frame, and the second pass relies on it, because it expects the first
        // pump to be at 0.
        set_state("yellow_selector", p.on_position - 1);  // its OFF
        frames(1);
        EXPECT_EQ(state(p.state), 0);
    }
}

TEST_F(BrakesTest, ServoLightsShowTheirTestsAndLowPressure) {
    place(servos);
    // Chain positions of the four lamps. A LOW PR. lamp comes on at 1750 and below: blue at 1750
    // is lit, green at 1751 is dark.
    constexpr int green_fail = 12, blue_low = 13, blue_fail = 14, green_low = 15;
    set_state("green_pressure", 1751);
    set_state("blue_pressure", 1750);
    frames(1);
    EXPECT_FALSE(visible(servos, green_low));
    EXPECT_EQ(state("servo_green_low_pr_light"), 0);
    EXPECT_TRUE(visible(servos, blue_low));
    EXPECT_EQ(state("servo_blue_low_pr_light"), 1);
    EXPECT_FALSE(visible(servos, green_fail));
    EXPECT_FALSE(visible(servos, blue_fail));

    // Each test toggles its own lamp; the LOW PR. tests leave the flag as it was.
    click(servos, 60, 10);   // GREEN FAIL
    click(servos, 40, 500);  // BLUE FAIL
    click(servos, 150, 500); // GREEN LOW PR.
    frames(1);
    EXPECT_TRUE(visible(servos, green_fail));
    EXPECT_TRUE(visible(servos, blue_fail));
    EXPECT_TRUE(visible(servos, green_low));
    EXPECT_EQ(state("servo_green_low_pr_light"), 0);
    // Green pressure is still 1751, which without the test would set this flag back to 0. That it
    // stays at 1 shows the gauge leaves the flag alone while its test is on.
    set_state("servo_green_low_pr_light", 1);
    frames(1);
    EXPECT_EQ(state("servo_green_low_pr_light"), 1) << "kept while testing";

    // Without DC everything is dark and both flags 0, tests latched or not.
    set_state("dc_power_available", 0);
    frames(1);
    for (int p : {green_fail, blue_low, blue_fail, green_low}) EXPECT_FALSE(visible(servos, p)) << p;
    EXPECT_EQ(state("servo_green_low_pr_light"), 0);
    EXPECT_EQ(state("servo_blue_low_pr_light"), 0);

    set_state("dc_power_available", 1);
    click(servos, 60, 10);
    // A test value of 2 must count as latched, so the next click takes it to 0 and not back to 1.
    set_state("servo_green_low_pr_test", 2);  // acknowledged by the warning panel
    click(servos, 150, 500);
    frames(1);
    EXPECT_FALSE(visible(servos, green_fail));
    EXPECT_FALSE(visible(servos, green_low));
    EXPECT_EQ(state("servo_green_low_pr_test"), 0);
}

// ---- Emergency gear and flaps panel -------------------------------------------------------

TEST_F(BrakesTest, EmergencyGearLeverSendsGearDownOnceWithRedPressure) {
    place(emergency);
    set_state("red_pressure", 951);
    click(emergency, 50, 300);
    EXPECT_EQ(state("emergency_gear_lever"), 1);
    EXPECT_EQ(count(key::gear_down), 1);
    click(emergency, 50, 300);
    EXPECT_FALSE(sent(key::gear_down)) << "already pulled";
    frames(1);
    EXPECT_TRUE(visible(emergency, 2));
    EXPECT_FALSE(visible(emergency, 1));

    click(emergency, 50, 150);
    EXPECT_EQ(state("emergency_gear_lever"), 0);
    set_state("red_pressure", 950);
    click(emergency, 50, 300);
    EXPECT_EQ(state("emergency_gear_lever"), 1) << "the lever moves without pressure";
    EXPECT_FALSE(sent(key::gear_down));
}

TEST_F(BrakesTest, EmergencyFlapsSelectorWorksOnlyInEmergencyMode) {
    place(emergency);
    set_state("red_pressure", 2500);
    click(emergency, 150, 120);  // RETRACTION in NORMAL mode
    EXPECT_EQ(state("emergency_flaps_selector"), 0);
    EXPECT_FALSE(sent(key::flaps_up));

    click(emergency, 150, 240);  // HOLD area: to EMERGENCY first
    EXPECT_EQ(state("emergency_flaps_mode"), 1);
    click(emergency, 150, 120);
    EXPECT_EQ(state("emergency_flaps_selector"), 1);
    EXPECT_TRUE(sent(key::flaps_up));
    click(emergency, 150, 320);  // EXTENSION only from HOLD
    EXPECT_EQ(state("emergency_flaps_selector"), 1);
    EXPECT_FALSE(sent(key::flaps_down));
    frames(1);
    EXPECT_TRUE(visible(emergency, 3));
    EXPECT_TRUE(visible(emergency, 6));
    EXPECT_FALSE(visible(emergency, 4));

    click(emergency, 150, 240);  // HOLD area in EMERGENCY: back to HOLD
    EXPECT_EQ(state("emergency_flaps_selector"), 0);
    set_state("red_pressure", 950);
    click(emergency, 150, 320);
    EXPECT_EQ(state("emergency_flaps_selector"), 2) << "moves without pressure";
    EXPECT_FALSE(sent(key::flaps_down));

    click(emergency, 200, 30);   // upper mode area
    EXPECT_EQ(state("emergency_flaps_mode"), 0);
    click(emergency, 300, 250);  // lower mode area
    EXPECT_EQ(state("emergency_flaps_mode"), 1);
}

struct HoldCase {
    double angle, handle;
    std::uint32_t key;  // 0: nothing sent
};

const HoldCase hold_cases[] = {
    {0, 0, 0},           {2.9, 1820, key::flaps_decr}, {4, 0, key::flaps_incr},       {4, 1820, 0},
    {4, 1821, 0},        {4, 1822, key::flaps_decr},   {6, 6553, key::flaps_decr},    {5, 1821, key::flaps_incr},
    {9, 1821, key::flaps_incr}, {10, 0, 0},            {12, 9830, key::flaps_decr},   {12, 6554, 0},
    {15, 6553, key::flaps_incr}, {20, 0, 0},           {25, 16383, key::flaps_decr},  {26, 9830, key::flaps_incr},
    {32, 0, 0},          {38.9, 16383, key::flaps_decr}, {39, 13107, key::flaps_incr}, {44, 16383, key::flaps_incr},
    {45, 0, 0},          {-1, 16383, 0},          {nan, 1000, 0},           {4, nan, 0},
};

TEST_F(BrakesTest, FlapsHoldKeepsTheHandleOnTheDetentOfTheFlapsAngle) {
    place(emergency);
    set_state("emergency_flaps_mode", 1);
    for (const HoldCase& c : hold_cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " handle " << c.handle);
        set("flaps_angle", c.angle);
        set("flaps_handle_position", c.handle);
        frames(1);
        EXPECT_EQ(sent(key::flaps_incr), c.key == key::flaps_incr);
        EXPECT_EQ(sent(key::flaps_decr), c.key == key::flaps_decr);
    }
}

TEST_F(BrakesTest, FlapsHoldActsAtHoldInEmergencyModeOrWithGreenTooLow) {
    place(emergency);
    // The handle stays where it is, so the hold keeps asking for the same detent.
    host_.set_passive(true);
    set("flaps_angle", 4);
    set("flaps_handle_position", 0);
    struct Case {
        double mode, selector, green;
        bool holds;
    };
    for (const Case c : {Case{0, 0, 1750, false}, Case{0, 0, 1749, true}, Case{1, 0, 2500, true},
                         Case{1, 1, 0, false}, Case{1, 2, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " selector " << c.selector << " green " << c.green);
        set_state("emergency_flaps_mode", c.mode);
        set_state("emergency_flaps_selector", c.selector);
        set_state("green_pressure", c.green);
        frames(3);
        EXPECT_EQ(count(key::flaps_incr), c.holds ? 3 : 0);
    }
}

}  // namespace
}  // namespace panelhost::testing
