// The engines and fuel gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(fuel_panlight_kt7m, 550, not_built_yet, 0, 0x2560, 0x4001)
KT7M_PENDING_GAUGE(fuel_lowlvl_lh_kt7m, 37, not_built_yet, 0, 0x2510, 0x4001)
KT7M_PENDING_GAUGE(fuel_lowlvl_rh_kt7m, 37, not_built_yet, 0, 0x2510, 0x4001)
KT7M_PENDING_GAUGE(fuel_pumps_lh_kt7m, 100, not_built_yet, 0, 0x2500, 0x4001)
KT7M_PENDING_GAUGE(fuel_pumps_rh_kt7m, 100, not_built_yet, 0, 0x2500, 0x4001)
KT7M_PENDING_GAUGE(fuel_valves_lh_kt7m, 91, not_built_yet, 0, 0x2450, 0x4001)
KT7M_PENDING_GAUGE(fuel_valves_rh_kt7m, 91, not_built_yet, 0, 0x2450, 0x4001)
KT7M_PENDING_GAUGE(fuel_crossfeed_kt7m, 54, not_built_yet, 0, 0x2470, 0x4001)
KT7M_PENDING_GAUGE(fuel_press_kt7m, 108, not_built_yet, 0xAB4E, 0x2480, 0x4001)
KT7M_PENDING_GAUGE(fuel_lowpress_lh_kt7m, 37, not_built_yet, 0, 0x2510, 0x4001)
KT7M_PENDING_GAUGE(fuel_lowpress_rh_kt7m, 37, not_built_yet, 0, 0x2510, 0x4001)
KT7M_PENDING_GAUGE(fuel_heat_kt7m, 289, not_built_yet, 0, 0x3500, 0x4001)
KT7M_PENDING_GAUGE(epr1_kt7m, 109, not_built_yet, 0, 0x5030, 0x4001)
KT7M_PENDING_GAUGE(epr2_kt7m, 109, not_built_yet, 0, 0x5030, 0x4001)
KT7M_PENDING_GAUGE(eng_temp_left_kt7m, 110, not_built_yet, 0xAB23, 0x5070, 0x4001)
KT7M_PENDING_GAUGE(eng_temp_right_kt7m, 110, not_built_yet, 0xAB23, 0x5070, 0x4001)
KT7M_PENDING_GAUGE(eng_n2_left_kt7m, 110, not_built_yet, 0xAB22, 0x5120, 0x4001)
KT7M_PENDING_GAUGE(eng_n2_right_kt7m, 110, not_built_yet, 0xAB22, 0x5120, 0x4001)
KT7M_PENDING_GAUGE(eng_n1_left_kt7m, 110, not_built_yet, 0xAB21, 0x5120, 0x4001)
KT7M_PENDING_GAUGE(eng_n1_right_kt7m, 110, not_built_yet, 0xAB21, 0x5120, 0x4001)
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
KT7M_PENDING_GAUGE(fuel_temp_left_kt7m, 110, not_built_yet, 0, 0x5260, 0x4001)
KT7M_PENDING_GAUGE(fuel_temp_right_kt7m, 110, not_built_yet, 0, 0x5260, 0x4001)
KT7M_PENDING_GAUGE(oil_press_kt7m, 110, not_built_yet, 0xAB4E, 0x5280, 0x4001)
KT7M_PENDING_GAUGE(oil_qtty_left_kt7m, 110, not_built_yet, 0xA41A, 0x5320, 0x4001)
KT7M_PENDING_GAUGE(oil_qtty_right_kt7m, 110, not_built_yet, 0xA41A, 0x5320, 0x4001)
KT7M_PENDING_GAUGE(oil_temp_left_kt7m, 110, not_built_yet, 0xAB4F, 0x5340, 0x4001)
KT7M_PENDING_GAUGE(oil_temp_right_kt7m, 110, not_built_yet, 0xAB4F, 0x5340, 0x4001)
KT7M_PENDING_GAUGE(oil_testsw_left_kt7m, 28, not_built_yet, 0, 0x5360, 0x4001)
KT7M_PENDING_GAUGE(oil_testsw_right_kt7m, 28, not_built_yet, 0, 0x5360, 0x4001)

}  // namespace kt7m::gauges
