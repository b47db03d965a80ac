// Bleed air, air conditioning and pressurization through the host: the bleed valves
// against N2, fuel cock, starter and DC power, the supply valve's travel, the manifold
// pressure, the test lights, the controller's knobs, the pressurization regimes and cabin
// rate, the excess cabin altitude warning and the ground ventilation valve. The power
// flags are set directly, as the electrical gauges would set them.
#include <cmath>
#include <limits>
#include <string>

#include "host_fixture.h"

namespace panelhost::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One row holds what differs between the two sides, so a test can run the same steps on either.
// The prefix is joined to a variable's name: "lh_" and "bleed_valve_open" give
// lh_bleed_valve_open.
struct SideNames {
    const char* gauge;
    const char* prefix;  // "lh_" or "rh_"
    const char* n2;
    const char* starter;
    const char* cock;
    // The switch is clicked at y 200 for CLOSED RESET and 240 for OPEN. The two panels have their
    // controls at different x positions, which is why these are stored per side.
    int switch_x;  // the AIR COND VALVE switch
    int relief_x;  // PRESS RELIEF TEST
};

constexpr SideNames sides[] = {
    {"airbleed_lh_kt7m", "lh_", "eng1_n2", "starter_1_engaged", "lh_hp_fuel_cock", 160, 80},
    {"airbleed_rh_kt7m", "rh_", "eng2_n2", "starter_2_engaged", "rh_hp_fuel_cock", 40, 130},
};

// Places both bleed panels and the cabin controller with DC and AC supplies on. A test that takes
// a supply away inside a loop over the sides has to restore it for the next pass.
class BleedAir : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        for (const char* g : {"airbleed_lh_kt7m", "airbleed_rh_kt7m", "pressu_cabinctrl_kt7m"}) place(g);
        set_state("dc_power_available", 1);
        set_state("ac_hyd_press_powered", 1);
    }
    double side(const SideNames& s, const std::string& var) { return state(std::string(s.prefix) + var); }
};

// One frame of the bleed panel for a given engine and supply.
struct BleedCase {
    const char* name;
    double n2, on_ground;
    int cock, starter, dc, selector;
    int bleed_open, above_60, switching, start_vent;
};

// The bleed valve opens with the engine turning, the fuel cock open, the starter out and DC
// available. The switching valve is open at 45 percent but already shut at exactly 60, where
// n2_above_60 takes over. That flag goes by N2 alone and stays 1 with the cock shut or the starter
// in. In flight a stopped or windmilling engine opens the start vent only when a start is
// selected.
constexpr BleedCase bleed_cases[] = {
    {"engine stopped on the ground", 0, 1, 1, 0, 1, 0, 0, 0, 0, 1},
    {"engine stopped in flight, no start selected", 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {"windmilling in flight, start selected", 20, 0, 1, 0, 1, 1, 0, 0, 0, 1},
    {"idle: low-stage bleed", 45, 1, 1, 0, 1, 0, 1, 0, 1, 0},
    {"exactly 60 percent", 60, 1, 1, 0, 1, 0, 1, 1, 0, 0},
    {"HP cock shut", 80, 1, 0, 0, 1, 0, 0, 1, 0, 0},
    {"starter engaged", 80, 1, 1, 1, 1, 0, 0, 1, 0, 0},
    {"no DC: the bleed does not open, the vent closes", 45, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {"N2 the host cannot give reads as stopped", nan, 1, 1, 0, 1, 0, 0, 0, 0, 1},
};

TEST_F(BleedAir, ValvesFollowTheEngine) {
    for (const SideNames& s : sides) {
        for (const BleedCase& c : bleed_cases) {
            SCOPED_TRACE(std::string(s.gauge) + ": " + c.name);
            // An open bleed valve can stay open by itself, as the next test shows, so without this
            // reset a case could pass or fail on what the one before it left.
            for (const char* v : {"bleed_valve_open", "switching_valve_open", "start_vent_open"})
                set_state(std::string(s.prefix) + v, 0);
            set(s.n2, c.n2);
            set("on_ground", c.on_ground);
            set_state(s.cock, c.cock);
            set_state(s.starter, c.starter);
            set_state("dc_power_available", c.dc);
            set_state("start_engine_selector", c.selector);
            frames(1);
            EXPECT_EQ(side(s, "bleed_valve_open"), c.bleed_open);
            EXPECT_EQ(side(s, "n2_above_60"), c.above_60);
            EXPECT_EQ(side(s, "switching_valve_open"), c.switching);
            EXPECT_EQ(side(s, "start_vent_open"), c.start_vent);
        }
    }
}

TEST_F(BleedAir, BleedValveStaysOpenWithoutDcAndClosesBelow40) {
    const SideNames& s = sides[0];
    set(s.n2, 80);
    frames(1);
    ASSERT_EQ(side(s, "bleed_valve_open"), 1);
    // DC is needed to open the bleed valve but not to keep it open. The panel's images 5 to 12 go
    // dark without it, though the valve has not moved.
    set_state("dc_power_available", 0);
    frames(1);
    EXPECT_EQ(side(s, "bleed_valve_open"), 1);
    for (int p = 5; p <= 12; ++p) EXPECT_FALSE(visible(s.gauge, p)) << p;
    set(s.n2, 30);
    frames(1);
    // The fall to 30 percent closes the valve while DC is still off, so closing does not need the
    // supply either.
    EXPECT_EQ(side(s, "bleed_valve_open"), 0);
}

TEST_F(BleedAir, SupplyValveTravelAndIndicator) {
    for (const SideNames& s : sides) {
        SCOPED_TRACE(s.gauge);
        click(s.gauge, s.switch_x, 200);  // CLOSED RESET
        EXPECT_EQ(side(s, "bleed_switch"), 0);
        // Starts the travel from a known end, so that the frame counts below come out exactly.
        set_state(std::string(s.prefix) + "bleed_valve_position", 0);
        frames(1);
        EXPECT_TRUE(visible(s.gauge, 4));
        EXPECT_FALSE(visible(s.gauge, 3));
        click(s.gauge, s.switch_x, 240);  // OPEN
        EXPECT_EQ(side(s, "bleed_switch"), 1);
        // The valve moves 5 a frame: 50 frames bring it to 250 and one more to the full 255, where
        // a further frame changes nothing. The open image waits for the full travel.
        frames(50);
        EXPECT_EQ(side(s, "bleed_valve_position"), 250);
        EXPECT_TRUE(visible(s.gauge, 11)) << "closed image at every travel short of full";
        frames(1);
        EXPECT_EQ(side(s, "bleed_valve_position"), 255);
        frames(1);
        EXPECT_EQ(side(s, "bleed_valve_position"), 255);
        EXPECT_TRUE(visible(s.gauge, 12));
        EXPECT_FALSE(visible(s.gauge, 11));

        click(s.gauge, s.switch_x, 200);
        frames(2);
        // Closing runs at the same rate: two frames take 255 down to 245.
        EXPECT_EQ(side(s, "bleed_valve_position"), 245);
        set_state("dc_power_available", 0);
        frames(5);
        EXPECT_EQ(side(s, "bleed_valve_position"), 245) << "the travel stops without DC power";
        set_state("dc_power_available", 1);
        // From 245 the way to 0 takes 49 frames. The extra ones show that the position stops there
        // and does not go negative.
        frames(60);
        EXPECT_EQ(side(s, "bleed_valve_position"), 0);
    }
}

TEST_F(BleedAir, ManifoldPressureRisesToFourHundred) {
    const SideNames& s = sides[1];
    set(s.n2, 80);
    // The pressure builds 5 a frame: 79 * 5 = 395, the 80th frame gives 400, and later ones must
    // not pass it.
    frames(79);
    EXPECT_EQ(side(s, "bleed_manifold_pressure"), 395);
    frames(1);
    EXPECT_EQ(side(s, "bleed_manifold_pressure"), 400);
    frames(3);
    EXPECT_EQ(side(s, "bleed_manifold_pressure"), 400);
    EXPECT_EQ(value(s.gauge, 13), 400);
    // Without AC only the needle drops. The pressure itself is still 400, which the fall below
    // confirms: 79 frames at 5 each leave exactly 5.
    set_state("ac_hyd_press_powered", 0);
    frames(1);
    EXPECT_EQ(value(s.gauge, 13), 0);
    set_state("ac_hyd_press_powered", 1);
    set(s.n2, 0);
    frames(79);
    EXPECT_EQ(side(s, "bleed_manifold_pressure"), 5);
    frames(1);
    EXPECT_EQ(side(s, "bleed_manifold_pressure"), 0);
}

// The duct follows the outside air while the engine gives no bleed, and heads for 200 with it.
// Both ways it moves in small steps and takes the target value itself once it is near enough.
TEST_F(BleedAir, DuctTemperature) {
    const SideNames& s = sides[0];
    set("outside_air_temperature", 15.05);
    frames(1);
    EXPECT_NEAR(side(s, "duct_temperature"), 15.05, 1e-4) << "within 0.1: the outside value";
    set("outside_air_temperature", -20);
    frames(1);
    // Cooling goes 0.01 a frame, from 15.05 to 15.04, however far away the outside temperature is.
    EXPECT_NEAR(side(s, "duct_temperature"), 15.04, 1e-4);
    // Placed 0.05 from the target, inside the last tenth, so one frame is enough to land on -20.
    set_state(std::string(s.prefix) + "duct_temperature", -19.95);
    frames(1);
    EXPECT_NEAR(side(s, "duct_temperature"), -20, 1e-4);
    EXPECT_EQ(value(s.gauge, 14), 0) << "below freezing the needle rests on the stop";
    set("outside_air_temperature", nan);
    frames(1);
    // An unreadable outside temperature leaves the duct where it was.
    EXPECT_NEAR(side(s, "duct_temperature"), -20, 1e-4);

    set(s.n2, 80);  // hot engine air
    set_state(std::string(s.prefix) + "duct_temperature", 198.9);
    frames(1);
    // Heating goes 0.25 a frame: 198.9 becomes 199.15. The gap is then 0.85, and the next frame
    // closes it in one go, where a plain step would give 199.40.
    EXPECT_NEAR(side(s, "duct_temperature"), 199.15, 1e-3);
    frames(1);
    EXPECT_EQ(side(s, "duct_temperature"), 200.0);
    EXPECT_EQ(value(s.gauge, 14), 200);
    set_state("dc_power_available", 0);
    frames(1);
    EXPECT_EQ(value(s.gauge, 14), 0);
}

// The relief light is a stored state that each click turns over, while its image also needs DC.
// Without DC a click can still put the state out but cannot set it.
TEST_F(BleedAir, TestLights) {
    for (const SideNames& s : sides) {
        SCOPED_TRACE(s.gauge);
        click(s.gauge, s.relief_x, 140);
        EXPECT_EQ(side(s, "relief_light"), 1);
        frames(1);
        EXPECT_TRUE(visible(s.gauge, 1));
        set_state("dc_power_available", 0);
        frames(1);
        EXPECT_FALSE(visible(s.gauge, 1)) << "dark without DC";
        EXPECT_EQ(side(s, "relief_light"), 1);
        click(s.gauge, s.relief_x, 140);
        EXPECT_EQ(side(s, "relief_light"), 0);
        click(s.gauge, s.relief_x, 140);
        EXPECT_EQ(side(s, "relief_light"), 0) << "no light without DC";
        // Both sides share this supply, so the next pass needs it back.
        set_state("dc_power_available", 1);
    }
    // These two buttons are mirrored as well, at x 50 on the left panel and 160 on the right.
    click("airbleed_lh_kt7m", 50, 310);
    EXPECT_EQ(state("lh_heat_exch_light"), 1);
    click("airbleed_rh_kt7m", 160, 310);
    EXPECT_EQ(state("rh_heat_exch_light"), 1);
}

// One click on a controller knob from a starting value.
struct KnobCase {
    const char* name;
    const char* var;
    double from;
    int x, y;
    double to;
};

// A click moves the altitude by 100 between -1000 and 10000, the rate by 50 between 50 and 2000,
// and the baro setting by 0.01 between 27.90 and 31.94. Each knob is tried one step before its
// stop and again on it, except altitude down, whose first case starts at 0.
constexpr KnobCase knob_cases[] = {
    {"altitude down", "cabin_altitude_selected", 0, 240, 150, -100},
    {"altitude down at the stop", "cabin_altitude_selected", -1000, 240, 150, -1000},
    {"altitude up", "cabin_altitude_selected", 9900, 280, 150, 10000},
    {"altitude up at the stop", "cabin_altitude_selected", 10000, 280, 150, 10000},
    {"rate down", "cabin_rate_selected", 100, 10, 150, 50},
    {"rate down at the stop", "cabin_rate_selected", 50, 10, 150, 50},
    {"rate up", "cabin_rate_selected", 1950, 60, 150, 2000},
    {"rate up at the stop", "cabin_rate_selected", 2000, 60, 150, 2000},
    {"baro down at 27.91", "cabin_baro_setting", 27.91, 250, 100, 27.90},
    {"baro down at 27.90", "cabin_baro_setting", 27.90, 250, 100, 27.90},
    {"baro up at 31.93", "cabin_baro_setting", 31.93, 280, 100, 31.94},
    {"baro up at 31.94", "cabin_baro_setting", 31.94, 280, 100, 31.94},
};

TEST_F(BleedAir, ControllerKnobs) {
    for (const KnobCase& c : knob_cases) {
        SCOPED_TRACE(c.name);
        set_state(c.var, c.from);
        click("pressu_cabinctrl_kt7m", c.x, c.y);
        // The tolerance is for the baro steps of 0.01, which binary numbers cannot hold exactly.
        EXPECT_NEAR(state(c.var), c.to, 1e-4);
    }
}

TEST_F(BleedAir, ControllerScales) {
    // This setting has to come first: the check at 10000 expects the angle left from here, while
    // the flight level itself moves on by 20 for the extra 1000 ft.
    set_state("cabin_altitude_selected", 9000);
    frames(1);
    EXPECT_NEAR(state("max_diff_flight_level"), 390, 1e-3);
    EXPECT_NEAR(state("max_diff_scale_angle"), 258.696, 1e-3);
    set_state("cabin_altitude_selected", 10000);
    frames(1);
    EXPECT_NEAR(state("max_diff_flight_level"), 410, 1e-3);
    EXPECT_NEAR(state("max_diff_scale_angle"), 258.696, 1e-3) << "out of range: the last angle stays";
    set_state("cabin_baro_setting", 29.92);
    frames(1);
    EXPECT_NEAR(state("baro_scale_angle"), -0.3, 1e-3);

    // The magnified scale: shown on a click, gone 50 ticks after the last one.
    click("pressu_cabinctrl_kt7m", 150, 40);
    frames(1);
    EXPECT_TRUE(visible("pressu_cabinctrl_kt7m", 4));
    frames(30);
    // The altitude is already at its 10000 stop, so the click changes no value, yet it still
    // restarts the 50 ticks.
    click("pressu_cabinctrl_kt7m", 280, 150);  // a step restarts the period
    // By now 71 frames have passed since the first click but only 40 since the second, so the
    // scale is still up. Another 15 make 55 and it is gone.
    frames(40);
    EXPECT_TRUE(visible("pressu_cabinctrl_kt7m", 4));
    frames(15);
    EXPECT_FALSE(visible("pressu_cabinctrl_kt7m", 4));
    EXPECT_FALSE(visible("pressu_cabinctrl_kt7m", 5));
}

// The regime decided by pressu_vsi_kt7m from a held differential, with the supply on.
struct RegimeCase {
    double differential;
    int mode;
    int rate;  // with the aircraft climbing at 1000 ft/min, selected 500 ft/min
};

// A differential of 8.08 stays in regime 0, 8.10 gives regime 2 with the cabin held at rate 0, and
// 8.2 gives regime 1, where the cabin climbs with the aircraft. At the low end 0.05 gives regime
// 3, while 0.08 and 0.09 are still regime 0.
constexpr RegimeCase regime_cases[] = {
    {8.08, 0, -500}, {8.10, 2, 0}, {8.2, 1, 1000}, {0.05, 3, -500}, {0.09, 0, -500}, {0.08, 0, -500},
};

// Supplies the cabin from the left side, in flight with the door shut. The differential stays as a
// test writes it until that test also places pressu_alti_kt7m, which works it out from the
// altitudes.
class Pressurization : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        place("pressu_vsi_kt7m");
        set_state("essential_bus_powered", 1);
        set_state("lh_bleed_valve_position", 255);
        set_state("lh_bleed_valve_open", 1);
        set("on_ground", 0);
        set("main_door_open", 0);
        set("altitude", 20000);
    }
};

TEST_F(Pressurization, RegimeFromTheDifferential) {
    for (const RegimeCase& c : regime_cases) {
        SCOPED_TRACE(c.differential);
        // Clearing the regime and its timer makes each case wait the full delay again instead of
        // using up the previous one.
        set_state("cabin_pressure_mode", 0);
        set_state("cabin_mode_timer_running", 0);
        set_state("cabin_altitude", 3000);
        set_state("cabin_altitude_selected", 0);
        set_state("vertical_speed_fpm", 1000);
        set_state("cabin_differential", c.differential);
        // After 37 frames nothing has been decided; the 38th brings the new regime and its rate
        // together.
        frames(37);
        EXPECT_EQ(state("cabin_pressure_mode"), 0) << "not decided before 36 ticks";
        frames(1);
        EXPECT_EQ(state("cabin_pressure_mode"), c.mode);
        EXPECT_EQ(state("cabin_rate"), c.rate);
    }
}

TEST_F(Pressurization, CabinRateInRegimeZero) {
    // In regime 0 the cabin heads for the selected altitude at the selected rate, 500 here, with
    // the sign giving the direction. A difference of 1 ft counts as arrived, so 3000 to 3001 gives
    // 0, while 2 ft still gives -500.
    struct Case {
        double cabin, selected;
        int rate;
    } cases[] = {{3000, 3000.5, 0}, {3000, 3001, 0}, {3000, 4000, 500}, {3002, 3000, -500}};
    for (const Case& c : cases) {
        set_state("cabin_altitude", c.cabin);
        set_state("cabin_altitude_selected", c.selected);
        // A mid-range differential keeps the cabin in regime 0 throughout.
        set_state("cabin_differential", 3);
        frames(1);
        EXPECT_EQ(state("cabin_rate"), c.rate) << c.cabin << " to " << c.selected;
    }
}

TEST_F(Pressurization, RegimesFollowTheAircraftWithinTheDial) {
    // In regime 1 the rate is the aircraft's without its fraction, 1500.7 giving 1500, kept within
    // 2000 either way. A slow climb of 300 is raised to 500, and an unreadable speed gives 500
    // too. In regime 3 a slow descent of 300 is made 500 in the same way.
    struct Case {
        int mode;
        double v;
        int rate;
    } cases[] = {{1, 3000, 2000}, {1, -2500, -2000}, {1, 300, 500}, {1, 1500.7, 1500},
                 {3, -300, -500}, {3, -1200.5, -1200}, {3, 2500, 2000}, {1, nan, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        set_state("cabin_differential", c.mode == 1 ? 8.5 : 0.0);
        set_state("cabin_pressure_mode", c.mode);
        set_state("cabin_mode_timer_running", 1);
        // An end time this far off keeps the timer from running out, so the regime written above
        // stays in force for the frame.
        set_state("cabin_mode_timer_end", 1e9);
        set_state("vertical_speed_fpm", c.v);
        frames(1);
        EXPECT_EQ(state("cabin_rate"), c.rate);
    }
}

TEST_F(Pressurization, CabinReturnsToTheAircraftAndEqualises) {
    place("pressu_alti_kt7m");
    set("on_ground", 1);
    set("altitude", 1000);
    set_state("cabin_altitude", 1300);
    set_state("cabin_pressurized", 1);
    frames(1);
    // The cabin stands 300 ft above the aircraft and comes down at a limited rate instead of
    // jumping.
    EXPECT_EQ(state("cabin_rate"), -500);
    // The cabin moves about half a foot a frame, so 700 frames are enough for 300 ft. On arrival
    // the rate and cabin_pressurized both have to drop to 0.
    frames(700);
    EXPECT_EQ(state("cabin_altitude"), 1000);
    EXPECT_EQ(state("cabin_pressurized"), 0);
    EXPECT_EQ(state("cabin_rate"), 0);

    set_state("cabin_altitude", 1300);
    set_state("cabin_pressurized", 1);
    set("main_door_open", 1);
    frames(1);
    EXPECT_EQ(state("cabin_altitude"), 1000) << "an open door equalises at once";
}

TEST_F(Pressurization, DifferentialAndNeedle) {
    place("pressu_alti_kt7m");
    set("on_ground", 1);  // the cabin follows the aircraft: differential 0
    // The first case comes to 8000 * 0.000381 = 3.048. In the second the factor shrinks to
    // 0.0003115, so 25000 ft give 7.7875.
    struct Case {
        double altitude, cabin, differential;
    } cases[] = {{10000, 2000, 8000 * 0.000381}, {31000, 6000, 25000 * (0.000381 - 10000 * 0.00000000695)}};
    for (const Case& c : cases) {
        set("on_ground", 0);
        set("altitude", c.altitude);
        set_state("cabin_altitude", c.cabin);
        set_state("lh_bleed_valve_position", 0);  // no supply, the cabin held by hand
        set_state("cabin_pressurized", 1);
        set_state("cabin_rate", 0);
        frames(1);
        EXPECT_NEAR(state("cabin_differential"), c.differential, 1e-3);  // the cabin moved half a foot
        // Taken from the differential actually reached, since the cabin has moved a little during
        // the frame. The needle counts thousandths with the fraction cut off.
        EXPECT_EQ(state("cabin_differential_needle"), std::trunc(state("cabin_differential") * 1000));
    }
    set("altitude", 1000);
    set_state("cabin_altitude", 3000);
    frames(1);
    EXPECT_LT(state("cabin_differential"), 0);
    // With the cabin above the aircraft the differential is negative, but the needle rests at 0.
    EXPECT_EQ(state("cabin_differential_needle"), 0);
    set_state("essential_bus_powered", 0);
    frames(1);
    EXPECT_EQ(state("cabin_differential"), 0);
    // Besides nan and infinity this tries finite values too large for a float; none of them may
    // replace the altitude read last.
    for (double unreadable : {nan, 1e300, -1e300, std::numeric_limits<double>::infinity()}) {
        set("altitude", unreadable);
        frames(1);
        EXPECT_EQ(state("aircraft_altitude_f32"), 1000) << "the last altitude stays at " << unreadable;
    }
}

// An altitude at the float's edge makes a differential past every float; it stops at the
// largest one.
TEST_F(Pressurization, DifferentialOfAnAltitudeAtTheFloatsEdgeStaysFinite) {
    // 3.0e38 is still below the largest float, about 3.4e38, so unlike 1e300 it is accepted as an
    // altitude and reaches the calculation.
    place("pressu_alti_kt7m");
    set_state("cabin_altitude", 0);
    set("altitude", 3.0e38);
    frames(1);
    EXPECT_TRUE(std::isfinite(state("cabin_differential")));
    EXPECT_TRUE(std::isfinite(state("aircraft_altitude_f32")));
}

// A baro setting written at the float's limit turns its scale as far as a float goes.
TEST_F(Pressurization, BaroScaleOfASettingAtTheFloatsLimitStaysFinite) {
    place("pressu_cabinctrl_kt7m");
    // Both signs are tried, because the scale has to stay finite at either end.
    for (double setting : {3.4e38, -3.4e38}) {
        set_state("cabin_baro_setting", setting);
        frames(1);
        EXPECT_TRUE(std::isfinite(state("baro_scale_angle"))) << setting;
    }
}

// Places the warning panel alone, so the tests write the cabin altitude themselves and also stand
// in for the dispatcher that answers the gong request.
class ExcessAltitude : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        place("pressu_cabinxs_kt7m");
        set_state("essential_bus_powered", 1);
        set("on_ground", 0);
    }
};

TEST_F(ExcessAltitude, WarningOncePerExcursion) {
    // The second pass shows that coming back down arms the warning again. Exactly 10500 gives no
    // warning; half a foot more does.
    for (int excursion = 0; excursion < 2; ++excursion) {
        set_state("cabin_altitude", 10500);
        frames(1);
        EXPECT_EQ(state("cabin_altitude_excess"), 0);
        set_state("cabin_altitude", 10500.5);
        frames(1);
        EXPECT_EQ(state("cabin_altitude_excess"), 1);
        EXPECT_EQ(state("gong_request_cabin_alt"), 1);
        EXPECT_TRUE(visible("pressu_cabinxs_kt7m", 1));
        set_state("gong_request_cabin_alt", 2);  // the dispatcher has sounded it
        frames(3);
        // The cabin is still too high, so a request set back to 1 here would sound the gong again
        // in the same excursion.
        EXPECT_EQ(state("gong_request_cabin_alt"), 2);
        set_state("cabin_altitude", 9000);
        frames(1);
        EXPECT_EQ(state("gong_request_cabin_alt"), 0);
        EXPECT_FALSE(visible("pressu_cabinxs_kt7m", 1));
    }
    set_state("cabin_altitude", 12000);
    // Losing the bus clears the warning although the cabin is at 12000 ft, and the panel's five
    // images go dark.
    set_state("essential_bus_powered", 0);
    frames(1);
    EXPECT_EQ(state("cabin_altitude_excess"), 0);
    for (int p = 1; p <= 5; ++p) EXPECT_FALSE(visible("pressu_cabinxs_kt7m", p)) << p;
}

TEST_F(ExcessAltitude, GroundVentilationValve) {
    set("on_ground", 1);
    set("throttle_lever_1", 0);
    set("throttle_lever_2", 0);
    frames(1);
    // State 2 is the valve on its way. Neither end image, 2 or 3, is shown while it travels.
    EXPECT_EQ(state("ground_vent_valve"), 2);
    frames(1);
    EXPECT_FALSE(visible("pressu_cabinxs_kt7m", 2));
    EXPECT_FALSE(visible("pressu_cabinxs_kt7m", 3));
    EXPECT_TRUE(visible("pressu_cabinxs_kt7m", 4)) << "manual control valve closed";
    frames(148);
    EXPECT_EQ(state("ground_vent_valve"), 2);
    frames(1);
    // The travel starts in the first frame and ends in the 151st, 150 ticks later. The image
    // follows one frame after the state.
    EXPECT_EQ(state("ground_vent_valve"), 1) << "150 ticks";
    frames(1);
    EXPECT_TRUE(visible("pressu_cabinxs_kt7m", 3));

    set("throttle_lever_2", 0.95);
    // One frame with the lever forward starts the valve the other way before the lever is pulled
    // back.
    frames(1);
    EXPECT_EQ(state("ground_vent_valve"), 2);
    set("throttle_lever_2", 0);  // a change of target does not restart the travel
    frames(149);
    EXPECT_EQ(state("ground_vent_valve"), 2);
    // This is again the 151st frame, counted from the lever going forward. Had pulling it back
    // restarted the travel, the valve would still be moving here.
    frames(1);
    EXPECT_EQ(state("ground_vent_valve"), 1);
}

}  // namespace
}  // namespace panelhost::testing
