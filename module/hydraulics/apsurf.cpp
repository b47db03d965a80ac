// The autopilot's surface indicators: what the autopilot asks of the rudder, ailerons
// and elevator, shown while it is engaged. The needles have no scale: the host turns
// them by the value itself.
#include "framework/gauge.h"
#include "hydraulics/flight_controls.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::flight_controls;

// Drives three separate gauges, for rudder, aileron and elevator, through one shared update
// template. Each frame follow hands a gauge's host signal and its stored value to
// follow_ap_signal, and the needle's callback then draws that value within the limits of its own
// surface.
#define APSURF_STATE(X)                       \
    X(f64, ap_rudder_needle_value, 0.0)       \
    X(f64, ap_aileron_needle_value, 0.0)      \
    X(f64, ap_elevator_needle_value, 0.0)
KT7M_STATE(apsurf_kt7m, APSURF_STATE)

template <TokenRecord& Signal, double& Value>
void follow(const Gauge&) {
    follow_ap_signal(Signal, Value);
}

constexpr ElementDecl ap_needle(word bitmap, std::int32_t px, std::int32_t py, ElementCallback value) {
    return needle(bitmap, px, py).value(value);
}

// The limits apply to the drawn value: a rudder value of 50 is drawn at 45.
constexpr auto rud_chain = make_chain(
    background(0x5740), ap_needle(0x5730, 27, 22, clamped_needle<ap_rudder_needle_value, -45.0, 45.0>).pivot(5, -1));
constexpr auto ail_chain = make_chain(
    background(0x5700), ap_needle(0x5680, 27, 27, clamped_needle<ap_aileron_needle_value, -40.0, 40.0>).pivot(14, 5));
// The elevator's range is uneven, from -26 to 63, so its limits cannot be replaced by one
// symmetric figure.
constexpr auto elev_chain = make_chain(
    background(0x5720), ap_needle(0x5710, 22, 27, clamped_needle<ap_elevator_needle_value, -26.0, 63.0>).pivot(-1, 5));

// The value named here must be the one the same gauge's chain draws; a mismatched pair would still
// compile, but would feed another gauge's needle.
constexpr auto follow_rudder = on_update<follow<hostvar::ap_rudder_signal, ap_rudder_needle_value>>;
constexpr auto follow_aileron = on_update<follow<hostvar::ap_aileron_signal, ap_aileron_needle_value>>;
constexpr auto follow_elevator = on_update<follow<hostvar::ap_elevator_signal, ap_elevator_needle_value>>;

constinit auto rud_mouse = mouse_areas(help(surface_help_id));
constinit auto ail_mouse = mouse_areas(help(surface_help_id));
constinit auto elev_mouse = mouse_areas(help(surface_help_id));

}  // namespace
KT7M_GAUGE(apsurf_rud_kt7m, 36, rud_chain, rud_mouse, follow_rudder)
KT7M_GAUGE(apsurf_ail_kt7m, 36, ail_chain, ail_mouse, follow_aileron)
KT7M_GAUGE(apsurf_elev_kt7m, 36, elev_chain, elev_mouse, follow_elevator)
}  // namespace kt7m::gauges
