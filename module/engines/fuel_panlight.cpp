// The lit fuel panel, laid under the fuel panel's gauges while the panel lighting is on.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"

namespace kt7m::gauges {
namespace {

constexpr auto chain = make_chain(background(0x2560));
constinit auto mouse = mouse_areas();

void update(const Gauge& g) { g.show(0, night_lighting == 1); }

}  // namespace
KT7M_GAUGE(fuel_panlight_kt7m, 550, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
