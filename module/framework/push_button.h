// Push buttons that stay down for a moment: a click marks the button pressed, and the next
// frame starts its timer; the pressed picture shows until `tick18` reaches the deadline,
// then the button comes back up by itself.
//
//     #define STATE(X) X(u8, pressed, 0) X(u8, timer, 0) X(u32, deadline, 0)
//     constexpr TimedButton button{&pressed, &timer, &deadline};
//     g.show(1, run_timed_button(button, host::read(hostvar::tick18)));
#pragma once

#include "host_formats.h"
#include "numeric.h"

namespace kt7m {

struct TimedButton {
    u8* pressed;
    u8* timer;     // 1 while the deadline runs
    u32* deadline; // a tick18 value
};

// Half a second of the host's 18-per-second ticks.
inline constexpr double button_hold_ticks = 9;

inline void press_button(const TimedButton& b) { *b.pressed = 1; }

// One frame of the button; true while its pressed picture shows.
inline bool run_timed_button(const TimedButton& b, double tick18, double hold = button_hold_ticks) {
    if (*b.pressed == 1 && *b.timer == 0) {
        *b.deadline = to_int<u32>(tick18 + hold);
        *b.timer = 1;
    }
    if (*b.timer != 1) return false;
    if (tick18 < static_cast<double>(*b.deadline)) return true;
    *b.pressed = 0;
    *b.timer = 0;
    return false;
}

}  // namespace kt7m
