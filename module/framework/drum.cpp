#include "drum.h"

#include "numeric.h"

namespace kt7m::drum {

double roll(double& position, long long target, int positions) {
    const int n = positions < 2 ? 2 : positions;
    const double t = clamp_target(target, n);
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
        p = wrap;                                     // 0 to the top: back over the repeated 0
    } else if (p < t - 0.2) {
        p += 0.25;                                    // roll up
    } else if (p > t + 0.2 && p > edge && t < 0.2) {
        p = p >= wrap ? 0.0 : p + 0.25;               // the top to 0: on over the end
    } else if (p > t + 0.2) {
        p -= 0.25;                                    // roll down
    }
    position = p;
    return p;
}

double KT7M_CALL level(Element*) { return 1.0; }

}  // namespace kt7m::drum
