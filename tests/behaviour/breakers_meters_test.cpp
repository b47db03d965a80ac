// MAIN CIRCUIT BREAKER, the TRIPPED/RESET panel, the DC voltmeter selector and the nine
// meters. Generator overheats come from the failures panel; here they are set directly.
#include <string>

#include "host_fixture.h"

namespace panelhost::testing {
namespace {

// Lamps, latches and warnings here depend on the essential bus, so it is on from the start and the
// tests cut it where they need to.
class BreakersTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        set_state("essential_bus_powered", 1);
    }
};

constexpr const char* breaker = "elec_breaker_kt7m";
constexpr const char* trip_panel = "elec_break_reset_kt7m";

// The overheat value goes from 1, active, to 2, acknowledged, when the generator is switched OFF.
// Both lamp and warning react to 1 alone, which is why switching back ON leaves them off.
TEST_F(BreakersTest, OverheatLampAndWarningUntilTheGeneratorIsSwitchedOff) {
    place(breaker);
    set_state("lh_dc_gen_overheat", 1);
    frames(1);
    EXPECT_TRUE(visible(breaker, 9));
    EXPECT_FALSE(visible(breaker, 10));
    EXPECT_EQ(state("elec_warning"), 1);

    // Open the guard, switch OFF: acknowledged, dark, warning cleared.
    click(breaker, 60, 70);
    // The same point is clicked twice on purpose: the first click opens the guard and the second
    // moves the switch. Going back to ON further down takes a single click.
    click(breaker, 60, 70);
    frames(1);
    EXPECT_EQ(state("lh_dc_gen_switch"), 0);
    EXPECT_EQ(state("lh_dc_gen_overheat"), 2);
    EXPECT_FALSE(visible(breaker, 9));
    EXPECT_EQ(state("elec_warning"), 0);
    // Back ON: the acknowledged overheat stays acknowledged and dark.
    click(breaker, 60, 20);
    frames(1);
    EXPECT_EQ(state("lh_dc_gen_switch"), 1);
    EXPECT_EQ(state("lh_dc_gen_overheat"), 2);
    EXPECT_FALSE(visible(breaker, 9));
}

// No overheat is set, so lamp and warning come from the test alone. Switching the generator OFF
// ends the test just as it acknowledges a real overheat.
TEST_F(BreakersTest, OverheatTestLatchesLampAndWarningUntilOff) {
    place(breaker);
    click(breaker, 185, 145);  // RH TEST
    frames(3);
    EXPECT_EQ(state("rh_overheat_test"), 1);
    EXPECT_TRUE(visible(breaker, 10));
    EXPECT_EQ(state("elec_warning"), 1);
    set_state("essential_bus_powered", 0);
    frames(1);
    EXPECT_FALSE(visible(breaker, 10));
    set_state("essential_bus_powered", 1);
    click(breaker, 180, 70);
    click(breaker, 180, 70);
    frames(1);
    EXPECT_EQ(state("rh_overheat_test"), 0);
    EXPECT_FALSE(visible(breaker, 10));
    EXPECT_EQ(state("elec_warning"), 0);
}

// The TRIPPED lamp latched by an overheat stays lit, acknowledged or not, until RESET is
// held to its side; RESET to the other side leaves it.
TEST_F(BreakersTest, TrippedLampLatchedByAnOverheatStaysLitUntilReset) {
    place(breaker);
    place(trip_panel);
    set_state("rh_dc_gen_overheat", 1);
    frames(1);
    EXPECT_TRUE(visible(trip_panel, 5));
    EXPECT_FALSE(visible(trip_panel, 4));
    EXPECT_EQ(state("rh_trip_latch"), 2);
    EXPECT_EQ(state("elec_warning"), 1);

    // Acknowledge by switching the generator OFF.
    click(breaker, 180, 70);
    click(breaker, 180, 70);
    frames(2);
    EXPECT_EQ(state("rh_dc_gen_overheat"), 2);
    EXPECT_TRUE(visible(trip_panel, 5));
    // The failure cleared: still latched.
    set_state("rh_dc_gen_overheat", 0);
    // Twenty frames are about twice the time the RESET lever takes to spring back, so a latch that
    // simply timed out like the lever would be noticed.
    frames(20);
    EXPECT_TRUE(visible(trip_panel, 5));
    // Without the essential bus it is dark, and comes back with it.
    set_state("essential_bus_powered", 0);
    frames(1);
    EXPECT_FALSE(visible(trip_panel, 5));
    set_state("essential_bus_powered", 1);
    frames(1);
    EXPECT_TRUE(visible(trip_panel, 5));

    click(trip_panel, 90, 20);  // RESET to the left: not this lamp
    frames(1);
    EXPECT_TRUE(visible(trip_panel, 1));
    EXPECT_TRUE(visible(trip_panel, 5));
    // The lever needs about ten frames to return to the middle. Fifteen let it settle, so the
    // click to the right starts from rest.
    frames(15);
    click(trip_panel, 140, 20);  // to the right
    frames(1);
    EXPECT_TRUE(visible(trip_panel, 3));
    EXPECT_FALSE(visible(trip_panel, 2));
    EXPECT_EQ(state("rh_trip_latch"), 0);
    EXPECT_FALSE(visible(trip_panel, 5));
    EXPECT_EQ(state("elec_warning"), 0);
}

// A click stores -10 for left, and each frame brings the value one step nearer to 0. The lever is
// drawn over from -9 to -1, nine frames, and is back in the middle on the tenth. The bound of 30
// keeps the loop finite if the lever sticks.
TEST_F(BreakersTest, ResetLeverSpringsBackAfterAboutTenFrames) {
    place(trip_panel);
    click(trip_panel, 90, 20);
    EXPECT_EQ(state("trip_reset_switch"), -10);
    int over = 0;
    for (int i = 0; i < 30 && state("trip_reset_switch") != 0; ++i) {
        frames(1);
        if (visible(trip_panel, 1)) ++over;
    }
    EXPECT_EQ(over, 9);
    EXPECT_TRUE(visible(trip_panel, 2));
    EXPECT_FALSE(visible(trip_panel, 1));

    // Held for 30 updates: over the whole hold and about ten frames after it.
    click(trip_panel, 140, 20, MouseButton::left, 30);
    EXPECT_TRUE(visible(trip_panel, 3));
    const double after_hold = state("trip_reset_switch");
    // The range leaves room for how the update at the end of the hold is counted. The remaining
    // value is then used as the number of frames to wait, since the lever loses one per frame.
    EXPECT_GE(after_hold, 9);
    EXPECT_LE(after_hold, 11);
    frames(static_cast<int>(after_hold));
    EXPECT_EQ(state("trip_reset_switch"), 0);
}

// Unlike an overheat, the test sets neither the trip latch nor the warning. It still needs RESET
// to its own side, and the twelve frames after the wrong side let the lever come back before the
// next click.
TEST_F(BreakersTest, TrippedTestLightsItsLampWithoutTheWarningUntilReset) {
    place(trip_panel);
    click(trip_panel, 10, 30);  // LH TEST
    frames(2);
    EXPECT_TRUE(visible(trip_panel, 4));
    EXPECT_FALSE(visible(trip_panel, 5));
    EXPECT_EQ(state("elec_warning"), 0);
    EXPECT_EQ(state("lh_trip_latch"), 0);
    click(trip_panel, 140, 20);  // RESET right: not this one
    frames(12);
    EXPECT_TRUE(visible(trip_panel, 4));
    click(trip_panel, 90, 20);
    frames(1);
    EXPECT_EQ(state("lh_trip_test"), 0);
    EXPECT_FALSE(visible(trip_panel, 4));
}

TEST_F(BreakersTest, DcVoltmeterSelectorAndPushButton) {
    const char* g = "elec_dcvolt_sel_kt7m";
    place(g);
    click(g, 20, 140);  // down at 0: stays
    frames(1);
    EXPECT_EQ(state("dc_voltmeter_selector"), 0);
    // Six clicks on a selector with positions 0 to 5: the last one must stay at 5 and not wrap
    // round to 0.
    for (int i = 1; i <= 6; ++i) {
        click(g, 80, 140);
        frames(1);
        EXPECT_EQ(state("dc_voltmeter_selector"), i > 5 ? 5 : i);
        EXPECT_EQ(value(g, 1), i > 5 ? 5 : i);
    }
    click(g, 20, 140);
    EXPECT_EQ(state("dc_voltmeter_selector"), 4);

    click(g, 60, 30);
    EXPECT_EQ(state("dc_voltmeter_test_timer"), 10);
    frames(4);
    EXPECT_EQ(state("dc_voltmeter_test_timer"), 6);
    // Ten frames are more than the six still left, so this also checks that the timer stops at 0
    // and does not go negative.
    frames(10);
    EXPECT_EQ(state("dc_voltmeter_test_timer"), 0);
    // Held, it keeps running and never passes its saturation.
    click(g, 60, 30, MouseButton::left, 200);
    EXPECT_GT(state("dc_voltmeter_test_timer"), 0);
    EXPECT_LE(state("dc_voltmeter_test_timer"), 12);
}

// ---- Meters ------------------------------------------------------------------------------

struct MeterCase {
    const char* gauge;
    int pos;
    const char* variable;
    double written, shown;
};

// The meter writes the limited value back into its variable, so other readers of that variable see
// it too. A battery current of -128 becomes -120 both on the needle and in the state, while -50,
// inside the range, is left untouched.
TEST_F(BreakersTest, MetersClampTheirVariableInPlace) {
    const MeterCase cases[] = {
        {"elec_amp_batnorm_kt7m", 1, "norm_battery_ammeter", -128, -120},
        {"elec_amp_batnorm_kt7m", 1, "norm_battery_ammeter", 127, 120},
        {"elec_amp_batnorm_kt7m", 1, "norm_battery_ammeter", -50, -50},
        {"elec_amp_batstby_kt7m", 1, "standby_battery_ammeter", 100000, 250},
        {"elec_amp_batstby_kt7m", 1, "standby_battery_ammeter", -251, -250},
        {"elec_amp_batstby_kt7m", 1, "standby_battery_ammeter", 250, 250},
        {"elec_amp_gen1_kt7m", 1, "lh_generator_ammeter", 51, 50},
        {"elec_amp_gen1_kt7m", 1, "lh_generator_ammeter", 33, 33},
        {"elec_amp_gen2_kt7m", 1, "rh_generator_ammeter", 255, 50},
        {"elec_volt_dc_kt7m", 1, "dc_voltmeter", 36, 35},
        {"elec_volt_dc_kt7m", 1, "dc_voltmeter", 28, 28},
        {"elec_volt_ac_kt7m", 1, "ac_voltmeter", 200, 130},
        {"elec_volt_ac_kt7m", 1, "ac_voltmeter", 115, 115},
        {"elec_volt_alt_kt7m", 1, "alt_voltmeter", 146, 145},
        {"elec_volt_alt_kt7m", 1, "alt_voltmeter", 0, 0},
        {"elec_ampvolt_line1_kt7m", 1, "line1_amps", 65535, 250},
        {"elec_ampvolt_line1_kt7m", 2, "line1_volts", 36, 35},
        {"elec_ampvolt_line2_kt7m", 1, "line2_amps", 251, 250},
        {"elec_ampvolt_line2_kt7m", 2, "line2_volts", 255, 35},
        {"elec_ampvolt_line2_kt7m", 1, "line2_amps", 90, 90},
    };
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " " + std::to_string(c.written));
        // Several rows share a gauge, and it is placed for the first of them only. The later rows
        // then also show that the needle follows a new value after an earlier one was limited.
        if (!panel_->find(c.gauge)) place(c.gauge);
        set_state(c.variable, c.written);
        frames(1);
        EXPECT_EQ(value(c.gauge, c.pos), c.shown);
        EXPECT_EQ(state(c.variable), c.shown);
        EXPECT_TRUE(visible(c.gauge, 0));
    }
}

TEST_F(BreakersTest, EveryMeterNeedleIsLimitedAndMappedOnItsDial) {
    const char* meters[] = {"elec_amp_batnorm_kt7m", "elec_amp_batstby_kt7m", "elec_amp_gen1_kt7m",
                            "elec_amp_gen2_kt7m", "elec_volt_dc_kt7m", "elec_volt_ac_kt7m",
                            "elec_volt_alt_kt7m", "elec_ampvolt_line1_kt7m", "elec_ampvolt_line2_kt7m"};
    for (const char* m : meters) {
        SCOPED_TRACE(m);
        Instance* inst = place(m);
        // ASSERT and not EXPECT, because the lines below use the pointer; the size check does the
        // same for the element positions read after it.
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(inst->record().callback, nullptr);
        ASSERT_EQ(inst->size(), 3);
        // The two line meters carry two needles, amps and volts, at positions 1 and 2. The other
        // seven have one needle and an icon at position 2. The choice rests on "line" in the gauge
        // name, so a new meter has to fit that pattern.
        const bool line = std::string(m).find("line") != std::string::npos;
        for (int p = 1; p <= (line ? 2 : 1); ++p) {
            const kt7m::Element* e = inst->element(p);
            EXPECT_EQ(e->header.kind, kt7m::ElementKind::needle);
            EXPECT_EQ(e->tail.needle.max_degrees, 6u);
            // At least three points mean the dial can have more than one slope; two would allow
            // just a straight scale.
            EXPECT_GE(e->tail.needle.table_count, 3u);
        }
        if (!line) {
            EXPECT_EQ(inst->element(2)->header.kind, kt7m::ElementKind::icon);
        }
    }
}

}  // namespace
}  // namespace panelhost::testing
