// The flight director through the host: the heading and VOR functions, the VOR bands and
// intercept angles, the glide vertical-speed command, the command bars by mode and power,
// the attitude spheres toppling and re-erecting, and the selector, TRIM and standby knob.
// Only these gauges are placed; the supplies are set as aircraft state.
#include <cmath>
#include <limits>

#include "host_fixture.h"

namespace panelhost::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// FD ADI chain positions.
enum Pos { face_day = 0, sphere, bank_scale, aircraft, fd_flag, gyro_flag, pitch_bar, roll_bar, index_day,
           face_night, index_night };

class FlightDirector : public HostTest {
protected:
    FlightDirector() { supplied_by({"ac_phase_a_powered", "ac_phase_c_powered", "tadg_running"}); }

    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* g : {"fdadi_kt7m", "fdadimini_kt7m", "fdsw_kt7m", "fdtrim_kt7m", "horiz_sec_kt7m"})
            place(g);
        power(true);
        set("heading", 90.0);
        set("nav1_obs_course", 90.0);
        set("radio_altitude", 1000.0);
        set("indicated_airspeed", 130.0);
    }

};

TEST_F(FlightDirector, HeadingFunctionStepsByError) {
    struct Case {
        unsigned bug;
        double heading, bank;
        double error, step, roll;
    } cases[] = {
        {90, 89.6, 0.0, 0.0, 0, 0.0},      // within half a degree: no error
        {90, 89.4, 7.0, 0.6, 0, 0.6},
        {93, 90.0, 7.0, 3.0, 1, 3.0},      // exactly 3: the error itself
        {94, 90.9, 7.0, 3.1, 5, 12.0},     // beyond 3: step + bank
        {87, 90.0, -2.0, -3.0, -1, -3.0},
        {80, 90.0, 0.0, -10.0, -10, -10.0},
        {80, 90.5, 1.0, -10.5, -15, -14.0},
        {120, 90.0, 0.0, 30.0, 25, 25.0},
        {5, 350.0, 0.0, 15.0, 15, 15.0},   // round north
        {350, 5.0, 0.0, -15.0, -15, -15.0},
        {270, 90.0, 0.0, -180.0, -25, -25.0},  // a heading below 180: 180 becomes -180
        {90, 270.0, 0.0, 180.0, 25, 25.0},
        {90, 400.0, 0.0, 180.0, 25, 25.0},     // off the compass: the last error stays
        {90, nan, 0.0, 180.0, 25, 25.0},
        {100, 90.0, nan, 10.0, 10, 10.0},      // no bank from the host: the step alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bug << " " << c.heading);
        set_state("hsi_heading_bug", c.bug);
        set("heading", c.heading);
        set("bank_attitude", c.bank);
        frames(1);
        EXPECT_NEAR(state("fd_heading_error"), c.error, 1e-9);
        EXPECT_EQ(state("fd_heading_step"), c.step);
        EXPECT_NEAR(state("fd_heading_roll_command"), c.roll, 1e-9);
    }
}

TEST_F(FlightDirector, VorBandsFollowTheDmeDistance) {
    struct Case {
        double dme;
        int localizer;
        double w0;
    } cases[] = {
        {300.0, 0, 20.0}, {600.0, 0, 50.0}, {150.0, 0, 10.0}, {600.0, 1, 99.0}, {0.0, 0, 0.0}, {nan, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dme);
        set_state("nav1_is_localizer", c.localizer);
        set("dme_distance", c.dme);
        frames(1);
        EXPECT_NEAR(state("fd_course_width_0"), c.w0, 1e-9);
        EXPECT_NEAR(state("fd_course_width_1"), c.w0 / 3, 1e-9);
    }
}

TEST_F(FlightDirector, InterceptAngleAndVorHeadingByDeviation) {
    // No wind: the corrected course is the course, 90.
    set("ground_velocity_x", 0.0);
    set("ground_velocity_z", 0.0);
    set("dme_distance", 180.0);  // W0 12, W1 4, W2 2.67, W3 1.78
    struct Case {
        double deviation;
        int angle;
        unsigned heading;
    } cases[] = {
        {12.0, 20, 110},  {-12.0, 20, 70},  {4.0, 15, 105}, {3.0, 15, 105}, {-2.0, 10, 80},
        {12.5, 0, 90},    {0.0, 0, 90},     {nan, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviation);
        set("nav1_cdi_needle", c.deviation);
        frames(1);
        EXPECT_EQ(state("fd_intercept_angle"), c.angle);
        EXPECT_EQ(state("fd_vor_heading"), c.heading);
    }
    // Turning 20 degrees is a step: the autopilot is told a correction runs, until the
    // distance goes.
    set("nav1_cdi_needle", 12.0);
    frames(1);
    EXPECT_EQ(state("fd_vor_step"), 25);
    EXPECT_EQ(state("fd_vor_correcting"), 1);
    set("dme_distance", 0.0);
    frames(1);
    EXPECT_EQ(state("fd_vor_correcting"), 0);
    EXPECT_EQ(state("fd_vor_heading"), 90);
}

TEST_F(FlightDirector, DriftCorrectedCourse) {
    struct Case {
        double x, z, course, corrected;
    } cases[] = {
        {0.0, 0.5, 90.0, 90.0},      // too slow to have a drift
        {1.0, 1.0, 90.0, 45.0},      // arc cosine of 0.707: 45
        {1.0, 1.0, 10.0, 325.0},     // past north
        {1.0, -1.0, 90.0, 135.0},
        {1.0, -1.0, 340.0, 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.course);
        set("ground_velocity_x", c.x);
        set("ground_velocity_z", c.z);
        set("nav1_obs_course", c.course);
        frames(1);
        EXPECT_NEAR(state("fd_corrected_course"), c.corrected, 1e-4);
    }
}

TEST_F(FlightDirector, GlideCommandByRadioAltitude) {
    set("indicated_airspeed", 130.0);
    const double nominal = -(130.0 / 2 * 10 * 1.30048);
    set("vertical_speed", -300.0);
    set("radio_altitude", 250.0);
    frames(1);
    EXPECT_NEAR(state("fd_nominal_descent"), nominal, 1e-9);
    EXPECT_EQ(state("fd_glide_vs_command"), 0.0);  // state 0
    set_state("fd_glide_state", 1);
    frames(1);
    EXPECT_NEAR(state("fd_glide_vs_command"), nominal, 1e-9);
    // Held at each height as the aircraft passes it.
    set("vertical_speed", -600.0);
    set("radio_altitude", 230.0);
    frames(1);
    set("vertical_speed", -900.0);
    set("radio_altitude", 210.0);
    frames(1);
    set("vertical_speed", -1200.0);
    set("radio_altitude", 100.0);
    frames(1);
    EXPECT_NEAR(state("fd_glide_vs_command"), (-300.0 - 600.0 - 900.0) / 3, 1e-9);
    set("radio_altitude", 20.0);
    frames(1);
    EXPECT_NEAR(state("fd_glide_vs_command"), nominal, 1e-9);
    set("radio_altitude", nan);
    frames(1);
    EXPECT_NEAR(state("fd_glide_vs_command"), nominal, 1e-9);
}

// Samples written near the largest double: their mean, and the pitch command taken from it
// below 200 m, stay numbers; so does the pitch command of a trim written at the limit.
TEST_F(FlightDirector, ValuesNearTheLargestDoubleKeepTheCommandsFinite) {
    const double big = std::numeric_limits<double>::max();
    for (double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        for (const char* s : {"fd_vs_sample_240", "fd_vs_sample_220", "fd_vs_sample_202"}) set_state(s, sign * big);
        set_state("fd_pitch_trim", sign * big);
        set("vertical_speed", 0.0);
        set("radio_altitude", 100.0);
        frames(1);
        EXPECT_TRUE(std::isfinite(state("fd_vs_sample_mean")));
        EXPECT_NEAR(state("fd_vs_sample_mean") / big, sign, 1e-12);
        EXPECT_TRUE(std::isfinite(state("fd_glide_pitch_command")));
        EXPECT_TRUE(std::isfinite(state("fd_pitch_command")));
    }
}

TEST_F(FlightDirector, CapturedGlideCommandIsSampledEveryTwentyTicks) {
    // On the front course with the glide slope: armed, then captured at the needle's 0.
    set("glideslope_received", 1.0);
    set("glideslope_needle", -5.0);
    set("vertical_speed", 0.0);
    set("radio_altitude", 1000.0);
    set("tick18", 100.0);
    frames(1);
    EXPECT_EQ(state("fd_glide_state"), 1);
    set("glideslope_needle", 0.0);
    frames(1);
    EXPECT_EQ(state("fd_glide_state"), 2);
    const double nominal = state("fd_nominal_descent");
    frames(1);  // first seen captured: the first deadline 20 ticks on
    const double a = state("fd_glide_timer_a");
    EXPECT_EQ(a, get("tick18") - 1.0 + 20.0);  // the host's clock has moved on one since
    struct Step {
        double tick, needle, command;
    } steps[] = {
        {a - 10.0, 5.0, nominal},         // before the deadline: unchanged
        {a, 5.0, nominal - 50.0},         // deadline A
        {a + 10.0, 15.0, nominal - 50.0},
        {a + 20.0, 15.0, -1500.0},        // deadline B
        {a + 30.0, -15.0, -1500.0},
        {a + 40.0, -15.0, 0.0},           // A again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tick);
        set("tick18", s.tick);
        set("glideslope_needle", s.needle);
        frames(1);
        EXPECT_EQ(state("fd_glide_state"), 2);
        EXPECT_NEAR(state("fd_glide_vs_command"), s.command, 1e-9);
    }
    // Turning away from the localizer's front course loses the capture.
    set("heading", 270.0);
    frames(1);
    EXPECT_EQ(state("fd_glide_state"), 0);
    EXPECT_EQ(state("fd_glide_timer_a"), 0.0);
}

TEST_F(FlightDirector, BarsRetractInSbAndFasterWithoutPower) {
    set_state("fd_roll_bar", 6.0);
    set_state("fd_pitch_bar", 6.0);
    frames(1);  // SB, powered
    EXPECT_EQ(state("fd_roll_bar"), 7.0);
    EXPECT_EQ(state("fd_pitch_bar"), 5.0);
    EXPECT_TRUE(visible("fdadi_kt7m", fd_flag));
    EXPECT_FALSE(visible("fdadi_kt7m", gyro_flag));
    power(false);
    frames(1);
    EXPECT_EQ(state("fd_roll_bar"), 9.0);
    EXPECT_EQ(state("fd_pitch_bar"), 3.0);
    EXPECT_TRUE(visible("fdadi_kt7m", gyro_flag));
    frames(10);
    EXPECT_EQ(state("fd_roll_bar"), 14.0);
    EXPECT_EQ(state("fd_pitch_bar"), -4.0);
    frames(1);  // the second ADI follows on its next frame
    EXPECT_TRUE(visible("fdadimini_kt7m", fd_flag));
    EXPECT_TRUE(visible("fdadimini_kt7m", gyro_flag));
}

TEST_F(FlightDirector, BarsFollowTheirTargetsByMode) {
    set("pitch_attitude", 0.0);
    set("bank_attitude", 0.0);
    set_state("hsi_heading_bug", 90);
    struct Case {
        int mode;
        double trim;
        double throttle;
        const char* roll_state;
        double roll_target, pitch_target;
    } cases[] = {
        {2, 0.0, 0.0, "fd_roll_state_fi", 6.0, 6.0},      // FI, level on the bug
        {2, 5.0, 0.0, "fd_roll_state_fi", 6.0, 5.0},      // TRIM 5: -20 -> bar 5
        {1, 0.0, 0.0, "fd_roll_state_bl", 6.0, 6.0},
        {3, -10.0, 0.0, "fd_roll_state_vor", 6.0, 8.0},
        {4, 0.0, 0.8, "fd_roll_state_fi", 6.0, 4.0},      // go-around: 10 degrees nose up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        set_state("fd_mode", c.mode);
        set_state("fd_pitch_trim", c.trim);
        set("throttle_lever_1", c.throttle);
        set_state("fd_roll_bar", 14.0);
        set_state("fd_pitch_bar", -4.0);
        // Each case acquires from scratch (a state left at 1 or 2 tracks slowly).
        for (const char* f : {"fd_roll_state_bl", "fd_roll_state_fi", "fd_roll_state_vor", "fd_roll_state_app",
                              "fd_pitch_state"})
            set_state(f, 0);
        frames(30);
        EXPECT_NEAR(state("fd_roll_bar"), c.roll_target, 1e-9);
        EXPECT_NEAR(state("fd_pitch_bar"), c.pitch_target, 1e-9);
        EXPECT_EQ(state(c.roll_state), 1);
        EXPECT_FALSE(visible("fdadi_kt7m", fd_flag));
        EXPECT_FALSE(visible("fdadi_kt7m", gyro_flag));
    }
    EXPECT_EQ(state("fd_go_around"), 1);
    EXPECT_EQ(state("fd_roll_state_app"), 2);
    // Tracking, the bar moves 0.025 a frame in profile H and 0.005 in profile V.
    set("throttle_lever_1", 0.0);
    set_state("fd_mode", 2);
    set_state("fd_roll_bar", 7.0);
    frames(1);
    EXPECT_NEAR(state("fd_roll_bar"), 6.975, 1e-9);
    set_state("fd_mode", 3);
    set_state("fd_roll_state_vor", 1);
    set_state("fd_roll_bar", 7.0);
    frames(1);
    EXPECT_NEAR(state("fd_roll_bar"), 6.995, 1e-9);
    // The roll bar acquires 1 unit a frame in profile H: from 14 it is first held at 11.
    set_state("fd_mode", 2);
    set_state("fd_roll_state_fi", 0);
    set_state("fd_roll_bar", 14.0);
    frames(1);
    EXPECT_EQ(state("fd_roll_bar"), 11.0);
}

TEST_F(FlightDirector, HostAttitudeFailuresShowTheFlagsWithoutToppling) {
    set_state("fd_mode", 2);
    set("bank_attitude", 10.0);
    set("attitude_failure_a", 1);
    frames(1);
    EXPECT_TRUE(visible("fdadi_kt7m", fd_flag));
    EXPECT_TRUE(visible("fdadi_kt7m", gyro_flag));
    EXPECT_TRUE(visible("horiz_sec_kt7m", 4));
    EXPECT_EQ(state("adi_bank_display"), 10.0);
    EXPECT_EQ(state("stby_bank_display"), 10.0);
}

TEST_F(FlightDirector, SpheresToppleAndReErect) {
    set("bank_attitude", 10.0);
    set("pitch_attitude", 1.0);
    frames(1);
    set_state("tadg_running", 0);
    frames(1);
    EXPECT_EQ(state("adi_bank_display"), 11.0);
    EXPECT_EQ(state("stby_bank_display"), 9.0);
    EXPECT_EQ(state("adi_pitch_display"), 0.0);
    frames(47);
    EXPECT_EQ(state("adi_bank_display"), 58.0);
    frames(1);
    EXPECT_EQ(state("adi_bank_display"), 60.0);
    EXPECT_EQ(state("stby_bank_display"), -30.0);
    EXPECT_TRUE(visible("horiz_sec_kt7m", 4));
    // Power back in level flight: the bank closes on 10 at a degree a frame, the pitch stays
    // toppled until it leaves 2.5 degrees.
    set_state("tadg_running", 1);
    frames(1);
    EXPECT_EQ(state("adi_bank_display"), 59.0);
    frames(60);
    EXPECT_EQ(state("adi_bank_display"), 10.0);
    EXPECT_EQ(state("adi_bank_toppled"), 0);
    EXPECT_EQ(state("stby_bank_display"), 10.0);
    EXPECT_EQ(state("adi_pitch_toppled"), 1);
    set("pitch_attitude", 3.0);
    frames(2);  // 1, then within 2 degrees
    EXPECT_EQ(state("adi_pitch_toppled"), 0);
    EXPECT_EQ(state("adi_pitch_display"), 3.0);
}

TEST_F(FlightDirector, StandbyReErectsFromAcrossTheTop) {
    // A bank between 150 and 180: the display runs down through -180 and closes on it.
    set("bank_attitude", 170.0);
    set_state("tadg_running", 0);
    frames(40);
    EXPECT_EQ(state("stby_bank_display"), -30.0);
    set_state("tadg_running", 1);
    frames(200);
    EXPECT_EQ(state("stby_bank_toppled"), 0);
    EXPECT_EQ(state("stby_bank_display"), 170.0);
}

TEST_F(FlightDirector, SelectorTrimAndStandbyKnob) {
    struct Click {
        int x, y;
        int mode;
    } clicks[] = {
        {10, 45, 0}, {10, 25, 1}, {25, 5, 2}, {55, 5, 3}, {80, 15, 4},
        {75, 50, 4},  // up arrow: not above APP
        {10, 70, 3}, {10, 70, 2}, {10, 70, 1}, {10, 70, 0}, {10, 70, 0},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        click("fdsw_kt7m", c.x, c.y);
        frames(1);
        EXPECT_EQ(state("fd_mode"), c.mode);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(visible("fdsw_kt7m", 2 + k), k == c.mode) << k;
    }
    set_state("fd_mode", 9);  // off the dial: shows SB
    frames(1);
    EXPECT_TRUE(visible("fdsw_kt7m", 2));

    for (int i = 0; i < 30; ++i) click("fdtrim_kt7m", 10, 10);
    EXPECT_EQ(state("fd_pitch_trim"), -23.0);
    click("fdtrim_kt7m", 40, 10);
    EXPECT_EQ(state("fd_pitch_trim"), 0.0);
    for (int i = 0; i < 30; ++i) click("fdtrim_kt7m", 70, 10);
    EXPECT_EQ(state("fd_pitch_trim"), 23.0);

    for (int i = 0; i < 12; ++i) click("horiz_sec_kt7m", 270, 300);
    frames(1);
    EXPECT_EQ(state("stby_symbol_knob"), 10);
    EXPECT_EQ(state("stby_symbol_position"), 20.0);
    for (int i = 0; i < 25; ++i) click("horiz_sec_kt7m", 320, 300);
    frames(1);
    EXPECT_EQ(state("stby_symbol_knob"), -10);
    EXPECT_EQ(state("stby_symbol_position"), 0.0);
}

TEST_F(FlightDirector, NightImages) {
    set_state("upper_light_level", 3);
    set_state("essential_bus_powered", 1);
    set_state("night_lighting", 1);
    frames(1);
    EXPECT_TRUE(visible("fdadi_kt7m", face_night));
    EXPECT_FALSE(visible("fdadi_kt7m", face_day));
    EXPECT_TRUE(visible("fdsw_kt7m", 9));   // knob at SB, night
    EXPECT_FALSE(visible("fdsw_kt7m", 2));
    EXPECT_TRUE(visible("fdtrim_kt7m", 2));
    EXPECT_TRUE(visible("horiz_sec_kt7m", 7));
    set_state("essential_bus_powered", 0);  // no supply for the selector's lights
    frames(1);
    EXPECT_TRUE(visible("fdsw_kt7m", 2));
    EXPECT_FALSE(visible("fdtrim_kt7m", 2));
}

}  // namespace
}  // namespace panelhost::testing
