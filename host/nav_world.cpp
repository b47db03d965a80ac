#include "nav_world.h"

#include <cmath>
#include <numbers>

#include "adf_transponder_tuning.h"
#include "framework/numeric.h"
#include "tokens.h"

namespace panelhost {
namespace {

using kt7m::finite_or;

constexpr double metres_per_nm = 1852.0;
constexpr double metres_per_foot = 0.3048;
constexpr double degrees = 180.0 / std::numbers::pi;

// Valmoret, a field of this world only. Runway 27 runs west from its threshold at the origin;
// the localizer stands 300 m beyond its far end, the glide slope 300 m in from the threshold
// and 120 m to the south, the markers on the extended centreline to the east.
constexpr double loc_x = -(nav::runway_length_m + 300.0);
constexpr double gs_x = -300.0;
constexpr double gs_y = -120.0;
constexpr double outer_marker_x = 4.0 * metres_per_nm;
constexpr double middle_marker_x = 0.55 * metres_per_nm;

constexpr Station station_table[] = {
    // ident   kind                     freq    x        y         elev  range course scale dme  glide slope
    {"IVMR", StationKind::localizer, 110.30, loc_x, 0.0, 420.0, 25.0, 270.0, 2.5, true, gs_x, gs_y, 3.0},
    {"VMT", StationKind::vor, 113.60, 14000.0, 9000.0, 600.0, 80.0, 0.0, 10.0, true, 0, 0, 0},
    {"VM", StationKind::ndb, 335.0, outer_marker_x, 0.0, 420.0, 40.0, 0.0, 0.0, false, 0, 0, 0},
};
constexpr Marker marker_table[] = {
    {outer_marker_x, 0.0, 1.0},
    {middle_marker_x, 0.0, 2.0},
};
// A marker is heard inside a cone above it: this share of the height above it, at least
// the floor, as a horizontal radius.
constexpr double marker_cone = 0.8;
constexpr double marker_floor_m = 150.0;

// A needle's full deflection, and the glide slope's deviation at its full deflection.
constexpr double cdi_full = 127.0;
constexpr double gs_full = 119.0;
constexpr double gs_full_scale_deg = 0.7;
// The station flags of an ILS: localizer and glide slope.
constexpr std::uint32_t flag_localizer = 0x80;
constexpr std::uint32_t flag_glideslope = 0x40;
// Frequencies match when they are this close (MHz or kHz).
constexpr double tuning_tolerance = 0.005;
constexpr double adf_tolerance = 0.05;

// Within a turn of the range the remainder is the angle itself: no division then.
double wrap360(double deg) {
    if (!(deg > -360.0 && deg < 360.0)) deg = std::fmod(deg, 360.0);
    return deg < 0.0 ? deg + 360.0 : deg;
}

// Bearing from a point to another, degrees true 0..360.
double bearing_deg(double from_x, double from_y, double to_x, double to_y) {
    return wrap360(std::atan2(to_x - from_x, to_y - from_y) * degrees);
}

double slant_nm(const Station& s, const ReceiverPosition& at) {
    const double dx = at.x_m - s.x_m, dy = at.y_m - s.y_m;
    const double dz = (at.altitude_ft - s.elevation_ft) * metres_per_foot;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / metres_per_nm;
}

const Station* tuned(StationKind kind_a, StationKind kind_b, double frequency, double tolerance,
                     const ReceiverPosition& at) {
    for (const Station& s : station_table) {
        if (s.kind != kind_a && s.kind != kind_b) continue;
        if (std::fabs(s.frequency - frequency) > tolerance) continue;
        if (slant_nm(s, at) > s.range_nm) continue;
        return &s;
    }
    return nullptr;
}

}  // namespace

double wrap180(double deg) {
    if (!(deg > -360.0 && deg < 360.0)) deg = std::fmod(deg, 360.0);
    if (deg > 180.0) deg -= 360.0;
    if (deg < -180.0) deg += 360.0;
    return deg;
}

const Station* stations(std::size_t& count) {
    count = std::size(station_table);
    return station_table;
}
const Marker* markers(std::size_t& count) {
    count = std::size(marker_table);
    return marker_table;
}

double nav_frequency_mhz(std::uint32_t bcd) {
    // Four BCD digits after a leading 1: 0x1090 is 1 1 0 . 9 0.
    int value = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const std::uint32_t digit = (bcd >> shift) & 0xF;
        if (digit > 9) return 0.0;
        value = value * 10 + static_cast<int>(digit);
    }
    return 100.0 + value / 100.0;
}

NavReceivers::NavReceivers(HostModel& host) {
    auto out = [&host](std::uint32_t token) { return ModelCell(host.cell(token)); };
    nav1_ = {host.cell(tok::nav1_frequency_bcd), host.cell(tok::nav1_obs_course), out(tok::nav1_cdi_needle),
             out(tok::nav1_to_from),  out(tok::nav1_station_flags), out(tok::nav1_bearing), out(tok::dme_distance)};
    // NAV2 drives only the RMI's needle and its DME in this cockpit: no course, no needle.
    nav2_ = {host.cell(tok::nav2_frequency_bcd), HostCell(), ModelCell(), ModelCell(),
             out(tok::nav2_station_flags), out(tok::nav2_bearing), out(tok::dme2_distance)};
    gs_needle_ = out(tok::glideslope_needle);
    gs_received_ = out(tok::glideslope_received);
    marker_ = out(tok::marker_beacon);
    adf1_bearing_ = out(tok::adf1_bearing);
    dme1_ = out(tok::dme1_distance);
    if (host.evaluate(adf_radial_2_expression) == 0.0) host.set_expression(adf_radial_2_expression, 0.0);
}

void NavReceivers::receive_nav(NavCells& c, const ReceiverPosition& at, bool with_glideslope) {
    const double mhz = nav_frequency_mhz(static_cast<std::uint32_t>(c.bcd.get()));
    const Station* s = tuned(StationKind::vor, StationKind::localizer, mhz, tuning_tolerance, at);
    if (!s) {
        c.cdi.put(0.0);
        c.to_from.put(0.0);
        c.flags.put(0.0);
        c.bearing.put(0.0);
        c.dme.put(0.0);
        if (with_glideslope) {
            gs_needle_.put(0.0);
            gs_received_.put(0.0);
        }
        return;
    }
    const double radial = bearing_deg(s->x_m, s->y_m, at.x_m, at.y_m);
    const double to_station = wrap360(radial + 180.0);
    c.bearing.put(wrap360(to_station - at.heading_deg));
    c.dme.put(s->has_dme ? slant_nm(*s, at) : 0.0);

    // The deviation in the sense the needle shows it: positive, the course lies to the right.
    double deviation = 0.0;
    double to_from = 0.0;
    if (s->kind == StationKind::localizer) {
        deviation = wrap180(radial - (s->course_deg - 180.0));
        to_from = 1.0;
    } else {
        const double obs = finite_or(c.obs.get(), 0.0);
        const bool from = std::fabs(wrap180(radial - obs)) <= 90.0;
        deviation = from ? wrap180(obs - radial) : wrap180(radial - obs + 180.0);
        to_from = from ? 2.0 : 1.0;
    }
    const double needle = deviation / s->full_scale_deg * cdi_full;
    c.cdi.put(std::fmax(-cdi_full, std::fmin(cdi_full, needle)));
    c.to_from.put(to_from);
    std::uint32_t flags = 0;
    if (s->kind == StationKind::localizer) flags |= flag_localizer;
    if (s->gs_angle_deg > 0.0) flags |= flag_glideslope;
    c.flags.put(flags);

    if (!with_glideslope) return;
    if (s->gs_angle_deg > 0.0 && std::fabs(wrap180(radial - (s->course_deg + 180.0))) < 35.0) {
        const double dx = at.x_m - s->gs_x_m, dy = at.y_m - s->gs_y_m;
        const double height = (at.altitude_ft - s->elevation_ft) * metres_per_foot;
        const double angle = std::atan2(height, std::sqrt(dx * dx + dy * dy)) * degrees;
        const double g = (angle - s->gs_angle_deg) / gs_full_scale_deg * gs_full;
        gs_needle_.put(std::fmax(-gs_full, std::fmin(gs_full, g)));
        gs_received_.put(1.0);
    } else {
        gs_needle_.put(0.0);
        gs_received_.put(0.0);
    }
}

void NavReceivers::update(HostModel& host, const ReceiverPosition& at) {
    receive_nav(nav1_, at, true);
    receive_nav(nav2_, at, false);
    dme1_.put(nav1_.dme.get());

    // ADF 1 gives the relative bearing to its station; ADF 2 the same, as the radial
    // expression in radians.
    for (int i = 0; i < 2; ++i) {
        const double khz = host.evaluate(i == 0 ? adf1_frequency_expression : adf2_frequency_expression);
        const Station* s = tuned(StationKind::ndb, StationKind::ndb, khz, adf_tolerance, at);
        const double relative =
            s ? wrap360(bearing_deg(at.x_m, at.y_m, s->x_m, s->y_m) - at.heading_deg) : 0.0;
        if (i == 0) adf1_bearing_.put(relative);
        else host.set_expression(adf_radial_2_expression, relative / degrees);
    }

    double beacon = 0.0;
    for (const Marker& m : marker_table) {
        const double dx = at.x_m - m.x_m, dy = at.y_m - m.y_m;
        const double height = (at.altitude_ft - nav::field_elevation_ft) * metres_per_foot;
        const double radius = std::fmax(marker_floor_m, height * marker_cone);
        if (height > 0.0 && dx * dx + dy * dy <= radius * radius) beacon = m.value;
    }
    marker_.put(beacon);
}

}  // namespace panelhost
