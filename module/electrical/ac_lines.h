// Which alternator and TR lines are live, as the two bus diagrams both see them.
#pragma once

#include "framework/aircraft_state.h"

namespace kt7m::ac_lines {

// An alternator feeds its line only while it is on line and its line switch is ON.
inline bool left_alternator_live() { return lh_alternator_on == 1 && lh_alt_switch == 1; }
inline bool right_alternator_live() { return rh_alternator_on == 1 && rh_alt_switch == 1; }

// Each TR path takes AC ground power, its own alternator through its TR, or the other
// alternator across the cross-feed.
inline bool left_tr_path_live() {
    return ac_ground_power_on == 1 || (left_alternator_live() && tr1_on == 1) || right_alternator_live();
}
inline bool right_tr_path_live() {
    return ac_ground_power_on == 1 || (right_alternator_live() && tr2_on == 1) || left_alternator_live();
}

}  // namespace kt7m::ac_lines
