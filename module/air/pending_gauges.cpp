// The air systems and exterior lights gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(pitots_kt7m, 157, not_built_yet, 0, 0x2920, 0x4001)
KT7M_PENDING_GAUGE(deice_eng_lh_kt7m, 114, not_built_yet, 0, 0x2850, 0x4001)
KT7M_PENDING_GAUGE(deice_eng_rh_kt7m, 114, not_built_yet, 0, 0x2870, 0x4001)
KT7M_PENDING_GAUGE(deice_eng_light_kt7m, 27, not_built_yet, 0, 0x2860, 0x4001)
KT7M_PENDING_GAUGE(anticelead_dn_kt7m, 220, not_built_yet, 0, 0x3540, 0x4001)
KT7M_PENDING_GAUGE(anticelead_mid_kt7m, 219, not_built_yet, 0, 0x3550, 0x4001)
KT7M_PENDING_GAUGE(anticelead_up_kt7m, 226, not_built_yet, 0, 0x3530, 0x4001)

}  // namespace kt7m::gauges
