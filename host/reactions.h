// The host's answers to the module's key events: what the simulator would do with them,
// as far as the module's mirroring loops need it to settle.
#pragma once

namespace panelhost {

class HostModel;

// Window commands (acting even while the host is passive) and the plain switch toggles
// and value sets. The HostModel constructor installs them.
void install_default_reactions(HostModel& host);

}  // namespace panelhost
