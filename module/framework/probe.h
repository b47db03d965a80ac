// What the probe build of the module shows to tests and to panelhost: every state
// table by owner, so a variable can be read and written by its name. The shipped module
// has none of this reachable: it exports only Linkage and ImportTable. The probe
// build adds one function, kt7m_probe(), returning this interface.
#pragma once

#include "host_formats.h"
#include "state.h"

namespace kt7m {

inline constexpr word probe_version = 1;

struct Probe {
    word version;  // probe_version; later fields are appended, never reordered
    StateTable* (*first_state_table)();
};

using ProbeEntry = const Probe*(KT7M_CALL*)();
inline constexpr const char probe_symbol[] = "kt7m_probe";

}  // namespace kt7m
