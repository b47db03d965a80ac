// The green ANTI-SKID light: armed in the air with the gear handle down, green pressure
// and the essential bus, and not at take-off thrust on both engines. Its TEST lights it
// for two seconds.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"
#include "framework/push_button.h"

namespace kt7m::gauges {
namespace {

#define ASKIDGREEN_STATE(X)            \
    X(u8, askid_green_test, 0)         \
    X(u8, askid_green_timer, 0)        \
    X(u32, askid_green_deadline, 0)
KT7M_STATE(askidgreen_kt7m, ASKIDGREEN_STATE)

constexpr u16 green_lowest = 1401;
constexpr double takeoff_epr = 130;  // EPR 1.30, both engines above
constexpr double test_ticks = 36;

constexpr TimedButton test_button{&askid_green_test, &askid_green_timer, &askid_green_deadline};

constexpr auto chain = make_chain(background(0x180, hidden_bit | flags::background));

void test() { press_button(test_button); }

constinit auto mouse = mouse_areas(area(0, 0, 15, 15, cursor::hand, click::left, on_click<test>));

void update(const Gauge& g) {
    const bool essential = essential_bus_powered == 1;
    const bool armed = host::read(hostvar::on_ground) == 0.0 && host::read(hostvar::gear_handle_position) > 0.0 &&
                       essential && green_pressure >= green_lowest &&
                       !(eng1_epr_display > takeoff_epr && eng2_epr_display > takeoff_epr);
    // The test timer starts only on the essential bus; once started it runs out anyway.
    bool testing = false;
    if (essential || askid_green_timer == 1)
        testing = run_timed_button(test_button, finite_or(host::read(hostvar::tick18), 0.0), test_ticks);
    g.show(0, armed || (essential && testing));
}

}  // namespace
KT7M_GAUGE(askidgreen_kt7m, 15, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
