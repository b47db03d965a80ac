// Linked only into the inspection build (kt7mpnl1-inspect.gau).
#include "inspection.h"

namespace {
constinit const kt7m::Inspection inspection = {kt7m::inspection_version, kt7m::first_state_table};
}

extern "C" __attribute__((visibility("default"))) const kt7m::Inspection* KT7M_CALL kt7m_inspection() {
    return &inspection;
}
