// The autopilot through the host: pitch hold and its gains, the altitude and glide
// references, the bank hold and aileron table, the rudder coordination law, the switch's
// switch-off sequence and the disconnect warning with its single gong, the go-around, the
// lateral modes and the pitch wheel. The supplies and pressures are set as aircraft state.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Converts ft/min to the unit the host's vertical speed variable is written in here: 1000 ft/min
// goes in as 1300.48.
constexpr double vs_units_per_fpm = 1.30048;

// Control panel chain positions.
enum Pos { wheel_dn = 2, wheel_rest, wheel_up, knob_pointer, alt_hold_lamp, glide_lamp, loc_vor_lamp, hdg_sel_lamp,
           // Counting on from 2, the lamps run without a gap from alt_hold_lamp at 6 to
           // alt_soft_lamp at 11. The switch-off test loops over that range on both panels, so a
           // position that is not a lamp must stay out of it.
           engage_lamp, alt_soft_lamp };

// Click points of the panel's controls.
struct Point {
    int x, y;
};
// Tests use these points on both panels: engage_button and wheel_dn_button are pressed on
// apseul_kt7m as well as on ap_kt7m.
constexpr Point wheel_dn_button{170, 20}, wheel_up_button{170, 50}, knob_left{70, 20}, knob_centre{100, 20},
    knob_right{130, 20}, engage_button{30, 20}, hdg_sel_button{30, 50}, loc_vor_button{60, 80},
    glide_button{90, 80};

// Starts a test airborne at 10000 ft with the supplies up and the engage switch on, but nothing
// engaged. A test then calls engage() for the main panel or presses the second panel itself.
class Autopilot : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so without this check the
        // gauges would be placed on a host that is not ready.
        if (HasFatalFailure()) return;
        for (const char* g : {"aprdy_kt7m", "ap_kt7m", "apseul_kt7m", "toggle_pan_gps", "omi_kt7m", "toggle_pan_tadg"})
            place(g);
        for (const char* flag : {"pp42_powered", "ac_engine_instruments_powered", "ac_fuel_gauges_powered",
                                 "tadg_running", "essential_bus_powered"})
            set_state(flag, 1);
        set_state("green_pressure", 3000);
        set_state("blue_pressure", 3000);
        set_state("ap_engage_switch", 1);
        set("on_ground", 0);
        set("altitude", 10000);
        // One frame lets the placed gauges work with these values before the first click of a
        // test.
        frames(1);
    }

    void press(const char* gauge, Point p) { click(gauge, p.x, p.y); }
    // The form without a gauge name means the main panel; clicks on the second panel have to name
    // apseul_kt7m.
    void press(Point p) { press("ap_kt7m", p); }

    // ENGAGE on the main panel and one frame: engaged, pitch hold on.
    void engage() {
        // The button toggles, so a call while engaged would disengage. A failed ASSERT here leaves
        // only this helper and the test body runs on, so a string of later failures may start at
        // this line.
        press(engage_button);
        ASSERT_EQ(get("autopilot_master"), 1);
        frames(1);
    }

    void set_vs_fpm(double fpm) { set("vertical_speed", fpm * vs_units_per_fpm); }

    // Keeps the order of sending, so comparing the result with a list checks sequence, repeats and
    // extra events together.
    std::vector<std::uint32_t> ids() const {
        std::vector<std::uint32_t> v;
        for (const KeyEventSent& k : keys()) v.push_back(k.id);
        return v;
    }
    // The value of the last key event `id` the last command sent, as a signed number.
    std::int32_t last_value(std::uint32_t id) const {
        std::int32_t v = 0;
        bool found = false;
        // Runs through the whole list so that the latest match wins. The cast restores the sign:
        // an unsigned 32-bit 4294966496 reads back as -800.
        for (const KeyEventSent& k : keys())
            if (k.id == id) v = static_cast<std::int32_t>(k.value), found = true;
        // Without this check a missing event would pass as 0 wherever 0 is the expected value, as
        // for the rudder coming to rest.
        EXPECT_TRUE(found) << "key event " << id << " not sent";
        return v;
    }
};

TEST_F(Autopilot, EngagedOnTheGroundPitchHoldWaitsUntilAirborne) {
    set("on_ground", 1);
    set("pitch_attitude", -2.5);
    set_vs_fpm(0);
    engage();
    // The master is on, yet pitch hold has not started and the host has not been asked for its
    // altitude hold; leaving the ground is what releases both.
    EXPECT_EQ(state("ap_pitch_mode"), 0);
    EXPECT_FALSE(sent(key::autopilot_altitude_hold_on));
    EXPECT_TRUE(visible("ap_kt7m", engage_lamp));
    set("on_ground", 0);
    set_vs_fpm(812.4);
    frames(1);
    EXPECT_EQ(state("ap_pitch_mode"), 1);
    // The host's pitch has the opposite sign to the module's: an attitude of -2.5 at the moment of
    // capture becomes a target of +2.5.
    EXPECT_EQ(state("ap_pitch_target"), 2.5);
    EXPECT_EQ(state("ap_coordination_enabled"), 1);
    EXPECT_EQ(count(key::autopilot_altitude_hold_on), 1);
    // The reference starts from the vertical speed of the moment, 812.4 ft/min, sent without its
    // fraction.
    EXPECT_EQ(last_value(key::autopilot_vs_reference_set), 812);
}

// The gain steps with the size of the error, whatever its sign: 100 from 0.1 degree, 500 from 0.5,
// 1000 from 1.0 and 1500 from 1.5. Cases such as 1.49 and 1.5 sit on the two sides of an edge.
TEST_F(Autopilot, PitchHoldGainByBandTheLowerEdgeTakingTheLargerGain) {
    engage();
    struct Case {
        double error;  // degrees, pitch minus target
        double gain;
    } cases[] = {
        {1.5, 1500}, {2.0, 1500}, {1.0, 1000}, {1.49, 1000}, {0.5, 500}, {0.1, 100},
        {-1.5, 1500}, {-1.0, 1000}, {-0.5, 500}, {-0.1, 100}, {-0.4, 100},
    };
    set_vs_fpm(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // With the target at 0 the error equals the module's pitch, which is the host's attitude
        // with its sign turned.
        set_state("ap_pitch_target", 0.0);
        set("pitch_attitude", -c.error);
        frames(1);
        EXPECT_EQ(state("ap_pitch_captured"), 0);
        // An error of 1.5 gives 1000 - 1500 * 1.5 = -1250 ft/min, and one of -0.4 gives 1000 + 100
        // * 0.4 = 1040. Pitch above the target lowers the reference, pitch below it raises it.
        EXPECT_EQ(state("ap_vs_reference"), std::trunc(1000 - c.gain * c.error));
        EXPECT_EQ(last_value(key::autopilot_vs_reference_set), state("ap_vs_reference"));
    }
    // Inside a tenth of a degree the reference takes the vertical speed once and holds it.
    set("pitch_attitude", -0.05);
    frames(1);
    EXPECT_EQ(state("ap_pitch_captured"), 1);
    EXPECT_EQ(state("ap_vs_reference"), 1000);
    // The drop to 300 ft/min tells a held reference from one that is copied again on each frame;
    // it has to stay at 1000.
    set_vs_fpm(300);
    frames(1);
    EXPECT_EQ(state("ap_vs_reference"), 1000);
    EXPECT_EQ(last_value(key::autopilot_vs_reference_set), 1000);
}

// A climb asks the host for 60000 ft and a descent for 0, both far from the 10000 ft being flown.
// In level flight the reference is the present altitude.
TEST_F(Autopilot, PitchHoldAltitudeReferenceFollowsTheClimbOrDescent) {
    engage();
    struct Case {
        double vs_fpm;
        std::int32_t reference;
    } cases[] = {{500, 60000}, {-500, 0}, {0, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vs_fpm);
        set_vs_fpm(c.vs_fpm);
        frames(1);
        EXPECT_EQ(last_value(key::autopilot_altitude_reference_set), c.reference);
    }
    // A vertical speed the host cannot give counts as level.
    set("vertical_speed", nan);
    frames(1);
    EXPECT_EQ(last_value(key::autopilot_altitude_reference_set), 10000);
}

TEST_F(Autopilot, AltitudeSoftRelatchesEveryFrame) {
    engage();
    press({185, 85});  // ALTITUDE SOFT
    // The altitude moves on between frames, so a target latched once at the click would still read
    // 10000 in the second pass. The fraction is cut, not rounded: 10025.9 gives 10025.
    for (double altitude : {10000.7, 10020.2, 10025.9}) {
        set("altitude", altitude);
        frames(1);
        EXPECT_EQ(state("ap_alt_target"), std::trunc(altitude));
        EXPECT_EQ(last_value(key::autopilot_altitude_reference_set), std::trunc(altitude));
        EXPECT_EQ(last_value(key::autopilot_vs_reference_set), 0);
    }
    EXPECT_TRUE(visible("ap_kt7m", alt_soft_lamp));
    // The mode was chosen on the main panel, but its lamp has to light on both.
    EXPECT_TRUE(visible("apseul_kt7m", alt_soft_lamp));
    EXPECT_FALSE(visible("ap_kt7m", alt_hold_lamp));
}

// The command loses its fraction first, then height and rounding act on it. -760.4 becomes -760,
// which ends in 60 and goes to -800, while -740 and the positive 740 stay as they are. At 200 m,
// about 656 ft, sinking at 600 against a command of 700 asks for 800, and sinking at 800 asks for
// 600. At 710 the difference is small enough to leave -700 alone.
TEST_F(Autopilot, GlideReferenceByHeightAndRounding) {
    engage();
    set_state("nav1_is_localizer", 1);
    press(glide_button);
    struct Case {
        double command_fpm, radio_m, vs_fpm, needle;
        std::int32_t sent;
    } cases[] = {
        {-760.4, 20, 0, 0, -800},     // a negative reference ending in 50..99: the next lower hundred
        {-740.4, 20, 0, 0, -740},
        {740.4, 20, 0, 0, 740},
        {-700.4, 100, 0, 2, -720},    // 328 ft: less ten times the glide-slope needle
        {-700.4, 200, -600, 0, -800}, // above 500 ft: a hundred towards the command
        {-700.4, 200, -800, 0, -600},
        {-700.4, 200, -710, 0, -700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command_fpm);
        // The director's command is kept in the host's vertical speed unit, so it needs the same
        // factor as the speed itself.
        set_state("fd_glide_vs_command", c.command_fpm * vs_units_per_fpm);
        set("radio_altitude", c.radio_m);
        set_vs_fpm(c.vs_fpm);
        set("glideslope_needle", c.needle);
        frames(1);
        EXPECT_EQ(last_value(key::autopilot_vs_reference_set), c.sent);
        // The altitude reference is 0 in each case, even for the climbing command of 740.
        EXPECT_EQ(last_value(key::autopilot_altitude_reference_set), 0);
    }
    EXPECT_TRUE(visible("ap_kt7m", glide_lamp));
}

TEST_F(Autopilot, GlideOnTheGroundHoldsTheNoseDownUpToFullDeflection) {
    engage();
    // GLIDE is selected while still airborne; the ground flag follows, as in a landing.
    press(glide_button);
    set("on_ground", 1);
    // Up to 3000 the answer is 3000. Above that each frame adds 100 to the position read from the
    // host, so 3500 gives 3600, and 16300 stops at 16383 instead of reaching 16400. A position
    // that is not a number counts as the starting 3000.
    struct Case {
        double elevator;
        std::int32_t sent;
    } cases[] = {{1000, 3000}, {3000, 3000}, {3500, 3600}, {16300, 16383}, {16383, 16383}, {nan, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevator);
        set("elevator_position", c.elevator);
        frames(1);
        EXPECT_EQ(last_value(key::elevator_set), c.sent);
    }
}

TEST_F(Autopilot, BankHoldSendsTheAileronTableOffsets) {
    engage();
    for (int i = 0; i < 4; ++i) press(knob_right);  // 20 degrees: offset 310
    frames(1);
    // The expected ailerons below contain this offset, so a wrong knob setting or bias has to stop
    // the test here.
    ASSERT_EQ(state("ap_turn_knob_bank"), 20);
    ASSERT_EQ(state("ap_aileron_bias"), 310);
    // Each value is a step for the distance from the 20 degree target plus the offset 310. Bank 30
    // is 10 too far: 6000 + 310 = 6310; bank 10 gives -6000 + 310 = -5690. One to four degrees off
    // use 1000, five use 3000. At 15 degrees off the output is a plain 8000 without the offset,
    // and on the target itself it is 280.
    struct Case {
        int bank;  // the module's signed bank
        std::int32_t aileron;
    } cases[] = {
        {35, 8000}, {5, -8000}, {30, 6310}, {10, -5690}, {25, 3310}, {15, -2690},
        {24, 1310}, {21, 1310}, {19, -690}, {16, -690}, {20, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        // Right bank is positive: the host's 0..360 bank counts it down from 360.
        set("bank_attitude_360", c.bank >= 0 ? (c.bank == 0 ? 0 : 360 - c.bank) : -c.bank);
        frames(1);
        EXPECT_EQ(state("ap_bank_angle"), c.bank);
        EXPECT_EQ(last_value(key::aileron_set), c.aileron);
    }
}

TEST_F(Autopilot, TurnKnobSettingsAndOffsets) {
    engage();
    // The cases build on each other: each starts from the setting the one before left, 5 degrees a
    // click, stopping at 30 on both sides. Setting 0 has no offset of its own, so the 370 of the
    // 30 degree setting stays. The six clicks back run with no frame between them, which is why
    // the smaller settings passed on the way leave no trace.
    struct Case {
        int clicks_right;
        int setting, bias;
    } cases[] = {{1, 5, 180}, {1, 10, 200}, {1, 15, 280}, {1, 20, 310}, {1, 25, 340}, {1, 30, 370},
                 {1, 30, 370}, {-6, 0, 370}, {-1, -5, -180}, {-5, -30, -370}, {-3, -30, -370}};
    for (const Case& c : cases) {
        for (int i = 0; i < std::abs(c.clicks_right); ++i) press(c.clicks_right > 0 ? knob_right : knob_left);
        frames(1);
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(state("ap_turn_knob_bank"), c.setting);
        EXPECT_EQ(state("ap_aileron_bias"), c.bias);
        // The knob counts as active even when it has been clicked back to 0.
        EXPECT_EQ(state("ap_turn_knob_active"), 1);
        EXPECT_EQ(value("ap_kt7m", knob_pointer), c.setting);
        EXPECT_EQ(value("apseul_kt7m", knob_pointer), c.setting);
    }
    // Not engaged, the knob does nothing.
    press(engage_button);
    frames(1);
    press(knob_right);
    EXPECT_TRUE(keys().empty());
    // The last case left the knob at -30, so 0 shows both that disengaging centred it and that the
    // click afterwards was ignored.
    EXPECT_EQ(state("ap_turn_knob_bank"), 0);
}

TEST_F(Autopilot, SignedBankKeepsItsLastValueOffTheScale) {
    // The host's angle loses its fraction before the sign is worked out: 359.5 becomes 359 and
    // then 360 - 359 = 1, and 179.9 becomes -179. The rows for -3 and nan rely on coming after a
    // result of 1, which they must leave alone.
    struct Case {
        double host;
        int signed_bank;
    } cases[] = {{90, -90}, {0, 0}, {180, 180}, {270, 90}, {359, 1}, {359.5, 1}, {-3, 1}, {nan, 1}, {179.9, -179}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        set("bank_attitude_360", c.host);
        frames(1);
        EXPECT_EQ(state("ap_bank_angle"), c.signed_bank);
    }
}

TEST_F(Autopilot, RudderCoordinationWhenTheHostDoesNotCoordinate) {
    engage();
    // The rudder moves 100 a frame against the sign of the ball. Its limit grows with the ball's
    // deflection: 5100 for a ball of 10, 12100 for 30. A centred ball brings the rudder back, and
    // the last step ends at 0 without crossing it, so 99 and -60 both give 0. An unreadable ball
    // sends nothing.
    struct Case {
        double bank, ball;
        std::int32_t rudder_before;
        std::int32_t sent;  // INT32_MIN: none
    } cases[] = {
        {5, -10, 0, 100},         {-5, -30, 12000, 12100}, {10, -30, 12100, 12100},
        {10, 10, 0, -100},        {10, 10, -5100, -5100},  {10, 30, -12000, -12100},
        {10, 0, 250, 150},        {10, 0, 99, 0},          {10, 0, -60, 0},
        {10, nan, 300, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bank << " " << c.ball << " " << c.rudder_before);
        // Each frame steps on from the stored command, so it is seeded here to keep one case from
        // running into the next.
        set_state("ap_rudder_command", c.rudder_before);
        set("bank_attitude", c.bank);
        set("turn_coordinator_ball", c.ball);
        frames(1);
        EXPECT_EQ(state("ap_coordination_state"), 1);
        if (c.sent == INT32_MIN) {
            EXPECT_FALSE(sent(key::rudder_set));
        } else {
            EXPECT_EQ(last_value(key::rudder_set), c.sent);
            // The event must also have moved the host's own rudder, not just been recorded.
            EXPECT_EQ(get("rudder_position"), c.sent);
        }
    }
    // Wings within 5 degrees: the rudder goes back to zero 100 a frame, then rests.
    set_state("ap_rudder_command", 250);
    set("bank_attitude", 4.9);
    frames(1);
    // State 2 is the return to zero and 0 the rest after it: 250 goes to 150, to 50, then to 0,
    // and the state drops in the same frame as the rudder arrives.
    EXPECT_EQ(state("ap_coordination_state"), 2);
    EXPECT_EQ(last_value(key::rudder_set), 150);
    frames(1);
    EXPECT_EQ(last_value(key::rudder_set), 50);
    frames(1);
    EXPECT_EQ(last_value(key::rudder_set), 0);
    EXPECT_EQ(state("ap_coordination_state"), 0);

    // The host coordinates: no rudder from the module.
    host_.set_expression("(A:AUTO COORDINATION,bool)", 1);
    set("bank_attitude", 20);
    set("turn_coordinator_ball", 30);
    frames(3);
    EXPECT_FALSE(sent(key::rudder_set));
    EXPECT_EQ(state("ap_host_auto_coordination"), 1);
}

TEST_F(Autopilot, SwitchToOffSendsTheSwitchOffSequenceOnceAndOneGong) {
    engage();
    frames(2);
    // Reads off the sounds made so far, so that the gong count at the end starts with the switch.
    played();
    click("aprdy_kt7m", 40, 20);
    const std::vector<std::uint32_t> sequence = {
        key::autopilot_off,         key::autopilot_wing_leveler_off, key::autopilot_heading_hold_off,
        key::autopilot_nav_hold_off, key::autopilot_nav_aux_off,      key::autopilot_approach_off,
        key::autopilot_aux_off};
    EXPECT_EQ(ids(), sequence);
    EXPECT_EQ(state("ap_engage_switch"), 0);
    frames(1);
    EXPECT_EQ(state("ap_ready"), 0);
    // The sequence belongs to the click alone; a later frame must not send it again.
    EXPECT_EQ(count(key::autopilot_off), 0) << "the host is already off";
    frames(1);
    EXPECT_TRUE(visible("toggle_pan_gps", 1));
    EXPECT_FALSE(visible("aprdy_kt7m", 2));
    for (int lamp = alt_hold_lamp; lamp <= alt_soft_lamp; ++lamp) {
        EXPECT_FALSE(visible("ap_kt7m", lamp)) << lamp;
        EXPECT_FALSE(visible("apseul_kt7m", lamp)) << lamp;
    }
    // 77 ticks of light, one gong for the whole warning.
    int lit = 1;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        lit += visible("toggle_pan_gps", 1) ? 1 : 0;
    }
    EXPECT_GE(lit, 76);
    EXPECT_LE(lit, 77);
    int gongs = 0;
    for (const std::string& s : played()) gongs += s == "GONGMONO" ? 1 : 0;
    EXPECT_EQ(gongs, 1);
    EXPECT_EQ(state("gong_request_ap_disconnect"), 0);
}

TEST_F(Autopilot, DisconnectWarningNeedsTheEssentialBusAndIsSilentAfterGlide) {
    engage();
    // Without DC the warning waits, dark, for the bus to come back.
    set_state("essential_bus_powered", 0);
    // The event goes straight to the host, so the disconnection does not come from a click on
    // either panel or from the switch.
    host_.send(key::autopilot_off, 0);
    frames(3);
    EXPECT_EQ(state("ap_disconnect_state"), 1);
    EXPECT_FALSE(visible("toggle_pan_gps", 1));
    EXPECT_EQ(state("gong_request_ap_disconnect"), 0);
    set_state("essential_bus_powered", 1);
    frames(1);
    EXPECT_TRUE(visible("toggle_pan_gps", 1));

    // Eighty frames outlast the 77 ticks of the light, so the first warning is over before the
    // second is set up.
    frames(80);
    EXPECT_EQ(state("ap_disconnect_silent"), 0);
    EXPECT_EQ(state("gong_request_ap_disconnect"), 0);

    // After a warning that ended in GLIDE P. the next one asks for no gong.
    set_state("ap_disconnect_silent", 2);
    press(engage_button);
    frames(1);
    host_.send(key::autopilot_off, 0);
    frames(2);
    EXPECT_TRUE(visible("toggle_pan_gps", 1));
    EXPECT_EQ(state("gong_request_ap_disconnect"), 0);
}

// The main panel turns on the module's own rudder coordination; this panel leaves that off and
// asks the host to coordinate instead. Disengaging from it has to take the host's coordination
// back as well.
TEST_F(Autopilot, SecondPanelEngagesWithTheHostsYawCoordination) {
    press("apseul_kt7m", engage_button);
    const std::vector<std::uint32_t> on = {key::autopilot_on, key::yaw_coordination_on};
    EXPECT_EQ(ids(), on);
    EXPECT_EQ(state("ap_coordination_enabled"), 0);
    EXPECT_EQ(host_.evaluate("(A:AUTO COORDINATION,bool)"), 1);
    frames(1);
    EXPECT_TRUE(visible("apseul_kt7m", engage_lamp));
    press("apseul_kt7m", engage_button);
    // The indexing below needs three events, so a shorter list must end the test here. Further
    // events after the third are allowed.
    ASSERT_GE(keys().size(), 3u);
    EXPECT_EQ(keys()[0].id, key::autopilot_off);
    EXPECT_EQ(keys()[1].id, key::yaw_coordination_off);
    EXPECT_EQ(keys()[2].id, key::autopilot_heading_reference_set);
}

TEST_F(Autopilot, LocVorPicksGpsLocalizerOrVor) {
    engage();
    // GPS gives mode 2 with the nav hold, a localizer mode 3 with the approach hold, and neither
    // of them VOR, mode 1. While the director corrects, VOR uses the heading hold in place of a
    // nav hold.
    struct Case {
        double gps;
        int localizer, correcting;
        int mode;
        std::uint32_t hold_key;
    } cases[] = {
        {1, 0, 0, 2, key::autopilot_nav_hold_on},
        {0, 1, 0, 3, key::autopilot_approach_hold_on},
        {0, 0, 1, 1, key::autopilot_heading_hold_on},
    };
    set_state("fd_vor_heading", 123);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        set("gps_drives_nav", c.gps);
        set_state("nav1_is_localizer", c.localizer);
        set_state("fd_vor_correcting", c.correcting);
        press(loc_vor_button);
        EXPECT_TRUE(sent(c.hold_key));
        frames(1);
        EXPECT_EQ(state("ap_nav_mode"), c.mode);
        EXPECT_TRUE(visible("ap_kt7m", loc_vor_lamp));
        EXPECT_TRUE(sent(c.hold_key)) << "held every frame";
        // The button toggles, so this press also returns the mode to 0 for the next case.
        press(loc_vor_button);  // off again
        EXPECT_TRUE(sent(key::autopilot_nav_hold_off));
        frames(1);
        EXPECT_EQ(state("ap_nav_mode"), 0);
    }
    // VOR while the director corrects: its intercept heading through the heading hold.
    press(loc_vor_button);
    frames(1);
    EXPECT_EQ(last_value(key::autopilot_heading_reference_set), 123);
    EXPECT_EQ(host_.named("autopilot_heading_reference"), 123);
    // Heading hold is borrowed for the intercept here, which must not show up as HDG SEL.
    EXPECT_EQ(state("ap_hdg_sel_mode"), 0);
}

TEST_F(Autopilot, GoAroundFromTheLocalizerClimbsTheTargetToTenDegrees) {
    engage();
    set_state("nav1_is_localizer", 1);
    press(loc_vor_button);
    frames(1);
    ASSERT_EQ(state("ap_nav_mode"), 3);
    set("throttle_lever_1", 0.75);
    // Keeps the climb below 2000 ft/min, the rate at which the target stops rising.
    set_vs_fpm(500);
    frames(1);
    EXPECT_EQ(state("ap_go_around"), 1);
    EXPECT_EQ(state("ap_nav_mode"), 0);
    // The go-around gives up the localizer and carries on laterally in HDG SEL.
    EXPECT_EQ(state("ap_hdg_sel_mode"), 1);
    EXPECT_TRUE(sent(key::autopilot_heading_hold_on));
    frames(1);
    EXPECT_TRUE(visible("ap_kt7m", hdg_sel_lamp));
    // The step depends on where the target stands: below 2 degrees it is 0.001 a frame, so 1.9995
    // becomes 2.0005, and from there 0.01, giving 2.0105. At the top 9.9995 would overshoot and is
    // held at exactly 10.
    set_state("ap_pitch_target", 1.9995);
    frames(1);
    EXPECT_NEAR(state("ap_pitch_target"), 2.0005, 1e-9);
    frames(1);
    EXPECT_NEAR(state("ap_pitch_target"), 2.0105, 1e-9);
    set_state("ap_pitch_target", 9.9995);
    frames(2);
    EXPECT_EQ(state("ap_pitch_target"), 10);
    set_vs_fpm(2000);
    set_state("ap_pitch_target", 5);
    frames(1);
    EXPECT_EQ(state("ap_pitch_target"), 5) << "climbing at 2000 ft/min: no more";
    set("throttle_lever_1", 0.7);
    frames(1);
    EXPECT_EQ(state("ap_go_around"), 0);

    // Inhibited by the host: the localizer stays.
    press(loc_vor_button);
    frames(1);
    set("autopilot_go_around_inhibit", 1);
    set("throttle_lever_2", 0.9);
    frames(2);
    EXPECT_EQ(state("ap_go_around"), 0);
    EXPECT_EQ(state("ap_nav_mode"), 3);
}

TEST_F(Autopilot, PitchWheelMovesTheTargetAndRollsForThreeTicks) {
    engage();
    set_state("ap_pitch_target", 3.0);
    // Set by hand to show that turning the wheel drops altitude hold. One click moves the target
    // by 0.4 degree.
    set_state("ap_alt_hold_mode", 1);
    press(wheel_up_button);
    EXPECT_EQ(state("ap_pitch_target"), 3.4);
    EXPECT_EQ(state("ap_alt_hold_mode"), 0);
    std::vector<bool> up;
    for (int i = 0; i < 5; ++i) {
        frames(1);
        up.push_back(visible("ap_kt7m", wheel_up));
        // The rolling and the resting image exclude each other, so a frame showing both or neither
        // fails.
        EXPECT_NE(visible("ap_kt7m", wheel_up), visible("ap_kt7m", wheel_rest));
        EXPECT_FALSE(visible("apseul_kt7m", wheel_up)) << "the other panel's wheel did not move";
    }
    EXPECT_EQ(up, (std::vector<bool>{true, true, true, false, false}));
    // The second panel moves the same target, 3.4 back to 3.0, but rolls its own wheel.
    press("apseul_kt7m", wheel_dn_button);
    EXPECT_DOUBLE_EQ(state("ap_pitch_target"), 3.0);
    frames(1);
    EXPECT_TRUE(visible("apseul_kt7m", wheel_dn));
    EXPECT_FALSE(visible("apseul_kt7m", wheel_rest));
    // Disengaged: the wheel still rolls, the target stays.
    press(engage_button);
    frames(1);
    press(wheel_dn_button);
    EXPECT_DOUBLE_EQ(state("ap_pitch_target"), 3.0);
    EXPECT_EQ(state("ap_wheel_dn_request"), 1);
}

TEST_F(Autopilot, HdgSelFollowsTheBugAndLeavesWithTheHostsHeadingHold) {
    engage();
    set_state("hsi_heading_bug", 42);
    press(hdg_sel_button);
    frames(1);
    EXPECT_EQ(last_value(key::autopilot_heading_reference_set), 42);
    EXPECT_TRUE(visible("apseul_kt7m", hdg_sel_lamp));
    // The host's heading hold dropped by someone else takes HDG SEL with it.
    host_.send(key::autopilot_heading_hold_off, 0);
    // HDG SEL has to notice that the host's hold is gone and give up, rather than switch it on
    // again.
    frames(2);
    EXPECT_EQ(state("ap_hdg_sel_mode"), 0);
    EXPECT_FALSE(visible("ap_kt7m", hdg_sel_lamp));
    // With the knob out of its detent HDG SEL is refused.
    press(knob_left);
    press(hdg_sel_button);
    EXPECT_EQ(state("ap_hdg_sel_mode"), 0);
}

}  // namespace
}  // namespace panelhost::testing
