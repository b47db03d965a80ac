// RIFF/WAVE reading. The walk is bounded twice: by the RIFF length the image claims and
// by the bytes the image really has, so a truncated file or a lying header never takes a
// read outside the image.
#include <cstring>

#include "sound/player.h"

namespace kt7m::sound {

namespace {

constexpr std::uint16_t pcm_format = 1;
constexpr std::uint32_t min_format_bytes = 14;     // up to the block alignment
constexpr std::uint32_t pcm_format_bytes = 16;     // with the bits per sample
constexpr std::uint32_t full_format_bytes = 18;    // with the extension size

std::uint32_t u32_at(const std::byte* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16_at(const std::byte* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8);
}
bool tag_is(const std::byte* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

bool wav_parse(std::span<const std::byte> image, WaveFormat& format, const std::byte*& data,
               std::uint32_t& size) {
    format = WaveFormat{};
    data = nullptr;
    size = 0;
    if (image.size() < 12) return false;
    const std::byte* base = image.data();
    if (!tag_is(base, "RIFF") || !tag_is(base + 8, "WAVE")) return false;

    // 64-bit offsets: no length in the image can wrap them.
    const std::uint64_t riff_end = 8 + static_cast<std::uint64_t>(u32_at(base + 4));
    const std::uint64_t image_end = image.size();
    const std::uint64_t walk_end = riff_end < image_end ? riff_end : image_end;

    // Every failure leaves all three outputs cleared, whatever was found before it.
    const auto fail = [&] {
        format = WaveFormat{};
        data = nullptr;
        size = 0;
        return false;
    };
    bool have_format = false;
    std::uint64_t at = 12;
    while (at + 8 <= walk_end) {
        const std::byte* chunk = base + at;
        const std::uint32_t length = u32_at(chunk + 4);
        const std::uint64_t body = at + 8;
        if (!have_format && tag_is(chunk, "fmt ")) {
            if (length < min_format_bytes || body + length > image_end) return fail();
            std::byte record[full_format_bytes] = {};
            std::memcpy(record, base + body, length < full_format_bytes ? length : full_format_bytes);
            format.format_tag = u16_at(record);
            format.channels = u16_at(record + 2);
            format.samples_per_second = u32_at(record + 4);
            format.average_bytes_per_second = u32_at(record + 8);
            format.block_align = u16_at(record + 12);
            format.bits_per_sample = u16_at(record + 14);
            format.extra_size = u16_at(record + 16);
            // A PCM format without its bits per sample leaves the device guessing.
            if (format.format_tag == pcm_format && length < pcm_format_bytes) return fail();
            have_format = true;
        } else if ((data == nullptr || size == 0) && tag_is(chunk, "data")) {
            if (body + length > image_end) return fail();
            data = base + body;
            size = length;
        }
        if (have_format && data != nullptr && size != 0) return true;
        at = body + length + (length & 1u);
    }
    return fail();
}

bool wav_from_resource(std::uintptr_t module_handle, const char* name, WaveFormat& format,
                       const std::byte*& data, std::uint32_t& size) {
    format = WaveFormat{};
    data = nullptr;
    size = 0;
    if (name == nullptr) return false;
    const std::span<const std::byte> image = find_resource(module_handle, name);
    if (image.empty()) return false;
    return wav_parse(image, format, data, size);
}

bool wav_from_file(const char* name, WaveFormat& format, const std::byte*& data,
                   std::uint32_t& size, FileView& view) {
    format = WaveFormat{};
    data = nullptr;
    size = 0;
    view = FileView{};
    if (name == nullptr || !map_file(name, view)) return false;
    if (!wav_parse(view.bytes, format, data, size)) {
        unmap_file(view);
        view = FileView{};
        return false;
    }
    return true;
}

}  // namespace kt7m::sound
