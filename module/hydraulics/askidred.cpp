// The red ANTI-SKID light: on the ground, with the host braking hard and a pedal let go
// below 5000, the light comes on after half a second. Its TEST button lights it, puts it
// out again, and clears a lit light that was not a test.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

#define ASKIDRED_STATE(X)              \
    X(u8, askid_red_light, 0)          \
    X(u8, askid_red_test, 0)           \
    X(u8, askid_red_timer, 0)          \
    X(u32, askid_red_deadline, 0)
KT7M_STATE(askidred_kt7m, ASKIDRED_STATE)

constexpr double hard_braking = 16000;   // brake_indicator above
constexpr double pedal_let_go = 5000;    // a pedal below
constexpr double arming_ticks = 9;

constexpr auto chain = make_chain(background(0x3340), icon(0x3350, 17, 156, flags::lamp).hidden());

void test() {
    if (askid_red_test == 0 && askid_red_light != 1)
        askid_red_test = 1;
    else if (askid_red_test == 1)
        askid_red_test = 0;
    else
        askid_red_light = 0;
}

constinit auto mouse = mouse_areas(area(11, 151, 31, 19, cursor::hand, click::left, on_click<test>));

bool arming() {
    if (host::read(hostvar::on_ground) != 1.0) return false;
    if (!(host::read(hostvar::brake_indicator) > hard_braking)) return false;
    return host::read(hostvar::brake_left_position) < pedal_let_go ||
           host::read(hostvar::brake_right_position) < pedal_let_go;
}

void update(const Gauge& g) {
    if (arming()) {
        const double tick = finite_or(host::read(hostvar::tick18), 0.0);
        if (askid_red_timer != 1) {
            askid_red_deadline = to_int<u32>(tick + arming_ticks);
            askid_red_timer = 1;
        }
        askid_red_light = tick >= static_cast<double>(askid_red_deadline) ? 1 : 0;
    } else {
        askid_red_timer = 0;
        askid_red_light = 0;
    }
    g.show(1, standby_battery_bus_powered == 1 && (askid_red_light == 1 || askid_red_test == 1));
}

}  // namespace
KT7M_GAUGE(askidred_kt7m, 55, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
