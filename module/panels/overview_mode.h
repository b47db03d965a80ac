// The overview's opening mode, shared by the top strip that opens the overview and the
// overview itself, which closes after a choice unless the mode is held.
#pragma once

#include "framework/host_formats.h"

namespace kt7m::panels {

namespace overview {
inline constexpr u8 opens_on_mouse_over = 0;
inline constexpr u8 before_first_opening = 2;
inline constexpr u8 held = 10;
}  // namespace overview

// Owned by panel_display (its state table); read and written by panel_overview.
extern u8 overview_mode;

}  // namespace kt7m::panels
