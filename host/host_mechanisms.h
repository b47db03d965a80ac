// Host mechanisms that travel at a rate after their command: the flaps after their handle
// (the notch events and the emergency selector's flaps up and down), the spoilers after
// theirs, the host's hydraulic flag, the brake pressure the brake indicator shows, the
// main door, and the clock that the clock-set events move.
//
// As with the gear, a mechanism belongs to its model from its next command: a value a
// script writes stands until then.
#pragma once

#include <cstdint>

namespace panelhost {

class HostModel;

namespace mechanism {
inline constexpr double flaps_degrees_per_second = 2.5;
inline constexpr double spoiler_travel_seconds = 1.5;     // stowed to full
inline constexpr double hydraulic_flag_seconds = 1.5;     // 0 to 1
inline constexpr double brake_pressure_seconds = 0.6;     // no pressure to full
inline constexpr double door_travel_seconds = 4.0;        // closed to open
inline constexpr double full_handle = 16383.0;
}  // namespace mechanism

// A host variable moving at a constant rate towards a target.
struct Travel {
    std::uint32_t token = 0;
    double target = 0.0;
    double per_second = 0.0;
    bool driven = false;
    double written = 0.0;

    void command(HostModel& host, double to);
    void step(HostModel& host, double seconds);
};

void install_host_mechanisms(HostModel& host);

}  // namespace panelhost
