// The turn indicator, the total air temperature indicator, the standby compass and the
// cockpit clock through the host: needles on and off their supplies, the compass toggle,
// the clock's hands, chronograph, bezel and setting knob.
#include <cmath>
#include <limits>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Chain positions.
constexpr int turn_flag = 1, turn_needle = 2, turn_ball = 3;
constexpr int tat_day_needle = 1, tat_night_dial = 2, tat_night_needle = 3;
constexpr int compass_card = 1;
constexpr int knob_in = 3, knob_out = 4, bezel = 5, subdial = 6, hour_hand = 7, seconds_hand = 9;

class StandbyInstruments : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* g : {"turn_kt7m", "tat_kt7m", "compass_kt7m", "montre_kt7m"}) place(g);
        set_state("ac_phase_a_powered", 1);
        set_state("ac_phase_c_powered", 1);
        set_state("dc_power_available", 1);
    }
    void elapsed(double t) {
        set("elapsed_seconds", t);
        frames(1);
    }
};

// ---- Turn indicator --------------------------------------------------------------------

TEST_F(StandbyInstruments, TurnNeedleBallAndFlag) {
    set("turn_rate", 700);
    set("turn_coordinator_ball", 30);
    frames(1);
    EXPECT_EQ(value("turn_kt7m", turn_needle), 700);
    EXPECT_EQ(value("turn_kt7m", turn_ball, 0), 30);
    EXPECT_EQ(value("turn_kt7m", turn_ball, 1), 3);
    EXPECT_FALSE(visible("turn_kt7m", turn_flag));

    // Off scale: the needle stops at full scale and so does the value kept.
    set("turn_rate", -5000);
    frames(1);
    EXPECT_EQ(value("turn_kt7m", turn_needle), -1200);
    EXPECT_EQ(state("turn_needle"), -1200);

    // A turn rate the host cannot give leaves the needle where it stands.
    set("turn_rate", 700);
    frames(1);
    set("turn_rate", nan);
    frames(1);
    EXPECT_EQ(value("turn_kt7m", turn_needle), 700);

    // The host's failure word shows the flag.
    set("turn_indicator_fail", 1);
    frames(1);
    EXPECT_TRUE(visible("turn_kt7m", turn_flag));
}

TEST_F(StandbyInstruments, TurnNeedleReturnsToCentreWithoutEitherPhase) {
    for (const char* phase : {"ac_phase_a_powered", "ac_phase_c_powered"}) {
        SCOPED_TRACE(phase);
        set_state("ac_phase_a_powered", 1);
        set_state("ac_phase_c_powered", 1);
        set("turn_rate", 700);
        frames(1);
        set_state(phase, 0);
        for (double expected : {600, 500, 400, 300, 200, 100}) {
            frames(1);
            EXPECT_EQ(value("turn_kt7m", turn_needle), expected);
        }
        frames(1);
        EXPECT_EQ(value("turn_kt7m", turn_needle), 0);
        EXPECT_TRUE(visible("turn_kt7m", turn_flag));
    }
    set("turn_rate", -250);
    set_state("ac_phase_a_powered", 1);
    set_state("ac_phase_c_powered", 1);
    frames(1);
    set_state("ac_phase_a_powered", 0);
    frames(2);
    EXPECT_EQ(value("turn_kt7m", turn_needle), -50);
    frames(1);
    EXPECT_EQ(value("turn_kt7m", turn_needle), 0);
}

// ---- Temperature -----------------------------------------------------------------------

TEST_F(StandbyInstruments, TemperatureNeedleCreepsAndSnaps) {
    set("total_air_temp", 15.0 / 256);
    frames(1);
    EXPECT_NEAR(value("tat_kt7m", tat_day_needle), 0.05, 1e-9);
    frames(278);  // 0.05 a frame up to 14 degrees
    EXPECT_NEAR(value("tat_kt7m", tat_day_needle), 13.95, 1e-6);
    frames(2);
    EXPECT_EQ(value("tat_kt7m", tat_day_needle), 15);

    // A temperature the host cannot give leaves it still; without DC it creeps back to 0.
    set("total_air_temp", nan);
    frames(1);
    EXPECT_EQ(value("tat_kt7m", tat_day_needle), 15);
    set_state("dc_power_available", 0);
    frames(1);
    EXPECT_NEAR(value("tat_kt7m", tat_day_needle), 14.95, 1e-9);

    // Beyond the dial the needle stands on its stop.
    set_state("dc_power_available", 1);
    set("total_air_temp", 90.0 / 256);
    frames(2000);
    EXPECT_EQ(value("tat_kt7m", tat_day_needle), 50);
}

TEST_F(StandbyInstruments, TemperatureNightFace) {
    for (int night : {1, 0}) {
        set_state("night_lighting", night);
        frames(1);
        EXPECT_EQ(visible("tat_kt7m", tat_night_dial), night == 1);
        EXPECT_EQ(visible("tat_kt7m", tat_night_needle), night == 1);
        EXPECT_TRUE(visible("tat_kt7m", tat_day_needle));
    }
    // The night needle shows the same value as the day one.
    set_state("night_lighting", 1);
    set_state("tat_needle", 12.5);
    frames(1);
    EXPECT_EQ(value("tat_kt7m", tat_night_needle), value("tat_kt7m", tat_day_needle));
}

// ---- Compass ---------------------------------------------------------------------------

TEST_F(StandbyInstruments, CompassCardFollowsTheHeading) {
    const std::pair<double, double> cases[] = {{90, 270}, {0, 360}, {360, 0}, {361, 0}, {-1, 0}, {nan, 0}};
    for (auto [heading, card] : cases) {
        SCOPED_TRACE(heading);
        set("compass_heading", heading);
        frames(1);
        EXPECT_EQ(value("compass_kt7m", compass_card, 0), card);
        EXPECT_EQ(value("compass_kt7m", compass_card, 1), 1.0);
    }
}

TEST_F(StandbyInstruments, CompassClickAlternatesTheHostCommands) {
    click("compass_kt7m", 50, 50);
    EXPECT_EQ(count(key::compass_toggle_on), 1);
    EXPECT_EQ(state("compass_toggle_state"), 1);
    EXPECT_EQ(host_.named("compass_shown"), 1);
    click("compass_kt7m", 50, 50);
    EXPECT_EQ(count(key::compass_toggle_off), 1);
    EXPECT_EQ(count(key::compass_toggle_on), 0);
    EXPECT_EQ(state("compass_toggle_state"), 0);
    EXPECT_EQ(host_.named("compass_shown"), 0);
    // Any state other than 1 (the panel overview may leave one) counts as hidden.
    set_state("compass_toggle_state", 7);
    click("compass_kt7m", 50, 50);
    EXPECT_EQ(count(key::compass_toggle_on), 1);
}

// ---- Clock -----------------------------------------------------------------------------

TEST_F(StandbyInstruments, HourHand) {
    const struct {
        double hour, minute, hand;
    } cases[] = {{15, 30, 3.5}, {0, 0, 0}, {12, 0, 0}, {23, 59, 11 + 59 * 0.0166667}, {9, 0, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        set("clock_hour", c.hour);
        set("clock_minute", c.minute);
        frames(1);
        EXPECT_NEAR(value("montre_kt7m", hour_hand), c.hand, 1e-5);
    }
    set("clock_hour", nan);
    frames(1);
    EXPECT_NEAR(value("montre_kt7m", hour_hand), 9, 1e-9);
}

TEST_F(StandbyInstruments, ChronographCountsSecondsAndMinutes) {
    elapsed(90);
    click("montre_kt7m", 120, 250);  // start
    elapsed(100.4);
    EXPECT_EQ(state("chrono_base"), 90);  // the base was taken while stopped
    // Restarted from a reset at 100.4: base 100.
    click("montre_kt7m", 30, 210);
    elapsed(100.4);
    elapsed(100.4);
    EXPECT_EQ(state("chrono_base"), 100);
    elapsed(159.9);
    EXPECT_EQ(value("montre_kt7m", seconds_hand), 59);
    elapsed(160);
    EXPECT_EQ(value("montre_kt7m", seconds_hand), 60);
    elapsed(160.2);
    EXPECT_EQ(value("montre_kt7m", seconds_hand), 0);
    EXPECT_EQ(value("montre_kt7m", subdial), 1);
    elapsed(175);
    EXPECT_EQ(value("montre_kt7m", seconds_hand), 15);

    // Stopped, it holds; restarted, it goes on from the seconds shown.
    click("montre_kt7m", 120, 250);
    elapsed(300);
    EXPECT_EQ(value("montre_kt7m", seconds_hand), 15);
    click("montre_kt7m", 120, 250);
    elapsed(305);
    EXPECT_EQ(value("montre_kt7m", seconds_hand), 20);

    // A time the host cannot give changes nothing.
    elapsed(nan);
    EXPECT_EQ(value("montre_kt7m", seconds_hand), 20);

    // The subdial goes from 15 back to 0.
    set_state("chrono_minutes", 15);
    set_state("chrono_seconds", 60);
    elapsed(400);
    EXPECT_EQ(value("montre_kt7m", subdial), 0);
}

TEST_F(StandbyInstruments, BezelStepsAroundTheDial) {
    const struct {
        int from, x, to;
    } cases[] = {{0, 10, 354},          {6, 10, 0},   {354, 200, 0}, {348, 200, 354}, {90, 200, 96},
                 {2147483647, 200, 0}, {-2147483647 - 1, 10, 354}};  // a script's writes at the i32 limits
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        set_state("bezel_angle", c.from);
        click("montre_kt7m", c.x, 100);
        frames(1);
        EXPECT_EQ(state("bezel_angle"), c.to);
        EXPECT_EQ(value("montre_kt7m", bezel, 2), c.to);
    }
}

TEST_F(StandbyInstruments, SettingKnobMustBeOutToSetTheClock) {
    click("montre_kt7m", 80, 240);
    EXPECT_EQ(count(key::clock_set_a_dec), 0);
    click("montre_kt7m", 210, 220);  // pull the knob
    frames(1);
    EXPECT_TRUE(visible("montre_kt7m", knob_out));
    EXPECT_FALSE(visible("montre_kt7m", knob_in));
    click("montre_kt7m", 80, 240);
    EXPECT_EQ(count(key::clock_set_a_dec), 1);
    click("montre_kt7m", 160, 280);
    EXPECT_EQ(count(key::clock_set_b_inc), 1);
    click("montre_kt7m", 210, 220);  // push it back
    frames(1);
    EXPECT_FALSE(visible("montre_kt7m", knob_out));
    EXPECT_TRUE(visible("montre_kt7m", knob_in));
    click("montre_kt7m", 160, 280);
    EXPECT_EQ(count(key::clock_set_b_inc), 0);
}

}  // namespace
}  // namespace panelhost::testing
