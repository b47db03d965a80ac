// The parking brake lever. The host owns the parking brake: a click asks it to toggle,
// when a circuit can hold the brakes, and the lever is drawn from the host's position, so
// a click made without pressure leaves it where it is.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

constexpr u16 green_holds_brakes = 1400;  // above
constexpr u16 red_holds_brakes = 950;     // above

namespace pos {
inline constexpr int pulled = 1, stowed = 2;
}

constexpr auto chain = make_chain(
    background(0x2100),
    icon(0x2110, 0, -62).hidden(),  // pulled
    icon(0x2120, 4, -116));         // stowed

void pull_or_release() {
    if (green_pressure <= green_holds_brakes && red_pressure <= red_holds_brakes) return;
    host::send_key_event(key::parking_brake_toggle);
    sound::play(sound::Sound::CLICK);
}

constinit auto mouse = mouse_areas(area(0, 0, 23, 85, cursor::hand, click::left, on_click<pull_or_release>));

void update(const Gauge& g) {
    const bool pulled = host::read(hostvar::parking_brake_position) > 0.0;
    g.show(pos::pulled, pulled);
    g.show(pos::stowed, !pulled);
}

}  // namespace
KT7M_GAUGE(ParkBLev_kt7m, 31, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
