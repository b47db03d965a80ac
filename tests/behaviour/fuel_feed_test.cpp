// The fuel panel: pumps, tank valves and cross-feed, the host's fuel selectors and engine
// fuel valves, the feed pressures and their needles, the LOW LEVEL and LOW PR. lamps and
// the fuel heaters. The electrical network is not placed: its bus flags are set as
// aircraft state, as are the HP cocks, tank contents and fuel temperatures that other
// panels compute.
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

// Checks a fuel panel simulation by setting switches, supplies and engine data, running a counted
// number of frames, then reading lamps, needles, pictures and the key events sent to the host. The
// panel's own variables go through state and set_state, the host's through get and set, and clicks
// act on the placed gauges. Control runs from switches and supplies to pump flags, from there to
// the host fuel selectors and the feed pressures, and on to the needles and the LOW PR. lamps.
// Some links read what the previous frame left, so the frame counts are part of what is tested.
// Values written by hand go in just before the frame that should react to them.
constexpr const char* pumps_lh = "fuel_pumps_lh_kt7m";
constexpr const char* pumps_rh = "fuel_pumps_rh_kt7m";
constexpr const char* valves_lh = "fuel_valves_lh_kt7m";
constexpr const char* valves_rh = "fuel_valves_rh_kt7m";
constexpr const char* crossfeed = "fuel_crossfeed_kt7m";
constexpr const char* press = "fuel_press_kt7m";
constexpr const char* heat = "fuel_heat_kt7m";

// Stands for a reading the host cannot give. An ordered comparison with NaN is false, so each
// limit has to be written so that this falls on the intended side.
const double nan = std::numeric_limits<double>::quiet_NaN();

class FuelFeed : public HostTest {
protected:
    // Every supply the fuel panel uses, on or off.
    FuelFeed() {
        supplied_by({"dc_power_available", "essential_bus_powered", "pp21_powered", "pp22_powered", "pp41_powered",
                     "pp42_powered", "ac_26v_powered"});
    }

    void SetUp() override {
        HostTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the gauges would be placed on a fixture that is not ready.
        if (HasFatalFailure()) return;
        for (const char* g : {"fuel_panlight_kt7m", pumps_lh, "fuel_lowpress_lh_kt7m", "fuel_lowlvl_lh_kt7m",
                              crossfeed, "fuel_lowlvl_rh_kt7m", "fuel_lowpress_rh_kt7m", pumps_rh, valves_lh,
                              press, valves_rh, heat})
            place(g);
    }

    void all_pumps_off(const char* side) {
        for (const char* pump : {"aux2", "aux1", "main2", "main1"})
            set_state(std::string(side) + "_" + pump + "_pump_switch", 0);
    }
    // Engine 1 running at `n2` percent at `feet`.
    void flight(double feet, double n2_1, double n2_2) {
        set("altitude", feet);
        set("eng1_n2", n2_1);
        set("eng2_n2", n2_2);
    }
};

// ---- Pumps ---------------------------------------------------------------------------------

TEST_F(FuelFeed, AtLoadTheMainPumpsFeedBothEnginesAndTheHostSelectorsFollow) {
    power(true);
    frames(1);
    EXPECT_EQ(state("lh_main1_pump_on"), 1);
    EXPECT_EQ(state("lh_main2_pump_on"), 1);
    EXPECT_EQ(state("rh_main1_pump_on"), 1);
    EXPECT_EQ(state("rh_main2_pump_on"), 1);
    for (const char* pump : {"lh_aux2_pump_on", "lh_aux1_pump_on", "rh_aux2_pump_on", "rh_aux1_pump_on"})
        EXPECT_EQ(state(pump), 0) << pump;
    EXPECT_EQ(count(key::fuel_selector1_code4), 1);
    EXPECT_EQ(count(key::fuel_selector2_code5), 1);
    EXPECT_EQ(get("eng1_fuel_tank_selector"), 4);
    EXPECT_EQ(get("eng2_fuel_tank_selector"), 5);

    // Once the host agrees, nothing more is sent.
    frames(1);
    EXPECT_EQ(state("eng1_fuel_selector"), 4);
    EXPECT_EQ(state("eng2_fuel_selector"), 5);
    EXPECT_FALSE(sent(key::fuel_selector1_code4));
    EXPECT_FALSE(sent(key::fuel_selector2_code5));
}

TEST_F(FuelFeed, BothMainPumpsOffStartAux2AtNormOnTheNextFrameAndFeedFromTheAuxTank) {
    struct Side {
        const char* gauge;
        int main_x, aux_x;
        const char* aux2_on;
        const char* selector;
        double aux_code;
    };
    // The two pump panels are mirror images, so the main and aux columns swap their x positions.
    // Engine 1 falls back to code 2 and engine 2 to code 3.
    for (const Side& s : {Side{pumps_lh, 60, 10, "lh_aux2_pump_on", "eng1_fuel_tank_selector", 2},
                          Side{pumps_rh, 10, 60, "rh_aux2_pump_on", "eng2_fuel_tank_selector", 3}}) {
        SCOPED_TRACE(s.gauge);
        power(true);
        // The main pumps must really be running before they are switched off, or the one-frame
        // delay of AUX.2 would not show.
        frames(2);
        click(s.gauge, s.main_x, 50);   // MAIN.2 OFF
        click(s.gauge, s.main_x, 125);  // MAIN.1 OFF
        frames(1);                      // the main pumps stop; AUX.2 saw them running
        EXPECT_EQ(state(s.aux2_on), 0);
        frames(1);
        EXPECT_EQ(state(s.aux2_on), 1);
        // The selector gets one more frame after the pump flag, so three frames in all separate
        // the clicks from the aux code.
        frames(1);
        EXPECT_EQ(get(s.selector), s.aux_code);

        // Both main pumps are still off here, so at NORM the pump would keep running. OFF has to
        // win over that automatic start.
        click(s.gauge, s.aux_x, 40);  // AUX.2 OFF
        frames(1);
        EXPECT_EQ(state(s.aux2_on), 0);
    }
}

TEST_F(FuelFeed, EachPumpRunsOnlyOnItsOwnSupply) {
    struct Case {
        const char* switch_name;
        const char* pump;
        const char* supply;
    };
    // PP41 and PP42 each carry an AUX.1 and a MAIN.1 pump, PP21 and PP22 one MAIN.2 pump each, and
    // both AUX.2 pumps hang on DC. Changing a supply in the panel means changing its row here.
    const Case cases[] = {
        {"lh_aux2_pump_switch", "lh_aux2_pump_on", "dc_power_available"},
        {"lh_aux1_pump_switch", "lh_aux1_pump_on", "pp41_powered"},
        {"lh_main2_pump_switch", "lh_main2_pump_on", "pp21_powered"},
        {"lh_main1_pump_switch", "lh_main1_pump_on", "pp41_powered"},
        {"rh_aux2_pump_switch", "rh_aux2_pump_on", "dc_power_available"},
        {"rh_aux1_pump_switch", "rh_aux1_pump_on", "pp42_powered"},
        {"rh_main2_pump_switch", "rh_main2_pump_on", "pp22_powered"},
        {"rh_main1_pump_switch", "rh_main1_pump_on", "pp42_powered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pump);
        power(true);
        set_state(c.switch_name, 1);
        frames(1);
        EXPECT_EQ(state(c.pump), 1);
        set_state(c.supply, 0);
        frames(1);
        EXPECT_EQ(state(c.pump), 0);
        // The supply returns before the switch goes off, so the last check shows the switch
        // stopping the pump and not a dead bus.
        set_state(c.supply, 1);
        set_state(c.switch_name, 0);
        frames(1);
        EXPECT_EQ(state(c.pump), 0);
    }
}

TEST_F(FuelFeed, AtNormAux1StartsOnALowTankOrItsTestAndAux2NeedsTheHpCock) {
    power(true);
    // The limit of 160 kg is inclusive: 161 leaves the pump off and 160 starts it. The start does
    // not latch, since the unmeasurable tank further down stops the pump again.
    set_state("lh_main_fuel_kg", 161);
    frames(1);
    EXPECT_EQ(state("lh_aux1_pump_on"), 0);
    set_state("lh_main_fuel_kg", 160);
    frames(1);
    EXPECT_EQ(state("lh_aux1_pump_on"), 1);
    set_state("lh_main_fuel_kg", nan);  // a tank the host cannot measure is not low
    frames(1);
    EXPECT_EQ(state("lh_aux1_pump_on"), 0);
    set_state("lh_main_fuel_kg", 500);
    // 500 kg is well above the limit, so the test latch alone can be what starts the pump.
    set_state("lh_fuel_low_level_test", 1);
    frames(1);
    EXPECT_EQ(state("lh_aux1_pump_on"), 1);

    all_pumps_off("rh");
    // NORM is set after all_pumps_off, which would otherwise put this switch back to OFF.
    set_state("rh_aux2_pump_switch", 2);
    set_state("rh_hp_fuel_cock", 0);
    // AUX.2 sees the main pumps stop one frame late, so after a single frame it would be off
    // whatever the cock did. The second frame makes the closed HP cock the reason.
    frames(2);
    EXPECT_EQ(state("rh_aux2_pump_on"), 0);
    set_state("rh_hp_fuel_cock", 1);
    frames(1);
    EXPECT_EQ(state("rh_aux2_pump_on"), 1);
}

// ---- Feed decision -------------------------------------------------------------------------

TEST_F(FuelFeed, WithNoPumpARunningEngineFeedsBySuctionBelowItsCeiling) {
    struct Case {
        double feet, n2;
        double code1, code2;  // engine 1, engine 2 (the same flight for both)
    };
    // The lowest N2 that can draw fuel is 20, inclusive: 20 feeds and 19.9 does not. The ceilings
    // differ at the edge, as at 30750 ft engine 1 still gets code 4 while engine 2 already gets 0.
    // An unknown altitude or N2 counts as no suction.
    const Case cases[] = {
        {30000, 60, 4, 5},  {30749, 60, 4, 5}, {30750, 60, 4, 0}, {31000, 60, 0, 0},
        {30000, 20, 4, 5},  {30000, 19.9, 0, 0}, {nan, 60, 0, 0},  {30000, nan, 0, 0},
    };
    power(true);
    all_pumps_off("lh");
    all_pumps_off("rh");
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.feet) + " ft, N2 " + std::to_string(c.n2));
        flight(c.feet, c.n2, c.n2);
        frames(2);
        EXPECT_EQ(get("eng1_fuel_tank_selector"), c.code1);
        EXPECT_EQ(get("eng2_fuel_tank_selector"), c.code2);
    }
}

TEST_F(FuelFeed, AClosedMainValveTakesTheOtherEnginesCodeAcrossTheCrossFeed) {
    power(true);
    frames(2);
    set_state("lh_main_valve_switch", 0);
    frames(2);
    EXPECT_EQ(get("eng1_fuel_tank_selector"), 0) << "cross-feed closed: engine 1 starves";

    set_state("crossfeed_open", 1);
    frames(2);
    EXPECT_EQ(get("eng1_fuel_tank_selector"), 5);

    // Engine 2 on its aux pump: engine 1 follows it to code 3.
    all_pumps_off("rh");
    set_state("rh_aux2_pump_switch", 1);
    // The change passes through several steps: the aux pump has to start, engine 2's selector has
    // to move to 3, and engine 1 then has to pick that up.
    frames(3);
    EXPECT_EQ(get("eng2_fuel_tank_selector"), 3);
    EXPECT_EQ(get("eng1_fuel_tank_selector"), 3);

    // A right selector on anything but its own codes gives engine 1 nothing.
    set("eng2_fuel_tank_selector", 1);
    // Engine 1 follows the selector value found in the host, not the code the panel wants for
    // engine 2. One frame is used because the panel also corrects a wrong selector, after which
    // engine 1 could follow it again.
    frames(1);
    EXPECT_EQ(get("eng1_fuel_tank_selector"), 0);

    // Without DC power the cross-feed cannot be used: the left side's own case starves it.
    set_state("dc_power_available", 0);
    frames(2);
    EXPECT_EQ(get("eng1_fuel_tank_selector"), 0);
}

TEST_F(FuelFeed, TheRightEngineCrossFeedsOnlyWhileALeftPumpRuns) {
    power(true);
    set_state("rh_main_valve_switch", 0);
    set_state("crossfeed_open", 1);
    frames(3);
    EXPECT_EQ(get("eng2_fuel_tank_selector"), 4);

    all_pumps_off("lh");
    // Engine 1 still holds code 4 here, so a rule that just copied its selector would give engine
    // 2 fuel. The expected 0 shows that the right side looks for a running left pump, which
    // differs from the left side's rule.
    flight(10000, 60, 60);  // engine 1 keeps itself fed by suction
    frames(3);
    EXPECT_EQ(get("eng1_fuel_tank_selector"), 4);
    EXPECT_EQ(get("eng2_fuel_tank_selector"), 0);
}

TEST_F(FuelFeed, AnUnknownHostSelectorIsKeptAsSixAndCorrected) {
    power(true);
    for (double raw : {1.0, 7.0, 4294967295.0}) {
        SCOPED_TRACE(raw);
        set("eng1_fuel_tank_selector", raw);
        set("eng2_fuel_tank_selector", raw);
        frames(1);
        EXPECT_EQ(state("eng1_fuel_selector"), 6);
        EXPECT_EQ(state("eng2_fuel_selector"), 6);
        EXPECT_TRUE(sent(key::fuel_selector1_code4));
        EXPECT_TRUE(sent(key::fuel_selector2_code5));
    }
    // Each wanted code has its own key event.
    set_state("lh_main_valve_switch", 0);
    frames(1);
    EXPECT_TRUE(sent(key::fuel_selector1_off));
    EXPECT_FALSE(sent(key::fuel_selector1_code2) || sent(key::fuel_selector1_code3) || sent(key::fuel_selector1_code5));
    EXPECT_FALSE(sent(key::fuel_selector2_off) || sent(key::fuel_selector2_code2) ||
                 sent(key::fuel_selector2_code3) || sent(key::fuel_selector2_code4));
}

// ---- Engine fuel valves and indicators -----------------------------------------------------

TEST_F(FuelFeed, TheHostEngineValveFollowsTheTankValvesAndTheCrossFeed) {
    struct Case {
        int own_main, other_main, crossfeed, dc;
        double host_valve;
        bool toggled;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 0.0, true},   {1, 1, 0, 1, 1.0, false}, {1, 1, 0, 0, 0.0, false},
        {0, 0, 0, 1, 1.0, true},   {0, 0, 0, 1, 0.0, false}, {0, 0, 0, 0, 1.0, false},
        {0, 1, 0, 1, 0.0, true},   {0, 1, 0, 1, 1.0, false}, {0, 0, 1, 1, 0.0, true},
        {1, 1, 0, 1, nan, false},
    };
    host_.set_passive(true);  // the host valves stay where each case puts them
    for (const Case& c : cases) {
        SCOPED_TRACE("own " + std::to_string(c.own_main) + " other " + std::to_string(c.other_main) + " cross " +
                     std::to_string(c.crossfeed) + " dc " + std::to_string(c.dc) + " valve " +
                     std::to_string(c.host_valve));
        set_state("dc_power_available", c.dc);
        set_state("crossfeed_open", c.crossfeed);
        set_state("lh_main_valve_switch", c.own_main);
        set_state("rh_main_valve_switch", c.other_main);
        set("eng1_fuel_valve", c.host_valve);
        set("eng2_fuel_valve", c.host_valve == 1.0 ? 0.0 : 1.0);
        frames(1);
        EXPECT_EQ(sent(key::eng1_fuel_valve_toggle), c.toggled);
        // The same case mirrored for engine 2.
        set_state("rh_main_valve_switch", c.own_main);
        set_state("lh_main_valve_switch", c.other_main);
        set("eng2_fuel_valve", c.host_valve);
        frames(1);
        EXPECT_EQ(sent(key::eng2_fuel_valve_toggle), c.toggled);
    }
}

TEST_F(FuelFeed, EitherValveLeverMovesBothValvesOfItsSide) {
    struct Side {
        const char* gauge;
        const char* aux;
        const char* main;
    };
    for (const Side& s : {Side{valves_lh, "lh_aux_valve_switch", "lh_main_valve_switch"},
                          Side{valves_rh, "rh_aux_valve_switch", "rh_main_valve_switch"}}) {
        SCOPED_TRACE(s.gauge);
        // Both lever columns are tried. A click at y 100 closes and one at y 70 opens, and the two
        // switch values change at once, while the pictures need a frame. Pictures 1 and 3 are the
        // closed levers, 2 and 4 the open ones.
        for (int column_x : {20, 65}) {
            click(s.gauge, column_x, 100);
            EXPECT_EQ(state(s.aux), 0);
            EXPECT_EQ(state(s.main), 0);
            frames(1);
            EXPECT_TRUE(visible(s.gauge, 1));
            EXPECT_FALSE(visible(s.gauge, 2));
            EXPECT_TRUE(visible(s.gauge, 3));
            EXPECT_FALSE(visible(s.gauge, 4));
            click(s.gauge, column_x, 70);
            EXPECT_EQ(state(s.aux), 1);
            EXPECT_EQ(state(s.main), 1);
            frames(1);
            EXPECT_TRUE(visible(s.gauge, 2));
            EXPECT_TRUE(visible(s.gauge, 4));
        }
    }
}

TEST_F(FuelFeed, FlowIndicatorsShowTheOpenEngineValveOnlyWithDcPower) {
    // Positions: AUX. indicator closed 5, open 6; MAIN. indicator closed 7, open 8.
    frames(1);
    // No supply is on yet, so neither the closed nor the open picture may show. A dark indicator
    // is a third state, not the same as closed.
    for (int pos : {5, 6, 7, 8}) EXPECT_FALSE(visible(valves_lh, pos)) << pos;
    for (int pos : {3, 4}) EXPECT_FALSE(visible(crossfeed, pos)) << pos;

    power(true);
    frames(1);  // the host valve opens on this frame's toggle
    frames(1);
    EXPECT_EQ(get("eng1_fuel_valve"), 1.0);
    EXPECT_TRUE(visible(valves_lh, 6));
    EXPECT_TRUE(visible(valves_lh, 8));
    EXPECT_FALSE(visible(valves_lh, 5));
    EXPECT_TRUE(visible(crossfeed, 3));
    EXPECT_FALSE(visible(crossfeed, 4));

    // Closed tanks with the cross-feed open: the host valve stays open, the indicators
    // show the tanks shut.
    set_state("lh_main_valve_switch", 0);
    set_state("lh_aux_valve_switch", 0);
    click(crossfeed, 20, 30);
    EXPECT_EQ(state("crossfeed_open"), 1);
    // The right main valve is still open and the cross-feed joins it to engine 1, so the host
    // valve has a reason to stay open with both left valves shut.
    frames(2);
    EXPECT_EQ(get("eng1_fuel_valve"), 1.0);
    EXPECT_TRUE(visible(valves_lh, 5));
    EXPECT_TRUE(visible(valves_lh, 7));
    EXPECT_FALSE(visible(valves_lh, 6));
    EXPECT_TRUE(visible(crossfeed, 2));
    EXPECT_TRUE(visible(crossfeed, 4));

    click(crossfeed, 20, 55);
    EXPECT_EQ(state("crossfeed_open"), 0);
    // Shutting the cross-feed is not enough, because an open main valve on the other side also
    // keeps this engine's valve open. All three must be closed.
    set_state("rh_main_valve_switch", 0);
    frames(2);
    EXPECT_EQ(get("eng1_fuel_valve"), 0.0) << "nothing can feed engine 1: its valve shuts";
}

// ---- Feed pressure -------------------------------------------------------------------------

TEST_F(FuelFeed, FeedPressureClimbsToThePumpedValueAndHoldsThere) {
    struct Case {
        const char* pump_switch;  // the one left pump switched on
        int step;
        int climbs_below;  // from here on the pressure is set to 250
        int start;
    };
    // A main pump adds 10 a frame and an aux pump 5. From 200 the main pump gives 210, 220, 230,
    // 240, 250. The aux pump reaches 245 after nine frames and 250 on the tenth; from 242 it gives
    // 247, then 250. The third row starts off the regular steps, so an overshoot to 252 would be
    // caught.
    for (const Case& c : {Case{"lh_main1_pump_switch", 10, 241, 200}, Case{"lh_aux2_pump_switch", 5, 245, 200},
                          Case{"lh_aux2_pump_switch", 5, 245, 242}}) {
        SCOPED_TRACE(std::string(c.pump_switch) + " from " + std::to_string(c.start));
        power(true);
        all_pumps_off("lh");
        set_state(c.pump_switch, 1);
        frames(1);  // the pump starts; the pressure gauge sees it from the next frame
        // Written after the frame that starts the pump, since that frame moves the pressure too
        // and would spoil the starting value.
        set_state("lh_fuel_pressure", c.start);
        int expected = c.start;
        // Fourteen frames cover the longest climb of ten and leave four to show that the pressure
        // holds. The assertion is fatal because each expected value builds on the one before.
        for (int f = 0; f < 14; ++f) {
            frames(1);
            expected = expected < c.climbs_below ? expected + c.step : 250;
            ASSERT_EQ(state("lh_fuel_pressure"), expected) << "frame " << f;
        }
        EXPECT_EQ(state("lh_fuel_pressure"), 250);
        EXPECT_EQ(value(press, 1), 250);
    }
}

TEST_F(FuelFeed, AboveThePumpedValueTheLineSettlesBackTo250) {
    struct Case {
        const char* pump_switch;
        double n2;
        int start;
        std::vector<int> then;
    };
    // With a main pump the line falls by 3 a frame, or by 10 with the engine turning, but not
    // below 250: 255 gives 252 and then 250, not 249, and 259 at N2 60 goes straight to 250. An
    // aux pump alone drops it to 250 in one frame, even from 300.
    const Case cases[] = {
        {"lh_main1_pump_switch", 0, 255, {252, 250, 250}},
        {"lh_main1_pump_switch", 60, 265, {255, 250, 250}},
        {"lh_main1_pump_switch", 60, 259, {250}},
        {"lh_aux2_pump_switch", 60, 300, {250}},
    };
    power(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pump_switch) + " from " + std::to_string(c.start));
        all_pumps_off("lh");
        set_state(c.pump_switch, 1);
        set("eng1_n2", c.n2);
        frames(1);
        set_state("lh_fuel_pressure", c.start);
        for (int p : c.then) {
            frames(1);
            EXPECT_EQ(state("lh_fuel_pressure"), p);
        }
    }
}

TEST_F(FuelFeed, WithoutPumpsTheLineBleedsFasterWithSuctionAndStopsAtZero) {
    power(true);
    all_pumps_off("lh");
    // Lets the pumps stop before the pressure is written, so the next frame is a pure bleed of 3.
    // With N2 at 30 the bleed grows to 10, taking 97 to 87.
    frames(1);
    set_state("lh_fuel_pressure", 100);
    frames(1);
    EXPECT_EQ(state("lh_fuel_pressure"), 97);
    set("eng1_n2", 30);
    frames(1);
    EXPECT_EQ(state("lh_fuel_pressure"), 87);
    // 5 is less than one bleed of 10, so a plain subtraction would give -5. The pressure has to
    // stop at 0 and stay there.
    set_state("lh_fuel_pressure", 5);
    frames(1);
    EXPECT_EQ(state("lh_fuel_pressure"), 0);
    frames(1);
    EXPECT_EQ(state("lh_fuel_pressure"), 0);

    // A closed main valve bleeds the line whatever pumps run; the pressure never runs past
    // its type from a stored value far below the scale.
    set_state("rh_main_valve_switch", 0);
    // This is the lowest signed 16-bit value. Subtracting a bleed from it in that width would wrap
    // round to a large positive pressure, so the limit at 0 has to hold for such a start as well.
    set_state("rh_fuel_pressure", -32768);
    frames(1);
    EXPECT_EQ(state("rh_fuel_pressure"), 0);
    set_state("rh_fuel_pressure", 300);
    frames(1);
    EXPECT_EQ(state("rh_fuel_pressure"), 297);
}

TEST_F(FuelFeed, ALineWithoutPumpsTakesTheOtherSidesPressureAcrossTheCrossFeed) {
    power(true);
    all_pumps_off("lh");
    set_state("crossfeed_open", 1);
    frames(1);
    set_state("lh_fuel_pressure", 0);
    set_state("rh_fuel_pressure", 250);
    // The whole difference crosses in one frame: 0 becomes 250, with none of the gradual climb a
    // pump gives.
    frames(1);
    EXPECT_EQ(state("lh_fuel_pressure"), 250);
    set_state("lh_main_valve_switch", 0);  // own valve closed: still copied
    frames(1);
    EXPECT_EQ(state("lh_fuel_pressure"), 250);

    // The right line copies the left one of the same frame.
    power(true);
    all_pumps_off("rh");
    set_state("lh_main_valve_switch", 1);
    set_state("lh_main1_pump_switch", 1);
    frames(1);
    set_state("lh_fuel_pressure", 100);
    set_state("rh_fuel_pressure", 0);
    // The left line is worked out first: its main pump lifts 100 to 110, and the right line copies
    // that new value. Working the right line out first would leave it at 100, so the order of the
    // two sides matters.
    frames(1);
    EXPECT_EQ(state("lh_fuel_pressure"), 110);
    EXPECT_EQ(state("rh_fuel_pressure"), 110);
}

TEST_F(FuelFeed, PressureNeedlesKeepTheirLastReadingWithoutThe26VSupplyAndStayOnTheDial) {
    power(true);
    frames(10);
    EXPECT_EQ(value(press, 1), 250);
    EXPECT_EQ(value(press, 2), 250);
    // The supply is cut before the pumps stop, so the needle is already frozen at 250 when the
    // line starts to bleed.
    set_state("ac_26v_powered", 0);
    all_pumps_off("lh");
    frames(10);
    EXPECT_LT(state("lh_fuel_pressure"), 250);
    EXPECT_EQ(value(press, 1), 250);

    set_state("ac_26v_powered", 1);
    set_state("rh_fuel_pressure", 600);  // only a stored value could be this far out
    frames(1);
    // The line loses at most 10 in this frame, so it is still far above 500 and the limit must
    // come from the needle. The shown value is stored separately, and it is the one the LOW PR.
    // lamps read.
    EXPECT_EQ(value(press, 2), 500);
    EXPECT_EQ(state("rh_fuel_pressure_shown"), 500);
}

// ---- LOW LEVEL and LOW PR. -----------------------------------------------------------------

TEST_F(FuelFeed, LowLevelLightsOnTheTankOrItsTestWhichALowTankRefuses) {
    struct Side {
        const char* gauge;
        const char* kg;
        const char* test;
        const char* light;
    };
    for (const Side& s : {Side{"fuel_lowlvl_lh_kt7m", "lh_main_fuel_kg", "lh_fuel_low_level_test",
                               "lh_fuel_low_level_light"},
                          Side{"fuel_lowlvl_rh_kt7m", "rh_main_fuel_kg", "rh_fuel_low_level_test",
                               "rh_fuel_low_level_light"}}) {
        SCOPED_TRACE(s.gauge);
        power(true);
        set_state(s.kg, 161);
        frames(1);
        EXPECT_EQ(state(s.light), 0);
        EXPECT_FALSE(visible(s.gauge, 1));
        set_state(s.kg, 160);
        frames(1);
        EXPECT_EQ(state(s.light), 1);
        EXPECT_TRUE(visible(s.gauge, 1));

        click(s.gauge, 15, 40);
        EXPECT_EQ(state(s.test), 0) << "the tank is already low";

        set_state(s.kg, 2000);
        // No frame has run since the tank was refilled, so the lamp variable still says low. The
        // press is accepted because it looks at the contents, not at the lamp.
        click(s.gauge, 15, 40);
        EXPECT_EQ(state(s.test), 1);
        frames(1);
        EXPECT_TRUE(visible(s.gauge, 1));
        power(false);
        frames(1);
        EXPECT_EQ(state(s.light), 0);
        EXPECT_FALSE(visible(s.gauge, 1));
        // The latch stayed at 1 while the lamp was dark, and this press clears it although no
        // supply is on.
        click(s.gauge, 15, 40);
        EXPECT_EQ(state(s.test), 0);

        set_state(s.test, 2);  // acknowledged on the warning panel: a press releases it
        click(s.gauge, 15, 40);
        EXPECT_EQ(state(s.test), 0);
    }
}

TEST_F(FuelFeed, LowPressureLightsOnALowNeedleWithTheHpCockOpenOrOnItsTest) {
    struct Case {
        int shown;
        int cock;
        bool lit;
        bool test_accepted;
    };
    // The lamp lights at 80 or less with the HP cock open. The test is refused only at 8 or less
    // with the cock open, so at 80 the lamp is lit and a press is still accepted. With the cock
    // closed even 0 leaves the lamp dark and the test available.
    const Case cases[] = {
        {80, 1, true, true}, {81, 1, false, true}, {0, 1, true, false},
        {8, 1, true, false}, {9, 1, true, true},   {0, 0, false, true},
    };
    power(true);
    set_state("ac_26v_powered", 0);  // the needles stay where the test puts them
    for (const Case& c : cases) {
        SCOPED_TRACE("shown " + std::to_string(c.shown) + " cock " + std::to_string(c.cock));
        set_state("lh_fuel_pressure_shown", c.shown);
        set_state("lh_hp_fuel_cock", c.cock);
        frames(1);
        EXPECT_EQ(state("lh_fuel_low_pressure_light"), c.lit);
        EXPECT_EQ(visible("fuel_lowpress_lh_kt7m", 1), c.lit);
        click("fuel_lowpress_lh_kt7m", 15, 40);
        EXPECT_EQ(state("lh_fuel_low_pressure_test"), c.test_accepted);
        frames(1);
        EXPECT_EQ(state("lh_fuel_low_pressure_light"), c.lit || c.test_accepted);
        // Clears the latch so that the next case's click is a fresh press and not a release.
        set_state("lh_fuel_low_pressure_test", 0);
    }
    set_state("rh_fuel_pressure_shown", 40);
    frames(1);
    EXPECT_EQ(state("rh_fuel_low_pressure_light"), 1);
    set_state("dc_power_available", 0);
    frames(1);
    EXPECT_EQ(state("rh_fuel_low_pressure_light"), 0);
    EXPECT_FALSE(visible("fuel_lowpress_rh_kt7m", 1));
}

// ---- Fuel heaters --------------------------------------------------------------------------

TEST_F(FuelFeed, HeaterSwitchesSpringBackFromHotAndColdAndStayAtAutoOrCentre) {
    // Left pictures: AUTO 1, centre 2, COLD 3, HOT 4; the right switch at 5..8.
    struct Side {
        const char* var;
        int hot_x, cold_x, centre_x, first;
    };
    // The switch variable also holds the spring: above 0 is HOT and below 0 is COLD, both running
    // back to 0, the centre, while 100 is AUTO.
    for (const Side& s : {Side{"lh_fuel_heater_switch", 90, 50, 70, 1},
                          Side{"rh_fuel_heater_switch", 230, 190, 210, 5}}) {
        SCOPED_TRACE(s.var);
        frames(1);
        EXPECT_TRUE(visible(heat, s.first + 1));

        // Twenty frames are longer than the largest spring count of 12, so a count of at least 9
        // at the end shows that holding the button keeps renewing it.
        click(heat, s.hot_x, 20, MouseButton::left, 20);  // held for 20 frames
        EXPECT_GE(state(s.var), 9);
        EXPECT_LE(state(s.var), 12);
        EXPECT_TRUE(visible(heat, s.first + 3));
        // One frame more than the largest count, so the switch must be back at the centre wherever
        // in 9 to 12 it was released.
        frames(13);
        EXPECT_EQ(state(s.var), 0);
        EXPECT_TRUE(visible(heat, s.first + 1));

        click(heat, s.cold_x, 20, MouseButton::left, 20);
        EXPECT_LE(state(s.var), -9);
        EXPECT_GE(state(s.var), -12);
        EXPECT_TRUE(visible(heat, s.first + 2));
        frames(13);
        EXPECT_EQ(state(s.var), 0);

        click(heat, s.centre_x, 70);  // AUTO
        // Longer than any spring count, to show that AUTO does not run down the way HOT and COLD
        // do.
        frames(20);
        EXPECT_EQ(state(s.var), 100);
        EXPECT_TRUE(visible(heat, s.first));
        click(heat, s.hot_x, 20);  // from AUTO, HOT springs back to the centre
        frames(12);
        EXPECT_EQ(state(s.var), 0);
        click(heat, s.centre_x, 70);
        click(heat, s.centre_x, 50);  // centre
        EXPECT_EQ(state(s.var), 0);
    }
}

TEST_F(FuelFeed, FuelTemperatureLampsAndTheirTestsWorkOnTheEssentialBus) {
    // Lamps: left LOW TEMP 9, left HIGH TEMP 10, right LOW TEMP 11, right HIGH TEMP 12.
    struct Case {
        float left, right;
        bool left_low, left_high, right_low, right_high;
    };
    // Both limits are inclusive: LOW TEMP lights at 3 and not at 3.1, HIGH TEMP at 53 and not at
    // 52.9. An unknown temperature lights neither lamp. The two sides get different values, so
    // swapped sides would show.
    const Case cases[] = {
        {15, 15, false, false, false, false}, {53, 3, false, true, true, false},
        {52.9f, 3.1f, false, false, false, false}, {-40, 80, true, false, false, true},
        {std::numeric_limits<float>::quiet_NaN(), 15, false, false, false, false},
    };
    // The other supplies stay as they were at load, because these lamps need no more than this
    // bus.
    set_state("essential_bus_powered", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " / " + std::to_string(c.right));
        set_state("lh_fuel_temperature", c.left);
        set_state("rh_fuel_temperature", c.right);
        frames(1);
        EXPECT_EQ(visible(heat, 9), c.left_low);
        EXPECT_EQ(visible(heat, 10), c.left_high);
        EXPECT_EQ(visible(heat, 11), c.right_low);
        EXPECT_EQ(visible(heat, 12), c.right_high);
    }

    // 15 degrees lights no lamp by itself, so from here on a lit lamp comes from its test latch.
    set_state("lh_fuel_temperature", 15);
    set_state("rh_fuel_temperature", 15);
    struct Test {
        int x;
        const char* latch;
        int lamp;
    };
    for (const Test& t : {Test{50, "lh_fuel_high_temp_test", 10}, Test{100, "lh_fuel_low_temp_test", 9},
                          Test{190, "rh_fuel_high_temp_test", 12}, Test{240, "rh_fuel_low_temp_test", 11}}) {
        SCOPED_TRACE(t.latch);
        click(heat, t.x, 155);
        EXPECT_EQ(state(t.latch), 1);
        frames(1);
        EXPECT_TRUE(visible(heat, t.lamp));
        set_state(t.latch, 2);  // acknowledged: still lit, and the next press releases it
        frames(1);
        EXPECT_TRUE(visible(heat, t.lamp));
        // Cutting the bus darkens the lamp but must not clear the latch. If it did, the press
        // after power returns would start a new test instead of releasing this one.
        set_state("essential_bus_powered", 0);
        frames(1);
        EXPECT_FALSE(visible(heat, t.lamp));
        set_state("essential_bus_powered", 1);
        click(heat, t.x, 155);
        EXPECT_EQ(state(t.latch), 0);
        frames(1);
        EXPECT_FALSE(visible(heat, t.lamp));
    }
}

// ---- Night pictures ------------------------------------------------------------------------

TEST_F(FuelFeed, AtNightTheSwitchesShowTheirNightPicturesAndThePanelIsLit) {
    power(true);
    frames(1);
    EXPECT_FALSE(visible("fuel_panlight_kt7m", 0));
    // Pumps at load: AUX.2 NORM 1, AUX.1 NORM 4, MAIN.2 ON 8, MAIN.1 ON 10; night +10.
    for (int pos : {1, 4, 8, 10}) EXPECT_TRUE(visible(pumps_lh, pos)) << pos;
    for (int pos = 11; pos <= 20; ++pos) EXPECT_FALSE(visible(pumps_lh, pos)) << pos;

    set_state("night_lighting", 1);
    // This second frame also lets the flow indicators open, as the engine valve was toggled open
    // during the first.
    frames(1);
    EXPECT_TRUE(visible("fuel_panlight_kt7m", 0));
    for (int pos = 1; pos <= 10; ++pos) EXPECT_FALSE(visible(pumps_rh, pos)) << pos;
    for (int pos : {11, 14, 18, 20}) EXPECT_TRUE(visible(pumps_rh, pos)) << pos;
    // The valve pictures move up by 8 at night, so open lever 2 becomes 10 and open indicator 6
    // becomes 14. The cross-feed pictures move up by 4, so 1 and 3 become 5 and 7. Each gauge has
    // its own offset.
    for (int pos : {10, 12, 14, 16}) EXPECT_TRUE(visible(valves_lh, pos)) << pos;  // levers open, flow open
    for (int pos : {5, 7, 9, 11, 13, 15}) EXPECT_FALSE(visible(valves_lh, pos)) << pos;
    EXPECT_TRUE(visible(crossfeed, 5));
    EXPECT_TRUE(visible(crossfeed, 7));
    EXPECT_FALSE(visible(crossfeed, 1));
}

}  // namespace
}  // namespace panelhost::testing
