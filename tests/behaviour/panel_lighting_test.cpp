// Panel lighting: the knobs, the on/off sequence with its double redraw of the TADG
// panel's first window, night_lighting, and the host lights while the DC generators bus
// is dead.
#include <algorithm>
#include <limits>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

constexpr char light_cabin[] = "(A:Light cabin,bool)";

class Lighting : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        place("sw_uplight_kt7m");
        place("panelnight_kt7m");
        // The DC generators bus is up unless a test says otherwise, so the host lights
        // stay out of the event log.
        set_state("dc_generators_bus_powered", 1);
    }

    long redraws() const {
        return std::count_if(keys().begin(), keys().end(), [](const KeyEventSent& k) {
            return k.id == key::panel_window_toggle && k.value == 10090;
        });
    }
    void knob(int which = 0) { click("sw_uplight_kt7m", which == 0 ? 40 : 185, which == 0 ? 82 : 126); }
    bool knobs_red() { return visible("sw_uplight_kt7m", 2) && visible("sw_uplight_kt7m", 4); }
    bool knobs_off() { return visible("sw_uplight_kt7m", 1) && visible("sw_uplight_kt7m", 3); }
    bool overlay() { return visible("panelnight_kt7m", 0); }
};

TEST_F(Lighting, AtLoadEverythingIsDark) {
    frames(1);
    EXPECT_EQ(state("upper_light_level"), 0);
    EXPECT_EQ(state("night_lighting"), 0);
    EXPECT_TRUE(knobs_off());
    EXPECT_FALSE(visible("sw_uplight_kt7m", 2));
    EXPECT_FALSE(overlay());
    EXPECT_TRUE(keys().empty());
}

// Switched on without power the knobs show RED and the sequence waits at 3; the panel
// lights as soon as either supply comes, and goes dark (back to 3) when both are lost.
TEST_F(Lighting, SwitchedOnWithoutPowerWaitsAndLightsWithPp42OrTheEssentialBus) {
    for (const char* supply : {"pp42_powered", "essential_bus_powered"}) {
        SCOPED_TRACE(supply);
        knob();
        EXPECT_EQ(state("upper_light_level"), 3);
        frames(5);
        EXPECT_EQ(state("upper_light_level"), 3);
        EXPECT_EQ(redraws(), 0);
        EXPECT_TRUE(knobs_red());
        EXPECT_FALSE(visible("sw_uplight_kt7m", 1));
        EXPECT_FALSE(overlay());
        EXPECT_EQ(state("night_lighting"), 0);

        set_state(supply, 1);
        frames(1);
        EXPECT_EQ(state("upper_light_level"), 5);
        EXPECT_EQ(redraws(), 2);
        EXPECT_FALSE(window_open(10090)) << "closed and reopened: as it was";
        EXPECT_EQ(host_.log().windows.size(), 2u);
        EXPECT_TRUE(overlay());
        EXPECT_EQ(state("night_lighting"), 1);
        frames(3);
        EXPECT_EQ(redraws(), 0) << "lit, nothing more to do";

        set_state(supply, 0);
        frames(1);
        EXPECT_EQ(state("upper_light_level"), 3);
        EXPECT_EQ(redraws(), 2);
        EXPECT_FALSE(overlay());
        EXPECT_EQ(state("night_lighting"), 0);
        EXPECT_TRUE(knobs_red());

        knob(1);
        frames(1);
        EXPECT_EQ(state("upper_light_level"), 0);
    }
}

// A click at 5 becomes 1 in the handler, then 1, 2, 0 in the next update, with two
// redraws and the night pictures gone.
TEST_F(Lighting, ClickWhileLitGoesDarkInOneUpdate) {
    set_state("pp42_powered", 1);
    knob();
    frames(1);
    ASSERT_EQ(state("upper_light_level"), 5);
    host_.set_window(10090, true);

    knob(1);
    EXPECT_EQ(state("upper_light_level"), 1);
    EXPECT_EQ(redraws(), 0) << "the handler only moves the knob";
    frames(1);
    EXPECT_EQ(state("upper_light_level"), 0);
    EXPECT_EQ(redraws(), 2);
    EXPECT_TRUE(window_open(10090));
    EXPECT_EQ(state("night_lighting"), 0);
    EXPECT_FALSE(overlay());
    frames(1);  // the knobs may have been updated before the sequence ran
    EXPECT_TRUE(knobs_off());
}

TEST_F(Lighting, ClickWhileOnWithoutPowerSwitchesOff) {
    knob();
    frames(1);
    knob();
    EXPECT_EQ(state("upper_light_level"), 1);
    frames(1);
    EXPECT_EQ(state("upper_light_level"), 0);
    EXPECT_EQ(redraws(), 2);
    frames(1);
    EXPECT_TRUE(knobs_off());
}

// While switching off (1 or 2) the knobs keep their picture; the overlay, which runs
// the sequence, is not placed here.
TEST_F(HostTest, LightingKnobsHoldTheirPictureWhileSwitchingOff) {
    place("sw_uplight_kt7m");
    set_state("upper_light_level", 3);
    frames(1);
    for (double level : {1.0, 2.0}) {
        set_state("upper_light_level", level);
        frames(1);
        EXPECT_TRUE(visible("sw_uplight_kt7m", 2) && visible("sw_uplight_kt7m", 4)) << level;
        EXPECT_FALSE(visible("sw_uplight_kt7m", 1)) << level;
    }
    set_state("upper_light_level", 0);
    frames(1);
    EXPECT_TRUE(visible("sw_uplight_kt7m", 1) && visible("sw_uplight_kt7m", 3));
    EXPECT_FALSE(visible("sw_uplight_kt7m", 2));
    click("sw_uplight_kt7m", 138, 81);
    EXPECT_FALSE(click("sw_uplight_kt7m", 90, 81).handled) << "between the two knobs";
    EXPECT_EQ(state("upper_light_level"), 3);
    EXPECT_TRUE(keys().empty()) << "no sound, no key: the knobs only set the level";
}

// With the DC generators bus dead, the host's auxiliary and cabin lights are switched off
// in every update in which they read exactly on.
TEST_F(Lighting, HostLightsGoOffWhileTheDcGeneratorsBusIsDead) {
    set(tok::host_aux_light_1, 1);
    set(tok::host_aux_light_2, 1);
    host_.set_expression(light_cabin, 1);
    frames(3);
    EXPECT_EQ(get("host_aux_light_1"), 1) << "the bus is up";
    EXPECT_TRUE(keys().empty());

    set_state("dc_generators_bus_powered", 0);
    frames(1);
    ASSERT_EQ(keys().size(), 3u);
    EXPECT_EQ(keys()[0].id, key::host_aux_light_2_toggle);
    EXPECT_EQ(keys()[1].id, key::host_aux_light_1_toggle);
    EXPECT_EQ(keys()[2].id, key::host_cabin_light_toggle);
    EXPECT_EQ(state("cabin_light_value"), 1);
    EXPECT_EQ(get("host_aux_light_1"), 0);
    EXPECT_EQ(get("host_aux_light_2"), 0);
    EXPECT_EQ(host_.evaluate(light_cabin), 0);
    frames(2);
    EXPECT_TRUE(keys().empty()) << "off now: nothing more to send";
    EXPECT_EQ(state("cabin_light_value"), 0);

    // Switched on again by the pilot, off again at once; a value that is not exactly 1.0
    // is left alone.
    set(tok::host_aux_light_1, 1);
    set(tok::host_aux_light_2, 0.5);
    frames(1);
    ASSERT_EQ(keys().size(), 1u);
    EXPECT_EQ(keys()[0].id, key::host_aux_light_1_toggle);

    // Whatever the panel lights do.
    set_state("pp42_powered", 1);
    knob();
    set(tok::host_aux_light_1, 1);
    frames(1);
    EXPECT_TRUE(sent(key::host_aux_light_1_toggle));
    EXPECT_EQ(state("upper_light_level"), 5);
}

TEST_F(Lighting, NanFromTheHostSwitchesNothing) {
    set_state("dc_generators_bus_powered", 0);
    set(tok::host_aux_light_1, std::numeric_limits<double>::quiet_NaN());
    host_.set_expression(light_cabin, std::numeric_limits<double>::quiet_NaN());
    frames(1);
    EXPECT_TRUE(keys().empty());
}

}  // namespace
}  // namespace panelhost::testing
