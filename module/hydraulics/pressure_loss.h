// What a loss of hydraulic pressure does to the host's aircraft: the spoilers blow down,
// the rudder centres on the ground roll, the parking brake sets itself once the red
// accumulator is spent, and the flight controls freeze with no circuit left to move
// them. Run once a frame by toggle_pan_tadg, the gauge every cockpit layout carries.
#pragma once

namespace kt7m::hydraulics {
void run_pressure_loss_effects();
}
