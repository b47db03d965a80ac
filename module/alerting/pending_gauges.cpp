// The warnings, failures and start presets gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(gpws_kt7m, 107, not_built_yet, 0, 0x3570, 0x2)
KT7M_PENDING_GAUGE(gpws_ind_kt7m, 56, not_built_yet, 0, 0x3630, 0x1)
KT7M_PENDING_GAUGE(warn_stall_kt7m, 80, not_built_yet, 0, 0x5920, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_servo_kt7m, 80, not_built_yet, 0, 0x5980, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_hydlvl_kt7m, 80, not_built_yet, 0, 0x5900, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_lhoilpress_kt7m, 80, not_built_yet, 0, 0x5940, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_rhoilpress_kt7m, 80, not_built_yet, 0, 0x5950, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_lhfuelpress_kt7m, 76, not_built_yet, 0, 0x6050, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_rhfuelpress_kt7m, 41, not_built_yet, 0, 0x6060, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_lhfueltemp_kt7m, 82, not_built_yet, 0, 0x6030, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_rhfueltemp_kt7m, 87, not_built_yet, 0, 0x6040, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_ice_kt7m, 83, not_built_yet, 0, 0x6070, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_cabinexcalt_kt7m, 83, not_built_yet, 0, 0x6070, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_elec_kt7m, 83, not_built_yet, 0, 0x6070, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_fuellevel_kt7m, 80, not_built_yet, 0, 0x5910, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_lhengfire_kt7m, 80, not_built_yet, 0, 0x5960, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(warn_rhengfire_kt7m, 83, not_built_yet, 0, 0x5970, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(failures_kt7m, 1179, not_built_yet, 0, 0x6080, 0x5)

}  // namespace kt7m::gauges
