// The warnings, failures and start presets gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(failures_kt7m, 1179, not_built_yet, 0, 0x6080, 0x5)

}  // namespace kt7m::gauges
