// ICE, in its lamp frame: ice detected, on PP.31. Cannot be cut off.
#include "alerting/warning_light.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::warning;

#define WARN_ICE_STATE(X) X(u8, ice_warning_active, 0)
KT7M_STATE(warn_ice_kt7m, WARN_ICE_STATE)

constexpr u8 gong_code = 8;

constexpr auto chain = framed_chain(0x6020);
constinit auto mouse = no_areas();

void update(const Gauge& g) {
    const bool ice = is_on(ice_detected) && is_on(pp31_powered);
    ice_warning_active = ice ? 1 : 0;
    if (ice) ask_gong(gong_request_ice);
    show_lamp(g, ice);
    end_gong(!ice, gong_request_ice, gong_code);
}

}  // namespace
KT7M_GAUGE(warn_ice_kt7m, 83, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
