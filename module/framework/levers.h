// Lever and contactor pictures, the two patterns the switch panels and the bus diagrams
// draw with. (Moving a switch by a click, with its "CLICK", is in selector.h.)
//
//     constexpr LeverPictures<3> lever = {{2, 1, 3}};  // value 0 at position 2, 1 at 1, 2 at 3
//     void update(const Gauge& g) {
//         show_lever(g, lever, dc_source_switch);
//         show_contactors(g, {{3, bus_a && bus_b}, {4, bus_a}});
//     }
#pragma once

#include <cstddef>
#include <initializer_list>

#include "elements.h"

namespace kt7m {

// A lever of N positions drawn as N icons: position[v] is the chain position of the icon
// that shows the lever at switch value v. The icons need not be in value order: panels
// number their positions as printed, not in order of travel.
template <std::size_t N>
struct LeverPictures {
    int position[N];
};

// Shows the icon of `value` and hides the others; a value the lever does not have hides
// them all.
template <std::size_t N>
void show_lever(const Gauge& g, const LeverPictures<N>& lever, unsigned value) {
    for (std::size_t v = 0; v < N; ++v) g.show(lever.position[v], v == value);
}

// A contactor drawn closed (its icon shown) or open (hidden).
struct Contactor {
    int position;
    bool closed;
};

inline void show_contactors(const Gauge& g, std::initializer_list<Contactor> contactors) {
    for (const Contactor& c : contactors) g.show(c.position, c.closed);
}

}  // namespace kt7m
