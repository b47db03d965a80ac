// Needles that show an aircraft-state variable: the callback keeps the variable on its
// dial, writing the clamped value back so every later reader sees what the needle shows.
//
//     needle(0x220, 67, 83).pivot(-1, 3).map(amps_scale).limit(6)
//         .value(clamped_needle<norm_battery_ammeter, -120, 120>)
#pragma once

#include <type_traits>

#include "host_formats.h"

namespace kt7m {

template <class T>
constexpr T clamp_in_place(T& v, T lo, T hi) {
    if constexpr (std::is_floating_point_v<T>) {
        if (v != v) v = lo;  // a value that is not a number rests on the low stop
    }
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
    return v;
}

template <auto& Var, auto Lo, auto Hi>
double KT7M_CALL clamped_needle(Element*) {
    using T = std::remove_reference_t<decltype(Var)>;
    return static_cast<double>(clamp_in_place<T>(Var, static_cast<T>(Lo), static_cast<T>(Hi)));
}

}  // namespace kt7m
