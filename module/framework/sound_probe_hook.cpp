// The probe's way to the sound player: null until the player's unit sets it, so a module
// built without a player (the test gauges) answers that it has none.
#include "probe.h"

namespace kt7m {
constinit const SoundProbe* sound_probe_hook = nullptr;
}
