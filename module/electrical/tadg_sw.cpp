// The TADG - IIS POWER SUPPLY switch. The TADG runs with its switch ON and DC or AC
// instrument power present; while it runs and its monitored value stands at 50 or more
// either way, the host is told to limit it, every frame for as long as that lasts.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/selector.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

constexpr LeverPictures<2> tadg_lever = {{1, 2}};  // 0 OFF, 1 ON
constexpr int tadg_off_lamp = 3;

constexpr auto chain = make_chain(
    background(0x1540),
    icon(0x1560, 0, 18),                          // switch OFF
    icon(0x1570, 0, 18).hidden(),                 // switch ON
    icon(0x1580, 63, 113, flags::lamp).hidden(),  // red TADG-off lamp
    icon(0x1550, 0, 0));                          // label plate: TADG - IIS POWER SUPPLY, OFF, ON

void to_on() {
    if (tadg_switch == 1) return;
    move_to(tadg_switch, 1);
    sound::play(sound::Sound::CACHEMETAL);
}

constinit auto mouse = mouse_areas(
    area(0, 0, 48, 77, cursor::hand, click::left, on_click<set_position<tadg_switch, 0>>),
    area(50, 0, 48, 77, cursor::hand, click::left, on_click<to_on>));

void update(const Gauge& g) {
    if (tadg_switch == 1) {
        show_lever(g, tadg_lever, 1);
        tadg_running = dc_power_available == 1 || ac_phase_a_powered == 1 || ac_phase_c_powered == 1;
    } else {
        show_lever(g, tadg_lever, 0);
        tadg_running = 0;
    }

    if (tadg_running == 1) {
        g.hide(tadg_off_lamp);
        const double monitored = host::read(hostvar::tadg_monitored_value);
        if (monitored >= 50.0 || monitored <= -50.0) host::send_key_event(key::tadg_limit_command, 0);
    } else {
        g.show(tadg_off_lamp, dc_power_available == 1);
    }
}

}  // namespace
KT7M_GAUGE(tadg_sw_kt7m, 97, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
