#include "guidance/dme_drums.h"

#include <cmath>

#include "framework/numeric.h"
#include "framework/state.h"

namespace kt7m::guidance {

#define DME_DRUMS_STATE(X)            \
    X(f64, dme_hundreds_value, 0.0)   \
    X(f64, dme_tens_value, 0.0)       \
    X(f64, dme_units_value, 0.0)      \
    X(u32, dme_hundreds_digit, 0)     \
    X(u32, dme_tens_digit, 0)         \
    X(f64, dme_hundreds_drum, 0.0)    \
    X(f64, dme_tens_drum, 0.0)        \
    X(f64, dme_units_drum, 0.0)
KT7M_STATE(dme_drums, DME_DRUMS_STATE)

void set_dme_drums(double distance) {
    const double d = is_distance(distance) ? distance : 0.0;
    const double h = d / 100.0;
    const double hundreds = std::trunc(h);
    const double t = (d - 100.0 * hundreds) / 10.0;
    const double tens = std::trunc(t);
    dme_hundreds_value = h;
    dme_hundreds_digit = to_int<u32>(hundreds);
    dme_hundreds_drum = hundreds + (h - 0.99 - hundreds) * 100.0;
    dme_tens_value = t;
    dme_tens_digit = to_int<u32>(tens);
    dme_tens_drum = tens + (t - 0.9 - tens) * 10.0;
    dme_units_value = d - 100.0 * hundreds - 10.0 * tens;
    dme_units_drum = dme_units_value;
}

namespace {

// A drum stands on its digit k while its value lies in k..k + turn, rolls over in what is
// left to k + 1, and reads 0 past `last` (beyond its strip).
double drum_shown(double value, u32 digit, double turn, double rolling, double last) {
    if (!(value >= 0.0) || value > last) return 0.0;
    if (value <= digit + turn) return static_cast<double>(digit);
    return rolling >= 0.0 && rolling < 10.0 ? rolling : 0.0;
}

}  // namespace

double KT7M_CALL dme_hundreds_shown(Element*) {
    return drum_shown(dme_hundreds_value, dme_hundreds_digit, 0.99, dme_hundreds_drum, 9.999);
}

double KT7M_CALL dme_tens_shown(Element*) {
    // The tens turn over with the hundreds right up to the carry.
    return drum_shown(dme_tens_value, dme_tens_digit, 0.9, dme_tens_drum, 10.0);
}

double KT7M_CALL dme_units_shown(Element*) {
    return dme_units_drum >= 0.0 && dme_units_drum <= 9.999 ? dme_units_drum : 0.0;
}

}  // namespace kt7m::guidance
