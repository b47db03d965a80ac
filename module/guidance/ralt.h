// The radio altimeter's state that both radio altimeter faces use, and what they have in
// common: the face, the buttons, and the four images the second face mirrors.
#pragma once

#include "framework/aircraft_state.h"
#include "framework/elements.h"
#include "framework/mouse.h"
#include "framework/state.h"

// radio_altitude_display: feet shown by the needle. decision_height: feet.
// The requests are 1 from a click until the test's timer has run out.
// The *_shown variables are the images of ralt_kt7m, repeated by raltmini_kt7m.
#define RADIO_ALTIMETER_STATE(X)                       \
    X(f64, radio_altitude_display, 0.0)                \
    X(u32, decision_height, 50)                        \
    X(u8, radio_altimeter_test_request, 0)             \
    X(u8, radio_altimeter_needle_test_request, 0)      \
    X(u8, dh_test_request, 0)                          \
    X(u8, ra_warmup_lamp_shown, 0)                     \
    X(u8, ra_test_lamp_shown, 0)                       \
    X(u8, dh_lamp_shown, 0)                            \
    X(u8, ra_off_flag_shown, 0)

namespace kt7m {
RADIO_ALTIMETER_STATE(KT7M_STATE_EXTERN)

namespace radio_altimeter {

inline constexpr u32 max_decision_height = 2500;
inline constexpr double needle_stop = 2750;

inline bool ac_powered() { return ac_engine_instruments_powered == 1; }

inline void switch_off() { radio_altimeter_on = 0; }
inline void switch_on() {
    if (ac_powered()) radio_altimeter_on = 1;
}
inline void test() {
    if (!ac_powered()) return;
    radio_altimeter_test_request = 1;
    radio_altimeter_needle_test_request = 0;
}
inline void needle_test() {
    if (ac_powered()) radio_altimeter_needle_test_request = 1;
}
inline void dh_test() {
    if (ac_powered()) dh_test_request = 1;
}
inline void dh_down() { decision_height = decision_height <= 5 ? 0 : decision_height - 5; }
inline void dh_up() {
    decision_height = decision_height >= max_decision_height - 5 ? max_decision_height : decision_height + 5;
}

// 0 ft at the top, clockwise to 300 ft at the bottom, then a compressed scale up to 2000
// and 2750 ft just left of the top.
inline constinit NonlinearityEntry scale[] = {
    {105, 14, 0},    {142, 23, 50},   {171, 53, 100},  {180, 93, 150}, {157, 142, 200}, {134, 157, 250},
    {105, 163, 300}, {66, 153, 500},  {51, 140, 600},  {41, 127, 700}, {34, 114, 800},  {31, 101, 900},
    {30, 88, 1000},  {43, 46, 1500},  {72, 21, 2000},  {96, 14, 2750},
};

enum Position : int { off_flag = 3, dh_lamp = 5, warmup_lamp, test_lamp };

// Both faces: dial, decision height index, needle, OFF flag, flag housing, lamps.
constexpr auto chain(ElementCallback dh_index, ElementCallback altitude) {
    return make_chain(background(0x4450),
                      needle(0x4460, 105, 88, 0x4003).pivot(-62, 8).map(scale).value(dh_index),
                      needle(0x4470, 105, 88, 0x4083).pivot(-13, 5).map(scale).value(altitude),
                      icon(0x4480, 111, 33, 0x4003), icon(0x4500, 94, 16, 0x4003),
                      icon(0x4510, 24, 148, flags::lamp).hidden(), icon(0x4860, 165, 8, flags::lamp).hidden(),
                      icon(0x4850, 165, 8, flags::lamp).hidden());
}

// Both faces have the same buttons and knobs.
constexpr auto mouse() {
    return mouse_areas(area(141, 0, 24, 39, cursor::down, click::left, on_click<switch_off>),
                       area(165, 0, 21, 39, cursor::hand, click::left, on_click<test>),
                       area(186, 0, 24, 39, cursor::up, click::left, on_click<switch_on>),
                       area(0, 140, 24, 39, cursor::down, click::left_repeat, on_click<dh_down>),
                       area(24, 140, 21, 39, cursor::hand, click::left, on_click<dh_test>),
                       area(45, 140, 24, 39, cursor::up, click::left_repeat, on_click<dh_up>),
                       area(165, 39, 21, 30, cursor::hand, click::left, on_click<needle_test>));
}

inline void show_images(const Gauge& g) {
    g.show(off_flag, ra_off_flag_shown == 1);
    g.show(dh_lamp, dh_lamp_shown == 1);
    g.show(warmup_lamp, ra_warmup_lamp_shown == 1);
    g.show(test_lamp, ra_test_lamp_shown == 1);
}

}  // namespace radio_altimeter
}  // namespace kt7m
