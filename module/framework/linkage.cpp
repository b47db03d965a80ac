// The aircraft's module: ImportTable and Linkage with its 219 gauge records.
#include "gauge_order.def"
#include "module_frame.h"

KT7M_LINKAGE(KT7M_GAUGE_ORDER)

static_assert(sizeof(Linkage.gauges) / sizeof(Linkage.gauges[0]) == kt7m::gauge_count + 1);
