// Needles that follow a target at a limited rate. Each frame the gauge moves its needle
// value; the needle callback then hands that value to the host (and, for the needles that
// say so, keeps it on the dial: meters.h).
//
//     constexpr Follow egt_motion{20, 20};
//     follow(egt_main, egt_target, egt_motion);      // powered
//     fall_to(egt_main, 20, 100);                    // unpowered: back to the stop
#pragma once

#include <cmath>

#include "host_formats.h"
#include "numeric.h"

namespace kt7m {

// A needle within `band` below its target (or anywhere above it) takes the target at
// once, so it falls without delay; further below it rises by `step` a frame.
struct Follow {
    double band;
    double step;
};

// A target the host cannot give (not a number, infinite) leaves the needle where it
// stands rather than sending it off the dial.
inline void follow(double& value, double target, Follow motion) {
    if (!std::isfinite(target)) return;
    if (value >= target - motion.band)
        value = target;
    else
        value += motion.step;
}

// Without its supply a needle runs back by `step` a frame and stays at `stop`.
inline void fall_to(double& value, double step, double stop) {
    value -= step;
    if (!(value > stop)) value = stop;  // a value that is not a number rests on the stop too
}

// A reading kept from frame to frame takes only what the host can give.
inline void take_reading(double& kept, double reading) {
    if (std::isfinite(reading)) kept = reading;
}

// The element callback of a needle that shows a module value as it stands.
template <auto& Var>
double KT7M_CALL needle_value(Element*) {
    return static_cast<double>(Var);
}

// The fine sub-dial of a needle: what lies above the last whole `unit` (the units of a
// hundred on the EGT dial, of ten on the RPM dials).
inline double within_unit(double value, double unit) {
    return value - unit * static_cast<double>(to_int<long long>(value / unit));
}

// The test sweep of a quantity needle: up to full scale by `rise` a frame, then back down
// by `fall` a frame until it is within `settle` of the quantity, where it stands and the
// test is over. `down` holds the sweep's second half from frame to frame. Returns true
// when the sweep has ended on this frame.
struct Sweep {
    double full_scale;
    double rise;
    double fall;
    double settle;
};

inline bool sweep(double& value, u8& down, double target, Sweep s) {
    if (down == 0) {
        if (!(value >= s.full_scale)) {
            const double from = std::isfinite(value) ? value : 0.0;  // not a number: from the bottom
            value = from + s.rise < s.full_scale ? from + s.rise : s.full_scale;
        } else
            down = 1;
        return false;
    }
    if (!std::isfinite(target)) return false;  // on the way down it waits for a quantity
    if (value > target + s.settle) {
        value -= s.fall;
        return false;
    }
    value = target;
    down = 0;
    return true;
}

}  // namespace kt7m
