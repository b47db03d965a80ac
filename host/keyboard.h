// The simulator's usual keys, as the browser cockpit takes them: each sends the host's key
// events through the host model, as the simulator does when the key is pressed.
#pragma once

#include <span>
#include <string_view>

namespace panelhost {

class HostModel;

struct KeyBinding {
    const char* key;    // the browser's name of the key: "F1", "g", "."
    bool ctrl;          // with Ctrl held
    const char* label;  // what it does, for the page's list
    // Sends the key's events; null for the pause key, which stops the clock instead.
    void (*act)(HostModel& host);
};

std::span<const KeyBinding> key_bindings();
// The binding of a key as the browser names it (letters in either case), or null.
const KeyBinding* find_key_binding(std::string_view key, bool ctrl);

}  // namespace panelhost
