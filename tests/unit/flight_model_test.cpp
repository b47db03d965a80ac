// The host's aircraft on its own, placed in flight: what its controls, engines and flaps do
// to it in the host's own signs, the receivers at known points of the navigation world, the
// autopilot's heading hold, and that the same inputs give the same numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "host_autopilot.h"
#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

constexpr double frame = 1.0 / 18.0;
constexpr int frames_per_second = 18;

void run(HostModel& host, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * frames_per_second); ++i) {
        host.process();
        host.step(frame);
    }
}

// In level flight at 5000 ft and 200 kt heading 090, 20 nm out, both engines at 75 % N1.
void airborne(HostModel& host, double ias_kt = 200.0) {
    host.set(tok::eng1_n1, 75.0);
    host.set(tok::eng2_n1, 75.0);
    host.set(tok::gear_handle_position, 0.0);
    for (std::uint32_t t : {tok::gear_centre_position, tok::gear_left_position, tok::gear_right_position})
        host.set(t, 0.0);
    host.request_placement(Placement{20.0, 5000.0, ias_kt, 90.0});
    run(host, frame);
}

struct ControlCase {
    const char* what;
    void (*act)(HostModel&);
    double ias_kt;
    std::uint32_t token;  // what moves
    double low, high;     // where it is after 10 s
};

const ControlCase control_cases[] = {
    {"the placement holds level flight", [](HostModel&) {}, 200, tok::heading, 89.9, 90.1},
    {"thrust beyond the drag climbs slowly", [](HostModel&) {}, 200, tok::vertical_speed, 1.0 * 256, 6 * 256},
    {"idle thrust descends", [](HostModel& h) { h.set(tok::eng1_n1, 25.0), h.set(tok::eng2_n1, 25.0); }, 200, tok::vertical_speed, -30 * 256, -1.0 * 256},
    {"a stronger left engine yaws right", [](HostModel& h) { h.set(tok::eng2_n1, 40.0); }, 200, tok::heading, 90.5, 120},
    {"and the ball runs left", [](HostModel& h) { h.set(tok::eng2_n1, 40.0); }, 200, tok::turn_coordinator_ball, -127, -1},
    {"a positive aileron banks left", [](HostModel& h) { h.set(tok::aileron_position, 4000); }, 200, tok::bank_attitude, 5, 80},
    {"and turns left", [](HostModel& h) { h.set(tok::aileron_position, 4000); }, 200, tok::heading, 0, 89},
    {"the turn needle reads left", [](HostModel& h) { h.set(tok::aileron_position, 4000); }, 200, tok::turn_rate, -1200, -50},
    {"a positive rudder yaws left", [](HostModel& h) { h.set(tok::rudder_position, 4000); }, 200, tok::heading, 0, 89.5},
    {"flaps add lift: it climbs faster", [](HostModel& h) { h.set(tok::flaps_angle, 20.0); }, 200, tok::vertical_speed, 8 * 256, 60 * 256},
    {"a negative elevator pitches up", [](HostModel& h) { h.set(tok::elevator_position, -4000); }, 200, tok::pitch_attitude, -40, -2},
    {"a full pull slow stalls", [](HostModel& h) { h.set(tok::elevator_position, -16383); }, 140, tok::stall_warning, 1, 1},
};

class Controls : public testing::TestWithParam<ControlCase> {};

TEST_P(Controls, MoveTheAircraftTheHostsWay) {
    const ControlCase& c = GetParam();
    HostModel host;
    airborne(host, c.ias_kt);
    c.act(host);
    run(host, 10.0);
    const double v = host.get(c.token);
    EXPECT_GE(v, c.low) << c.what;
    EXPECT_LE(v, c.high) << c.what;
    EXPECT_EQ(host.get(tok::on_ground), 0.0);
}

INSTANTIATE_TEST_SUITE_P(FlightModel, Controls, testing::ValuesIn(control_cases));

TEST(FlightModel, LoadsParkedAtTheThreshold) {
    HostModel host;
    run(host, 2.0);
    EXPECT_EQ(host.get(tok::on_ground), 1.0);
    EXPECT_EQ(host.get(tok::indicated_airspeed), 0.0);
    EXPECT_NEAR(host.get(tok::altitude), 420.0, 1e-6);
    EXPECT_EQ(host.get(tok::heading), 270.0);
    EXPECT_EQ(host.get(tok::radio_altitude), 0.0);
    // ISA at 420 ft: 14.2 degrees C.
    EXPECT_NEAR(host.get(tok::outside_air_temperature), 14.17, 0.05);
}

// The ground rises along the centreline: the radio altimeter reads the height above it,
// straight between the points and level beyond the last; ground that rises above the
// aircraft puts it on the ground there, never below.
TEST(FlightModel, TheRadioAltimeterReadsTheTerrainUnderThePath) {
    constexpr double metres_per_foot = 0.3048;
    TerrainProfile ridge;
    ridge.points[0] = {0.0, 420.0};
    ridge.points[1] = {30.0, 3420.0};  // 100 ft a nautical mile
    ridge.count = 2;
    HostModel host;
    host.set_terrain(ridge);
    airborne(host);  // 20 nm out at 5000 ft: the ground at 2420 ft
    EXPECT_NEAR(host.get(tok::radio_altitude), (5000.0 - 2420.0) * metres_per_foot, 1.0);
    EXPECT_NEAR(host.get(tok::altitude), 5000.0, 1.0);

    host.request_placement(Placement{40.0, 5000.0, 200.0, 90.0});  // beyond the last point
    run(host, frame);
    EXPECT_NEAR(host.get(tok::radio_altitude), (5000.0 - 3420.0) * metres_per_foot, 1.0);

    TerrainProfile wall;
    wall.points[0] = {0.0, 6000.0};
    wall.count = 1;
    host.set_terrain(wall);
    run(host, frame);
    EXPECT_EQ(host.get(tok::on_ground), 1.0);
    EXPECT_NEAR(host.get(tok::altitude), 6000.0, 1e-6);
    EXPECT_EQ(host.get(tok::radio_altitude), 0.0);
}

TEST(NavWorld, LocalizerGlideSlopeAndDmeOnTheApproach) {
    HostModel host;
    host.set(tok::nav1_frequency_bcd, 0x1030);
    host.set(tok::nav1_obs_course, 270);
    // 5 nm out on the centreline, on the 3 degree slope from the glide slope antenna 300 m
    // in from the threshold; the DME stands 300 m beyond the 2800 m runway's far end.
    const double gs_distance_m = 5.0 * 1852.0 + 300.0;
    const double on_slope_ft = 420.0 + gs_distance_m * std::tan(3.0 * 3.14159265358979 / 180.0) / 0.3048;
    host.request_placement(Placement{5.0, on_slope_ft, 150.0, 270.0});
    run(host, frame);
    EXPECT_EQ(static_cast<std::uint32_t>(host.get(tok::nav1_station_flags)) & 0xC0u, 0xC0u);
    EXPECT_NEAR(host.get(tok::nav1_cdi_needle), 0.0, 1.0);
    EXPECT_NEAR(host.get(tok::glideslope_needle), 0.0, 6.0);
    EXPECT_NEAR(host.get(tok::dme_distance), 5.0 + 3100.0 / 1852.0, 0.1);

    // 600 ft lower: below the slope, the needle asks to fly up (negative).
    HostModel low;
    low.set(tok::nav1_frequency_bcd, 0x1030);
    low.request_placement(Placement{5.0, on_slope_ft - 600.0, 150.0, 270.0});
    run(low, frame);
    EXPECT_LT(low.get(tok::glideslope_needle), -60.0);
}

TEST(HostAutopilot, HeadingHoldTurnsToItsReferenceAndLevelsTheWings) {
    HostModel host;
    airborne(host);
    host.set(tok::autopilot_master, 1.0);
    host.set(tok::autopilot_heading_hold, 1.0);
    host.set_named(heading_reference, 30.0);
    run(host, 5.0);
    EXPECT_GT(host.get(tok::bank_attitude), 5.0);  // a left turn: left wing down
    run(host, 90.0);
    EXPECT_NEAR(host.get(tok::heading), 30.0, 1.0);
    EXPECT_NEAR(host.get(tok::bank_attitude), 0.0, 1.0);
}

TEST(FlightModel, TheSameInputsGiveTheSameNumbers) {
    auto fly = [](HostModel& host) {
        airborne(host);
        host.set(tok::aileron_position, -3000);
        host.set(tok::eng1_n1, 60.0);
        run(host, 30.0);
    };
    HostModel a, b;
    fly(a);
    fly(b);
    for (std::uint32_t t : {tok::altitude, tok::heading, tok::indicated_airspeed, tok::bank_attitude,
                            tok::vertical_speed, tok::turn_coordinator_ball})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.get(t)), std::bit_cast<std::uint64_t>(b.get(t))) << t;
}

}  // namespace
}  // namespace panelhost
