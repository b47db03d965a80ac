// The host's landing gear: the gear handle events set the handle (reactions.cpp) and the
// three gears travel after it, from up (0) to down and locked (16383) in gear::travel_seconds.
//
// The handle and the gears load where the host's variables start (0, up, like every other
// host variable). A gear belongs to the model from the next handle event: before that, and again after a script writes its position,
// the model leaves it where it was put, so a scenario can stand a gear anywhere.
#pragma once

namespace panelhost {

class HostModel;

namespace gear {
inline constexpr double down_and_locked = 16383.0;
inline constexpr double travel_seconds = 8.0;
}  // namespace gear

void install_gear_model(HostModel& host);

}  // namespace panelhost
