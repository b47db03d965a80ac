// The electrical power gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(elec_ac_sw_kt7m, 121, not_built_yet, 0, 0x210, 0x4001)
KT7M_PENDING_GAUGE(elec_break_reset_kt7m, 245, not_built_yet, 0, 0x300, 0x4001)
KT7M_PENDING_GAUGE(elec_breaker_kt7m, 251, not_built_yet, 0, 0x310, 0x4001)
KT7M_PENDING_GAUGE(elec_dcvolt_sel_kt7m, 122, not_built_yet, 0, 0x550, 0x4001)
KT7M_PENDING_GAUGE(elec_amp_batnorm_kt7m, 137, no_callback, 0, 0x240, 0x4001)
KT7M_PENDING_GAUGE(elec_amp_batstby_kt7m, 137, no_callback, 0, 0x260, 0x4001)
KT7M_PENDING_GAUGE(elec_amp_gen1_kt7m, 137, no_callback, 0, 0x280, 0x4001)
KT7M_PENDING_GAUGE(elec_amp_gen2_kt7m, 137, no_callback, 0, 0x280, 0x4001)
KT7M_PENDING_GAUGE(elec_volt_dc_kt7m, 137, no_callback, 0, 0x540, 0x4001)
KT7M_PENDING_GAUGE(elec_volt_ac_kt7m, 137, no_callback, 0, 0x520, 0x4001)
KT7M_PENDING_GAUGE(elec_alt_lh_kt7m, 171, not_built_yet, 0, 0x730, 0x4001)
KT7M_PENDING_GAUGE(elec_alt_rh_kt7m, 132, not_built_yet, 0, 0x750, 0x4001)
KT7M_PENDING_GAUGE(elec_ac_gndpwr_kt7m, 118, not_built_yet, 0, 0x700, 0x4001)
KT7M_PENDING_GAUGE(elec_tr_sw_lh_kt7m, 96, not_built_yet, 0, 0x820, 0x4001)
KT7M_PENDING_GAUGE(elec_tr_sw_rh_kt7m, 33, not_built_yet, 0, 0x840, 0x4001)
KT7M_PENDING_GAUGE(elec_bus_tr_kt7m, 294, not_built_yet, 0, 0x810, 0x4001)
KT7M_PENDING_GAUGE(elec_bus_alt_kt7m, 347, not_built_yet, 0, 0x800, 0x4001)
KT7M_PENDING_GAUGE(elec_ac_altvoltsel_kt7m, 112, not_built_yet, 0, 0x680, 0x4001)
KT7M_PENDING_GAUGE(elec_volt_alt_kt7m, 137, no_callback, 0, 0x720, 0x4001)
KT7M_PENDING_GAUGE(elec_ampvolt_line1_kt7m, 137, no_callback, 0, 0x780, 0x4001)
KT7M_PENDING_GAUGE(elec_ampvolt_line2_kt7m, 137, no_callback, 0, 0x780, 0x4001)
KT7M_PENDING_GAUGE(elec_conv_kt7m, 165, not_built_yet, 0, 0x910, 0x4001)

}  // namespace kt7m::gauges
