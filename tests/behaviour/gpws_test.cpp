// The ground proximity warning through the host: each mode's trigger heights and limits
// as a table of flight conditions, the priority between modes, mode 2's PULL UP hold and
// climb-out, mode 4C after a take-off, the self-test, the switches silencing the voices,
// and power or radio altimeter loss freezing the alert. The radio altimeter and the DC
// network are not placed: their flags are set as aircraft state.
#include <limits>
#include <string>

#include "host_fixture.h"
#include "sound/sound.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

namespace call = kt7m::sound_call;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The host's radio altitude is in metres while the tests think in feet: 400 ft is written as about
// 121.9 m. The conversion can shift a height by a rounding error, so the table's heights keep at
// least a foot away from their limits.
constexpr double metres_per_foot = 1 / 3.281;
// The first two are positions in gpws_ind_kt7m, the third is one in gpws_kt7m.
constexpr int pull_up_light = 1, gs_light = 2, test_lamp = 8;

// A flight condition. Gear down with landing flaps, engines at 95 percent and level flight
// hold every mode off, so each case changes only what its mode looks at.
struct Flight {
    // The height has no default, as each flight should name it. The tables use designated
    // initialisers, which C++ accepts only in the order of declaration, so moving a field here
    // breaks the rows that name it.
    double ra_ft;
    double vs = 0;
    double ias = 180;
    double flaps = 30;
    double gear = 16383;
    double gs_received = 0;
    double needle = 0;
    double n1_1 = 95, n1_2 = 95;
    // fly does not write this one; it takes effect only when it is passed to fresh_modes.
    int closure_rate = 0;
};

// The code is what gpws_alert_code must hold after the frames, with 0 for no alert.
struct Case {
    const char* name;
    Flight flight;
    int code;
};

class Gpws : public HostTest {
protected:
    Gpws() { supplied_by({"dc_power_available", "essential_bus_powered"}); }

    void SetUp() override {
        HostTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the gauges would be placed in a host that failed to start.
        if (HasFatalFailure()) return;
        place("toggle_pan_tadg");  // the sound bank
        place("gpws_ind_kt7m");
        place("gpws_kt7m");
        power(true);
        set_state("radio_altimeter_valid", 1);
        set("on_ground", 0);
        frames(1);
    }

    // Mode states back to none and the closure rate held at `rate` until the next sample,
    // which stays more than the case's frames away.
    void fresh_modes(int rate = 0) {
        // Modes 2 and 4 can hold an alert after its trigger has gone, so a state left by one row
        // would decide the code of the next.
        for (const char* m : {"gpws_mode1", "gpws_mode2", "gpws_mode4a", "gpws_mode4b", "gpws_mode4c", "gpws_mode5"})
            set_state(m, 0);
        set_state("gpws_alert_code", 0);
        set_state("gpws_closure_rate", rate);
        // The sampler would replace the rate written above with one worked out from the heights.
        // At tick 100 its next sample moves to 110, while the rows of the mode table run only two
        // frames.
        set_state("gpws_sampler_end_tick", get("tick18") + 10);
    }

    // Only the centre gear is written, and the mode states and closure rate are left as they are,
    // so a test can change the flight without clearing an alert that is being held.
    void fly(const Flight& f) {
        set("radio_altitude", f.ra_ft * metres_per_foot);
        set_state("vertical_speed_fpm", f.vs);
        set("indicated_airspeed", f.ias);
        set("flaps_angle", f.flaps);
        set("gear_centre_position", f.gear);
        set("glideslope_received", f.gs_received);
        set("glideslope_needle", f.needle);
        set("eng1_n1", f.n1_1);
        set("eng2_n1", f.n1_2);
    }

    // Changes the height alone, keeping the rest of the last flight; the jump is instant, so the
    // next sample across it would see a steep closure or climb.
    void ra(double feet) { set("radio_altitude", feet * metres_per_foot); }
    int code() { return static_cast<int>(state("gpws_alert_code")); }

    // Counts only play calls, so starting or stopping a loop of the same sound does not add to it.
    // The log keeps growing until clear_sounds, which has to come before the frames or click being
    // counted.
    int plays(const char* sound) const {
        int n = 0;
        for (const SoundCall& c : sound_calls(*module_))
            n += c.kind == call::play && c.sound == sound_index(sound) ? 1 : 0;
        return n;
    }
    void clear_sounds() { clear_sound_calls(*module_); }
};

// Codes begin with the mode: 10 and 12 are mode 1's sink rate and pull up, 20 and 22 mode 2's
// terrain and pull up, 410 and 412 gear up slow and fast, 420 and 422 the same for flaps, 50 the
// glide slope. Unnamed fields keep the Flight defaults, so the first row is 600 ft and -2000 fpm
// with gear down, flaps 30 and both engines at 95. Many rows come in pairs on either side of one
// limit.
const Case modes[] = {
    // Mode 1: descent rate.
    {"sink rate at 2000 fpm below 620 ft", {.ra_ft = 600, .vs = -2000}, 10},
    {"pull up at 2000 fpm below 425 ft", {.ra_ft = 400, .vs = -2000}, 12},
    {"2000 fpm above the sink-rate height", {.ra_ft = 630, .vs = -2000}, 0},
    {"exactly 1000 fpm is not a sink rate", {.ra_ft = 100, .vs = -1000}, 0},
    {"1800 fpm pulls up below 350 ft", {.ra_ft = 349, .vs = -1800}, 12},
    {"1800 fpm just above 350 ft is a sink rate", {.ra_ft = 352, .vs = -1800}, 10},
    {"no descent-rate alert above 2450 ft", {.ra_ft = 2460, .vs = -8000}, 0},
    {"nor at 10 ft and below", {.ra_ft = 9, .vs = -3000}, 0},
    // Mode 2: closure rate (clean configuration, no glide slope).
    {"terrain at 5000 fpm closure below 1433 ft", {.ra_ft = 1400, .flaps = 0, .closure_rate = -5000}, 20},
    {"pull up at 5000 fpm closure below 716 ft", {.ra_ft = 700, .flaps = 0, .closure_rate = -5000}, 22},
    {"5000 fpm closure above 1433 ft", {.ra_ft = 1440, .flaps = 0, .closure_rate = -5000}, 0},
    {"a closure under 2000 fpm gives nothing", {.ra_ft = 100, .flaps = 0, .closure_rate = -1990}, 0},
    {"9500 fpm closure below 1650 ft at 180 kt", {.ra_ft = 1600, .flaps = 0, .closure_rate = -9500}, 20},
    {"above the 1650 ft limit at 180 kt", {.ra_ft = 1700, .flaps = 0, .closure_rate = -9500}, 0},
    {"the limit reaches 2000 ft at 330 kt", {.ra_ft = 1950, .ias = 340, .flaps = 0, .closure_rate = -9500}, 20},
    {"flaps out hold mode 2 off", {.ra_ft = 700, .flaps = 4, .closure_rate = -5000}, 0},
    {"a glide slope holds mode 2 off", {.ra_ft = 700, .flaps = 0, .gear = 0, .gs_received = 1, .closure_rate = -5000}, 0},
    // Mode 4A: gear up.
    {"gear up slow with both engines at 95", {.ra_ft = 400, .ias = 150, .flaps = 0, .gear = 0}, 0},
    {"gear up slow with one engine at 85", {.ra_ft = 400, .ias = 150, .flaps = 0, .gear = 0, .n1_2 = 85}, 410},
    {"gear up slow above 500 ft", {.ra_ft = 510, .ias = 150, .flaps = 0, .gear = 0, .n1_2 = 85}, 0},
    {"gear up fast needs an engine under 80", {.ra_ft = 800, .ias = 250, .flaps = 0, .gear = 0, .n1_1 = 85, .n1_2 = 85}, 0},
    {"gear up fast below 857 ft", {.ra_ft = 800, .ias = 250, .flaps = 0, .gear = 0, .n1_1 = 75}, 412},
    {"gear up fast above 857 ft", {.ra_ft = 870, .ias = 250, .flaps = 0, .gear = 0, .n1_1 = 75}, 0},
    {"gear up at 30 ft and below", {.ra_ft = 29, .ias = 150, .flaps = 0, .gear = 0, .n1_1 = 75}, 0},
    // Mode 4B: gear down, flaps not at landing.
    {"flaps up slow below 245 ft", {.ra_ft = 200, .ias = 150, .flaps = 0, .n1_1 = 85}, 420},
    {"flaps up slow above 245 ft", {.ra_ft = 260, .ias = 150, .flaps = 0, .n1_1 = 85}, 0},
    {"flaps up at 200 kt below 496 ft", {.ra_ft = 450, .ias = 200, .flaps = 0, .n1_1 = 85}, 422},
    {"landing flaps hold mode 4B off", {.ra_ft = 200, .ias = 150, .flaps = 4, .n1_1 = 85}, 0},
    {"gear not fully down holds mode 4B off", {.ra_ft = 200, .ias = 150, .flaps = 0, .gear = 15000, .n1_1 = 85}, 0},
    // Mode 5: below the glide slope.
    {"80 below the slope at 500 ft", {.ra_ft = 500, .gs_received = 1, .needle = -81, .n1_1 = 60, .n1_2 = 60}, 50},
    {"on the slope at 500 ft", {.ra_ft = 500, .gs_received = 1, .needle = -79, .n1_1 = 60, .n1_2 = 60}, 0},
    {"at 120 ft -90 is not enough", {.ra_ft = 120, .gs_received = 1, .needle = -90, .n1_1 = 60, .n1_2 = 60}, 0},
    {"at 120 ft under -100", {.ra_ft = 120, .gs_received = 1, .needle = -101, .n1_1 = 60, .n1_2 = 60}, 50},
    {"at 151 ft the -80 rule", {.ra_ft = 151, .gs_received = 1, .needle = -90, .n1_1 = 60, .n1_2 = 60}, 50},
    {"not above 1000 ft", {.ra_ft = 1010, .gs_received = 1, .needle = -120, .n1_1 = 60, .n1_2 = 60}, 0},
    {"not at 100 ft and below", {.ra_ft = 99, .gs_received = 1, .needle = -120, .n1_1 = 60, .n1_2 = 60}, 0},
    {"not at go-around power", {.ra_ft = 500, .gs_received = 1, .needle = -120, .n1_1 = 60}, 0},
    {"not with the gear up", {.ra_ft = 500, .gear = 11000, .gs_received = 1, .needle = -120, .n1_1 = 60, .n1_2 = 60}, 0},
    {"a signal of 0.5 is no signal", {.ra_ft = 500, .gs_received = 0.5, .needle = -120, .n1_1 = 60, .n1_2 = 60}, 0},
    // Priority: the first mode in the table wins.
    {"sink rate before the glide slope", {.ra_ft = 500, .vs = -2000, .gs_received = 1, .needle = -120, .n1_1 = 60, .n1_2 = 60}, 10},
    {"closure before gear up", {.ra_ft = 400, .ias = 150, .flaps = 0, .gear = 0, .n1_1 = 75, .closure_rate = -5000}, 22},
    {"gear up before nothing else", {.ra_ft = 400, .vs = -900, .ias = 150, .flaps = 0, .gear = 0, .n1_1 = 75}, 410},
};

TEST_F(Gpws, EachModeTriggersAtItsHeightsAndLimits) {
    for (const Case& c : modes) {
        SCOPED_TRACE(c.name);
        fly(c.flight);
        fresh_modes(c.flight.closure_rate);
        clear_sounds();
        frames(2);
        EXPECT_EQ(code(), c.code);
        EXPECT_EQ(visible("gpws_ind_kt7m", pull_up_light), c.code != 0 && c.code != 50);
        EXPECT_EQ(visible("gpws_ind_kt7m", gs_light), c.code == 50);
        const char* voice = c.code == 50 ? "GPWSGLIDESLOPE" : "GPWSPULLUP";
        if (c.code != 0) {
            EXPECT_EQ(plays(voice), 2) << "the voice is asked for every frame";
        }
    }
}

TEST_F(Gpws, ModeFourKeepsItsStateWhileTheEnginesAreUp) {
    // This is the table's flight with one engine at 85, which gives 410. The same flight with both
    // engines at 95 gives 0 from a fresh start, so the 410 kept below comes from the stored state.
    fly({.ra_ft = 400, .ias = 150, .flaps = 0, .gear = 0, .n1_2 = 85});
    fresh_modes();
    frames(1);
    EXPECT_EQ(code(), 410);
    set("eng2_n1", 95);
    // Puts the next sample off again, so that the step from 400 to 600 ft below does not enter the
    // closure rate.
    set_state("gpws_sampler_end_tick", get("tick18") + 10);
    frames(2);
    EXPECT_EQ(code(), 410) << "the engines coming up do not clear it";
    ra(600);
    frames(1);
    EXPECT_EQ(code(), 0) << "climbing above the limit does";
}

TEST_F(Gpws, ClosureRateComesFromSamplesEighteenTicksApart) {
    fly({.ra_ft = 1500.7, .flaps = 0});
    frames(1);
    // An end tick of 0 has already passed, so the next frame takes a sample and the 18 ticks are
    // counted from a known point.
    set_state("gpws_sampler_end_tick", 0);
    frames(1);
    EXPECT_EQ(state("gpws_previous_ra"), 1500) << "whole feet, truncated";
    ra(1400);
    frames(18);
    // 100 ft in 18 ticks, one second, is 6000 fpm. Heights are whole feet, so each foot is worth
    // 60 fpm, and the range from -6000 to -5880 allows a difference of 98 to 100 ft.
    EXPECT_NEAR(state("gpws_closure_rate"), -5940, 60);
    EXPECT_EQ(code(), 20);

    // The host's clock going back (a flight reloaded) does not stop the sampler.
    set("tick18", 5);
    ra(1400);
    frames(1);
    // The new end is the clock's 5 plus 18. Keeping the old end tick would leave the sampler
    // waiting until the clock had caught up with it.
    EXPECT_EQ(state("gpws_sampler_end_tick"), 23);
}

TEST_F(Gpws, PullUpHoldsBetweenTheHeightsAndClearsAfterAClimb) {
    set("altitude", 3000);
    fly({.ra_ft = 700, .flaps = 0});
    // At a closure of 5000 fpm PULL UP comes below about 716 ft and TERRAIN below about 1433 ft,
    // so 700 ft gives code 22, and the current altitude is stored as the mark for the climb-out.
    fresh_modes(-5000);
    frames(1);
    EXPECT_EQ(code(), 22);
    EXPECT_EQ(state("gpws_mode2_altitude_mark"), 3000);
    // 1000 ft lies between the two heights, where a fresh start would give TERRAIN; code 22 can
    // stay only because mode 2 remembers its PULL UP.
    ra(1000);
    set("altitude", 3300);
    // Without this a sample across the jump from 700 to 1000 ft could replace the -5000 fpm, and
    // the alert would end for another reason than the climb.
    set_state("gpws_sampler_end_tick", get("tick18") + 10);
    frames(2);
    EXPECT_EQ(code(), 22) << "between the two heights PULL UP stays";
    set("altitude", 3301);
    // 3300 is exactly 300 ft above the mark and still holds; 3301 clears. Clearing and triggering
    // anew take separate frames, so the code is 0 for one frame before it becomes 20.
    frames(1);
    EXPECT_EQ(code(), 0) << "more than 300 ft climbed clears it";
    frames(1);
    EXPECT_EQ(code(), 20) << "the closure still stands: TERRAIN";
}

TEST_F(Gpws, HeightLossAfterTakeOff) {
    // Flaps and gear are up, but both engines stay at 95, which keeps mode 4A from triggering and
    // leaves the height loss to mode 4C.
    fly({.ra_ft = 0, .ias = 150, .flaps = 0, .gear = 0});
    set("on_ground", 1);
    frames(1);
    // The arming state is 2 on the ground, 1 in the climb after take-off and 0 once disarmed.
    EXPECT_EQ(state("gpws_mode4c_arming"), 2);
    set("on_ground", 0);
    for (double h : {100.0, 400.0, 800.0}) {
        ra(h);
        set_state("gpws_sampler_end_tick", get("tick18") + 10);
        frames(1);
    }
    EXPECT_EQ(state("gpws_mode4c_arming"), 1);
    EXPECT_NEAR(state("gpws_highest_ra"), 800, 1);
    // The highest height is 800 ft, so a quarter lost is 600 ft: 610 gives no alert, 590 does.
    ra(610);
    frames(1);
    EXPECT_EQ(code(), 0) << "less than a quarter lost";
    ra(590);
    frames(1);
    EXPECT_EQ(code(), 43);
    ra(1010);
    frames(1);
    EXPECT_EQ(state("gpws_mode4c_arming"), 0);
    ra(590);
    // The drop from 1010 to 590 ft would otherwise be sampled as a steep closure, and with the
    // flaps up mode 2 could then raise an alert of its own.
    set_state("gpws_sampler_end_tick", get("tick18") + 10);
    frames(1);
    EXPECT_EQ(code(), 0) << "disarmed above 1000 ft";

    // A go-around arms it in flight.
    set_state("ap_go_around", 1);
    frames(1);
    set_state("ap_go_around", 0);
    // The go-around flag is already off again, so the arming outlasts it. From 800 ft the quarter
    // is lost at 600 again, and 590 alerts.
    ra(800);
    frames(1);
    ra(590);
    frames(1);
    EXPECT_EQ(code(), 43);
}

TEST_F(Gpws, SelfTestOnTheGround) {
    fly({.ra_ft = 0});
    set("on_ground", 1);
    frames(1);
    clear_sounds();
    click("gpws_kt7m", 50, 65);
    frames(1);
    EXPECT_TRUE(visible("gpws_kt7m", test_lamp));
    EXPECT_EQ(plays("GPWSGLIDESLOPE"), 1);
    // The first message came on the frame after the click. These 35 frames must stay without the
    // second, which follows on the next one: 36 frames after the first, or two seconds at 18 a
    // second.
    frames(35);
    EXPECT_EQ(plays("GPWSPULLUP"), 0);
    frames(1);
    EXPECT_EQ(plays("GPWSPULLUP"), 1) << "two seconds later";
    EXPECT_TRUE(visible("gpws_kt7m", test_lamp));
    // The lamp stays lit through the second message and goes out within these 37 frames, when the
    // request and the phase return to 0 by themselves, ready for another test.
    frames(37);
    EXPECT_EQ(state("gpws_test_request"), 0);
    EXPECT_FALSE(visible("gpws_kt7m", test_lamp));
    EXPECT_EQ(state("gpws_test_phase"), 0);

    // Without the essential bus only the first message; a second click cancels.
    set_state("essential_bus_powered", 0);
    clear_sounds();
    click("gpws_kt7m", 50, 65);
    // 40 frames go past the point where the second message would come, so its absence is not just
    // a matter of waiting too little.
    frames(40);
    EXPECT_EQ(plays("GPWSGLIDESLOPE"), 1);
    EXPECT_EQ(plays("GPWSPULLUP"), 0);
    EXPECT_EQ(state("gpws_test_request"), 0);
    click("gpws_kt7m", 50, 65);
    frames(2);
    click("gpws_kt7m", 50, 65);
    frames(1);
    EXPECT_EQ(state("gpws_test_request"), 0);
    EXPECT_FALSE(visible("gpws_kt7m", test_lamp));
}

TEST_F(Gpws, SelfTestRefusedInFlightLowOrWithAnAlert) {
    struct Refusal {
        const char* name;
        double on_ground, ra_ft, vs, dc, ra_valid;
    };
    const Refusal refusals[] = {
        {"in flight at 1000 ft", 0, 1000, 0, 1, 1},
        {"with an alert in force", 1, 600, -2000, 1, 1},
        {"without DC", 1, 0, 0, 0, 1},
        {"without the radio altimeter", 1, 0, 0, 1, 0},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        fresh_modes();
        set("on_ground", r.on_ground);
        fly({.ra_ft = r.ra_ft, .vs = r.vs});
        set_state("dc_power_available", r.dc);
        set_state("radio_altimeter_valid", r.ra_valid);
        // This frame comes before the click so that the alert of the second row is already in
        // force when the button is pressed; its voice is then cleared from the log.
        frames(1);
        clear_sounds();
        click("gpws_kt7m", 50, 65);
        frames(1);
        EXPECT_EQ(state("gpws_test_request"), 0);
        EXPECT_EQ(plays("GPWSGLIDESLOPE"), 0);
    }
    // Well above the ground it runs.
    power(true);
    // The last two rows took away DC and the radio altimeter, so both must be back before the test
    // can be accepted in flight.
    set_state("radio_altimeter_valid", 1);
    fresh_modes();
    set("on_ground", 0);
    // At 3000 ft the test runs in flight, while the first row refused it at 1000 ft.
    fly({.ra_ft = 3000});
    frames(1);
    clear_sounds();
    click("gpws_kt7m", 50, 65);
    frames(1);
    EXPECT_EQ(plays("GPWSGLIDESLOPE"), 1);
}

// A guard of 1 is open and 0 closed. The first click only lifts the guard and leaves the switch at
// 1; it takes a second one to move it to OFF. Going back needs two clicks as well, one for the
// switch and one for the guard.
TEST_F(Gpws, GuardsCloseOnlyOverTheSwitchAtOn) {
    struct Step {
        int x, y;
        double guard, position;
        const char* sound;
    };
    // The G/S switch: open, OFF, ON side twice (ON, then the guard closes), and a click on
    // the ON side of the closed guard leaves it closed.
    const Step steps[] = {
        {50, 120, 1, 1, nullptr},       {50, 120, 1, 0, "CLICK"},     {50, 120, 1, 0, nullptr},
        {50, 170, 1, 1, "CLICK"},       {50, 170, 0, 1, "CACHEMETAL"}, {50, 170, 0, 1, "CACHEMETAL"},
    };
    for (const Step& s : steps) {
        clear_sounds();
        click("gpws_kt7m", s.x, s.y);
        EXPECT_EQ(state("gs_guard"), s.guard);
        EXPECT_EQ(state("gs_switch"), s.position);
        // Both sounds are checked at each step, so an extra one fails too. A null means that
        // neither plays, and it is tested before the std::string is built, since building one from
        // a null pointer is undefined.
        for (const char* sound : {"CLICK", "CACHEMETAL"})
            EXPECT_EQ(plays(sound), s.sound && std::string(s.sound) == sound ? 1 : 0) << sound;
    }
    EXPECT_EQ(state("gpws_switch"), 1) << "the GPWS switch did not move";
}

TEST_F(Gpws, PowerOrRadioAltimeterLossFreezesTheAlert) {
    fly({.ra_ft = 600, .vs = -2000});
    fresh_modes();
    frames(1);
    ASSERT_EQ(code(), 10);

    // The radio altimeter lost: the alert and its light stay, silent, whatever the aircraft does.
    set_state("radio_altimeter_valid", 0);
    // Level flight would end the sink rate on the next evaluated frame, so a code that stays at 10
    // shows that the modes are not being evaluated.
    set_state("vertical_speed_fpm", 0);
    clear_sounds();
    frames(3);
    EXPECT_EQ(code(), 10);
    EXPECT_TRUE(visible("gpws_ind_kt7m", pull_up_light));
    EXPECT_EQ(plays("GPWSPULLUP"), 0);
    set_state("radio_altimeter_valid", 1);
    frames(1);
    EXPECT_EQ(code(), 0) << "evaluated anew";

    // DC lost: the code stays derived from the frozen modes, the lights go out.
    set_state("vertical_speed_fpm", -2000);
    frames(1);
    ASSERT_EQ(code(), 10);
    power(false);
    set_state("vertical_speed_fpm", 0);
    // Unlike the radio altimeter loss above, where the light stays lit, a power loss darkens both
    // lights while the code underneath remains 10.
    frames(2);
    EXPECT_EQ(code(), 10);
    EXPECT_FALSE(visible("gpws_ind_kt7m", pull_up_light));
    EXPECT_FALSE(visible("gpws_ind_kt7m", gs_light));
}

TEST_F(Gpws, NotANumberFromTheHostIsNoAlert) {
    // On its own this flight gives code 10. No frame runs before the inputs are replaced, so no
    // alert can be stored first, and a code of 0 comes from the NaN values alone.
    fly({.ra_ft = 600, .vs = -2000});
    for (const char* var : {"radio_altitude", "indicated_airspeed", "flaps_angle", "gear_centre_position",
                            "glideslope_needle", "eng1_n1", "eng2_n1", "altitude", "tick18"})
        set(var, nan);
    set_state("vertical_speed_fpm", nan);
    frames(3);
    EXPECT_EQ(code(), 0);
    // A rate that had become NaN would fail here, so the sampler has to turn bad heights and a bad
    // clock into a plain 0.
    EXPECT_EQ(state("gpws_closure_rate"), 0);
    EXPECT_FALSE(visible("gpws_ind_kt7m", pull_up_light));
}

TEST_F(Gpws, IndicatorTogglesTheWindowClickAreas) {
    click("gpws_ind_kt7m", 10, 10);
    EXPECT_EQ(state("window_click_areas_shown"), 1);
    click("gpws_ind_kt7m", 50, 20);
    EXPECT_EQ(state("window_click_areas_shown"), 0);
    // Any value other than 0 counts as shown, so the click takes 7 to 0. The two positions clicked
    // above show that the button covers more than one spot of the gauge.
    set_state("window_click_areas_shown", 7);
    click("gpws_ind_kt7m", 10, 10);
    EXPECT_EQ(state("window_click_areas_shown"), 0);
}

}  // namespace
}  // namespace panelhost::testing
