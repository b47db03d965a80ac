// The four hydraulic circuits through the host: the engine-driven pumps of the green and
// blue circuits behind their shut-off valves, the reservoir levels, the red emergency
// circuit and its selector, the yellow stand-by pumps, the LOW LEVEL and OVERHEAT lights,
// and what a loss of pressure does to the host's spoilers, rudder, parking brake and
// flight controls. The power flags and the other systems' values are set directly, as
// their own gauges would set them.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "hydraulics/engine_pumps.h"
#include "tokens.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

constexpr const char* level = "hydrau_level_kt7m";
constexpr const char* green = "hydrau_greenpress_kt7m";
constexpr const char* blue = "hydrau_bluepress_kt7m";
constexpr const char* red = "hydrau_redpress_kt7m";
constexpr const char* yellow = "hydrau_yellowpress_kt7m";
constexpr const char* lights = "hydrau_warnlights_kt7m";
constexpr const char* tadg = "toggle_pan_tadg";

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Chain positions of the green and blue panels, as their unit names them.
namespace panel = kt7m::hydraulics::panel_pos;

// Fixture with the hydraulic supplies on and no gauge placed. Each test places the gauges it
// needs. A circuit whose gauge is absent is not computed, so a test can write its pressure or
// level as plain state and find it unchanged.
class HydraulicsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        set_state("dc_power_available", 1);
        set_state("ac_hyd_press_powered", 1);
        set_state("ac_hyd_level_powered", 1);
        set_state("standby_battery_bus_powered", 1);
        set("on_ground", 1);
        // The aircraft loads parked, gear down and brake set; these cases start from the
        // gear up and the brakes off, and set what they need.
        for (const char* t : {"gear_handle_position", "gear_centre_position", "gear_left_position",
                              "gear_right_position", "parking_brake_position", "brake_indicator"})
            set(t, 0);
    }

    // Runs n frames, one at a time; the values `name` held after each.
    std::vector<double> trace(const char* name, int n) {
        // Entry i is the value after frame i + 1, so the first entry already shows one step of
        // change.
        std::vector<double> seen;
        for (int i = 0; i < n; ++i) {
            frames(1);
            seen.push_back(state(name));
        }
        return seen;
    }
};

// ---- Engine-driven pumps -------------------------------------------------------------------

struct PumpCase {
    // Each pump is driven by one engine. other_n2 names the engine of its neighbour, which the
    // test stops so that the circuit pressure can only come from the pump in question.
    const char* gauge;
    const char* output;
    const char* n2;
    const char* other_n2;
    const char* circuit;
    int light;
};

const PumpCase pumps[] = {
    {green, "green_left_pump_pressure", "eng1_n2", "eng2_n2", "green_pressure", panel::left_light},
    {green, "green_right_pump_pressure", "eng2_n2", "eng1_n2", "green_pressure", panel::right_light},
    {blue, "blue_left_pump_pressure", "eng1_n2", "eng2_n2", "blue_pressure", panel::left_light},
    {blue, "blue_right_pump_pressure", "eng2_n2", "eng1_n2", "blue_pressure", panel::right_light},
};

TEST_F(HydraulicsTest, AnEnginePumpClimbsPastItsRatingSettlesAtItAndBleedsAwayWhenTheEngineStops) {
    place(green);
    place(blue);
    for (const PumpCase& p : pumps) {
        SCOPED_TRACE(p.output);
        set(p.other_n2, 0);
        set(p.n2, 19.9);
        // Just short of the 20 percent at which the pump starts to drive; three frames would show
        // 90 if it did.
        frames(3);
        EXPECT_EQ(state(p.output), 0) << "below 20 percent the pump does not drive";

        set(p.n2, 20);
        // The climb takes 85 frames and the settling a few more, so 120 show the whole run-up and
        // some frames at rest.
        std::vector<double> out = trace(p.output, 120);
        double peak = 0;
        std::size_t at_peak = 0;
        // The strict comparison keeps the first of equal peaks, so the climb checked below ends
        // where the pressure stops rising.
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i] > peak) peak = out[i], at_peak = i;
        // Steps of 30 from 0 reach 2550 on the 85th frame. The upper bound is one short of 2580,
        // the next step, so the pump may pass its rating of 2500 but not keep climbing.
        EXPECT_GE(peak, 2550);
        EXPECT_LE(peak, 2579);
        for (std::size_t i = 1; i <= at_peak; ++i) EXPECT_EQ(out[i] - out[i - 1], 30) << "frame " << i;
        // Down by 15 a frame from the peak, to exactly the rating, never below it.
        for (std::size_t i = at_peak + 1; i < out.size(); ++i) {
            EXPECT_GE(out[i], 2500) << "frame " << i;
            // At most 15, not exactly 15: from 2550 the steps lead to 2505, and the last one is
            // only 5.
            EXPECT_LE(out[i - 1] - out[i], 15) << "frame " << i;
        }
        EXPECT_EQ(out.back(), 2500);
        EXPECT_EQ(state(p.circuit), 2500);
        EXPECT_FALSE(visible(p.gauge, p.light));

        // The engine stops: 15 a frame to nothing; the PUMP FLOW light lights at 1750.
        set(p.n2, 5);
        out = trace(p.output, 200);
        EXPECT_EQ(out[0], 2485);
        EXPECT_EQ(out.back(), 0);
        // The loop stops before the value reaches 0, because the last step is shorter: 2500 is 166
        // steps of 15 and 10 left over. The whole bleed takes 167 frames, within the 200 traced.
        for (std::size_t i = 1; i < out.size() && out[i] > 0; ++i) EXPECT_EQ(out[i - 1] - out[i], 15);
        EXPECT_EQ(state(p.circuit), 0);
        EXPECT_TRUE(visible(p.gauge, p.light));
    }
}

TEST_F(HydraulicsTest, PumpFlowLightsUpAtSeventeenFiftyAndTheCircuitTakesTheHigherPump) {
    place(green);
    set("eng1_n2", 80);
    set("eng2_n2", 80);
    // Enough for both pumps to pass their peak and rest at 2500, so the countdown below starts
    // from a known value.
    frames(150);
    set("eng2_n2", 0);
    // 2500 - 50 x 15 = 1750: lit on that frame, not before.
    frames(49);
    EXPECT_EQ(state("green_right_pump_pressure"), 1765);
    EXPECT_FALSE(visible(green, panel::right_light));
    frames(1);
    EXPECT_EQ(state("green_right_pump_pressure"), 1750);
    EXPECT_TRUE(visible(green, panel::right_light));
    EXPECT_FALSE(visible(green, panel::left_light));
    // The left pump still gives 2500, so the circuit does not notice the right one failing.
    EXPECT_EQ(state("green_pressure"), 2500);
    EXPECT_EQ(value(green, panel::needle), 2500);
}

TEST_F(HydraulicsTest, AFailedOrDryGreenPumpStopsDriving) {
    place(green);
    set("eng1_n2", 80);
    set_state("green_left_pump_failed", 1);
    frames(10);
    EXPECT_EQ(state("green_left_pump_pressure"), 0);
    set_state("green_left_pump_failed", 0);
    frames(1);
    // Clearing the failure is enough: the pump drives again on the next frame and makes its first
    // step of 30.
    EXPECT_EQ(state("green_left_pump_pressure"), 30);
    // The green pumps need a level of at least 21, the blue ones 20.
    set_state("green_fluid_level", 20);
    frames(1);
    // One frame without drive takes 15 off the 30; the frame after the level is restored adds 30
    // again, giving 45.
    EXPECT_EQ(state("green_left_pump_pressure"), 15);
    set_state("green_fluid_level", 21);
    frames(1);
    EXPECT_EQ(state("green_left_pump_pressure"), 45);

    // Placed only now, so its pump starts from 0 and the first frame gives 30. The level is
    // written as state, since the level gauge is not there to compute it.
    place(blue);
    set_state("blue_fluid_level", 20);
    frames(1);
    EXPECT_EQ(state("blue_left_pump_pressure"), 30);
    set_state("blue_fluid_level", 19);
    frames(1);
    EXPECT_EQ(state("blue_left_pump_pressure"), 15);
}

TEST_F(HydraulicsTest, AnN2ThatIsNotANumberIsAStoppedEngine) {
    place(green);
    place(blue);
    set("eng1_n2", nan);
    set("eng2_n2", std::numeric_limits<double>::infinity());
    set("tick18", nan);
    // NaN fails a plain test for at least 20 percent, but infinity passes it, so the pumps have to
    // reject values that are not finite, not just low ones.
    frames(5);
    EXPECT_EQ(state("green_left_pump_pressure"), 0);
    EXPECT_EQ(state("blue_left_pump_pressure"), 0);
    EXPECT_EQ(state("green_right_pump_pressure"), 0);
    EXPECT_EQ(state("blue_right_pump_pressure"), 0);
    set("eng2_n2", 50);
    // tick18 is still NaN here. Two frames of 30 make the 60 expected, so the pump does not depend
    // on the tick to climb.
    frames(2);
    EXPECT_EQ(state("green_right_pump_pressure"), 60) << "a tick that is not a number harms nothing";
}

// ---- Shut-off switches and valves ------------------------------------------------------------

struct ShutoffCase {
    // The switch holds 0 for CLOSE, 1 for OPEN with the guard raised and 2 for OPEN with the guard
    // closed. The valve uses other codes: 0 shut, 1 open, 2 ordered open but not there yet. Mixing
    // them up is easy, since 2 is the normal value of the switch and a passing one of the valve.
    const char* gauge;
    const char* sw;
    const char* valve;
    int x;  // inside both halves of the switch
    int close, open, guard_raised, guard_closed, no_flow, flow;
};

// The blue panel has its switches ten pixels further left than the green one.
const ShutoffCase shutoffs[] = {
    {green, "green_left_shutoff_switch", "green_left_shutoff_valve", 20, panel::left_close, panel::left_open,
     panel::left_guard_raised, panel::left_guard_closed, panel::left_no_flow, panel::left_flow},
    {green, "green_right_shutoff_switch", "green_right_shutoff_valve", 70, panel::right_close, panel::right_open,
     panel::right_guard_raised, panel::right_guard_closed, panel::right_no_flow, panel::right_flow},
    {blue, "blue_left_shutoff_switch", "blue_left_shutoff_valve", 10, panel::left_close, panel::left_open,
     panel::left_guard_raised, panel::left_guard_closed, panel::left_no_flow, panel::left_flow},
    {blue, "blue_right_shutoff_switch", "blue_right_shutoff_valve", 60, panel::right_close, panel::right_open,
     panel::right_guard_raised, panel::right_guard_closed, panel::right_no_flow, panel::right_flow},
};

// A click on the lower half takes the code down from 2 to 0, one on the upper half takes it up
// again. The six steps go there and back, with a click too many at each place where nothing may
// happen, so every switch ends as it began.
TEST_F(HydraulicsTest, ShutOffSwitchStepsThroughItsGuardWithItsSounds) {
    place(tadg);  // the sound bank
    place(green);
    place(blue);
    struct Step {
        bool up;
        int code;
        std::vector<std::string> sounds;
    };
    const Step steps[] = {
        {true, 2, {}},                // under the closed guard nothing moves
        {false, 1, {}},               // the guard lifts, silently
        {false, 0, {"CLICK"}},        // CLOSE
        {false, 0, {}},               // already closed
        {true, 1, {"CLICK"}},         // OPEN, guard still raised
        {true, 2, {"CACHEMETAL"}},    // the guard closes
    };
    for (const ShutoffCase& c : shutoffs) {
        SCOPED_TRACE(c.sw);
        frames(1);
        // Takes away the sounds made so far, so that the first step is compared with its own
        // sounds only.
        played();
        int i = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(i++);
            click(c.gauge, c.x, s.up ? 230 : 270);
            EXPECT_EQ(state(c.sw), s.code);
            EXPECT_EQ(played(), s.sounds);
            // Code and sound are there right after the click; the pictures change only when the
            // panel is drawn.
            frames(1);
            EXPECT_EQ(visible(c.gauge, c.guard_closed), s.code == 2);
            EXPECT_EQ(visible(c.gauge, c.guard_raised), s.code != 2);
            // The lever is drawn at OPEN only under a raised guard. At 2 neither lever picture
            // shows, because the closed guard covers it.
            EXPECT_EQ(visible(c.gauge, c.open), s.code == 1);
            EXPECT_EQ(visible(c.gauge, c.close), s.code == 0);
        }
    }
}

TEST_F(HydraulicsTest, AValveMovesOnlyWithDcPowerAndOpensOnTheSecondFrame) {
    place(green);
    place(blue);
    // The supply is restored within each round and the switch at its end, so the next valve starts
    // open with DC on.
    for (const ShutoffCase& c : shutoffs) {
        SCOPED_TRACE(c.valve);
        frames(1);
        EXPECT_TRUE(visible(c.gauge, c.flow));
        EXPECT_FALSE(visible(c.gauge, c.no_flow));

        // CLOSE without DC: the valve stays open, the bars go dark.
        set_state("dc_power_available", 0);
        set_state(c.sw, 0);
        frames(3);
        // The two orders differ without DC: a close order leaves the valve at 1, while an open
        // order does move it from 0 to 2, where it waits.
        EXPECT_EQ(state(c.valve), 1);
        EXPECT_FALSE(visible(c.gauge, c.flow));
        EXPECT_FALSE(visible(c.gauge, c.no_flow));
        set_state("dc_power_available", 1);
        frames(1);
        // The switch was left at CLOSE, so the order is carried out on the first frame with DC,
        // without another click.
        EXPECT_EQ(state(c.valve), 0);
        EXPECT_TRUE(visible(c.gauge, c.no_flow));
        EXPECT_FALSE(visible(c.gauge, c.flow));

        // OPEN without DC: commanded, waiting; it opens on the first frame with DC back.
        set_state("dc_power_available", 0);
        set_state(c.sw, 2);
        frames(5);
        EXPECT_EQ(state(c.valve), 2);
        set_state("dc_power_available", 1);
        frames(1);
        EXPECT_EQ(state(c.valve), 1);
        EXPECT_TRUE(visible(c.gauge, c.flow));

        // With DC throughout: 0, then 2, then 1.
        set_state(c.sw, 0);
        frames(1);
        EXPECT_EQ(state(c.valve), 0);
        // Switch code 1 opens the valve just as 2 does; the guard makes no difference to it.
        set_state(c.sw, 1);
        frames(1);
        EXPECT_EQ(state(c.valve), 2);
        frames(1);
        EXPECT_EQ(state(c.valve), 1);
        // Back to the guarded position the switch started from. The valve is open already and
        // stays so.
        set_state(c.sw, 2);
    }
}

TEST_F(HydraulicsTest, ClosingAGreenValveStopsItsPumpAndAnOpenedOneBuildsAgain) {
    place(green);
    set("eng1_n2", 80);
    set("eng2_n2", 80);
    frames(150);
    set_state("green_left_shutoff_switch", 0);
    frames(1);
    EXPECT_EQ(state("green_left_shutoff_valve"), 0);
    // Longer than the 167 frames a pump needs to bleed from 2500 to 0.
    frames(200);
    EXPECT_EQ(state("green_left_pump_pressure"), 0);
    EXPECT_EQ(state("green_pressure"), 2500) << "the right pump carries the circuit";
    EXPECT_TRUE(visible(green, panel::left_light));
    EXPECT_TRUE(visible(green, panel::left_no_flow));
    EXPECT_EQ(state("green_left_pump_failed"), 0) << "a stopped pump takes no damage";

    set_state("green_left_shutoff_switch", 2);
    frames(1);
    EXPECT_EQ(state("green_left_shutoff_valve"), 2);
    EXPECT_EQ(state("green_left_pump_pressure"), 0);
    frames(1);
    EXPECT_EQ(state("green_left_shutoff_valve"), 1);
    // The pump makes its first step on the very frame the valve reaches 1, so the valve has to be
    // updated before the pump. In the other order this would still be 0.
    EXPECT_EQ(state("green_left_pump_pressure"), 30);
}

TEST_F(HydraulicsTest, ABluePumpAgainstItsClosedValveKeepsTurningAndFailsAfterHalfAnHour) {
    place(blue);
    set("eng1_n2", 80);
    set("eng2_n2", 80);
    frames(150);
    set_state("blue_right_shutoff_switch", 0);
    frames(1);
    EXPECT_EQ(state("blue_right_shutoff_valve"), 0);
    const double armed_at = get("tick18") - 1;  // the tick the update saw
    frames(100);
    // Here blue differs from green: a shut valve cuts the pump off the circuit but does not stop
    // it, so it stays at 2500 and its light stays out. That is what wears it.
    EXPECT_EQ(state("blue_right_pump_pressure"), 2500);
    EXPECT_FALSE(visible(blue, panel::right_light));
    EXPECT_EQ(state("blue_pressure"), 2500) << "from the left pump";
    EXPECT_EQ(state("blue_right_damage_armed"), 1);
    // Half an hour is 1800 seconds, so 32400 ticks means 18 a second. The deadline is fixed when
    // the shut valve is first seen and does not move while the timer runs.
    EXPECT_EQ(state("blue_right_damage_deadline"), armed_at + 32400);

    // Just before the deadline nothing; at it the pump fails and bleeds away.
    set("tick18", armed_at + 32399);
    // This update sees one tick less than the deadline. The tick then goes on by one, so the next
    // frame sees the deadline itself, and reaching it is enough.
    frames(1);
    EXPECT_EQ(state("blue_right_pump_failed"), 0);
    frames(1);
    EXPECT_EQ(state("blue_right_pump_failed"), 1);
    EXPECT_EQ(state("blue_right_damage_armed"), 0);
    frames(200);
    EXPECT_EQ(state("blue_right_pump_pressure"), 0);
    // Nothing clears a failed pump: reopening the valve does not bring it back.
    set_state("blue_right_shutoff_switch", 2);
    // Long enough for the valve to pass 2 and reach 1, and for a healthy pump to have built up
    // pressure.
    frames(20);
    EXPECT_EQ(state("blue_right_pump_failed"), 1);
    EXPECT_EQ(state("blue_right_pump_pressure"), 0);
}

TEST_F(HydraulicsTest, AValveOnItsWayOpenNeitherStartsNorStopsTheDamageTimer) {
    place(blue);
    set("eng1_n2", 80);
    frames(150);
    set_state("blue_left_shutoff_switch", 0);
    frames(1);
    // Kept for comparison: the timer must still hold this very value while the valve waits.
    const double deadline = state("blue_left_damage_deadline");
    // Open without DC: the valve waits at 2, the timer keeps its deadline and does not fire.
    set_state("dc_power_available", 0);
    set_state("blue_left_shutoff_switch", 2);
    frames(1);
    EXPECT_EQ(state("blue_left_shutoff_valve"), 2);
    set("tick18", deadline + 10);
    // The tick is ten past the deadline, so a timer that ran in this state would fail the pump at
    // once.
    frames(3);
    EXPECT_EQ(state("blue_left_damage_armed"), 1);
    EXPECT_EQ(state("blue_left_damage_deadline"), deadline);
    EXPECT_EQ(state("blue_left_pump_failed"), 0);
    set_state("dc_power_available", 1);
    // The valve reaches 1 and the timer is disarmed in the same frame, with the deadline already
    // passed. The valve therefore has to be settled before the timer is looked at, or the pump
    // would fail at the moment it is relieved.
    frames(1);
    EXPECT_EQ(state("blue_left_damage_armed"), 0);
    EXPECT_EQ(state("blue_left_pump_failed"), 0);
}

TEST_F(HydraulicsTest, BluePressureComesFromAPumpWhoseValveIsOpenAndBleedsDownWithBothShut) {
    place(blue);
    set("eng1_n2", 80);
    set("eng2_n2", 80);
    frames(150);
    set_state("blue_left_shutoff_switch", 0);
    set_state("blue_right_shutoff_switch", 0);
    frames(1);
    // The circuit loses its first 15 on the frame the valves shut, though both pumps still turn at
    // 2500 behind them. Ten more frames take 150 more, to 2335.
    EXPECT_EQ(state("blue_pressure"), 2485);
    frames(10);
    EXPECT_EQ(state("blue_pressure"), 2335);
    frames(200);
    EXPECT_EQ(state("blue_pressure"), 0);

    // The left pump through its open valve carries the circuit even while the right one,
    // behind its shut valve, is the higher.
    set_state("blue_right_shutoff_switch", 0);
    set_state("blue_left_shutoff_switch", 2);
    set_state("blue_left_pump_pressure", 1000);
    set_state("blue_left_pump_overshoot", 0);
    // One frame takes the valve to 2 and the second to 1; only then may the left pump feed the
    // circuit.
    frames(2);
    EXPECT_EQ(state("blue_left_shutoff_valve"), 1);
    EXPECT_EQ(state("blue_pressure"), state("blue_left_pump_pressure"));
    // The green circuit takes the higher of its pumps; blue first asks whose valve is open, so the
    // 2500 on the right does not count.
    EXPECT_LT(state("blue_pressure"), state("blue_right_pump_pressure"));
}

TEST_F(HydraulicsTest, PressureNeedlesDropToZeroWithoutTheConverterAndLightsGoOutWithoutDc) {
    place(green);
    place(blue);
    set("eng1_n2", 80);
    frames(150);
    EXPECT_EQ(value(green, panel::needle), 2500);
    EXPECT_EQ(value(blue, panel::needle), 2500);
    // Engine 2 stands still, so this light is lit before the supply goes. Without it the dark
    // lights below would prove little.
    EXPECT_TRUE(visible(green, panel::right_light));
    set_state("ac_hyd_press_powered", 0);
    frames(1);
    // Only the needles lose their supply; no engine or pump is changed here.
    EXPECT_EQ(value(green, panel::needle), 0);
    EXPECT_EQ(value(blue, panel::needle), 0);
    set_state("dc_power_available", 0);
    frames(1);
    for (int pos : {panel::left_light, panel::right_light, panel::left_flow, panel::left_no_flow,
                    panel::right_flow, panel::right_no_flow}) {
        EXPECT_FALSE(visible(green, pos)) << pos;
        EXPECT_FALSE(visible(blue, pos)) << pos;
    }
    EXPECT_TRUE(visible(green, panel::left_guard_closed)) << "the switches are drawn whatever the power";
}

// ---- Reservoir levels -------------------------------------------------------------------

TEST_F(HydraulicsTest, TheGreenLevelFollowsTheGear) {
    place(level);
    const struct {
        double gear, level;
    } cases[] = {{0, 50}, {2999, 50}, {3000, 52}, {7500, 56}, {12000, 59}, {12001, 60}, {16383, 60}, {nan, 50}};
    // The level is a flat 50 below 3000 and a flat 60 above 12000, with both sides of each edge
    // tried. Between them it rises with the gear: 3000, 7500 and 12000 add 2, 6 and 9. A gear
    // position that is not a number counts as gear up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gear);
        set("gear_left_position", c.gear);
        frames(1);
        EXPECT_EQ(state("green_fluid_level"), c.level);
        // On this gauge position 2 is the green needle and position 1 the blue one, the reverse of
        // the warning panel, where light 1 is green.
        EXPECT_EQ(value(level, 2), c.level);
        EXPECT_EQ(value(level, 1), 60) << "the blue level";
    }
}

TEST_F(HydraulicsTest, LostGreenFluidStopsBothGreenPumpsAndLightsLowLevel) {
    place(level);
    place(green);
    place(lights);
    set("eng1_n2", 80);
    set("eng2_n2", 80);
    frames(150);
    EXPECT_EQ(state("green_pressure"), 2500);
    EXPECT_FALSE(visible(lights, 1));
    set_state("green_fluid_lost_failure", 1);
    frames(1);
    // 15 lies under both limits that matter: the green pumps need 21, and the LOW LEVEL light
    // comes on below 20.
    EXPECT_EQ(state("green_fluid_level"), 15);
    frames(200);
    EXPECT_EQ(state("green_pressure"), 0);
    EXPECT_TRUE(visible(lights, 1));
    EXPECT_EQ(state("green_low_level_light"), 1);
    EXPECT_FALSE(visible(lights, 2));
    set_state("green_fluid_lost_failure", 0);
    frames(1);
    // The failure takes nothing away for good; with it gone the level is computed from the gear
    // again at once.
    EXPECT_EQ(state("green_fluid_level"), 50);
}

TEST_F(HydraulicsTest, TheLeakCostsThreeUnitsADegreeOfGradualFlapExtension) {
    place(level);
    set_state("green_leak_failure", 1);

    // A jump from 0 to 20 degrees within one frame costs one loss.
    set("flaps_angle", 20);
    frames(1);
    // The reserve starts full at 60 and a loss takes 3. The mark jumps to the angle reached, so
    // the degrees skipped in between are never charged.
    EXPECT_EQ(state("green_leak_reserve"), 57);
    EXPECT_EQ(state("green_leak_mark"), 20);
    EXPECT_EQ(state("green_fluid_level"), 57) << "gear up: the reserve itself";
    // Retracting costs nothing; back at 0 the mark resets.
    set("flaps_angle", 5);
    frames(1);
    set("flaps_angle", 0);
    // The frame at 5 degrees shows that retraction leaves the reserve alone; the one at 0 resets
    // the mark, so the next extension is charged from the beginning.
    frames(1);
    EXPECT_EQ(state("green_leak_reserve"), 57);
    EXPECT_EQ(state("green_leak_mark"), 0);

    // Without the failure the reserve is full again; half-degree steps from 0 to 20 cost
    // 19 losses, at 1.5, 2.5 ... 19.5 degrees.
    set_state("green_leak_failure", 0);
    frames(1);
    EXPECT_EQ(state("green_leak_reserve"), 60);
    set_state("green_leak_failure", 1);
    int losses = 0;
    double before = 60;
    // The first step past 1 degree is the first to cost: nothing at 0.5 and 1.0, a loss at 1.5,
    // nothing at 2.0, a loss at 2.5. An odd count of halves is a half degree, and the earliest is
    // the third.
    for (int half = 1; half <= 40; ++half) {
        set("flaps_angle", half * 0.5);
        frames(1);
        if (state("green_leak_reserve") < before) {
            ++losses;
            EXPECT_EQ(half % 2, 1) << "a loss at " << half * 0.5;
            EXPECT_GE(half, 3);
        }
        before = state("green_leak_reserve");
    }
    EXPECT_EQ(losses, 19);
    // 19 losses of 3 make 57, which leaves 3 of the 60.
    EXPECT_EQ(state("green_leak_reserve"), 3);
    // The level does not follow the reserve below 15.
    EXPECT_EQ(state("green_fluid_level"), 15);
    // The reserve stops at 0.
    set_state("green_leak_reserve", 2);
    set("flaps_angle", 30);
    frames(1);
    // 2 less 3 would be -1; the reserve must not go under 0.
    EXPECT_EQ(state("green_leak_reserve"), 0);
}

TEST_F(HydraulicsTest, TheLeakingLevelWithTheGearAndTheSpoilers) {
    place(level);
    set_state("green_leak_failure", 1);
    const struct {
        double reserve, gear, spoiler, level;
    } cases[] = {
        {40, 0, 0, 40},     {40, 3000, 0, 42},  {40, 12000, 0, 49}, {40, 12001, 0, 50},
        {55, 0, 0, 55},     {55, 3000, 0, 60},  {55, 16383, 0, 60}, {14, 16383, 0, 15},
        {40, 0, 16001, 15}, {40, 0, 16000, 40}, {15, 0, 0, 15},
    };
    // The gear adds to the reserve as it does to the normal level: 40 becomes 42, 49 and 50. Two
    // cases leave that rule: 55 with the gear at 3000 gives 60, not 57, and 14 with the gear down
    // gives 15, not 24. A spoiler beyond 16000 drops the level to 15 whatever is left.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reserve) + " " + std::to_string(c.gear) + " " + std::to_string(c.spoiler));
        set_state("green_leak_reserve", c.reserve);
        set("gear_left_position", c.gear);
        set("spoiler_left_position", c.spoiler);
        frames(1);
        EXPECT_EQ(state("green_fluid_level"), c.level);
    }
    // A flap angle that is not a number leaves the reserve and the mark alone.
    set_state("green_leak_reserve", 40);
    set_state("green_leak_mark", 5);
    // The reserve is below full and the mark above 0, so both a loss and a reset would show. Three
    // frames make sure that the bad angle does not wear the reserve down over time.
    for (double bad : {nan, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        set("flaps_angle", bad);
        frames(3);
        EXPECT_EQ(state("green_leak_reserve"), 40);
        EXPECT_EQ(state("green_leak_mark"), 5);
    }
}

TEST_F(HydraulicsTest, LevelNeedlesHoldTheirLastValuesWithoutTheConverter) {
    place(level);
    set("gear_left_position", 16383);
    frames(1);
    EXPECT_EQ(value(level, 2), 60);
    set_state("ac_hyd_level_powered", 0);
    set("gear_left_position", 0);
    frames(1);
    EXPECT_EQ(state("green_fluid_level"), 50) << "computed, powered or not";
    EXPECT_EQ(value(level, 2), 60);
    // Written by hand, since this gauge does not recompute the blue level; its needle must hold 60
    // until the supply is back.
    set_state("blue_fluid_level", 10);
    frames(1);
    EXPECT_EQ(value(level, 1), 60);
    set_state("ac_hyd_level_powered", 1);
    // One frame is enough for both needles to jump to the current levels.
    frames(1);
    EXPECT_EQ(value(level, 2), 50);
    EXPECT_EQ(value(level, 1), 10);
    EXPECT_TRUE(visible(level, 3));
    EXPECT_TRUE(visible(level, 4));
}

// ---- Red circuit --------------------------------------------------------------------------

namespace redpos {
// The knob pictures are not in the order of the selector: setting 2 comes first in the chain, then
// OFF, then setting 1.
constexpr int light = 1, knob_2 = 2, knob_off = 3, knob_1 = 4, needle = 5;
}

TEST_F(HydraulicsTest, RedSelectorClicksOnlyWhenItMovesAndTheKnobFollows) {
    place(tadg);
    place(red);
    frames(1);
    EXPECT_TRUE(visible(red, redpos::knob_off));
    played();
    const struct {
        int x;
        int selector;
        bool click;
        int knob;
    } steps[] = {
        {10, 1, true, redpos::knob_1},  {10, 1, false, redpos::knob_1}, {55, 2, true, redpos::knob_2},
        {30, 0, true, redpos::knob_off}, {30, 0, false, redpos::knob_off},
    };
    // The three areas lie side by side, with x 10 for setting 1, 30 for OFF and 55 for setting 2.
    // Steps two and five repeat the click before them, so they must change nothing and stay
    // silent.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.x);
        click(red, s.x, 140);
        EXPECT_EQ(state("red_pump_selector"), s.selector);
        EXPECT_EQ(played(), s.click ? std::vector<std::string>{"CLICK"} : std::vector<std::string>{});
        frames(1);
        // Checks all three pictures, so exactly one knob may be drawn.
        for (int k : {redpos::knob_1, redpos::knob_2, redpos::knob_off}) EXPECT_EQ(visible(red, k), k == s.knob);
    }
}

TEST_F(HydraulicsTest, RedPumpRunsUpWithDcPowerAndRunsDownAtOff) {
    place(red);
    set_state("red_pump_selector", 1);
    frames(10);
    // The run-up counts one a frame while the pump is selected and DC is there.
    EXPECT_EQ(state("red_pump_spinup"), 10);
    set_state("dc_power_available", 0);
    frames(5);
    EXPECT_EQ(state("red_pump_spinup"), 10) << "no run-up without DC, no run-down while selected";
    set_state("dc_power_available", 1);
    frames(40);
    // 10 and 40 more would be 50; the count stops at 30, which is when the pump starts to deliver.
    EXPECT_EQ(state("red_pump_spinup"), 30);
    set_state("red_pump_selector", 0);
    frames(5);
    // At OFF it counts down by one a frame and stops at 0.
    EXPECT_EQ(state("red_pump_spinup"), 25);
    frames(40);
    EXPECT_EQ(state("red_pump_spinup"), 0);
}

TEST_F(HydraulicsTest, RedPumpChargesTheCircuitToTwentyFiveHundredWithItsLight) {
    place(red);
    set_state("red_pressure", 1000);
    set_state("red_pump_selector", 2);
    // One frame short of the full run-up of 30, so the pressure must not have moved yet.
    frames(29);
    EXPECT_EQ(state("red_pressure"), 1000) << "still running up";
    EXPECT_FALSE(visible(red, redpos::light));
    frames(1);
    EXPECT_EQ(state("red_pressure"), 1030);
    EXPECT_EQ(state("red_pump_phase"), 1);
    // The light comes a frame after the phase, so it is looked at only now; the pressure has
    // meanwhile gone on to 1060.
    frames(1);
    EXPECT_TRUE(visible(red, redpos::light));
    // Up by 30 while at 2470 or below, then regulated: exactly 2500.
    frames(47);
    // 1060 and 47 steps of 30 make 2470, the last value from which a full step is taken.
    EXPECT_EQ(state("red_pressure"), 2470);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2500);
    // Reaching 2500 does not settle the circuit by itself. The next frame finds it there, clears
    // the phase and only then sets the flag.
    EXPECT_EQ(state("red_settled"), 0);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2500);
    EXPECT_EQ(state("red_pump_phase"), 0);
    EXPECT_EQ(state("red_settled"), 1);
    EXPECT_FALSE(visible(red, redpos::light));
    EXPECT_EQ(value(red, redpos::needle), 2500);

    // A pressure above the band relieves by 15 without a phase; below it charges by 15.
    set_state("red_pressure", 2530);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2515);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2500);
    set_state("red_pressure", 2480);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2495);
    EXPECT_EQ(state("red_pump_phase"), 1);
    frames(1);
    // 2495 is close enough to count as charged, so it is set to 2500 and not raised by another 15,
    // which would overshoot to 2510.
    EXPECT_EQ(state("red_pressure"), 2500);
    EXPECT_EQ(state("red_pump_phase"), 0);

    // Switched OFF: the pump stops at once; phase and settled flag clear.
    set_state("red_pump_selector", 0);
    set_state("red_pressure", 2000);
    frames(3);
    // A stopped pump neither charges nor relieves, and the circuit has no leak of its own.
    EXPECT_EQ(state("red_pressure"), 2000);
    EXPECT_EQ(state("red_pump_phase"), 0);
    EXPECT_EQ(state("red_settled"), 0);
}

TEST_F(HydraulicsTest, RedPumpWithALowReservoirDeliversNothing) {
    place(red);
    set_state("red_pressure", 1000);
    set_state("red_fluid_level", 19);
    set_state("red_pump_selector", 1);
    // Ten frames more than the run-up, so only the reservoir can be holding the pump back.
    frames(40);
    EXPECT_EQ(state("red_pressure"), 1000);
    set_state("red_fluid_level", 20);
    frames(1);
    // The pump kept turning while it was dry, so it delivers on the first frame with enough fluid.
    EXPECT_EQ(state("red_pressure"), 1030);
}

TEST_F(HydraulicsTest, RedCircuitHoldsWorkingPressuresForTheEmergencyGearAndFlaps) {
    place(red);
    set_state("red_pump_selector", 1);
    frames(31);
    EXPECT_EQ(state("red_settled"), 1);

    // Emergency gear lever pulled, gear in transit: down to 1500 by 50 a frame.
    set_state("emergency_gear_lever", 1);
    set("gear_left_position", 8000);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2450);
    EXPECT_EQ(state("red_pump_phase"), 2);
    seconds(1);
    EXPECT_EQ(state("red_pressure"), 1550);
    EXPECT_TRUE(visible(red, redpos::light)) << "relieving below 2000";
    frames(1);
    EXPECT_EQ(state("red_pressure"), 1500);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 1500);
    EXPECT_EQ(state("red_pump_phase"), 2) << "in the band the phase is left as it was";
    // The gear down and locked: back to 2500 by 15 a frame.
    set("gear_left_position", 16383);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 1515);
    EXPECT_EQ(state("red_pump_phase"), 1);
    set_state("emergency_gear_lever", 0);

    // The emergency flaps selector used and the flaps seen moving over 30 ticks: 1000.
    set_state("red_pressure", 2500);
    set_state("emergency_flaps_selector", 2);
    set("flaps_angle", 10);
    frames(1);
    EXPECT_EQ(state("red_sampler_armed"), 1);
    set("flaps_angle", 10.05);
    frames(31);
    EXPECT_EQ(state("red_flaps_moving"), 0) << "a twentieth of a degree is not moving";
    frames(1);
    EXPECT_EQ(state("red_sampler_armed"), 1) << "a new sample starts on the next frame";
    set("flaps_angle", 12);
    frames(31);
    EXPECT_EQ(state("red_flaps_moving"), 1);
    frames(30);
    EXPECT_EQ(state("red_pressure"), 1000);
    set_state("emergency_flaps_selector", 0);
    frames(1);
    EXPECT_EQ(state("red_flaps_moving"), 0);
    EXPECT_EQ(state("red_sampler_armed"), 0);
}

TEST_F(HydraulicsTest, EachFirmBrakeApplicationWithoutGreenPressureCostsTheAccumulatorFiftyPsi) {
    place(red);
    set("brake_left_position", 9000);
    // red_brake_demand remembers that this application has been charged. It turns to 2 here and
    // has to fall back to 0 before another can cost anything.
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2450);
    EXPECT_EQ(state("red_brake_demand"), 2);
    frames(10);
    EXPECT_EQ(state("red_pressure"), 2450) << "held, it costs nothing more";
    set("brake_left_position", 8001);
    // 8001 still counts as held and 8000 as released, so easing the pedal a little does not make a
    // second application.
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2450);
    set("brake_left_position", 8000);
    frames(1);
    EXPECT_EQ(state("red_brake_demand"), 0);
    set("brake_left_position", 16383);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2400);

    const struct {
        const char* what;
        double on_ground, parking;
        int green;
        bool costs;
    } cases[] = {
        {"in the air", 0, 0, 0, false},
        {"parking brake set", 1, 16383, 0, false},
        {"green pressure", 1, 0, 1750, false},
        {"green just below", 1, 0, 1749, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("brake_left_position", 0);
        // One frame with the pedal up, so that each case begins a new application; without it the
        // demand would still be 2 and no case would cost anything.
        frames(1);
        set_state("red_pressure", 1000);
        set("on_ground", c.on_ground);
        set("parking_brake_position", c.parking);
        set_state("green_pressure", c.green);
        set("brake_left_position", 9000);
        frames(1);
        EXPECT_EQ(state("red_pressure"), c.costs ? 950 : 1000);
    }
    // A nearly empty accumulator goes to 0, not round.
    set("brake_left_position", 0);
    frames(1);
    set_state("red_pressure", 30);
    set("brake_left_position", 9000);
    frames(1);
    // 30 less 50 would be negative, and in an unsigned value a very large pressure.
    EXPECT_EQ(state("red_pressure"), 0);
}

TEST_F(HydraulicsTest, ADeliveringRedPumpTakesTheBrakeApplicationAndRechargesTheCircuit) {
    place(red);
    set_state("red_pump_selector", 1);
    set_state("green_pressure", 2500);  // the pump pays for the brakes whatever the green side
    // 30 frames of run-up and one to settle, so the pump is delivering when the pedal goes down.
    frames(31);
    set("brake_left_position", 9000);
    frames(1);
    EXPECT_EQ(state("red_pressure"), 2450);
    frames(1);
    // The frame of the application shows the full loss of 50; the recharge of 15 starts on the
    // next one.
    EXPECT_EQ(state("red_pressure"), 2465);
    EXPECT_EQ(state("red_pump_phase"), 1);
}

// ---- Yellow circuit -----------------------------------------------------------------------

namespace ypos {
// Selector picture 2 comes before picture 1 in the chain.
constexpr int light = 1, selector_2 = 2, selector_1 = 3, needle = 4;
}

TEST_F(HydraulicsTest, ARunningYellowPumpHoldsTwentyFiveHundredWhileTheGreenCircuitIsUp) {
    place(yellow);
    // The lowest green pressure that still counts as up here.
    set_state("green_pressure", 1750);
    set_state("yellow_pump1_state", 1);
    frames(1);
    EXPECT_EQ(state("yellow_pump1_pressure"), 30);
    EXPECT_EQ(state("yellow_pressure"), 30);
    frames(1);
    EXPECT_TRUE(visible(yellow, ypos::light));
    frames(81);
    // 83 frames of 30 make 2490. The next step would give 2520, so it is cut to 2500; unlike the
    // engine pumps this one does not overshoot.
    EXPECT_EQ(state("yellow_pump1_pressure"), 2490);
    frames(1);
    EXPECT_EQ(state("yellow_pump1_pressure"), 2500);
    frames(50);
    EXPECT_EQ(state("yellow_pump1_pressure"), 2500);
    EXPECT_FALSE(visible(yellow, ypos::light));
    EXPECT_EQ(value(yellow, ypos::needle), 2500);

    // Stopped, with the green circuit up, it keeps its output.
    set_state("yellow_pump1_state", 0);
    frames(20);
    EXPECT_EQ(state("yellow_pump1_pressure"), 2500);
    EXPECT_EQ(state("yellow_pump1_phase"), 0);
}

TEST_F(HydraulicsTest, WithTheGreenCircuitLostARunningYellowPumpSawTooths) {
    place(yellow);
    set_state("yellow_pump2_state", 1);
    std::vector<double> out = trace("yellow_pump2_pressure", 400);
    double lowest = 1e9, highest = 0;
    int recharges = 0;
    // The first 100 frames are left out, because the climb from 0 would otherwise be taken for the
    // lowest point.
    for (std::size_t i = 100; i < out.size(); ++i) {
        lowest = std::min(lowest, out[i]);
        highest = std::max(highest, out[i]);
        // Counts the turning points: a step up of 30 that starts from exactly 2000.
        if (out[i] - out[i - 1] == 30 && out[i - 1] == 2000) ++recharges;
    }
    EXPECT_EQ(lowest, 2000);
    // Charging goes on up to 2470, so the peak is above that; a step of 30 from there cannot pass
    // 2500.
    EXPECT_GE(highest, 2471);
    EXPECT_LE(highest, 2500);
    EXPECT_GE(recharges, 2);
    EXPECT_EQ(state("yellow_pressure"), state("yellow_pump2_pressure"));
    // The PUMP light: on the stand-by bus, while a pump charges below 2500.
    int lit = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        // Worked out from the state after the frame and compared with the picture of that same
        // frame, so the light must not lag here.
        const bool charging = state("yellow_pump2_phase") == 1 && state("yellow_pressure") < 2500;
        EXPECT_EQ(visible(yellow, ypos::light), charging) << "frame " << i;
        lit += charging ? 1 : 0;
    }
    // Lit in some frames and dark in others, so the comparison in the loop has seen both sides.
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 120);
    set_state("standby_battery_bus_powered", 0);
    frames(1);
    EXPECT_FALSE(visible(yellow, ypos::light));
}

TEST_F(HydraulicsTest, AStoppedYellowPumpBleedsDownToItsResidualOrToNothing) {
    place(yellow);
    const struct {
        const char* pump;
        int selector;
        double start, after_one, end;
    } cases[] = {
        {"yellow_pump1_pressure", 3, 2500, 2485, 500},  // pump 1 holds its residual at 3
        {"yellow_pump1_pressure", 1, 2500, 2485, 0},
        {"yellow_pump2_pressure", 1, 2500, 2485, 500},  // pump 2 at 1
        {"yellow_pump2_pressure", 3, 2500, 2485, 0},
        {"yellow_pump2_pressure", 1, 490, 500, 500},
        {"yellow_pump2_pressure", 1, 484, 0, 0},
        {"yellow_pump1_pressure", 0, 10, 0, 0},
    };
    // Each pump keeps 500 at one selector setting only. Steps of 15 from 2500 lead to 505 and
    // would pass 500, so the pump has to settle on it. For the same reason 490, less than one step
    // under, is lifted to 500, while 484, more than a step under, has nothing to hold and goes to
    // 0. A rest of 10 is also dropped in one go.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pump) + " " + std::to_string(c.selector) + " " + std::to_string(c.start));
        // Both outputs are cleared first, or the pump of the previous case would still be
        // bleeding.
        set_state("yellow_pump1_pressure", 0);
        set_state("yellow_pump2_pressure", 0);
        set_state("yellow_selector", c.selector);
        set_state(c.pump, c.start);
        frames(1);
        EXPECT_EQ(state(c.pump), c.after_one);
        frames(200);
        EXPECT_EQ(state(c.pump), c.end);
    }
}

TEST_F(HydraulicsTest, YellowPressureIsPumpTwoWhenItHasAnyElsePumpOne) {
    place(yellow);
    set_state("green_pressure", 2000);  // stopped pumps keep their outputs
    const struct {
        double p1, p2, yellow;
    } cases[] = {{1000, 0, 1000}, {1000, 200, 200}, {0, 0, 0}, {0, 2500, 2500}};
    // Not the higher of the two, as in the green circuit: with 1000 and 200 the circuit shows 200,
    // since pump 2 counts as soon as it has any pressure.
    for (const auto& c : cases) {
        set_state("yellow_pump1_pressure", c.p1);
        set_state("yellow_pump2_pressure", c.p2);
        frames(1);
        EXPECT_EQ(state("yellow_pressure"), c.yellow);
    }
}

TEST_F(HydraulicsTest, TheYellowPanelSelectorOnlyMovesItsPicture) {
    place(tadg);
    place(yellow);
    // A running pump, so that a selector wrongly tied to the pumps would show in its pressure or
    // state.
    set_state("yellow_pump1_state", 1);
    set_state("green_pressure", 2000);
    frames(100);
    EXPECT_TRUE(visible(yellow, ypos::selector_1));
    EXPECT_FALSE(visible(yellow, ypos::selector_2));
    played();
    click(yellow, 50, 140);
    EXPECT_EQ(state("yellow_panel_selector"), 2);
    EXPECT_EQ(played(), std::vector<std::string>{"CLICK"});
    click(yellow, 50, 140);
    // The selector is already at 2, so the second click is silent.
    EXPECT_TRUE(played().empty());
    frames(1);
    EXPECT_TRUE(visible(yellow, ypos::selector_2));
    EXPECT_FALSE(visible(yellow, ypos::selector_1));
    EXPECT_EQ(state("yellow_pump1_pressure"), 2500);
    EXPECT_EQ(state("yellow_pump1_state"), 1);
    // Two variables with similar names: the panel writes yellow_panel_selector, while
    // yellow_selector, which decides the residual pressures, stays untouched.
    EXPECT_EQ(state("yellow_selector"), 0);
    click(yellow, 10, 140);
    EXPECT_EQ(state("yellow_panel_selector"), 1);
}

// ---- Warning lights -----------------------------------------------------------------------

TEST_F(HydraulicsTest, TestButtonsToggleTheirLatchesAndLightOnlyWithDc) {
    place(lights);
    // Only the LOW LEVEL lights have a flag of their own. A null flag therefore also marks the
    // OVERHEAT buttons, and the check after the acknowledgement relies on that.
    const struct {
        const char* latch;
        int x, y, light;
        const char* flag;
    } buttons[] = {
        {"green_low_level_test", 59, 148, 1, "green_low_level_light"},
        {"blue_low_level_test", 130, 148, 2, "blue_low_level_light"},
        {"hyd_overheat_test_left", 45, 59, 3, nullptr},
        {"hyd_overheat_test_right", 145, 59, 4, nullptr},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.latch);
        frames(1);
        EXPECT_FALSE(visible(lights, b.light));
        click(lights, b.x, b.y);
        EXPECT_EQ(state(b.latch), 1);
        frames(1);
        EXPECT_TRUE(visible(lights, b.light));
        if (b.flag) {
            EXPECT_EQ(state(b.flag), 1);
        }
        // Acknowledged by the warning panel: a LOW LEVEL light stays lit, OVERHEAT goes out.
        set_state(b.latch, 2);
        frames(1);
        EXPECT_EQ(visible(lights, b.light), b.flag != nullptr);
        click(lights, b.x, b.y);
        EXPECT_EQ(state(b.latch), 0) << "an acknowledged latch releases";
        // Latched again at 1, this time to show that without DC both the light and its flag are
        // off while the latch itself stays set.
        click(lights, b.x, b.y);
        set_state("dc_power_available", 0);
        frames(1);
        EXPECT_FALSE(visible(lights, b.light));
        if (b.flag) {
            EXPECT_EQ(state(b.flag), 0);
        }
        set_state("dc_power_available", 1);
        // The latch survived the loss of DC, so this click releases it and does not set it.
        click(lights, b.x, b.y);
        EXPECT_EQ(state(b.latch), 0);
        frames(1);
        EXPECT_FALSE(visible(lights, b.light));
        if (b.flag) {
            EXPECT_EQ(state(b.flag), 0);
        }
    }
}

TEST_F(HydraulicsTest, LowLevelLightsBelowTwenty) {
    place(lights);
    set_state("blue_fluid_level", 19);
    // 20 is not yet low for the light, though the green pumps already stop at that level because
    // they need 21.
    set_state("green_fluid_level", 20);
    frames(1);
    EXPECT_TRUE(visible(lights, 2));
    EXPECT_EQ(state("blue_low_level_light"), 1);
    EXPECT_FALSE(visible(lights, 1));
    EXPECT_EQ(state("green_low_level_light"), 0);
}

// ---- Loss of pressure ---------------------------------------------------------------------

class PressureLossTest : public HydraulicsTest {
protected:
    // Places the TADG selector, whose module acts on the loss of pressure. No pump gauge is
    // placed, so the pressures stay as written. Blue starts at 2500 to keep the flight controls
    // alive, so a test that wants them frozen has to take it away.
    void SetUp() override {
        HydraulicsTest::SetUp();
        place(tadg);
        set_state("green_pressure", 0);
        set_state("blue_pressure", 2500);
    }
};

TEST_F(PressureLossTest, SpoilersBlowDownWithoutGreenPressure) {
    host_.set_passive(true);
    const struct {
        double spoiler, airspeed;
        std::uint32_t key;  // 0: none
        std::uint32_t value;
    } cases[] = {
        {0, 0, 0, 0},         {0.5, 0, 0, 0},        {1, 0, key::spoilers_off, 0},   {2999, 200, key::spoilers_off, 0},
        {3000, 200, 0, 0},    {4000, 61, 0, 0},      {4001, 61, key::spoilers_set, 7000},
        {16383, 200, key::spoilers_set, 7000},            {6000, 60, 0, 0},          {6001, 60, key::spoilers_on, 0},
        {16381, 0, key::spoilers_on, 0},                  {16382, 0, 0, 0},          {16383, nan, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.spoiler) + " at " + std::to_string(c.airspeed));
        set("spoiler_left_position", c.spoiler);
        set("indicated_airspeed", c.airspeed);
        frames(1);
        EXPECT_EQ(sent(key::spoilers_off), c.key == key::spoilers_off);
        EXPECT_EQ(sent(key::spoilers_on), c.key == key::spoilers_on);
        EXPECT_EQ(sent(key::spoilers_set), c.key == key::spoilers_set);
        for (const KeyEventSent& k : keys())
            if (k.id == key::spoilers_set) {
                EXPECT_EQ(k.value, c.value);
            }
    }
    set_state("green_pressure", 1751);
    set("spoiler_left_position", 2000);
    frames(1);
    EXPECT_FALSE(sent(key::spoilers_off));
}

TEST_F(PressureLossTest, TheRudderCentresOnTheGroundRollOnceTheRedCircuitIsSpent) {
    host_.set_passive(true);
    set_state("red_pressure", 949);
    set("rudder_position", 3000);
    const struct {
        double on_ground, airspeed;
        bool centres;
    } cases[] = {{1, 9.9, false}, {1, 10, true}, {1, 60, true}, {1, 60.1, false}, {0, 30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.airspeed);
        set("on_ground", c.on_ground);
        set("indicated_airspeed", c.airspeed);
        frames(1);
        EXPECT_EQ(sent(key::rudder_center), c.centres);
    }
    set("on_ground", 1);
    set("indicated_airspeed", 30);
    set_state("red_pressure", 950);
    frames(1);
    EXPECT_FALSE(sent(key::rudder_center));
}

TEST_F(PressureLossTest, TheParkingBrakeSetsItselfWhenTheRedCircuitIsSpentAndThePedalReleasesIt) {
    set_state("red_pressure", 949);
    frames(1);
    EXPECT_EQ(count(key::brake_lock_toggle), 1);
    EXPECT_EQ(state("hyd_auto_park_brake"), 1);
    EXPECT_EQ(get("parking_brake_position"), 16383);
    frames(5);
    EXPECT_FALSE(sent(key::brake_lock_toggle));

    // The pilot's pedal releases it, for good while the circuit stays spent.
    set("brake_left_position", 5001);
    frames(1);
    EXPECT_EQ(count(key::brake_lock_toggle), 1);
    EXPECT_EQ(state("hyd_auto_park_brake"), 2);
    EXPECT_EQ(get("parking_brake_position"), 0);
    set("brake_left_position", 0);
    frames(5);
    EXPECT_FALSE(sent(key::brake_lock_toggle));
    EXPECT_EQ(get("parking_brake_position"), 0);

    // The red pressure back: the module forgets it, without setting a released brake again.
    set_state("red_pressure", 950);
    frames(1);
    EXPECT_FALSE(sent(key::brake_lock_toggle));
    EXPECT_EQ(state("hyd_auto_park_brake"), 0);
    EXPECT_EQ(get("parking_brake_position"), 0);
}

TEST_F(PressureLossTest, TheModuleTakesOffTheBrakeItSetWhenPressureReturns) {
    const struct {
        const char* what;
        const char* var;
        double value;
    } returns[] = {{"red", "red_pressure", 950}, {"green", "green_pressure", 1751}};
    for (const auto& r : returns) {
        SCOPED_TRACE(r.what);
        set_state("green_pressure", 0);
        set_state("red_pressure", 100);
        frames(2);
        ASSERT_EQ(state("hyd_auto_park_brake"), 1);
        ASSERT_EQ(get("parking_brake_position"), 16383);
        set_state(r.var, r.value);
        frames(1);
        EXPECT_EQ(count(key::brake_lock_toggle), 1);
        EXPECT_EQ(state("hyd_auto_park_brake"), 0);
        frames(2);
        EXPECT_EQ(get("parking_brake_position"), 0);
        EXPECT_FALSE(sent(key::brake_lock_toggle));
    }
}

TEST_F(PressureLossTest, ThePilotsOwnParkingBrakeIsLeftAloneWithGreenPressure) {
    set_state("green_pressure", 2500);
    set("parking_brake_position", 16383);
    frames(10);
    EXPECT_FALSE(sent(key::brake_lock_toggle));
    EXPECT_EQ(get("parking_brake_position"), 16383);
    EXPECT_EQ(state("hyd_auto_park_brake"), 0);
    // And without it, with the red accumulator charged.
    set_state("green_pressure", 0);
    frames(10);
    EXPECT_FALSE(sent(key::brake_lock_toggle));
    EXPECT_EQ(get("parking_brake_position"), 16383);
}

TEST_F(PressureLossTest, ABrakeSetAndReleasedByThePedalInOneFrameLeavesTheHostBrakeOff) {
    set("brake_left_position", 9000);
    set_state("red_pressure", 900);
    frames(1);
    EXPECT_EQ(count(key::brake_lock_toggle), 2);
    EXPECT_EQ(state("hyd_auto_park_brake"), 2);
    frames(1);
    EXPECT_EQ(get("parking_brake_position"), 0);
}

TEST_F(PressureLossTest, ASecondTadgSelectorSendsNoSecondToggle) {
    place(tadg, 10090);
    set_state("red_pressure", 900);
    frames(1);
    EXPECT_EQ(count(key::brake_lock_toggle), 1);
    frames(1);
    EXPECT_EQ(get("parking_brake_position"), 16383);
    set_state("red_pressure", 2500);
    frames(1);
    EXPECT_EQ(count(key::brake_lock_toggle), 1);
    frames(1);
    EXPECT_EQ(get("parking_brake_position"), 0);
}

TEST_F(PressureLossTest, FlightControlsFreezeWithNoCircuitLeftToMoveThem) {
    host_.set_passive(true);
    set_state("blue_pressure", 1750);
    set("aileron_position", 0);
    set("elevator_position", 0);
    frames(1);
    EXPECT_EQ(state("flight_controls_frozen"), 1);
    EXPECT_TRUE(keys().empty()) << "centred on the ground: nothing to send";
    set("aileron_position", -200);
    set("elevator_position", 300);
    frames(1);
    EXPECT_TRUE(sent(key::aileron_center));
    EXPECT_TRUE(sent(key::elevator_set));
    EXPECT_FALSE(sent(key::rudder_set));

    // In the air all three, every frame, centred or not.
    set("on_ground", 0);
    set("aileron_position", 0);
    set("elevator_position", 0);
    frames(1);
    EXPECT_TRUE(sent(key::aileron_center));
    EXPECT_TRUE(sent(key::rudder_set));
    EXPECT_TRUE(sent(key::elevator_set));
    for (const KeyEventSent& k : keys()) EXPECT_EQ(k.value, 0u);

    // Any one circuit left keeps them alive.
    const struct {
        const char* var;
        double value;
    } alive[] = {{"blue_pressure", 1751}, {"yellow_pump1_pressure", 1900}, {"yellow_pump2_pressure", 1900},
                 {"green_pressure", 1751}};
    for (const auto& a : alive) {
        SCOPED_TRACE(a.var);
        set_state(a.var, a.value);
        frames(1);
        EXPECT_EQ(state("flight_controls_frozen"), 0);
        EXPECT_FALSE(sent(key::aileron_center));
        set_state(a.var, 0);
        set_state("blue_pressure", 0);
        frames(1);
        EXPECT_EQ(state("flight_controls_frozen"), 1);
    }
}

TEST_F(PressureLossTest, TheHostFollowsTheBlowDownAndTheCentring) {
    set("on_ground", 0);
    set_state("blue_pressure", 0);
    set("spoiler_left_position", 16383);
    set("spoiler_right_position", 16383);
    set("indicated_airspeed", 200);
    set("aileron_position", 1000);
    set("rudder_position", -500);
    set("elevator_position", 800);
    frames(2);
    EXPECT_LT(get("spoiler_left_position"), 16383) << "the host's spoilers travel down";
    seconds(1);
    EXPECT_EQ(get("spoiler_left_position"), 7000);
    EXPECT_EQ(get("spoiler_right_position"), 7000);
    EXPECT_EQ(get("aileron_position"), 0);
    EXPECT_EQ(get("rudder_position"), 0);
    EXPECT_EQ(get("elevator_position"), 0);
}

}  // namespace
}  // namespace panelhost::testing
