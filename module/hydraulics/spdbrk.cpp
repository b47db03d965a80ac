// The speed brake lever: a picture of the host's spoiler handle, arrows that drive the
// spoilers in and out while the green circuit has pressure, and the watch that disarms
// the ground spoilers once the pilot has put away what they deployed.
#include "framework/drum.h"
#include "framework/gauge.h"
#include "hydraulics/flight_controls.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::flight_controls;

#define SPDBRK_STATE(X) X(u32, spdbrk_lever_display, 0)
KT7M_STATE(spdbrk_kt7m, SPDBRK_STATE)

constexpr int top_notch = 13;
constexpr double handle_per_notch = 1260.0;
constexpr int stowed_marker = 2;

double KT7M_CALL lever_y(Element*) { return static_cast<double>(spdbrk_lever_display); }

constexpr auto chain = make_chain(
    background(0x1780),
    drum_strip(0x1800, 0, 0, 0, top_notch, lever_y),
    icon(0x3330, 18, 34));

template <word Key>
void drive_spoilers() {
    if (green_available()) host::send_key_event(Key, 0);
}

constinit auto mouse = mouse_areas(
    area(0, 24, 48, 60, cursor::down, click::left, on_click<drive_spoilers<key::spoilers_off>>),
    area(0, 84, 48, 60, cursor::up, click::left, on_click<drive_spoilers<key::spoilers_on>>));

void watch_retraction() {
    if (in_air()) {
        gnd_spoiler_retract_state = 0;
        return;
    }
    if (!on_ground() || !dc_available() || !green_available()) return;
    const double left = host::read(hostvar::spoiler_left_position);
    if (left >= spoiler_extended_threshold)
        gnd_spoiler_retract_state = 2;
    else if (gnd_spoiler_retract_state == 2 && left == 0.0)
        gnd_spoiler_retract_state = 1;
}

void update(const Gauge& g) {
    const u32 notch = to_int<u32>(host::read(hostvar::spoilers_handle_position) / handle_per_notch);
    spdbrk_lever_display = notch > u32{top_notch} ? u32{top_notch} : notch;
    g.show(stowed_marker, spdbrk_lever_display == 0);
    watch_retraction();
}

}  // namespace
KT7M_GAUGE(spdbrk_kt7m, 48, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
