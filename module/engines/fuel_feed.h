// The state the fuel panel's gauges share among themselves: which pumps run (the pump
// panels write it, the pressure gauge reads it), the CROSS FEED switch, the LOW LEVEL
// test latches, the LOW PR. lights and what the pressure needles show. The switches and
// flags the rest of the aircraft reads are in the shared aircraft state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/aircraft_state.h"
#include "framework/elements.h"
#include "framework/state.h"

#define KT7M_FUEL_FEED_STATE(X)                  \
    X(u8, lh_aux2_pump_on, 0)                    \
    X(u8, lh_aux1_pump_on, 0)                    \
    X(u8, lh_main2_pump_on, 0)                   \
    X(u8, lh_main1_pump_on, 1)                   \
    X(u8, rh_aux2_pump_on, 0)                    \
    X(u8, rh_aux1_pump_on, 0)                    \
    X(u8, rh_main2_pump_on, 0)                   \
    X(u8, rh_main1_pump_on, 1)                   \
    X(u8, crossfeed_open, 0)                     \
    X(u8, lh_fuel_low_level_test, 0)             \
    X(u8, rh_fuel_low_level_test, 0)             \
    X(u8, lh_fuel_low_pressure_light, 0)         \
    X(u8, rh_fuel_low_pressure_light, 0)         \
    X(i16, lh_fuel_pressure_shown, 200)          \
    X(i16, rh_fuel_pressure_shown, 200)

namespace kt7m {
KT7M_FUEL_FEED_STATE(KT7M_STATE_EXTERN)

namespace fuel {

// The pump and valve switch positions are beside the switches, in the shared aircraft
// state (framework/aircraft_state.h).

// The four pumps of one side, as running flags.
struct Pumps {
    const u8* aux2;
    const u8* aux1;
    const u8* main2;
    const u8* main1;
};

inline int running(const Pumps& p) {
    return (*p.aux2 == 1) + (*p.aux1 == 1) + (*p.main2 == 1) + (*p.main1 == 1);
}

inline constexpr Pumps lh_pumps{&lh_aux2_pump_on, &lh_aux1_pump_on, &lh_main2_pump_on, &lh_main1_pump_on};
inline constexpr Pumps rh_pumps{&rh_aux2_pump_on, &rh_aux1_pump_on, &rh_main2_pump_on, &rh_main1_pump_on};

// The switch pictures of the fuel panel, day and night bitmaps.
struct Bitmaps {
    word day, night;
};
inline constexpr Bitmaps lever3_down{0x410, 0x2600}, lever3_centre{0x400, 0x2580}, lever3_up{0x450, 0x2570};
inline constexpr Bitmaps lever2_down{0x2540, 0x2620}, lever2_up{0x2550, 0x2610};
inline constexpr Bitmaps valve_closed{0x410, 0x2600}, valve_open{0x450, 0x2570};
inline constexpr Bitmaps flow_closed{0x2460, 0x2530}, flow_open{0x2430, 0x2440};

// A fuel panel draws each switch picture twice: the day set at chain positions 1..N, the
// night set, in the same order and places, at N+1..2N.
struct Picture {
    Bitmaps bitmaps;
    std::int32_t x, y;
    bool shown_at_load;
};

template <std::size_t N>
constexpr ChainDecl<2 * N + 1, ChainShape::linear> day_night_chain(word background_bitmap,
                                                                    const std::array<Picture, N>& pictures) {
    ChainDecl<2 * N + 1, ChainShape::linear> chain{};
    chain.elements[0] = background(background_bitmap);
    for (std::size_t i = 0; i < N; ++i) {
        const Picture& p = pictures[i];
        const ElementDecl day = icon(p.bitmaps.day, p.x, p.y);
        chain.elements[1 + i] = p.shown_at_load ? day : day.hidden();
        chain.elements[1 + N + i] = icon(p.bitmaps.night, p.x, p.y, flags::lamp).hidden();
    }
    return chain;
}

// One switch of such a panel: its `count` pictures start at picture `first` (0-based) of a
// set of `pictures`; `index` picks the one to show (out of range: none).
inline void show_switch(const Gauge& g, int pictures, int first, int count, int index, bool night) {
    g.show_day_night(1 + first, 1 + pictures + first, count, index, night);
}

}  // namespace fuel
}  // namespace kt7m
