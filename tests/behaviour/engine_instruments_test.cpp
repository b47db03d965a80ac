// The engine instruments: EPR and its reference drums, EGT, N1 and N2, fuel and oil
// temperature, oil pressure, oil quantity and the oil test buttons. What each needle shows
// for the host's engine values, how fast it gets there, and what it does without power.
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace panelhost::testing {
namespace {

// Something a case sets before it runs: aircraft state, a host variable, or a named
// variable.
struct Setting {
    // Picks the setter in NeedleTest: set_state() for state, set() for host and host_.set_named()
    // for named. A new kind needs its own case in that switch, which has no default branch.
    enum Kind { state, host, named } kind;
    const char* name;
    double value;
};

// Degrees Rankine for a temperature in degrees Celsius.
constexpr double rankine(double celsius) { return celsius * 1.8 + 32 + 459.67; }

// ---- What the host reads at load --------------------------------------------------------

// The positions that start hidden (the EGT's overheat light, the oil test buttons' pressed
// picture) and the EPR reference drums' ten-digit travel. Where the pictures lie and how
// the needles turn is for the pictures tests and the art catalogue.
struct LoadCase {
    const char* gauge;
    std::vector<int> hidden;
};
const LoadCase load_cases[] = {
    {"epr1_kt7m", {}},           {"epr2_kt7m", {}},          {"eng_temp_left_kt7m", {1}},
    {"eng_temp_right_kt7m", {1}}, {"eng_n2_left_kt7m", {}},   {"eng_n2_right_kt7m", {}},
    {"eng_n1_left_kt7m", {}},     {"eng_n1_right_kt7m", {}},  {"fuel_temp_left_kt7m", {}},
    {"fuel_temp_right_kt7m", {}}, {"oil_press_kt7m", {}},     {"oil_qtty_left_kt7m", {}},
    {"oil_qtty_right_kt7m", {}},  {"oil_temp_left_kt7m", {}}, {"oil_temp_right_kt7m", {}},
    {"oil_testsw_left_kt7m", {1}}, {"oil_testsw_right_kt7m", {1}},
};

using EngineInstruments = HostTest;

TEST_F(EngineInstruments, WhatTheHostReadsAtLoad) {
    for (const LoadCase& c : load_cases) {
        SCOPED_TRACE(c.gauge);
        Instance* inst = place(c.gauge);
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(hidden_at_load(*inst), c.hidden);
        expect_drums_of_ten_digits(*inst);
    }
}

// The oil pressure dial runs clockwise from 0 at the left to 100 at the lower left, so
// its last point lies left of the pivot, below it.
TEST_F(EngineInstruments, OilPressureScaleEndsAtTheLowerLeft) {
    Instance* inst = place("oil_press_kt7m");
    for (int pos : {1, 2}) {
        const kt7m::NeedleTail& n = inst->element(pos)->tail.needle;
        // The table is ordered by value, so its last entry is the top of the scale. 10000 stands
        // for 100 psi, as this gauge counts in hundredths. The count must be above zero for this
        // index to be valid; ChainsAndMouseAreas expects 8.
        const kt7m::NonlinearityEntry& last = n.table[n.table_count - 1];
        EXPECT_EQ(last.value, 10000.0);
        // The dial's pivot is at 54, 54 and y grows downwards, so a smaller x is left of it and a
        // larger y is below it.
        EXPECT_LT(last.x, 54);
        EXPECT_GT(last.y, 54);
    }
}

// ---- Needles ---------------------------------------------------------------------------

struct NeedleCase {
    // Becomes the test's name through case_name(), so two cases must still differ once punctuation
    // and spaces have turned into underscores.
    const char* what;
    const char* gauge;
    int pos;
    std::vector<Setting> settings;
    // Frames drawn after the settings are applied. Most needles move by a fixed step per frame, so
    // this number decides whether a case catches the needle on its way or at rest.
    int frames;
    double shown;
    const char* state_name = nullptr;  // a variable that must hold what the needle shows
};

// EPR 1.5 is 150 on the needle. Frame 1 still uses the old target of 0, frames 2 to 4 give 20, 40
// and 60, frame 8 gives 140, and frame 9 covers the last 10 to reach 150. EGT 800 C is 800 / 1.6 =
// 500, climbing from 100 by 20 a frame: after two frames the main needle is at 140 and the
// sub-dial shows the 40 beyond the hundred.
const std::vector<NeedleCase>& needle_cases() {
    using S = Setting;
    // N1 at 0.5 means 50: six frames of 5 reach 30, the gap is then exactly 20, and frame 7 closes
    // it. Fuel temperature shows two thirds of the Celsius value: 54 Rankine degrees above
    // freezing are 30 C, shown as 20, five steps of 20 up from -80. Oil pressure shows 1.1 times
    // the reading up to 3670, which gives 4037; the next 330 add only 71.74. Oil quantity 50000
    // halves to 25000 and is held at 18000.
    static const std::vector<NeedleCase> cases = {
        // EPR: the needle moves toward what was read on the previous frame.
        {"epr first frame uses the target read before it", "epr1_kt7m", 5,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::named, "Turbine_EPR_1", 1.5}}, 1, 0, "eng1_epr_display"},
        {"epr rises 20 a frame", "epr1_kt7m", 5,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::named, "Turbine_EPR_1", 1.5}}, 4, 60},
        {"epr takes the last stretch at once", "epr1_kt7m", 5,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::named, "Turbine_EPR_1", 1.5}}, 9, 150, "eng1_epr_display"},
        {"epr2 reads its own engine", "epr2_kt7m", 5,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::named, "Turbine_EPR_2", 2.0},
          {S::named, "Turbine_EPR_1", 1.0}}, 10, 180, "eng2_epr_display"},
        {"epr drops at once", "epr1_kt7m", 5,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::state, "eng1_epr_display", 200},
          {S::state, "eng1_epr_target", 120}}, 1, 120},
        {"epr above the dial is kept at 2.5", "epr1_kt7m", 5,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::named, "Turbine_EPR_1", 3.0}}, 20, 250, "eng1_epr_display"},
        {"epr without supply falls 20 a frame", "epr1_kt7m", 5, {{S::state, "eng1_epr_display", 100}}, 3, 40},
        {"epr without supply stops at 0", "epr1_kt7m", 5,
         {{S::state, "eng1_epr_display", 100}, {S::named, "Turbine_EPR_1", 1.8}}, 8, 0, "eng1_epr_display"},
        {"reference bug kept on its scale", "epr1_kt7m", 4, {{S::state, "eng1_epr_reference", 300}}, 1, 250,
         "eng1_epr_reference"},
        {"reference bug at load", "epr2_kt7m", 4, {}, 1, 200, "eng2_epr_reference"},

        // EGT, in degrees C over 1.6 on the main needle, units of a hundred on the sub-dial.
        {"egt rises 20 a frame", "eng_temp_left_kt7m", 2,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "eng1_egt", rankine(800)}}, 1, 120},
        {"egt sub-dial", "eng_temp_left_kt7m", 3,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "eng1_egt", rankine(800)}}, 2, 40},
        {"egt settles", "eng_temp_left_kt7m", 2,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "eng1_egt", rankine(800)}}, 20, 500},
        {"egt right engine", "eng_temp_right_kt7m", 2,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "eng2_egt", rankine(888)}, {S::host, "eng1_egt", 0}},
         30, 555},
        {"egt right sub-dial", "eng_temp_right_kt7m", 3,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "eng2_egt", rankine(888)}}, 30, 55},
        {"egt below the dial rests on 100", "eng_temp_left_kt7m", 2,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "eng1_egt", rankine(20)}}, 3, 100, "eng1_egt_main"},
        {"egt without supply falls to 100", "eng_temp_left_kt7m", 2,
         {{S::state, "eng1_egt_main", 300}, {S::host, "eng1_egt", rankine(800)}}, 1, 280},
        {"egt without supply stops at 100", "eng_temp_left_kt7m", 2,
         {{S::state, "eng1_egt_main", 300}, {S::host, "eng1_egt", rankine(800)}}, 12, 100},
        {"egt sub-dial without supply", "eng_temp_left_kt7m", 3,
         {{S::state, "eng1_egt_main", 350}, {S::state, "eng1_egt_sub", 50}}, 1, 0},

        // N1 and N2: no power needed; band 20, step 5.
        {"n1 drops to the engine's speed on the first frame", "eng_n1_left_kt7m", 1, {}, 1, 0, "eng1_n1_main"},
        {"n2 first frame", "eng_n2_left_kt7m", 1, {{S::named, "Turbine_N2_1", 0.956}}, 1, 95.6},
        {"n2 sub-dial", "eng_n2_left_kt7m", 2, {{S::named, "Turbine_N2_1", 0.956}}, 1, 5.6},
        {"n1 rises 5 a frame", "eng_n1_right_kt7m", 1,
         {{S::state, "eng2_n1_main", 0}, {S::named, "Turbine_N1_2", 0.5}}, 6, 30},
        {"n1 takes the last 20 at once", "eng_n1_right_kt7m", 1,
         {{S::state, "eng2_n1_main", 0}, {S::named, "Turbine_N1_2", 0.5}}, 7, 50},
        {"n1 sub-dial", "eng_n1_right_kt7m", 2,
         {{S::state, "eng2_n1_main", 0}, {S::named, "Turbine_N1_2", 0.5}}, 3, 5},
        {"n2 right engine kept at 110", "eng_n2_right_kt7m", 1, {{S::named, "Turbine_N2_2", 1.3}}, 3, 110,
         "eng2_n2_main"},

        // Fuel temperature, from the engine's oil temperature.
        {"fuel temperature rises 20 a frame", "fuel_temp_left_kt7m", 1,
         {{S::state, "essential_bus_powered", 1}, {S::host, "eng1_oil_temperature", 491.67 + 54}}, 2, -40},
        {"fuel temperature settles", "fuel_temp_left_kt7m", 1,
         {{S::state, "essential_bus_powered", 1}, {S::host, "eng1_oil_temperature", 491.67 + 54}}, 5, 20.0002},
        {"fuel temperature right", "fuel_temp_right_kt7m", 1,
         {{S::state, "essential_bus_powered", 1}, {S::host, "eng2_oil_temperature", 491.67 + 135}}, 8, 50.0005},
        {"fuel temperature without the essential bus", "fuel_temp_left_kt7m", 1,
         {{S::state, "lh_fuel_temp_needle", 20}, {S::host, "eng1_oil_temperature", 491.67 + 54}}, 2, -20},
        {"fuel temperature drops to its stop", "fuel_temp_left_kt7m", 1,
         {{S::state, "lh_fuel_temp_needle", 20}, {S::host, "eng1_oil_temperature", 491.67 + 54}}, 6, -80,
         "lh_fuel_temp_needle"},
        {"fuel temperature above the dial", "fuel_temp_left_kt7m", 1,
         {{S::state, "essential_bus_powered", 1}, {S::host, "eng1_oil_temperature", 491.67 + 540}}, 20, 150,
         "lh_fuel_temp_needle"},

        // Oil temperature.
        {"oil temperature settles", "oil_temp_left_kt7m", 1,
         {{S::state, "standby_battery_bus_powered", 1}, {S::host, "eng1_oil_temperature", rankine(50)}}, 8, 50},
        {"oil temperature on the way", "oil_temp_left_kt7m", 1,
         {{S::state, "standby_battery_bus_powered", 1}, {S::host, "eng1_oil_temperature", rankine(50)}}, 7, 40},
        {"oil temperature right", "oil_temp_right_kt7m", 1,
         {{S::state, "standby_battery_bus_powered", 1}, {S::host, "eng2_oil_temperature", rankine(150)}}, 20, 150},
        {"oil temperature without the stand-by bus", "oil_temp_left_kt7m", 1,
         {{S::state, "eng1_oil_temp_needle", 50}, {S::host, "eng1_oil_temperature", rankine(50)}}, 3, -10},
        {"oil temperature stops at -100", "oil_temp_left_kt7m", 1,
         {{S::state, "eng1_oil_temp_needle", 50}}, 10, -100, "eng1_oil_temp_needle"},
        {"oil temperature above the dial", "oil_temp_right_kt7m", 1,
         {{S::state, "standby_battery_bus_powered", 1}, {S::host, "eng2_oil_temperature", rankine(400)}}, 40, 200,
         "eng2_oil_temp_needle"},

        // Oil pressure, psi x 100: true to 3670, flatter above.
        {"oil pressure 3670", "oil_press_kt7m", 1,
         {{S::state, "ac_26v_powered", 1}, {S::host, "eng1_oil_pressure", 3670}}, 1, 4037},
        {"oil pressure 4000", "oil_press_kt7m", 1,
         {{S::state, "ac_26v_powered", 1}, {S::host, "eng1_oil_pressure", 4000}}, 1, 4108.74},
        {"oil pressure right engine", "oil_press_kt7m", 2,
         {{S::state, "ac_26v_powered", 1}, {S::host, "eng2_oil_pressure", 1000}, {S::host, "eng1_oil_pressure", 2000}},
         1, 1100},
        {"oil pressure kept on the dial", "oil_press_kt7m", 2,
         {{S::state, "ac_26v_powered", 1}, {S::host, "eng2_oil_pressure", 40000}}, 1, 10000, "eng2_oil_press_needle"},
        {"oil pressure without 26 V stays", "oil_press_kt7m", 1,
         {{S::state, "eng1_oil_press_needle", 2500}, {S::host, "eng1_oil_pressure", 3000}}, 5, 2500},

        // Oil quantity, litres x 1000: half the host's quantity; band 100, step 500.
        {"oil quantity rises 500 a frame", "oil_qtty_left_kt7m", 1,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "oil_quantity", 20000}}, 3, 1500},
        {"oil quantity settles", "oil_qtty_left_kt7m", 1,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "oil_quantity", 20000}}, 20, 10000},
        {"oil quantity right shows the same host quantity", "oil_qtty_right_kt7m", 1,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "oil_quantity", 20000}}, 20, 10000},
        {"oil quantity without supply freezes", "oil_qtty_left_kt7m", 1,
         {{S::state, "lh_oil_qty_needle", 7000}, {S::host, "oil_quantity", 20000}}, 5, 7000},
        {"oil quantity kept on the dial", "oil_qtty_left_kt7m", 1,
         {{S::state, "ac_engine_instruments_powered", 1}, {S::host, "oil_quantity", 50000}}, 60, 18000,
         "lh_oil_qty_needle"},
    };
    return cases;
}

// GoogleTest builds a new fixture object for each parameter, so a case does not inherit settings
// through the fixture's members.
class NeedleTest : public HostTest, public ::testing::WithParamInterface<NeedleCase> {};

TEST_P(NeedleTest, ShowsItsValue) {
    const NeedleCase& c = GetParam();
    // The gauge goes in before the settings, so a case can override the values the gauge starts
    // with, such as an EPR reference of 200.
    place(c.gauge);
    for (const Setting& s : c.settings) {
        switch (s.kind) {
            case Setting::state: set_state(s.name, s.value); break;
            case Setting::host: set(s.name, s.value); break;
            case Setting::named: host_.set_named(s.name, s.value); break;
        }
    }
    // The settings only feed the drawing code; the needle's value is worked out while frames are
    // drawn, so it must not be read before this.
    frames(c.frames);
    // The tolerance takes up rounding in the unit conversions, which is far smaller than any step
    // a needle makes.
    EXPECT_NEAR(value(c.gauge, c.pos), c.shown, 1e-3);
    // Cases without a state name check the needle alone. Where one is given, mostly at a limit,
    // the stored variable must be held to the range too, not just the drawn needle.
    if (c.state_name) {
        EXPECT_NEAR(state(c.state_name), c.shown, 1e-3);
    }
}

std::string case_name(const ::testing::TestParamInfo<NeedleCase>& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so "n2
    // sub-dial" becomes "n2_sub_dial". The cast matters because isalnum() is undefined for
    // negative char values.
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Engines, NeedleTest, ::testing::ValuesIn(needle_cases()), case_name);

// ---- EGT OFF flag ----------------------------------------------------------------------

TEST_F(EngineInstruments, EgtOffFlagShowsWithoutItsSupply) {
    for (const char* g : {"eng_temp_left_kt7m", "eng_temp_right_kt7m"}) {
        SCOPED_TRACE(g);
        place(g);
        // The flag follows the supply only when the gauge is drawn, so a frame is needed here and
        // after each change of state below.
        frames(1);
        EXPECT_TRUE(visible(g, 1));
        set_state("ac_engine_instruments_powered", 1);
        frames(1);
        EXPECT_FALSE(visible(g, 1));
        set_state("ac_engine_instruments_powered", 0);
        frames(1);
        EXPECT_TRUE(visible(g, 1));
    }
}

// ---- EPR reference and drums -----------------------------------------------------------

// Chain positions of the drums: units, tens, hundreds.
enum { units_drum = 1, tens_drum, hundreds_drum, reference_bug };

class EprTest : public HostTest {
protected:
    static constexpr const char* epr = "epr1_kt7m";
    std::vector<double> drums(const char* g = epr) {
        // Read from left to right as on the dial, the reverse of the chain order, so a reference
        // of 237 compares as {2, 3, 7}. Index 1 is the strip position, which may be fractional
        // while a drum is rolling.
        return {value(g, hundreds_drum, 1), value(g, tens_drum, 1), value(g, units_drum, 1)};
    }
    // x 90 falls on the lowering arrow and x 100 on the raising one. A hold of 0 moves the bug one
    // step, and a hold of 30 moves it 30 steps.
    void down(int hold = 0, const char* g = epr) { click(g, 90, 90, MouseButton::left, hold); }
    void up(int hold = 0, const char* g = epr) { click(g, 100, 90, MouseButton::left, hold); }
};

TEST_F(EprTest, DrumsRollUpFromZeroToTheReference) {
    struct Case {
        double reference;
        std::vector<double> shown;
    };
    // The digits are the reference split by place: 155 gives 1, 5 and 5. The cases run on the same
    // gauge without a reset, so each starts from where the drums stood for the one before.
    const Case cases[] = {{200, {2, 0, 0}}, {155, {1, 5, 5}}, {250, {2, 5, 0}}, {100, {1, 0, 0}}, {237, {2, 3, 7}}};
    place(epr);
    place("epr2_kt7m");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        set_state("eng1_epr_reference", c.reference);
        // Drums roll a quarter of a digit per frame, so even a full strip of ten digits needs only
        // 40 frames. The comparison below can be exact because quarters have no rounding error in
        // binary.
        frames(60);
        EXPECT_EQ(drums(), c.shown);
        // Index 0 stays at 1.0 whatever the digit; only index 1 follows the reference.
        EXPECT_EQ(value(epr, hundreds_drum, 0), 1.0);
    }
    // The other indicator's reference is its own.
    EXPECT_EQ(drums("epr2_kt7m"), (std::vector<double>{2, 0, 0}));
}

TEST_F(EprTest, ReferenceStepsAcrossAHundredRollTheDrumsOverTheirEnds) {
    place(epr);
    set_state("eng1_epr_reference", 199);
    frames(60);
    // Fatal, because the frame-by-frame tables below make sense only from 1, 9, 9 at rest.
    ASSERT_EQ(drums(), (std::vector<double>{1, 9, 9}));

    // 199 to 200: tens and units roll on over the end of the strip, the hundreds up to 2.
    up();
    EXPECT_EQ(state("eng1_epr_reference"), 200);
    // Tens and units go from 9 to 10 in four quarter steps, then jump to 0, which looks the same
    // as 10. The hundreds drum simply goes from 1 to 2 in the same four frames. The last row shows
    // that the drums then stand still.
    const std::vector<std::vector<double>> forward = {
        {1.25, 9.25, 9.25}, {1.5, 9.5, 9.5}, {1.75, 9.75, 9.75}, {2, 10, 10}, {2, 0, 0}, {2, 0, 0}};
    for (const auto& step : forward) {
        frames(1);
        EXPECT_EQ(drums(), step);
    }

    // 200 to 199: back over the repeated 0 at the end of the strip.
    down();
    EXPECT_EQ(state("eng1_epr_reference"), 199);
    // From 0 a drum going down to 9 first moves to 9.9 near the end of the strip, then drops by
    // 0.25 a frame to 9.15. The remaining 0.15 is less than a step, so it lands on 9 instead of
    // passing it. The hundreds have no wrap here and go from 2 to 1 in four steps.
    const std::vector<std::vector<double>> back = {
        {1.75, 9.9, 9.9}, {1.5, 9.65, 9.65}, {1.25, 9.4, 9.4}, {1, 9.15, 9.15}, {1, 9, 9}, {1, 9, 9}};
    for (const auto& step : back) {
        frames(1);
        std::vector<double> shown = drums();
        // Values such as 9.9 have no exact binary form, so this direction is compared with a small
        // tolerance, unlike the quarters going up.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], step[i], 1e-9) << i;
    }
}

TEST_F(EprTest, HeldArrowsRunTheBugToTheEndsOfItsScale) {
    place(epr);
    up(30);
    // The bug starts at 200, so 30 steps give 230. The next 40 would give 270 and stop at 250, and
    // 200 steps down would pass 100 and stop there.
    EXPECT_EQ(state("eng1_epr_reference"), 230);
    up(40);
    EXPECT_EQ(state("eng1_epr_reference"), 250);
    up();
    EXPECT_EQ(state("eng1_epr_reference"), 250);
    down(200);
    EXPECT_EQ(state("eng1_epr_reference"), 100);
    down();
    EXPECT_EQ(state("eng1_epr_reference"), 100);
    // The click changes the reference at once, but the bug is moved only when the gauge is drawn.
    frames(1);
    EXPECT_EQ(value(epr, reference_bug), 100);
    // Clicks between and beside the arrows change nothing.
    for (int x : {80, 110}) {
        EXPECT_FALSE(click(epr, x, 90).handled) << x;
        EXPECT_FALSE(click(epr, 90, 80).handled);
    }
    // This is the check that shows no arrow was hit, as the left indicator's handlers return 0
    // even for a click that moves the bug.
    EXPECT_EQ(state("eng1_epr_reference"), 100);
}

// The right indicator's arrow handlers tell the host they took the click; the left's do
// not. Both move only their own bug.
TEST_F(EprTest, HandlersReportTheClickOnlyOnTheRightIndicator) {
    struct Case {
        const char* gauge;
        const char* reference;
        kt7m::word handled;
    };
    for (const Case& c : {Case{"epr1_kt7m", "eng1_epr_reference", 0}, Case{"epr2_kt7m", "eng2_epr_reference", 1}}) {
        SCOPED_TRACE(c.gauge);
        Instance* inst = place(c.gauge);
        // Area 1 lowers the reference and area 2 raises it.
        const kt7m::MouseArea* areas = inst->record().mouse_areas;
        // The handled value also tells the two gauges apart: 1 means the right indicator is under
        // test, so the left one's reference is the one that must not move.
        const double other_before = state(c.handled ? "eng1_epr_reference" : "eng2_epr_reference");
        kt7m::MousePoint point{90, 90};
        // The handler is called directly because its return value is what is being tested. Both
        // handlers get the same point, so the direction comes from the area and not from the
        // coordinates.
        EXPECT_EQ(areas[1].target.handler(&point, kt7m::click::left), c.handled);
        EXPECT_EQ(state(c.reference), 199);
        EXPECT_EQ(areas[2].target.handler(&point, kt7m::click::left), c.handled);
        EXPECT_EQ(state(c.reference), 200);
        EXPECT_EQ(areas[1].flags, kt7m::click::left_repeat);
        EXPECT_EQ(areas[1].cursor, kt7m::cursor::down);
        EXPECT_EQ(areas[2].cursor, kt7m::cursor::up);
        EXPECT_EQ(state(c.handled ? "eng1_epr_reference" : "eng2_epr_reference"), other_before);
    }
}

// ---- Oil quantity test -----------------------------------------------------------------

class OilTest : public HostTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, as place() and set_state() below work on the panel it
        // provides.
        HostTest::SetUp();
        for (const char* g : {"oil_qtty_left_kt7m", "oil_qtty_right_kt7m", "oil_testsw_left_kt7m",
                              "oil_testsw_right_kt7m"})
            place(g);
        // Without this supply the quantity needles stay frozen and would not reach their starting
        // value.
        set_state("ac_engine_instruments_powered", 1);
        set("oil_quantity", 16000);  // 8 litres
        // The host quantity is halved, so 16000 gives 8000, which is 16 steps of 500. Thirty
        // frames leave the needles at rest before a test begins.
        frames(30);
    }
    double needle(const char* g = "oil_qtty_left_kt7m") { return value(g, 1); }
};

TEST_F(OilTest, TestSweepsToFullScaleAndBackThenStopsByItself) {
    ASSERT_EQ(needle(), 8000);
    // The button and the quantity gauge are separate gauges linked by the test variable: the click
    // sets it, and the quantity gauge reads it when drawn and clears it at the end of the sweep.
    click("oil_testsw_left_kt7m", 10, 10);
    EXPECT_EQ(state("lh_oil_qty_test"), 1);
    frames(1);
    EXPECT_EQ(needle(), 8250);
    // Up 250 a frame to the full scale: 40 frames from 8000.
    frames(39);
    EXPECT_EQ(needle(), 18000);
    // One frame is spent at full scale while the sweep turns round, so the way down starts on the
    // 42nd frame.
    frames(1);
    EXPECT_EQ(needle(), 18000);
    // Then down 250 a frame until within 100 of the quantity, and onto it.
    frames(1);
    EXPECT_EQ(needle(), 17750);
    // 39 further steps of 250 take 9750 off 17750, which is exactly 8000. The test variable is
    // still set on that frame and is cleared on the next one, once the needle is found on the
    // quantity.
    frames(39);
    EXPECT_EQ(needle(), 8000);
    EXPECT_EQ(state("lh_oil_qty_test"), 1);
    frames(1);
    EXPECT_EQ(needle(), 8000);
    EXPECT_EQ(state("lh_oil_qty_test"), 0);
    EXPECT_EQ(state("lh_oil_qty_sweep_down"), 0);
    // The right needle took no part and kept the quantity.
    EXPECT_EQ(needle("oil_qtty_right_kt7m"), 8000);
    // More frames show that the sweep does not start again by itself.
    frames(30);
    EXPECT_EQ(needle(), 8000);
}

TEST_F(OilTest, SweepEndsOnAQuantityThatChangedMeanwhile) {
    click("oil_testsw_right_kt7m", 10, 10);
    // 40 frames up, one at the top and four down leave the right needle at 17000, so the quantity
    // changes while the needle is above the new value and moving towards it.
    frames(45);
    set("oil_quantity", 30000);
    // The right needle needs eight steps of 250 to come down to 15000. The left one, which is not
    // under test, climbs from 8000 by 500 a frame and needs 14.
    frames(20);
    // On its way down it stops on the new quantity, 15 litres.
    EXPECT_EQ(needle("oil_qtty_right_kt7m"), 15000);
    EXPECT_EQ(state("rh_oil_qty_test"), 0);
    EXPECT_EQ(needle("oil_qtty_left_kt7m"), 15000);
}

TEST_F(OilTest, ButtonStaysDownHalfASecond) {
    const char* button = "oil_testsw_left_kt7m";
    // Visibility is set by drawing, so the state at rest can be checked only after a frame.
    frames(1);
    EXPECT_TRUE(visible(button, 0));
    EXPECT_FALSE(visible(button, 1));
    // The sensitive area reaches x 27 and y 31 but not x 28, which the last check of this test
    // uses as a miss.
    click(button, 27, 31);
    EXPECT_EQ(state("lh_oil_testsw_pressed"), 1);
    for (int f = 0; f < 9; ++f) {
        frames(1);
        EXPECT_TRUE(visible(button, 1)) << f;
        EXPECT_FALSE(visible(button, 0)) << f;
    }
    // The pressed image lasts nine frames, and the tenth finds the half second over. That same
    // frame clears both the pressed state and the timer, so the next press starts afresh.
    frames(1);
    EXPECT_FALSE(visible(button, 1));
    EXPECT_TRUE(visible(button, 0));
    EXPECT_EQ(state("lh_oil_testsw_pressed"), 0);
    EXPECT_EQ(state("lh_oil_testsw_timer"), 0);
    EXPECT_FALSE(visible("oil_testsw_right_kt7m", 1));
    EXPECT_FALSE(click(button, 28, 10).handled);
}

// Without the engine-instruments supply the needle, the sweep and the button all freeze
// where they are, and carry on when it returns.
TEST_F(OilTest, LossOfSupplyFreezesTheSweepAndTheButton) {
    const char* button = "oil_testsw_left_kt7m";
    click(button, 10, 10);
    // Four steps of 250 from 8000 put the needle at 9000, well inside the sweep when the supply
    // goes.
    frames(4);
    EXPECT_EQ(needle(), 9000);
    set_state("ac_engine_instruments_powered", 0);
    set("oil_quantity", 4000);
    frames(30);
    EXPECT_EQ(needle(), 9000);
    EXPECT_TRUE(visible(button, 1));
    EXPECT_EQ(needle("oil_qtty_right_kt7m"), 8000);
    set_state("ac_engine_instruments_powered", 1);
    // The first frame with power does three things: the sweep takes its next step to 9250, the
    // button is released, and the right needle falls from 8000 straight to 2000. Only rises of the
    // quantity needle are stepped; a fall outside a test happens at once.
    frames(1);
    // The button's deadline has passed in the meantime: it comes up at once.
    EXPECT_FALSE(visible(button, 1));
    EXPECT_EQ(needle(), 9250);
    EXPECT_EQ(needle("oil_qtty_right_kt7m"), 2000);
}

// ---- Values the host cannot give -------------------------------------------------------

// A NaN or an infinity from the host leaves every needle on its dial, and the fuel
// temperature that the heater lights and the warning panel read keeps its last value.
TEST_F(EngineInstruments, ReadingsTheHostCannotGiveLeaveTheNeedlesWhereTheyStand) {
    for (const LoadCase& c : load_cases) place(c.gauge);
    for (const char* s : {"ac_engine_instruments_powered", "ac_26v_powered", "essential_bus_powered",
                          "standby_battery_bus_powered"})
        set_state(s, 1);
    // Values whose sub-dials stand clear of their wrap, where 0 and a whole unit are one
    // needle position and x87 rounding may give either.
    set("eng1_egt", rankine(840));
    set("eng1_oil_temperature", rankine(50));
    set("eng1_oil_pressure", 2000);
    set("oil_quantity", 16000);
    host_.set_named("Turbine_EPR_1", 1.5);
    host_.set_named("Turbine_N1_1", 0.83);
    host_.set_named("Turbine_N2_1", 0.9);
    frames(40);

    struct Shown {
        const char* gauge;
        int pos;
    };
    const Shown needles[] = {{"epr1_kt7m", 5},          {"eng_temp_left_kt7m", 2}, {"eng_temp_left_kt7m", 3},
                             {"eng_n1_left_kt7m", 1},   {"eng_n1_left_kt7m", 2},   {"eng_n2_left_kt7m", 1},
                             {"fuel_temp_left_kt7m", 1}, {"oil_temp_left_kt7m", 1}, {"oil_press_kt7m", 1},
                             {"oil_qtty_left_kt7m", 1}};
    std::vector<double> before;
    for (const Shown& n : needles) before.push_back(value(n.gauge, n.pos));
    const double fuel_temperature = state("lh_fuel_temperature");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        for (const char* v : {"eng1_egt", "eng1_oil_temperature", "eng1_oil_pressure", "oil_quantity"}) set(v, bad);
        for (const char* v : {"Turbine_EPR_1", "Turbine_N1_1", "Turbine_N2_1"}) host_.set_named(v, bad);
        frames(5);
        for (std::size_t i = 0; i < std::size(needles); ++i)
            EXPECT_NEAR(value(needles[i].gauge, needles[i].pos), before[i], 1e-9)
                << needles[i].gauge << " " << needles[i].pos;
        EXPECT_EQ(state("lh_fuel_temperature"), fuel_temperature);
        EXPECT_NEAR(state("eng1_epr_display"), before[0], 1e-9);
    }

    // The oil quantity test waits at full scale for a quantity it can settle on.
    set("oil_quantity", nan);
    click("oil_testsw_left_kt7m", 5, 5);
    frames(80);
    EXPECT_EQ(value("oil_qtty_left_kt7m", 1), 18000);
    EXPECT_EQ(state("lh_oil_qty_test"), 1);
    set("oil_quantity", 16000);
    frames(60);
    EXPECT_EQ(value("oil_qtty_left_kt7m", 1), 8000);
    EXPECT_EQ(state("lh_oil_qty_test"), 0);
}

// A host temperature past what a 32-bit float holds saturates the fuel temperature
// instead of overflowing it.
TEST_F(EngineInstruments, FuelTemperatureSaturatesItsFloat) {
    place("fuel_temp_left_kt7m");
    place("fuel_temp_right_kt7m");
    set("eng1_oil_temperature", 1e300);
    set("eng2_oil_temperature", -1e300);
    // One frame is enough because the stored temperature is not stepped as the needle is. No bus
    // is powered here either: the temperature is worked out from the host value without the
    // needle's supply.
    frames(1);
    EXPECT_EQ(state("lh_fuel_temperature"), std::numeric_limits<float>::max());
    EXPECT_EQ(state("rh_fuel_temperature"), -std::numeric_limits<float>::max());
}

// Writes from outside (the failures panel, a script) that are not numbers come back onto
// the dials at the next drawing.
TEST_F(EngineInstruments, StateThatIsNotANumberComesBackOntoTheDial) {
    struct Case {
        const char* gauge;
        int pos;
        const char* var;
        // The low end of each scale: 0, 100, -80 or -100 depending on the gauge.
        double rests_on;
    };
    const Case cases[] = {
        {"epr1_kt7m", 5, "eng1_epr_display", 0},        {"epr1_kt7m", 4, "eng1_epr_reference", 100},
        {"eng_temp_left_kt7m", 2, "eng1_egt_main", 100}, {"eng_n2_left_kt7m", 1, "eng1_n2_main", 0},
        {"fuel_temp_left_kt7m", 1, "lh_fuel_temp_needle", -80}, {"oil_temp_left_kt7m", 1, "eng1_oil_temp_needle", -100},
        {"oil_press_kt7m", 1, "eng1_oil_press_needle", 0}, {"oil_qtty_left_kt7m", 1, "lh_oil_qty_needle", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.var);
        // The EPR gauge appears twice in the table, for its needle and its bug, but is placed only
        // once.
        if (!panel_->find(c.gauge)) place(c.gauge);
        set_state(c.var, std::numeric_limits<double>::quiet_NaN());
        // A single frame without any supply must be enough. This includes the oil pressure and
        // quantity needles, which keep their value without power when that value is a number.
        frames(1);
        EXPECT_EQ(value(c.gauge, c.pos), c.rests_on);
        EXPECT_EQ(state(c.var), c.rests_on);
    }
    // The reference digits of a reference that is not a number stand on the strip.
    frames(40);
    EXPECT_EQ(value("epr1_kt7m", hundreds_drum, 1), 1);
}

}  // namespace
}  // namespace panelhost::testing
