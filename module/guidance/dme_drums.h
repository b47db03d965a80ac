// The DME drums shared by the HSI's DME window and the DME indicator: both gauges write
// the same values from their own distance, and whichever ran last in the frame is what
// both windows show.
#pragma once

#include "framework/host_formats.h"

namespace kt7m::guidance {

extern f64 dme_hundreds_value, dme_tens_value, dme_units_value;
extern u32 dme_hundreds_digit, dme_tens_digit;
extern f64 dme_hundreds_drum, dme_tens_drum, dme_units_drum;

// A distance that is not a number, infinite or below 0 is no distance: it reads 0.
inline bool is_distance(double d) { return d >= 0.0 && d <= 1.0e9; }

// The drum values of a distance in miles: each drum stands on its digit and turns over in
// the last hundredth (hundreds) or tenth (tens) before its carry.
void set_dme_drums(double distance);

// Element callbacks: the three drums as the strips show them, never off their strips.
double KT7M_CALL dme_hundreds_shown(Element*);
double KT7M_CALL dme_tens_shown(Element*);
double KT7M_CALL dme_units_shown(Element*);

}  // namespace kt7m::guidance
