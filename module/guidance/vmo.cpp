// The overspeed warning: light and rattle above 320 kt or the Mach limit, with DC power.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

#define VMO_STATE(X) X(u8, overspeed, 0)
KT7M_STATE(vmo_kt7m, VMO_STATE)

constexpr auto chain = make_chain(background(0x4440, hidden_bit | flags::lamp));

constinit auto mouse = mouse_areas();

void update(const Gauge& g) {
    overspeed = dc_power_available == 1 && (host::read(hostvar::indicated_airspeed) >= 320 ||
                                            host::read(hostvar::mach_raw) >= 15600)
                    ? 1
                    : 0;
    if (overspeed == 1)
        sound::loop(sound::Sound::CRECELLE);
    else
        sound::stop(sound::Sound::CRECELLE);
    g.show(0, overspeed == 1);
}

}  // namespace

KT7M_GAUGE(vmo_kt7m, 17, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
