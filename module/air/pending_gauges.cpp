// The air systems and exterior lights gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(airbleed_lh_kt7m, 225, not_built_yet, 0, 0x1600, 0x4001)
KT7M_PENDING_GAUGE(airbleed_rh_kt7m, 225, not_built_yet, 0, 0x1610, 0x4001)
KT7M_PENDING_GAUGE(pressu_cabinxs_kt7m, 271, not_built_yet, 0, 0x3360, 0x4001)
KT7M_PENDING_GAUGE(pressu_cabinctrl_kt7m, 311, not_built_yet, 0, 0x3070, 0x4001)
KT7M_PENDING_GAUGE(pressu_alti_kt7m, 198, not_built_yet, 0, 0x3180, 0x4001)
KT7M_PENDING_GAUGE(pressu_vsi_kt7m, 137, not_built_yet, 0, 0x3140, 0x4001)
KT7M_PENDING_GAUGE(aircondtemp_ctrl_kt7m, 208, not_built_yet, 0, 0x3400, 0x4001)
KT7M_PENDING_GAUGE(aircondtemp_sel_kt7m, 215, no_callback, 0, 0x3410, 0x4001)
KT7M_PENDING_GAUGE(radiocool_kt7m, 250, not_built_yet, 0, 0x3510, 0x4001)
KT7M_PENDING_GAUGE(airductemp_cabin_kt7m, 100, not_built_yet, 0, 0x3480, 0x4001)
KT7M_PENDING_GAUGE(airductemp_cockpit_kt7m, 100, not_built_yet, 0, 0x3480, 0x4001)
KT7M_PENDING_GAUGE(aircondtemp_cabin_kt7m, 100, not_built_yet, 0, 0x3470, 0x4001)
KT7M_PENDING_GAUGE(aircondtemp_cockpit_kt7m, 100, not_built_yet, 0, 0x3470, 0x4001)

}  // namespace kt7m::gauges
