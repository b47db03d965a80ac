// The altimeter, the vertical speed indicator and the two radio altimeters through the
// host: pointer and thousands counter, the pressure windows and their knobs, the vertical
// speed the other systems read, and the radio altimeter's warm-up, service, switching off,
// decision height and tests.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "guidance/ralt.h"
#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double feet_per_metre = 3.281;

// Chain positions.
constexpr int counter = 1, inhg_units = 2, mbar_units = 6, pointer = 10;
constexpr int dh_index = 1, ra_needle = 2;
using enum kt7m::radio_altimeter::Position;  // the flag and the lamps, as the unit names them

// The two radio altimeter faces stand side by side because they show one shared state: a click on
// either is expected to change both. Phase C feeds the altimeter tests and the engine instrument
// supply the radio altimeter tests, so a test that cuts one of them leaves the other instrument
// running.
class Altimeters : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // A fatal assertion returns only from the function it stands in, so a failure in the base
        // SetUp has to be looked for here before gauges are placed on a host that did not start.
        if (HasFatalFailure()) return;
        for (const char* g : {"alti_old_kt7m", "vsi_kt7m", "ralt_kt7m", "raltmini_kt7m"}) place(g);
        set_state("ac_phase_c_powered", 1);
        set_state("ac_engine_instruments_powered", 1);
    }

    // The three rolling drums of a window, from the thousands down, once they have rolled.
    std::vector<int> drums(int units_position) {
        std::vector<int> d;
        // The units drum is left out because it rests between digits: 1013.25 leaves it at 3.25,
        // while positions 9, 8 and 7 settle on 1, 0 and 1. The result is meaningful only after
        // enough frames for the rolling to end.
        for (int p = units_position + 3; p > units_position; --p)
            d.push_back(static_cast<int>(std::lround(value("alti_old_kt7m", p, 1))));
        return d;
    }

    void radio_altitude_feet(double ft) { set("radio_altitude", ft / feet_per_metre); }
    void switch_on() { click("ralt_kt7m", 190, 20); }
    // Switched on, warmed up and following the radio altitude.
    void in_service(double ft) {
        radio_altitude_feet(ft);
        switch_on();
        // The needle's first step comes on frame 181 and it climbs 50 ft a frame. For 300 ft that
        // makes 181 + 6 + 2 = 189 frames, while the needle arrives on frame 186, so a few are
        // spare. The altitude is set before switching on, so the climb already has its target.
        frames(181 + static_cast<int>(ft / 50) + 2);
        ASSERT_EQ(state("radio_altimeter_valid"), 1);
    }
    double needle() { return value("ralt_kt7m", ra_needle); }
};

// ---- Altimeter --------------------------------------------------------------------------

TEST_F(Altimeters, PointerAndThousandsCounterFollowTheAltitude) {
    struct Case {
        double ft, pointer, counter;
    };
    // The pointer shows the part below a thousand in tens of feet, and the counter runs backwards
    // from 50: 12345 ft gives 345 / 10 = 34.5 and 50 - 12.345 = 37.655. Below zero the pointer
    // goes negative and the counter stops at 51, so -1500 ft still reads 51. From 50000 ft up the
    // counter stays at 0.
    const Case cases[] = {
        {12345, 34.5, 37.655}, {-500, -50, 50.5}, {0, 0, 50},       {999, 99.9, 49.001},
        {-1000, 0, 51}, {-1500, -50, 51},  {49999, 99.9, 0.001}, {50000, 0, 0},
        {80000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ft);
        set("altitude", c.ft);
        frames(1);
        EXPECT_NEAR(value("alti_old_kt7m", pointer), c.pointer, 1e-9);
        EXPECT_NEAR(value("alti_old_kt7m", counter, 1), c.counter, 1e-9);
    }
}

TEST_F(Altimeters, PointerAndCounterStandStillWithoutPhaseCOrAnAltitude) {
    set("altitude", 12345);
    frames(1);
    // The first frame's 34.5 and 37.655 must survive each row. Had the unpowered row been
    // followed, 3000 ft would have moved the pointer to 0 and the counter to 47. Two frames are
    // run so that a late move would show as well.
    for (auto [powered, ft] : {std::pair{0.0, 3000.0}, {1.0, nan}, {1.0, inf}}) {
        SCOPED_TRACE(::testing::Message() << powered << " " << ft);
        set_state("ac_phase_c_powered", powered);
        set("altitude", ft);
        frames(2);
        EXPECT_NEAR(value("alti_old_kt7m", pointer), 34.5, 1e-9);
        EXPECT_NEAR(value("alti_old_kt7m", counter, 1), 37.655, 1e-9);
    }
}

TEST_F(Altimeters, PressureWindowsRollToTheSettingAndShowItsUnits) {
    set("baro_setting_mbar", 1013.25);
    set("baro_setting_inhg", 29.92);
    frames(1);
    // The units drums stand at their value after a single frame, fraction included, while the
    // higher drums need the 40 frames below to roll into place. For 29.92 the units drum carries
    // the hundredths, so it reads 2 and the others 2, 9, 9.
    EXPECT_NEAR(value("alti_old_kt7m", mbar_units, 1), 3.25, 1e-9);
    EXPECT_NEAR(value("alti_old_kt7m", inhg_units, 1), 2.0, 1e-9);
    frames(40);
    EXPECT_EQ(drums(mbar_units), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(drums(inhg_units), (std::vector<int>{2, 9, 9}));
    // A setting the host cannot give leaves the windows; a huge one keeps them on their strips.
    set("baro_setting_mbar", nan);
    frames(40);
    EXPECT_EQ(drums(mbar_units), (std::vector<int>{1, 0, 1}));
    EXPECT_NEAR(value("alti_old_kt7m", mbar_units, 1), 3.25, 1e-9);
    for (double bad : {1e12, -5.0}) {
        SCOPED_TRACE(bad);
        set("baro_setting_mbar", bad);
        frames(40);
        // Just the range is checked, since no particular digits are promised for such settings. A
        // drum position that had become NaN would fail too, because both comparisons are then
        // false.
        for (int p = mbar_units; p <= mbar_units + 3; ++p) {
            const double v = value("alti_old_kt7m", p, 1);
            EXPECT_TRUE(v >= 0 && v <= 10) << p << ": " << v;
        }
    }
}

TEST_F(Altimeters, SettingKnobsSendTheNewSettingInSixteenthsWithinTheirLimits) {
    struct Case {
        double mbar;
        int x, y;
        int sent;  // -1: nothing
    };
    const Case cases[] = {
        {1013.25, 5, 150, 16211}, {1013.25, 25, 150, 16213}, {1013.25, 5, 175, 16202},
        {1013.25, 25, 175, 16222}, {739, 5, 150, -1},        {739.5, 5, 150, 11831},
        {1053, 25, 150, -1},       {749, 5, 175, -1},        {1043, 25, 175, -1},
        {nan, 5, 150, -1},         {nan, 25, 175, -1},
    };
    host_.set_passive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mbar << " at " << c.x << "," << c.y);
        set("baro_setting_mbar", c.mbar);
        click("alti_old_kt7m", c.x, c.y);
        if (c.sent < 0) {
            EXPECT_FALSE(sent(key::baro_setting_set));
        } else {
            ASSERT_EQ(keys().size(), 1u);
            EXPECT_EQ(keys()[0].id, key::baro_setting_set);
            EXPECT_EQ(keys()[0].value, static_cast<kt7m::word>(c.sent));
        }
    }
    set("baro_setting_mbar", 1013.25);
    set_state("ac_phase_c_powered", 0);
    click("alti_old_kt7m", 5, 150);
    EXPECT_TRUE(keys().empty());
}

TEST_F(Altimeters, TheHostFollowsTheKnob) {
    set("baro_setting_mbar", 1013.25);
    // Three clicks of ten sixteenths add 1.875, giving 1015.125. The sum comes out only if each
    // click starts from the setting the host took over from the click before.
    click("alti_old_kt7m", 25, 175, MouseButton::left, 3);
    frames(1);
    EXPECT_DOUBLE_EQ(get("baro_setting_mbar"), 1013.25 + 30.0 / 16);
}

// ---- Vertical speed -----------------------------------------------------------------------

TEST_F(Altimeters, VerticalSpeedInFeetPerMinuteKeptOnTheDial) {
    struct Case {
        double host, fpm, needle;
    };
    // The rows depend on their order. The fourth computes 40 * 196.86 = 7874.4 and is held at
    // 6000; the NaN and infinity rows then expect that 6000 to remain. Moving them elsewhere would
    // change what they should show.
    const Case cases[] = {
        {0, 0, 0},
        {256, 196.86, 196.86},
        {-2560, -1968.6, -1968.6},
        {256 * 40, 6000, 6000},  // the needle's stop, written back
        {nan, 6000, 6000},         // not a number: the last value stays
        {-inf, 6000, 6000},
        {-256 * 40, -6000, -6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        set("vertical_speed", c.host);
        frames(1);
        EXPECT_NEAR(value("vsi_kt7m", 1), c.needle, 1e-9);
        EXPECT_NEAR(state("vertical_speed_fpm"), c.fpm, 1e-9);
    }
}

// ---- Radio altimeter -------------------------------------------------------------------------

TEST_F(Altimeters, RadioAltimeterWarmsUpTenSecondsThenClimbsToTheRadioAltitude) {
    radio_altitude_feet(300);
    frames(1);
    EXPECT_TRUE(visible("ralt_kt7m", off_flag));
    EXPECT_TRUE(visible("raltmini_kt7m", off_flag));
    switch_on();
    seconds(10);
    EXPECT_TRUE(visible("ralt_kt7m", warmup_lamp));
    EXPECT_TRUE(visible("raltmini_kt7m", warmup_lamp));
    EXPECT_TRUE(visible("ralt_kt7m", off_flag));
    EXPECT_EQ(state("radio_altimeter_valid"), 0);
    std::vector<double> climb;
    for (int k = 0; k < 8; ++k) {
        frames(1);
        climb.push_back(std::round(needle()));
    }
    EXPECT_EQ(climb, (std::vector<double>{50, 100, 150, 200, 250, 300, 300, 300}));
    EXPECT_NEAR(value("raltmini_kt7m", ra_needle), 300, 1e-9);
    EXPECT_FALSE(visible("ralt_kt7m", warmup_lamp));
    EXPECT_FALSE(visible("ralt_kt7m", off_flag));
    EXPECT_FALSE(visible("raltmini_kt7m", off_flag));
    EXPECT_EQ(state("radio_altimeter_valid"), 1);
}

TEST_F(Altimeters, RadioAltimeterNeedleFollowsDownAndUp) {
    in_service(1500);
    radio_altitude_feet(600);
    frames(1);
    EXPECT_NEAR(needle(), 1450, 1e-6);  // more than 500 above: 50 a frame
    // Seven more steps of 50 take 1450 to 1100, exactly 500 above the target. The next frame moves
    // just 10, so a gap of exactly 500 already belongs to the slow rate. The remaining 490 ft need
    // 49 of the 60 frames, and the rest show that the needle does not overshoot.
    frames(7);
    EXPECT_NEAR(needle(), 600 + 500, 1e-6);
    frames(1);
    EXPECT_NEAR(needle(), 1090, 1e-6);  // then 10 a frame
    frames(60);
    EXPECT_NEAR(needle(), 600, 1e-6);
}

TEST_F(Altimeters, RadioAltimeterSwitchesOffAbove5000FtWithoutPowerOrOnOff) {
    struct Case {
        const char* what;
        const char* state_name;  // set to 0, or null
        double ra_ft;
        bool click_off;
    };
    const Case cases[] = {
        {"5000 ft", nullptr, 5001, false},
        {"no AC", "ac_engine_instruments_powered", 300, false},
        {"OFF", nullptr, 300, true},
        {"OFF on the second face", nullptr, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row that cuts the supply leaves it off, so it is restored before the radio altimeter
        // is brought back into service. Each row ends switched off, which is what in_service needs
        // to start from.
        set_state("ac_engine_instruments_powered", 1);
        in_service(300);
        radio_altitude_feet(c.ra_ft);
        if (c.state_name) set_state(c.state_name, 0);
        // The label is more than trace text: a row with "second" in it clicks the other face.
        // Rewording the label would quietly move the click back to the first one.
        if (c.click_off) click(std::string(c.what).find("second") != std::string::npos ? "raltmini_kt7m" : "ralt_kt7m", 150, 20);
        frames(1);
        EXPECT_EQ(state("radio_altimeter_on"), 0);
        EXPECT_EQ(state("radio_altimeter_valid"), 0);
        EXPECT_TRUE(visible("ralt_kt7m", off_flag));
        EXPECT_TRUE(visible("raltmini_kt7m", off_flag));
        frames(40);
        EXPECT_EQ(needle(), 0);  // wound down
        EXPECT_EQ(state("radio_altimeter_on"), 0);
    }
}

TEST_F(Altimeters, SwitchingOnNeedsAcAndWarmsUpAgain) {
    set_state("ac_engine_instruments_powered", 0);
    switch_on();
    frames(1);
    EXPECT_EQ(state("radio_altimeter_on"), 0);
    set_state("ac_engine_instruments_powered", 1);
    in_service(300);
    set_state("ac_engine_instruments_powered", 0);
    // One frame has to run while the supply is off, or the loss would never be noticed. The supply
    // then returns and two frames after the click it is still warming up, so the earlier warm-up
    // does not count.
    frames(1);
    set_state("ac_engine_instruments_powered", 1);
    switch_on();
    frames(2);
    EXPECT_TRUE(visible("ralt_kt7m", warmup_lamp));
    EXPECT_EQ(state("radio_altimeter_valid"), 0);
}

TEST_F(Altimeters, DhLampLightsAtAndBelowTheDecisionHeightWhileValid) {
    set_state("decision_height", 200);
    in_service(300);
    struct Step {
        double ra;
        bool lit;
    };
    // The lamp compares the radio altitude and not the needle. When 200 ft is set the needle has
    // come down only from 300 to 280 at 10 ft a frame, yet the lamp must light in that same frame.
    for (Step s : {Step{250, false}, {200, true}, {150, true}, {201, false}, {0, true}}) {
        SCOPED_TRACE(s.ra);
        radio_altitude_feet(s.ra);
        frames(1);
        EXPECT_EQ(visible("ralt_kt7m", dh_lamp), s.lit);
        EXPECT_EQ(visible("raltmini_kt7m", dh_lamp), s.lit);
    }
    // The last step left the radio altitude at 0, well below the decision height, so a dark lamp
    // here can come only from the radio altimeter being off.
    click("ralt_kt7m", 150, 20);  // OFF: no longer valid
    frames(1);
    EXPECT_FALSE(visible("ralt_kt7m", dh_lamp));
}

TEST_F(Altimeters, LampTestsLightForTwoSecondsOnlyWithAc) {
    struct Case {
        const char* what;
        int x, y;
        int lamp;
    };
    const Case cases[] = {
        {"TEST", 170, 20, test_lamp},
        {"needle TEST", 170, 50, test_lamp},
        {"DH test", 30, 150, dh_lamp},
    };
    for (const char* gauge : {"ralt_kt7m", "raltmini_kt7m"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(gauge) + " " + c.what);
            click(gauge, c.x, c.y);
            frames(1);
            EXPECT_TRUE(visible("ralt_kt7m", c.lamp));
            EXPECT_TRUE(visible("raltmini_kt7m", c.lamp));
            // Two seconds are 36 frames: the lamp is lit on the 1st and the 36th and dark on the
            // 37th. The radio altimeter is never switched on in this test, so the tests need the
            // supply but not a working altimeter, and the DH lamp is lit by its button alone.
            frames(35);
            EXPECT_TRUE(visible("ralt_kt7m", c.lamp));
            frames(1);
            EXPECT_FALSE(visible("ralt_kt7m", c.lamp));
            EXPECT_FALSE(visible("raltmini_kt7m", c.lamp));
        }
    set_state("ac_engine_instruments_powered", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("no AC ") + c.what);
        click("ralt_kt7m", c.x, c.y);
        frames(2);
        EXPECT_FALSE(visible("ralt_kt7m", c.lamp));
    }
}

TEST_F(Altimeters, NeedleTestDrivesTheNeedleTo115Ft) {
    in_service(1000);
    click("ralt_kt7m", 170, 50);
    frames(1);
    // The test moves the needle down 10 ft a frame even though 1000 is 885 above 115; ordinary
    // following would have dropped 50. After 36 frames it stands near 640, so the test ends before
    // 115 is reached and the needle climbs back.
    EXPECT_NEAR(needle(), 990, 1e-6);
    frames(35);
    EXPECT_TRUE(visible("ralt_kt7m", test_lamp));
    EXPECT_LT(needle(), 990 - 300);
    frames(1);  // over: back to the radio altitude
    frames(60);
    EXPECT_NEAR(needle(), 1000, 1e-6);
    // From the stop it climbs 5 a frame and settles on 115.
    click("ralt_kt7m", 150, 20);
    frames(80);
    EXPECT_EQ(needle(), 0);
    click("ralt_kt7m", 170, 50);
    frames(1);
    EXPECT_EQ(needle(), 5);
    // 5 + 22 * 5 = 115 on the 23rd frame, within the 36 frames the test lasts. The three frames
    // after it are still inside the test and show the needle resting there.
    frames(22);
    EXPECT_EQ(needle(), 115);
    frames(3);
    EXPECT_EQ(needle(), 115);
}

TEST_F(Altimeters, DecisionHeightKnobsStepFiveBetween0And2500) {
    struct Case {
        int from, x, to;
    };
    for (const char* gauge : {"ralt_kt7m", "raltmini_kt7m"})
        for (Case c : {Case{50, 5, 45}, {3, 5, 0}, {0, 5, 0}, {50, 50, 55}, {2498, 50, 2500}, {2500, 50, 2500}}) {
            SCOPED_TRACE(::testing::Message() << gauge << " " << c.from << " " << c.x);
            set_state("decision_height", c.from);
            click(gauge, c.x, 150);
            EXPECT_EQ(state("decision_height"), c.to);
        }
    // A value beyond the range that did not come from a knob is cut to 2500 by the next frame, in
    // the state as well as on the index, so the DH lamp compares against the height shown.
    set_state("decision_height", 3000);
    frames(1);
    EXPECT_EQ(value("ralt_kt7m", dh_index), 2500);
    EXPECT_EQ(state("decision_height"), 2500);
}

TEST_F(Altimeters, RadioAltitudeTheHostCannotGiveKeepsTheLastOne) {
    in_service(300);
    set("radio_altitude", nan);
    frames(5);
    // A bad reading neither moves the needle nor takes the altimeter out of service; validity
    // stays 1 with the last good altitude in use.
    EXPECT_NEAR(needle(), 300, 1e-6);
    EXPECT_EQ(state("radio_altimeter_valid"), 1);
    set("radio_altitude", inf);
    frames(1);
    EXPECT_NEAR(needle(), 300, 1e-6);
}

}  // namespace
}  // namespace panelhost::testing
