// ELECT. FAIL, in its lamp frame: a TRIPPED or OVERHEAT light of the electrical panel, on
// the normal battery bus. It ends only when the faulty source is switched off, so a loss
// of the bus darkens the light without ending the warning's gong.
#include "alerting/warning_light.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

constexpr u8 gong_code = 3;

constexpr auto chain = framed_chain(0x5930);
constinit auto mouse = no_areas();

void update(const Gauge& g) {
    const bool lit = is_on(norm_battery_bus_powered) && is_on(elec_warning);
    if (lit) ask_gong(gong_request_elec);
    show_lamp(g, lit);
    if (elec_warning == 0) {
        if (gong_request_elec == request::sounded) gong_request_elec = request::idle;
        release_gong(gong_code);
    }
}

}  // namespace
KT7M_GAUGE(warn_elec_kt7m, 83, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
