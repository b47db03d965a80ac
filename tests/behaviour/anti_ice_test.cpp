// Ice protection through the host: the pitot heat and the engine and wing anti-ice with
// the host's systems following them, the ICE detector's conditions and latch, the stall
// detector's warm-up, the leading-edge and duct temperatures, and the TEST buttons with
// their warning latches. Only the seven anti-ice gauges are placed: the power and bleed
// flags are set as aircraft state.
#include <limits>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class AntiIce : public HostTest {
protected:
    AntiIce() { supplied_by({"dc_power_available", "essential_bus_powered", "pp31_powered"}); }

    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* g : {"pitots_kt7m", "deice_eng_lh_kt7m", "deice_eng_rh_kt7m", "deice_eng_light_kt7m",
                              "anticelead_up_kt7m", "anticelead_mid_kt7m", "anticelead_dn_kt7m"})
            place(g);
        power(true);
        set("on_ground", 0);
        set("heat_indication_enable", 1);
        set("altitude_metres", 3000);
        temperature(10);
    }
    // The host gives the total air temperature in 1/256 degree.
    void temperature(double degrees) { set("total_air_temp", degrees / 256.0); }
};

TEST_F(AntiIce, HostPitotHeatFollowsTheLeftSwitchOnDcPower) {
    struct Case {
        int sw, dc;
        double host;
        bool on, off;
    } cases[] = {
        {1, 1, 0.0, true, false}, {1, 1, 1.0, false, false}, {1, 0, 1.0, false, true},
        {1, 0, 0.0, false, false}, {0, 1, 1.0, false, true}, {0, 1, 0.0, false, false},
        {1, 1, nan, false, false},
    };
    for (const Case& c : cases) {
        set_state("pitot_heat_switch_1", c.sw);
        set_state("dc_power_available", c.dc);
        set("pitot_heat_switch", c.host);
        frames(1);
        EXPECT_EQ(sent(key::pitot_heat_on), c.on) << c.sw << c.dc << c.host;
        EXPECT_EQ(sent(key::pitot_heat_off), c.off) << c.sw << c.dc << c.host;
    }
    set_state("dc_power_available", 1);
    set("pitot_heat_switch", 0);
    frames(2);
    EXPECT_EQ(get("pitot_heat_switch"), 1.0);  // the host followed
}

TEST_F(AntiIce, PitotIndicators) {
    struct Case {
        int dc, pp31, sw2;
        double host_heat, enable;
        int failure;
        bool left, right;
    } cases[] = {
        {1, 1, 1, 1.0, 1.0, 0, true, true},   {0, 1, 1, 1.0, 1.0, 0, false, true},
        {1, 0, 1, 1.0, 1.0, 0, true, false},  {1, 1, 0, 1.0, 1.0, 0, true, false},
        {1, 1, 1, 0.0, 1.0, 0, false, true},  {1, 1, 1, 1.0, 0.5, 0, false, false},
        {1, 1, 1, 1.0, 1.0, 1, false, false}, {1, 1, 1, 1.0, 1.0, 2, true, true},
    };
    set_state("pitot_heat_switch_1", 1);
    for (const Case& c : cases) {
        set_state("dc_power_available", c.dc);
        set_state("pp31_powered", c.pp31);
        set_state("pitot_heat_switch_2", c.sw2);
        set("pitot_heat_failure", c.failure);
        set("heat_indication_enable", c.enable);
        set("pitot_heat_switch", c.host_heat);
        // In this frame the gauge may correct the host: with switch 1 and DC on, a host heat of 0
        // is answered with an ON event. Writing the value again before the second frame gives the
        // indicators the one the row asks for.
        frames(1);
        set("pitot_heat_switch", c.host_heat);  // the host heat as the indicators read it
        frames(1);
        const bool left = visible("pitots_kt7m", 7), right = visible("pitots_kt7m", 9);
        EXPECT_EQ(left, c.left) << c.dc << c.pp31 << c.sw2 << c.host_heat << c.enable << c.failure;
        EXPECT_EQ(visible("pitots_kt7m", 8), left);
        EXPECT_EQ(right, c.right) << c.dc << c.pp31 << c.sw2 << c.host_heat << c.enable << c.failure;
        EXPECT_EQ(visible("pitots_kt7m", 10), right);
    }
}

TEST_F(AntiIce, SwitchesClickOnlyWhenTheyMove) {
    click("pitots_kt7m", 95, 55);  // STALL DET. ON
    EXPECT_EQ(state("pitot_heat_switch_3"), 1);
    // A press on the position already selected must leave the switch where it is; a toggle would
    // return it to 0 here.
    click("pitots_kt7m", 95, 55);
    EXPECT_EQ(state("pitot_heat_switch_3"), 1);
    click("deice_eng_rh_kt7m", 10, 80);  // right ENGINE ON
    EXPECT_EQ(state("rh_engine_anti_ice_switch"), 1);
    click("deice_eng_lh_kt7m", 80, 35);  // left NACELLE ON
    EXPECT_EQ(state("lh_nacelle_anti_ice_switch"), 1);
    click("anticelead_mid_kt7m", 170, 110);  // right wing valve OPEN
    EXPECT_EQ(state("rh_wing_anti_ice_switch"), 1);
    click("anticelead_mid_kt7m", 170, 80);
    EXPECT_EQ(state("rh_wing_anti_ice_switch"), 0);
    frames(1);
    EXPECT_TRUE(visible("pitots_kt7m", 5));
    EXPECT_FALSE(visible("pitots_kt7m", 6));
    EXPECT_TRUE(visible("deice_eng_rh_kt7m", 2));
    EXPECT_FALSE(visible("deice_eng_rh_kt7m", 1));
}

TEST_F(AntiIce, StallDetectorWarmsUpOnPp31AndStartsAgainAfterALoss) {
    set_state("pitot_heat_switch_3", 1);
    // The two checks bracket the end of the warm-up, dark after 170 frames and lit by 185, so the
    // test does not depend on the exact frame.
    frames(170);
    EXPECT_FALSE(visible("pitots_kt7m", 11));
    frames(15);
    EXPECT_TRUE(visible("pitots_kt7m", 11));
    EXPECT_EQ(state("stall_detector_heat_ready"), 1);

    set_state("pp31_powered", 0);
    frames(1);
    EXPECT_FALSE(visible("pitots_kt7m", 11));
    EXPECT_EQ(state("stall_detector_heat_ready"), 0);
    set_state("pp31_powered", 1);
    // One frame without PP31 is enough to lose the warm-up. If the earlier time still counted, the
    // indicator would be lit long before these 170 frames are over.
    frames(170);
    EXPECT_FALSE(visible("pitots_kt7m", 11));
    frames(15);
    EXPECT_TRUE(visible("pitots_kt7m", 11));
}

TEST_F(AntiIce, EngineAntiIceWaitsForTheFullValveAndBleedAir) {
    set_state("lh_engine_anti_ice_switch", 1);
    frames(99);
    // The valve opens one unit a frame, so 99 frames leave it one short of full and the indicator
    // must still be dark. Even at 100 the host stays off until there is bleed air.
    EXPECT_EQ(state("lh_engine_anti_ice_valve"), 99);
    EXPECT_FALSE(visible("deice_eng_lh_kt7m", 7));
    frames(2);
    EXPECT_EQ(state("lh_engine_anti_ice_valve"), 100);
    EXPECT_TRUE(visible("deice_eng_lh_kt7m", 7));
    EXPECT_EQ(get("eng1_anti_ice_switch"), 0.0);  // no bleed air

    struct Case {
        int bleed_valve, n2, switching;
        double host;
    } cases[] = {{1, 0, 0, 1.0}, {0, 1, 1, 1.0}, {0, 1, 0, 0.0}, {0, 0, 1, 0.0}, {0, 0, 0, 0.0}};
    for (const Case& c : cases) {
        set_state("lh_bleed_valve_open", c.bleed_valve);
        set_state("lh_n2_above_60", c.n2);
        set_state("lh_switching_valve_open", c.switching);
        frames(2);
        EXPECT_EQ(get("eng1_anti_ice_switch"), c.host) << c.bleed_valve << c.n2 << c.switching;
    }

    // Without essential power the valve stays, the indicator goes dark, the host goes off.
    set_state("lh_bleed_valve_open", 1);
    frames(2);
    ASSERT_EQ(get("eng1_anti_ice_switch"), 1.0);
    set_state("essential_bus_powered", 0);
    set_state("lh_engine_anti_ice_switch", 0);
    // The switch asks for closed, but an unpowered valve cannot move and stays at 100. The host
    // goes off all the same, so an open valve with bleed air is not enough without the essential
    // bus.
    frames(2);
    EXPECT_EQ(state("lh_engine_anti_ice_valve"), 100);
    EXPECT_FALSE(visible("deice_eng_lh_kt7m", 7));
    EXPECT_EQ(get("eng1_anti_ice_switch"), 0.0);
    set_state("essential_bus_powered", 1);
    // Closing runs at two units a frame, twice the opening rate: 100 - 49 * 2 = 2, and one more
    // frame reaches 0.
    frames(49);
    EXPECT_EQ(state("lh_engine_anti_ice_valve"), 2);
    frames(1);
    EXPECT_EQ(state("lh_engine_anti_ice_valve"), 0);
}

// The host's one event sets both engines: one engine heating with the other switched OFF
// keeps it on, steadily, and it goes off with the last engine that heats.
TEST_F(AntiIce, OneHeatingEngineKeepsTheHostAntiIceOnSteadily) {
    set_state("rh_engine_anti_ice_switch", 1);
    set_state("rh_bleed_valve_open", 1);
    frames(101);
    ASSERT_EQ(get("eng2_anti_ice_switch"), 1.0);
    frames(5);
    // With one engine asking for heat and the other switched off, a per-engine comparison would
    // send on and off in turn. An empty event list over five frames shows that the two sides are
    // combined before the host is commanded.
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(get("eng1_anti_ice_switch"), 1.0);
    set_state("rh_bleed_valve_open", 0);
    frames(2);
    EXPECT_EQ(get("eng2_anti_ice_switch"), 0.0);
    EXPECT_EQ(get("eng1_anti_ice_switch"), 0.0);
}

TEST_F(AntiIce, NacelleIndicatorShowsOnlyTheEndsOfTravel) {
    set_state("rh_nacelle_anti_ice_switch", 1);
    frames(1);
    EXPECT_FALSE(visible("deice_eng_rh_kt7m", 5));
    EXPECT_FALSE(visible("deice_eng_rh_kt7m", 6));
    frames(100);
    EXPECT_TRUE(visible("deice_eng_rh_kt7m", 6));
    EXPECT_FALSE(sent(key::anti_ice_set));  // the nacelle commands nothing
    set_state("rh_nacelle_anti_ice_switch", 0);
    frames(50);
    EXPECT_TRUE(visible("deice_eng_rh_kt7m", 5));
    EXPECT_FALSE(visible("deice_eng_rh_kt7m", 6));
}

TEST_F(AntiIce, IcingConditions) {
    struct Case {
        double tat, altitude, on_ground;
        int icing;
    } cases[] = {
        {2, 3000, 0, 1},    {-4.9, 3000, 0, 1}, {-5, 3000, 0, 0},  {2.1, 3000, 0, 0},  {0, 500, 0, 0},
        {0, 501, 0, 1},     {0, 5000, 0, 0},    {0, 3000, 1, 0},   {nan, 3000, 0, 0},  {0, nan, 0, 0},
        {0, 3000, nan, 0},
    };
    for (const Case& c : cases) {
        temperature(c.tat);
        set("altitude_metres", c.altitude);
        set("on_ground", c.on_ground);
        frames(1);
        EXPECT_EQ(state("icing_conditions"), c.icing) << c.tat << " " << c.altitude << " " << c.on_ground;
    }
}

TEST_F(AntiIce, IceLightLatchesAndGoesOut400TicksAfterAValveOpens) {
    temperature(0);
    frames(1);
    EXPECT_TRUE(visible("deice_eng_light_kt7m", 1));
    EXPECT_EQ(state("ice_detected"), 1);

    set_state("lh_engine_anti_ice_switch", 1);
    set_state("rh_engine_anti_ice_switch", 1);
    frames(1);
    // Both engine switches on clear the detection at once, though the conditions still hold. The
    // light is a separate latch and goes on burning until the valves have been open long enough.
    EXPECT_EQ(state("ice_detected"), 0);
    frames(99);  // the valves reach 100 on this frame's last update
    // The valves are full after 1 + 99 frames, and the count to 400 runs from there. 395 frames
    // later the light must still burn and 405 frames later it must be out.
    frames(395);
    EXPECT_TRUE(visible("deice_eng_light_kt7m", 1));
    frames(10);
    EXPECT_FALSE(visible("deice_eng_light_kt7m", 1));
    EXPECT_EQ(state("ice_detector_light"), 0);
}

TEST_F(AntiIce, IceLightStaysWithOneEngineSwitchOff) {
    temperature(0);
    set_state("lh_engine_anti_ice_switch", 1);
    // 600 frames are more than the 100 for the valve and the 400 for the light together, so a lamp
    // still lit shows that one engine is not enough.
    frames(600);
    EXPECT_TRUE(visible("deice_eng_light_kt7m", 1));
    EXPECT_EQ(state("ice_detected"), 1);
}

TEST_F(AntiIce, IceLatchReleasesAtThreeDegreesOrOnTheGround) {
    struct Case {
        double tat, on_ground;
        bool lit;
    } cases[] = {{2.5, 0, true}, {3, 0, false}, {2.5, 1, false}, {nan, 0, true}};
    for (const Case& c : cases) {
        temperature(0);
        set("on_ground", 0);
        frames(1);
        ASSERT_EQ(state("ice_detector_light"), 1);
        temperature(c.tat);
        set("on_ground", c.on_ground);
        frames(1);
        EXPECT_EQ(visible("deice_eng_light_kt7m", 1), c.lit) << c.tat << " " << c.on_ground;
        EXPECT_EQ(state("ice_detected"), 0);
    }
    temperature(0);
    set("on_ground", 0);
    frames(1);
    // The conditions still hold here, so the darkness comes from the supply and not from a
    // released latch.
    set_state("essential_bus_powered", 0);
    frames(1);
    EXPECT_FALSE(visible("deice_eng_light_kt7m", 1));
}

TEST_F(AntiIce, WingValvesStayClosedOnTheGround) {
    set_state("lh_wing_anti_ice_switch", 1);
    set("on_ground", 1);
    // 120 frames would open the valve fully in the air. The switch indicator shows OPEN while the
    // valve indicator shows closed, which proves that the two are driven separately.
    frames(120);
    EXPECT_EQ(state("lh_wing_anti_ice_valve"), 0);
    EXPECT_TRUE(visible("anticelead_mid_kt7m", 4));   // OPEN
    EXPECT_TRUE(visible("anticelead_mid_kt7m", 7));   // closed
    EXPECT_FALSE(visible("anticelead_mid_kt7m", 8));
    EXPECT_EQ(get("wing_deice_switch"), 0.0);
}

TEST_F(AntiIce, WingValveDrivesHostDeIceAndClosesWithoutDc) {
    set_state("rh_wing_anti_ice_switch", 1);
    frames(99);
    EXPECT_EQ(get("wing_deice_switch"), 0.0);
    frames(2);
    EXPECT_TRUE(visible("anticelead_mid_kt7m", 10));
    EXPECT_EQ(get("wing_deice_switch"), 1.0);
    frames(3);
    EXPECT_FALSE(sent(key::wing_deice_toggle));  // already following

    set_state("dc_power_available", 0);
    frames(2);
    EXPECT_EQ(get("wing_deice_switch"), 0.0);
    EXPECT_FALSE(visible("anticelead_mid_kt7m", 9));
    EXPECT_FALSE(visible("anticelead_mid_kt7m", 10));
    frames(50);
    EXPECT_EQ(state("rh_wing_anti_ice_valve"), 0);
}

TEST_F(AntiIce, DuctsWarmTogetherFromOneHotSide) {
    // Setting the valve to 100 directly saves the opening time, and the switch must be on too or
    // the valve would start to close. Only the left side is hot, yet both ducts must show the same
    // temperature.
    set_state("lh_wing_anti_ice_valve", 100);
    set_state("lh_wing_anti_ice_switch", 1);
    set_state("lh_n2_above_60", 1);
    frames(4);
    EXPECT_FLOAT_EQ(state("lh_wing_duct_temperature"), 16.0);
    EXPECT_FLOAT_EQ(state("rh_wing_duct_temperature"), 16.0);
    frames(800);
    EXPECT_EQ(state("lh_wing_duct_temperature"), 200.0);
    EXPECT_EQ(state("rh_wing_duct_temperature"), 200.0);
    EXPECT_NEAR(value("anticelead_up_kt7m", 1), 200.0, 1e-9);
    // 804 is the 4 + 800 frames run so far, which makes about 19.02 degrees. The tolerance allows
    // for rounding piled up over that many small additions.
    EXPECT_NEAR(state("leading_edge_temperature"), 15.0 + 804 * 0.005, 0.05);

    // Without DC power the dials read their minimum and the ducts cool to ambient.
    set("outside_air_temperature", 199.5);
    // Ambient was put at 199.5, half a degree below the ducts, so that the cooling can finish
    // within the frames below and the ducts can be seen to stop there. The leading-edge dial's
    // minimum is -70, not 0.
    set_state("dc_power_available", 0);
    frames(1);
    EXPECT_EQ(value("anticelead_up_kt7m", 1), 0.0);
    EXPECT_EQ(value("anticelead_mid_kt7m", 11), -70.0);
    frames(60);
    EXPECT_FLOAT_EQ(state("rh_wing_duct_temperature"), 199.5);
}

TEST_F(AntiIce, LeadingEdgeTemperatureKeepsItsPlaceOnABadReading) {
    set("total_air_temp", nan);
    frames(5);
    EXPECT_FLOAT_EQ(state("leading_edge_temperature"), 15.0);
    // A stored temperature that is not a number would stay so through any addition. The next good
    // reading replaces it outright, giving -20 after one frame.
    set_state("leading_edge_temperature", nan);
    temperature(-20);
    frames(1);
    EXPECT_FLOAT_EQ(state("leading_edge_temperature"), -20.0);
    // The dial stops at 150 however high the stored value is.
    set_state("leading_edge_temperature", 400);
    frames(1);
    EXPECT_EQ(value("anticelead_mid_kt7m", 11), 150.0);
}

TEST_F(AntiIce, TestButtonsLatchTheirWarningsAndAskForTheGong) {
    struct Button {
        const char* gauge;
        int x, y, pos;
        const char* light;
        const char* latch;
    } buttons[] = {
        {"anticelead_mid_kt7m", 30, 10, 1, "lh_duct_overheat_light", "lh_duct_overheat_latch"},
        {"anticelead_mid_kt7m", 180, 10, 2, "rh_duct_overheat_light", "rh_duct_overheat_latch"},
        {"anticelead_dn_kt7m", 60, 40, 1, "lh_duct_over_press_light", "lh_duct_over_press_latch"},
        {"anticelead_dn_kt7m", 145, 40, 2, "rh_duct_over_press_light", "rh_duct_over_press_latch"},
        {"anticelead_dn_kt7m", 150, 140, 3, "cabin_over_press_light", "cabin_over_press_latch"},
        {"anticelead_dn_kt7m", 55, 140, 4, "lead_edge_overheat_light", "lead_edge_overheat_latch"},
    };
    for (const Button& b : buttons) {
        // The request is put back to idle so that each button has to raise it by itself; left at 1
        // by the button before, it would hide one that does not.
        set_state("gong_request_anti_ice", 0);
        click(b.gauge, b.x, b.y);
        frames(2);
        EXPECT_EQ(state(b.light), 1) << b.light;
        EXPECT_TRUE(visible(b.gauge, b.pos)) << b.light;
        EXPECT_EQ(state(b.latch), 1) << b.light;
        EXPECT_EQ(state("gong_request_anti_ice"), 1) << b.light;

        // Power lost: the light goes dark, the latch holds; a press without power clears it.
        set_state("dc_power_available", 0);
        frames(1);
        EXPECT_FALSE(visible(b.gauge, b.pos)) << b.light;
        EXPECT_EQ(state(b.latch), 1) << b.light;
        // This press clears the light and the latch, so the next button starts with nothing set.
        // After the last one no latch is left, which the check below the loop relies on.
        click(b.gauge, b.x, b.y);
        frames(1);
        EXPECT_EQ(state(b.light), 0) << b.light;
        EXPECT_EQ(state(b.latch), 0) << b.light;
        set_state("dc_power_available", 1);
    }

    // A sounded request goes back to idle once no latch is set, leaving the dispatcher's
    // current gong to its owner.
    set_state("gong_request_anti_ice", 2);
    set_state("gong_current", 12);
    frames(1);
    EXPECT_EQ(state("gong_request_anti_ice"), 0);
    EXPECT_EQ(state("gong_current"), 12);
}

}  // namespace
}  // namespace panelhost::testing
