// The host variables the module reads, one token record each, and the key events it
// sends, by the names the rest of the code (and the host's scripts) use.
//
//     if (host::read(hostvar::on_ground) == 1.0) ...
//     host::send_key_event(key::host_battery_master_toggle);
#pragma once

#include "host_formats.h"

namespace kt7m {

enum class HostVarKind : u8 { real, word };

namespace hostvar {
#define KT7M_HOST_VAR(name, token, kind) inline constinit TokenRecord name{token, 0, 0, 0.0};
#include "host_variables.def"
#undef KT7M_HOST_VAR
}  // namespace hostvar

// The host's units, converted where the module reads them.
namespace host_units {
inline constexpr double feet_per_metre = 3.281;
// The host's vertical speed, metres a second x 256, in feet a minute.
constexpr double feet_per_minute(double host_vs) { return host_vs / 256 * feet_per_metre * 60; }
}  // namespace host_units

namespace key {
#define KT7M_KEY_EVENT(name, id) inline constexpr word name = id;
#include "key_events.def"
#undef KT7M_KEY_EVENT
}  // namespace key

}  // namespace kt7m
