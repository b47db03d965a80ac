// The host's flaps lever: the notch-by-notch events move the handle to the next or the
// previous detent, flaps up and flaps down to the first or the last, and the flaps (both
// sides) to that detent's angle at once.
#pragma once

namespace panelhost {

class HostModel;

void install_flap_detents(HostModel& host);

}  // namespace panelhost
