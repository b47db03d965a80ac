// The sound resources the Linux build embeds in the module (a table generated from
// aircraft/sound/*.wav at build time).
#pragma once

#include <cstddef>
#include <span>

namespace kt7m::sound {

struct EmbeddedSound {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

std::span<const EmbeddedSound> embedded_sounds();

}  // namespace kt7m::sound
