// The air-conditioning temperature channels, their dials, and the radio rack cooling.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "sound/sound.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

// Stands for a host variable that has no usable number. Comparisons with it are false, so the
// tests below check the result it should lead to, such as a held temperature or a dial at rest.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Chain positions of the control panel.
constexpr int cockpit_auto = 1, cockpit_centre = 2, cockpit_cold = 3, cockpit_hot = 4;
// The cabin block repeats the order of the cockpit block (AUTO, centre, COLD, HOT). switch_shows()
// depends on that, since it adds a picture number from 0 to 3 to the first position of either
// block.
constexpr int cabin_auto = 5, cabin_centre = 6, cabin_cold = 7, cabin_hot = 8;

// Tests write panel state or host variables, run a number of frames, then read back the state and
// the visible pictures. Temperatures, ducts and switch pulses move by a fixed amount per frame, so
// the frame counts are part of the expected values: adding or removing a frame between two checks
// changes the numbers.
class AircondTemperature : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        place("toggle_pan_tadg");  // the sound bank
        for (const char* g : {"aircondtemp_ctrl_kt7m", "aircondtemp_sel_kt7m", "radiocool_kt7m",
                              "airductemp_cabin_kt7m", "airductemp_cockpit_kt7m", "aircondtemp_cabin_kt7m",
                              "aircondtemp_cockpit_kt7m"})
            place(g);
        set("outside_air_temperature", 15);
    }

    // Left bleed valve open and selected: the packs have air; both buses the regulation
    // needs are live.
    void supply(bool on) {
        // The position is a travel value, 255 when fully open, and is separate from the open flag.
        // The regulation tests set both together, while the radio rack tests set the position
        // alone.
        set_state("lh_bleed_valve_position", on ? 255 : 0);
        set_state("lh_bleed_valve_open", on ? 1 : 0);
        set_state("essential_bus_powered", 1);
        set_state("ac_engine_instruments_powered", 1);
    }

    // Counts the CLICK sounds played since the log was last cleared. As press() clears the log
    // first, the count covers the latest press and whatever frames followed it.
    int clicks() {
        int n = 0;
        for (const SoundCall& c : sound_calls(*module_))
            if (c.kind == kt7m::sound_call::play && sound_name(c.sound) == std::string("CLICK")) ++n;
        return n;
    }
    // The log has to be cleared before the click and not after it, or the sound of this click
    // would be lost and clicks() would read 0.
    ClickResult press(const char* gauge, int x, int y) {
        clear_sound_calls(*module_);
        return click(gauge, x, y);
    }
    bool switch_shows(int first, int picture) {
        // Checks the whole block and not just the wanted picture, so two switch pictures drawn at
        // once fail as well as a wrong one.
        for (int i = 0; i < 4; ++i)
            if (visible("aircondtemp_ctrl_kt7m", first + i) != (i == picture)) return false;
        return true;
    }
};

TEST_F(AircondTemperature, TargetFollowsTheSelector) {
    supply(true);
    struct Case { double selected; double target; };
    // The target is 16 degrees plus 0.2 per selector unit: 30 gives 16 + 6 = 22, and the upper
    // stop, 80, gives 16 + 16 = 32. The case of 45 checks a point between the others.
    for (Case c : {Case{0, 16}, Case{30, 22}, Case{80, 32}, Case{45, 25}}) {
        set_state("cockpit_temp_selected", c.selected);
        set_state("cabin_temp_selected", c.selected);
        frames(1);
        EXPECT_NEAR(state("cockpit_temp_target"), c.target, 1e-5) << c.selected;
        EXPECT_NEAR(state("cabin_temp_target"), c.target, 1e-5) << c.selected;
    }
}

TEST_F(AircondTemperature, AutoWarmsTheAirAndAimsTheDuct) {
    supply(true);
    set_state("cabin_temperature", 20);  // 2 degrees below the 22 of selector 30
    set_state("cabin_duct_temperature", 36.5);
    frames(1);
    // In AUTO the air moves 0.001 degree per frame towards its target. The duct aims at 35 plus
    // what the air still lacks after that step: 35 + (22 - 20.001) = 36.999.
    EXPECT_NEAR(state("cabin_temperature"), 20.001, 1e-5);
    EXPECT_NEAR(state("cabin_duct_temperature"), 36.999, 1e-4);  // within 1 of its aim: taken
    set_state("cabin_duct_temperature", 30);
    frames(1);
    // From 30 the duct is almost 7 degrees short of its aim, so it moves by its fixed step of 0.5
    // per frame instead of taking the aim.
    EXPECT_NEAR(state("cabin_duct_temperature"), 30.5, 1e-5);

    // Within 0.1 the air takes the target; the duct then aims at 35.
    set_state("cabin_temperature", 21.95);
    // Starts within 1 degree of the new aim, so a single frame is enough to land on 35 exactly.
    // The air is 0.05 off its target and lands in the same frame.
    set_state("cabin_duct_temperature", 35.5);
    frames(1);
    EXPECT_NEAR(state("cabin_temperature"), 22, 1e-6);
    EXPECT_NEAR(state("cabin_duct_temperature"), 35, 1e-5);
}

TEST_F(AircondTemperature, ManualDriftsWithoutStopAndTheDuctSettles) {
    supply(true);
    // Modes 2 and 3 are cockpit COLD and HOT, 4 and 5 the same for the cabin. The air drifts
    // 0.0025 degree per frame, faster than the 0.001 of AUTO, while the duct heads for 15 when
    // cold and 55 when hot.
    struct Case { const char* mode_var; double mode; const char* air; const char* duct; double duct_from; double step; double duct_end; };
    for (Case c : {Case{"cockpit_manual_mode", 2, "cockpit_temperature", "cockpit_duct_temperature", 30, -0.0025, 15},
                   Case{"cockpit_manual_mode", 3, "cockpit_temperature", "cockpit_duct_temperature", 30, +0.0025, 55},
                   Case{"cabin_manual_mode", 4, "cabin_temperature", "cabin_duct_temperature", 30, -0.0025, 15},
                   Case{"cabin_manual_mode", 5, "cabin_temperature", "cabin_duct_temperature", 30, +0.0025, 55}}) {
        // With both switches at 0, the centre, no pulse is running and AUTO (100) is off, so the
        // mode written next decides which way the air drifts.
        set_state("cockpit_temp_switch", 0);
        set_state("cabin_temp_switch", 0);
        set_state(c.mode_var, c.mode);
        set_state(c.air, -10);  // well past the scale: no stop
        set_state(c.duct, c.duct_from);
        frames(1);
        EXPECT_NEAR(state(c.air), -10 + c.step, 1e-5) << c.mode_var << c.mode;
        EXPECT_NEAR(state(c.duct), c.duct_from + (c.duct_end > c.duct_from ? 0.5 : -0.5), 1e-5);
        // The longest duct travel, 30 to 55 at 0.5 per frame, takes 50 frames. One frame has
        // already run, so 60 more leave a margin and also show that the duct rests at its end
        // value.
        frames(60);
        EXPECT_NEAR(state(c.duct), c.duct_end, 1e-6) << c.mode_var << c.mode;
    }
}

TEST_F(AircondTemperature, HotClickRunsOutToTheCentreAndHoldsUntilAuto) {
    supply(true);
    frames(1);
    EXPECT_TRUE(switch_shows(cockpit_auto, 0));
    press("aircondtemp_ctrl_kt7m", 70, 170);  // HOT
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(state("cockpit_temp_switch"), 12);
    EXPECT_EQ(state("temp_switch_last_pulse"), 3);
    const double t0 = state("cockpit_temperature");
    // A pulse starts at 12 and loses 1 per frame. After 11 frames it stands at 1 and the switch
    // still shows HOT; the twelfth frame brings it to 0 and the picture to the centre.
    frames(11);
    EXPECT_TRUE(switch_shows(cockpit_auto, 3));
    EXPECT_EQ(state("cockpit_manual_mode"), 3);
    frames(1);
    EXPECT_TRUE(switch_shows(cockpit_auto, 1));  // the centre
    frames(28);
    // The drift goes on after the switch has returned to the centre: 11 + 1 + 28 = 40 frames since
    // t0 was read, at 0.0025 each, make 0.1 degree.
    EXPECT_NEAR(state("cockpit_temperature"), t0 + 40 * 0.0025, 1e-4);
    EXPECT_TRUE(switch_shows(cabin_auto, 0));  // the cabin stays in AUTO

    press("aircondtemp_ctrl_kt7m", 50, 220);  // AUTO
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(state("cockpit_temp_switch"), 100);
    frames(1);
    EXPECT_TRUE(switch_shows(cockpit_auto, 0));
}

TEST_F(AircondTemperature, ClicksOnlyWhenTheSwitchMoves) {
    // A click is heard when the switch leaves a resting position, not when a running pulse is
    // renewed. A COLD press at 11 leaves the pulse at 11, while at 10 it is topped up to 12, in
    // both cases silently.
    struct Case { int x, y; double before; double after; int clicks; };
    // AUTO, centre, COLD areas of the cockpit switch, then of the cabin switch.
    for (Case c : {Case{50, 220, 100, 100, 0}, Case{50, 195, 0, 0, 0}, Case{50, 195, 100, 0, 1},
                   Case{50, 220, 0, 100, 1}, Case{30, 170, 0, 12, 1}, Case{30, 170, 11, 11, 0},
                   Case{30, 170, 10, 12, 0}, Case{30, 170, 100, 12, 1}}) {
        set_state("cockpit_temp_switch", c.before);
        press("aircondtemp_ctrl_kt7m", c.x, c.y);
        EXPECT_EQ(state("cockpit_temp_switch"), c.after) << c.x << "," << c.y << " from " << c.before;
        EXPECT_EQ(clicks(), c.clicks) << c.x << "," << c.y << " from " << c.before;
    }
    set_state("cabin_temp_switch", 100);
    press("aircondtemp_ctrl_kt7m", 125, 170);  // cabin COLD
    EXPECT_EQ(state("cabin_temp_switch"), 12);
    EXPECT_EQ(state("temp_switch_last_pulse"), 4);
    // The other direction on the same channel leaves the pulse at 12 and changes just the
    // last-pulse number, so the direction turns without the count restarting.
    press("aircondtemp_ctrl_kt7m", 160, 170);  // cabin HOT, still running
    EXPECT_EQ(state("temp_switch_last_pulse"), 5);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(AircondTemperature, HeldPulseStaysBetweenTenAndTwelve) {
    // Holding the button repeats the press while frames count the pulse down. It runs 12, 11, 10
    // and is then lifted to 12 again, so the exact value at release depends on the timing and the
    // test checks the range.
    const ClickResult r = click("aircondtemp_ctrl_kt7m", 30, 170, MouseButton::left, 20);
    EXPECT_TRUE(r.handled);
    const double sw = state("cockpit_temp_switch");
    EXPECT_GE(sw, 10);
    EXPECT_LE(sw, 12);
}

TEST_F(AircondTemperature, APulseOnOneChannelTurnsTheOtherRunningOutToHot) {
    press("aircondtemp_ctrl_kt7m", 30, 170);   // cockpit COLD
    // Two frames bring the cockpit pulse from 12 to 10, so it is still running when the cabin is
    // pressed. The number of the last pulse is one value for both channels.
    frames(2);
    EXPECT_TRUE(switch_shows(cockpit_auto, 2));
    EXPECT_EQ(state("cockpit_manual_mode"), 2);
    press("aircondtemp_ctrl_kt7m", 125, 170);  // cabin COLD
    frames(1);
    EXPECT_TRUE(switch_shows(cockpit_auto, 3));
    EXPECT_EQ(state("cockpit_manual_mode"), 3);
    EXPECT_TRUE(switch_shows(cabin_auto, 2));
    EXPECT_EQ(state("cabin_manual_mode"), 4);
}

TEST_F(AircondTemperature, TestLightsToggleAndNeedTheEssentialBus) {
    struct Case { int x, y; const char* var; int pos; };
    for (Case c : {Case{20, 110, "temp_reg_malf_light_ckpt", 9}, Case{60, 110, "refrig_fail_light_ckpt", 10},
                   Case{170, 110, "temp_reg_malf_light_cabin", 11}, Case{125, 110, "refrig_fail_light_cabin", 12}}) {
        set_state("essential_bus_powered", 1);
        press("aircondtemp_ctrl_kt7m", c.x, c.y);
        EXPECT_EQ(state(c.var), 1) << c.var;
        frames(1);
        EXPECT_TRUE(visible("aircondtemp_ctrl_kt7m", c.pos)) << c.var;
        // The bus controls whether the light shows, not the variable behind it: the press further
        // down still toggles the value with the bus dead.
        set_state("essential_bus_powered", 0);
        frames(1);
        EXPECT_FALSE(visible("aircondtemp_ctrl_kt7m", c.pos)) << c.var;
        set_state(c.var, 7);  // anything but 0 toggles to 0
        press("aircondtemp_ctrl_kt7m", c.x, c.y);
        EXPECT_EQ(state(c.var), 0) << c.var;
        EXPECT_EQ(clicks(), 0);
    }
}

TEST_F(AircondTemperature, WithoutSupplyBothCabinsDriftToTheOutsideAir) {
    struct Case { const char* what; double oat; double cabin_after; };
    for (Case c : {Case{"no bleed", 10, 14.999}, Case{"no essential bus", 10, 14.999},
                   Case{"no engine instruments bus", 20, 15.001}}) {
        // supply() switches both buses on again, so the loss set up for one case does not carry
        // into the next. The lines after it take away one supply at a time.
        supply(std::string(c.what) != "no bleed");
        if (std::string(c.what) == "no essential bus") set_state("essential_bus_powered", 0);
        if (std::string(c.what) == "no engine instruments bus") set_state("ac_engine_instruments_powered", 0);
        set_state("cabin_temperature", 15);
        set_state("cockpit_temperature", 15);
        set_state("cabin_duct_temperature", 40);
        // Selector 30 would give a target of 22, so a target still at 15 after the frame shows
        // that regulation did not run. The duct left at 40 shows the same.
        set_state("cabin_temp_target", 15);
        set("outside_air_temperature", c.oat);
        frames(1);
        EXPECT_NEAR(state("cabin_temperature"), c.cabin_after, 1e-5) << c.what;
        EXPECT_NEAR(state("cockpit_temperature"), c.cabin_after, 1e-5) << c.what;
        EXPECT_EQ(state("cabin_duct_temperature"), 40) << c.what;
        EXPECT_EQ(state("cabin_temp_target"), 15) << c.what;
    }
    set("outside_air_temperature", 15.05);
    // The last case left the instruments bus dead, so the cabins are still unsupplied. At 15.001
    // they are within 0.1 of the outside 15.05 and take it in one frame instead of creeping by
    // 0.001.
    frames(1);
    EXPECT_NEAR(state("cabin_temperature"), 15.05, 1e-5);

    // An outside temperature the host cannot give leaves the cabins where they are.
    for (double bad : {nan, std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        set("outside_air_temperature", bad);
        // The values 1e300 and -1e300 are finite, so a check for NaN and infinity alone would let
        // them through and the cabins would start to drift.
        frames(3);
        EXPECT_NEAR(state("cabin_temperature"), 15.05, 1e-5);
        EXPECT_NEAR(state("cockpit_temperature"), 15.05, 1e-5);
    }
}

TEST_F(AircondTemperature, DialsKeepToTheirScalesAndRestWithoutDc) {
    set("outside_air_temperature", nan);  // the unsupplied cabins hold their temperatures
    // The duct dial covers -70 to 150 and drops the fraction towards zero, so 42.7 shows 42 and
    // -12.9 shows -12. The air dial covers 0 to 40 and keeps the fraction. Without DC, or with
    // NaN, both rest at their lower end.
    struct Case { double temperature; int dc; double duct_dial; double air_dial; };
    for (Case c : {Case{200, 1, 150, 40}, Case{-80, 1, -70, 0}, Case{42.7, 1, 42, 40}, Case{-12.9, 1, -12, 0},
                   Case{21.5, 1, 21, 21.5}, Case{21.5, 0, -70, 0}, Case{nan, 1, -70, 0}}) {
        set_state("dc_power_available", c.dc);
        for (const char* v : {"cabin_duct_temperature", "cockpit_duct_temperature", "cabin_temperature",
                              "cockpit_temperature"})
            set_state(v, c.temperature);
        frames(1);
        EXPECT_EQ(state("cabin_duct_dial"), c.duct_dial) << c.temperature << " dc " << c.dc;
        EXPECT_EQ(state("cockpit_duct_dial"), c.duct_dial) << c.temperature << " dc " << c.dc;
        EXPECT_EQ(state("cabin_air_dial"), c.air_dial) << c.temperature << " dc " << c.dc;
        EXPECT_EQ(state("cockpit_air_dial"), c.air_dial) << c.temperature << " dc " << c.dc;
    }
}

TEST_F(AircondTemperature, SelectorsTurnSilentlyWithinTheirStops) {
    // The left area of a pair lowers the selector by 1 and the right area raises it. The stops are
    // 0 and 80 for temperatures, 0 and 3 for the radio rack. A click at a stop is still handled
    // but changes nothing.
    struct Case { const char* gauge; int x; const char* var; double before; double after; };
    for (Case c : {Case{"aircondtemp_sel_kt7m", 30, "cockpit_temp_selected", 30, 29},
                   Case{"aircondtemp_sel_kt7m", 30, "cockpit_temp_selected", 0, 0},
                   Case{"aircondtemp_sel_kt7m", 80, "cockpit_temp_selected", 80, 80},
                   Case{"aircondtemp_sel_kt7m", 80, "cockpit_temp_selected", 30, 31},
                   Case{"aircondtemp_sel_kt7m", 130, "cabin_temp_selected", 1, 0},
                   Case{"aircondtemp_sel_kt7m", 170, "cabin_temp_selected", 79, 80},
                   Case{"radiocool_kt7m", 40, "radio_rack_selector", 0, 0},
                   Case{"radiocool_kt7m", 40, "radio_rack_selector", 2, 1},
                   Case{"radiocool_kt7m", 100, "radio_rack_selector", 2, 3},
                   Case{"radiocool_kt7m", 100, "radio_rack_selector", 3, 3}}) {
        set_state(c.var, c.before);
        const int y = std::string(c.gauge) == "radiocool_kt7m" ? 180 : 40;
        EXPECT_TRUE(press(c.gauge, c.x, y).handled);
        EXPECT_EQ(state(c.var), c.after) << c.var << " from " << c.before << " at " << c.x;
        EXPECT_EQ(clicks(), 0);
    }
}

// ---- Radio rack cooling --------------------------------------------------------------

class RadioRack : public AircondTemperature {
protected:
    double tick = 100;
    // Remembers the time so that a test can go on with at(tick + n). The clock is set before the
    // frame because valve travel is measured in ticks, not in frames.
    void at(double t) {
        tick = t;
        set("tick18", t);
        frames(1);
    }
    // Both valves read 0 when closed, 1 when open and 2 while travelling.
    double venturi() { return state("venturi_valve"); }
    double exhaust() { return state("exhaust_valve"); }
};

TEST_F(RadioRack, SelectorPositionsDriveTheValves) {
    struct Case {
        const char* what; int selector; int dc; double on_ground; double n1; int bleed_positions;
        double venturi_from, exhaust_from, venturi_end, exhaust_end;
    };
    // On the exhaust setting in flight, a bleed position of 1 still counts as shut, while 255
    // makes the venturi open. Without DC the valves stay where they were, except on selector 3,
    // which closes both.
    for (Case c : {Case{"fan off", 0, 1, 1, 0, 0, 0, 1, 1, 0},
                   Case{"fan off, no DC", 0, 0, 1, 0, 0, 0, 1, 0, 1},
                   Case{"cargo", 1, 1, 1, 0, 0, 1, 1, 0, 0},
                   Case{"exhaust on the ground", 2, 1, 1, 50, 255, 1, 0, 0, 1},
                   Case{"exhaust, take-off power", 2, 1, 1, 90, 255, 0, 1, 1, 0},
                   Case{"exhaust in flight, packs on", 2, 1, 0, 50, 255, 0, 1, 1, 0},
                   Case{"exhaust in flight, packs shut", 2, 1, 0, 50, 1, 1, 1, 0, 0},
                   Case{"exhaust, no DC", 2, 0, 0, 50, 255, 0, 1, 0, 1},
                   Case{"sound test, no DC", 3, 0, 1, 0, 0, 1, 1, 0, 0}}) {
        set_state("radio_rack_selector", c.selector);
        set_state("dc_power_available", c.dc);
        set("on_ground", c.on_ground);
        set("eng1_n1", c.n1);
        set("eng2_n1", c.n1);
        set_state("lh_bleed_valve_position", c.bleed_positions);
        set_state("venturi_valve", c.venturi_from);
        set_state("exhaust_valve", c.exhaust_from);
        // This frame starts the travel, the next is 17 ticks later and still on the way, and one
        // more tick completes the 18. The clock runs on through the cases (101, 118, 119, then
        // 120), so it does not jump back between them.
        at(tick + 1);
        at(tick + 17);
        // A valve that already stands where the selector wants it must not pass through 2, so its
        // expected value halfway is its starting position.
        const bool venturi_moves = c.venturi_end != c.venturi_from, exhaust_moves = c.exhaust_end != c.exhaust_from;
        EXPECT_EQ(venturi(), venturi_moves ? 2 : c.venturi_from) << c.what;
        EXPECT_EQ(exhaust(), exhaust_moves ? 2 : c.exhaust_from) << c.what;
        at(tick + 1);
        EXPECT_EQ(venturi(), c.venturi_end) << c.what;
        EXPECT_EQ(exhaust(), c.exhaust_end) << c.what;
    }
}

TEST_F(RadioRack, VenturiReopensAsSoonAsAnAirConditioningValveMoves) {
    set_state("dc_power_available", 1);
    set_state("radio_rack_selector", 2);
    set("on_ground", 0);
    set_state("venturi_valve", 1);
    at(100);
    EXPECT_EQ(venturi(), 2);
    // While the valve travels neither its closed nor its open indicator is lit, so a dark pair
    // means movement and not a missing supply.
    EXPECT_FALSE(visible("radiocool_kt7m", 2));
    EXPECT_FALSE(visible("radiocool_kt7m", 3));
    at(117);
    EXPECT_EQ(venturi(), 2);
    at(118);
    EXPECT_EQ(venturi(), 0);
    EXPECT_TRUE(visible("radiocool_kt7m", 2));
    set_state("rh_bleed_valve_position", 3);  // its travel has left 0
    at(119);
    EXPECT_EQ(venturi(), 2);
    // The reopening began at tick 119, so it is complete 18 ticks later, at 137. The earlier
    // closing at 118 has no part in this timing.
    at(137);
    EXPECT_EQ(venturi(), 1);
    EXPECT_TRUE(visible("radiocool_kt7m", 3));
    EXPECT_TRUE(visible("radiocool_kt7m", 4));  // exhaust closed
    EXPECT_FALSE(visible("radiocool_kt7m", 1)); // FAN FAIL never
}

TEST_F(RadioRack, SoundTestClosesWithoutDcButTheIndicatorsWaitForIt) {
    set_state("radio_rack_selector", 3);
    set_state("venturi_valve", 1);
    at(10);
    at(28);
    EXPECT_EQ(venturi(), 0);
    // The venturi has closed by now, yet all five indicators are dark. The valve state and its
    // display are separate, and DC alone brings the display back without another travel.
    for (int pos = 1; pos <= 5; ++pos) EXPECT_FALSE(visible("radiocool_kt7m", pos)) << pos;
    set_state("dc_power_available", 1);
    at(29);
    EXPECT_TRUE(visible("radiocool_kt7m", 2));
    EXPECT_TRUE(visible("radiocool_kt7m", 4));
}

TEST_F(RadioRack, AClockTheHostCannotGiveHoldsTheTravel) {
    set_state("dc_power_available", 1);
    set_state("venturi_valve", 0);  // selector 0: opens
    for (double bad : {nan, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        set("tick18", bad);
        frames(3);
    }
    EXPECT_EQ(venturi(), 2);
    // The travel that began without a usable clock is timed from 0: tick 17 is still on the way
    // and tick 18 completes it. The nine frames before did not advance it.
    at(17);
    EXPECT_EQ(venturi(), 2);
    at(18);
    EXPECT_EQ(venturi(), 1);
}

}  // namespace
}  // namespace panelhost::testing
