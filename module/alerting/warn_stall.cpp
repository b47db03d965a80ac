// STALL: the host's stall warning, on PP.31. The light and the horn ("KLAXONCONT",
// looping) go together; this warning asks for no gong.
#include "alerting/warning_light.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

#define WARN_STALL_STATE(X) X(u8, stall_warning_active, 0)
KT7M_STATE(warn_stall_kt7m, WARN_STALL_STATE)

constexpr auto chain = legend_chain(0x5920);
constinit auto mouse = no_areas();

void update(const Gauge& g) {
    const bool stall = host::read(hostvar::stall_warning) == 1.0 && is_on(pp31_powered);
    stall_warning_active = stall ? 1 : 0;
    if (stall)
        sound::loop(sound::Sound::KLAXONCONT);
    else
        sound::stop(sound::Sound::KLAXONCONT);
    show_lamp(g, stall);
}

}  // namespace
KT7M_GAUGE(warn_stall_kt7m, 80, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
