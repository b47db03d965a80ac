/*
 * Moves flaps, spoilers, hydraulic flag, door and brake pressure gradually towards their targets,
 * and runs the clock. One Mechanisms object is shared by the key handlers and the update hook: a
 * handler sets a target through Travel::command, and each update moves the value towards it
 * through Travel::step. Both sides compare what the host holds with what they last wrote, to
 * notice a change made elsewhere. The clock has no target; it adds up elapsed seconds and
 * publishes whole hours and minutes.
 */
#include "host_mechanisms.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "flap_detents.h"
#include "framework/numeric.h"
#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

using kt7m::finite_or;
constexpr double seconds_per_day = 86400.0;
constexpr double seconds_per_hour = 3600.0;
constexpr double seconds_per_minute = 60.0;

struct Mechanisms {
    Travel flaps_left{tok::flaps_angle, 0.0, mechanism::flaps_degrees_per_second};
    Travel flaps_right{tok::flaps_right_angle, 0.0, mechanism::flaps_degrees_per_second};
    // The rate is the full range over the travel time: 16383 in 1.5 s is 10922 units a second, so
    // half a handle takes 0.75 s.
    Travel spoiler_left{tok::spoiler_left_position, 0.0, mechanism::full_handle / mechanism::spoiler_travel_seconds};
    Travel spoiler_right{tok::spoiler_right_position, 0.0, mechanism::full_handle / mechanism::spoiler_travel_seconds};
    Travel hydraulic{tok::host_hydraulic_pressure, 0.0, 1.0 / mechanism::hydraulic_flag_seconds};
    Travel door{tok::main_door_open, 0.0, 1.0 / mechanism::door_travel_seconds};
    Travel brake_pressure{tok::brake_indicator, 0.0, mechanism::full_handle / mechanism::brake_pressure_seconds};
    // The clock: seconds of the day, as the clock's hour and minute last showed them.
    double clock_seconds = 0.0;
    // What publish_clock last put in the host. A different reading in step_clock means someone
    // else set the time.
    double hour_written = 0.0, minute_written = 0.0;

    void step(HostModel& host, double seconds) {
        for (Travel* t : {&flaps_left, &flaps_right, &spoiler_left, &spoiler_right, &hydraulic, &door})
            t->step(host, seconds);
        // The brakes build pressure after the pedals and the parking brake, and let it go; a
        // pressure a script set stands until the next brake event.
        if (brake_pressure.driven) {
            // The strongest of the two pedals and the parking brake wins: 4000, 0 and 16383 give
            // 16383. The target is worked out afresh on each update, so a pedal released later
            // lets the pressure fall without another event.
            const double wanted = std::max({finite_or(host.get(tok::brake_left_position), 0.0),
                                            finite_or(host.get(tok::brake_right_position), 0.0),
                                            finite_or(host.get(tok::parking_brake_position), 0.0)});
            brake_pressure.target = std::clamp(wanted, 0.0, mechanism::full_handle);
            brake_pressure.step(host, seconds);
        }
        step_clock(host, seconds);
    }

    // The clock runs with simulated time; an hour or minute that someone else set is taken
    // as the new time.
    void step_clock(HostModel& host, double seconds) {
        const double hour = finite_or(host.get(tok::clock_hour), 0.0);
        const double minute = finite_or(host.get(tok::clock_minute), 0.0);
        // The time taken over starts at second 0 of its minute, and out-of-range values go to the
        // nearest end: hour 25 becomes 23.
        if (hour != hour_written || minute != minute_written)
            set_clock(std::clamp(std::floor(hour), 0.0, 23.0) * seconds_per_hour +
                      std::clamp(std::floor(minute), 0.0, 59.0) * seconds_per_minute);
        set_clock(clock_seconds + std::clamp(finite_or(seconds, 0.0), 0.0, 1.0));
        publish_clock(host);
    }
    // Wraps any number of seconds into one day. fmod keeps the sign, so -60 needs a day added and
    // becomes 86340, which is 23:59.
    void set_clock(double s) {
        s = std::fmod(s, seconds_per_day);
        clock_seconds = s < 0.0 ? s + seconds_per_day : s;
    }
    void publish_clock(HostModel& host) {
        const double hour = std::floor(clock_seconds / seconds_per_hour);
        const double minute = std::floor((clock_seconds - hour * seconds_per_hour) / seconds_per_minute);
        host.set(tok::clock_hour, hour);
        host.set(tok::clock_minute, minute);
        hour_written = hour;
        minute_written = minute;
    }
    void move_clock(HostModel& host, double by) {
        // A step of zero seconds first takes in an hour or minute set from outside, which the
        // publish below would otherwise overwrite.
        step_clock(host, 0.0);
        // Setting the clock starts its minute afresh.
        const double minute_start = std::floor(clock_seconds / seconds_per_minute) * seconds_per_minute;
        set_clock(minute_start + by);
        publish_clock(host);
    }
};

}  // namespace

// On taking over, the present position is recorded as written; otherwise the next step would see a
// difference and let go. A command during travel only changes the target, and the motion goes on
// from where it is.
void Travel::command(HostModel& host, double to) {
    if (!driven) written = host.get(token);
    driven = true;
    target = to;
}

void Travel::step(HostModel& host, double seconds) {
    if (!driven) return;
    const double now = host.get(token);
    // Someone else moved it (NaN included): it is theirs until the next command.
    if (!(now == written)) {
        driven = false;
        return;
    }
    // One update counts for at most a second, so after a long pause the door, at 0.25 a second,
    // moves a quarter of its way at most.
    const double travel = per_second * std::clamp(finite_or(seconds, 0.0), 0.0, 1.0);
    const double next = now < target ? std::min(target, now + travel) : std::max(target, now - travel);
    host.set(token, next);
    // Read back rather than copied from next, because the host keeps word tokens as integers and
    // the comparison in the next step is exact.
    written = host.get(token);
}

void install_host_mechanisms(HostModel& host) {
    // The handlers and the update hook each hold a reference, which keeps the state alive after
    // this function returns.
    auto m = std::make_shared<Mechanisms>();
    install_flap_detents(host, [m](HostModel& h, double angle) {
        m->flaps_left.command(h, angle);
        m->flaps_right.command(h, angle);
    });
    using mechanism::full_handle;
    auto spoilers = [m](HostModel& h, double to) {
        m->spoiler_left.command(h, to);
        m->spoiler_right.command(h, to);
    };
    host.on_key(key::spoilers_on, [spoilers](HostModel& h, std::uint32_t) { spoilers(h, full_handle); });
    host.on_key(key::spoilers_off, [spoilers](HostModel& h, std::uint32_t) { spoilers(h, 0.0); });
    host.on_key(key::spoilers_set, [spoilers](HostModel& h, std::uint32_t v) {
        // Read as signed, so a negative value stows the spoilers: 0xFFFFFFFF is -1 and clamps to 0
        // instead of full.
        spoilers(h, std::clamp(static_cast<double>(static_cast<std::int32_t>(v)), 0.0, full_handle));
    });
    host.on_key(key::host_hydraulic_toggle, [m](HostModel& h, std::uint32_t) {
        // The present value decides only while the model is not driving the flag. During travel
        // the target decides, so a second toggle at 0.3 on the way up turns it back to 0.
        const double now = finite_or(h.get(tok::host_hydraulic_pressure), 0.0);
        // The flag heads for the end it is not heading for (or not at) already.
        const bool up = m->hydraulic.driven ? m->hydraulic.target > 0.5 : now >= 0.5;
        m->hydraulic.command(h, up ? 0.0 : 1.0);
    });
    host.on_key(key::main_door_toggle, [m](HostModel& h, std::uint32_t) {
        const double now = finite_or(h.get(tok::main_door_open), 0.0);
        const bool open = m->door.driven ? m->door.target > 0.5 : now >= 0.5;
        m->door.command(h, open ? 0.0 : 1.0);
    });
    host.on_key(key::clock_set_a_inc, [m](HostModel& h, std::uint32_t) { m->move_clock(h, seconds_per_hour); });
    host.on_key(key::clock_set_a_dec, [m](HostModel& h, std::uint32_t) { m->move_clock(h, -seconds_per_hour); });
    host.on_key(key::clock_set_b_inc, [m](HostModel& h, std::uint32_t) { m->move_clock(h, seconds_per_minute); });
    host.on_key(key::clock_set_b_dec, [m](HostModel& h, std::uint32_t) { m->move_clock(h, -seconds_per_minute); });
    for (std::uint32_t k : {key::host_brakes, key::parking_brake_toggle, key::brake_lock_toggle})
        host.on_key(k, [m](HostModel& h, std::uint32_t) {
            // Passing the old target changes nothing by itself: the event claims the pressure
            // again, and step then works out the target from the pedals and the parking brake.
            m->brake_pressure.command(h, m->brake_pressure.target);
        });
    // Parked: the brakes hold their pressure from the start.
    host.set(tok::brake_indicator, finite_or(host.get(tok::parking_brake_position), 0.0));
    // Claimed at once, so the pressure follows the pedals from the first update. This comes after
    // the set above because command records the value it finds.
    m->brake_pressure.command(host, host.get(tok::brake_indicator));
    host.on_update([m](HostModel& h, double seconds) { m->step(h, seconds); });
}

}  // namespace panelhost
