// The two radio magnetic indicators, one artwork: the VOR RMI with its NAV1 and NAV2
// needles and the ADF RMI with its ADF 1 and ADF 2 needles. A needle without its
// receiver's supply, or on a localizer or glide-slope station, rests at 0.
#include <cmath>
#include <numbers>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "guidance/flags.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {
using ::kt7m::guidance::on;

#define VOR_STATE(X)                 \
    X(f64, rmi_card_heading, 0.0)    \
    X(f64, rmi_nav1_needle, 90.0)    \
    X(f64, rmi_nav2_needle, 90.0)
KT7M_STATE(vor_kt7m, VOR_STATE)

#define ADF_STATE(X)                   \
    X(f64, adf_card_heading, 0.0)      \
    X(f64, adf1_needle, 90.0)          \
    X(f64, adf2_needle, 90.0)          \
    X(f64, adf2_radial_radians, 0.0)   \
    X(f64, adf2_bearing, 0.0)
KT7M_STATE(adf_kt7m, ADF_STATE)

constexpr word ils_bits = 0x80 | 0x40;


// ---- Element chain ---------------------------------------------------------------------

// The needles turn at most 6 degrees an update; the value is the angle from the bitmap's
// arrow, hence the quarter turn taken off the bearing.
template <f64& Card, f64& Double, f64& Single>
constexpr auto rmi_chain() {
    return make_chain(
        background(0x4260),
        sprite(0x4270, 0, 0).centre(90, 90).value(needle_value<Card>, 2).scale(2, 1.0).texture_scale(1.3f, 1.3f),
        needle(0x4280, 90, 90).pivot(85, 19).limit(6).value(needle_value<Double>),
        needle(0x4300, 90, 90).pivot(85, 10).limit(6).value(needle_value<Single>));
}

constexpr auto vor_chain = rmi_chain<rmi_card_heading, rmi_nav1_needle, rmi_nav2_needle>();
constexpr auto adf_chain = rmi_chain<adf_card_heading, adf1_needle, adf2_needle>();
constinit auto vor_mouse = mouse_areas();
constinit auto adf_mouse = mouse_areas();

// ---- Per frame -------------------------------------------------------------------------

// A bearing as the needle's angle; a bearing the host cannot give leaves the needle at 0.
double needle_angle(double bearing) {
    if (!std::isfinite(bearing)) return 0.0;
    return bearing < 90.0 ? bearing - 90.0 + 360.0 : bearing - 90.0;
}

void set_card(f64& card) {
    if (on(ac_engine_instruments_powered) && on(tadg_running)) take_reading(card, host::read(hostvar::heading));
}

void vor_needle(f64& needle, u8 radio_bus, TokenRecord& flags, TokenRecord& bearing) {
    const bool vor = (host::read_word(flags) & ils_bits) == 0;
    needle = on(ac_phase_a_powered) && on(radio_bus) && vor ? needle_angle(host::read(bearing)) : 0.0;
}

void vor_update(const Gauge&) {
    set_card(rmi_card_heading);
    vor_needle(rmi_nav1_needle, radio_bus_1_powered, hostvar::nav1_station_flags, hostvar::nav1_bearing);
    vor_needle(rmi_nav2_needle, radio_bus_2_powered, hostvar::nav2_station_flags, hostvar::nav2_bearing);
}

void adf_update(const Gauge&) {
    set_card(adf_card_heading);
    adf1_needle = on(ac_phase_c_powered) && on(radio_bus_1_powered) ? needle_angle(host::read(hostvar::adf1_bearing))
                                                                     : 0.0;
    if (on(ac_phase_c_powered) && on(radio_bus_2_powered)) {
        // A radial the host cannot give, or one too big to turn into degrees, leaves the
        // last bearing.
        const double radial = host::evaluate("(A:ADF Radial:2,radians)");
        const double bearing = radial * 180.0 / std::numbers::pi;
        if (std::isfinite(bearing)) {
            adf2_radial_radians = radial;
            adf2_bearing = bearing;
        }
        adf2_needle = needle_angle(adf2_bearing);
    } else {
        adf2_needle = 0.0;
    }
}

}  // namespace
KT7M_GAUGE(vor_kt7m, 181, vor_chain, vor_mouse, on_update<vor_update>)
KT7M_GAUGE(adf_kt7m, 181, adf_chain, adf_mouse, on_update<adf_update>)
}  // namespace kt7m::gauges
