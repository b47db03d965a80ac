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

// How far below a whole number a product of decimal fractions may land and still count as
// it, relative to its size. 0.6 x 100 is 60 in SSE2 doubles but 59.99999999999999778 in x87
// extended precision, and an FPU set to single precision strays by some 1e-7: every target
// must show the same digits.
inline constexpr double decimal_tolerance = 1e-6;

// The whole steps of a decimal reading (hundredths of a lever, tenths of a kHz), truncated
// toward zero as exact decimal arithmetic would: value x steps_per_unit, nudged away from
// zero by the tolerance, through to_int. Digits are then taken from this one count with
// integer arithmetic, never by scaling what is left of the value.
template <std::integral T>
constexpr T whole_steps(double value, double steps_per_unit) {
    const double p = value * steps_per_unit;
    if (p != p) return 0;
    const double size = p < 0.0 ? -p : p;
    const double nudge = decimal_tolerance * (size > 1.0 ? size : 1.0);
    return to_int<T>(p < 0.0 ? p - nudge : p + nudge);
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

// ---- Ramps: slow quantities that move by a fixed step per frame ----------------------

// A value rising by `step` stops at `top` once it is within `snap` of it, or past it:
// rise_to(v, 400, 5, 5) runs 390, 395, 400, and a duct warming by 0.25 degrees with a snap
// of 1 goes from 199 straight to 200.
template <class T>
constexpr T rise_to(T value, T top, T step, T snap) {
    return value < top - snap ? static_cast<T>(value + step) : top;
}

// A value falling by `step` stops at 0.
template <std::integral T>
constexpr T fall_by(T value, T step) {
    return value < step ? T{0} : static_cast<T>(value - step);
}

// Moves `value` toward `target` by `step`, and takes the target once within `snap`. A
// target that is not a number leaves the value where it stands; a value that is not a
// number takes the target.
inline void approach(f32& value, double target, double step, double snap) {
    if (!std::isfinite(target)) return;
    const double v = value;
    if (!std::isfinite(v) || std::fabs(v - target) <= snap)
        value = static_cast<f32>(target);
    else
        value = static_cast<f32>(v < target ? v + step : v - step);
}

// A double as a float, without the undefined behaviour of a cast from beyond the float
// range: such values stop at the largest float of their sign. NaN stays NaN.
constexpr float to_f32(double v) {
    constexpr double most = static_cast<double>(std::numeric_limits<float>::max());
    return static_cast<float>(v < -most ? -most : (v > most ? most : v));
}

// Whether a double is a number that a float holds.
constexpr bool fits_f32(double v) {
    constexpr double most = static_cast<double>(std::numeric_limits<float>::max());
    return v >= -most && v <= most;
}

// A double that is not a number becomes `fallback`; everything else passes unchanged.
constexpr double finite_or(double v, double fallback) {
    return (v != v || v == std::numeric_limits<double>::infinity() ||
            v == -std::numeric_limits<double>::infinity())
               ? fallback
               : v;
}

}  // namespace kt7m
