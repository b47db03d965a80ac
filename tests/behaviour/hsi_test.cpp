// The HSI and the navigation indicators through the host: the course and heading knobs,
// the COURSE and DME drums, the flags with and without power, the bug digits' timer, the
// second HSI showing what the first decided, the RMIs, the DME indicator, the marker
// lights, and the gong dispatcher with the fire bell. Only these gauges are placed: the
// supplies are set as aircraft state.
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "tokens.h"
#include "sound/sound.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

namespace call = kt7m::sound_call;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// HSI chain positions.
enum Pos {
    // Positions count up from 1, so card is 1, dme_units 16 and bug_hundreds 29; a name added or
    // dropped here shifts every one after it. The tests use the same numbers for hsi_kt7m and
    // hsimini_kt7m, so both chains have to keep this order.
    card = 1, course_arrow, nav_flag, from_triangle, to_triangle, deviation_bar, gs_scale, gs_pointer, gs_flag,
    bug_pointer, aircraft, course_units, course_tens, course_hundreds, dme_window, dme_units, dme_tens,
    dme_hundreds, dme2_legend, dme_shutter, course_knob_day, heading_knob_day, course_knob_night,
    heading_knob_night, off_flag, gps, bug_units, bug_tens, bug_hundreds,
};

// Knob area centres (gauge pixels).
struct Point {
    int x, y;
};
// x gives the direction and y the size of the step: 30 turns down and 72 up, 224 by one and 266 by
// ten.
constexpr Point course_down_1{30, 224}, course_up_1{72, 224}, course_down_10{30, 266}, course_up_10{72, 266};
// The same layout as the course knob, 247 pixels further right.
constexpr Point bug_down_1{277, 224}, bug_up_1{319, 224}, bug_down_10{277, 266}, bug_up_10{319, 266};
constexpr Point dme_selector{250, 40};

class Hsi : public HostTest {
protected:
    Hsi() {
        supplied_by({"ac_phase_a_powered", "ac_phase_c_powered", "ac_engine_instruments_powered", "tadg_running",
                     "radio_bus_1_powered", "radio_bus_2_powered", "pp41_powered", "essential_bus_powered"});
    }

    void SetUp() override {
        HostTest::SetUp();
        // A fatal assertion in the base SetUp ends only that function; without this check the
        // gauges would be placed on a host that failed to start.
        if (HasFatalFailure()) return;
        place("toggle_pan_tadg");  // the sound bank
        for (const char* g : {"hsi_kt7m", "hsimini_kt7m", "vor_kt7m", "adf_kt7m", "dmeinst_kt7m", "omi_kt7m"})
            place(g);
        power(true);
    }

    void click_at(Point p, const char* gauge = "hsi_kt7m") { click(gauge, p.x, p.y); }

    std::uint32_t last_course_sent() {
        for (const KeyEventSent& k : keys())
            if (k.id == key::nav1_obs_set) return k.value;
        ADD_FAILURE() << "no course sent";
        return 0xFFFFFFFFu;
    }

    // Gives the whole state word; callers mask it with call::playing or call::looping.
    kt7m::word sound(const char* name) const { return sound_state(*module_, sound_index(name)); }
    // Runs n updates and counts the gongs they played.
    int gongs(int n_frames) {
        // Cleared before the frames run, so gongs from an earlier step of the test are not counted
        // again.
        clear_sound_calls(*module_);
        frames(n_frames);
        int n = 0;
        for (const SoundCall& c : sound_calls(*module_))
            if (c.kind == call::play && c.sound == sound_index("GONGMONO")) ++n;
        return n;
    }
};

// The course belongs to the host: the knob reckons from nav1_obs_course and sends an event, where
// the heading knob writes its bug directly.
TEST_F(Hsi, CourseKnobSendsTheCourseRoundTheCard) {
    struct Case {
        double course;
        Point area;
        std::uint32_t sent;
    } cases[] = {
        {0.0, course_down_1, 359}, {359.0, course_up_1, 0},   {5.0, course_down_10, 355}, {355.0, course_up_10, 5},
        {120.0, course_up_1, 121}, {120.0, course_down_10, 110}, {350.0, course_up_10, 360}, {10.0, course_down_10, 0},
        // A course between whole degrees, or one the host cannot give, never sends below 0.
        {0.5, course_down_1, 359}, {nan, course_up_1, 1},     {-3.0, course_down_1, 359}, {360.0, course_up_1, 1},
    };
    // The wrap depends on the step. By one, 359 + 1 gives 0; by ten, 350 + 10 stays 360 and only a
    // sum past it wraps, as 355 + 10 = 365 gives 5. NaN and -3 both count as 0, so one up sends 1
    // and one down sends 359.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.course);
        set("nav1_obs_course", c.course);
        // The course is set anew before each click, so no case depends on the event the previous
        // one sent.
        click_at(c.area);
        EXPECT_EQ(last_course_sent(), c.sent);
    }
}

TEST_F(Hsi, HeadingKnobStepsTheBugAndTurnsItsPicture) {
    struct Case {
        unsigned bug;
        Point area;
        unsigned after;
    } cases[] = {
        {350, bug_up_10, 360}, {360, bug_up_1, 0},    {0, bug_down_1, 359}, {5, bug_down_10, 355},
        {358, bug_up_1, 359},  {359, bug_up_1, 0},    {351, bug_up_10, 1},  {10, bug_down_10, 0},
    };
    // As with the course, ten from 350 stays at 360 and ten from 351 gives 1. One up from 360
    // differs: the bug goes to 0, while the course knob sends 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bug);
        set_state("hsi_heading_bug", c.bug);
        click_at(c.area);
        EXPECT_EQ(state("hsi_heading_bug"), c.after);
        EXPECT_EQ(state("bug_digits_request"), 1);
    }
    // The knob picture: 5 a click, 50 for ten, round through 360.
    struct Knob {
        unsigned angle;
        Point area;
        unsigned after;
    } knobs[] = {
        {0, bug_down_1, 360}, {5, bug_down_1, 360}, {10, bug_down_1, 5},  {355, bug_up_1, 360}, {356, bug_up_1, 0},
        {50, bug_down_10, 360}, {300, bug_up_10, 350}, {301, bug_up_10, 0},
    };
    // Down, a result of 0 or less becomes 360, as with 5 - 5 and 50 - 50. Up by one, 355 + 5 stays
    // 360, and 356 + 5 goes to 0, not 1. Up by ten the turn comes sooner: 300 + 50 gives 350, but
    // 301 + 50 = 351 already gives 0.
    for (const Knob& k : knobs) {
        SCOPED_TRACE(k.angle);
        set_state("hsi_heading_knob_angle", k.angle);
        click_at(k.area);
        EXPECT_EQ(state("hsi_heading_knob_angle"), k.after);
    }
    set_state("hsi_course_knob_angle", 0);
    click_at(course_up_10, "hsimini_kt7m");  // the second HSI's knobs are the same knobs
    EXPECT_EQ(state("hsi_course_knob_angle"), 50);
}

TEST_F(Hsi, DmeDrumsStandOnTheirDigitsAndTurnInTheLastFraction) {
    // The window starts off and the first click selects DME 1; without it the drums would not
    // follow dme1_distance.
    click_at(dme_selector);  // DME 1
    struct Case {
        double distance;
        double hundreds, tens, units;
        bool shutter;
    } cases[] = {
        {123.4, 1, 2, 3.4, false},
        {199.995, 1.995, 9.995, 9.995, false},  // every drum turning over together
        {1234.5, 0, 3, 4.5, false},             // past the hundreds strip: 0
        {0.0, 0, 0, 0, false},
        // No distance the host can give: behind the shutter at 0.
        {-1.0, 0, 0, 0, true},
        {nan, 0, 0, 0, true},
        {inf, 0, 0, 0, true},
    };
    // The units drum carries the fraction: 123.4 stands at 1, 2 and 3.4. In 199.995 both lower
    // digits are 9, so the .995 is handed up to the tens and on to the hundreds. For 1234.5 the
    // hundreds count would be 12, which the strip does not have, so that drum shows 0 while tens
    // and units stay right.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        set("dme1_distance", c.distance);
        frames(1);
        // A tolerance, because 199.995 and 123.4 have no exact binary form and the digits are
        // split off by arithmetic.
        EXPECT_NEAR(value("hsi_kt7m", dme_hundreds, 1), c.hundreds, 1e-6);
        EXPECT_NEAR(value("hsi_kt7m", dme_tens, 1), c.tens, 1e-6);
        EXPECT_NEAR(value("hsi_kt7m", dme_units, 1), c.units, 1e-6);
        EXPECT_EQ(visible("hsi_kt7m", dme_shutter), c.shutter);
        EXPECT_EQ(visible("hsimini_kt7m", dme_shutter), c.shutter);
    }
}

TEST_F(Hsi, DmeWindowSelector) {
    set("dme1_distance", 12.0);
    set("dme2_distance", 34.0);
    // One click per step goes DME 1, DME 2, off, DME 1. The distances 12 and 34 end in different
    // digits, so the units drum tells which one is shown. The 0 of the off step is not compared,
    // since that window is closed.
    struct Step {
        bool window, dme2;
        double units;
    } steps[] = {{true, false, 2}, {true, true, 4}, {false, false, 0}, {true, false, 2}};
    for (const Step& s : steps) {
        click_at(dme_selector);
        set_state("dmeinst_selector", s.dme2 ? 2 : 1);  // it writes the same drums
        frames(2);
        for (const char* g : {"hsi_kt7m", "hsimini_kt7m"}) {
            SCOPED_TRACE(g);
            EXPECT_EQ(visible(g, dme_window), s.window);
            EXPECT_EQ(visible(g, dme_units), s.window);
            EXPECT_EQ(visible(g, dme2_legend), s.dme2);
        }
        if (s.window) {
            EXPECT_NEAR(value("hsi_kt7m", dme_units, 1), s.units, 1e-9);
        }
    }
    // DME 2 without its radio bus: behind the shutter.
    click_at(dme_selector);
    // dme2_distance still holds a good 34, so only the lost bus can bring the shutter down.
    set_state("radio_bus_2_powered", 0);
    frames(1);
    EXPECT_TRUE(visible("hsi_kt7m", dme_shutter));
}

// The COURSE drums roll a quarter digit per frame, whether one HSI shows them or both.
class HsiCourseDrums : public HostTest, public ::testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(HsiCourseDrums, RollFrom009To010AQuarterDigitPerFrame) {
    const std::vector<const char*>& gauges = GetParam();
    for (const char* g : gauges) place(g);
    set_state("ac_phase_a_powered", 1);
    set_state("tadg_running", 1);
    set("nav1_obs_course", 9.0);
    frames(60);
    for (const char* g : gauges) {
        EXPECT_EQ(value(g, course_units, 1), 9.0);
        EXPECT_EQ(value(g, course_tens, 1), 0.0);
    }
    set("nav1_obs_course", 10.0);
    const double units[] = {9.25, 9.5, 9.75, 0.0, 0.0};
    const double tens[] = {0.25, 0.5, 0.75, 1.0, 1.0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        frames(1);
        for (const char* g : gauges) {
            SCOPED_TRACE(g);
            EXPECT_NEAR(value(g, course_units, 1), units[i], 1e-9);
            EXPECT_NEAR(value(g, course_tens, 1), tens[i], 1e-9);
        }
    }
    // A course off the card keeps the hundreds drum on its 0..3 strip.
    set("nav1_obs_course", 1.0e12);
    frames(40);
    EXPECT_LE(value("hsi_kt7m", course_hundreds, 1), 4.0);
    EXPECT_GE(value("hsi_kt7m", course_hundreds, 1), 0.0);
}

INSTANTIATE_TEST_SUITE_P(OneOrBothHsis, HsiCourseDrums,
                         ::testing::Values(std::vector<const char*>{"hsi_kt7m"},
                                           std::vector<const char*>{"hsi_kt7m", "hsimini_kt7m"}),
                         [](const auto& info) { return info.param.size() == 1 ? "Alone" : "BothPlaced"; });

TEST_F(Hsi, FlagsWithAndWithoutPower) {
    set("dme_distance", 10.0);
    set("nav1_to_from", 1);
    set("nav1_station_flags", 0xC0);  // an ILS
    set("glideslope_received", 0.0);
    // Losing phase A, the TADG or the host's electrics shows every flag and hides TO. Losing only
    // radio bus 1 leaves OFF hidden and TO in view. The glide slope flag shows even with full
    // power, because the station has a glide slope that is not being received.
    struct Case {
        const char* what;
        const char* flag;  // supply taken away, or a host failure set to 1
        bool host;
        bool off, nav, gs, to, shutter;
    } cases[] = {
        {"everything powered", nullptr, false, false, false, true, true, false},
        {"no AC phase A", "ac_phase_a_powered", false, true, true, true, false, true},
        {"no TADG", "tadg_running", false, true, true, true, false, true},
        {"no radio bus 1", "radio_bus_1_powered", false, false, true, true, true, true},
        {"electrical failure", "electrical_failure", true, true, true, true, false, true},
        {"HSI failure: the OFF flag only", "hsi_failure", true, true, false, true, true, false},
    };
    // The window has to be open first, or the shutter column would tell nothing.
    click_at(dme_selector);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        power(true);
        set("electrical_failure", 0);
        set("hsi_failure", 0);
        // One frame with everything restored, so the flags of the previous case are gone before
        // the next fault is applied.
        frames(1);
        if (c.flag != nullptr) {
            // Failures are host variables that go to 1, supplies are aircraft state that goes to
            // 0, hence the two setters.
            if (c.host)
                set(c.flag, 1);
            else
                set_state(c.flag, 0);
        }
        frames(2);
        for (const char* g : {"hsi_kt7m", "hsimini_kt7m"}) {
            SCOPED_TRACE(g);
            EXPECT_EQ(visible(g, off_flag), c.off);
            EXPECT_EQ(visible(g, nav_flag), c.nav);
            EXPECT_EQ(visible(g, gs_flag), c.gs);
            EXPECT_FALSE(visible(g, gs_scale));
            EXPECT_EQ(visible(g, to_triangle), c.to);
            EXPECT_FALSE(visible(g, from_triangle));
            EXPECT_EQ(visible(g, dme_shutter), c.shutter);
        }
    }
    // Glide slope received: the scale instead of the flag; FROM instead of TO.
    power(true);
    set("hsi_failure", 0);
    set("glideslope_received", 1.0);
    set("nav1_to_from", 2);
    frames(2);
    EXPECT_TRUE(visible("hsimini_kt7m", gs_scale));
    EXPECT_FALSE(visible("hsimini_kt7m", gs_flag));
    EXPECT_TRUE(visible("hsimini_kt7m", from_triangle));
    EXPECT_FALSE(visible("hsimini_kt7m", to_triangle));
    // 0xC0 is 0x80 and 0x40 together, the two bits the RMI cases try one at a time, so both states
    // are set.
    EXPECT_EQ(state("nav1_has_glideslope"), 1);
    EXPECT_EQ(state("nav1_is_localizer"), 1);
    // A distance the host cannot give raises the NAV flag.
    set("dme_distance", nan);
    frames(1);
    EXPECT_TRUE(visible("hsi_kt7m", nav_flag));
}

TEST_F(Hsi, PointersCardAndDeviation) {
    set("heading", 90.0);
    set("nav1_obs_course", 45.0);
    set_state("hsi_heading_bug", 100);
    set("nav1_cdi_needle", 20.0);
    frames(1);
    // Both pointers are the setting less the heading plus 360: 45 - 90 + 360 = 315 and 100 - 90 +
    // 360 = 370. The second is not brought back to 10.
    EXPECT_EQ(state("hsi_course_pointer"), 315);
    EXPECT_EQ(state("hsi_bug_pointer"), 370);
    EXPECT_EQ(value("hsi_kt7m", card, 2), 90.0);
    EXPECT_EQ(value("hsi_kt7m", deviation_bar, 0), 20.0);
    // Without power they keep their last values; the bar centres.
    set_state("tadg_running", 0);
    set("heading", 180.0);
    // With the new heading the course pointer would go to 45 - 180 + 360 = 225, so 315 proves that
    // it is frozen.
    frames(1);
    EXPECT_EQ(state("hsi_course_pointer"), 315);
    EXPECT_EQ(state("hsi_card_heading"), 90.0);
    EXPECT_EQ(value("hsi_kt7m", deviation_bar, 0), 0.0);
    // A host heading that is not a number: the pointers stay on a value, the card stays put.
    set_state("tadg_running", 1);
    set("heading", nan);
    frames(1);
    EXPECT_EQ(state("hsi_card_heading"), 90.0);
    // The two differ on a bad heading: the card keeps its 90, while the pointer goes to 0 and not
    // back to its last 315.
    EXPECT_EQ(state("hsi_course_pointer"), 0);
}

TEST_F(Hsi, GlideSlopePointerFollowsAndParks) {
    set("nav1_station_flags", 0x40);
    set("glideslope_needle", 0.0);  // target 6
    frames(1);
    // The pointer starts from 0 and moves one step a frame, so it reaches its target of 6 on the
    // sixth frame.
    EXPECT_EQ(state("hsi_gs_pointer"), 1.0);
    frames(5);
    EXPECT_EQ(state("hsi_gs_pointer"), 6.0);
    set("glideslope_needle", 500.0);  // far above the scale: stops at 11
    frames(20);
    EXPECT_EQ(state("hsi_gs_pointer"), 11.0);
    set("glideslope_needle", nan);
    frames(3);
    EXPECT_EQ(state("hsi_gs_pointer"), 11.0);
    set("nav1_station_flags", 0);
    // With no glide slope bit the target is the parking place at -1, twelve steps from 11, which
    // fit into these 20 frames.
    frames(20);
    EXPECT_EQ(state("hsi_gs_pointer"), -1.0);
}

TEST_F(Hsi, BugDigitsStayWhileTheKnobTurnsAndGo30TicksAfter) {
    set_state("hsi_heading_bug", 123);
    click_at(bug_up_1);
    frames(2);
    EXPECT_TRUE(visible("hsi_kt7m", bug_units));
    EXPECT_TRUE(visible("hsimini_kt7m", bug_hundreds));
    EXPECT_EQ(value("hsi_kt7m", bug_hundreds, 1), 1.0);
    EXPECT_EQ(value("hsi_kt7m", bug_tens, 1), 2.0);
    EXPECT_EQ(value("hsi_kt7m", bug_units, 1), 4.0);
    // Six rounds of ten frames make 60, twice the time the digits stay, so they are still there
    // only because each click starts the time again.
    for (int i = 0; i < 6; ++i) {
        frames(8);
        click_at(bug_up_1);
        frames(2);
        EXPECT_TRUE(visible("hsi_kt7m", bug_tens)) << "click " << i;
    }
    // With the two frames after the last click this makes 28, still inside the 30 ticks; the next
    // six make 34, past them.
    frames(26);
    EXPECT_TRUE(visible("hsi_kt7m", bug_tens));
    frames(6);
    EXPECT_FALSE(visible("hsi_kt7m", bug_tens));
    EXPECT_FALSE(visible("hsimini_kt7m", bug_tens));
    // A bug written from outside: the digits stay on their strips.
    click_at(bug_up_1);
    set_state("hsi_heading_bug", 98765);
    frames(1);
    EXPECT_TRUE(visible("hsi_kt7m", bug_hundreds));
    EXPECT_EQ(value("hsi_kt7m", bug_hundreds, 1), 3.0);
    EXPECT_LE(value("hsi_kt7m", bug_tens, 1), 9.0);
}

TEST_F(Hsi, GpsAnnunciatorAndNightKnobs) {
    set("gps_drives_nav", 1.0);
    state("night_lighting");
    set_state("night_lighting", 1);
    frames(1);
    for (const char* g : {"hsi_kt7m", "hsimini_kt7m"}) {
        SCOPED_TRACE(g);
        EXPECT_TRUE(visible(g, gps));
        EXPECT_TRUE(visible(g, course_knob_night));
        EXPECT_FALSE(visible(g, course_knob_day));
    }
    // gps_drives_nav is still 1, so the annunciator goes out for want of the TADG alone. The knob
    // pictures need no supply and go back to day.
    set_state("tadg_running", 0);
    set_state("night_lighting", 0);
    frames(1);
    EXPECT_FALSE(visible("hsimini_kt7m", gps));
    EXPECT_TRUE(visible("hsimini_kt7m", heading_knob_day));
}

TEST_F(Hsi, RmiNeedles) {
    struct Case {
        const char* what;
        double bearing;
        int station_flags;
        const char* unpowered;
        double needle;
    } cases[] = {
        {"VOR at 45", 45.0, 0, nullptr, 315.0},
        {"VOR at 180", 180.0, 0, nullptr, 90.0},
        {"ILS: parked", 45.0, 0x80, nullptr, 0.0},
        {"glide slope bit: parked", 45.0, 0x40, nullptr, 0.0},
        {"no radio bus", 45.0, 0, "radio_bus_1_powered", 0.0},
        {"no bearing from the host", nan, 0, nullptr, 0.0},
    };
    // The needle is the bearing less 90, kept within the circle: 45 gives 315 and 180 gives 90. A
    // station with either ILS bit, a dead bus or a bad bearing parks it at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        power(true);
        if (c.unpowered) set_state(c.unpowered, 0);
        set("nav1_bearing", c.bearing);
        set("nav1_station_flags", c.station_flags);
        set("adf1_bearing", c.bearing);
        frames(1);
        EXPECT_EQ(state("rmi_nav1_needle"), c.needle);
        // The station flags belong to NAV 1; the ADF takes no notice of them, so it is compared
        // only where they are 0.
        if (c.station_flags == 0) {
            EXPECT_EQ(state("adf1_needle"), c.needle);
        }
    }
    power(true);
    set("heading", 270.0);
    set("nav2_bearing", 100.0);
    set("nav2_station_flags", 0);
    host_.set_expression("(A:ADF Radial:2,radians)", std::numbers::pi);
    frames(1);
    EXPECT_EQ(state("rmi_card_heading"), 270.0);
    EXPECT_EQ(state("adf_card_heading"), 270.0);
    // 100 - 90 = 10 with the heading at 270, so the heading turns the card and does not enter the
    // needle.
    EXPECT_EQ(state("rmi_nav2_needle"), 10.0);
    EXPECT_NEAR(state("adf2_bearing"), 180.0, 1e-9);
    EXPECT_NEAR(state("adf2_needle"), 90.0, 1e-9);
    // A radial the host cannot give, or too big for degrees, leaves the last bearing.
    for (double radial : {nan, 1e308, -std::numeric_limits<double>::infinity()}) {
        // 1e308 is finite in radians, but multiplied by 180/pi, about 57.3, it passes the largest
        // double and becomes infinite, so the check has to hold after the conversion too.
        host_.set_expression("(A:ADF Radial:2,radians)", radial);
        frames(1);
        EXPECT_NEAR(state("adf2_bearing"), 180.0, 1e-9) << radial;
        EXPECT_NEAR(state("adf2_needle"), 90.0, 1e-9) << radial;
    }
    set_state("ac_phase_c_powered", 0);
    frames(1);
    EXPECT_EQ(state("adf2_needle"), 0.0);
}

TEST_F(Hsi, DmeIndicator) {
    // Chain positions of this indicator; the names hide the fixture-wide ones only inside this
    // test.
    enum { units = 1, tens, hundreds, shutter, miles, dme2 };
    set("dme1_distance", 45.6);
    set("dme2_distance", -1.0);
    frames(1);
    EXPECT_TRUE(visible("dmeinst_kt7m", miles));
    EXPECT_FALSE(visible("dmeinst_kt7m", shutter));
    click("dmeinst_kt7m", 50, 30);
    frames(1);
    EXPECT_TRUE(visible("dmeinst_kt7m", dme2));
    EXPECT_FALSE(visible("dmeinst_kt7m", miles));
    EXPECT_FALSE(visible("dmeinst_kt7m", shutter));  // the previous frame's finding
    frames(1);
    EXPECT_TRUE(visible("dmeinst_kt7m", shutter));
    EXPECT_EQ(value("dmeinst_kt7m", units, 1), 0.0);
    click("dmeinst_kt7m", 50, 30);
    // Two frames for the same reason: the shutter follows the selection one frame late.
    frames(2);
    EXPECT_FALSE(visible("dmeinst_kt7m", shutter));
    EXPECT_NEAR(value("dmeinst_kt7m", units, 1), 5.6, 1e-9);
    EXPECT_EQ(value("dmeinst_kt7m", tens, 1), 4.0);
    EXPECT_EQ(value("dmeinst_kt7m", hundreds, 1), 0.0);
}

TEST_F(Hsi, MarkerLights) {
    struct Case {
        double beacon;
        bool powered;
        bool outer, middle, inner;
    } cases[] = {
        {1.0, true, true, false, false}, {2.0, true, false, true, false}, {3.0, true, false, false, true},
        {0.0, true, false, false, false}, {nan, true, false, false, false}, {2.0, false, false, false, false},
    };
    // The last case repeats beacon 2 without PP41, so the dark middle light comes from the supply.
    // NaN lights none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beacon);
        set_state("pp41_powered", c.powered ? 1 : 0);
        set("marker_beacon", c.beacon);
        frames(1);
        EXPECT_EQ(visible("omi_kt7m", 1), c.outer);
        EXPECT_EQ(visible("omi_kt7m", 2), c.middle);
        EXPECT_EQ(visible("omi_kt7m", 3), c.inner);
    }
}

TEST_F(Hsi, GongServesOneRequestAtATimeInPriorityOrder) {
    set_state("gong_request_ice", 1);
    set_state("gong_request_elec", 1);
    // A request is 1 while it waits and 2 once its gong has sounded. gong_current holds the code
    // of the warning being served, here 3 for the electrical one, which goes before ice with 8.
    EXPECT_EQ(gongs(1), 1);
    EXPECT_EQ(state("gong_request_elec"), 2);
    EXPECT_EQ(state("gong_request_ice"), 1);
    EXPECT_EQ(state("gong_current"), 3);
    // While gong_current is not 0 the dispatcher stays silent, so the ice request is still
    // waiting.
    EXPECT_EQ(gongs(5), 0);
    // The electrical warning ends: its source gives the code back.
    set_state("gong_request_elec", 0);
    set_state("gong_current", 0);
    EXPECT_EQ(gongs(1), 1);
    EXPECT_EQ(state("gong_request_ice"), 2);
    EXPECT_EQ(state("gong_current"), 8);
    // Both fuel temperature sides are served by one gong.
    set_state("gong_current", 0);
    set_state("gong_request_lh_fuel_temp", 1);
    set_state("gong_request_rh_fuel_temp", 1);
    EXPECT_EQ(gongs(1), 1);
    EXPECT_EQ(state("gong_request_lh_fuel_temp"), 2);
    EXPECT_EQ(state("gong_request_rh_fuel_temp"), 2);
    EXPECT_EQ(state("gong_current"), 4);
    // Without the essential bus the request waits.
    set_state("gong_current", 0);
    set_state("essential_bus_powered", 0);
    set_state("gong_request_cabin_alt", 1);
    // The request is kept at 1, not dropped, and sounds on the first frame after the bus returns.
    EXPECT_EQ(gongs(3), 0);
    EXPECT_EQ(state("gong_request_cabin_alt"), 1);
    set_state("essential_bus_powered", 1);
    EXPECT_EQ(gongs(1), 1);
    EXPECT_EQ(state("gong_current"), 13);
}

TEST_F(Hsi, FireBellLoopsWhileAskedAndStopsWithoutEssentialPower) {
    set_state("fire_bell_request", 1);
    frames(2);
    EXPECT_TRUE(sound("SONNERIE") & call::looping);
    set_state("fire_bell_request", 0);
    frames(1);
    EXPECT_FALSE(sound("SONNERIE") & call::playing);
    set_state("fire_bell_request", 1);
    frames(1);
    EXPECT_TRUE(sound("SONNERIE") & call::playing);
    set_state("essential_bus_powered", 0);
    frames(1);
    EXPECT_FALSE(sound("SONNERIE") & call::playing);
    // Unlike a gong, the bell request is cleared with the bus, so the bell stays silent when power
    // returns until somebody asks again.
    EXPECT_EQ(state("fire_bell_request"), 0);
    // The request dropped in the same frame as the bus: the bell stops all the same.
    set_state("essential_bus_powered", 1);
    set_state("fire_bell_request", 1);
    frames(1);
    EXPECT_TRUE(sound("SONNERIE") & call::playing);
    set_state("essential_bus_powered", 0);
    set_state("fire_bell_request", 0);
    frames(1);
    EXPECT_FALSE(sound("SONNERIE") & call::playing);
}

}  // namespace
}  // namespace panelhost::testing
