// The panel selectors, overview, start configuration and panel lighting gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE_AS(testgauge2k, "testgauge2k", 36, ignore_events, 0xAA1A, 0x1, 0x4001)
KT7M_PENDING_GAUGE(toggle_pan_clock, 70, not_built_yet, 0, 0x30, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_gps, 70, not_built_yet, 0, 0x0, 0x4001)
KT7M_PENDING_GAUGE(toggle_pan_ap, 70, not_built_yet, 0, 0x40, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_gear, 80, not_built_yet, 0, 0x130, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_elec, 147, not_built_yet, 0, 0x100, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_elec2, 51, not_built_yet, 0, 0x80, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_up2, 85, not_built_yet, 0, 0x60, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_up22, 70, not_built_yet, 0, 0x150, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_up3, 85, not_built_yet, 0, 0x70, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_up32, 108, not_built_yet, 0, 0x160, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_ped, 70, not_built_yet, 0, 0x650, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_ped2, 115, not_built_yet, 0, 0x140, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_fuel, 70, not_built_yet, 0, 0x630, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_fuel2, 70, not_built_yet, 0, 0x640, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(toggle_pan_fail, 70, not_built_yet, 0, 0x660, ::kt7m::hidden_bit | 0x6)
KT7M_PENDING_GAUGE(sw_uplight_kt7m, 324, not_built_yet, 0, 0x880, 0x4001)
KT7M_PENDING_GAUGE(panelnight_kt7m, 1279, not_built_yet, 0, 0x900, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(toggle_radios2, 79, not_built_yet, 0, 0x2300, 0x6)
KT7M_PENDING_GAUGE(panel_display, 1280, ignore_events, 0, 0x6330, 0x6)
KT7M_PENDING_GAUGE(panel_overview, 539, not_built_yet, 0, 0x6340, 0x6)
KT7M_PENDING_GAUGE(panload, 539, not_built_yet, 0, 0x6450, 0x6)

}  // namespace kt7m::gauges
