// SPOILERS: the ground spoiler handle. Armed on the ground it deploys the ground
// spoilers on a rejected take-off (the left engine seen at 85 % N1 or more, then its
// throttle pulled back); armed in the air it deploys them at touchdown. The named
// variable "gnd_spoilers_extract" tells the rest of the simulator they are out.
#include "framework/gauge.h"
#include "framework/numeric.h"
#include "hydraulics/flight_controls.h"

namespace kt7m {
KT7M_STATE(flight_controls, KT7M_FLIGHT_CONTROLS_STATE)
}

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::flight_controls;

#define SPOILH_STATE(X) X(f64, gnd_spoilers_extract_value, 0.0)
KT7M_STATE(spoilh_kt7m, SPOILH_STATE)

constexpr char extract_name[] = "gnd_spoilers_extract";

namespace handle {
constexpr u8 stowed = 0, armed = 1, deployed = 2;
}
namespace arming {
constexpr u8 none = 0, on_ground = 1, in_flight = 2;
}

// The ground spoilers work below this radio altitude (metres) only.
constexpr double working_altitude = 1700.0;
// The named variable is cleared from this radio altitude (metres) up.
constexpr double clear_altitude = 5.0;
constexpr u32 take_off_n1 = 85;
constexpr double throttle_back = 1000.0;
constexpr double spoilers_full = 16382.0;
constexpr u8 disarm_light_frames = 10;

constexpr int pulled = 1, stowed_picture = 2;

constexpr auto chain = make_chain(
    background(0x1810),
    icon(0x1830, 0, 81).hidden(),  // handle pulled
    icon(0x1820, 0, 0));           // handle stowed

void arm() {
    gnd_spoiler_handle = handle::armed;
    gnd_spoiler_arming = on_ground() ? arming::on_ground : arming::in_flight;
}

void disarm() {
    gnd_spoiler_handle = handle::stowed;
    gnd_spoiler_arming = arming::none;
    gnd_spoiler_peak_n1 = 0;
    gnd_spoiler_light_timer = disarm_light_frames;
}

constinit auto mouse = mouse_areas(area(0, 0, 63, 56, cursor::down, click::left, on_click<disarm>),
                                   area(0, 56, 63, 57, cursor::up, click::left, on_click<arm>));

void set_extract(double value) {
    host::set_named(extract_name, value);
    gnd_spoilers_extract_value = value;
}

void deploy() {
    gnd_spoiler_handle = handle::deployed;
    if (host::read(hostvar::spoiler_left_position) < spoilers_full) host::send_key_event(key::spoilers_on, 0);
    if (gnd_spoilers_extract_value == 0.0) set_extract(1.0);
    gnd_spoiler_peak_n1 = 0;
    gnd_spoiler_arming = arming::on_ground;
}

void run_ground_spoilers() {
    gnd_spoilers_extract_value = host::get_named(extract_name);
    const bool ground = on_ground();
    const bool working = dc_available() && green_available();

    if (gnd_spoiler_handle == handle::armed && ground) {
        const double n1 = host::read(hostvar::eng1_n1);
        if (static_cast<double>(gnd_spoiler_peak_n1) < n1) gnd_spoiler_peak_n1 = to_int<u32>(n1);
    }

    const bool rejected_take_off = gnd_spoiler_handle == handle::armed && ground &&
                                   gnd_spoiler_arming == arming::on_ground && gnd_spoiler_peak_n1 >= take_off_n1 &&
                                   host::read(hostvar::throttle_axis_1) < throttle_back && working;
    const bool touchdown = ground && gnd_spoiler_arming == arming::in_flight && working;
    if (rejected_take_off || touchdown) deploy();

    if (gnd_spoilers_extract_value == 1.0) {
        if (gnd_spoiler_arming == arming::none && working)
            set_extract(0.0);
        else if (green_pressure <= green_working_pressure)
            set_extract(0.0);
    }
    if (host::read(hostvar::radio_altitude) >= clear_altitude && gnd_spoilers_extract_value == 1.0)
        set_extract(0.0);
}

void update(const Gauge& g) {
    // The pilot has put the deployed spoilers away: the ground spoilers disarm.
    if (gnd_spoiler_retract_state == 1) {
        gnd_spoiler_arming = arming::none;
        gnd_spoiler_retract_state = 0;
        gnd_spoiler_peak_n1 = 0;
        gnd_spoiler_handle = handle::stowed;
    }

    if (host::read(hostvar::radio_altitude) < working_altitude) run_ground_spoilers();

    const bool is_pulled = gnd_spoiler_arming != arming::none;
    g.show(pulled, is_pulled);
    g.show(stowed_picture, !is_pulled);
}

}  // namespace
KT7M_GAUGE(spoilh_kt7m, 63, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
