// Placeholder bank: no device, every sound silent. The real player replaces this unit.
#include "sound/sound.h"

namespace kt7m::sound {

namespace {
std::int16_t volumes[sound_count] = {-2000, -2600, -2600, -1500, -800, -1500, -1500, -1500,
                                     -1500, -1000, -1000, -1000, -1000, -1000, -1000, -1000,
                                     -1000, -1000, -1000};
}

void play(Sound) {}
void loop(Sound) {}
void stop(Sound) {}
void load_bank(std::uintptr_t) {}
void release_bank() {}
std::int16_t& volume(Sound sound) { return volumes[static_cast<int>(sound)]; }
void apply_volumes() {}

}  // namespace kt7m::sound
