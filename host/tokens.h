// Host variable tokens and key event identifiers as constants, by the names the module
// uses, for the host's own code (reactions, the clock).
#pragma once

#include <cstdint>

namespace panelhost {

namespace tok {
#define KT7M_HOST_VAR(name, token, kind) inline constexpr std::uint32_t name = token;
#include "framework/host_variables.def"
#undef KT7M_HOST_VAR
}  // namespace tok

namespace key {
#define KT7M_KEY_EVENT(name, id) inline constexpr std::uint32_t name = id;
#include "framework/key_events.def"
#undef KT7M_KEY_EVENT

// Key events of the simulator's keyboard that the module never sends. The numbers are
// panelhost's own, above every identifier the module uses.
inline constexpr std::uint32_t host_brakes = 0x1f001;  // the brakes, while the key is down
}  // namespace key

}  // namespace panelhost
