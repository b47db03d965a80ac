#include "drum.h"

#include "numeric.h"

namespace kt7m::drum {

double roll(double& position, long long target, int positions, Wrap wrap_mode) {
    const int n = positions < 2 ? 2 : positions;
    const double t = clamp_target(target, n);
    if (position == t) return position = t;  // standing on its digit: the snaps below keep it there
    const double top = n - 1;
    const double edge = n - 1.1;
    const double wrap = n - 0.1;
    // Rolling never leaves 0..n; only a write from outside can, and it comes back on the strip.
    double p = finite_or(position, 0.0);
    p = p < 0.0 ? 0.0 : (p > n ? n : p);

    if (t >= 1 && t <= top && p > t - 0.2 && p < t + 0.2) {
        p = t;                                        // snap
    } else if (t == 0 && p < 0.2) {
        p = 0;                                        // snap to zero
    } else if (p < t - 0.2 && p < 0.2 && t > edge) {
        p = wrap_mode == Wrap::whole_strip ? n : wrap;  // 0 to the top: back over the repeated 0
    } else if (p < t - 0.2) {
        p += 0.25;                                    // roll up
    } else if (p > t + 0.2 && p > edge && t < 0.2) {
        if (wrap_mode == Wrap::onto_zero) {
            p += 0.25;                                // the top to 0: onto 0 as it passes
            if (p >= wrap) p = 0.0;
        } else {
            p = p >= wrap ? 0.0 : p + 0.25;           // the top to 0: on over the end
        }
    } else if (p > t + 0.2) {
        p -= 0.25;                                    // roll down
    }
    position = p;
    return p;
}

double KT7M_CALL level(Element*) { return 1.0; }

double odometer(double value, int place, int drums) {
    const double u = finite_or(value, 0.0) > 0.0 ? value : 0.0;
    const auto whole = [](double v) { return static_cast<double>(to_int<long long>(v)); };
    if (place <= 0) {
        const double units = u - 10.0 * whole(u / 10.0);
        return units > 9.999 ? 0.0 : units;   // the repeated 0 at the end of the strip
    }
    double p = 1.0;
    for (int k = 0; k < place; ++k) p *= 10.0;
    // The drum turns while the units drum runs through its last unit: from d at
    // 1 - 1/p of the way to the next digit, by a whole digit over that unit.
    const double turn_from = 1.0 - 1.0 / p;
    const bool top = place >= drums - 1;
    const double q = top ? u / p : (u - 10.0 * p * whole(u / (10.0 * p))) / p;
    if (top && q > 10.0 - 1.0 / p) return 0.0;  // past the counter's last value
    const double d = whole(q);
    return q - d <= turn_from ? d : d + (q - turn_from - d) * p;
}

}  // namespace kt7m::drum
