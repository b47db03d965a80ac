// The state of the DC network that only the DC panels share among themselves: the
// battery-bus panel (elec_bus_bat.cpp) writes it, the master switch and DC generators
// panels read it. The flags the rest of the aircraft tests are in the shared aircraft
// state.
#pragma once

#include "framework/state.h"

#define KT7M_DC_NETWORK_STATE(X)        \
    X(u32, battery_capacity, 1800)      \
    X(i8, battery_current, 0)           \
    X(u8, plane_battery_on, 0)          \
    X(u8, standby_batteries_on, 0)      \
    X(u8, lh_dc_generator_on, 0)        \
    X(u8, rh_dc_generator_on, 0)        \
    X(u8, pp32_powered, 0)              \
    X(u8, pp34_powered, 0)

namespace kt7m {
KT7M_DC_NETWORK_STATE(KT7M_STATE_EXTERN)
}
