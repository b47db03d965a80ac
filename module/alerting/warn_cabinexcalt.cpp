// CABIN EXC. ALT., in its lamp frame. The cabin pressure controller asks for this
// warning's gong (code 13); the light only gives the code back once the excess is over.
#include "alerting/warning_light.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

constexpr u8 gong_code = 13;

constexpr auto chain = framed_chain(0x6000);
constinit auto mouse = no_areas();

void update(const Gauge& g) {
    show_lamp(g, is_on(essential_bus_powered) && is_on(cabin_altitude_excess));
    if (cabin_altitude_excess == 0) release_gong(gong_code);
}

}  // namespace
KT7M_GAUGE(warn_cabinexcalt_kt7m, 83, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
