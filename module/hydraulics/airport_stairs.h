// The airport stairs, shown by the host from the named value "airport_stairs_available".
// Their button sits on the parking brake light (ParkBind_kt7m), whose mouse area calls
// airport_stairs_button; the stairs themselves are looked after every frame with the
// rest of the ground equipment (ground_equipment.cpp).
#pragma once

#include "framework/mouse.h"

namespace kt7m::hydraulics {

// On the ground, toggles the stairs request; in the air it does nothing.
void airport_stairs_button();

// The button's area on the 15 mm light, with its tooltip.
inline constexpr const char airport_stairs_tooltip[] = "display/hide airport stairs";
inline constexpr MouseArea airport_stairs_area(MouseHandler handler) {
    return area(0, 0, 17, 17, cursor::hand, click::left, handler);
}

}  // namespace kt7m::hydraulics
