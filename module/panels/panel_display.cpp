// The hidden strip along the top edge of the screen. The mouse passing over it opens the
// overview (the first time, it also leaves the "before the first opening" mode); a right
// click holds the overview open across choices, a left click releases it.
#include "framework/gauge.h"
#include "panels/overview_mode.h"
#include "panels/window_toggle.h"

namespace kt7m::panels {
#define PANEL_DISPLAY_STATE(X) X(u8, overview_mode, overview::before_first_opening)
KT7M_STATE(panel_display, PANEL_DISPLAY_STATE)
}  // namespace kt7m::panels

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::panels;

constexpr auto chain = make_chain(background(0x6330, flags::text));

// One call may carry several of the three bits; they are taken in this order.
void strip(const MousePoint&, word flags) {
    if ((flags & click::over) != 0 && overview_mode != overview::held) {
        send(key_open(window::overview));
        if (overview_mode == overview::before_first_opening) overview_mode = overview::opens_on_mouse_over;
    }
    if ((flags & click::right) != 0) overview_mode = overview::held;
    if ((flags & click::left) != 0 && overview_mode == overview::held)
        overview_mode = overview::opens_on_mouse_over;
}

constinit auto mouse = mouse_areas(tooltip("display overview panel"),
                                   area(0, 0, 1280, 10, cursor::hand, click::any, on_mouse<strip>));

}  // namespace
KT7M_GAUGE(panel_display, 1280, chain, mouse, ignore_events)
}  // namespace kt7m::gauges
