// The flight guidance and flight instruments gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(aprdy_kt7m, 231, not_built_yet, 0, 0x1860, 0x4001)
KT7M_PENDING_GAUGE(ap_kt7m, 216, not_built_yet, 0, 0x1920, 0x4001)
KT7M_PENDING_GAUGE(apseul_kt7m, 216, not_built_yet, 0, 0x1920, 0x4001)

}  // namespace kt7m::gauges
