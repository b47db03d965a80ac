// The landing gear handle (UP, NEUTRAL, DOWN) and the gear warning horn. The handle
// commands the host's gear only with green pressure; in the air without it the gear is
// held where it is nearest, or, on the red circuit with the emergency lever pulled, may
// only go on extending.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"
#include "hydraulics/landing_gear.h"
#include "sound/sound.h"

namespace kt7m {
KT7M_STATE(landing_gear, KT7M_LANDING_GEAR_STATE)
}

namespace kt7m::gauges {
namespace {

// Handle pictures.
constexpr u8 neutral = 0, down = 1, up = 2;

#define GEARH_STATE(X)                 \
    X(u8, gear_handle_picture, 0)      \
    X(u32, gear_position, 0)           \
    X(u32, gear_highest_position, 0)
KT7M_STATE(Gearh_kt7m, GEARH_STATE)

constexpr u16 handle_pressure = 1750;  // the handle commands the gear above this
constexpr u16 green_lost_below = 1751;
constexpr u16 red_lost_below = 951;
constexpr double held_up_below = 5000.0, held_down_above = 15000.0;
constexpr double emergency_locked = 16300.0;
constexpr double horn_throttle = 0.19, horn_flaps = 20.0;

// Chain order of each picture set: DOWN, NEUTRAL, UP.
constexpr int day_first = 1, night_first = 4;
constexpr auto chain = make_chain(
    background(0x5770),
    icon(0x5810, 0, 134).hidden(), icon(0x5800, 0, 112), icon(0x5780, 0, 0).hidden(),
    icon(0x5840, 0, 134).hidden(), icon(0x5830, 0, 112).hidden(), icon(0x5820, 0, 0).hidden());

constexpr int chain_index(u8 picture) { return picture == down ? 0 : picture == up ? 2 : 1; }

template <u8 Picture, word Key>
void move_handle() {
    gear_handle_picture = Picture;
    if (green_pressure > handle_pressure) host::send_key_event(Key);
}
void to_neutral() { gear_handle_picture = neutral; }

constinit auto mouse = mouse_areas(
    area(0, 0, 15, 102, cursor::up, click::left, on_click<move_handle<up, key::gear_up>>),
    area(0, 102, 15, 54, cursor::hand, click::left, on_click<to_neutral>),
    area(0, 156, 15, 107, cursor::down, click::left, on_click<move_handle<down, key::gear_down>>));

// Without pressure the gear stays at the end it is nearest to.
void hold_at_nearer_end(double centre, double left) {
    gear_transit_lights_inhibit = 1;
    if (centre > 0.0 && left < held_up_below) host::send_key_event(key::gear_up);
    if (left > held_down_above && left < gear::down_and_locked) host::send_key_event(key::gear_down);
}

// On the emergency extension the gear free-falls: a position below the highest one seen
// is pushed back down.
void emergency_extension(double left) {
    if (left > 0.0 && left < emergency_locked) {
        gear_transit_lights_inhibit = 0;
        if (gear_position > gear_highest_position) {
            gear_highest_position = gear_position;
        } else if (gear_position < gear_highest_position) {
            host::send_key_event(key::gear_down);
            gear_highest_position = gear_position;
        }
    } else if (left >= emergency_locked) {
        gear_transit_lights_inhibit = 1;
    }
}

void gear_horn(double centre, double left, double right) {
    const bool idle = host::read(hostvar::throttle_lever_1) <= horn_throttle ||
                      host::read(hostvar::throttle_lever_2) <= horn_throttle;
    const bool wanted = idle && host::read(hostvar::flaps_angle) > horn_flaps && centre == 0.0 && left == 0.0 &&
                        right == 0.0;
    if (wanted && dc_power_available == 1)
        sound::loop(sound::Sound::KLAXONGEAR);
    else
        sound::stop(sound::Sound::KLAXONGEAR);
}

void update(const Gauge& g) {
    const double centre = host::read(hostvar::gear_centre_position);
    const double left = host::read(hostvar::gear_left_position);
    const double right = host::read(hostvar::gear_right_position);
    gear_position = to_int<u32>(left);

    const bool in_air = host::read(hostvar::on_ground) == 0.0;
    if (in_air && green_pressure < green_lost_below) {
        if (red_pressure < red_lost_below)
            hold_at_nearer_end(centre, left);
        else if (emergency_gear_lever == 1)
            emergency_extension(left);
        else
            hold_at_nearer_end(centre, left);
    } else {
        gear_transit_lights_inhibit = 0;
        if (host::read(hostvar::gear_handle_position) > 0.0)
            gear_handle_picture = down;
        else
            gear_handle_picture = centre == 0.0 && left == 0.0 && right == 0.0 ? neutral : up;
    }

    gear_horn(centre, left, right);
    g.show_day_night(day_first, night_first, 3, chain_index(gear_handle_picture), night_lighting == 1);
}

}  // namespace
KT7M_GAUGE(Gearh_kt7m, 15, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
