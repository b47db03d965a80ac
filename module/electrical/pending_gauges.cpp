// The electrical power gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(elec_mas_sw_kt7m, 128, not_built_yet, 0, 0x350, 0x4001)
KT7M_PENDING_GAUGE(elec_bus_bat_kt7m, 298, not_built_yet, 0, 0x320, 0x4001)
KT7M_PENDING_GAUGE(elec_bus_gen_kt7m, 450, not_built_yet, 0, 0x330, 0x4001)
KT7M_PENDING_GAUGE(commut_batt_kt7m, 97, not_built_yet, 0, 0x600, 0x4001)
KT7M_PENDING_GAUGE(tadg_sw_kt7m, 97, not_built_yet, 0, 0x1540, 0x4001)

}  // namespace kt7m::gauges
