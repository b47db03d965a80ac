// The sound resources the sound tests give the player: the platform unit looks them up in
// this table instead of the module's embedded one.
#pragma once

#include <string>
#include <vector>

#include "wav_builder.h"

namespace kt7m::sound::testing {

void set_resource(const std::string& name, Bytes image);
void remove_resource(const std::string& name);
void clear_resources();
// The nineteen sounds of the bank, each a small valid image of its own size.
void load_standard_resources();

}  // namespace kt7m::sound::testing
