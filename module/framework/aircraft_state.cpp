/*
 * Defines the shared aircraft variables from the same list that declares them.
 */
#include "aircraft_state.h"

namespace kt7m {
KT7M_STATE(aircraft, KT7M_SHARED_STATE)
}
