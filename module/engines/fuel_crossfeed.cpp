// The CROSS FEED valve lever and its flow indicator. What the open cross-feed does to the
// feed is decided by the pump panels, the valve panels and the pressure gauge.
#include "engines/fuel_feed.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

// Pictures: lever closed, open; indicator closed, open.
namespace pos {
inline constexpr int pictures = 4;
inline constexpr int lever = 0, flow = 2;
}  // namespace pos

constexpr auto chain = [] {
    using namespace fuel;
    return day_night_chain<pos::pictures>(0x2470, {{{valve_closed, 22, 47, true},
                                                    {valve_open, 22, 28, false},
                                                    {flow_closed, 13, 100, false},
                                                    {flow_open, 13, 100, false}}});
}();

constinit auto mouse = mouse_areas(
    area(5, 23, 45, 25, cursor::up, click::left, on_click<set_position<crossfeed_open, fuel::open>>),
    area(5, 48, 45, 25, cursor::down, click::left, on_click<set_position<crossfeed_open, fuel::closed>>));

void update(const Gauge& g) {
    const bool night = night_lighting == 1;
    const int position = crossfeed_open <= fuel::open ? crossfeed_open : -1;
    fuel::show_switch(g, pos::pictures, pos::lever, 2, position, night);
    const int flow = dc_power_available != 1 ? -1 : (crossfeed_open == fuel::open ? 1 : 0);
    fuel::show_switch(g, pos::pictures, pos::flow, 2, flow, night);
}

}  // namespace
KT7M_GAUGE(fuel_crossfeed_kt7m, 54, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
