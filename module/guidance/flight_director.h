// What the flight director's controls set and its computer reads: the mode selector and
// the TRIM pitch reference. fdsw_kt7m owns them.
#pragma once

#include "framework/gauge.h"
#include "framework/state.h"

#define FD_CONTROLS_STATE(X)  \
    X(u8, fd_mode, 0)         \
    X(f64, fd_pitch_trim, 0.0)

namespace kt7m::guidance {
FD_CONTROLS_STATE(KT7M_STATE_EXTERN)

inline constexpr u8 fd_sb = 0, fd_bl = 1, fd_fi = 2, fd_vor_loc = 3, fd_app = 4;

// The selector, trim and standby horizon light up at night only with their supply.
bool fd_night_images();

// Two day pictures give way to their two night ones.
inline void show_day_night(const Gauge& g, bool night, int day_a, int day_b, int night_a, int night_b) {
    g.show(day_a, !night);
    g.show(day_b, !night);
    g.show(night_a, night);
    g.show(night_b, night);
}
}  // namespace kt7m::guidance
