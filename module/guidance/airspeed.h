// The airspeed indicators' common parts: the speed values that ias_kt7m computes and both
// indicators show, the two speed bugs they both move, the dial and the knobs.
#pragma once

#include "framework/elements.h"
#include "framework/mouse.h"
#include "framework/state.h"

// ias_display, barber_pole_display: knots shown by the needles.
// speed_bug_1, speed_bug_2: the bugs, knots.
// takeoff_speeds_request, landing_speeds_request: 1 from a click on either indicator
// until ias_kt7m has set the bugs and the button's light has gone out.
#define AIRSPEED_STATE(X)                 \
    X(f64, ias_display, 40.0)             \
    X(f64, barber_pole_display, 40.0)     \
    X(u32, speed_bug_1, 45)               \
    X(u32, speed_bug_2, 90)               \
    X(u8, takeoff_speeds_request, 0)      \
    X(u8, landing_speeds_request, 0)

namespace kt7m {
AIRSPEED_STATE(KT7M_STATE_EXTERN)

namespace airspeed {

// Bug 1 stays between 80 and 247, bug 2 between 83 and 250; a bug pushed against the other
// (within 3 kt) takes it along.
inline void bug1_down() {
    if (speed_bug_1 <= 80)
        speed_bug_1 = 80;
    else
        --speed_bug_1;
}

inline void bug1_up() {
    if (speed_bug_1 >= 247) {
        speed_bug_1 = 247;
        return;
    }
    const u32 old = speed_bug_1++;
    if (speed_bug_2 <= old + 3) ++speed_bug_2;
}

inline void bug2_down() {
    if (speed_bug_2 < 84) {
        speed_bug_2 = 83;
    } else if (speed_bug_1 + 3 >= speed_bug_2) {
        --speed_bug_1;
        --speed_bug_2;
    } else {
        --speed_bug_2;
    }
}

inline void bug2_up() {
    if (speed_bug_2 < 250)
        ++speed_bug_2;
    else
        speed_bug_2 = 250;
}

inline void request_takeoff_speeds() { takeoff_speeds_request = 1; }
inline void request_landing_speeds() { landing_speeds_request = 1; }

// From 0 kt at the lower right, clockwise over the top, to 400 kt at the top right.
inline constinit NonlinearityEntry dial[] = {
    {165, 40, 0},   {177, 55, 60},  {185, 72, 70},  {190, 97, 80},  {181, 141, 100},
    {150, 175, 120}, {127, 187, 130}, {102, 191, 140}, {55, 178, 160}, {39, 163, 170},
    {26, 147, 180}, {18, 132, 190}, {14, 118, 200}, {17, 70, 250},  {49, 30, 300},
    {94, 13, 350},  {141, 23, 400},
};

// The bugs run on the ring outside the dial, from 80 to 250 kt only.
inline constinit NonlinearityEntry bug_ring[] = {
    {190, 97, 80},   {181, 141, 100}, {150, 175, 120}, {127, 187, 130},
    {102, 191, 140}, {55, 178, 160},  {39, 163, 170},  {26, 147, 180},
    {18, 132, 190},  {14, 118, 200},  {17, 70, 250},
};

// The host variable of the airspeed, token 61.
inline constexpr word airspeed_token = 61;

// Chain positions 0 to 4 of both indicators: face, airspeed needle, barber pole, bugs.
// The needles carry the host's airspeed as their variable but draw what their callback
// returns.
constexpr ElementDecl face() { return background(0x4330); }
constexpr ElementDecl speed_needle(ElementCallback value) {
    return needle(0x4310, 103, 101, 0x4083).pivot(30, 10).map(dial).source(airspeed_token).value(value);
}
constexpr ElementDecl barber_pole_needle(ElementCallback value) {
    return needle(0x4320, 103, 101, 0x4083).pivot(42, 10).map(dial).source(airspeed_token).value(value);
}
constexpr ElementDecl bug_needle(word f, ElementCallback value) {
    return needle(0x4340, 103, 101, f).pivot(-70, 4).map(bug_ring).source(airspeed_token).value(value);
}

// The knobs and the two buttons, the same on both indicators.
inline constexpr MouseArea bug1_down_area = area(0, 0, 25, 43, cursor::down, click::left_repeat, on_click<bug1_down>);
inline constexpr MouseArea bug1_up_area = area(25, 0, 25, 43, cursor::up, click::left_repeat, on_click<bug1_up>);
inline constexpr MouseArea bug2_down_area = area(156, 0, 25, 43, cursor::down, click::left_repeat, on_click<bug2_down>);
inline constexpr MouseArea bug2_up_area = area(181, 0, 25, 43, cursor::up, click::left_repeat, on_click<bug2_up>);
inline constexpr MouseArea landing_area = area(136, 136, 70, 70, cursor::hand, click::left, on_click<request_landing_speeds>);
inline constexpr MouseArea takeoff_area = area(0, 136, 70, 70, cursor::hand, click::left, on_click<request_takeoff_speeds>);

}  // namespace airspeed
}  // namespace kt7m
