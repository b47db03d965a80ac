// The attitude sphere of a gyro horizon: it shows the host attitude while its gyro is fed,
// topples 1 degree a frame when the supply goes and, when it comes back, turns 1 degree a
// frame back to the attitude and erects within 2 degrees of it. The FD ADI topples to 60
// degrees of bank, the standby horizon to -30; both fall to level pitch.
#pragma once

#include <cmath>

#include "framework/host_formats.h"

namespace kt7m::guidance {

struct AxisDisplay {
    double& value;
    u8& toppled;
};

inline void erect(AxisDisplay d, double x) {
    d.value = x;
    d.toppled = 0;
}

inline void adi_bank_topple(double& v) {
    if (v >= -180.0 && v < -120.0) v -= 1.0;
    else if (v < -180.0) v = 179.9;
    else if (v > 62.0 && v < 180.0) v -= 1.0;
    else if (v >= -120.0 && v < 58.0) v += 1.0;
    else v = 60.0;  // a value that is not a number settles there too
}

// From a display near the top the sphere goes on over 180 degrees to a bank below -120.
inline void adi_bank_erect(AxisDisplay d, double x) {
    double& v = d.value;
    if (x > 62.0 && x < 180.0) {
        if (x - 2.0 > v) v += 1.0;
        else erect(d, x);
    } else if (x >= -180.0 && x < -120.0) {
        if (v >= 179.9) v = -180.0;
        else if (v > 0.0 && v > x) v += 1.0;
        else if (v >= -180.0 && x - 2.0 > v) v += 1.0;
        else erect(d, x);
    } else if (x >= -120.0 && x < 58.0) {
        if (x + 2.0 < v) v -= 1.0;
        else erect(d, x);
    } else {
        erect(d, x);
    }
}

inline void stby_bank_topple(double& v) {
    if (v > -28.0 && v <= 150.0) v -= 1.0;
    else if (v > 150.0 && v < 180.0) v += 1.0;
    else if (v >= 179.9) v = -180.0;
    else if (v >= -180.0 && v < -32.0) v += 1.0;
    else v = -30.0;
}

// Re-erection of the standby horizon always closes on the attitude: a display below a
// bank of -32.5 climbs to it, and with the bank between 150 and 180 the display runs down
// through -180 (on to 179.9) until it is within 2 degrees.
inline void stby_bank_erect(AxisDisplay d, double x) {
    double& v = d.value;
    if (x >= -180.0 && x < -32.5) {
        if (x - 2.0 > v) v += 1.0;
        else erect(d, x);
    } else if (x >= 150.0 && x < 180.0) {
        if (std::fabs(x - v) <= 2.0) erect(d, x);
        else if (v > -180.0) v -= 1.0;
        else v = 179.9;
    } else if (x > -27.5) {
        if (x - 2.0 > v) v += 1.0;
        else erect(d, x);
    } else {
        erect(d, x);
    }
}

inline void pitch_topple(double& v) {
    if (v > 2.0) v -= 1.0;
    else if (v < -2.0) v += 1.0;
    else v = 0.0;
}

// Within 2.5 degrees of level the sphere stays toppled until the pitch leaves that band.
inline void pitch_erect(AxisDisplay d, double x) {
    double& v = d.value;
    if (x > 2.5) {
        if (x - 2.0 > v) v += 1.0;
        else erect(d, x);
    } else if (x < -2.5) {
        if (x + 2.0 < v) v -= 1.0;
        else erect(d, x);
    }
}

// One frame of one axis. An attitude the host cannot give leaves the display as it is.
template <void (*Topple)(double&), void (*Erect)(AxisDisplay, double)>
void run_axis(AxisDisplay d, bool supplied, double x) {
    if (!supplied) {
        d.toppled = 1;
        Topple(d.value);
        return;
    }
    if (!std::isfinite(x)) return;
    if (d.toppled == 0) d.value = x;
    else Erect(d, x);
}

}  // namespace kt7m::guidance
