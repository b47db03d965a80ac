// SPOILERS TEST: on the ground with DC power, the push lights the green light for
// about one and a half seconds, half a second after it is pressed.
#include "framework/gauge.h"
#include "framework/numeric.h"
#include "hydraulics/flight_controls.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::flight_controls;

#define TESTSPOIL_STATE(X)                 \
    X(u8, spoiler_test_request, 0)         \
    X(u32, spoiler_test_start_tick, 0)     \
    X(u32, spoiler_test_end_tick, 0)       \
    X(u8, spoiler_test_running, 0)
KT7M_STATE(testspoil_kt7m, TESTSPOIL_STATE)

constexpr long long light_delay = 9, light_end = 36;
constexpr int green_light = 1;

constexpr auto chain = make_chain(background(0x1840), icon(0x1880, 58, 22, flags::lamp).hidden());

void press() { spoiler_test_request = 1; }

constinit auto mouse = mouse_areas(area(0, 32, 43, 29, cursor::hand, click::left, on_click<press>));

void update(const Gauge& g) {
    bool lit = false;
    if (spoiler_test_request == 1 && dc_available() && on_ground()) {
        const u32 tick = to_int<u32>(host::read(hostvar::tick18));
        if (spoiler_test_running == 0) {
            spoiler_test_start_tick = sat_add<u32>(tick, light_delay);
            spoiler_test_end_tick = sat_add<u32>(tick, light_end);
            spoiler_test_running = 1;
        }
        if (tick >= spoiler_test_end_tick) {
            spoiler_test_request = 0;
            spoiler_test_running = 0;
            spoiler_test_start_tick = 0;
            spoiler_test_end_tick = 0;
        } else {
            lit = tick >= spoiler_test_start_tick;
        }
    }
    g.show(green_light, lit);
}

}  // namespace
KT7M_GAUGE(testspoil_kt7m, 116, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
