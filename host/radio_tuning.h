// The host's COM and NAV radios: the sixteen tuning key events step the BCD frequency
// words (0xXYZW is 1XY.ZW MHz) the way the simulator's radios do.
#pragma once

#include <cstdint>

namespace panelhost {

class HostModel;

enum class Band { com, nav };

enum class Tuning { whole_up, whole_down, fraction_up, fraction_down };

// One step of a radio tuned to `word`: COM 118.000 to 136.975 on a 25 kHz raster, NAV
// 108.00 to 117.95 on 50 kHz. The fraction carries into the whole megahertz and both wrap
// round the band; a word off the band or off the raster is first put on the nearest
// channel at or below it inside the band.
std::uint32_t tune(Band band, std::uint32_t word, Tuning step);

// The radios' reactions, and their first frequencies: the bottom of each band.
void install_radio_tuning(HostModel& host);

}  // namespace panelhost
