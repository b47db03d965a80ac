// The ice protection values several gauges share (anti_ice.h).
#include "air/anti_ice.h"

namespace kt7m::gauges {
KT7M_STATE(anti_ice, ANTI_ICE_STATE)
}  // namespace kt7m::gauges
