// The hydraulics, flight controls and landing gear gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(spdbrk_kt7m, 48, not_built_yet, 0, 0x1780, 0x4001)
KT7M_PENDING_GAUGE(spoilh_kt7m, 63, not_built_yet, 0, 0x1810, 0x4001)
KT7M_PENDING_GAUGE(testspoil_kt7m, 116, not_built_yet, 0, 0x1840, 0x4001)
KT7M_PENDING_GAUGE(flapsh_kt7m, 72, not_built_yet, 0, 0x2000, 0x4001)
KT7M_PENDING_GAUGE(surf_elev_kt7m, 121, not_built_yet, 0xAA37, 0x4660, 0x4001)
KT7M_PENDING_GAUGE(surf_ail_kt7m, 121, not_built_yet, 0xAA37, 0x4650, 0x4001)
KT7M_PENDING_GAUGE(surf_rud_kt7m, 121, not_built_yet, 0xAA37, 0x4630, 0x4001)
KT7M_PENDING_GAUGE(airbrakes_ind_kt7m, 76, not_built_yet, 0, 0x4910, 0x4001)
KT7M_PENDING_GAUGE(airbrakes_warn_kt7m, 28, not_built_yet, 0, 0x4920, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(spoilers_ind_kt7m, 31, not_built_yet, 0, 0x4940, 0x4001)
KT7M_PENDING_GAUGE(flapsind_kt7m, 181, not_built_yet, 0, 0x5470, 0x4001)
KT7M_PENDING_GAUGE(apsurf_rud_kt7m, 36, not_built_yet, 0xAA37, 0x5740, 0x4001)
KT7M_PENDING_GAUGE(apsurf_ail_kt7m, 36, not_built_yet, 0xAA37, 0x5700, 0x4001)
KT7M_PENDING_GAUGE(apsurf_elev_kt7m, 36, not_built_yet, 0xAA37, 0x5720, 0x4001)

}  // namespace kt7m::gauges
