// Host values are outside input: NaN, infinities and huge numbers all reach the module.
// Every double that becomes an integer goes through to_int, which truncates toward zero
// like a C cast but gives 0 for NaN and saturates at the type's limits instead of
// invoking undefined behaviour.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

#include "host_formats.h"

namespace kt7m {

template <std::integral T>
constexpr T to_int(double v) {
    if (v != v) return 0;  // NaN
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    // The largest double below max()+1, so the cast stays defined for 64-bit types too.
    constexpr double hi_excl = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (v <= lo) return std::numeric_limits<T>::min();
    if (v >= hi_excl) return std::numeric_limits<T>::max();
    return static_cast<T>(v);  // in range: truncates toward zero
}

// Integer arithmetic for counters that could run past their type: the result saturates.
template <std::integral T>
constexpr T sat_add(T a, long long b) {
    long long r = static_cast<long long>(a) + b;
    if (r < static_cast<long long>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r > static_cast<long long>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

template <std::integral T>
constexpr T clamp_to(long long v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : static_cast<T>(v));
}

// A double that is not a number becomes `fallback`; everything else passes unchanged.
constexpr double finite_or(double v, double fallback) {
    return (v != v || v == std::numeric_limits<double>::infinity() ||
            v == -std::numeric_limits<double>::infinity())
               ? fallback
               : v;
}

}  // namespace kt7m
