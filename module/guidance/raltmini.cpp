// The second radio altimeter: a repeater of the first, with the same face and buttons.
#include "framework/gauge.h"
#include "framework/needle_motion.h"
#include "guidance/ralt.h"

namespace kt7m::gauges {
namespace {

constexpr auto chain = radio_altimeter::chain(needle_value<decision_height>, needle_value<radio_altitude_display>);

constinit auto mouse = radio_altimeter::mouse();

void update(const Gauge& g) { radio_altimeter::show_images(g); }

}  // namespace

KT7M_GAUGE(raltmini_kt7m, 228, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
