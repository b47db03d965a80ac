// The host aircraft's fuel tanks as the simulator loads them: a main and an auxiliary tank
// each side, no centre tank. The module reads the tanks and never writes them; a script
// may set any of them.
#pragma once

namespace panelhost {

class HostModel;

void load_aircraft_tanks(HostModel& host);

}  // namespace panelhost
