// The airspeed indicators, the Mach indicator and the overspeed warning through the host:
// reference speeds and the speed window, the speed buttons and bug knobs of both
// indicators, the needles' motion, the take-off callouts, and the overspeed rattle.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "sound/sound.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

namespace call = kt7m::sound_call;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The weight is read through an expression, so tests set it with set_expression() and not with
// set() like the other host values.
constexpr const char* weight = "(A:TOTAL WEIGHT,kilogram)";

// Chain positions of ias_kt7m.
constexpr int takeoff_lit = 5, landing_lit = 6, legends_vr = 7, legends_vapp = 8;
// The positions from legends_vr to upper_hundreds are consecutive. Loops starting at legends_vr
// cover the legends and the six drums, and loops starting at lower_units cover the drums alone.
constexpr int lower_units = 9, lower_tens = 10, lower_hundreds = 11, upper_units = 12, upper_tens = 13,
              upper_hundreds = 14;

// The gauges are placed together because they share state: a button on either airspeed indicator
// sets the same bugs, and its light is checked on ias_kt7m. Tests set host values, run frames and
// read needles, drums, state or the sound log. The aircraft starts on the ground.
class Airspeed : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // A fatal assertion in the base SetUp() only leaves that function, so without this check
        // the gauges would still be placed on a host that failed to start.
        if (HasFatalFailure()) return;
        place("toggle_pan_tadg");  // the sound bank
        place("ias_kt7m");
        place("iasmini_kt7m");
        place("mach_kt7m");
        place("vmo_kt7m");
        set("on_ground", 1);
    }

    void load(double kg, double flaps) {
        host_.set_expression(weight, kg);
        set("flaps_angle", flaps);
    }

    // The speed window's rows as the drums show them: "148/153".
    std::string window() {
        // A drum value is a number with a possible fraction. Cutting it to an int gives one
        // character per drum, so the text can be compared as a whole.
        auto digit = [&](int pos) { return std::to_string(static_cast<int>(value("ias_kt7m", pos, 1))); };
        return digit(upper_hundreds) + digit(upper_tens) + digit(upper_units) + "/" + digit(lower_hundreds) +
               digit(lower_tens) + digit(lower_units);
    }

    // The sounds played once since the last clear, by name.
    std::vector<std::string> played() {
        // The names stay in the order in which they were played, so comparing the list also checks
        // the order of the callouts.
        std::vector<std::string> names;
        for (const SoundCall& c : sound_calls(*module_))
            if (c.kind == call::play && sound_name(c.sound)) names.push_back(sound_name(c.sound));
        return names;
    }
    kt7m::word crecelle() const { return sound_state(*module_, sound_index("CRECELLE")); }
};

using Names = std::vector<std::string>;

// ---- Reference speeds and the speed window ------------------------------------------------

struct SpeedsCase {
    // VREF is 62 + 0.0014375 per kilogram, so 60000 kg gives 62 + 86.25 = 148.25. Flaps then
    // decide what is added: at 15 degrees VR is 5 above VREF and VAPP 10 above, at 45 degrees VAPP
    // is 5 below.
    double kg, flaps, spoiler;
    bool on_ground;
    double vref, vr, vapp;
    const char* window;
};

class ReferenceSpeeds : public Airspeed, public ::testing::WithParamInterface<SpeedsCase> {};

TEST_P(ReferenceSpeeds, FollowWeightAndFlapsAndShowInTheWindow) {
    const SpeedsCase& c = GetParam();
    load(c.kg, c.flaps);
    set("spoiler_left_position", c.spoiler);
    set("on_ground", c.on_ground ? 1 : 0);
    // The window is off at the start, so without this click its drums and legends would be hidden
    // and the visibility checks below would fail.
    click("ias_kt7m", 100, 80);  // the speed window on
    frames(1);
    EXPECT_DOUBLE_EQ(state("vref"), c.vref);
    EXPECT_DOUBLE_EQ(state("vr"), c.vr);
    EXPECT_DOUBLE_EQ(state("vapp"), c.vapp);
    EXPECT_DOUBLE_EQ(state("v1"), c.vr - 10);
    // The fraction is dropped, not rounded: 134.5 becomes 134, as the window also shows. The whole
    // VR matters again for the VR callout.
    EXPECT_EQ(state("vr_whole"), std::trunc(c.vr));
    // The upper row is VREF and the lower row is VR on the ground or VAPP in flight. The window
    // stops at 100 and 199 while the speeds themselves do not: at 20000 kg vref is 90.75 but the
    // window reads 100.
    EXPECT_EQ(window(), c.window);
    EXPECT_EQ(visible("ias_kt7m", legends_vr), c.on_ground);
    EXPECT_EQ(visible("ias_kt7m", legends_vapp), !c.on_ground);
}

// spoiler_transit_threshold is 1000 at start.
INSTANTIATE_TEST_SUITE_P(
    Flaps, ReferenceSpeeds,
    ::testing::Values(SpeedsCase{60000, 15, 0, true, 148.25, 153.25, 158.25, "148/153"},
                      SpeedsCase{60000, 15, 0, false, 148.25, 153.25, 158.25, "148/158"},
                      SpeedsCase{60000, 4, 0, true, 148.25, 163.25, 163.25, "148/163"},
                      SpeedsCase{60000, 9, 0, false, 148.25, 157.25, 163.25, "148/163"},
                      SpeedsCase{60000, 29, 0, false, 148.25, 153.25, 152.25, "148/152"},
                      SpeedsCase{60000, 34, 0, false, 148.25, 153.25, 150.25, "148/150"},
                      SpeedsCase{60000, 39, 1000, false, 148.25, 153.25, 148.25, "148/148"},
                      SpeedsCase{60000, 39, 1001, false, 148.25, 153.25, 153.25, "148/153"},
                      SpeedsCase{60000, 45, 0, false, 148.25, 153.25, 143.25, "148/143"},
                      SpeedsCase{40000, 0, 0, true, 119.5, 134.5, 134.5, "119/134"},
                      // Off the window's 100..199: the drums stop at their strip's ends.
                      SpeedsCase{20000, 45, 0, false, 90.75, 95.75, 85.75, "100/100"},
                      SpeedsCase{100000, 0, 0, true, 205.75, 220.75, 220.75, "199/199"}));

TEST_F(Airspeed, SpeedWindowStartsOffAndItsClickAreaTogglesIt) {
    load(60000, 15);
    frames(1);
    // Includes the legends, which must be dark with the window off. With it on, just the drums are
    // checked here, as the legend shown depends on whether the aircraft is on the ground.
    for (int p = legends_vr; p <= upper_hundreds; ++p) EXPECT_FALSE(visible("ias_kt7m", p)) << p;
    click("ias_kt7m", 100, 80);
    frames(1);
    for (int p = lower_units; p <= upper_hundreds; ++p) EXPECT_TRUE(visible("ias_kt7m", p)) << p;
    click("ias_kt7m", 100, 80);
    frames(1);
    for (int p = legends_vr; p <= upper_hundreds; ++p) EXPECT_FALSE(visible("ias_kt7m", p)) << p;
}

// ---- Speed buttons --------------------------------------------------------------------------

struct ButtonCase {
    const char* gauge;
    int x, y;  // the button
    double kg, flaps;
    // The take-off button sets bug 1 to the whole VR; bug 2 becomes 163 for VR 160 but 150 for VR
    // 120. The landing button sets the whole VREF and 25 above it, such as 148 and 173.
    int bug1, bug2, lit;
};

class SpeedButtons : public Airspeed, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SpeedButtons, SetTheBugsAndStayLitForTwoSeconds) {
    const ButtonCase& c = GetParam();
    load(c.kg, c.flaps);
    // Brings the reference speeds in line with the new weight and flaps before the button is
    // pressed.
    frames(1);
    click(c.gauge, c.x, c.y);
    frames(1);
    EXPECT_EQ(state("speed_bug_1"), c.bug1);
    EXPECT_EQ(state("speed_bug_2"), c.bug2);
    EXPECT_TRUE(visible("ias_kt7m", c.lit));
    // Moving the bugs while the light is on is not undone by the button.
    set_state("speed_bug_1", 200);
    // With the frame after the click this makes 36 frames with the light on, two seconds at 18
    // frames per second; the next frame puts it out. Bug 1 staying at 200 shows that the button
    // sets the bugs once and not throughout that time.
    frames(35);
    EXPECT_TRUE(visible("ias_kt7m", c.lit));
    EXPECT_EQ(state("speed_bug_1"), 200);
    frames(1);
    EXPECT_FALSE(visible("ias_kt7m", c.lit));
    EXPECT_EQ(state("takeoff_speeds_request") + state("landing_speeds_request"), 0);
}

// VR 120.3 kt (flaps 20 at 37 078 kg), VR 160.3 kt (64 904 kg); VREF 148.25 and 119.5 kt.
INSTANTIATE_TEST_SUITE_P(
    Bugs, SpeedButtons,
    ::testing::Values(ButtonCase{"ias_kt7m", 10, 180, 37078, 20, 120, 150, takeoff_lit},
                      ButtonCase{"ias_kt7m", 10, 180, 64904, 20, 160, 163, takeoff_lit},
                      ButtonCase{"iasmini_kt7m", 10, 180, 64904, 20, 160, 163, takeoff_lit},
                      ButtonCase{"ias_kt7m", 180, 180, 60000, 15, 148, 173, landing_lit},
                      ButtonCase{"iasmini_kt7m", 180, 180, 40000, 15, 119, 144, landing_lit}));

// ---- Bug knobs --------------------------------------------------------------------------------

struct KnobCase {
    const char* what;
    int x;  // the knob, in the top row
    int bug1, bug2, want1, want2;
};

TEST_F(Airspeed, BugKnobsKeepTheBugsApartAndOnTheirRing) {
    // The knobs keep bug 2 at least 3 above bug 1, pushing the other bug along when needed:
    // 100/103 with bug 1 up becomes 101/104. To leave room for that gap, bug 1 runs from 80 to 247
    // and bug 2 from 83 to 250.
    const KnobCase cases[] = {
        {"bug 1 up pushes bug 2 three above", 30, 100, 103, 101, 104},
        {"bug 1 up leaves bug 2 four above", 30, 100, 104, 101, 104},
        {"bug 1 up stops at 247", 30, 247, 250, 247, 250},
        {"bug 1 down stops at 80", 5, 80, 150, 80, 150},
        {"bug 1 down", 5, 120, 150, 119, 150},
        {"bug 2 down pushes bug 1 three below", 160, 100, 103, 99, 102},
        {"bug 2 down leaves bug 1 four below", 160, 100, 104, 100, 103},
        {"bug 2 down stops at 83", 160, 80, 83, 80, 83},
        {"bug 2 up stops at 250", 190, 100, 250, 100, 250},
        {"bug 2 up", 190, 100, 200, 100, 201},
    };
    for (const char* gauge : {"ias_kt7m", "iasmini_kt7m"})
        for (const KnobCase& c : cases) {
            SCOPED_TRACE(std::string(gauge) + ": " + c.what);
            // Both bugs are set afresh for each case, and no frame runs before the check, so the
            // result comes from the click alone.
            set_state("speed_bug_1", c.bug1);
            set_state("speed_bug_2", c.bug2);
            click(gauge, c.x, 20);
            EXPECT_EQ(state("speed_bug_1"), c.want1);
            EXPECT_EQ(state("speed_bug_2"), c.want2);
        }
}

TEST_F(Airspeed, BugKnobsRepeatWhileHeld) {
    // Bug 2 is put far away so that the five steps of bug 1 do not push it.
    set_state("speed_bug_1", 100);
    set_state("speed_bug_2", 200);
    click("ias_kt7m", 30, 20, MouseButton::left, 5);
    EXPECT_EQ(state("speed_bug_1"), 105);
}

// ---- Needles ------------------------------------------------------------------------------------

TEST_F(Airspeed, AirspeedNeedleRisesTenKnotsAFrameAndFallsAtOnce) {
    set("indicated_airspeed", 0);
    frames(1);
    EXPECT_EQ(value("ias_kt7m", 1), 0);
    set("indicated_airspeed", 100);
    // From 0 to 100 at 10 knots per frame takes exactly ten frames, and both indicators must show
    // the same point on the way.
    for (int k = 1; k <= 10; ++k) {
        frames(1);
        EXPECT_EQ(value("ias_kt7m", 1), 10 * k);
        EXPECT_EQ(value("iasmini_kt7m", 1), 10 * k);
    }
    set("indicated_airspeed", 35);
    frames(1);
    EXPECT_EQ(value("ias_kt7m", 1), 35);
    // A value the host cannot give leaves the needle where it stands.
    set("indicated_airspeed", nan);
    frames(1);
    EXPECT_EQ(value("ias_kt7m", 1), 35);
}

TEST_F(Airspeed, NeedlesKeepToTheirDialsAndWriteTheStopBack) {
    set("indicated_airspeed", 600);
    set("barber_pole_speed", 350 * 128);
    // The needle needs 40 frames to reach its stop at 400, so 60 leave a margin. The barber pole
    // value comes in 128ths of a knot, hence the factor.
    frames(60);
    EXPECT_EQ(value("ias_kt7m", 1), 400);
    EXPECT_EQ(state("ias_display"), 400);
    EXPECT_EQ(value("ias_kt7m", 2), 350);
    EXPECT_EQ(value("iasmini_kt7m", 2), 350);
    set("barber_pole_speed", 500 * 128);
    frames(1);
    EXPECT_EQ(value("ias_kt7m", 2), 400);
    // The ring of the needles is 80 to 250 for both bugs, and here no gap of 3 is enforced. The
    // clamped values are written back to the state, so a later knob click starts from the shown
    // position.
    set_state("speed_bug_1", 300);
    set_state("speed_bug_2", 10);
    frames(1);
    EXPECT_EQ(value("ias_kt7m", 3), 250);
    EXPECT_EQ(value("ias_kt7m", 4), 80);
    EXPECT_EQ(state("speed_bug_1"), 250);
    EXPECT_EQ(state("speed_bug_2"), 80);
}

TEST_F(Airspeed, MachNeedleFollowsTheHostAndRunsDownWhenFailed) {
    set("mach_raw", 3000);
    frames(1);
    EXPECT_EQ(value("mach_kt7m", 1), 0);
    set("mach_raw", 10240);
    frames(1);
    EXPECT_EQ(value("mach_kt7m", 1), 10);
    // The needle moves 10 per frame, so the remaining 497 take 50 frames and the other ten show
    // that it rests at 507.
    frames(60);
    EXPECT_EQ(value("mach_kt7m", 1), 507);
    set("mach_indicator_fail", 1);
    // On a failure the needle runs down at the same 10 per frame instead of dropping at once: 507
    // to 497, then on to 0.
    frames(1);
    EXPECT_EQ(value("mach_kt7m", 1), 497);
    frames(60);
    EXPECT_EQ(value("mach_kt7m", 1), 0);
    set("mach_indicator_fail", 0);
    set("mach_raw", nan);
    frames(2);
    EXPECT_EQ(value("mach_kt7m", 1), 0);
    set("mach_raw", 40000);  // beyond the dial
    frames(200);
    EXPECT_EQ(value("mach_kt7m", 1), 1000);
}

// ---- Take-off callouts ------------------------------------------------------------------------

TEST_F(Airspeed, CalloutsSoundOncePerTakeOffRunAndRearmWithTheLeversBack) {
    load(60000, 15);  // V1 143.25, VR 153
    set("throttle_lever_1", 0.85);
    set("throttle_lever_2", 0.5);
    struct Step {
        double ias;
        Names sounds;
    };
    // The callouts follow the host's speed and not the needle, which is still rising at 10 knots
    // per frame. V1 is compared with its fraction, so 143 is silent and 143.25 sounds, but VR
    // sounds at its whole number, 153. Slowing to 70 does not arm the callouts again.
    const Step run[] = {{0, {}},          {79.9, {}},        {80, {"V80KTS"}}, {143, {}},
                        {143.25, {"V1KTS"}}, {152.9, {}},    {153, {"VRKTS"}}, {160, {}},
                        {70, {}},         {160, {}}};
    for (const Step& s : run) {
        SCOPED_TRACE(s.ias);
        set("indicated_airspeed", s.ias);
        clear_sound_calls(*module_);
        frames(1);
        EXPECT_EQ(played(), s.sounds);
    }
    // Levers back: the callouts are armed again, and a jump sounds all three at once.
    set("throttle_lever_1", 0.79);
    // This frame is needed for the panel to see both levers below 0.8, which arms the callouts.
    // One lever at 0.8 is then enough for take-off power.
    frames(1);
    set("throttle_lever_2", 0.8);
    clear_sound_calls(*module_);
    frames(1);
    EXPECT_EQ(played(), (Names{"V80KTS", "V1KTS", "VRKTS"}));
}

TEST_F(Airspeed, NoCalloutsInFlightOrWithoutTakeOffPower) {
    load(60000, 15);
    set("indicated_airspeed", 200);
    // At 200 knots the three callout speeds are passed, so silence is due to the other condition
    // in each case: in flight, levers just below 0.8, or levers without a usable value.
    for (auto [ground, lever] : {std::pair{0.0, 1.0}, {1.0, 0.79}, {1.0, nan}}) {
        SCOPED_TRACE(::testing::Message() << ground << " " << lever);
        set("on_ground", ground);
        set("throttle_lever_1", lever);
        set("throttle_lever_2", lever);
        clear_sound_calls(*module_);
        frames(2);
        EXPECT_EQ(played(), Names{});
    }
}

// ---- Overspeed --------------------------------------------------------------------------------

TEST_F(Airspeed, OverspeedRattlesAndLightsAbove320KtOrTheMachLimitWithDcPower) {
    struct Case {
        double dc, ias, mach;
        bool over;
    };
    // Either limit is enough and both are inclusive: 320 knots, or 15600 in the host's Mach units.
    // The first case stays just under both. NaN counts as not over, and without DC even clear
    // excesses give no warning.
    const Case cases[] = {
        {1, 319.9, 15599, false}, {1, 320, 0, true},    {1, 0, 15600, true},
        {0, 400, 20000, false},   {1, nan, nan, false}, {1, 250, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dc << " " << c.ias << " " << c.mach);
        set_state("dc_power_available", c.dc);
        set("indicated_airspeed", c.ias);
        set("mach_raw", c.mach);
        frames(2);
        EXPECT_EQ(state("overspeed"), c.over);
        EXPECT_EQ(visible("vmo_kt7m", 0), c.over);
        // Both flags are checked, as the rattle has to be set to repeat and be sounding. The cases
        // alternate, so they also show that it stops when the overspeed ends or DC is lost.
        EXPECT_EQ((crecelle() & call::looping) != 0, c.over);
        EXPECT_EQ((crecelle() & call::playing) != 0, c.over);
    }
}

// ---- Host values that are not numbers --------------------------------------------------------

TEST_F(Airspeed, ValuesTheHostCannotGiveLeaveTheWindowOnItsStrips) {
    load(60000, 15);
    click("ias_kt7m", 100, 80);
    frames(1);
    for (double bad : {nan, std::numeric_limits<double>::infinity(), -1e300}) {
        SCOPED_TRACE(bad);
        host_.set_expression(weight, bad);
        set("flaps_angle", bad);
        set("spoiler_left_position", bad);
        set("barber_pole_speed", bad);
        set("tick18", bad);
        // The button is pressed with every input unusable, so the bugs and the light's timing are
        // exercised on bad values too.
        click("ias_kt7m", 10, 180);
        frames(2);
        for (int p = lower_units; p <= upper_hundreds; ++p) {
            const double v = value("ias_kt7m", p, 1);
            // Written as two comparisons that must hold, so a NaN on a drum fails here as well as
            // a digit outside the strip.
            EXPECT_TRUE(v >= 0 && v <= 9) << p << ": " << v;
        }
        for (int p = 1; p <= 4; ++p) EXPECT_TRUE(std::isfinite(value("ias_kt7m", p))) << p;
    }
}

}  // namespace
}  // namespace panelhost::testing
