// What the inspection build of the module shows to tests and to panelhost: every state
// table by owner, so a variable can be read and written by its name. The shipped module
// has none of this reachable: it exports only Linkage and ImportTable. The inspection
// build adds one function, kt7m_inspection(), returning this interface.
#pragma once

#include "host_formats.h"
#include "state.h"

namespace kt7m {

inline constexpr word inspection_version = 1;

struct Inspection {
    word version;  // inspection_version; later fields are appended, never reordered
    StateTable* (*first_state_table)();
};

using InspectionEntry = const Inspection*(KT7M_CALL*)();
inline constexpr const char inspection_symbol[] = "kt7m_inspection";

}  // namespace kt7m
