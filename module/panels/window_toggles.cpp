// The plain panel selectors: an outline and one area each, sending window commands.
// Their per-frame update only shows or hides the outline.
#include "panels/window_toggle.h"

namespace kt7m::gauges {
using namespace ::kt7m::panels;

KT7M_WINDOW_TOGGLE(toggle_pan_clock, 70, 0x30, "display/hide clock",
                   box(0, 0, 70, 70), service_toggle(window::clock))
KT7M_WINDOW_TOGGLE(toggle_pan_ap, 70, 0x40, "display/hide autopilot only",
                   box(0, 0, 70, 70), service_toggle(window::autopilot))
KT7M_WINDOW_TOGGLE(toggle_pan_gear, 80, 0x130, "display/hide gear ind. panel",
                   box(0, 0, 80, 70), service_toggle(window::gear))
KT7M_WINDOW_TOGGLE(toggle_pan_elec2, 51, 0x80, "close electrical panel",
                   box(0, 0, 51, 136), service_toggle(window::electrical))
KT7M_WINDOW_TOGGLE(toggle_pan_up2, 85, 0x60, "display/hide Upper2 panel",
                   box(0, 0, 70, 70), service_toggle(window::upper2))
KT7M_WINDOW_TOGGLE(toggle_pan_up22, 70, 0x150, "close Upper2 panel",
                   box(0, 0, 70, 70), service_toggle(window::upper2))
KT7M_WINDOW_TOGGLE(toggle_pan_up3, 85, 0x70, "display/hide Upper3 panel",
                   box(0, 0, 85, 70), service_toggle(window::upper3))
KT7M_WINDOW_TOGGLE(toggle_pan_up32, 108, 0x160, "close Upper3 panel",
                   box(0, 0, 108, 108), service_toggle(window::upper3))
// The first pedestal selector toggles the pedestal only; the one inside the pedestal
// closes both of its windows, whatever state they are in.
KT7M_WINDOW_TOGGLE(toggle_pan_ped, 70, 0x650, "display/hide pedestal panel",
                   box(0, 0, 70, 109), service_toggle(window::pedestal))
KT7M_WINDOW_TOGGLE(toggle_pan_ped2, 115, 0x140, "close pedestal panel",
                   box(0, 0, 115, 115), key_close(window::pedestal), key_close(window::pedestal_radios))
KT7M_WINDOW_TOGGLE(toggle_pan_fuel, 70, 0x630, "display/hide fuel panel",
                   box(0, 0, 70, 70), service_toggle(window::fuel))
KT7M_WINDOW_TOGGLE(toggle_pan_fuel2, 70, 0x640, "close fuel panel",
                   box(0, 0, 70, 70), service_toggle(window::fuel))
KT7M_WINDOW_TOGGLE(toggle_pan_fail, 70, 0x660, "display/hide failures panel",
                   box(0, 0, 70, 61), key_toggle(window::failures))

}  // namespace kt7m::gauges
