// The radios gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(radios_sound_kt7m, 159, not_built_yet, 0, 0x2310, 0x3)
KT7M_PENDING_GAUGE(radios_adf1_kt7m, 196, not_built_yet, 0, 0x2240, 0x4001)
KT7M_PENDING_GAUGE(radios_adf2_kt7m, 196, not_built_yet, 0, 0x2240, 0x4001)
KT7M_PENDING_GAUGE(radios_hf_kt7m, 192, no_callback, 0, 0x2910, 0x4001)
KT7M_PENDING_GAUGE(radios_tsp_kt7m, 187, not_built_yet, 0, 0x2210, 0x4001)

}  // namespace kt7m::gauges
