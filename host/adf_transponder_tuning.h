// The host's ADF receivers and transponder: the ADF tuning key events step the ADF
// frequencies (the calculator expressions "(A:Adf active frequency:N,Kilohertz)"), the
// transponder's eight key events step the digits of its code word.
#pragma once

#include <cstdint>

namespace panelhost {

class HostModel;

inline constexpr const char adf1_frequency_expression[] = "(A:Adf active frequency:1,Kilohertz)";
inline constexpr const char adf2_frequency_expression[] = "(A:Adf active frequency:2,Kilohertz)";
// The second ADF's bearing to its station, relative to the heading, in radians.
inline constexpr const char adf_radial_2_expression[] = "(A:ADF Radial:2,radians)";

// The ADF band, in kHz, and its first frequency.
inline constexpr double adf_lowest_khz = 100.0;
inline constexpr double adf_highest_khz = 1799.9;

enum class AdfStep { hundreds_up, hundreds_down, tens_up, tens_down, units_up, units_down, tenths_up, tenths_down };

// One step of an ADF tuned to `khz`: 100, 10, 1 or 0.1 kHz up or down, carrying between
// the digits and wrapping round the band (1799.9 up a tenth is 100.0). A frequency off
// the band is first put on its nearer end (not a number on the lowest), one between
// tenths on the tenth below it.
double step_adf(double khz, AdfStep step);

// One step of the transponder digit at `shift` (12 thousands, 8, 4, 0 units) of `code`:
// the digit counts 0 to 7 round, without carry; the other digits stay. A digit above 7
// counts from 7, as it shows on the head.
std::uint32_t step_transponder(std::uint32_t code, int shift, int direction);

// The reactions, and the first values: both ADFs at the bottom of the band, the
// transponder on 1200.
void install_adf_transponder_tuning(HostModel& host);

}  // namespace panelhost
