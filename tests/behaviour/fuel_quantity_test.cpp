// The fuel quantity indicators and their test switches, and the fuel flow / fuel used
// indicators and their reset buttons: the kilograms worked out from the host's tanks,
// the needles, the test sweep, the counter's samples, drums and reset, and what each does
// without power or with values the host cannot give.
#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace panelhost::testing {
namespace {

// Stands for a value the host cannot give. It compares unequal to everything, itself included, so
// the cases feed it in but no expectation compares a result with it.
const double nan = std::numeric_limits<double>::quiet_NaN();

// One step of a case's setup. The kind decides whether apply writes a gauge variable through
// set_state or a host value through set. The name is a bare pointer, so it has to outlive the
// case; the tables below use string literals.
struct Setting {
    enum Kind { state, host } kind;
    const char* name;
    double value;
};

// The host's tanks hold nothing unless a case fills them.
class FuelTest : public HostTest {
protected:
    // Zeroes whatever tanks and fuel weight the host starts with, so that a case needs to name
    // only the values it depends on. The base set-up runs first because set needs the host in
    // place.
    void SetUp() override {
        HostTest::SetUp();
        for (const char* side : {"left", "right"})
            for (const char* tank : {"a", "b"})
                for (const char* what : {"level", "capacity"})
                    set(std::string(side) + "_tank_" + tank + "_" + what, 0);
        set("center_tank_level", 0);
        set("center_tank_capacity", 0);
        set("fuel_weight_per_gallon", 0);
    }
    // Settings are written in list order, so a later one for the same name replaces an earlier
    // one.
    void apply(const std::vector<Setting>& settings) {
        for (const Setting& s : settings) {
            if (s.kind == Setting::state)
                set_state(s.name, s.value);
            else
                set(s.name, s.value);
        }
    }
    // Host tanks that give every indicator 2000: the main tanks 2000 kg, the auxiliary
    // tanks 200 kg (2000 tenths), at a weight that makes a gallon's pounds a kilogram.
    void fill_tanks() {
        set("fuel_weight_per_gallon", 1 / 0.453);
        // The weight of 1 / 0.453 pounds a gallon cancels the 0.453 kilograms in a pound: tank a
        // gives 2000 * 1 * (1 / 0.453) * 0.453 = 2000 kg and tank b 200 kg. Tank a must stay the
        // larger, since the main indicators read the larger tank and the auxiliary ones the
        // smaller.
        for (const char* side : {"left", "right"}) {
            const std::string s = side;
            set(s + "_tank_a_capacity", 2000);
            set(s + "_tank_a_level", 8388608);
            set(s + "_tank_b_capacity", 200);
            set(s + "_tank_b_level", 8388608);
        }
    }
};

// Turns a case's description into a name GoogleTest accepts, which may hold only letters, digits
// and underscores: "aux left 200 gal full" becomes "aux_left_200_gal_full". Descriptions within
// one suite must still differ after this, as test names have to be unique. The cast is needed
// because isalnum is undefined for negative char values.
std::string case_name(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// ---- What the host reads at load --------------------------------------------------------

// Which positions start hidden, the buttons of each mouse area, the host variable each
// needle reads and the drums' ten-digit travel. Where the pictures lie and how they turn
// is for the pictures tests and the art catalogue.
struct LoadCase {
    const char* gauge;
    std::vector<int> hidden;
    std::vector<kt7m::word> area_buttons;  // each mouse area's click flags, in order
    kt7m::word needle_source = 0;          // every needle's host variable, 0 for none
};

const std::vector<LoadCase>& load_cases() {
    constexpr kt7m::word fuel_flow_1 = 638, fuel_flow_2 = 657;
    static const std::vector<LoadCase> cases = {
        {"fuel_qtty_main_left_kt7m", {}, {}},
        {"fuel_qtty_main_right_kt7m", {}, {}},
        {"fuel_qtty_aux_left_kt7m", {}, {}},
        {"fuel_qtty_aux_right_kt7m", {}, {}},
        {"fuel_testsw_main_left_kt7m", {1}, {kt7m::click::left}},
        {"fuel_testsw_main_right_kt7m", {1}, {kt7m::click::left}},
        {"fuel_testsw_aux_left_kt7m", {1}, {kt7m::click::left}},
        {"fuel_testsw_aux_right_kt7m", {1}, {kt7m::click::left}},
        {"fffu_1", {}, {}, fuel_flow_1},
        {"fffu_2", {}, {}, fuel_flow_2},
        {"Reset_fu_1", {2}, {kt7m::click::left_repeat}},
        {"Reset_fu_2", {2}, {kt7m::click::left_repeat}},
    };
    return cases;
}

using FuelQuantity = FuelTest;

TEST_F(FuelQuantity, WhatTheHostReadsAtLoad) {
    for (const LoadCase& c : load_cases()) {
        SCOPED_TRACE(c.gauge);
        Instance* inst = place(c.gauge);
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(hidden_at_load(*inst), c.hidden);
        const kt7m::MouseArea* m = inst->record().mouse_areas;
        std::vector<kt7m::word> buttons;
        for (const kt7m::MouseArea* a = m + 1; a->type == kt7m::mouse_type::area; ++a) {
            buttons.push_back(a->flags);
            EXPECT_EQ(a->cursor, kt7m::cursor::hand);
        }
        EXPECT_EQ(buttons, c.area_buttons);
        EXPECT_EQ(m[1 + buttons.size()].type, kt7m::mouse_type::close);
        for (int pos = 0; pos < inst->size(); ++pos) {
            const kt7m::Element* e = inst->element(pos);
            if (e->header.kind != kt7m::ElementKind::needle) continue;
            EXPECT_EQ(e->header.sources[0], c.needle_source) << pos;
        }
        expect_drums_of_ten_digits(*inst);
    }
}

// The reset buttons tell the host they took the click; the test switches do not.
TEST_F(FuelQuantity, ResetButtonsReportTheirClicks) {
    for (const char* g : {"Reset_fu_1", "Reset_fu_2"}) {
        place(g);
        // The handler is called directly to see its raw return value. It gets a null first
        // argument, so it has to answer without reading anything through it.
        EXPECT_EQ(instance(g)->record().mouse_areas[1].target.handler(nullptr, kt7m::click::left), 1u) << g;
    }
    place("fuel_testsw_main_left_kt7m");
    EXPECT_EQ(instance("fuel_testsw_main_left_kt7m")->record().mouse_areas[1].target.handler(nullptr, kt7m::click::left),
              0u);
}

// ---- Tank contents -------------------------------------------------------------------------

struct TankCase {
    // Also becomes the test's name, by way of case_name.
    const char* what;
    const char* gauge;
    std::vector<Setting> settings;
    const char* contents;  // the variable the gauge keeps its tank's contents in
    double expected;
};

// 4194304 is half the host's full-tank level.
constexpr double half = 4194304, full = 8388608;

const std::vector<TankCase>& tank_cases() {
    using S = Setting;
    // The main result is gallons * fill * pounds per gallon * 0.453: 1000 * 0.5 * 6.7 * 0.453 =
    // 1517.55 kg. The auxiliary result is ten times that: 200 * 1 * 6.7 * 0.453 * 10 = 6070.2
    // tenths. With equal tanks the main indicator takes b and the auxiliary one a. The centre-tank
    // case shows the bare fill, half of 10000, and needs no fuel weight.
    static const std::vector<TankCase> cases = {
        {"main left 1000 gal at half", "fuel_qtty_main_left_kt7m",
         {{S::host, "left_tank_a_capacity", 1000}, {S::host, "left_tank_a_level", half},
          {S::host, "left_tank_b_capacity", 200}, {S::host, "left_tank_b_level", full},
          {S::host, "fuel_weight_per_gallon", 6.7}},
         "lh_main_fuel_kg", 1517.55},
        {"main left reads tank b when it is the larger", "fuel_qtty_main_left_kt7m",
         {{S::host, "left_tank_a_capacity", 200}, {S::host, "left_tank_a_level", full},
          {S::host, "left_tank_b_capacity", 1000}, {S::host, "left_tank_b_level", half},
          {S::host, "fuel_weight_per_gallon", 6.7}},
         "lh_main_fuel_kg", 1517.55},
        {"main left reads tank b of two equal tanks", "fuel_qtty_main_left_kt7m",
         {{S::host, "left_tank_a_capacity", 1000}, {S::host, "left_tank_a_level", full},
          {S::host, "left_tank_b_capacity", 1000}, {S::host, "left_tank_b_level", half},
          {S::host, "fuel_weight_per_gallon", 6.7}},
         "lh_main_fuel_kg", 1517.55},
        {"main right reads its own tanks", "fuel_qtty_main_right_kt7m",
         {{S::host, "right_tank_a_capacity", 2000}, {S::host, "right_tank_a_level", full},
          {S::host, "right_tank_b_capacity", 300}, {S::host, "left_tank_a_capacity", 1000},
          {S::host, "left_tank_a_level", full}, {S::host, "fuel_weight_per_gallon", 6.0}},
         "rh_main_fuel_kg", 5436},
        {"main without any host tank reads empty", "fuel_qtty_main_left_kt7m", {}, "lh_main_fuel_kg", 0},
        {"main keeps its reading when the host gives no number", "fuel_qtty_main_left_kt7m",
         {{S::state, "lh_main_fuel_kg", 1234}, {S::host, "left_tank_b_capacity", 1000},
          {S::host, "left_tank_b_level", nan}, {S::host, "fuel_weight_per_gallon", 6.7}},
         "lh_main_fuel_kg", 1234},
        {"main keeps its reading on an infinite weight", "fuel_qtty_main_right_kt7m",
         {{S::state, "rh_main_fuel_kg", 800}, {S::host, "right_tank_b_capacity", 1000},
          {S::host, "right_tank_b_level", half},
          {S::host, "fuel_weight_per_gallon", std::numeric_limits<double>::infinity()}},
         "rh_main_fuel_kg", 800},

        // Auxiliary: tenths of kilograms, the smaller tank.
        {"aux left 200 gal full", "fuel_qtty_aux_left_kt7m",
         {{S::host, "left_tank_a_capacity", 1000}, {S::host, "left_tank_a_level", half},
          {S::host, "left_tank_b_capacity", 200}, {S::host, "left_tank_b_level", full},
          {S::host, "fuel_weight_per_gallon", 6.7}},
         "lh_aux_fuel_tenths_kg", 6070.2},
        {"aux left reads tank a of two equal tanks", "fuel_qtty_aux_left_kt7m",
         {{S::host, "left_tank_a_capacity", 1000}, {S::host, "left_tank_a_level", half},
          {S::host, "left_tank_b_capacity", 1000}, {S::host, "left_tank_b_level", full},
          {S::host, "fuel_weight_per_gallon", 6.7}},
         "lh_aux_fuel_tenths_kg", 15175.5},
        {"aux right reads its own smaller tank", "fuel_qtty_aux_right_kt7m",
         {{S::host, "right_tank_a_capacity", 100}, {S::host, "right_tank_a_level", half},
          {S::host, "right_tank_b_capacity", 1500}, {S::host, "right_tank_b_level", full},
          {S::host, "fuel_weight_per_gallon", 6.0}},
         "rh_aux_fuel_tenths_kg", 1359},
        {"aux without a tank b shows the centre tank's fill", "fuel_qtty_aux_left_kt7m",
         {{S::host, "center_tank_capacity", 500}, {S::host, "center_tank_level", half},
          {S::host, "left_tank_a_capacity", 1000}, {S::host, "left_tank_a_level", full}},
         "lh_aux_fuel_tenths_kg", 5000},
        {"aux without a tank b or a centre tank keeps its value", "fuel_qtty_aux_right_kt7m",
         {{S::state, "rh_aux_fuel_tenths_kg", 777}, {S::host, "center_tank_level", half}},
         "rh_aux_fuel_tenths_kg", 777},
        {"aux keeps its value when the host gives no number", "fuel_qtty_aux_left_kt7m",
         {{S::state, "lh_aux_fuel_tenths_kg", 4321}, {S::host, "left_tank_a_capacity", 100},
          {S::host, "left_tank_b_capacity", 1000}, {S::host, "left_tank_a_level", nan},
          {S::host, "fuel_weight_per_gallon", 6.7}},
         "lh_aux_fuel_tenths_kg", 4321},
    };
    return cases;
}

class TankContents : public FuelTest, public ::testing::WithParamInterface<TankCase> {};

// The contents are worked out without power: the low-level logic reads the main tanks.
TEST_P(TankContents, FromTheHostTanks) {
    const TankCase& c = GetParam();
    place(c.gauge);
    apply(c.settings);
    // One frame is enough because the contents are stored whole; only the needle takes several
    // frames to get there.
    frames(1);
    EXPECT_NEAR(state(c.contents), c.expected, 1e-6);
    // Powered, the needle goes there (the auxiliary dial stops at 12000).
    set_state("ac_fuel_gauges_powered", 1);
    // The needle climbs 500 a frame, so even the whole auxiliary dial takes 12000 / 500 = 24
    // frames and 40 leave a margin.
    frames(40);
    // One limit serves both kinds of indicator only because no main case goes above 5436. A main
    // case beyond 7000 would need that dial's own limit here.
    EXPECT_NEAR(value(c.gauge, 1), std::min(c.expected, 12000.0), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Fuel, TankContents, ::testing::ValuesIn(tank_cases()),
                         [](const auto& info) { return case_name(info.param.what); });

// The host loads the aircraft with its 2000-gallon main tanks at 60 % and its 300-gallon
// auxiliary tanks at 90 %.
TEST_F(HostTest, TheHostAircraftLoadsWithFuel) {
    // This test uses HostTest directly, because the FuelTest set-up would empty the very tanks it
    // wants to see.
    for (const char* g : {"fuel_qtty_main_left_kt7m", "fuel_qtty_main_right_kt7m", "fuel_qtty_aux_left_kt7m",
                          "fuel_qtty_aux_right_kt7m"})
        place(g);
    frames(1);
    // 0.6 * 2000 gallons at 6.7 pounds each is 8040 pounds, or 3642.12 kg. The auxiliary tanks
    // hold 270 gallons, 819.477 kg, kept as 8194.77 tenths.
    EXPECT_NEAR(state("lh_main_fuel_kg"), 0.6 * 2000 * 6.7 * 0.453, 1e-6);
    EXPECT_NEAR(state("rh_main_fuel_kg"), 0.6 * 2000 * 6.7 * 0.453, 1e-6);
    EXPECT_NEAR(state("lh_aux_fuel_tenths_kg"), 10 * 0.9 * 300 * 6.7 * 0.453, 1e-6);
    EXPECT_NEAR(state("rh_aux_fuel_tenths_kg"), 10 * 0.9 * 300 * 6.7 * 0.453, 1e-6);
}

// ---- Quantity needles and their test sweep -----------------------------------------------

struct Indicator {
    const char* gauge;
    const char* test_switch;
    const char* contents;
    const char* test;
    // Given in the unit of the contents: kilograms for the main dials, tenths of a kilogram for
    // the auxiliary ones, so 12000 means 1200 kg.
    double full_scale;
    double rise;  // per frame on the way up in a test
};

// The order matters: tests below pick the main left indicator as entry 0 and the auxiliary left
// one as entry 2, together with state names that belong to them.
const Indicator indicators[] = {
    {"fuel_qtty_main_left_kt7m", "fuel_testsw_main_left_kt7m", "lh_main_fuel_kg", "lh_main_qty_test", 7000, 100},
    {"fuel_qtty_main_right_kt7m", "fuel_testsw_main_right_kt7m", "rh_main_fuel_kg", "rh_main_qty_test", 7000, 100},
    {"fuel_qtty_aux_left_kt7m", "fuel_testsw_aux_left_kt7m", "lh_aux_fuel_tenths_kg", "lh_aux_qty_test", 12000, 250},
    {"fuel_qtty_aux_right_kt7m", "fuel_testsw_aux_right_kt7m", "rh_aux_fuel_tenths_kg", "rh_aux_qty_test", 12000, 250},
};

TEST_F(FuelQuantity, NeedlesRiseFiveHundredAFrameAndTakeTheLastStretchAtOnce) {
    for (const Indicator& i : indicators) place(i.gauge);
    fill_tanks();
    set_state("ac_fuel_gauges_powered", 1);
    // The repeated 2000 checks that the needle settles on the quantity instead of stepping past
    // it.
    const std::vector<double> main_seen = {500, 1000, 1500, 2000, 2000};
    for (double want : main_seen) {
        frames(1);
        EXPECT_NEAR(value("fuel_qtty_main_left_kt7m", 1), want, 1e-6);
        EXPECT_NEAR(value("fuel_qtty_main_right_kt7m", 1), want, 1e-6);
    }
    EXPECT_NEAR(value("fuel_qtty_aux_left_kt7m", 1), 2000, 1e-6);
    // Falling, the needle takes the new quantity at once.
    set("left_tank_a_level", half);
    // Half the level gives 1000 kg, a drop of 1000 that would take two frames at the rising rate.
    // The right needle stays put because it follows its own tanks.
    frames(1);
    EXPECT_NEAR(value("fuel_qtty_main_left_kt7m", 1), 1000, 1e-6);
    EXPECT_NEAR(value("fuel_qtty_main_right_kt7m", 1), 2000, 1e-6);
}

TEST_F(FuelQuantity, WithoutTheirSupplyTheNeedlesFreeze) {
    for (const Indicator& i : indicators) place(i.gauge);
    fill_tanks();
    set_state("ac_fuel_gauges_powered", 1);
    // Two frames take the needles to 1000, halfway to the quantity, so a needle that kept moving
    // without power would show up in the checks below.
    frames(2);
    set_state("ac_fuel_gauges_powered", 0);
    frames(10);
    for (const Indicator& i : indicators) {
        SCOPED_TRACE(i.gauge);
        EXPECT_EQ(value(i.gauge, 1), 1000);
        // The tank contents still follow the host.
        EXPECT_NEAR(state(i.contents), 2000, 1e-6);
    }
}

// Follows one whole sweep for each indicator, counting frames exactly. All counts start from a
// needle settled on 2000, hence the assertion before the click.
TEST_F(FuelQuantity, TestSwitchSweepsItsNeedleToFullScaleAndBack) {
    for (const Indicator& i : indicators) {
        SCOPED_TRACE(i.gauge);
        place(i.gauge);
        place(i.test_switch);
        fill_tanks();
        set_state("ac_fuel_gauges_powered", 1);
        frames(5);
        ASSERT_NEAR(value(i.gauge, 1), 2000, 1e-6);

        click(i.test_switch, 10, 10);
        // The click itself raises the test request, before the next frame runs.
        EXPECT_EQ(state(i.test), 1);
        frames(1);
        EXPECT_NEAR(value(i.gauge, 1), 2000 + i.rise, 1e-6);
        // Up to full scale, and it stays there for a frame before it turns.
        const int up = static_cast<int>((i.full_scale - 2000) / i.rise);
        // A main needle needs (7000 - 2000) / 100 = 50 frames to the top and an auxiliary one
        // (12000 - 2000) / 250 = 40. One of them has already run above.
        frames(up - 1);
        EXPECT_NEAR(value(i.gauge, 1), i.full_scale, 1e-6);
        frames(1);
        EXPECT_NEAR(value(i.gauge, 1), i.full_scale, 1e-6);
        frames(1);
        // Both kinds fall at 250 a frame, although the main needles rise at only 100.
        EXPECT_NEAR(value(i.gauge, 1), i.full_scale - 250, 1e-6);
        EXPECT_EQ(state(i.test), 1);
        // Down by 250 a frame until within 100 of the quantity, where the test ends.
        frames(static_cast<int>((i.full_scale - 2000) / 250));
        // For a main dial the count above is 5000 / 250 = 20 frames. After the first step down, 19
        // more bring the needle to 2000, which leaves one for the test to end.
        EXPECT_NEAR(value(i.gauge, 1), 2000, 1e-6);
        EXPECT_EQ(state(i.test), 0);
        // With the test over, the needle follows the quantity again and must not start another
        // sweep.
        frames(3);
        EXPECT_NEAR(value(i.gauge, 1), 2000, 1e-6);
    }
}

TEST_F(FuelQuantity, TestSweepWaitsWithoutPowerAndForAQuantity) {
    const Indicator& i = indicators[0];
    place(i.gauge);
    place(i.test_switch);
    set_state("lh_main_fuel_kg", 500);
    click(i.test_switch, 5, 5);
    // The request made without power is kept, not dropped: the sweep starts on the first powered
    // frame below without a second click.
    frames(10);
    // No supply: the needle stays at rest and the switch does not move.
    EXPECT_EQ(value(i.gauge, 1), 0);
    EXPECT_FALSE(visible(i.test_switch, 1));
    EXPECT_TRUE(visible(i.test_switch, 0));
    set_state("ac_fuel_gauges_powered", 1);
    frames(1);
    // A step of 100 shows that the sweep is driving the needle, as ordinary following would move
    // it by up to 500.
    EXPECT_EQ(value(i.gauge, 1), 100);
    EXPECT_TRUE(visible(i.test_switch, 1));
    EXPECT_FALSE(visible(i.test_switch, 0));
    // At full scale with a quantity the host cannot give: it waits there.
    frames(69);
    // One step of 100 has been made, and 69 more reach 7000.
    ASSERT_EQ(value(i.gauge, 1), 7000);
    set("left_tank_b_capacity", 1000);
    set("left_tank_b_level", nan);
    // The tank level has to be unusable as well. From a good level the gauge would work out a new
    // quantity on the next frame and overwrite this one; from a bad level it keeps what is stored.
    set_state("lh_main_fuel_kg", nan);
    frames(5);
    EXPECT_EQ(value(i.gauge, 1), 7000);
    EXPECT_EQ(state(i.test), 1);
}

// At 18 frames a second half a second is nine frames, so the switch shows pressed on frames 1 to 9
// and is back up on frame 10.
TEST_F(FuelQuantity, TestSwitchStaysDownForHalfASecond) {
    const Indicator& i = indicators[2];
    place(i.test_switch);
    set_state("ac_fuel_gauges_powered", 1);
    frames(3);
    // Row 31 is the last one inside the 32-row area.
    click(i.test_switch, 19, 31);
    for (int f = 0; f < 9; ++f) {
        frames(1);
        EXPECT_TRUE(visible(i.test_switch, 1)) << f;
        EXPECT_FALSE(visible(i.test_switch, 0)) << f;
    }
    frames(1);
    EXPECT_FALSE(visible(i.test_switch, 1));
    EXPECT_TRUE(visible(i.test_switch, 0));
    EXPECT_EQ(state("lh_aux_testsw_pressed"), 0);
    // Outside its area a click does nothing.
    EXPECT_FALSE(click(i.test_switch, 28, 10).handled);
    // The area covers x 0 to 27 and y 0 to 31, so x 28 above and y 32 here are the first points
    // beyond its edges.
    EXPECT_FALSE(click(i.test_switch, 10, 32).handled);
}

// Puts values off the dial, or no number at all, straight into the needle variables and checks
// both what is drawn and what is stored, first with power and then without.
TEST_F(FuelQuantity, NeedlesStayOnTheirDials) {
    for (const Indicator& i : indicators) place(i.gauge);
    set_state("ac_fuel_gauges_powered", 1);
    set_state("lh_main_qty_needle", 9000);
    set_state("rh_main_qty_needle", -50);
    set_state("lh_aux_qty_needle", nan);
    set_state("rh_aux_qty_needle", 20000);
    // The host's tanks hold nothing: the needles that show more fall back at once.
    frames(1);
    EXPECT_EQ(value("fuel_qtty_main_left_kt7m", 1), 0);
    EXPECT_EQ(value("fuel_qtty_main_right_kt7m", 1), 0);
    EXPECT_EQ(value("fuel_qtty_aux_left_kt7m", 1), 0);
    // The stored needle must recover too. A value that is not a number would otherwise carry
    // through every later step added to it.
    EXPECT_EQ(state("lh_aux_qty_needle"), 0);
    // Unpowered, the callback alone keeps them on the dial and writes it back.
    set_state("ac_fuel_gauges_powered", 0);
    set_state("lh_main_qty_needle", 9000);
    set_state("rh_aux_qty_needle", 20000);
    frames(1);
    // Without power the needle is not drawn towards the empty tanks, so it stops at the end of its
    // dial instead of falling to 0.
    EXPECT_EQ(value("fuel_qtty_main_left_kt7m", 1), 7000);
    EXPECT_EQ(state("lh_main_qty_needle"), 7000);
    EXPECT_EQ(value("fuel_qtty_aux_right_kt7m", 1), 12000);
    EXPECT_EQ(state("rh_aux_qty_needle"), 12000);
}

// ---- Fuel flow needle ---------------------------------------------------------------------

struct FlowCase {
    const char* what;
    const char* gauge;
    std::vector<Setting> settings;
    // Counted from the moment the settings are in place, so a case can catch the needle on its way
    // or after it has settled.
    int frames;
    double shown;
};

// The flow needle needs both of these; with either one missing it runs down to 0, where the
// quantity needles would freeze.
const std::vector<Setting> supplies = {{Setting::state, "dc_generators_bus_powered", 1},
                                       {Setting::state, "ac_fuel_gauges_powered", 1}};

// The supplies go in first, so a case's own settings are applied after them and win if they name
// the same variable.
std::vector<Setting> with_supplies(std::vector<Setting> more) {
    std::vector<Setting> s = supplies;
    s.insert(s.end(), more.begin(), more.end());
    return s;
}

const std::vector<FlowCase>& flow_cases() {
    using S = Setting;
    // 4000 lb * 0.453 = 1812 kg. At 100 a frame 17 frames reach 1700, and the 18th takes the
    // remaining 112 in one go. A flow of 20000 would be 9060, beyond the dial; the 5500 mark is 55
    // frames away, so 70 are plenty. Without a supply 1000 falls to 700 in 3 frames and to 0 in
    // 10, well within the 15 given.
    static const std::vector<FlowCase> cases = {
        {"4000 lb per hour rises 100 a frame", "fffu_1", with_supplies({{S::host, "eng1_fuel_flow", 4000}}), 3, 300},
        {"4000 lb per hour shows 1812 kg per hour", "fffu_1", with_supplies({{S::host, "eng1_fuel_flow", 4000}}), 18,
         1812},
        {"engine 2 reads its own flow", "fffu_2",
         with_supplies({{S::host, "eng2_fuel_flow", 2000}, {S::host, "eng1_fuel_flow", 4000}}), 10, 906},
        {"a lower flow is taken at once", "fffu_1",
         with_supplies({{S::state, "eng1_fuel_flow_needle", 3000}, {S::host, "eng1_fuel_flow", 2000}}), 1, 906},
        {"above the dial it stays at 5500", "fffu_2",
         with_supplies({{S::host, "eng2_fuel_flow", 20000}}), 70, 5500},
        {"a flow that is not a number leaves the needle", "fffu_1",
         with_supplies({{S::state, "eng1_fuel_flow_needle", 1000}, {S::host, "eng1_fuel_flow", nan}}), 3, 1000},
        {"without the DC generators bus it falls 100 a frame", "fffu_1",
         {{S::state, "ac_fuel_gauges_powered", 1}, {S::state, "eng1_fuel_flow_needle", 1000},
          {S::host, "eng1_fuel_flow", 4000}},
         3, 700},
        {"without the fuel gauges supply it falls to 0", "fffu_2",
         {{S::state, "dc_generators_bus_powered", 1}, {S::state, "eng2_fuel_flow_needle", 1000},
          {S::host, "eng2_fuel_flow", 4000}},
         15, 0},
    };
    return cases;
}

class FlowNeedle : public FuelTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowNeedle, ShowsTheHostsFlowInKilograms) {
    const FlowCase& c = GetParam();
    place(c.gauge);
    apply(c.settings);
    frames(c.frames);
    // Position 6 is the needle, after the background and the five drums.
    EXPECT_NEAR(value(c.gauge, 6), c.shown, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Fuel, FlowNeedle, ::testing::ValuesIn(flow_cases()),
                         [](const auto& info) { return case_name(info.param.what); });

// ---- Fuel used ----------------------------------------------------------------------------

constexpr double sample_4000 = 4000.0 / 14400 * 1.3407037 * 0.453;  // 0.1687 kg

class FuelUsed : public FuelTest {
protected:
    FuelUsed() { supplied_by({"dc_generators_bus_powered", "ac_fuel_gauges_powered", "dc_power_available"}); }

    void SetUp() override {
        FuelTest::SetUp();
        if (HasFatalFailure()) return;
        place("fffu_1");
        place("fffu_2");
        place("Reset_fu_1");
        place("Reset_fu_2");
    }
    std::vector<double> drums(const char* g) {
        std::vector<double> d;
        for (int pos = 1; pos <= 5; ++pos) d.push_back(value(g, pos, 1));
        return d;
    }
};

// A sample starts on one frame and adds its flow on the first frame a quarter-second
// later; the next frame starts the next: one every six frames at 18 a second.
TEST_F(FuelUsed, AQuarterSecondSampleEverySixFrames) {
    power(true);
    set("eng1_fuel_flow", 4000);
    set("eng2_fuel_flow", 2000);
    // A quarter-second is 4.5 frames at 18 a second. A sample begun on frame 1 is therefore added
    // on frame 6, the next one begins on frame 7 and is added on frame 12.
    frames(5);
    EXPECT_EQ(state("eng1_fuel_used_kg"), 0);
    frames(1);
    EXPECT_NEAR(state("eng1_fuel_used_kg"), sample_4000, 1e-9);
    // Checks the constant itself against a plain figure, so that a slip in its formula cannot pass
    // unnoticed through the comparisons that use it.
    EXPECT_NEAR(sample_4000, 0.1687, 1e-4);
    frames(5);
    // Frames 7 to 11 belong to the second sample and must not add a part of it early.
    EXPECT_NEAR(state("eng1_fuel_used_kg"), sample_4000, 1e-9);
    frames(1);
    EXPECT_NEAR(state("eng1_fuel_used_kg"), 2 * sample_4000, 1e-9);
    frames(6);
    EXPECT_NEAR(state("eng1_fuel_used_kg"), 3 * sample_4000, 1e-9);
    // Engine 2 burns half as much, so its three samples come to one and a half of engine 1's.
    EXPECT_NEAR(state("eng2_fuel_used_kg"), 1.5 * sample_4000, 1e-9);
    // The units drum shows it as it stands.
    EXPECT_NEAR(value("fffu_1", 1, 1), 3 * sample_4000, 1e-9);
    EXPECT_EQ(value("fffu_1", 1, 0), 1.0);
}

TEST_F(FuelUsed, CountsOnlyWithBothSupplies) {
    set("eng1_fuel_flow", 4000);
    for (const char* flag : {"dc_generators_bus_powered", "ac_fuel_gauges_powered"}) {
        SCOPED_TRACE(flag);
        set_state(flag, 1);
        frames(30);
        EXPECT_EQ(state("eng1_fuel_used_kg"), 0);
        set_state(flag, 0);
    }
    power(true);
    seconds(1);
    EXPECT_NEAR(state("eng1_fuel_used_kg"), 3 * sample_4000, 1e-9);
}

TEST_F(FuelUsed, DrumsReadTheCounterLikeAnOdometer) {
    struct Case {
        double used;
        std::vector<double> shown;  // units drum first
    };
    // A drum starts to turn only while every drum below it is past 9, and then by the same
    // fraction. For 1239.5 the units stand at 9.5, so the tens move from 3 to 3.5. For 1999.5 the
    // carry runs through three nines and brings the thousands to 1.5.
    const Case cases[] = {
        {1234.5, {4.5, 3, 2, 1, 0}},
        {1239.5, {9.5, 3.5, 2, 1, 0}},
        {1999.5, {9.5, 9.5, 9.5, 1.5, 0}},
        {54321, {1, 2, 3, 4, 5}},
        {nan, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        set_state("eng2_fuel_used_kg", c.used);
        frames(1);
        const std::vector<double> shown = drums("fffu_2");
        for (int d = 0; d < 5; ++d) EXPECT_NEAR(shown[d], c.shown[d], 1e-6) << "drum " << d;
        EXPECT_NEAR(state("eng2_fuel_used_units_drum"), c.shown[0], 1e-6);
        // Engine 1's drums must stay at zero while engine 2's counter changes, which catches a
        // gauge reading the wrong engine.
        EXPECT_EQ(drums("fffu_1"), (std::vector<double>{0, 0, 0, 0, 0}));
    }
}

// What the host cannot give, or a flow running backwards, burns nothing; the counter
// stops at 99999 rather than turn over to 00000.
TEST_F(FuelUsed, BadFlowsAndAFullCounter) {
    struct Case {
        const char* what;
        double flow;
        double before;
        double after;
    };
    // The huge flow must end on the limit, not at infinity or with its sample thrown away. A
    // counter that holds no number restarts from 0, so after one sample it shows that sample
    // alone.
    const Case cases[] = {
        {"not a number", nan, 10, 10},
        {"infinite", std::numeric_limits<double>::infinity(), 10, 10},
        {"negative", -4000, 10, 10},
        {"huge, at the top", 1e300, 99990, 99999},
        {"at the top already", 4000, 99999, 99999},
        {"a counter that is not a number starts again", 4000, nan, sample_4000},
    };
    power(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("eng1_fuel_flow", c.flow);
        set_state("eng1_fuel_used_kg", c.before);
        // Clearing the flag makes a new sample start inside this case, so its six frames hold
        // exactly one, whatever the previous case left running.
        set_state("eng1_fuel_used_sampling", 0);
        frames(6);
        EXPECT_NEAR(state("eng1_fuel_used_kg"), c.after, 1e-9);
    }
    set_state("eng1_fuel_used_kg", 99999);
    frames(1);
    // The units stand at exactly 9, where the carry is still zero, so all five drums rest on a 9.
    for (double d : drums("fffu_1")) EXPECT_NEAR(d, 9, 1e-9);
}

TEST_F(FuelUsed, AClockThatStopsOrGoesBackDoesNotStopTheCounter) {
    power(true);
    set("eng1_fuel_flow", 4000);
    set("sim_time_seconds", 1000);
    frames(3);  // a sample waits for 1000.25
    set("sim_time_seconds", nan);
    // With no usable time the waiting sample cannot end, and it must not be added early either.
    frames(10);
    EXPECT_EQ(state("eng1_fuel_used_kg"), 0);
    // The host sets its clock back: the waiting sample starts again from the new time.
    set("sim_time_seconds", 10);
    // The sample was waiting for a time about 990 seconds ahead of the new clock. Unless it starts
    // again, nothing would be counted for all that time.
    frames(6);
    EXPECT_NEAR(state("eng1_fuel_used_kg"), sample_4000, 1e-9);
    frames(6);
    EXPECT_NEAR(state("eng1_fuel_used_kg"), 2 * sample_4000, 1e-9);
}

// Runs each button twice, first without DC power and then with it, and checks both counters each
// time.
TEST_F(FuelUsed, ResetZeroesTheCounterWithDcPower) {
    struct Case {
        const char* button;
        const char* counter;
        const char* request;
        const char* other;
        double other_used;
    };
    for (const Case& c : {Case{"Reset_fu_1", "eng1_fuel_used_kg", "fuel_used_1_reset", "eng2_fuel_used_kg", 600},
                          Case{"Reset_fu_2", "eng2_fuel_used_kg", "fuel_used_2_reset", "eng1_fuel_used_kg", 500}}) {
        SCOPED_TRACE(c.button);
        // The counters get different values so that resetting the wrong one shows. The supplies
        // for counting stay off, so nothing but a reset can change them and exact comparison
        // works.
        set_state("eng1_fuel_used_kg", 500);
        set_state("eng2_fuel_used_kg", 600);
        set_state("dc_power_available", 0);
        EXPECT_TRUE(click(c.button, 14, 16).handled);
        EXPECT_EQ(state(c.request), 1);
        // The counter has to clear the request on this frame even though it does not act on it.
        frames(1);
        // Without DC power the request is dropped, not kept for later.
        EXPECT_EQ(state(c.request), 0);
        set_state("dc_power_available", 1);
        frames(1);
        EXPECT_EQ(state("eng1_fuel_used_kg"), 500);
        EXPECT_EQ(state("eng2_fuel_used_kg"), 600);

        // Gives the button its half-second to come back up before it is clicked again.
        frames(10);
        click(c.button, 14, 16);
        frames(1);
        EXPECT_EQ(state(c.counter), 0);
        EXPECT_EQ(state(c.request), 0);
        // Only its own counter.
        EXPECT_EQ(state(c.other), c.other_used);
        set_state("dc_power_available", 0);
    }
}

TEST_F(FuelUsed, HeldResetKeepsTheCounterAtZeroAndTheButtonDown) {
    power(true);
    set("eng1_fuel_flow", 4000);
    set_state("eng1_fuel_used_kg", 50);
    // The button is held for 25 frames, long enough for four samples to be added. A single reset
    // at the first click would leave fuel on the counter, so the reset has to repeat while the
    // button is down.
    click("Reset_fu_1", 5, 5, MouseButton::left, 25);
    EXPECT_EQ(state("eng1_fuel_used_kg"), 0);
    EXPECT_TRUE(visible("Reset_fu_1", 2));
    EXPECT_FALSE(visible("Reset_fu_1", 1));
    // Let go, it comes back up within half a second and the counter runs again.
    frames(9);
    EXPECT_FALSE(visible("Reset_fu_1", 2));
    EXPECT_TRUE(visible("Reset_fu_1", 1));
    // Twelve frames hold at least one whole sample wherever the sampling stood at release. How
    // many have been added depends on that point, so the check only asks for more than zero.
    frames(12);
    EXPECT_GT(state("eng1_fuel_used_kg"), 0);
}

// No supply is switched on here: the reset button moves without power, unlike the test switch,
// which stays still until its gauges are powered.
TEST_F(FuelUsed, ResetButtonStaysDownForHalfASecond) {
    click("Reset_fu_2", 27, 31);
    for (int f = 0; f < 9; ++f) {
        frames(1);
        EXPECT_TRUE(visible("Reset_fu_2", 2)) << f;
        EXPECT_FALSE(visible("Reset_fu_2", 1)) << f;
    }
    frames(1);
    EXPECT_FALSE(visible("Reset_fu_2", 2));
    EXPECT_TRUE(visible("Reset_fu_2", 1));
    EXPECT_FALSE(visible("Reset_fu_1", 2));
}

// Whichever of the button and its counter the host updates first, one click resets.
class ResetOrder : public FuelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ResetOrder, OneClickResetsWhateverTheUpdateOrder) {
    const bool button_first = GetParam();
    for (int n : {1, 2}) {
        const std::string button = "Reset_fu_" + std::to_string(n), counter = "fffu_" + std::to_string(n);
        // The order of placing decides which of the two the host updates first.
        place(button_first ? button : counter);
        place(button_first ? counter : button);
    }
    set_state("dc_power_available", 1);
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const std::string used = "eng" + std::to_string(n) + "_fuel_used_kg";
        set_state(used, 1234.5);
        click("Reset_fu_" + std::to_string(n), 10, 10);
        // Only one frame is allowed. With the counter updated first, this works because the click
        // has already raised the request by the time the frame begins.
        frames(1);
        EXPECT_EQ(state(used), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Fuel, ResetOrder, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ButtonFirst" : "CounterFirst"); });

}  // namespace
}  // namespace panelhost::testing
