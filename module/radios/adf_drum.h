// The ADF 2 head's thousands drum, drawn twice: on the head and on the second pedestal
// window's selector (toggle_radios2). Both drawings roll the one drum, so it advances once
// for each of them.
#pragma once

#include "framework/host_formats.h"

namespace kt7m::radios {

// Vertical value of the drum (0..2 over the strip 0 1 0); its horizontal value is
// drum::level, as on every drum.
double KT7M_CALL adf2_thousands_drum(Element* element);

}  // namespace kt7m::radios
