// The hydraulics, flight controls and landing gear gauges not built yet.
// Each has its record, its background and an empty mouse-area list; building a gauge
// means writing its unit and deleting its line here.
#include "framework/pending_gauge.h"

namespace kt7m::gauges {

// gauge, width (mm), callback, help id, background bitmap, background flags
KT7M_PENDING_GAUGE(hydrau_brakes_kt7m, 265, not_built_yet, 0, 0x1260, 0x4001)
KT7M_PENDING_GAUGE(servos_kt7m, 411, not_built_yet, 0, 0x1360, 0x4001)
KT7M_PENDING_GAUGE(emerg_lev_kt7m, 339, not_built_yet, 0, 0x1270, 0x4001)
KT7M_PENDING_GAUGE(ParkBLev_kt7m, 31, not_built_yet, 0, 0x2100, 0x4001)
KT7M_PENDING_GAUGE(askidred_kt7m, 55, not_built_yet, 0, 0x3340, 0x4001)
KT7M_PENDING_GAUGE(ParkBind_kt7m, 15, not_built_yet, 0, 0x2650, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(Gearh_kt7m, 15, not_built_yet, 0, 0x5770, 0x4001)
KT7M_PENDING_GAUGE(DoorOpen_kt7m, 15, not_built_yet, 0, 0x2650, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(GndPlugDoor_kt7m, 15, not_built_yet, 0, 0x2650, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(gearind_kt7m, 168, not_built_yet, 0xAB31, 0x5850, 0x4001)
KT7M_PENDING_GAUGE(aircondopen_kt7m, 15, not_built_yet, 0, 0x2650, ::kt7m::hidden_bit | 0x4001)
KT7M_PENDING_GAUGE(askidgreen_kt7m, 15, not_built_yet, 0, 0x180, ::kt7m::hidden_bit | 0x4001)

}  // namespace kt7m::gauges
