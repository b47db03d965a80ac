// The start-up sequence, run once a frame by the engine 2 extinguisher gauge: it keeps the
// cockpit's panel windows and the start-configuration window open until the user chooses
// COLD START or EASY START, applies the choice over the next frames and closes them again.
#pragma once

namespace kt7m {
void run_startup_sequence();
}
