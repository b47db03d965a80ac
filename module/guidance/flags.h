// The module's switch and supply flags are on at exactly 1 (a latch at 2 is not on).
#pragma once

#include "framework/host_formats.h"

namespace kt7m::guidance {

constexpr bool on(u8 flag) { return flag == 1; }

}  // namespace kt7m::guidance
