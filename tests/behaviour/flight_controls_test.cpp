// The flight controls through the host: the speed brake lever and its retraction watch,
// the ground spoiler handle (rejected take-off, touchdown, disarming), the spoiler test,
// the airbrake and ground spoiler lights, SPEED BRAKES, the flaps handle with its care of
// the host's hydraulics, the flaps indicator and the surface indicators. Power flags and
// circuit pressures are set directly, as their own gauges would set them.
#include <cmath>
#include <limits>
#include <vector>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

// NaN compares false with every number, so a test that feeds it in checks which way a gauge falls.
// Depending on the gauge, the expected result is a zero, a dark light or the last value shown.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

constexpr const char* spdbrk = "spdbrk_kt7m";
constexpr const char* spoilh = "spoilh_kt7m";
constexpr const char* testspoil = "testspoil_kt7m";
constexpr const char* airbrakes = "airbrakes_ind_kt7m";
constexpr const char* speed_brakes = "airbrakes_warn_kt7m";
constexpr const char* gnd_lights = "spoilers_ind_kt7m";
constexpr const char* flapsh = "flapsh_kt7m";
constexpr const char* flapsind = "flapsind_kt7m";

// Starts each test with DC, the essential bus and 26 V AC on, green at 3000 and the aircraft on
// the ground, so a test writes just the conditions it departs from. Green at exactly 1750 counts
// as lost throughout these tests, and 1751 as present.
class FlightControlsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        set_state("dc_power_available", 1);
        set_state("essential_bus_powered", 1);
        set_state("ac_26v_powered", 1);
        set_state("green_pressure", 3000);
        set("on_ground", 1);
        set("radio_altitude", 0);
    }

    // Reads a named variable held by the host, not a module state. It outlives a TearDown and
    // SetUp within one test, so a loop over cases has to put it back itself.
    double extract() const { return host_.named("gnd_spoilers_extract"); }
};

// ---- Speed brake lever -------------------------------------------------------------------

TEST_F(FlightControlsTest, SpeedBrakeLeverShowsTheHostHandleInThirteenNotches) {
    place(spdbrk);
    // A notch is 1260 handle units wide and the result is cut down to a whole notch, then kept
    // within 0 to 13. So 1259 still gives 0, 8000 / 1260 = 6.35 gives 6, and 1e12 stops at 13. NaN
    // shows the stowed lever.
    struct Case {
        double handle;
        double lever;
    } cases[] = {{0, 0}, {1259, 0}, {1260, 1}, {8000, 6}, {16380, 13}, {16383, 13}, {1e12, 13},
                 {-500, 0},  {nan, 0},  {inf, 13}};
    for (const Case& c : cases) {
        set("spoilers_handle_position", c.handle);
        frames(1);
        EXPECT_EQ(value(spdbrk, 1, 1), c.lever) << c.handle;
        EXPECT_EQ(value(spdbrk, 1, 0), 1.0);
        // The marker goes by the notch and not by the raw handle, so it is still expected at 1259.
        EXPECT_EQ(visible(spdbrk, 2), c.lever == 0) << "stowed marker at " << c.handle;
    }
}

TEST_F(FlightControlsTest, SpeedBrakeArrowsDriveTheSpoilersOnlyWithGreenPressure) {
    place(spdbrk);
    click(spdbrk, 10, 100);  // up arrow
    EXPECT_TRUE(sent(key::spoilers_on));
    click(spdbrk, 10, 30);  // down arrow
    EXPECT_TRUE(sent(key::spoilers_off));

    set_state("green_pressure", 1750);
    click(spdbrk, 10, 100);
    EXPECT_TRUE(keys().empty());
    click(spdbrk, 10, 30);
    EXPECT_TRUE(keys().empty());
}

// The watch state is 0 at rest, 2 once the spoilers have been seen out, and 1 when they have come
// back in after that. A position of 500 on the way in keeps it at 2, so a partial retraction does
// not count.
TEST_F(FlightControlsTest, RetractWatchSeesTheSpoilersOutThenBackIn) {
    place(spdbrk);
    set("spoiler_left_position", 16000);
    frames(1);
    EXPECT_EQ(state("gnd_spoiler_retract_state"), 2);
    set("spoiler_left_position", 500);  // on its way in
    frames(1);
    EXPECT_EQ(state("gnd_spoiler_retract_state"), 2);
    set("spoiler_left_position", 0);
    frames(1);
    EXPECT_EQ(state("gnd_spoiler_retract_state"), 1);

    // Without green pressure the watch sees nothing; in the air it starts again.
    set_state("gnd_spoiler_retract_state", 0);
    set_state("green_pressure", 1000);
    set("spoiler_left_position", 16383);
    frames(1);
    EXPECT_EQ(state("gnd_spoiler_retract_state"), 0);
    set_state("green_pressure", 3000);
    // The spoilers have not moved since the frame without pressure, so the return of green alone
    // lets the watch see them.
    frames(1);
    EXPECT_EQ(state("gnd_spoiler_retract_state"), 2);
    set("on_ground", 0);
    frames(1);
    EXPECT_EQ(state("gnd_spoiler_retract_state"), 0);
}

// ---- Ground spoilers ---------------------------------------------------------------------

TEST_F(FlightControlsTest, ArmClickArmsForTakeOffOnTheGroundAndForLandingInTheAir) {
    // The handle state is 0 disarmed, 1 armed and 2 deployed. The arming state is separate: 1 when
    // armed on the ground, 2 when armed in the air.
    place(spoilh);
    click(spoilh, 30, 80);
    EXPECT_EQ(state("gnd_spoiler_handle"), 1);
    EXPECT_EQ(state("gnd_spoiler_arming"), 1);
    // The click changes the states at once, but the pictures are checked after a frame has redrawn
    // them.
    frames(1);
    EXPECT_TRUE(visible(spoilh, 1));
    EXPECT_FALSE(visible(spoilh, 2));

    click(spoilh, 30, 20);  // disarm
    EXPECT_EQ(state("gnd_spoiler_handle"), 0);
    EXPECT_EQ(state("gnd_spoiler_arming"), 0);
    // Read before the next frame because the timer counts down a step a frame; it starts at 10
    // with the disarming click.
    EXPECT_EQ(state("gnd_spoiler_light_timer"), 10);
    frames(1);
    EXPECT_FALSE(visible(spoilh, 1));
    EXPECT_TRUE(visible(spoilh, 2));

    set("on_ground", 0);
    set("radio_altitude", 300);
    click(spoilh, 30, 80);
    EXPECT_EQ(state("gnd_spoiler_arming"), 2);
}

// One rejected take-off: the highest N1 reached with the throttle up, the throttle it is then
// pulled back to, the supplies, and whether the spoilers must come out.
struct RejectedTakeOffCase {
    const char* what;
    double peak_n1;
    double throttle;
    double green;
    double dc;
    bool deploys;
};

TEST_F(FlightControlsTest, RejectedTakeOffDeploysAfterTakeOffPowerAndThrottleBack) {
    const RejectedTakeOffCase cases[] = {
        {"90 % then idle", 90, 0, 3000, 1, true},
        {"85.7 % counts as 85, throttle at 999", 85.7, 999, 3000, 1, true},
        {"only 84 %", 84.9, 0, 3000, 1, false},
        {"throttle still up", 90, 1000, 3000, 1, false},
        {"no green pressure", 90, 0, 1750, 1, false},
        {"no DC power", 90, 0, 3000, 0, false},
    };
    for (const RejectedTakeOffCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();  // a fresh module; the host keeps its values, so they are put back too
        SetUp();
        set("spoiler_left_position", 0);
        host_.set_named("gnd_spoilers_extract", 0);
        place(spoilh);
        set_state("green_pressure", c.green);
        set_state("dc_power_available", c.dc);
        click(spoilh, 30, 80);
        set("throttle_axis_1", 16384);
        set("eng1_n1", c.peak_n1);
        frames(2);
        EXPECT_EQ(state("gnd_spoiler_peak_n1"), std::trunc(c.peak_n1));
        set("eng1_n1", 40);
        set("throttle_axis_1", c.throttle);
        frames(1);
        EXPECT_EQ(state("gnd_spoiler_handle"), c.deploys ? 2 : 1);
        EXPECT_EQ(sent(key::spoilers_on), c.deploys);
        EXPECT_EQ(extract(), c.deploys ? 1.0 : 0.0);
        if (c.deploys) {
            EXPECT_EQ(state("gnd_spoiler_peak_n1"), 0);
        }
    }
}

TEST_F(FlightControlsTest, ArmedInFlightDeploysOnTheFirstFrameOnTheGround) {
    place(spoilh);
    set("on_ground", 0);
    set("radio_altitude", 200);
    click(spoilh, 30, 80);
    frames(3);
    EXPECT_EQ(state("gnd_spoiler_handle"), 1);
    EXPECT_FALSE(sent(key::spoilers_on));

    set("radio_altitude", 0);
    set("on_ground", 1);
    frames(1);
    EXPECT_EQ(state("gnd_spoiler_handle"), 2);
    EXPECT_EQ(state("gnd_spoiler_arming"), 1);
    EXPECT_TRUE(sent(key::spoilers_on));
    EXPECT_EQ(extract(), 1.0);

    // Once out, no more spoilers_on.
    frames(1);
    EXPECT_FALSE(sent(key::spoilers_on));
}

TEST_F(FlightControlsTest, NaNFromTheHostNeitherArmsNorDeploys) {
    place(spoilh);
    click(spoilh, 30, 80);
    set("eng1_n1", nan);
    set("throttle_axis_1", nan);
    // With NaN for both N1 and throttle, no peak is recorded and the handle stays armed.
    frames(2);
    EXPECT_EQ(state("gnd_spoiler_peak_n1"), 0);
    EXPECT_EQ(state("gnd_spoiler_handle"), 1);
    set("eng1_n1", 1e30);  // saturates instead of wrapping
    frames(1);
    // The largest value of an unsigned 32-bit number, 2 to the power 32 less 1, which is where a
    // reading of 1e30 is held.
    EXPECT_EQ(state("gnd_spoiler_peak_n1"), 4294967295.0);
    set("radio_altitude", nan);  // not below 1700 m: the ground spoilers stand still
    set("throttle_axis_1", 0);
    // The peak is now far above 85 and the throttle is at 0, which would deploy the spoilers in
    // the rejected take-off test. The NaN radio altitude alone holds them back.
    frames(1);
    EXPECT_EQ(state("gnd_spoiler_handle"), 1);
}

// Runs the whole cycle across three gauges: the handle gauge arms and deploys, the lever gauge
// stows the spoilers and watches them retract, and the lights follow. The completed retraction
// must end with the handle, the arming and the watch all back at 0.
TEST_F(FlightControlsTest, PuttingTheDeployedSpoilersAwayDisarmsTheGroundSpoilers) {
    place(spoilh);
    place(spdbrk);
    place(gnd_lights);
    set("on_ground", 0);
    set("radio_altitude", 100);
    click(spoilh, 30, 80);
    set("on_ground", 1);
    set("radio_altitude", 0);
    frames(3);  // deployed; the host's spoilers run out in full
    EXPECT_LT(get("spoiler_left_position"), 16383) << "the spoilers travel";
    // Together with the three frames above this makes 30, enough for the host's spoilers to reach
    // 16383.
    frames(27);
    EXPECT_EQ(state("gnd_spoiler_handle"), 2);
    EXPECT_EQ(get("spoiler_left_position"), 16383);
    EXPECT_TRUE(visible(gnd_lights, 2));  // amber
    EXPECT_FALSE(visible(gnd_lights, 1));

    click(spdbrk, 10, 30);  // the pilot stows them
    // The host needs time to run the spoilers back in, and the disarming follows from the
    // retraction, not from the click itself.
    frames(30);
    EXPECT_EQ(state("gnd_spoiler_handle"), 0);
    EXPECT_EQ(state("gnd_spoiler_arming"), 0);
    EXPECT_EQ(state("gnd_spoiler_retract_state"), 0);
    EXPECT_EQ(extract(), 0.0);
    EXPECT_FALSE(visible(spoilh, 1));
    EXPECT_FALSE(visible(gnd_lights, 1));
    EXPECT_FALSE(visible(gnd_lights, 2));
}

// The radio altitude is the outer condition: at 1700 m the variable is left alone even when
// disarmed and without green. Below that it is cleared from 5 m up, when green is lost, or when
// disarmed, but the disarmed case needs DC to do so.
TEST_F(FlightControlsTest, TheNamedExtractIsClearedAboveFiveMetresAndWithoutGreen) {
    place(spoilh);
    struct Case {
        const char* what;
        double radio_altitude;
        double green;
        double arming;
        double dc;
        double after;
    } cases[] = {
        {"armed, on the ground, working", 0, 3000, 1, 1, 1.0},
        {"disarmed with DC and green", 0, 3000, 0, 1, 0.0},
        {"disarmed without DC", 0, 3000, 0, 0, 1.0},
        {"green lost", 0, 1750, 1, 1, 0.0},
        {"at 5 m", 5, 3000, 1, 1, 0.0},
        {"above 1700 m nothing is done", 1700, 1000, 0, 1, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set to 1 before each case, so that a 0 afterwards was written by this case and not by
        // the one before.
        host_.set_named("gnd_spoilers_extract", 1.0);
        set_state("gnd_spoiler_arming", c.arming);
        // Keeps the handle in step with the arming: stowed when disarmed, deployed when armed.
        set_state("gnd_spoiler_handle", c.arming == 0 ? 0 : 2);
        set_state("green_pressure", c.green);
        set_state("dc_power_available", c.dc);
        set("radio_altitude", c.radio_altitude);
        frames(1);
        EXPECT_EQ(extract(), c.after);
    }
}

// ---- Spoiler test ------------------------------------------------------------------------

TEST_F(FlightControlsTest, SpoilerTestLightsHalfASecondAfterThePushForOneAndAHalf) {
    place(testspoil);
    set("on_ground", 0);
    click(testspoil, 20, 40);
    // Longer than the half-second delay, so a dark light here shows that the delay has not begun
    // in the air.
    frames(20);
    EXPECT_FALSE(visible(testspoil, 1));
    EXPECT_EQ(state("spoiler_test_request"), 1);  // pending until on the ground

    set("on_ground", 1);
    std::vector<bool> lit;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        lit.push_back(visible(testspoil, 1));
    }
    // At 18 frames a second the light stays dark for 9 frames, half a second, and is then lit for
    // the 27 frames from 9 to 35, a second and a half.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(lit[i], i >= 9 && i < 36) << "frame " << i;
    EXPECT_EQ(state("spoiler_test_request"), 0);
    EXPECT_EQ(state("spoiler_test_running"), 0);
}

// ---- Lights --------------------------------------------------------------------------------

TEST_F(FlightControlsTest, AirbrakeLightsShowEachSpoilerMovingOrOut) {
    place(airbrakes);
    struct Case {
        double left, right, green, essential;
        bool left_blue, right_blue, left_amber, right_amber;
    } cases[] = {
        {0, 0, 3000, 1, false, false, false, false},
        {1000, 1001, 3000, 1, false, true, false, false},
        {1500, 15999, 3000, 1, true, true, false, false},
        {1500, 2001, 1750, 1, false, true, false, false},  // low green: 2000 counts as moving
        {16000, 16383, 3000, 1, false, false, true, true},
        {16000, 8000, 3000, 0, false, false, false, false},
        {nan, 8000, 3000, 1, false, true, false, false},
    };
    for (const auto& c : cases) {
        set("spoiler_left_position", c.left);
        set("spoiler_right_position", c.right);
        set_state("green_pressure", c.green);
        set_state("essential_bus_powered", c.essential);
        frames(1);
        SCOPED_TRACE(::testing::Message() << c.left << " / " << c.right << " green " << c.green);
        EXPECT_EQ(visible(airbrakes, 1), c.left_blue);
        EXPECT_EQ(visible(airbrakes, 2), c.right_blue);
        EXPECT_EQ(visible(airbrakes, 3), c.left_amber);
        EXPECT_EQ(visible(airbrakes, 4), c.right_amber);
        EXPECT_EQ(state("spoiler_transit_threshold"), c.green > 1750 ? 1000 : 2000);
    }
}

// One spoiler beyond 1000 and one lever beyond 0.95 are enough. Both limits are exclusive, so 1000
// on both sides stays dark, as does 0.95 on both levers.
TEST_F(FlightControlsTest, SpeedBrakesWarningNeedsSpoilersOutAndTakeOffThrust) {
    place(speed_brakes);
    struct Case {
        double left, right, lever1, lever2, essential;
        bool lit;
    } cases[] = {
        {1001, 0, 0.96, 0, 1, true},     {0, 1001, 0, 0.96, 1, true},   {1000, 1000, 1, 1, 1, false},
        {5000, 5000, 0.95, 0.95, 1, false}, {5000, 0, 1, 0, 0, false}, {nan, nan, nan, nan, 1, false},
    };
    for (const auto& c : cases) {
        set("spoiler_left_position", c.left);
        set("spoiler_right_position", c.right);
        set("throttle_lever_1", c.lever1);
        set("throttle_lever_2", c.lever2);
        set_state("essential_bus_powered", c.essential);
        frames(1);
        EXPECT_EQ(visible(speed_brakes, 0), c.lit) << c.left << " " << c.right << " " << c.lever1 << " " << c.lever2;
    }
}

TEST_F(FlightControlsTest, GroundSpoilerBlueLightCountsDownAfterDisarming) {
    place(spoilh);
    place(gnd_lights);
    click(spoilh, 30, 80);
    // Clicks run no frames here, so the loop's first frame is the one that takes the timer from 10
    // to 9.
    click(spoilh, 30, 20);  // disarm: ten-frame countdown
    std::vector<bool> blue;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        blue.push_back(visible(gnd_lights, 1));
    }
    // Counted down to 9 through 3 the blue light is lit: seven frames.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(blue[i], i < 7) << "frame " << i;
    // Twelve frames from a start of 10 show that the timer stops at 0 and does not run below it.
    EXPECT_EQ(state("gnd_spoiler_light_timer"), 0);

    // While the spoiler moves the blue light is lit whatever the phase, but not in the air.
    set_state("gnd_spoiler_handle", 2);
    set("spoiler_left_position", 8000);
    frames(1);
    EXPECT_TRUE(visible(gnd_lights, 1));
    EXPECT_FALSE(visible(gnd_lights, 2));
    set("on_ground", 0);
    frames(1);
    EXPECT_FALSE(visible(gnd_lights, 1));
}

// ---- Flaps handle ------------------------------------------------------------------------

TEST_F(FlightControlsTest, FlapsHandleMovesTheHostFlapsANotchAtATime) {
    place(flapsh);
    set("host_hydraulic_pressure", 1);
    const double angles[] = {5, 10, 20, 32, 45, 45};
    for (double a : angles) {
        click(flapsh, 40, 150);  // one notch out
        EXPECT_EQ(count(key::flaps_incr), 1);
        frames(1);
        if (a != 45 || get("flaps_handle_position") != 16383 || get("flaps_angle") != 45) {
            EXPECT_LT(get("flaps_angle"), a) << "the flaps travel";
        }
        seconds(6);  // the longest notch, 13 degrees, at 2.5 a second
        EXPECT_EQ(get("flaps_angle"), a);
        EXPECT_EQ(get("flaps_right_angle"), a);
    }
    EXPECT_DOUBLE_EQ(state("flaps_handle_display"), 16383.0 * 5 / 16000);
    EXPECT_DOUBLE_EQ(value(flapsh, 1, 1), 16383.0 * 5 / 16000);
    click(flapsh, 40, 50);  // one notch in
    EXPECT_TRUE(sent(key::flaps_decr));
    frames(1);
    EXPECT_EQ(get("flaps_handle_position"), 13107);
    seconds(6);
    EXPECT_EQ(get("flaps_angle"), 32);
}

// The handle drum takes only finite readings: it has no dial to clamp an infinite one.
TEST_F(FlightControlsTest, AHandlePositionTheHostCannotGiveLeavesTheFlapsDrum) {
    place(flapsh);
    set("flaps_handle_position", 6553);
    frames(1);
    // About 2.05, from 6553 * 5 / 16000. Each unusable reading below must leave both the state and
    // the picture at this value.
    const double handle = state("flaps_handle_display");
    for (double reading : {inf, -inf, nan}) {
        SCOPED_TRACE(reading);
        set("flaps_handle_position", reading);
        frames(1);
        EXPECT_EQ(state("flaps_handle_display"), handle);
        EXPECT_EQ(value(flapsh, 1, 1), handle);
    }
}

// With neither circuit available a click moves the displayed handle by a whole notch and sends
// nothing. The display stops at both ends: seven clicks out give 5, two back give 3 and five more
// give 0.
TEST_F(FlightControlsTest, FlapsHandleWithoutGreenOnlyMovesItsPicture) {
    place(flapsh);
    set_state("green_pressure", 1750);
    set_state("red_pressure", 0);
    for (int i = 0; i < 7; ++i) click(flapsh, 40, 150);
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(state("flaps_handle_display"), 5);
    click(flapsh, 40, 50);
    click(flapsh, 40, 50);
    EXPECT_EQ(state("flaps_handle_display"), 3);
    // The host's handle has not moved, yet the frame must not pull the picture back to it.
    frames(1);
    EXPECT_EQ(value(flapsh, 1, 1), 3);
    EXPECT_EQ(get("flaps_angle"), 0);
    for (int i = 0; i < 5; ++i) click(flapsh, 40, 50);
    EXPECT_EQ(state("flaps_handle_display"), 0);
}

TEST_F(FlightControlsTest, FlapsOnTheRedCircuitCycleTheHostHydraulics) {
    place(flapsh);
    host_.set_passive(true);  // the host's pressure is set by hand below
    set_state("green_pressure", 1000);
    set_state("red_pressure", 2500);
    set("eng1_n1", 15);
    set("eng2_n1", 10);
    struct Step {
        double pressure;
        int toggles;
        double state_after;
    } steps[] = {
        {1.0, 1, 1},   // host hydraulics taken away
        {1.0, 0, 1},   {0.6, 0, 2}, {0.3, 0, 2},
        {0.1, 1, 3},   // given back at 0.1
        {0.15, 0, 3},
        {0.2, 1, 2},   // taken again at 0.2
        {0.1, 1, 3},   {0.2, 1, 2},
    };
    for (const Step& s : steps) {
        set("host_hydraulic_pressure", s.pressure);
        frames(1);
        EXPECT_EQ(count(key::host_hydraulic_toggle), s.toggles) << s.pressure;
        EXPECT_EQ(state("flaps_host_hydraulic_state"), s.state_after) << s.pressure;
    }
    // The engines run down: state 2 gives the host hydraulics back once.
    set("eng1_n1", 5);
    frames(1);
    EXPECT_EQ(count(key::host_hydraulic_toggle), 1);
    EXPECT_EQ(state("flaps_host_hydraulic_state"), 0);
    frames(1);
    EXPECT_EQ(count(key::host_hydraulic_toggle), 0);

    // A state of 3 stays when the engines stop.
    set_state("flaps_host_hydraulic_state", 3);
    frames(2);
    EXPECT_EQ(count(key::host_hydraulic_toggle), 0);
    EXPECT_EQ(state("flaps_host_hydraulic_state"), 3);

    // An engine reporting no number counts as stopped.
    set_state("flaps_host_hydraulic_state", 2);
    set("eng1_n1", nan);
    set("eng2_n1", 15);
    frames(1);
    EXPECT_EQ(state("flaps_host_hydraulic_state"), 0);

    // Red circuit low: nothing is done.
    set_state("red_pressure", 950);
    set("eng1_n1", 60);
    set("eng2_n1", 60);
    set("host_hydraulic_pressure", 1);
    frames(2);
    EXPECT_TRUE(keys().empty());
}

TEST_F(FlightControlsTest, GreenBackRestoresTheHostHydraulicsOnce) {
    place(flapsh);
    set_state("flaps_host_hydraulic_state", 3);
    set("host_hydraulic_pressure", 0);
    frames(1);
    EXPECT_EQ(count(key::host_hydraulic_toggle), 1);
    EXPECT_GT(get("host_hydraulic_pressure"), 0) << "the host's flag travels up";
    frames(27);
    EXPECT_EQ(get("host_hydraulic_pressure"), 1);
    EXPECT_EQ(count(key::host_hydraulic_toggle), 0);
    EXPECT_EQ(state("flaps_host_hydraulic_state"), 0);
    set("flaps_handle_position", nan);  // the picture stays where it was
    set_state("flaps_handle_display", 2);
    frames(1);
    EXPECT_EQ(state("flaps_handle_display"), 2);
}

// ---- Flaps indicator ---------------------------------------------------------------------

TEST_F(FlightControlsTest, FlapsIndicatorFollowsTheFlapsWhilePowered) {
    place(flapsind);
    struct Case {
        const char* what;
        double ac, green, mode, red, selector;
        bool follows;
    } cases[] = {
        {"normal", 1, 3000, 0, 2500, 0, true},
        {"no 26 V AC", 0, 3000, 0, 2500, 0, false},
        {"green low, normal mode", 1, 1000, 0, 0, 0, true},
        {"emergency, red and selector", 1, 1000, 1, 951, 1, true},
        {"emergency, red low", 1, 1000, 1, 950, 1, false},
        {"emergency, selector 0", 1, 1000, 1, 2500, 0, false},
        {"emergency mode but green", 1, 1751, 1, 0, 0, true},
    };
    double angle = 0;
    frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_state("ac_26v_powered", c.ac);
        set_state("green_pressure", c.green);
        set_state("emergency_flaps_mode", c.mode);
        set_state("red_pressure", c.red);
        set_state("emergency_flaps_selector", c.selector);
        // Taken before the new angles are set, as the expected values for a needle that must stay
        // still.
        const double left_before = value(flapsind, 2), right_before = value(flapsind, 1);
        // Each case brings a new angle, so a frozen needle cannot match by chance, and the right
        // side is one degree more, so swapped needles show up. Seven cases reach 21 and 22, short
        // of the dial's end at 35.
        angle += 3;
        set("flaps_angle", angle);
        set("flaps_right_angle", angle + 1);
        frames(1);
        EXPECT_EQ(value(flapsind, 2), c.follows ? angle : left_before);
        EXPECT_EQ(value(flapsind, 1), c.follows ? angle + 1 : right_before);
    }
}

TEST_F(FlightControlsTest, FlapsIndicatorClampsItsDialAndShowsTheNightSet) {
    place(flapsind);
    set("flaps_angle", 45);
    set("flaps_right_angle", -3);
    frames(1);
    EXPECT_EQ(value(flapsind, 2), 35);
    EXPECT_EQ(value(flapsind, 1), 0);
    EXPECT_FALSE(visible(flapsind, 3));
    set("flaps_angle", nan);
    set_state("night_lighting", 1);
    frames(1);
    EXPECT_EQ(value(flapsind, 2), 35);  // NaN keeps the needle
    for (int pos : {1, 2, 3, 4, 5}) EXPECT_TRUE(visible(flapsind, pos)) << pos;
}

// ---- Surface indicators ------------------------------------------------------------------

struct SurfaceCase {
    const char* gauge;
    int needle;
    const char* host;
    double position;
    double shown;
};

// The elevator has a different scale each way: 1.875 a unit for positive positions, so 8000 gives
// 15000, and 0.75 for negative ones, so -8000 gives -6000. Aileron and rudder use one scale both
// ways, 1.375 and 1.5625. Positions beyond 16000 are held at the dial's end.
TEST_F(FlightControlsTest, SurfaceIndicatorsScaleAndClampTheHostSurfaces) {
    // Placed once, before the loop, so a needle keeps its value from case to case. The last rudder
    // case needs this: its NaN must leave the -10000 of the case before.
    for (const char* g : {"surf_elev_kt7m", "surf_ail_kt7m", "surf_rud_kt7m"}) place(g);
    const SurfaceCase cases[] = {
        {"surf_elev_kt7m", 2, "elevator_position", 16000, 30000},
        {"surf_elev_kt7m", 2, "elevator_position", 16383, 30000},
        {"surf_elev_kt7m", 2, "elevator_position", 8000, 15000},
        {"surf_elev_kt7m", 2, "elevator_position", -16000, -12000},
        {"surf_elev_kt7m", 2, "elevator_position", -8000, -6000},
        {"surf_elev_kt7m", 2, "elevator_position", -inf, -12000},
        {"surf_ail_kt7m", 1, "aileron_position", 16000, 22000},
        {"surf_ail_kt7m", 1, "aileron_position", -8000, -11000},
        {"surf_ail_kt7m", 1, "aileron_position", -16383, -22000},
        {"surf_rud_kt7m", 1, "rudder_position", 16000, 25000},
        {"surf_rud_kt7m", 1, "rudder_position", -6400, -10000},
        {"surf_rud_kt7m", 1, "rudder_position", nan, -10000},  // NaN keeps the needle
    };
    for (const SurfaceCase& c : cases) {
        set(c.host, c.position);
        frames(1);
        EXPECT_EQ(value(c.gauge, c.needle), c.shown) << c.host << " " << c.position;
    }
}

TEST_F(FlightControlsTest, SurfaceIndicatorsFreezeWithoutACOrWithFrozenControls) {
    place("surf_ail_kt7m");
    set("aileron_position", 4000);
    frames(1);
    // 4000 * 1.375 = 5500. The position then changes to -4000, and the needle must stay here until
    // both power and free controls are back.
    EXPECT_EQ(value("surf_ail_kt7m", 1), 5500);
    set_state("ac_26v_powered", 0);
    set("aileron_position", -4000);
    frames(1);
    EXPECT_EQ(value("surf_ail_kt7m", 1), 5500);
    set_state("ac_26v_powered", 1);
    // Set together with the return of power, with no frame between, so the needle has no chance to
    // move before the second kind of freeze applies.
    set_state("flight_controls_frozen", 1);
    frames(1);
    EXPECT_EQ(value("surf_ail_kt7m", 1), 5500);
    set_state("flight_controls_frozen", 0);
    frames(1);
    EXPECT_EQ(value("surf_ail_kt7m", 1), -5500);
}

// The index is 8 plus the trim divided by 2000, plus 1.5 when the correction is 1: 10000 with
// correction gives 8 + 5 + 1.5 = 14.5. With correction, 16000 would give 17.5 but is held at 15;
// without it the same trim reaches 16.
TEST_F(FlightControlsTest, TrimIndexFollowsTheTrimWithItsCorrection) {
    place("surf_elev_kt7m");
    set_state("ac_26v_powered", 0);  // the index has no power condition
    struct Case {
        double trim, correction, index;
    } cases[] = {
        {0, 0, 8}, {4000, 0, 10}, {-16000, 0, 0}, {0, 1, 9.5}, {10000, 1, 14.5}, {16000, 1, 15}, {16000, 0, 16},
        {nan, 0, 16},  // NaN keeps the index
    };
    for (const auto& c : cases) {
        set("elevator_trim_position", c.trim);
        host_.set_named("TRIM_CORR", c.correction);
        frames(1);
        EXPECT_EQ(value("surf_elev_kt7m", 1, 1), c.index) << c.trim << " " << c.correction;
    }
}

// A signal is multiplied by 100 and held within limits that differ by gauge and direction: rudder
// 0.2 gives 20, aileron 0.5 would give 50 but stops at 40, and the elevator runs from -26 to 63.
// NaN centres this needle at 0 and does not keep the last value, unlike on the surface indicators.
TEST_F(FlightControlsTest, AutopilotSurfaceNeedlesShowTheSignalsWhileEngaged) {
    struct Case {
        const char* gauge;
        const char* signal;
        double value;
        double shown;
    } cases[] = {
        {"apsurf_rud_kt7m", "ap_rudder_signal", 0.2, 20},   {"apsurf_rud_kt7m", "ap_rudder_signal", -1, -45},
        {"apsurf_ail_kt7m", "ap_aileron_signal", 0.5, 40},  {"apsurf_ail_kt7m", "ap_aileron_signal", -0.3, -30},
        {"apsurf_elev_kt7m", "ap_elevator_signal", 1, 63},  {"apsurf_elev_kt7m", "ap_elevator_signal", -1, -26},
        {"apsurf_elev_kt7m", "ap_elevator_signal", nan, 0},
    };
    for (const auto& c : cases) place(c.gauge);
    set("autopilot_master", 1);
    for (const auto& c : cases) {
        set(c.signal, c.value);
        frames(1);
        EXPECT_NEAR(value(c.gauge, 1), c.shown, 1e-9) << c.signal << " " << c.value;
    }
    set("autopilot_master", 0);
    frames(1);
    // The signals are still set, and the rudder and aileron needles last stood at -45 and -30, so
    // the zeros come from disengaging the autopilot.
    for (const auto& c : cases) EXPECT_EQ(value(c.gauge, 1), 0) << c.gauge;
}

}  // namespace
}  // namespace panelhost::testing
