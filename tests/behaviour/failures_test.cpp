// The failures panel and its presets through the host: the item bookkeeping and VALID,
// the settings, the countdown, each timed failure, the scenarios, the start times past
// 16 bits, random failures around the engine 1 fire, and the presets' edge cases. Only the
// failures panel is placed unless a test says otherwise.
#include <string>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

// Chain positions.
enum Pos { valid_lit = 1, eng1_fail_line = 22, eng1_delay_text = 26, eng1_airspeed_text = 27, green_delay_text = 34 };

// ON boxes by line (OFF is 67 to the right); VALID and EXIT.
struct Line {
    const char* item;
    int on_x, y;
};
constexpr Line eng1_fail{"eng1_fail_item", 763, 202}, eng1_fire{"eng1_fire_item", 763, 230},
    eng2_fail{"eng2_fail_item", 763, 284}, gen1_fail{"gen1_fail_item", 763, 458},
    gen2_fail{"gen2_fail_item", 763, 486}, green_fail{"green_fail_item", 763, 561},
    typical_1{"typical_events_1_item", 610, 678}, typical_2{"typical_events_2_item", 610, 706},
    random_failures{"random_failures_item", 610, 734}, cancel_all{"cancel_all_item", 610, 783},
    easy_start{"easy_start", 923, 93}, engines_autostart{"engines_autostart_item", 923, 277},
    elec_auto{"elec_auto_item", 923, 490}, hydr_air_auto{"hydr_air_auto_item", 923, 605};

class Failures : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
        place("failures_kt7m", 10140);
        frames(1);
    }
    void on(const Line& l) { click("failures_kt7m", l.on_x + 5, l.y + 5); }
    void off(const Line& l) { click("failures_kt7m", l.on_x + 72, l.y + 5); }
    void valid() { click("failures_kt7m", 950, 700); }
    // ON, a frame for VALID to light, VALID: the line is armed.
    void arm(const Line& l) {
        on(l);
        frames(1);
        valid();
        ASSERT_EQ(state(l.item), 1);
    }
    // A setting's up arrow (the down arrow is 67 to the left), n clicks.
    void raise(int up_x, int y, int n) {
        for (int i = 0; i < n; ++i) click("failures_kt7m", up_x + 5, y + 5);
    }
};

TEST_F(Failures, SettingsStopAtZeroAnd255AndShowAsThreeDigits) {
    click("failures_kt7m", 330, 210);  // down from 0
    frames(1);
    EXPECT_EQ(text("failures_kt7m", eng1_delay_text), "  0");
    EXPECT_EQ(value("failures_kt7m", eng1_delay_text), 0);
    click("failures_kt7m", 600, 210, MouseButton::left, 300);  // held: one step an update
    frames(1);
    EXPECT_EQ(state("eng1_fail_airspeed"), 255);
    EXPECT_EQ(text("failures_kt7m", eng1_airspeed_text), "255");
    raise(509, 561, 12);
    frames(1);
    EXPECT_EQ(text("failures_kt7m", green_delay_text), " 12");
}

TEST_F(Failures, ValidLightsForASelectionAndOffPutsItOut) {
    on(eng1_fail);
    EXPECT_EQ(state("eng1_fail_item"), 2);
    frames(2);
    EXPECT_TRUE(visible("failures_kt7m", valid_lit));
    EXPECT_TRUE(visible("failures_kt7m", eng1_fail_line));
    off(eng1_fail);
    frames(2);
    EXPECT_EQ(state("failures_pending"), 0);
    EXPECT_FALSE(visible("failures_kt7m", valid_lit));
    EXPECT_FALSE(visible("failures_kt7m", eng1_fail_line));

    // Armed, ON leaves the item alone and VALID stays dark.
    arm(eng1_fail);
    frames(2);
    on(eng1_fail);
    EXPECT_EQ(state("eng1_fail_item"), 1);
    frames(2);
    EXPECT_FALSE(visible("failures_kt7m", valid_lit));
    // VALID with nothing pending changes nothing.
    on(gen1_fail);
    valid();
    EXPECT_EQ(state("gen1_fail_item"), 2);
}

TEST_F(Failures, ShownDelayCountsDownFromTheValidClick) {
    raise(389, 202, 5);
    set("elapsed_seconds", 600);
    arm(eng1_fail);
    struct Step {
        double elapsed;
        const char* shown;
    } steps[] = {{600, "  5"}, {630, "  5"}, {660, "  4"}, {780, "  2"}, {899, "  1"}, {900, "  1"}, {2000, "  1"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.elapsed);
        set("elapsed_seconds", s.elapsed);
        frames(1);
        frames(1);  // the text shows what the frame before computed
        EXPECT_EQ(text("failures_kt7m", eng1_delay_text), s.shown);
    }
    // Off again: the setting.
    off(eng1_fail);
    frames(2);
    EXPECT_EQ(text("failures_kt7m", eng1_delay_text), "  5");
}

TEST_F(Failures, NoDelayAndNoAirspeedFailOnTheFrameAfterValid) {
    arm(eng2_fail);
    EXPECT_FALSE(sent(key::toggle_engine2_failure));
    frames(1);
    ASSERT_EQ(count(key::toggle_engine2_failure), 1);
    EXPECT_EQ(keys()[0].value, 1u);
    EXPECT_EQ(get("eng2_failed"), 1);
}

// Start times keep 32 bits: after 65536 s a failure still waits for its own delay.
TEST_F(Failures, StartTimesPastSixteenBitsCountFromTheirOwnClick) {
    for (double armed_at : {65530.0, 65536.0, 70000.0, 4000000.0}) {
        SCOPED_TRACE(armed_at);
        raise(425, 458, 1);  // gen 1: one more minute
        set("elapsed_seconds", armed_at);
        arm(gen1_fail);
        const double delay = state("gen1_fail_delay") * 60;
        set("elapsed_seconds", armed_at + delay - 1);
        frames(1);
        EXPECT_EQ(state("lh_dc_gen_overheat"), 0);
        set("elapsed_seconds", armed_at + delay);
        frames(1);
        EXPECT_EQ(state("lh_dc_gen_overheat"), 1);
        off(gen1_fail);
        frames(1);
        EXPECT_EQ(state("lh_dc_gen_overheat"), 0);
    }
}

TEST_F(Failures, AutomationAidsAndTheFailuresTheyKeepOut) {
    // hydr./air auto. moves the yellow selector over for a green failure selected; once
    // the failure is armed it cancels the aid, and the fluid goes when the delay has run.
    arm(hydr_air_auto);
    on(green_fail);
    frames(1);
    EXPECT_EQ(state("yellow_selector"), 2);
    valid();
    frames(1);
    EXPECT_EQ(state("hydr_air_auto_item"), 0);
    EXPECT_EQ(state("green_fluid_lost_failure"), 1);
    off(green_fail);
    frames(1);
    EXPECT_EQ(state("green_fluid_lost_failure"), 0);

    // elec. auto. runs before the failures: a generator failure cannot get past it.
    arm(elec_auto);
    on(gen2_fail);
    EXPECT_EQ(state("gen2_fail_item"), 2);
    frames(1);
    EXPECT_EQ(state("gen2_fail_item"), 0);
    EXPECT_EQ(state("rh_dc_gen_overheat"), 0);
    off(elec_auto);
    frames(1);
    arm(gen2_fail);
    frames(1);
    EXPECT_EQ(state("rh_dc_gen_overheat"), 1);
}

TEST_F(Failures, TypicalEventsTwoArmsTheFireAboveOneHundredThirtyKnots) {
    raise(592, 230, 200);  // the fire's own airspeed: 200 kt
    set("indicated_airspeed", 130);
    set("flaps_angle", 20);
    on(random_failures);
    frames(1);
    valid();
    arm(typical_2);
    frames(3);
    EXPECT_EQ(state("eng1_fire_item"), 0);
    EXPECT_EQ(state("rh_dc_gen_overheat"), 0);
    EXPECT_EQ(state("random_failures_item"), 0);
    set("indicated_airspeed", 131);
    frames(1);
    EXPECT_EQ(state("eng1_fire_item"), 1);
    EXPECT_EQ(state("rh_dc_gen_overheat"), 1);
    EXPECT_EQ(state("eng1_fire"), 0) << "the fire waits for its own 200 kt";
    set("indicated_airspeed", 200);
    frames(1);
    EXPECT_EQ(state("eng1_fire"), 1);
    set("flaps_angle", 15);
    frames(1);
    EXPECT_EQ(state("rh_dc_gen_overheat"), 0);

    arm(typical_1);
    frames(1);
    EXPECT_EQ(state("green_leak_failure"), 1);
    arm(cancel_all);
    frames(1);
    for (const char* cleared : {"typical_events_1_item", "typical_events_2_item", "eng1_fire_item", "eng1_fire",
                                "green_leak_failure", "cancel_all_item"})
        EXPECT_EQ(state(cleared), 0) << cleared;
}

// A random engine 1 fire starts once: the extinguisher's "fire out" stands.
TEST_F(Failures, RandomFireDoesNotRelightAnExtinguishedFire) {
    set_state("random_chosen_failure", 2);
    arm(random_failures);
    frames(1);
    EXPECT_EQ(state("eng1_fire"), 1);
    set_state("eng1_fire", 3);
    frames(5);
    EXPECT_EQ(state("eng1_fire"), 3);
}

TEST_F(Failures, ExitClosesTheWindow) {
    host_.set_window(10140, true);
    click("failures_kt7m", 950, 770);
    EXPECT_FALSE(window_open(10140));
}

TEST_F(Failures, EasyStartClosesAFullyOpenMainDoorEveryFrame) {
    set("main_door_open", 1);
    set("eng1_n1", 30);
    set("eng2_n1", 30);
    set("eng1_n2", 60);
    set("eng2_n2", 60);
    host_.set_passive(true);  // the door stays open
    set_state("easy_start", 1);
    set_state("dc_source_switch", 0);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        ASSERT_EQ(keys().size(), 2u);
        EXPECT_EQ(keys()[0].id, key::main_door_toggle);
        EXPECT_EQ(keys()[1].id, key::main_door_select);
        set_state("easy_start", 1);
    }
    // Both engines running: the settings are written and EASY START ends on its frame.
    EXPECT_EQ(state("dc_source_switch"), 2);
    EXPECT_EQ(state("ap_engage_switch"), 1);
    set("main_door_open", 0.5);
    frames(1);
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(state("easy_start"), 0);
}

TEST_F(Failures, EnginesAutostartWithElecAutoKeepsTheDcSourceOnGroundPower) {
    set("eng1_n1", 30);
    set("eng2_n1", 30);
    set("eng1_n2", 60);
    set("eng2_n2", 60);
    on(engines_autostart);
    on(elec_auto);
    frames(1);
    valid();
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_EQ(state("dc_source_switch"), 1);
        EXPECT_EQ(state("lh_bleed_switch"), 1);
    }
    EXPECT_EQ(state("ap_engage_switch"), 0) << "engines autostart leaves the autopilot switch";
}

}  // namespace
}  // namespace panelhost::testing
