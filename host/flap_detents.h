// The host's flaps lever: the notch-by-notch events move the handle to the next or the
// previous detent, flaps up and flaps down (the emergency selector's events) to the first
// or the last, and send the flaps (both sides) towards that detent's angle.
#pragma once

#include <functional>

namespace panelhost {

class HostModel;

using MoveFlaps = std::function<void(HostModel& host, double angle_deg)>;
void install_flap_detents(HostModel& host, MoveFlaps move_flaps);

}  // namespace panelhost
