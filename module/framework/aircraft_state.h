// The shared aircraft state: plain module-wide variables, read and written directly by
// the gauges. Private state of a single gauge lives in that gauge's unit (state.h).
#pragma once

#include "aircraft_state.def"
#include "state.h"

namespace kt7m {
KT7M_SHARED_STATE(KT7M_STATE_EXTERN)
}
