// The HF control head: a picture of the set with its frequency window, and nothing behind
// it. No mouse areas, no callback.
#include "framework/gauge.h"

namespace kt7m::gauges {
namespace {

constexpr auto chain = make_chain(background(0x2910));
constinit auto mouse = mouse_areas();

}  // namespace

KT7M_GAUGE(radios_hf_kt7m, 192, chain, mouse, no_callback)

}  // namespace kt7m::gauges
