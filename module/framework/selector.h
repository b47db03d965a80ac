// Unguarded switches and rotary selectors moved by a click: the position changes and
// "CLICK" plays, but only when the position really changes.
//
//     area(78, 12, 39, 47, cursor::hand, click::left, on_click<set_position<ac_ground_power_switch, 1>>),
//     area(62, 5, 51, 81, cursor::up, click::left, on_click<step_position<ac_voltmeter_selector, +1, 0, 5>>),
#pragma once

#include "host_formats.h"
#include "sound/sound.h"

namespace kt7m {

inline void move_to(u8& position, u8 value) {
    if (position == value) return;
    position = value;
    sound::play(sound::Sound::CLICK);
}

// One notch toward `step`'s side, held inside lo..hi; a selector already at its stop
// stays there, silently.
inline void step_within(u8& position, int step, int lo, int hi) {
    int next = static_cast<int>(position) + step;
    if (next < lo) next = lo;
    if (next > hi) next = hi;
    move_to(position, static_cast<u8>(next));
}

template <u8& Position, u8 Value>
void set_position() { move_to(Position, Value); }

template <u8& Position, int Step, int Lo, int Hi>
void step_position() { step_within(Position, Step, Lo, Hi); }

}  // namespace kt7m
