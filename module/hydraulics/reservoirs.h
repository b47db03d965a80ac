// The green and blue reservoir levels, in level-gauge units (0..70). The quantity
// indicator (hydrau_level.cpp) works out the green level every frame; nothing drains the
// blue reservoir. The engine-driven pumps of both circuits and the LOW LEVEL lights read
// them.
#pragma once

#include "framework/state.h"

#define KT7M_HYD_RESERVOIRS_STATE(X) \
    X(u16, green_fluid_level, 60)    \
    X(u16, blue_fluid_level, 60)

namespace kt7m {
KT7M_HYD_RESERVOIRS_STATE(KT7M_STATE_EXTERN)
}
