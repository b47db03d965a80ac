// The altitude selector and the altitude alert through the host: the selected altitude's
// drums and its setting, the BARO window, the faces and OFF flag, and the alert's windows,
// tone and flashing light.
#include <cmath>
#include <limits>
#include <vector>

#include "host_fixture.h"
#include "sound/sound.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

namespace call = kt7m::sound_call;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Chain positions of the selector.
constexpr int day_face = 0, night_face = 1, off_flag = 3, units_drum = 4, baro_units = 9;

// SetUp makes the conditions under which the alert runs: supply on, gear position 0 and 10000 ft
// selected. The altitudes in the alert tests are distances from that 10000, so a different
// selection here would shift them all.
class AltitudeAlert : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
        place("toggle_pan_tadg");  // the sound bank
        place("setalt_kt7m");
        place("altalert_kt7m");
        set_state("dc_generators_bus_powered", 1);
        set_state("essential_bus_powered", 1);
        set("gear_centre_position", 0);
        set_state("selected_altitude", 10000);
    }

    // The five drums of the selected altitude, ten-thousands first, once rolled.
    std::vector<int> altitude_drums() {
        // The helper runs its own frames, so reading the drums also moves time on. A drum rolls a
        // quarter digit a frame, and even nine digits take 36 frames, which 60 covers.
        frames(60);
        std::vector<int> d;
        for (int p = units_drum + 4; p >= units_drum; --p)
            d.push_back(static_cast<int>(std::lround(value("setalt_kt7m", p, 1))));
        return d;
    }

    // The ALTRE tones played since the last look.
    int tones() {
        int n = 0;
        for (const SoundCall& c : sound_calls(*module_))
            n += c.kind == call::play && c.sound == sound_index("ALTRE") ? 1 : 0;
        // Clearing the log makes each call count just the tones since the previous one. Without it
        // the check for no second tone would find the first one again.
        clear_sound_calls(*module_);
        return n;
    }
    bool lit() { return visible("altalert_kt7m", 0); }

    // Flies to `ft` with the given vertical speed for one frame.
    void fly(double ft, double vs) {
        set("altitude", ft);
        set("vertical_speed", vs);
        // A single frame gives the alert one look at the new altitude, so the tests expect its
        // state, light and tone to change within that frame.
        frames(1);
    }
};

// ---- Selector --------------------------------------------------------------------------

TEST_F(AltitudeAlert, DrumsShowTheSelectedAltitude) {
    const struct {
        double selected;
        std::vector<int> drums;
    } cases[] = {
        {25000, {2, 5, 0, 0, 0}}, {12345, {1, 2, 3, 4, 5}}, {40000, {4, 0, 0, 0, 0}}, {0, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        set_state("selected_altitude", c.selected);
        EXPECT_EQ(altitude_drums(), c.drums);
    }
}

TEST_F(AltitudeAlert, ADrumFromZeroToNineRollsBackFromTheRepeatedZero) {
    set_state("selected_altitude", 10);
    // Called for its 60 frames, not its result: the units drum has to rest on 0 before 9 is
    // selected, or the roll would start from somewhere else.
    altitude_drums();
    set_state("selected_altitude", 9);
    std::vector<double> units;
    for (int k = 0; k < 5; ++k) {
        frames(1);
        units.push_back(value("setalt_kt7m", units_drum, 1));
    }
    // The strip carries a second zero at 10, so the drum jumps there unseen and rolls one digit
    // down instead of nine up. Quarter steps are exact in binary, which is why the doubles can be
    // compared for equality.
    EXPECT_EQ(units, (std::vector<double>{10.0, 9.75, 9.5, 9.25, 9.0}));
}

TEST_F(AltitudeAlert, SettingStepsStopAtTheEnds) {
    const struct {
        double from;
        int x, y;
        double to;
    } cases[] = {
        {25000, 120, 70, 24900}, {25000, 150, 70, 25100}, {25000, 120, 40, 24990}, {25000, 150, 40, 25010},
        {50, 120, 70, 0},        {100, 120, 70, 0},       {10, 120, 40, 0},        {5, 120, 40, 0},
        {39900, 150, 70, 40000}, {39950, 150, 70, 40000}, {39990, 150, 40, 40000}, {40000, 150, 40, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " at " << c.x << "," << c.y);
        set_state("selected_altitude", c.from);
        EXPECT_EQ(click("setalt_kt7m", c.x, c.y).handled, true);
        EXPECT_EQ(state("selected_altitude"), c.to);
    }
    // Unpowered, the knobs still set it.
    set_state("dc_generators_bus_powered", 0);
    set_state("selected_altitude", 1000);
    click("setalt_kt7m", 150, 70);
    EXPECT_EQ(state("selected_altitude"), 1100);
}

TEST_F(AltitudeAlert, BaroWindowFacesAndOffFlag) {
    set("baro_setting_inhg", 29.92);
    frames(60);
    for (auto [pos, digit] : {std::pair{12, 2}, {11, 9}, {10, 9}}) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(value("setalt_kt7m", pos, 1), digit);
    }
    EXPECT_NEAR(value("setalt_kt7m", baro_units, 1), 2, 1e-9);
    // A setting the host cannot give keeps the last one.
    set("baro_setting_inhg", nan);
    frames(1);
    EXPECT_NEAR(value("setalt_kt7m", baro_units, 1), 2, 1e-9);

    EXPECT_TRUE(visible("setalt_kt7m", day_face));
    EXPECT_FALSE(visible("setalt_kt7m", night_face));
    EXPECT_FALSE(visible("setalt_kt7m", off_flag));
    set_state("night_lighting", 1);
    set_state("dc_generators_bus_powered", 0);
    frames(1);
    EXPECT_FALSE(visible("setalt_kt7m", day_face));
    EXPECT_TRUE(visible("setalt_kt7m", night_face));
    EXPECT_TRUE(visible("setalt_kt7m", off_flag));
}

// ---- Alert -----------------------------------------------------------------------------

TEST_F(AltitudeAlert, ClimbingThroughTheSelectedAltitude) {
    // With 10000 selected, the alert starts inside 1000 ft of it with state 1, a light and one
    // tone. The light goes out within 150 ft, comes back with state 2 once the aircraft is more
    // than 500 ft past, and ends at 1000 ft past.
    fly(8000, 10);
    EXPECT_FALSE(lit());
    fly(9001, 10);
    EXPECT_EQ(tones(), 1);
    EXPECT_TRUE(lit());
    fly(9500, 10);
    EXPECT_EQ(tones(), 0) << "the tone sounds once";
    EXPECT_TRUE(lit());
    fly(9850, 10);
    EXPECT_FALSE(lit());
    fly(10400, 10);
    EXPECT_FALSE(lit());
    fly(10501, 10);
    EXPECT_EQ(state("alert_state"), 2);
    EXPECT_TRUE(lit());
    fly(11000, 10);
    EXPECT_FALSE(lit());
    EXPECT_EQ(state("alert_state"), 0);
}

TEST_F(AltitudeAlert, DescendingTowardsTheSelectedAltitude) {
    const struct {
        double ft;
        int state;
        int tones;
    } path[] = {
        {11500, 0, 0}, {10999, 1, 1}, {10500, 1, 0}, {10151, 1, 0}, {10149, 0, 0},
        {9800, 0, 0},  {9499, 2, 0},  {9001, 2, 0},  {8999, 0, 0},
    };
    for (const auto& p : path) {
        SCOPED_TRACE(p.ft);
        fly(p.ft, -10);
        EXPECT_EQ(state("alert_state"), p.state);
        EXPECT_EQ(tones(), p.tones);
    }
}

TEST_F(AltitudeAlert, FreezesWithGearDownSupplyOffOrLevelFlight) {
    fly(9001, 10);
    ASSERT_EQ(state("alert_state"), 1);
    const struct {
        const char* what;
        double gear;
        int dc;
        double vs;
    } holds[] = {{"gear down", 1, 1, 10}, {"gear moving", 0.5, 1, 10}, {"no supply", 0, 0, 10},
                 {"level", 0, 1, 0},      {"no vertical speed", 0, 1, nan}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        set("gear_centre_position", h.gear);
        set_state("dc_generators_bus_powered", h.dc);
        // 12000 ft is 2000 ft past the selection, where a running alert would drop to state 0.
        // State 1 surviving therefore shows the hold. The light stays on even with the DC supply
        // off, so it does not hang on that bus.
        fly(12000, h.vs);
        EXPECT_EQ(state("alert_state"), 1);
        EXPECT_TRUE(lit());
    }
    // The light itself needs the essential bus.
    set_state("essential_bus_powered", 0);
    frames(1);
    EXPECT_FALSE(lit());
}

TEST_F(AltitudeAlert, DeviationLightFlashesFourTicksOffFourOn) {
    set("tick18", 100);
    fly(10600, 10);
    std::vector<bool> seen;
    for (int tick = 100; tick <= 117; ++tick) {
        set("tick18", tick);
        frames(1);
        seen.push_back(lit());
    }
    const std::vector<bool> expected = {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(seen, expected);
}

TEST_F(AltitudeAlert, AFlashTickMissedBetweenFramesDoesNotHoldTheLight) {
    set("tick18", 100);
    fly(10600, 10);
    // Ticks 104 and 105 are skipped, yet the light is out at 106, so the change must not wait for
    // an exact tick. When the tick falls back to 50 the light stays on and goes out at 54, four
    // ticks later, instead of waiting for the tick to pass 119 again. A tick that is not a number
    // leaves it lit.
    const std::pair<double, bool> ticks[] = {{103, true}, {106, false}, {110, true}, {115, false},
                                             {119, true}, {50, true},   {54, false}, {nan, true}};
    for (auto [tick, shown] : ticks) {
        SCOPED_TRACE(tick);
        set("tick18", tick);
        frames(1);
        EXPECT_EQ(lit(), shown);
    }
}

}  // namespace
}  // namespace panelhost::testing
