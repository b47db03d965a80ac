#include "host_autopilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/numeric.h"
#include "tokens.h"

namespace panelhost {
namespace {

using kt7m::finite_or;
constexpr double rad = std::numbers::pi / 180.0;
constexpr double full_control = 16383.0;
constexpr double fpm_per_ms = 60.0 / 0.3048;

// Lateral: bank wanted per degree of heading error, the intercept angle a needle asks for,
// and how hard the ailerons work for a degree of bank error.
constexpr double bank_per_heading_error = 1.5;
constexpr double max_intercept_deg = 30.0;
constexpr double intercept_per_needle = 30.0 / 64.0;  // half a needle: the full intercept
constexpr double aileron_per_bank_error = 1.0 / (22.5 * rad);
constexpr double max_aileron = 0.5;
// Vertical: vertical speed wanted per foot from the altitude reference near it (a capture
// that eases in), the glide slope's correction per needle unit, and the path loop's gains.
constexpr double capture_fpm_per_ft = 4.0;
constexpr double glide_fpm_per_needle = 4.0;
constexpr double path_gain = 2.9;       // elevator pull per radian of path error
constexpr double path_integral = 1.5;   // per second
constexpr double max_path = 10.0 * rad;
constexpr double max_pitch = 18.0 * rad;
constexpr double go_around_lever = 0.95;
// The glide slope is captured once its needle comes this close to the centre; until then
// the altitude hold keeps the aircraft where it is, below or above the beam.
constexpr double glide_capture_needle = 10.0;
constexpr double localizer_flag = 0x80;


bool on(const HostCell& c) { return c.get() == 1.0; }

}  // namespace

HostAutopilot::HostAutopilot(HostModel& host) {
    master_ = host.cell(tok::autopilot_master);
    wing_leveler_ = host.cell(tok::autopilot_wing_leveler);
    heading_hold_ = host.cell(tok::autopilot_heading_hold);
    nav_hold_ = host.cell(tok::autopilot_nav_hold);
    altitude_hold_ = host.cell(tok::autopilot_altitude_hold);
    approach_hold_ = host.cell(tok::autopilot_approach_hold);
    glideslope_hold_ = host.cell(tok::autopilot_glideslope_hold);
    go_around_inhibit_ = host.cell(tok::autopilot_go_around_inhibit);
    cdi_ = host.cell(tok::nav1_cdi_needle);
    obs_ = host.cell(tok::nav1_obs_course);
    flags_ = host.cell(tok::nav1_station_flags);
    to_from_ = host.cell(tok::nav1_to_from);
    gs_needle_ = host.cell(tok::glideslope_needle);
    gs_received_ = host.cell(tok::glideslope_received);
    lever_[0] = host.cell(tok::throttle_lever_1);
    lever_[1] = host.cell(tok::throttle_lever_2);
    aileron_ = host.cell(tok::aileron_position);
    elevator_ = host.cell(tok::elevator_position);
    altitude_ = host.cell(tok::altitude);
    heading_ref_ = host.register_named(heading_reference);
    altitude_ref_ = host.register_named(altitude_reference);
    vs_ref_ = host.register_named(vs_reference);
}

// The bank the lateral hold wants, degrees; NaN when no lateral hold is on.
double HostAutopilot::lateral_bank(HostModel& host, const FlightState& s) const {
    const double heading = s.heading() / rad;
    const bool localizer = (static_cast<std::uint32_t>(flags_.get()) & static_cast<std::uint32_t>(localizer_flag)) != 0;
    const bool tracking = (on(approach_hold_) && localizer) || (on(nav_hold_) && to_from_.get() != 0.0);
    double wanted_heading = 0.0;
    if (go_around_) return 0.0;
    if (tracking) {
        const double intercept =
            std::clamp(finite_or(cdi_.get(), 0.0) * intercept_per_needle, -max_intercept_deg, max_intercept_deg);
        wanted_heading = finite_or(obs_.get(), 0.0) + intercept;
    } else if (on(heading_hold_)) {
        wanted_heading = finite_or(host.get_named(heading_ref_), 0.0);
    } else if (on(wing_leveler_) || on(approach_hold_) || on(nav_hold_)) {
        return 0.0;
    } else {
        return std::nan("");
    }
    return std::clamp(bank_per_heading_error * wrap180(wanted_heading - heading), -autopilot::max_bank_deg,
                      autopilot::max_bank_deg);
}

void HostAutopilot::step(HostModel& host, const FlightState& s, double seconds) {
    const double dt = std::clamp(finite_or(seconds, 0.0), 0.0, 1.0);
    if (!on(master_) || s.on_ground) {
        go_around_ = glide_captured_ = false;
        pitch_engaged_ = roll_engaged_ = false;
        return;
    }
    const bool approach = on(approach_hold_);
    if (!approach) go_around_ = false;
    if (approach && !on(go_around_inhibit_) && finite_or(lever_[0].get(), 0.0) >= go_around_lever &&
        finite_or(lever_[1].get(), 0.0) >= go_around_lever)
        go_around_ = true;

    const bool glide_heard = approach && on(glideslope_hold_) && gs_received_.get() == 1.0;
    if (!glide_heard) glide_captured_ = false;
    else if (std::fabs(finite_or(gs_needle_.get(), 0.0)) <= glide_capture_needle) glide_captured_ = true;

    // Roll.
    const double bank_wanted = lateral_bank(host, s);
    if (std::isnan(bank_wanted)) {
        if (roll_engaged_) aileron_.set(0.0);
        roll_engaged_ = false;
    } else {
        roll_engaged_ = true;
        const double aileron =
            std::clamp((bank_wanted * rad - s.bank) * aileron_per_bank_error, -max_aileron, max_aileron);
        aileron_.set(-aileron * full_control);  // the host's positive aileron rolls left
    }

    // Pitch: a flight path wanted, from the vertical speed the hold asks for.
    const double v = std::max(s.tas, 30.0);
    double path_wanted = 0.0;
    bool pitching = true;
    if (go_around_) {
        path_wanted = autopilot::go_around_pitch_deg * rad - s.alpha;
    } else if (glide_captured_) {
        const double ground_fpm = v * std::cos(s.path) * fpm_per_ms;
        const double vs = -ground_fpm * std::tan(autopilot::glide_slope_deg * rad) -
                          glide_fpm_per_needle * finite_or(gs_needle_.get(), 0.0);
        path_wanted = std::asin(std::clamp(vs / fpm_per_ms / v, -0.5, 0.5));
    } else if (on(altitude_hold_)) {
        // The vertical-speed reference is flown with its sign, eased in near the altitude
        // reference when it leads there; a reference of 0 climbs or descends to the altitude at
        // the default rate. The cockpit's pitch hold relies on this: it sends a far altitude in
        // the direction the aircraft is going and steers through the vertical speed alone.
        const double error_ft = finite_or(host.get_named(altitude_ref_), 0.0) - finite_or(altitude_.get(), 0.0);
        const double reference = finite_or(host.get_named(vs_ref_), 0.0);
        const double capture = error_ft * capture_fpm_per_ft;
        double vs = reference;
        if (reference == 0.0)
            vs = std::clamp(capture, -autopilot::default_vertical_speed_fpm, autopilot::default_vertical_speed_fpm);
        else if ((reference > 0.0) == (error_ft > 0.0))
            vs = reference > 0.0 ? std::min(reference, capture) : std::max(reference, capture);
        path_wanted = std::asin(std::clamp(vs / fpm_per_ms / v, -0.5, 0.5));
    } else {
        pitching = false;
    }
    if (!pitching) {
        pitch_engaged_ = false;
        return;
    }
    if (!pitch_engaged_) pull_trim_ = -std::clamp(finite_or(elevator_.get(), 0.0) / full_control, -1.0, 1.0);
    pitch_engaged_ = true;
    path_wanted = std::clamp(path_wanted, -max_path, std::min(max_path * 1.5, max_pitch - s.alpha));
    const double error = path_wanted - s.path;
    pull_trim_ = std::clamp(pull_trim_ + path_integral * error * dt, -1.0, 1.0);
    const double pull = std::clamp(pull_trim_ + path_gain * error, -1.0, 1.0);
    elevator_.set(-pull * full_control);
}

}  // namespace panelhost
