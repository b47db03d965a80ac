// The host autopilot's servo loops: what the simulator's own autopilot does with the holds
// the module switches on, flying the flight model through its ailerons and elevator.
//
// With `autopilot_master` 1: the lateral hold (approach on a localizer, nav on NAV1's
// radial, heading to its reference, else the wing leveler) banks the aircraft towards what
// it wants; the vertical hold (the glide slope while the approach hold has one, else the
// altitude hold climbing or descending at its vertical-speed reference to its altitude
// reference and holding it) works the elevator. Go-around: with the approach hold on and
// both throttle levers at take-off power, and `autopilot_go_around_inhibit` not 1, it
// levels the wings and holds a climbing pitch until the approach hold goes off.
#pragma once

#include "flight_model.h"
#include "host_model.h"

namespace panelhost {

// The references of the holds as the module last set them, heading (degrees), altitude
// (feet) and vertical speed (feet per minute): named values of the host.
inline constexpr const char heading_reference[] = "autopilot_heading_reference";
inline constexpr const char altitude_reference[] = "autopilot_altitude_reference";
inline constexpr const char vs_reference[] = "autopilot_vs_reference";

namespace autopilot {
inline constexpr double max_bank_deg = 25.0;
inline constexpr double go_around_pitch_deg = 12.5;
inline constexpr double glide_slope_deg = 3.0;
inline constexpr double default_vertical_speed_fpm = 1500.0;
}  // namespace autopilot

class HostAutopilot {
public:
    explicit HostAutopilot(HostModel& host);
    void step(HostModel& host, const FlightState& state, double seconds);
    bool going_around() const { return go_around_; }
    bool glide_captured() const { return glide_captured_; }

private:
    double lateral_bank(HostModel& host, const FlightState& s) const;
    HostCell master_, wing_leveler_, heading_hold_, nav_hold_, altitude_hold_, approach_hold_, glideslope_hold_,
        go_around_inhibit_, cdi_, obs_, flags_, gs_needle_, gs_received_, lever_[2], aileron_, elevator_, altitude_,
        to_from_;
    std::uint32_t heading_ref_ = 0, altitude_ref_ = 0, vs_ref_ = 0;
    bool pitch_engaged_ = false, roll_engaged_ = false, go_around_ = false;
    bool glide_captured_ = false;  // the approach hold has met the glide slope and follows it
    double pull_trim_ = 0.0;  // the elevator pull the pitch loop has found the flight path needs
};

}  // namespace panelhost
