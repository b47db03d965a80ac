// The engines and fuel gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(fuel_qtty_main_left_kt7m, 110, not_built_yet, 0xAB26, 0x5140, 0x4001)
KT7M_PENDING_GAUGE(fuel_qtty_main_right_kt7m, 110, not_built_yet, 0xAB26, 0x5140, 0x4001)
KT7M_PENDING_GAUGE(fuel_qtty_aux_left_kt7m, 110, not_built_yet, 0xAB26, 0x5150, 0x4001)
KT7M_PENDING_GAUGE(fuel_qtty_aux_right_kt7m, 110, not_built_yet, 0xAB26, 0x5150, 0x4001)
KT7M_PENDING_GAUGE(fuel_testsw_main_left_kt7m, 20, not_built_yet, 0, 0x5170, 0x4001)
KT7M_PENDING_GAUGE(fuel_testsw_main_right_kt7m, 20, not_built_yet, 0, 0x5170, 0x4001)
KT7M_PENDING_GAUGE(fuel_testsw_aux_left_kt7m, 20, not_built_yet, 0, 0x5170, 0x4001)
KT7M_PENDING_GAUGE(fuel_testsw_aux_right_kt7m, 20, not_built_yet, 0, 0x5170, 0x4001)
KT7M_PENDING_GAUGE(fffu_1, 241, not_built_yet, 0xAB28, 0x5200, 0x4001)
KT7M_PENDING_GAUGE(fffu_2, 241, not_built_yet, 0xAB28, 0x5200, 0x4001)
KT7M_PENDING_GAUGE(Reset_fu_1, 28, not_built_yet, 0, 0x5230, 0x4001)
KT7M_PENDING_GAUGE(Reset_fu_2, 28, not_built_yet, 0, 0x5230, 0x4001)

}  // namespace kt7m::gauges
