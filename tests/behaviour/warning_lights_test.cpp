// The warning lights panel through the host: each of the fifteen lights lit by its fault,
// dark without its bus, asking for its gong (or the fire bell) and giving it back when the
// fault ends; the lights that can be pushed to cut their warning off; and the engine fire
// lights' tests, bell, throttle hold and engine 1 failure. The other systems are not
// placed: their flags are set as aircraft state, and the gong dispatcher's side of the
// protocol (a request sounded, its code current) is played by the test.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "tokens.h"
#include "sound/sound.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

namespace call = kt7m::sound_call;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr int fuel_temperature_code = 4;

// SetUp places the gauges in this order, after the sound bank and the electrical panel. A new
// light needs a line here as well as its row in light_cases.
constexpr const char* lights[] = {
    "warn_stall_kt7m",      "warn_servo_kt7m",       "warn_hydlvl_kt7m",      "warn_lhoilpress_kt7m",
    "warn_rhoilpress_kt7m", "warn_lhfuelpress_kt7m", "warn_rhfuelpress_kt7m", "warn_lhfueltemp_kt7m",
    "warn_rhfueltemp_kt7m", "warn_ice_kt7m",         "warn_cabinexcalt_kt7m", "warn_elec_kt7m",
    "warn_fuellevel_kt7m",  "warn_lhengfire_kt7m",   "warn_rhengfire_kt7m",
};

// A fault is one variable: aircraft state, or a host variable when `host` is set.
struct Fault {
    // Name of the variable that fault() writes, looked up as a host variable or as aircraft state
    // according to `host`.
    const char* name;
    // The value that raises the fault and the one that clears it. For a limit they can sit close
    // to either side of it: a left fuel pressure of 49 warns and 50 does not.
    double on, off;
    bool host = false;
};

class WarningLights : public HostTest {
protected:
    WarningLights() { supplied_by({"essential_bus_powered", "norm_battery_bus_powered", "pp31_powered"}); }

    void SetUp() override {
        HostTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the gauges would be placed on a panel that was never set up.
        if (HasFatalFailure()) return;
        place("toggle_pan_tadg");  // the sound bank
        place("toggle_pan_elec");  // cuts the right fuel temperature warning off
        for (const char* g : lights) place(g);
        power(true);
        // Both engines turning with their oil pressure up: the oil lights stay dark.
        set("eng1_oil_pressure", 4000);
        set("eng2_oil_pressure", 4000);
    }

    // Every position of the light drawn (lit) or none (dark); anything else is a fault.
    std::string picture(const char* gauge) {
        // The count comes from the gauge itself, so a framed light must show both of its positions
        // to be "lit": with one of two drawn, shown is 1, n is 2 and the answer is "partly lit",
        // which matches neither expected word.
        const int n = static_cast<int>(instance(gauge)->size());
        int shown = 0;
        for (int k = 0; k < n; ++k) shown += visible(gauge, k) ? 1 : 0;
        return shown == 0 ? "dark" : shown == n ? "lit" : "partly lit";
    }

    // State bits of the horn in the loaded sound bank, to be masked with call::playing or
    // call::looping.
    kt7m::word klaxon() const { return sound_state(*module_, sound_index("KLAXONCONT")); }

    // Values sent with one command, in the order sent. They are turned to signed numbers so that a
    // reversed throttle compares as -1433 and not as a huge unsigned value.
    std::vector<std::int32_t> values(std::uint32_t id) const {
        std::vector<std::int32_t> v;
        for (const KeyEventSent& k : keys())
            if (k.id == id) v.push_back(static_cast<std::int32_t>(k.value));
        return v;
    }
};

// A table case whose `fault` member is raised and cleared by fault(on).
template <class Case>
class WithFault : public WarningLights, public ::testing::WithParamInterface<Case> {
protected:
    // Raises or clears the fault of the current table row. It only writes the variable: the lights
    // see it at the next frames().
    void fault(bool on) {
        // The `this->` is needed because GetParam comes from a base that depends on Case, where
        // the compiler does not look up a bare name.
        const Fault& f = this->GetParam().fault;
        if (f.host)
            set(f.name, on ? f.on : f.off);
        else
            set_state(f.name, on ? f.on : f.off);
    }
};

// ---- Each light: fault, bus, gong ---------------------------------------------------------

struct LightCase {
    // The light's gauge, which also names the generated test.
    const char* gauge;
    int positions;          // 2 for the framed lights
    // A light that watches two sides gets the fault of one side here; cut_off_cases takes the
    // other side for HYD. LEVEL, the right oil light's cock and the fuel level.
    Fault fault;
    const char* bus;        // the bus the legend needs
    const char* request;    // its gong request (or the fire bell), null for none
    // Independent of `request`: the cabin light has no request of its own but must give back code
    // 13, and the fire lights ask for the bell without having a code.
    int code;               // its code in gong_current, 0 for none
    bool keeps_picture;     // dark without the bus, or keeping what it showed
};

// Found by GoogleTest through the argument's namespace, it makes a failure show the gauge's name
// instead of the bytes of the struct.
void PrintTo(const LightCase& c, std::ostream* os) { *os << c.gauge; }

// One row per light. The left oil values lie either side of the limit once scaled by 1.1: 2700
// gives 2970, below 3000, and 2800 gives 3080. The stall row has neither request nor code, because
// its horn is played directly.
const LightCase light_cases[] = {
    {"warn_stall_kt7m", 1, {"stall_warning", 1, 0, true}, "pp31_powered", nullptr, 0, false},
    {"warn_servo_kt7m", 1, {"servo_green_low_pr_light", 1, 0}, "norm_battery_bus_powered", "gong_request_servo", 2, true},
    {"warn_hydlvl_kt7m", 1, {"blue_low_level_light", 1, 0}, "norm_battery_bus_powered", "gong_request_hyd_level", 10, false},
    {"warn_lhoilpress_kt7m", 1, {"eng1_oil_pressure", 2700, 2800, true}, "norm_battery_bus_powered",
     "gong_request_lh_oil_press", 5, false},
    {"warn_rhoilpress_kt7m", 1, {"eng2_oil_pressure", 0, 4000, true}, "norm_battery_bus_powered",
     "gong_request_rh_oil_press", 6, false},
    {"warn_lhfuelpress_kt7m", 1, {"lh_fuel_pressure", 49, 50}, "essential_bus_powered", "gong_request_lh_fuel_press", 11, false},
    {"warn_rhfuelpress_kt7m", 1, {"rh_fuel_pressure", 0, 200}, "essential_bus_powered", "gong_request_rh_fuel_press", 12, false},
    {"warn_lhfueltemp_kt7m", 1, {"lh_fuel_temperature", 53.5, 53}, "norm_battery_bus_powered", "gong_request_lh_fuel_temp", 4, false},
    {"warn_rhfueltemp_kt7m", 1, {"rh_fuel_temperature", 2.5, 3}, "norm_battery_bus_powered", "gong_request_rh_fuel_temp", 4, false},
    {"warn_ice_kt7m", 2, {"ice_detected", 1, 0}, "pp31_powered", "gong_request_ice", 8, false},
    {"warn_cabinexcalt_kt7m", 2, {"cabin_altitude_excess", 1, 0}, "essential_bus_powered", nullptr, 13, false},
    {"warn_elec_kt7m", 2, {"elec_warning", 1, 0}, "norm_battery_bus_powered", "gong_request_elec", 3, false},
    {"warn_fuellevel_kt7m", 1, {"rh_fuel_low_level_light", 1, 0}, "norm_battery_bus_powered", "gong_request_fuel_level", 7, false},
    {"warn_lhengfire_kt7m", 1, {"eng1_fire", 1, 0}, "essential_bus_powered", "fire_bell_request", 0, false},
    {"warn_rhengfire_kt7m", 1, {"eng2_fire_warning", 1, 0}, "essential_bus_powered", "fire_bell_request", 0, false},
};

// Gives TEST_P a suite name of its own for the rows of light_cases.
class EachLight : public WithFault<LightCase> {};

// Takes one light through its whole cycle: fault off, fault on, bus lost and back, gong sounded by
// the dispatcher, fault off again. The request goes 0 (idle), 1 (asked), 2 (sounded) and back to
// 0; the light writes the 1 and the last 0, the test plays the 2.
TEST_P(EachLight, LitByItsFaultOnItsBusAsksForItsGongOnceAndGivesItBackWhenTheFaultEnds) {
    const LightCase& c = GetParam();
    ASSERT_EQ(instance(c.gauge)->size(), c.positions);
    // Clears the fault first, so that the lit picture below can only come from raising it.
    fault(false);
    frames(2);
    EXPECT_EQ(picture(c.gauge), "dark");
    if (c.request) {
        EXPECT_EQ(state(c.request), 0);
    }

    fault(true);
    frames(2);
    EXPECT_EQ(picture(c.gauge), "lit");
    if (c.request) {
        EXPECT_EQ(state(c.request), 1);
    }

    // The bus goes: dark (the SERVO light alone keeps the picture it had).
    set_state(c.bus, 0);
    frames(2);
    // Only the picture is compared here. What the request does while the bus is down is checked
    // for single lights further on.
    EXPECT_EQ(picture(c.gauge), c.keeps_picture ? "lit" : "dark");
    set_state(c.bus, 1);
    frames(2);
    EXPECT_EQ(picture(c.gauge), "lit");

    // The dispatcher sounds it: no second request while the fault stands.
    // (The fuel temperature code alone is given back at once: both sides share it.)
    if (c.request) set_state(c.request, 2);
    // From here the row's code is the current one, and the light has to hand it back by setting
    // gong_current to 0.
    if (c.code) set_state("gong_current", c.code);
    frames(2);
    if (c.request) {
        EXPECT_EQ(state(c.request), 2);
    }
    if (c.code) {
        // With this side's request at 2 and the other side's not at 1, nobody still waits for code
        // 4, so it falls to 0 with the fault still present. For ELEC, code 3, the value stays at 3
        // until the fault ends.
        EXPECT_EQ(state("gong_current"), c.code == fuel_temperature_code ? 0 : c.code);
    }

    fault(false);
    frames(2);
    EXPECT_EQ(picture(c.gauge), "dark");
    if (c.request) {
        EXPECT_EQ(state(c.request), 0);
    }
    // Checked for rows without a code too: nothing wrote to gong_current there, so it must still
    // be 0.
    EXPECT_EQ(state("gong_current"), 0);
}

// GoogleTest wants the names unique within the suite and made of letters, digits and underscores.
// The gauge names fit, but a second row for the same gauge would need another name.
INSTANTIATE_TEST_SUITE_P(WarningLights, EachLight, ::testing::ValuesIn(light_cases),
                         [](const auto& info) { return std::string(info.param.gauge); });

// ---- Cut off by a push ------------------------------------------------------------------

struct CutOffCase {
    const char* gauge;           // the light
    // The same as `gauge` except for the right fuel temperature light, which has no area of its
    // own and is cut off from toggle_pan_elec.
    const char* pushed;          // the gauge whose area cuts it off
    // Where to click. The rows spread over the light's area and include both ends of it, 0,0 and
    // 81,34.
    int x, y;
    Fault fault;
    // The state that remembers the push: 0 for no fault, 1 for warning, 2 for a fault that is
    // still there but cut off.
    const char* warning;
    const char* request;
    int code;
};

void PrintTo(const CutOffCase& c, std::ostream* os) { *os << c.gauge; }

// One row for each warning that a push can cut off. The two fire lights are left out, since a push
// there silences the bell or starts a test and does not darken a burning light.
const CutOffCase cut_off_cases[] = {
    {"warn_hydlvl_kt7m", "warn_hydlvl_kt7m", 40, 17, {"green_low_level_light", 1, 0}, "green_level_warning",
     "gong_request_hyd_level", 10},
    {"warn_lhoilpress_kt7m", "warn_lhoilpress_kt7m", 81, 34, {"eng1_oil_pressure", 100, 4000, true},
     "lh_oil_press_warning", "gong_request_lh_oil_press", 5},
    {"warn_rhoilpress_kt7m", "warn_rhoilpress_kt7m", 0, 0, {"rh_hp_fuel_cock", 1, 0}, "rh_oil_press_warning",
     "gong_request_rh_oil_press", 6},
    {"warn_lhfueltemp_kt7m", "warn_lhfueltemp_kt7m", 10, 10, {"lh_fuel_temperature", -20, 15}, "lh_fuel_temp_warning",
     "gong_request_lh_fuel_temp", 4},
    {"warn_rhfueltemp_kt7m", "toggle_pan_elec", 35, 35, {"rh_fuel_temperature", 80, 15}, "rh_fuel_temp_warning",
     "gong_request_rh_fuel_temp", 4},
    {"warn_fuellevel_kt7m", "warn_fuellevel_kt7m", 40, 17, {"lh_fuel_low_level_light", 1, 0}, "fuel_level_warning",
     "gong_request_fuel_level", 7},
};

class CutOff : public WithFault<CutOffCase> {};

TEST_P(CutOff, APushDarkensTheWarningAndFreesTheGongUntilTheFaultEndsAndReturns) {
    const CutOffCase& c = GetParam();
    // The oil case opens the HP cock as its fault: the engine stands with no oil pressure.
    set("eng2_oil_pressure", 0);
    set_state("rh_hp_fuel_cock", 0);
    fault(true);
    frames(2);
    ASSERT_EQ(picture(c.gauge), "lit");
    set_state(c.request, 2);
    set_state("gong_current", c.code);

    click(c.pushed, c.x, c.y);
    EXPECT_EQ(state(c.warning), 2);
    EXPECT_EQ(state("gong_current"), 0);
    frames(2);
    EXPECT_EQ(picture(c.gauge), "dark");
    EXPECT_EQ(state(c.warning), 2);
    EXPECT_EQ(state(c.request), 0);  // back to idle, and not asked again
    seconds(1);
    EXPECT_EQ(state(c.request), 0);
    EXPECT_EQ(picture(c.gauge), "dark");

    fault(false);
    frames(2);
    EXPECT_EQ(state(c.warning), 0);
    fault(true);
    frames(2);
    EXPECT_EQ(state(c.warning), 1);
    EXPECT_EQ(state(c.request), 1);
    EXPECT_EQ(picture(c.gauge), "lit");
}

INSTANTIATE_TEST_SUITE_P(WarningLights, CutOff, ::testing::ValuesIn(cut_off_cases),
                         [](const auto& info) { return std::string(info.param.gauge); });

// Checks which gauges take a click at all, then how far the area reaches on those that do.
TEST_F(WarningLights, LightsThatCannotBePushedHaveNoArea) {
    for (const char* g : {"warn_stall_kt7m", "warn_servo_kt7m", "warn_lhfuelpress_kt7m", "warn_rhfuelpress_kt7m",
                          "warn_rhfueltemp_kt7m", "warn_ice_kt7m", "warn_cabinexcalt_kt7m", "warn_elec_kt7m"}) {
        SCOPED_TRACE(g);
        EXPECT_FALSE(click(g, 10, 10).handled);
    }
    for (const char* g : {"warn_hydlvl_kt7m", "warn_lhengfire_kt7m", "warn_rhengfire_kt7m"}) {
        SCOPED_TRACE(g);
        // The last point inside and the first one outside, which puts the area at 82 by 35 counted
        // from 0,0.
        EXPECT_TRUE(click(g, 81, 34).handled);
        EXPECT_FALSE(click(g, 82, 35).handled);
        click(g, 0, 0);  // the fire tests end again
    }
}

// ---- STALL ----------------------------------------------------------------------------------

TEST_F(WarningLights, StallHornLoopsWhileTheHostWarnsOnPp31AndStopsOtherwise) {
    set("stall_warning", 1);
    frames(1);
    EXPECT_EQ(state("stall_warning_active"), 1);
    EXPECT_TRUE(klaxon() & call::looping);
    seconds(2);
    EXPECT_TRUE(klaxon() & call::playing);
    for (double v : {0.0, 0.5, nan, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(v);
        set("stall_warning", v);
        frames(1);
        EXPECT_EQ(state("stall_warning_active"), 0);
        EXPECT_FALSE(klaxon() & call::playing);
        EXPECT_EQ(picture("warn_stall_kt7m"), "dark");
        set("stall_warning", 1);
        frames(1);
        EXPECT_TRUE(klaxon() & call::looping);
    }
    set_state("pp31_powered", 0);
    frames(1);
    EXPECT_FALSE(klaxon() & call::playing);
    EXPECT_EQ(state("gong_current"), 0);
}

// ---- SERVO CONTROL --------------------------------------------------------------------------

TEST_F(WarningLights, ServoWarningClearsToTwoOnceItsYellowPumpGives1901Psi) {
    struct Side {
        const char* light;
        const char* state_name;
        const char* pump;
        const char* other_pump;
    };
    for (const Side& s : {Side{"servo_green_low_pr_light", "servo_warning_green_state", "yellow_pump1_pressure",
                               "yellow_pump2_pressure"},
                          Side{"servo_blue_low_pr_light", "servo_warning_blue_state", "yellow_pump2_pressure",
                               "yellow_pump1_pressure"}}) {
        SCOPED_TRACE(s.light);
        // The other pump is well up from the start, so a light that looked at the wrong pump would
        // clear at once and fail the first check.
        set_state(s.other_pump, 3000);
        set_state(s.pump, 1900);
        set_state(s.light, 1);
        frames(3);
        EXPECT_EQ(state(s.state_name), 1);
        EXPECT_EQ(picture("warn_servo_kt7m"), "lit");
        set_state(s.pump, 1901);
        frames(1);
        EXPECT_EQ(state(s.state_name), 2);
        EXPECT_EQ(picture("warn_servo_kt7m"), "dark");
        set_state("gong_request_servo", 2);
        set_state("gong_current", 2);
        // At 2 the side no longer warns, although its low pressure light is still on, so both the
        // request and code 2 must be given back.
        frames(1);
        EXPECT_EQ(state("gong_request_servo"), 0);
        EXPECT_EQ(state("gong_current"), 0);
        // The pressure drops again: a warning once more.
        set_state(s.pump, 1200);
        frames(1);
        EXPECT_EQ(state(s.state_name), 1);
        EXPECT_EQ(state("gong_request_servo"), 1);
        set_state(s.light, 0);
        frames(1);
        EXPECT_EQ(state(s.state_name), 0);
        // Puts the request back to idle before the loop turns to the other side.
        set_state("gong_request_servo", 0);
    }
}

// The counterpart of the SERVO row in light_cases: there a lit picture is kept when the bus goes,
// here a dark one. A fault that begins without the bus raises neither the warning nor the gong.
TEST_F(WarningLights, ServoLightKeepsItsDarkPictureWithoutTheBusAndNoWarningRisesThere) {
    set_state("norm_battery_bus_powered", 0);
    set_state("servo_blue_low_pr_light", 1);
    frames(2);
    EXPECT_EQ(state("servo_warning_blue_state"), 0);
    EXPECT_EQ(state("gong_request_servo"), 0);
    EXPECT_EQ(picture("warn_servo_kt7m"), "dark");
}

// ---- HYD. LEVEL ----------------------------------------------------------------------------

TEST_F(WarningLights, HydLevelSidesFollowTheirOwnLowLevelLight) {
    set_state("green_low_level_light", 1);
    set_state("blue_low_level_light", 1);
    frames(1);
    EXPECT_EQ(state("green_level_warning"), 1);
    EXPECT_EQ(state("blue_level_warning"), 1);
    click("warn_hydlvl_kt7m", 40, 17);
    EXPECT_EQ(state("green_level_warning"), 2);
    EXPECT_EQ(state("blue_level_warning"), 2);
    // Ending the blue fault must clear blue alone; green stays cut off at 2.
    set_state("blue_low_level_light", 0);
    frames(1);
    EXPECT_EQ(state("blue_level_warning"), 0);
    EXPECT_EQ(state("green_level_warning"), 2);
    // Without the bus a side falls with its light but does not rise.
    set_state("norm_battery_bus_powered", 0);
    set_state("blue_low_level_light", 1);
    set_state("green_low_level_light", 0);
    frames(1);
    EXPECT_EQ(state("blue_level_warning"), 0);
    EXPECT_EQ(state("green_level_warning"), 0);
}

// Two kinds of test latch share this gong. An overheat latch asks for it without lighting the lamp
// and is not changed by a push; the low level latch lights the lamp and goes to 2 when pushed.
TEST_F(WarningLights, HydLevelTestLatchesLightItAndAreCutOffOverheatTestsOnlyAskForTheGong) {
    for (const char* test : {"hyd_overheat_test_left", "hyd_overheat_test_right"}) {
        SCOPED_TRACE(test);
        set_state(test, 1);
        frames(2);
        EXPECT_EQ(state("gong_request_hyd_level"), 1);
        EXPECT_EQ(picture("warn_hydlvl_kt7m"), "dark");
        set_state("gong_request_hyd_level", 2);
        set_state("gong_current", 10);
        click("warn_hydlvl_kt7m", 40, 17);
        EXPECT_EQ(state(test), 1);  // not the push's to cut off
        EXPECT_EQ(state("gong_current"), 0);
        frames(1);
        // The push freed the code, but the latch still stands, so the request stays at 2. Falling
        // to 0 here would let the same latch ask for the gong again.
        EXPECT_EQ(state("gong_request_hyd_level"), 2);
        set_state(test, 0);
        frames(1);
        EXPECT_EQ(state("gong_request_hyd_level"), 0);
    }
    set_state("green_low_level_test", 1);
    frames(1);
    EXPECT_EQ(picture("warn_hydlvl_kt7m"), "lit");
    click("warn_hydlvl_kt7m", 40, 17);
    EXPECT_EQ(state("green_low_level_test"), 2);
    frames(1);
    EXPECT_EQ(picture("warn_hydlvl_kt7m"), "dark");
}

// ---- OIL PRESS., FUEL PRESS, FUEL TEMP -----------------------------------------------------

TEST_F(WarningLights, OilPressureWarnsOnlyWithTheHpCockOpenAndTakesTheIndicatorsScale) {
    struct Case {
        double cock, pressure;
        int warning;
    };
    // 2727.27 x 1.1 = 2999.997: still below 3000 on the indicator.
    for (const Case& c : {Case{1, 2727.27, 1}, Case{1, 2727.28, 0}, Case{0, 0, 0}, Case{1, nan, 1},
                          Case{1, -std::numeric_limits<double>::infinity(), 1}, Case{1, 5000, 0}}) {
        SCOPED_TRACE(std::to_string(c.cock) + " " + std::to_string(c.pressure));
        set_state("lh_hp_fuel_cock", c.cock);
        set("eng1_oil_pressure", c.pressure);
        frames(1);
        EXPECT_EQ(state("lh_oil_press_warning"), c.warning);
        EXPECT_EQ(picture("warn_lhoilpress_kt7m"), c.warning ? "lit" : "dark");
    }
}

// Zero pressure behind a closed cock is no fault, which makes the test latch the only possible
// cause of the light and the request.
TEST_F(WarningLights, FuelPressureTestLightsTheLampWhateverTheCockAndPressure) {
    set_state("lh_hp_fuel_cock", 0);
    set_state("lh_fuel_pressure", 0);
    frames(1);
    EXPECT_EQ(picture("warn_lhfuelpress_kt7m"), "dark");
    set_state("lh_fuel_low_pressure_test", 1);
    frames(1);
    EXPECT_EQ(picture("warn_lhfuelpress_kt7m"), "lit");
    EXPECT_EQ(state("gong_request_lh_fuel_press"), 1);
    set_state("gong_request_lh_fuel_press", 2);
    set_state("gong_current", 11);
    set_state("essential_bus_powered", 0);
    frames(1);
    // Dark without the bus, but the test still stands: the gong is not given back yet.
    EXPECT_EQ(picture("warn_lhfuelpress_kt7m"), "dark");
    EXPECT_EQ(state("gong_request_lh_fuel_press"), 2);
    EXPECT_EQ(state("gong_current"), 11);
    set_state("lh_fuel_low_pressure_test", 0);
    frames(1);
    // Given back with the bus still off: handing back the gong depends on the fault or test
    // ending, not on power.
    EXPECT_EQ(state("gong_request_lh_fuel_press"), 0);
    EXPECT_EQ(state("gong_current"), 0);
}

// The normal range is 3 to 53 with both ends included, so 2.99 and 53.01 are the nearest values
// here that warn.
TEST_F(WarningLights, FuelTemperatureLimitsAreInclusiveAndTestLatchesWarnToo) {
    struct Case {
        double temperature;
        int warning;
    };
    for (const Case& c : {Case{2.99, 1}, Case{3.0, 0}, Case{53.0, 0}, Case{53.01, 1}, Case{-40, 1}}) {
        SCOPED_TRACE(c.temperature);
        set_state("lh_fuel_temperature", c.temperature);
        frames(1);
        EXPECT_EQ(state("lh_fuel_temp_warning"), c.warning);
    }
    // Well inside the range, so that the warnings below come from the test latches alone.
    set_state("lh_fuel_temperature", 15);
    for (const char* test : {"lh_fuel_low_temp_test", "lh_fuel_high_temp_test"}) {
        SCOPED_TRACE(test);
        set_state(test, 1);
        frames(1);
        EXPECT_EQ(state("lh_fuel_temp_warning"), 1);
        EXPECT_EQ(picture("warn_lhfueltemp_kt7m"), "lit");
        click("warn_lhfueltemp_kt7m", 40, 17);
        // The push sets the latch as well as the warning to 2, and the warning returns to 0 once
        // the latch is cleared.
        EXPECT_EQ(state(test), 2);
        EXPECT_EQ(state("lh_fuel_temp_warning"), 2);
        frames(1);
        EXPECT_EQ(picture("warn_lhfueltemp_kt7m"), "dark");
        set_state(test, 0);
        frames(1);
        EXPECT_EQ(state("lh_fuel_temp_warning"), 0);
    }
    // Without the essential bus there is no warning at all.
    set_state("essential_bus_powered", 0);
    set_state("lh_fuel_temperature", 70);
    frames(1);
    EXPECT_EQ(state("lh_fuel_temp_warning"), 0);
}

// Code 4 may belong to either side. While one request is at 1 the light must leave the code alone;
// once that request is at 2 and no side is at 1, the next update frees it.
TEST_F(WarningLights, FuelTemperatureCodeIsGivenBackOnceNeitherSideStillAsks) {
    set_state("rh_fuel_temperature", 70);
    frames(1);
    EXPECT_EQ(state("gong_request_rh_fuel_temp"), 1);
    set_state("gong_current", 4);  // another side's gong, not yet turned to 2
    frames(1);
    EXPECT_EQ(state("gong_current"), 4);
    set_state("gong_request_rh_fuel_temp", 2);
    frames(1);
    EXPECT_EQ(state("gong_current"), 0);
}

// ---- ELECT. FAIL, CABIN EXC. ALT. ----------------------------------------------------------

TEST_F(WarningLights, ElecWarningWithoutTheBusKeepsItsGongSoundedAndAsksNoSecond) {
    set_state("elec_warning", 1);
    frames(1);
    set_state("gong_request_elec", 2);
    set_state("gong_current", 3);
    set_state("norm_battery_bus_powered", 0);
    frames(2);
    EXPECT_EQ(picture("warn_elec_kt7m"), "dark");
    EXPECT_EQ(state("gong_request_elec"), 2);
    EXPECT_EQ(state("gong_current"), 3);
    set_state("norm_battery_bus_powered", 1);
    frames(1);
    EXPECT_EQ(picture("warn_elec_kt7m"), "lit");
    EXPECT_EQ(state("gong_request_elec"), 2);
}

// The light may free only its own code, 13. Its fault ends here while code 9 is current, and that
// one must survive.
TEST_F(WarningLights, CabinLightLeavesItsRequestToThePressureControllerAndOtherCodesAlone) {
    set_state("cabin_altitude_excess", 1);
    frames(1);
    EXPECT_EQ(picture("warn_cabinexcalt_kt7m"), "lit");
    EXPECT_EQ(state("gong_request_cabin_alt"), 0);
    set_state("cabin_altitude_excess", 0);
    set_state("gong_current", 9);  // the autopilot disconnect's
    frames(1);
    EXPECT_EQ(state("gong_current"), 9);
}

// ---- Engine fire lights --------------------------------------------------------------------

TEST_F(WarningLights, FireLightTestRingsTheBellUntilPushedAgain) {
    struct Side {
        const char* gauge;
        const char* test;
        const char* other_gauge;
        const char* other_test;
    };
    for (const Side& s : {Side{"warn_lhengfire_kt7m", "lh_fire_test", "warn_rhengfire_kt7m", "rh_fire_test"},
                          Side{"warn_rhengfire_kt7m", "rh_fire_test", "warn_lhengfire_kt7m", "lh_fire_test"}}) {
        SCOPED_TRACE(s.gauge);
        click(s.gauge, 40, 17);
        EXPECT_EQ(state(s.test), 1);
        // Asked for by the click itself, before any update has run.
        EXPECT_EQ(state("fire_bell_request"), 1);
        frames(2);
        EXPECT_EQ(picture(s.gauge), "lit");
        EXPECT_EQ(picture(s.other_gauge), "dark");
        EXPECT_EQ(state("fire_bell_request"), 1);

        // The other light does nothing while this one is on test.
        click(s.other_gauge, 40, 17);
        EXPECT_EQ(state(s.other_test), 0);
        EXPECT_EQ(state("fire_bell_request"), 1);

        // The test state falls at once, but the picture and the bell request follow only at the
        // next update.
        click(s.gauge, 40, 17);
        EXPECT_EQ(state(s.test), 0);
        frames(1);
        EXPECT_EQ(picture(s.gauge), "dark");
        EXPECT_EQ(state("fire_bell_request"), 0);
    }
}

TEST_F(WarningLights, PushingABurningLightSilencesTheBellUntilTheFireIsOut) {
    set_state("eng2_fire_warning", 1);
    frames(1);
    EXPECT_EQ(state("rh_fire_light"), 1);
    EXPECT_EQ(state("fire_bell_request"), 1);
    click("warn_rhengfire_kt7m", 40, 17);
    EXPECT_EQ(state("fire_bell_silence"), 1);
    EXPECT_EQ(state("rh_fire_test"), 0);
    frames(1);
    EXPECT_EQ(state("fire_bell_request"), 2);
    EXPECT_EQ(picture("warn_rhengfire_kt7m"), "lit");
    seconds(1);
    EXPECT_EQ(state("fire_bell_request"), 2);

    // The dark light silences the bell too, and starts no test while it rings.
    set_state("fire_bell_request", 1);
    set_state("fire_bell_silence", 0);
    click("warn_lhengfire_kt7m", 40, 17);
    EXPECT_EQ(state("fire_bell_request"), 2);
    EXPECT_EQ(state("lh_fire_test"), 0);

    set_state("eng2_fire_warning", 0);
    frames(1);
    EXPECT_EQ(state("fire_bell_request"), 0);
    EXPECT_EQ(state("fire_bell_silence"), 0);
    // A new fire rings again.
    set_state("eng2_fire_warning", 1);
    frames(1);
    EXPECT_EQ(state("fire_bell_request"), 1);
}

// One light is on test and the other has a real fire, so both ways of lighting the lamp are shown
// to need the bus.
TEST_F(WarningLights, FireLightsAreDarkWithoutTheEssentialBusEvenOnTest) {
    click("warn_lhengfire_kt7m", 40, 17);
    set_state("eng2_fire_warning", 1);
    set_state("essential_bus_powered", 0);
    frames(1);
    EXPECT_EQ(picture("warn_lhengfire_kt7m"), "dark");
    EXPECT_EQ(picture("warn_rhengfire_kt7m"), "dark");
    EXPECT_EQ(state("rh_fire_light"), 0);
}

TEST_F(WarningLights, EngineOneFireHoldsTheLeftThrottleAt35PercentOfTheRight) {
    set_state("eng1_fire", 1);
    set("throttle_axis_2", 16383);
    host_.set_passive(true);
    struct Case {
        double left;
        bool sent;
    };
    for (const Case& c : {Case{5731, true}, Case{5732, false}, Case{5734, false}, Case{5736, false},
                          Case{5737, true}, Case{16383, true}, Case{nan, true}}) {
        SCOPED_TRACE(c.left);
        set("throttle_axis_1", c.left);
        frames(1);
        EXPECT_EQ(state("eng1_fire_warning"), 1);
        EXPECT_EQ(state("eng1_fire_throttle"), 5734);
        EXPECT_EQ(values(key::throttle1_set), c.sent ? std::vector<std::int32_t>{5734} : std::vector<std::int32_t>{});
    }
    // A reversed right lever and one the host cannot give.
    for (auto [right, held] : {std::pair{-4096.0, -1433}, std::pair{nan, 0}}) {
        SCOPED_TRACE(right);
        set("throttle_axis_2", right);
        set("throttle_axis_1", 8000);
        frames(1);
        EXPECT_EQ(values(key::throttle1_set), std::vector<std::int32_t>{held});
    }
    set_state("eng1_fire", 3);
    set("throttle_axis_1", 8000);
    frames(1);
    EXPECT_EQ(state("eng1_fire_warning"), 0);
    EXPECT_EQ(count(key::throttle1_set), 0);
}

TEST_F(WarningLights, EngineOneStaysFailedAfterTheExtinguisherAndAnUnaskedFailureIsUndone) {
    host_.set_passive(true);
    struct Case {
        int extinguished, fail_item;
        double failed;
        bool toggled;
    };
    for (const Case& c : {Case{1, 0, 0.0, true}, Case{1, 0, 1.0, false}, Case{1, 2, 0.0, true},
                          Case{0, 0, 1.0, true}, Case{0, 0, 0.0, false}, Case{0, 1, 1.0, false},
                          Case{0, 2, 1.0, false}, Case{1, 0, nan, false}, Case{0, 0, nan, false}}) {
        SCOPED_TRACE(std::to_string(c.extinguished) + " " + std::to_string(c.fail_item) + " " +
                     std::to_string(c.failed));
        set_state("eng1_extinguisher_fired", c.extinguished);
        set_state("eng1_fail_item", c.fail_item);
        set("eng1_failed", c.failed);
        frames(1);
        EXPECT_EQ(count(key::toggle_engine1_failure), c.toggled ? 1 : 0);
    }
    // Not during the fire itself.
    set_state("eng1_fire", 1);
    set_state("eng1_extinguisher_fired", 1);
    set("eng1_failed", 0);
    frames(1);
    EXPECT_EQ(count(key::toggle_engine1_failure), 0);
}

TEST_F(WarningLights, TheHostFollowsTheFailureTogglesAndTheThrottleHold) {
    set_state("eng1_fire", 1);
    set("throttle_axis_2", 10000);
    set("throttle_axis_1", 10000);
    frames(2);
    EXPECT_EQ(get("throttle_axis_1"), 3500);  // exactly 35 percent on every target, x87 or not
    frames(1);
    EXPECT_EQ(count(key::throttle1_set), 0);
    set_state("eng1_fire", 3);
    set_state("eng1_extinguisher_fired", 1);
    frames(2);
    EXPECT_EQ(get("eng1_failed"), 1);
    frames(1);
    EXPECT_EQ(count(key::toggle_engine1_failure), 0);
}

}  // namespace
}  // namespace panelhost::testing
