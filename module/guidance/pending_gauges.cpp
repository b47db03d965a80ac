// The flight guidance and flight instruments gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(aprdy_kt7m, 231, not_built_yet, 0, 0x1860, 0x4001)
KT7M_PENDING_GAUGE(ap_kt7m, 216, not_built_yet, 0, 0x1920, 0x4001)
KT7M_PENDING_GAUGE(apseul_kt7m, 216, not_built_yet, 0, 0x1920, 0x4001)
KT7M_PENDING_GAUGE(turn_kt7m, 181, not_built_yet, 0, 0x4580, 0x4003)
KT7M_PENDING_GAUGE(tat_kt7m, 181, not_built_yet, 0, 0x5380, 0x3)
KT7M_PENDING_GAUGE(compass_kt7m, 118, no_callback, 0xAB77, 0x5410, 0x1)
KT7M_PENDING_GAUGE(montre_kt7m, 256, not_built_yet, 0, 0x5570, 0x4001)
KT7M_PENDING_GAUGE(setalt_kt7m, 178, not_built_yet, 0, 0x6480, ::kt7m::hidden_bit | 0x3)
KT7M_PENDING_GAUGE(altalert_kt7m, 15, not_built_yet, 0, 0x2630, ::kt7m::hidden_bit | 0x7)

}  // namespace kt7m::gauges
