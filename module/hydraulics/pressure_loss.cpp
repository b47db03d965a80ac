#include "hydraulics/pressure_loss.h"

#include "framework/aircraft_state.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::hydraulics {
namespace {

constexpr u16 green_lost_at = 1750;  // at this pressure and below
constexpr u16 blue_lost_at = 1750;
constexpr u16 yellow_lost_below = 1900;
constexpr u16 red_spent_below = 950;

namespace auto_brake {
inline constexpr u8 none = 0, applied = 1, released_by_pedal = 2;
}

void send(word event, word value = 0) { host::send_key_event(event, value); }

// Without green pressure nothing holds the spoilers out: a little extension closes,
// more is blown back by the airflow, and on the ground they stay out but not fully.
void blow_down_spoilers(double spoiler, double airspeed) {
    if (spoiler < 3000) {
        if (spoiler >= 1) send(key::spoilers_off);
    } else if (airspeed > 60) {
        if (spoiler > 4000) send(key::spoilers_set, 7000);
    } else if (spoiler > 6000 && spoiler < 16382) {
        send(key::spoilers_on);
    }
}

void freeze_flight_controls(double on_ground) {
    flight_controls_frozen = 1;
    if (on_ground == 1.0) {
        if (host::read(hostvar::aileron_position) != 0.0) send(key::aileron_center);
        if (host::read(hostvar::elevator_position) != 0.0) send(key::elevator_set, 0);
    } else if (on_ground == 0.0) {
        send(key::aileron_center);
        send(key::rudder_set, 0);
        send(key::elevator_set, 0);
    }
}

// The module takes off only the brake it set itself, and only while that brake is on:
// a brake the pilot's pedal already released, or the pilot's own parking brake, is left
// as it is.
void release_auto_brake(double parking) {
    if (hyd_auto_park_brake == auto_brake::applied && parking > 0) send(key::brake_lock_toggle);
    hyd_auto_park_brake = auto_brake::none;
}

}  // namespace

void run_pressure_loss_effects() {
    const double on_ground = host::read(hostvar::on_ground);
    const double airspeed = finite_or(host::read(hostvar::indicated_airspeed), 0.0);
    const double parking = host::read(hostvar::parking_brake_position);
    const double pedal = host::read(hostvar::brake_left_position);
    bool applied_this_frame = false;

    if (green_pressure <= green_lost_at) {
        blow_down_spoilers(host::read(hostvar::spoiler_left_position), airspeed);

        if (on_ground == 1.0 && airspeed >= 10 && airspeed <= 60 && red_pressure < red_spent_below &&
            host::read(hostvar::rudder_position) != 0.0)
            send(key::rudder_center);

        if (red_pressure < red_spent_below) {
            if (hyd_auto_park_brake == auto_brake::none && parking == 0.0) {
                send(key::brake_lock_toggle);
                hyd_auto_park_brake = auto_brake::applied;
                applied_this_frame = true;
            }
        } else if (hyd_auto_park_brake != auto_brake::none) {
            release_auto_brake(parking);
        }

        if (blue_pressure <= blue_lost_at && yellow_pump1_pressure < yellow_lost_below &&
            yellow_pump2_pressure < yellow_lost_below)
            freeze_flight_controls(on_ground);
        else
            flight_controls_frozen = 0;
    } else {
        if (hyd_auto_park_brake != auto_brake::none) release_auto_brake(parking);
        flight_controls_frozen = 0;
    }

    // The pilot's pedal releases the automatic brake. The host shows a brake set earlier in
    // this same frame only on the next one.
    if (hyd_auto_park_brake == auto_brake::applied && pedal > 5000) {
        if (applied_this_frame || parking > 0) send(key::brake_lock_toggle);
        hyd_auto_park_brake = auto_brake::released_by_pedal;
    }
}

}  // namespace kt7m::hydraulics
