// The small world the host's receivers hear: one airport of our own invention with one
// runway and its ILS, a VOR/DME and an NDB nearby. Every figure is in nav_world.cpp, in one
// table, with its units; nothing here comes from a real chart.
//
// Positions are on a flat local plane in metres: x east, y north, origin at the threshold of
// runway 27. Bearings are true and equal to magnetic (no variation in this world).
#pragma once

#include <cstdint>

#include "host_model.h"

namespace panelhost {

namespace nav {
// The field: elevation in feet and the runway the aircraft loads on.
inline constexpr double field_elevation_ft = 420.0;
inline constexpr double runway_heading_deg = 270.0;
inline constexpr double runway_length_m = 2800.0;
}  // namespace nav

enum class StationKind { vor, localizer, ndb };

struct Station {
    const char* ident;
    StationKind kind;
    double frequency;        // MHz for VOR and localizer, kHz for an NDB
    double x_m, y_m;         // antenna
    double elevation_ft;
    double range_nm;
    double course_deg;       // localizer front course; unused otherwise
    double full_scale_deg;   // deviation at a full needle
    bool has_dme;
    // Glide slope of a localizer: its antenna, its angle (0: none).
    double gs_x_m, gs_y_m, gs_angle_deg;
};

struct Marker {
    double x_m, y_m;
    double value;  // marker_beacon: 1 outer, 2 middle, 3 inner
};

const Station* stations(std::size_t& count);
const Marker* markers(std::size_t& count);

// The aircraft where the receivers are: position, altitude (feet, true) and heading (degrees).
struct ReceiverPosition {
    double x_m, y_m, altitude_ft, heading_deg;
};

// The NAV, DME, ADF, marker and glide-slope variables from the position and the tuned
// frequencies (NAV1, NAV2 as their BCD words, the ADF expressions). Its cells are taken at
// install, so that an update looks nothing up.
class NavReceivers {
public:
    explicit NavReceivers(HostModel& host);
    void update(HostModel& host, const ReceiverPosition& at);

private:
    struct NavCells {
        HostCell bcd, obs;
        ModelCell cdi, to_from, flags, bearing, dme;
    };
    void receive_nav(NavCells& c, const ReceiverPosition& at, bool with_glideslope);
    NavCells nav1_, nav2_;
    ModelCell gs_needle_, gs_received_, marker_, adf1_bearing_, dme1_;
};

// An angle in degrees brought into -180..180: the turn from one bearing to another.
double wrap180(double deg);

// The BCD frequency word of a NAV head (0x1090: 110.90 MHz) in MHz; 0 for a word that is
// not BCD.
double nav_frequency_mhz(std::uint32_t bcd);

}  // namespace panelhost
