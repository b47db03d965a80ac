/*
 * Stores the shared engine switches and turns non-finite host readings into 0.
 */
#include "engines/engine_controls.h"

#include "framework/host_services.h"
#include "framework/numeric.h"

namespace kt7m {
// Same list as the header's externs.
KT7M_STATE(engine_controls, ENGINE_CONTROLS_STATE)

double host_value(TokenRecord& token) { return finite_or(host::read(token), 0.0); }
}  // namespace kt7m
