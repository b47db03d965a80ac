// The landing gear through the host: the handle and what it commands with and without
// hydraulics, the emergency extension, the gear horn, the gear and door lights, the
// forward door, the ground power plug and AIR COND OPEN, and the host's gear travel. The
// power flags and pressures are set directly, as their own gauges would set them.
#include <cmath>
#include <limits>
#include <string>

#include "host_fixture.h"
#include "tokens.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

constexpr const char* handle = "Gearh_kt7m";
constexpr const char* lights = "gearind_kt7m";
constexpr const char* door = "DoorOpen_kt7m";
constexpr const char* plug = "GndPlugDoor_kt7m";
constexpr const char* aircond = "aircondopen_kt7m";

// NaN makes each ordered comparison and each equality false, itself included, so it serves here
// only as an input; a state that became NaN would fail an EXPECT_EQ against any number.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double down_locked = 16383;

// Handle pictures (state) and chain positions (day DOWN, NEUTRAL, UP, then night).
constexpr int neutral = 0, down = 1, up = 2;
// These are not the picture numbers above: state 2 is up, but chain position 2 is NEUTRAL by day.
// A night position is its day position plus 3, so day_up 3 becomes night_up 6.
constexpr int day_down = 1, day_neutral = 2, day_up = 3, night_down = 4, night_neutral = 5, night_up = 6;

// Gear lights: door, red, green, bright door, bright green; each left, nose, right.
constexpr int night_overlay = 1, door_light = 2, red_light = 5, green_light = 8, bright_door = 11, bright_green = 14;
// The order matches the three lights that follow each base position, so gear i belongs to base +
// i: the centre gear's red light is red_light + 1, position 6.
const char* const gear_tokens[3] = {"gear_left_position", "gear_centre_position", "gear_right_position"};

// Every test starts on the ground with both power flags on and both pressures at 2500, well over
// the limits of 1750 (green) and 950 (red) tried below, so a case only takes away what it is
// about.
class GearTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        set_state("dc_power_available", 1);
        set_state("essential_bus_powered", 1);
        set_state("green_pressure", 2500);
        set_state("red_pressure", 2500);
        set("on_ground", 1);
    }
    // The arguments run centre, left, right, unlike gear_tokens and the lights, which run left,
    // centre, right.
    void gear_at(double c, double l, double r) {
        set("gear_centre_position", c);
        set("gear_left_position", l);
        set("gear_right_position", r);
    }
    // Only the looping bit is tested, so other bits in the sound state do not matter.
    bool horn_looping() const {
        return (sound_state(*module_, sound_index("KLAXONGEAR")) & kt7m::sound_call::looping) != 0;
    }
};

// ---- The handle ----------------------------------------------------------------------------

TEST_F(GearTest, TheHandleMovesAlwaysAndCommandsTheGearOnlyAboveSeventeenFifty) {
    struct Case {
        int y;
        double green;
        int picture;
        std::uint32_t key;  // 0: none
    } cases[] = {
        {50, 1751, up, key::gear_up},     {50, 1750, up, 0},     {200, 1751, down, key::gear_down},
        {200, 1750, down, 0},        {120, 2500, neutral, 0},
    };
    place(handle);
    set("on_ground", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " at " + std::to_string(c.green));
        set_state("gear_handle_picture", 9);
        set_state("green_pressure", c.green);
        click(handle, 7, c.y);
        EXPECT_EQ(state("gear_handle_picture"), c.picture);
        EXPECT_EQ(sent(key::gear_up), c.key == key::gear_up);
        EXPECT_EQ(sent(key::gear_down), c.key == key::gear_down);
    }
}

// A handle position other than 0 shows DOWN, whether it is 1 or 16383. At 0 the picture is UP
// while any gear is off its zero, as with one gear at 1, and NEUTRAL once all three are at 0.
// Pressure is not needed on the ground; in the air these cases use 1751.
TEST_F(GearTest, WithPressureOrOnTheGroundThePictureFollowsTheHostInTheSetOfTheLighting) {
    struct Case {
        double on_ground, green, handle_pos, c, l, r;
        int night;
        int shown;
    } cases[] = {
        {1, 0, 16383, 16383, 16383, 16383, 0, day_down},
        {1, 0, 1, 0, 0, 0, 0, day_down},
        {1, 0, 0, 0, 0, 0, 0, day_neutral},
        {1, 0, 0, 0, 0, 1, 0, day_up},
        {0, 1751, 0, 8000, 8000, 8000, 0, day_up},
        {0, 1751, 0, 0, 0, 0, 1, night_neutral},
        {1, 0, 16383, 16383, 16383, 16383, 1, night_down},
        {1, 0, 0, 5, 0, 0, 1, night_up},
    };
    place(handle);
    // The gear positions are inputs here and must stay as written, so the host is made passive
    // first; in the last test of this file, where it is not, the gear travels after its handle.
    host_.set_passive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + " handle " + std::to_string(c.handle_pos));
        set("on_ground", c.on_ground);
        set_state("green_pressure", c.green);
        set("gear_handle_position", c.handle_pos);
        gear_at(c.c, c.l, c.r);
        set_state("night_lighting", c.night);
        // Set to 1 beforehand so that the 0 expected after the frame shows the gauge itself
        // cleared it.
        set_state("gear_transit_lights_inhibit", 1);
        frames(1);
        EXPECT_EQ(state("gear_transit_lights_inhibit"), 0);
        // All six positions are checked, so a second picture left visible, such as the day one
        // under the night one, fails as well.
        for (int pos = day_down; pos <= night_up; ++pos) EXPECT_EQ(visible(handle, pos), pos == c.shown) << pos;
    }
}

// ---- Without green pressure in the air -----------------------------------------------------

TEST_F(GearTest, InTheAirWithoutGreenPressureTheGearIsHeldAtItsNearerEnd) {
    struct Case {
        const char* what;
        double green, red;
        int lever;
        double c, l;
        bool up_sent, down_sent;
        int inhibit;
    } cases[] = {
        {"no red: near up", 1750, 950, 0, 100, 4999, true, false, 1},
        {"no red: the nose already up", 0, 0, 0, 0, 4999, false, false, 1},
        {"no red: between the ends", 0, 0, 0, 100, 5000, false, false, 1},
        {"no red: near down", 0, 0, 0, 16383, 15001, false, true, 1},
        {"no red: down and locked", 0, 0, 0, 16383, 16383, false, false, 1},
        {"no red, lever pulled", 0, 950, 1, 100, 15001, false, true, 1},
        {"red, lever stowed", 0, 951, 0, 100, 15001, false, true, 1},
        {"green", 1751, 0, 0, 100, 15001, false, false, 0},
    };
    place(handle);
    set("on_ground", 0);
    host_.set_passive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_state("green_pressure", c.green);
        set_state("red_pressure", c.red);
        set_state("emergency_gear_lever", c.lever);
        gear_at(c.c, c.l, c.l);
        set_state("gear_transit_lights_inhibit", 1 - c.inhibit);
        frames(1);
        EXPECT_EQ(sent(key::gear_up), c.up_sent);
        EXPECT_EQ(sent(key::gear_down), c.down_sent);
        EXPECT_EQ(state("gear_transit_lights_inhibit"), c.inhibit);
    }
}

TEST_F(GearTest, OnTheEmergencyExtensionTheGearMayOnlyGoOnDown) {
    place(handle);
    set("on_ground", 0);
    host_.set_passive(true);
    set_state("green_pressure", 0);
    set_state("emergency_gear_lever", 1);
    set_state("gear_transit_lights_inhibit", 1);
    gear_at(9000, 9000, 9000);
    frames(1);
    EXPECT_EQ(state("gear_highest_position"), 9000);
    EXPECT_EQ(state("gear_transit_lights_inhibit"), 0);
    EXPECT_FALSE(sent(key::gear_down));

    set("gear_left_position", 8900);
    frames(1);
    EXPECT_EQ(count(key::gear_down), 1);
    EXPECT_EQ(state("gear_highest_position"), 8900);
    frames(1);
    EXPECT_FALSE(sent(key::gear_down)) << "8900 is the new highest position";

    set("gear_left_position", 12000.7);
    frames(1);
    EXPECT_EQ(state("gear_position"), 12000);
    EXPECT_EQ(state("gear_highest_position"), 12000);
    EXPECT_FALSE(sent(key::gear_up));

    set("gear_left_position", 16300);
    frames(1);
    EXPECT_EQ(state("gear_transit_lights_inhibit"), 1);
    EXPECT_EQ(state("gear_highest_position"), 12000);
}

// Host values that are not numbers freeze nothing and command nothing.
TEST_F(GearTest, GearPositionsThatAreNotNumbersSendNothingAndLightNothing) {
    place(handle);
    place(lights);
    place("toggle_pan_tadg");
    host_.set_passive(true);
    set_state("green_pressure", 0);
    set_state("red_pressure", 0);
    set_state("gear_highest_position", 5000);
    set("flaps_angle", 30);
    for (double on_ground : {0.0, 1.0, nan}) {
        SCOPED_TRACE(on_ground);
        set("on_ground", on_ground);
        set("gear_handle_position", nan);
        gear_at(nan, nan, nan);
        set_state("emergency_gear_lever", 1);
        set_state("red_pressure", 2500);
        frames(1);
        EXPECT_FALSE(sent(key::gear_up));
        EXPECT_FALSE(sent(key::gear_down));
        EXPECT_FALSE(sent(key::panel_window_open));
        EXPECT_EQ(state("gear_position"), 0);
        EXPECT_FALSE(horn_looping());
        for (int pos = door_light; pos <= bright_green + 2; ++pos) EXPECT_FALSE(visible(lights, pos)) << pos;
    }
    set("gear_left_position", 1e300);
    frames(1);
    EXPECT_EQ(state("gear_position"), 4294967295.0) << "saturates";
    set("gear_left_position", -5);
    frames(1);
    EXPECT_EQ(state("gear_position"), 0);
}

// ---- The gear horn -------------------------------------------------------------------------

TEST_F(GearTest, TheHornSoundsWithTheGearUpFlapsOutAndAThrottleBack) {
    // The horn needs either lever below 0.2, flaps above 20, all three gears at 0 and DC power.
    // Each silent row breaks just one of these: flaps at exactly 20, both levers at exactly 0.2, a
    // single gear at 1, no DC, or a NaN where a number is needed.
    struct Case {
        double lever1, lever2, flaps, c, l, r;
        int dc;
        bool sounds;
    } cases[] = {
        {0.19, 1, 25, 0, 0, 0, 1, true},    {1, 0.19, 20.5, 0, 0, 0, 1, true},
        {0.19, 1, 20, 0, 0, 0, 1, false},   {0.2, 0.2, 25, 0, 0, 0, 1, false},
        {0, 0, 25, 1, 0, 0, 1, false},      {0, 0, 25, 0, 1, 0, 1, false},
        {0, 0, 25, 0, 0, 1, 1, false},      {0, 0, 25, 0, 0, 0, 0, false},
        {nan, nan, 25, 0, 0, 0, 1, false},  {0, 0, nan, 0, 0, 0, 1, false},
    };
    place(handle);
    place("toggle_pan_tadg");
    host_.set_passive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lever1) + " " + std::to_string(c.lever2) + " flaps " +
                     std::to_string(c.flaps) + " dc " + std::to_string(c.dc));
        set("throttle_lever_1", c.lever1);
        set("throttle_lever_2", c.lever2);
        set("flaps_angle", c.flaps);
        gear_at(c.c, c.l, c.r);
        set_state("dc_power_available", c.dc);
        frames(2);
        // Nothing is reset between rows, so the silent third row after the sounding second also
        // shows that a running loop is stopped.
        EXPECT_EQ(horn_looping(), c.sounds);
    }
}

// ---- The gear lights -----------------------------------------------------------------------

TEST_F(GearTest, EachGearLightsItsDoorRedAndGreenLightsByItsOwnPosition) {
    // The door light comes on above 500 and stays on to the end of the travel. Red shows from
    // above 4500 to below 11700, where green takes over, so 11699 is red and 11700 green. The
    // inhibit puts out door and red but leaves green; without the essential bus all are dark.
    struct Case {
        double position;
        int essential, inhibit;
        bool door, red, green;
    } cases[] = {
        {0, 1, 0, false, false, false},       {500, 1, 0, false, false, false},
        {501, 1, 0, true, false, false},      {4500, 1, 0, true, false, false},
        {4501, 1, 0, true, true, false},      {11699, 1, 0, true, true, false},
        {11700, 1, 0, true, false, true},     {16383, 1, 0, true, false, true},
        {8000, 1, 1, false, false, false},    {16383, 1, 1, false, false, true},
        {8000, 0, 0, false, false, false},    {16383, 0, 0, false, false, false},
    };
    place(lights);
    host_.set_passive(true);
    // With the switch at 1 the normal door and green lights are used, at 0 their bright twins; the
    // red light has no twin and ignores the switch.
    for (int nav = 0; nav <= 1; ++nav) {
        set_state("nav_lights_switch_1", nav);
        for (int gear = 0; gear < 3; ++gear) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(gear_tokens[gear]) + " " + std::to_string(c.position) + " nav " +
                             std::to_string(nav) + " ess " + std::to_string(c.essential) + " inhibit " +
                             std::to_string(c.inhibit));
                // The other two gears go back to 0, where they light nothing, so any lamp outside
                // the moving gear's own column is a mix-up between gears.
                gear_at(0, 0, 0);
                set(gear_tokens[gear], c.position);
                set_state("essential_bus_powered", c.essential);
                set_state("gear_transit_lights_inhibit", c.inhibit);
                frames(1);
                for (int other = 0; other < 3; ++other) {
                    const bool mine = other == gear;
                    EXPECT_EQ(visible(lights, door_light + other), mine && c.door && nav == 1);
                    EXPECT_EQ(visible(lights, bright_door + other), mine && c.door && nav == 0);
                    EXPECT_EQ(visible(lights, red_light + other), mine && c.red);
                    EXPECT_EQ(visible(lights, green_light + other), mine && c.green && nav == 1);
                    EXPECT_EQ(visible(lights, bright_green + other), mine && c.green && nav == 0);
                }
            }
        }
    }
}

TEST_F(GearTest, TheNightOverlayAndTheGearWindowAtEachEndOfTheTravel) {
    place(lights);
    host_.set_passive(true);
    set_state("night_lighting", 1);
    frames(1);
    EXPECT_TRUE(visible(lights, night_overlay));
    set_state("night_lighting", 0);
    frames(1);
    EXPECT_FALSE(visible(lights, night_overlay));

    struct Case {
        double left;
        bool opens;
    } cases[] = {{0, false},      {0.5, true},      {999, true},       {1000, false}, {15000, false},
                 {15001, true},   {15999, true},    {16000, false},    {16383, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        gear_at(8000, c.left, 8000);
        frames(2);
        EXPECT_EQ(count(key::panel_window_open), c.opens ? 2 : 0) << "on every frame";
        if (c.opens) {
            EXPECT_EQ(keys().back().value, 10030u);
            EXPECT_TRUE(window_open(10030));
        }
    }
}

// ---- Forward door, ground power plug, AIR COND OPEN ----------------------------------------

TEST_F(GearTest, TheForwardDoorOpensOnTheGroundAndClosesAboveSixtyKnots) {
    place(door);
    click(door, 8, 8);
    EXPECT_EQ(state("forward_door_requested"), 1);
    // The request takes two frames to reach the light: the first writes the host's named variable,
    // the second reads it back into forward_door_value, which lights the lamp.
    frames(1);
    EXPECT_EQ(host_.named("forward_door_open"), 1.0);
    frames(1);
    EXPECT_EQ(state("forward_door_value"), 1.0);
    EXPECT_TRUE(visible(door, 0));

    // Losing DC puts out the light only; the request stays, so the rolling part below starts with
    // the door still open.
    set_state("dc_power_available", 0);
    frames(1);
    EXPECT_FALSE(visible(door, 0));
    set_state("dc_power_available", 1);

    // Rolling: the request clears, the next ground frame closes the door.
    set("indicated_airspeed", 61);
    // Closing runs through the same chain: this frame drops the request, the next sets the named
    // variable to 0, and the third reads the 0 and puts out the light.
    frames(1);
    EXPECT_EQ(state("forward_door_requested"), 0);
    EXPECT_EQ(host_.named("forward_door_open"), 1.0);
    frames(1);
    EXPECT_EQ(host_.named("forward_door_open"), 0.0);
    frames(1);
    EXPECT_FALSE(visible(door, 0));

    // In the air the button and the door logic do nothing.
    set("on_ground", 0);
    set("indicated_airspeed", 0);
    click(door, 8, 8);
    EXPECT_EQ(state("forward_door_requested"), 0);
    // The click was refused, so the request is forced in to show that the door logic is also idle
    // in the air; on the ground one frame was enough to open the door.
    set_state("forward_door_requested", 1);
    frames(2);
    EXPECT_EQ(host_.named("forward_door_open"), 0.0);

    // The host's own main door lights the light too, with DC power.
    set("main_door_open", 0.11);
    frames(1);
    EXPECT_TRUE(visible(door, 0));
    set("main_door_open", 0.1);
    // The limit is strictly above 0.1: 0.11 lights the lamp, 0.1 does not.
    frames(1);
    EXPECT_FALSE(visible(door, 0));
}

// NaN converts to true and differs from 0, so a plain test for a non-zero value would show an open
// door; it has to become 0 before the light looks at it.
TEST_F(GearTest, ADoorValueThatIsNotANumberReadsClosed) {
    place(door);
    host_.set_named("forward_door_open", nan);
    frames(1);
    EXPECT_EQ(state("forward_door_value"), 0.0);
    EXPECT_FALSE(visible(door, 0));
}

// The stairs' button is on the parking brake light; the door's gauge keeps them.
TEST_F(GearTest, TheStairsStayOnlyOnTheGroundParkedWithGroundPowerPossible) {
    // Requested stairs stay with the aircraft on the ground, the brake set and ground power
    // possible; losing one of these clears both the request and the named variable. A value of 0.5
    // is left alone, while 0 and NaN become 1. In the air they are removed at a radio altitude of
    // 2, but at 2.1 nothing is touched any more.
    struct Case {
        const char* what;
        int shown;
        double on_ground, radio_altitude, parking;
        int ground_power_possible;
        double named_before, named_after;
        int shown_after;
    } cases[] = {
        {"requested, parked", 1, 1, 0, 16383, 1, 0, 1, 1},
        {"requested, already out", 1, 1, 0, 16383, 1, 0.5, 0.5, 1},
        {"brake released", 1, 1, 0, 0, 1, 1, 0, 0},
        {"no ground power possible", 1, 1, 0, 16383, 0, 1, 0, 0},
        {"in the air, still low", 1, 0, 2, 16383, 1, 1, 0, 0},
        {"in the air, higher up", 1, 0, 2.1, 16383, 1, 1, 1, 1},
        {"not requested", 0, 1, 0, 16383, 1, 1, 0, 0},
        {"not requested, none out", 0, 1, 0, 16383, 1, 0, 0, 0},
        {"a value that is not a number", 1, 1, 0, 16383, 1, nan, 1, 1},
    };
    place(door);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The gauge clears this flag when it removes the stairs, so every row has to write it
        // again.
        set_state("airport_stairs_shown", c.shown);
        set("on_ground", c.on_ground);
        set("radio_altitude", c.radio_altitude);
        set("parking_brake_position", c.parking);
        set_state("ground_power_possible", c.ground_power_possible);
        host_.set_named("airport_stairs_available", c.named_before);
        frames(1);
        EXPECT_EQ(host_.named("airport_stairs_available"), c.named_after);
        EXPECT_EQ(state("airport_stairs_shown"), c.shown_after);
    }
}

TEST_F(GearTest, TheGroundPowerPlugButtonTogglesTheRequestAndItsLightShowsTheConnection) {
    place(plug);
    for (double expected : {1.0, 0.0}) {
        click(plug, 8, 8);
        EXPECT_EQ(state("ground_power_requested"), expected);
    }
    // Any value other than 0 counts as requested, so 2 goes to 0; computing 1 minus the value
    // would give -1.
    set_state("ground_power_requested", 2);
    click(plug, 8, 8);
    EXPECT_EQ(state("ground_power_requested"), 0);

    struct Case {
        int connected, dc;
        bool lit;
    } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
    // The request is 0 throughout these rows, yet the first one lights the lamp: it follows the
    // connection and DC power, not the button.
    for (const Case& c : cases) {
        set_state("ground_power_connected", c.connected);
        set_state("dc_power_available", c.dc);
        frames(1);
        EXPECT_EQ(visible(plug, 0), c.lit) << c.connected << " " << c.dc;
    }
}

// Either lever at 0.97 or more will do, whichever engine it belongs to: a NaN first lever with the
// second at 1 still lights. A bleed, however, counts only with its own engine's N1, so in the last
// row the left bleed is open but engine 1 reads NaN, and the 90 of engine 2 does not help.
TEST_F(GearTest, AirCondOpenLightsWithABleedOpenAtTakeOffPower) {
    struct Case {
        double lever1, lever2;
        int lh_bleed, rh_bleed;
        double n1_1, n1_2;
        bool lit;
    } cases[] = {
        {0.97, 0, 1, 0, 90, 0, true},    {0, 0.97, 0, 1, 0, 90, true},   {0.969, 0.969, 1, 1, 90, 90, false},
        {1, 1, 0, 0, 90, 90, false},     {1, 1, 1, 0, 0, 0, false},      {nan, 1, 1, 0, 90, 90, true},
        {1, 1, 1, 0, nan, 90, false},
    };
    place(aircond);
    set_state("dc_power_available", 0);  // no power condition
    for (const Case& c : cases) {
        set("throttle_lever_1", c.lever1);
        set("throttle_lever_2", c.lever2);
        set_state("lh_bleed_valve_position", c.lh_bleed);
        set_state("rh_bleed_valve_position", c.rh_bleed);
        set("eng1_n1", c.n1_1);
        set("eng2_n1", c.n1_2);
        frames(1);
        EXPECT_EQ(visible(aircond, 0), c.lit) << c.lever1 << " " << c.lever2 << " " << c.n1_1;
    }
}

// ---- The host's gear -----------------------------------------------------------------------

TEST_F(GearTest, TheHostsGearTravelsAfterItsHandleAndLeavesAScriptedGearAlone) {
    place(handle);
    // The aircraft loads with its gear down and locked; this one starts with it up.
    for (const char* t : {"gear_handle_position", "gear_centre_position", "gear_left_position", "gear_right_position"})
        set(t, 0);
    click(handle, 7, 200);  // DOWN, with green pressure
    frames(1);
    EXPECT_EQ(get("gear_handle_position"), down_locked);
    const double moved = get("gear_left_position");
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 1000);
    seconds(8);
    for (const char* t : gear_tokens) EXPECT_EQ(get(t), down_locked) << t;
    EXPECT_TRUE(visible(handle, day_down));

    click(handle, 7, 50);  // UP
    seconds(4);
    const double half = get("gear_centre_position");
    EXPECT_GT(half, 4000);
    EXPECT_LT(half, 12000);
    EXPECT_TRUE(visible(handle, day_up));
    set("gear_right_position", 3000);  // a script's own value stays
    seconds(5);
    EXPECT_EQ(get("gear_centre_position"), 0);
    EXPECT_EQ(get("gear_left_position"), 0);
    EXPECT_EQ(get("gear_right_position"), 3000);
    set("gear_right_position", 0);
    frames(1);
    EXPECT_TRUE(visible(handle, day_neutral));
}

}  // namespace
}  // namespace panelhost::testing
