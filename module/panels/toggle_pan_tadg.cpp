// toggle_pan_tadg: the TADG panel selector. Its install event starts the sound player and
// loads the bank; its kill event releases them, so a panel without it has no sound.
#include "framework/gauge.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

constexpr auto chain = make_chain(background(0x50, ::kt7m::hidden_bit | 0x6));
constinit auto mouse = mouse_areas(help(0));

void install(const Gauge&, std::uintptr_t datum) { sound::load_bank(datum); }
void kill(const Gauge&) { sound::release_bank(); }

constexpr GaugeEvents events{install, nullptr, kill};

}  // namespace
KT7M_GAUGE(toggle_pan_tadg, 70, chain, mouse, on_events<events>)
}  // namespace kt7m::gauges
