// libFuzzer target for the WAV reader: any image, however malformed, is parsed without a
// read outside it, and a success points inside it. Built by fuzz/run with clang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sound/player.h"

namespace kt7m::sound {
// The reader's platform calls, unused here.
std::span<const std::byte> find_resource(std::uintptr_t, const char*) { return {}; }
bool map_file(const char*, FileView&) { return false; }
void unmap_file(FileView& view) { view = FileView{}; }
}  // namespace kt7m::sound

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // An exact-size copy, so AddressSanitizer sees a read one byte past the end.
    std::unique_ptr<std::byte[]> image(new std::byte[size ? size : 1]);
    if (size) std::memcpy(image.get(), bytes, size);
    kt7m::sound::WaveFormat format;
    const std::byte* data = nullptr;
    std::uint32_t length = 0;
    if (kt7m::sound::wav_parse({image.get(), size}, format, data, length)) {
        if (data < image.get() || length == 0 || static_cast<std::size_t>(data - image.get()) + length > size)
            std::abort();
        // Touch every byte the parse handed out.
        volatile std::byte sink{};
        for (std::uint32_t i = 0; i < length; ++i) sink = sink ^ data[i];
    } else if (data != nullptr || length != 0) {
        std::abort();
    }
    return 0;
}
