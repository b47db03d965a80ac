// What the fifteen lights of the warning panel have in common: the lit legend (alone, or
// inside a dark lamp frame), the press area of the lights that can be pushed, and their
// side of the gong protocol with the dispatcher in omi_kt7m.
//
// A gong request goes 0 idle -> 1 asked for (here) -> 2 sounded (by the dispatcher, which
// also puts the warning's code in gong_current) -> 0 again here once the warning has
// ended. While gong_current holds a code no other gong sounds, so a light gives its code
// back as soon as its warning ends or is acknowledged.
#pragma once

#include "framework/aircraft_state.h"
#include "framework/gauge.h"

namespace kt7m::warning {

// Warning states: 0 none, 1 active, 2 acknowledged (dark until the fault ends and returns).
inline constexpr u8 none = 0;
inline constexpr u8 active = 1;
inline constexpr u8 acknowledged = 2;

namespace request {
inline constexpr u8 idle = 0;
inline constexpr u8 asked = 1;
inline constexpr u8 sounded = 2;
}  // namespace request

// The lamp frame the framed lights sit in.
inline constexpr word lamp_frame = 0x6070;

// A legend that fills the gauge, dark at load.
constexpr auto legend_chain(word legend) {
    return make_chain(background(legend, hidden_bit | flags::background));
}

// The dark frame at position 0 and the legend inside it at position 1; both light together.
constexpr auto framed_chain(word legend) {
    return make_chain(background(lamp_frame, hidden_bit | flags::background),
                      icon(legend, 4, 4, flags::lamp).hidden());
}

// Every position of the light's chain goes on or off together.
inline void show_lamp(const Gauge& g, bool lit) {
    for (int k = 0; k < g.size(); ++k) g.show(k, lit);
}

// The one press area of a light that can be pushed: the whole legend.
template <void (*Press)()>
constexpr auto press_areas() {
    return mouse_areas(area(0, 0, 82, 35, cursor::hand, click::left, on_click<Press>));
}

// A light that cannot be pushed has no area at all.
constexpr auto no_areas() { return mouse_areas(); }

inline bool is_on(u8 flag) { return flag == 1; }

// A warning that has just become active asks for its gong, once.
inline void ask_gong(u8& gong_request) {
    if (gong_request == request::idle) gong_request = request::asked;
}

// The dispatcher is free again for the others.
inline void release_gong(u8 code) {
    if (gong_current == code) gong_current = 0;
}

// Once the warning has ended, a sounded request goes back to idle and the code is given
// back.
inline void end_gong(bool ended, u8& gong_request, u8 code) {
    if (ended && gong_request == request::sounded) {
        gong_request = request::idle;
        release_gong(code);
    }
}

inline void acknowledge(u8& state) {
    if (state == active) state = acknowledged;
}

// A warning that the crew can cut off: active while its condition holds, unless already
// acknowledged; back to none as soon as the condition ends.
inline void follow_condition(bool condition, u8& state, u8& gong_request) {
    if (!condition) {
        state = none;
    } else if (state != acknowledged) {
        state = active;
        ask_gong(gong_request);
    }
}

}  // namespace kt7m::warning
