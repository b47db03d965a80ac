// The start presets and automation aids of the failures panel: EASY START, COLD START,
// engines autostart, elec auto. and hydr./air auto. Each writes the switches the system
// panels own, as the pilot would, every frame while its item is in force (COLD START for
// one frame), so those switches cannot be moved meanwhile. Run once a frame by the
// failures panel, after its bookkeeping and before its failures.
#pragma once

namespace kt7m {
void run_start_presets();
}
