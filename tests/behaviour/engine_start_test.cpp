// The engine start panel, the fuel cocks, the throttle quadrant and its value display, the
// reverser lights, the extinguishers and the start-up sequence, each gauge placed alone
// with the state of the other systems set by hand; the host's engine model answers the
// starter keys.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

// Gauge names as place(), click(), visible() and value() take them. Positions given to click() and
// picture numbers given to visible() depend on the gauge named with them.
constexpr const char* engstart = "engstart_kt7m";
constexpr const char* throttles = "eng_throttles_kt7m";
constexpr const char* th_val = "th_val_kt7m";
constexpr const char* rev = "eng_rev_kt7m";

// Fed in as a host value to show that a reading that is not a number neither cranks an engine nor
// upsets a frame.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Fixture for the tests below. Panel variables go through state() and set_state(), simulation
// values such as N2 or lever position through get() and set(). The helpers leave the start panel
// one press short of a cycle, so a test can spoil a single condition and watch the result.
class EngineStart : public HostTest {
protected:
    // The essential bus powered and the batteries switched to the starters.
    void start_power() {
        set_state("essential_bus_powered", 1);
        set_state("dc_power_available", 1);
        // Position 2 feeds the starters. Position 1 is the plain ON that ends a running cycle in
        // the abort test.
        set_state("battery_commutator", 2);
    }
    // Selector on the engine, start switch at START, fuel selected: ready for START.
    void ready_to_start(int engine) {
        // Placed once, so that a test can call this helper repeatedly on the same panel to restore
        // the switches.
        if (!panel_->find(engstart)) place(engstart);
        start_power();
        // A non-zero selector lets the starter crank. At 0 the cycle still runs but sends no key,
        // as WithNoFuelSelectedTheCycleRunsWithoutCranking shows.
        set_state("eng1_fuel_selector", 4);
        set_state("eng2_fuel_selector", 5);
        // The x position picks the engine: 80 for engine 1, 120 for engine 2, with the centre at
        // 100.
        click(engstart, engine == 1 ? 80 : 120, 80);
        // Height chooses the position, y 70 for START and y 50 for up. The click sets the switch
        // and does not toggle it, so repeating it leaves START selected.
        click(engstart, 30, 70);
    }
    // Only raises the request of the engine the selector points at. The next frame checks the
    // other conditions and either engages the starter or drops the request.
    void press_start() { click(engstart, 170, 75); }
};

// ---- Start cycle -------------------------------------------------------------------------

TEST_F(EngineStart, StartWithTheSelectorInTheCentreDoesNothing) {
    ready_to_start(1);
    click(engstart, 100, 80);  // selector back to the centre
    press_start();
    EXPECT_EQ(state("eng1_start_request"), 0);
    EXPECT_EQ(state("eng2_start_request"), 0);
    frames(3);
    EXPECT_FALSE(sent(key::engine1_starter));
    EXPECT_FALSE(sent(key::engine2_starter));
}

TEST_F(EngineStart, ARequestWithTheStartSwitchUpIsClearedOnTheNextFrame) {
    ready_to_start(1);
    click(engstart, 30, 50);  // start switch up
    press_start();
    EXPECT_EQ(state("eng1_start_request"), 1);
    frames(1);
    EXPECT_EQ(state("eng1_start_request"), 0);
    EXPECT_EQ(state("starter_1_engaged"), 0);
    EXPECT_FALSE(sent(key::engine1_starter));
}

TEST_F(EngineStart, ACycleCranksEveryFrameFor990TicksThenNeedsAFreshPress) {
    ready_to_start(2);
    press_start();
    frames(1);
    EXPECT_EQ(state("starter_2_engaged"), 1);
    EXPECT_EQ(count(key::engine2_starter), 1);
    EXPECT_FALSE(sent(key::engine1_starter));
    // No fuel in the host's engine: it turns at the starter's speed and never starts.
    frames(989);
    EXPECT_EQ(count(key::engine2_starter), 989);
    EXPECT_EQ(state("starter_2_engaged"), 1);
    EXPECT_GT(get("eng2_n2"), 20.0);
    frames(1);
    EXPECT_FALSE(sent(key::engine2_starter));
    EXPECT_EQ(state("starter_2_engaged"), 0);
    seconds(1);
    EXPECT_FALSE(sent(key::engine2_starter));
    press_start();
    frames(1);
    EXPECT_TRUE(sent(key::engine2_starter));
}

TEST_F(EngineStart, TheStarterCutsOutAbove40PercentN2) {
    ready_to_start(1);
    host_.set_passive(true);
    set("eng1_n2", 40);
    press_start();
    frames(2);
    EXPECT_EQ(count(key::engine1_starter), 2) << "40 % is not above 40";
    set("eng1_n2", 40.5);
    frames(1);
    EXPECT_EQ(state("starter_1_engaged"), 0);
    EXPECT_EQ(state("eng1_start_request"), 0);
    frames(1);
    EXPECT_FALSE(sent(key::engine1_starter));

    // Already above 40 %: the cycle ends on its first frame.
    set("eng1_n2", 45);
    press_start();
    frames(1);
    EXPECT_EQ(state("starter_1_engaged"), 0);
    EXPECT_EQ(state("eng1_start_request"), 0);
    frames(1);
    EXPECT_FALSE(sent(key::engine1_starter));
}

TEST_F(EngineStart, WithNoFuelSelectedTheCycleRunsWithoutCranking) {
    ready_to_start(1);
    set_state("eng1_fuel_selector", 0);
    press_start();
    frames(5);
    EXPECT_EQ(state("starter_1_engaged"), 1);
    EXPECT_FALSE(sent(key::engine1_starter));
    set_state("eng1_fuel_selector", 6);
    frames(1);
    EXPECT_TRUE(sent(key::engine1_starter));
}

TEST_F(EngineStart, LosingTheStartSwitchTheEnergyOrTheBusAbortsTheCycle) {
    struct Case {
        const char* what;
        const char* variable;
        double value;
    };
    const Case cases[] = {
        {"commutator back to ON", "battery_commutator", 1},
        {"battery flat", "battery_charge", 0},
        {"essential bus lost", "essential_bus_powered", 0},
        {"start switch up", "start_switch", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ready_to_start(1);
        set_state("battery_charge", 1800);
        frames(1);
        press_start();
        frames(2);
        ASSERT_EQ(state("starter_1_engaged"), 1);
        set_state(c.variable, c.value);
        frames(1);
        EXPECT_EQ(state("starter_1_engaged"), 0);
        EXPECT_EQ(state("eng1_start_request"), 0);
        EXPECT_FALSE(sent(key::engine1_starter));
        set_state("start_switch", 1);
        set_state("battery_charge", 1800);
        start_power();
        frames(1);
        EXPECT_FALSE(sent(key::engine1_starter)) << "a fresh press is needed";
    }
}

TEST_F(EngineStart, DcGroundPowerIsStartEnergyToo) {
    ready_to_start(1);
    set_state("battery_commutator", 1);
    set_state("dc_ground_power_on", 1);
    press_start();
    frames(1);
    EXPECT_TRUE(sent(key::engine1_starter));
}

TEST_F(EngineStart, AirborneRelightCranksTheWindmillingEngineWhileTheOtherRuns) {
    place(engstart);
    host_.set_passive(true);
    set_state("essential_bus_powered", 1);
    click(engstart, 75, 40);  // left ignition CONTINUOUS
    struct Case {
        double ias, n2_1, n2_2;
        bool cranked;
    };
    const Case cases[] = {
        {149, 12, 80, false}, {150, 12, 79, false}, {150, 12, 80, true},
        {150, 11.9, 80, false}, {300, 30, 95, true}, {nan, 20, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ias << " kt, N2 " << c.n2_1 << " / " << c.n2_2);
        set("indicated_airspeed", c.ias);
        set("eng1_n2", c.n2_1);
        set("eng2_n2", c.n2_2);
        frames(3);
        EXPECT_EQ(count(key::engine1_starter), c.cranked ? 3 : 0);
        EXPECT_FALSE(sent(key::engine2_starter)) << "the right switch is OFF";
    }
    set_state("essential_bus_powered", 0);
    frames(1);
    EXPECT_FALSE(sent(key::engine1_starter));
}

// ---- Pictures and switches of the start panel -----------------------------------------------

TEST_F(EngineStart, RelightSpringsBackToOffAndContinuousLightsItsLamp) {
    place(engstart);
    set_state("essential_bus_powered", 1);
    click(engstart, 75, 5);
    // The click loads 12, and the switch is back at 0 twelve frames later: one frame below, then
    // eleven more.
    EXPECT_EQ(state("lh_ignition_switch"), 12);
    frames(1);
    EXPECT_TRUE(visible(engstart, 9));   // RELIG.
    EXPECT_FALSE(visible(engstart, 8));
    EXPECT_FALSE(visible(engstart, 13));
    frames(11);
    EXPECT_EQ(state("lh_ignition_switch"), 0);
    EXPECT_TRUE(visible(engstart, 8));   // back at OFF

    click(engstart, 120, 40);  // right CONTINUOUS
    frames(1);
    // CONTINUOUS is coded as 30, well clear of the 12 that RELIG. gives from OFF, and it does not
    // run down to OFF.
    EXPECT_EQ(state("rh_ignition_switch"), 30);
    EXPECT_TRUE(visible(engstart, 10));
    EXPECT_TRUE(visible(engstart, 14));
    set_state("essential_bus_powered", 0);
    frames(1);
    // The lamp needs the bus, while the switch picture shows the mechanical position and stays at
    // CONTINUOUS.
    EXPECT_FALSE(visible(engstart, 14)) << "no light without the essential bus";
    EXPECT_TRUE(visible(engstart, 10));

    // RELIG. from CONTINUOUS leaves the coding: the OFF picture, no light.
    set_state("essential_bus_powered", 1);
    click(engstart, 120, 5);
    frames(1);
    // 32 is not the 30 that stands for CONTINUOUS, so the lamp test fails and the picture falls
    // back to OFF although the variable is not 0. A click on OFF brings it back to a coded value.
    EXPECT_EQ(state("rh_ignition_switch"), 32);
    EXPECT_TRUE(visible(engstart, 11));
    EXPECT_FALSE(visible(engstart, 14));
    click(engstart, 120, 20);  // OFF
    EXPECT_EQ(state("rh_ignition_switch"), 0);
}

TEST_F(EngineStart, HoldingRelightCountsUpButNeverWrapsToOff) {
    place(engstart);
    // Held this long the count stops at 255, the top of an unsigned byte. Wrapping round would
    // pass through 0, which is OFF.
    click(engstart, 75, 5, MouseButton::left, 200);
    EXPECT_EQ(state("lh_ignition_switch"), 255);
    frames(1);
    // Unlike the 12 of a single click, 255 does not count down on the following frame.
    EXPECT_EQ(state("lh_ignition_switch"), 255);
}

TEST_F(EngineStart, SelectorStartSwitchAndStartEnergLightFollowTheirVariables) {
    place(engstart);
    frames(1);
    // At rest picture 2 is the selector in the centre and picture 5 the start switch up. Pictures
    // 3 and 4 replace them after the clicks.
    EXPECT_TRUE(visible(engstart, 2));
    EXPECT_TRUE(visible(engstart, 5));
    EXPECT_FALSE(visible(engstart, 6));
    click(engstart, 120, 80);
    click(engstart, 30, 70);
    frames(1);
    EXPECT_TRUE(visible(engstart, 3));
    EXPECT_FALSE(visible(engstart, 2));
    EXPECT_TRUE(visible(engstart, 4));
    EXPECT_FALSE(visible(engstart, 5));

    struct Case {
        double essential, dc_ground, gpu, commutator;
        bool lit;
    };
    // The light needs the essential bus and either DC ground power, or a connected ground unit
    // with the commutator at 2. Row three fails on the commutator alone, and row four shows that
    // the batteries by themselves do not light it.
    const Case cases[] = {
        {1, 1, 0, 1, true}, {1, 0, 1, 2, true}, {1, 0, 1, 1, false},
        {1, 0, 0, 2, false}, {0, 1, 1, 2, false},
    };
    for (const Case& c : cases) {
        set_state("essential_bus_powered", c.essential);
        set_state("dc_ground_power_on", c.dc_ground);
        set_state("ground_power_connected", c.gpu);
        set_state("battery_commutator", c.commutator);
        frames(1);
        EXPECT_EQ(visible(engstart, 6), c.lit)
            << c.essential << " " << c.dc_ground << " " << c.gpu << " " << c.commutator;
    }
}

// ---- Fuel cocks ----------------------------------------------------------------------------

TEST_F(EngineStart, AShutHpCockLeansTheMixtureEveryFrameTheHostReadsFuelOn) {
    place("fuel_hp_left_kt7m");
    host_.set_passive(true);
    click("fuel_hp_left_kt7m", 30, 50);
    EXPECT_EQ(state("lh_hp_fuel_cock"), 0);
    set("eng1_mixture", 0.6);
    frames(3);
    EXPECT_EQ(count(key::mixture1_lean), 3);
    EXPECT_TRUE(visible("fuel_hp_left_kt7m", 2));
    EXPECT_FALSE(visible("fuel_hp_left_kt7m", 1));
    set("eng1_mixture", 0.49);
    frames(2);
    EXPECT_FALSE(sent(key::mixture1_lean));
    EXPECT_FALSE(sent(key::mixture1_rich));
}

TEST_F(EngineStart, TheMixtureIsRichOnlyWithBothCocksOpen) {
    for (const char* g : {"fuel_hp_left_kt7m", "fuel_hp_right_kt7m", "fuel_bp_left_kt7m", "fuel_bp_right_kt7m"})
        place(g);
    frames(1);
    EXPECT_TRUE(sent(key::mixture1_rich));
    EXPECT_TRUE(sent(key::mixture2_rich));
    EXPECT_EQ(get("eng1_mixture"), 1.0);
    EXPECT_TRUE(visible("fuel_hp_left_kt7m", 1));
    EXPECT_TRUE(visible("fuel_bp_left_kt7m", 0));
    EXPECT_FALSE(visible("fuel_bp_left_kt7m", 1));
    frames(1);
    EXPECT_FALSE(sent(key::mixture1_rich)) << "the host agrees";

    click("fuel_bp_right_kt7m", 10, 230);  // LP cock shut
    EXPECT_EQ(state("rh_lp_fuel_cock"), 0);
    frames(2);
    EXPECT_EQ(get("eng2_mixture"), 0.0);
    EXPECT_FALSE(visible("fuel_bp_right_kt7m", 0));
    EXPECT_TRUE(visible("fuel_bp_right_kt7m", 1));
    frames(1);
    EXPECT_FALSE(sent(key::mixture2_rich)) << "the HP cock alone does not give fuel";
    EXPECT_FALSE(sent(key::mixture2_lean));
    click("fuel_bp_right_kt7m", 10, 230);
    EXPECT_EQ(state("rh_lp_fuel_cock"), 0) << "the pulled handle only opens";
    click("fuel_bp_right_kt7m", 10, 10);
    frames(2);
    EXPECT_EQ(get("eng2_mixture"), 1.0);
}

// ---- Throttle quadrant ---------------------------------------------------------------------

TEST_F(EngineStart, ThrottleNotchesSendTheirSettings) {
    place(throttles);
    struct Case {
        int x, y;
        std::uint32_t id, value;
    };
    const Case cases[] = {
        {20, 65, key::throttle1_full, 0},      {20, 80, key::throttle1_set, 14746}, {20, 160, key::throttle1_set, 8192},
        {20, 235, key::throttle1_set, 1638},   {20, 255, key::throttle1_cut, 0},    {80, 65, key::throttle2_full, 0},
        {80, 160, key::throttle2_set, 8192},   {80, 255, key::throttle2_cut, 0},
    };
    for (const Case& c : cases) {
        click(throttles, c.x, c.y);
        ASSERT_EQ(keys().size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(keys()[0].id, c.id);
        EXPECT_EQ(keys()[0].value, c.value);
    }
}

TEST_F(EngineStart, TheLeversFollowTheAxesAndTheFireWarning) {
    place(throttles);
    set("throttle_axis_1", 8192);
    set("throttle_axis_2", -4096);
    frames(1);
    // The offset is the axis divided by 100, with the fraction dropped: 8192 gives 245.92 and so
    // 245.
    EXPECT_EQ(value(throttles, 5, 1), 245);  // 164 + 81.92
    EXPECT_EQ(value(throttles, 5, 0), 1.0);
    EXPECT_EQ(value(throttles, 1, 1), 245);
    EXPECT_TRUE(visible(throttles, 1));
    EXPECT_FALSE(visible(throttles, 3));
    // Reverse uses the size of the axis, so -4096 also moves the lever down, to 204.96 and so 204.
    // The direction shows in the picture: 4 in place of 2.
    EXPECT_EQ(value(throttles, 6, 1), 204);  // 164 + 40.96, reversed
    EXPECT_TRUE(visible(throttles, 4));
    EXPECT_FALSE(visible(throttles, 2));

    set_state("eng1_fire_warning", 1);
    set("throttle_axis_2", 1000);
    frames(1);
    // 164 + 1000 / 100 = 174, taken from axis 2, while axis 1 still stands at 8192.
    EXPECT_EQ(value(throttles, 5, 1), 174) << "the left lever follows engine 2";
    set_state("eng1_fire_warning", 0);
    set_state("eng1_extinguisher_fired", 1);
    frames(1);
    // With the extinguisher fired, neither axis moves the left lever: 164 is the position for an
    // axis of zero.
    EXPECT_EQ(value(throttles, 5, 1), 164) << "idle once the fire is out";

    set("throttle_axis_1", nan);
    set("throttle_axis_2", 1e300);
    frames(1);
    // Turning a double beyond the integer's range into an integer is undefined in C++, so the
    // position is limited to the largest 32-bit unsigned value first.
    EXPECT_EQ(value(throttles, 6, 1), 4294967295.0) << "saturated, not undefined";
}

// ---- Throttle-value display ----------------------------------------------------------------

TEST_F(EngineStart, TheDigitsWakeForTwoSecondsWhenALeverMovesAHundredth) {
    place(th_val);
    set("throttle_lever_1", 0.5);
    set("throttle_lever_2", 0.25);
    // Longer than the two-second display, so digits woken by the first lever settings have gone
    // out before the checks.
    frames(40);
    for (int k = 1; k <= 7; ++k) EXPECT_FALSE(visible(th_val, k)) << k;

    set("throttle_lever_1", 0.505);  // within the same hundredth
    // 0.50 and 0.505 both read as 50 hundredths, so nothing wakes. The next move, to 0.5101, is
    // about as small but reaches 51.
    frames(3);
    EXPECT_FALSE(visible(th_val, 1));
    set("throttle_lever_1", 0.5101);  // a tiny move across one
    frames(1);
    EXPECT_TRUE(visible(th_val, 1));
    frames(40);
    EXPECT_FALSE(visible(th_val, 1));

    set("throttle_lever_2", 0.7511);
    frames(1);
    // One lever wakes the digits of both engines: pictures 1 to 3 are the left value and 4 to 6
    // the right.
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(visible(th_val, k)) << k;
    EXPECT_EQ(value(th_val, 1, 1), 0);
    EXPECT_EQ(value(th_val, 2, 1), 5);
    EXPECT_EQ(value(th_val, 3, 1), 1);  // 0.5101
    EXPECT_EQ(value(th_val, 4, 1), 0);
    EXPECT_EQ(value(th_val, 5, 1), 7);
    EXPECT_EQ(value(th_val, 6, 1), 5);
    EXPECT_EQ(value(th_val, 1, 0), 1.0);
    // Frame 35 after the move still shows the digits and frame 37 does not, which brackets two
    // seconds at 18 frames a second.
    frames(34);
    EXPECT_TRUE(visible(th_val, 1));
    frames(2);
    EXPECT_FALSE(visible(th_val, 1));

    // A further move while they show keeps them for two seconds from then.
    set("throttle_lever_1", -0.8);
    frames(20);
    set("throttle_lever_1", -0.9);
    // 50 frames after the first move but 30 after the second: the digits are still lit only
    // because the second move restarted the time.
    frames(30);
    EXPECT_TRUE(visible(th_val, 1));
    EXPECT_EQ(value(th_val, 2, 1), 9) << "reverse reads as its size";
    frames(10);
    EXPECT_FALSE(visible(th_val, 1));
}

// Levers at settings whose hundredths no binary double holds exactly read the same digits
// on every target: 0.6 is 0.60, not 0.59.
TEST_F(EngineStart, TheDigitsOfDecimalSettingsAreTheSameOnEveryTarget) {
    place(th_val);
    const struct {
        double lever;
        double units, tenths, hundredths;
    } cases[] = {{0.6, 0, 6, 0}, {0.57, 0, 5, 7}, {0.29, 0, 2, 9}, {1.0, 1, 0, 0}, {0.999, 0, 9, 9}, {-0.6, 0, 6, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lever);
        set("throttle_lever_1", c.lever);
        set("throttle_lever_2", c.lever);
        frames(1);
        for (const char* engine : {"th_val_eng1_", "th_val_eng2_"}) {
            // Reads the digit variables and not the pictures, so the result does not depend on the
            // digits being lit.
            EXPECT_EQ(state(std::string(engine) + "units"), c.units) << engine;
            EXPECT_EQ(state(std::string(engine) + "tenths"), c.tenths) << engine;
            EXPECT_EQ(state(std::string(engine) + "hundredths"), c.hundredths) << engine;
        }
    }
}

TEST_F(EngineStart, TheModeSwitchAnnouncesOffThenWakesTheDigits) {
    place(th_val);
    frames(2);
    click(th_val, 50, 8);
    frames(1);
    EXPECT_TRUE(visible(th_val, 7));
    seconds(2);
    EXPECT_FALSE(visible(th_val, 7));
    EXPECT_EQ(state("th_val_mode"), 1);
    set("throttle_lever_1", 0.3);
    frames(2);
    EXPECT_FALSE(visible(th_val, 1)) << "off: no digits";
    click(th_val, 50, 8);
    frames(1);
    EXPECT_EQ(state("th_val_mode"), 0);
    EXPECT_TRUE(visible(th_val, 1));
    EXPECT_FALSE(visible(th_val, 7));
    seconds(2);
    EXPECT_FALSE(visible(th_val, 1));
}

TEST_F(EngineStart, AfterAnEngine1FireTheLeftDigitsReadZero) {
    place(th_val);
    set("throttle_lever_1", 0.4);
    set("throttle_lever_2", 0.62);
    set_state("eng1_fire_warning", 1);
    frames(2);
    set("throttle_lever_2", 0.63);
    frames(1);
    // The right lever at 0.63 gives 6 and 3 on the left, where the left lever's own 0.4 would give
    // 4 and 0.
    EXPECT_EQ(value(th_val, 2, 1), 6) << "the left digits follow the right lever";
    EXPECT_EQ(value(th_val, 3, 1), 3);
    set_state("eng1_fire_warning", 0);
    set_state("eng1_extinguisher_fired", 1);
    frames(1);
    EXPECT_EQ(value(th_val, 1, 1), 0);
    EXPECT_EQ(value(th_val, 2, 1), 0);
    EXPECT_EQ(value(th_val, 3, 1), 0);
}

// ---- Reverser lights -----------------------------------------------------------------------

TEST_F(EngineStart, ReverserLightsBlueWhileTravellingAmberOnceDeployed) {
    place(rev);
    // The reverser positions are set by hand and must hold still while the lights' timing is
    // counted.
    host_.set_passive(true);
    set_state("dc_power_available", 1);
    set("eng2_reverser", 0.01);
    frames(1);
    // Blue comes on at the first frame the reverser is out at all, here by 0.01. Amber follows on
    // frame 37 and blue stays lit beside it.
    EXPECT_TRUE(visible(rev, 2));
    EXPECT_FALSE(visible(rev, 4));
    frames(35);
    EXPECT_FALSE(visible(rev, 4));
    frames(1);
    EXPECT_TRUE(visible(rev, 4));
    EXPECT_TRUE(visible(rev, 2));
    EXPECT_FALSE(visible(rev, 1)) << "engine 1 stowed";

    set("eng2_reverser", 0.0);
    frames(1);
    // Stowing runs the other way: amber goes out at once, and blue stays through frame 36 and goes
    // out on frame 37.
    EXPECT_FALSE(visible(rev, 4));
    EXPECT_TRUE(visible(rev, 2));
    frames(35);
    EXPECT_TRUE(visible(rev, 2));
    frames(1);
    EXPECT_FALSE(visible(rev, 2));
    EXPECT_EQ(state("eng2_reverser_deployed"), 0);

    // Back in before it had deployed: the next deployment takes its full two seconds.
    set("eng1_reverser", 1.0);
    frames(10);
    set("eng1_reverser", 0.0);
    frames(60);
    set("eng1_reverser", 1.0);
    // A timer left running through the 60 stowed frames would be past its 36 and light amber at
    // once. Only blue may show on this first frame.
    frames(1);
    EXPECT_TRUE(visible(rev, 1));
    EXPECT_FALSE(visible(rev, 3));

    // The engine 1 extinguisher puts its lights out; no DC power, none at all.
    set_state("eng1_extinguisher_fired", 1);
    frames(1);
    EXPECT_FALSE(visible(rev, 1));
    set_state("dc_power_available", 0);
    set("eng2_reverser", 1.0);
    // Longer than the travel time, so with power both blue and amber would be lit by now.
    frames(40);
    EXPECT_FALSE(visible(rev, 2));
    EXPECT_FALSE(visible(rev, 4));
}

// ---- Extinguishers -------------------------------------------------------------------------

TEST_F(EngineStart, Engine1ExtinguisherAndBothCocksShutPutTheFireOut) {
    place("eng1_extinct_kt7m");
    set_state("eng1_fire", 1);
    set_state("eng1_fire_warning", 1);
    click("eng1_extinct_kt7m", 20, 20);
    // The bottle needs DC power to have been on at some time, which is a latch of its own and not
    // the present supply.
    EXPECT_EQ(state("eng1_extinguisher_fired"), 0) << "DC power has never been on";
    set_state("dc_power_has_been_on", 1);
    click("eng1_extinct_kt7m", 20, 20);
    EXPECT_EQ(state("eng1_extinguisher_fired"), 1);
    set_state("lh_hp_fuel_cock", 0);
    frames(2);
    EXPECT_EQ(state("eng1_fire"), 1) << "the LP cock is still open";
    set_state("lh_lp_fuel_cock", 0);
    frames(1);
    // The fire moves from 1 to 3, not back to 0, and only once the bottle is fired and both the HP
    // and the LP cock are shut.
    EXPECT_EQ(state("eng1_fire"), 3);
    EXPECT_FALSE(visible("eng1_extinct_kt7m", 0));
}

TEST_F(EngineStart, Engine2ExtinguisherClearsTheWarningAndIsReadyAgain) {
    place("eng2_extinct_kt7m");
    // This gauge also runs the start-up sequence. A count of 11 marks it as finished, so it does
    // not drive the windows or switches during this test.
    set_state("startup_frame_count", 11);
    set_state("dc_power_has_been_on", 1);
    click("eng2_extinct_kt7m", 20, 20);
    EXPECT_EQ(state("eng2_extinguisher_fired"), 0) << "no fire warning";
    set_state("eng2_fire_warning", 1);
    click("eng2_extinct_kt7m", 20, 20);
    EXPECT_EQ(state("eng2_extinguisher_fired"), 1);
    set_state("rh_hp_fuel_cock", 0);
    set_state("rh_lp_fuel_cock", 0);
    frames(1);
    EXPECT_EQ(state("eng2_fire_warning"), 0);
    // Clearing the fire also resets the bottle, so a later fire warning can be answered with it
    // again.
    EXPECT_EQ(state("eng2_extinguisher_fired"), 0);
}

// ---- Start-up sequence ---------------------------------------------------------------------

std::vector<std::uint32_t> windows_of(const std::vector<KeyEventSent>& keys, std::uint32_t id) {
    std::vector<std::uint32_t> out;
    for (const KeyEventSent& k : keys)
        if (k.id == id) out.push_back(k.value);
    return out;
}

// Order matters, as the tests compare whole sequences. The closing list of the cold start is not
// the same set: it leaves out 10100 and adds 10140 and 10520.
const std::vector<std::uint32_t> cockpit_windows = {10030, 10045, 10080, 10040, 10050, 10055, 10060,
                                                    10090, 10110, 10120, 10160, 10100, 10070};

TEST_F(EngineStart, WhileNoConfigurationIsChosenTheWindowsAreHeldOpen) {
    place("eng2_extinct_kt7m");
    frames(1);
    std::vector<std::uint32_t> expected = cockpit_windows;
    expected.push_back(10520);
    EXPECT_EQ(windows_of(keys(), key::panel_window_open), expected);
    host_.set_window(10030, false);
    frames(1);
    EXPECT_TRUE(window_open(10030));
    EXPECT_TRUE(window_open(10520));
    EXPECT_EQ(state("startup_frame_count"), 0);
}

TEST_F(EngineStart, ColdStartWritesTheColdConfigurationAndClosesTheWindows) {
    place("eng2_extinct_kt7m");
    frames(3);
    set_state("start_configuration", 1);
    frames(1);
    EXPECT_EQ(state("startup_frame_count"), 2);
    EXPECT_EQ(windows_of(keys(), key::panel_window_open), cockpit_windows) << "no more 10520";
    EXPECT_EQ(windows_of(keys(), key::ground_init_setting), std::vector<std::uint32_t>{125});
    const std::pair<const char*, double> cold[] = {
        {"lh_hp_fuel_cock", 0},        {"rh_hp_fuel_cock", 0},         {"lh_aux2_pump_switch", 0},
        {"rh_main1_pump_switch", 0},   {"norm_alt_switch", 1},         {"ac_ground_power_switch", 0},
        {"lh_dc_gen_switch", 1},       {"rh_dc_gen_guard", 0},         {"standby_conv_switch", 0},
        {"conv1_switch", 0},           {"conv2_switch", 0},            {"dc_source_switch", 0},
        {"tadg_switch", 0},            {"rh_aux_valve_switch", 1},     {"blue_right_shutoff_switch", 2},
        {"yellow_selector", 0},        {"lh_bleed_switch", 0},         {"rh_bleed_switch", 0},
        {"pitot_heat_switch_3", 0},    {"radio_altimeter_on", 0},      {"easy_start", 0},
        {"nav_lights_switch_1", 0},
    };
    for (const auto& [name, v] : cold) EXPECT_EQ(state(name), v) << name;

    frames(7);
    EXPECT_EQ(state("startup_frame_count"), 9);
    EXPECT_EQ(count(key::ground_init_setting), 7);
    frames(1);
    EXPECT_EQ(state("startup_frame_count"), 11);
    EXPECT_FALSE(sent(key::ground_init_setting));
    const std::vector<std::uint32_t> closed = {10030, 10045, 10080, 10040, 10050, 10055, 10060,
                                               10090, 10110, 10120, 10160, 10070, 10140, 10520};
    EXPECT_EQ(windows_of(keys(), key::panel_window_close), closed);
    EXPECT_FALSE(window_open(10030));
    frames(5);
    EXPECT_TRUE(keys().empty()) << "it never runs again";
}

TEST_F(EngineStart, EasyStartOrAFlightStartHandsOverToThePresets) {
    struct Case {
        const char* what;
        double configuration, height;
        bool flight;
    };
    const Case cases[] = {
        {"easy start on the ground", 2, 0, false},
        {"cold start chosen above 100 m", 1, 150, true},
        {"easy start in flight", 2, 3000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!panel_->find("eng2_extinct_kt7m")) place("eng2_extinct_kt7m");
        for (const char* v : {"startup_frame_count", "easy_start", "nav_lights_switch_2", "rh_bleed_valve_position",
                              "lh_bleed_valve_open"})
            set_state(v, 0);
        set("radio_altitude", c.height);
        set_state("start_configuration", c.configuration);
        frames(1);
        EXPECT_EQ(state("easy_start"), 1);
        EXPECT_EQ(state("nav_lights_switch_2"), 1);
        EXPECT_EQ(state("lh_hp_fuel_cock"), 1) << "no cold configuration";
        EXPECT_FALSE(sent(key::ground_init_setting));
        std::vector<std::uint32_t> opened = cockpit_windows;
        opened.insert(opened.end(), cockpit_windows.begin(), cockpit_windows.end());
        opened.push_back(10140);
        EXPECT_EQ(windows_of(keys(), key::panel_window_open), opened);
        EXPECT_EQ(state("rh_bleed_valve_position"), c.flight ? 255 : 0);
        EXPECT_EQ(state("lh_bleed_valve_open"), c.flight ? 1 : 0);
        frames(7);
        EXPECT_EQ(windows_of(keys(), key::panel_window_close), std::vector<std::uint32_t>{10100});
        frames(1);
        EXPECT_EQ(state("startup_frame_count"), 11);
        EXPECT_FALSE(window_open(10140));
    }
}

}  // namespace
}  // namespace panelhost::testing
