// Builds RIFF/WAVE images chunk by chunk for the sound tests, lying where a test asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kt7m::sound::testing {

using Bytes = std::vector<std::byte>;

inline void put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::byte>(v >> (8 * i)));
}
inline void put_tag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::byte>(tag[i]));
}

// A "fmt " body: the full 18-byte record cut to `length` bytes.
inline Bytes format_body(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                         std::uint32_t length = 16) {
    Bytes b;
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    put(b, tag, 2);
    put(b, channels, 2);
    put(b, rate, 4);
    put(b, rate * align, 4);
    put(b, align, 2);
    put(b, bits, 2);
    put(b, 0, 2);
    b.resize(length);
    return b;
}

struct Wav {
    Bytes chunks;
    // A chunk; `claimed` overrides the length written in its header; odd bodies get
    // their pad byte unless `pad` is false.
    Wav& chunk(const char* tag, const Bytes& body, std::int64_t claimed = -1, bool pad = true) {
        put_tag(chunks, tag);
        put(chunks, claimed < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(claimed), 4);
        chunks.insert(chunks.end(), body.begin(), body.end());
        if (pad && (body.size() & 1)) chunks.push_back(std::byte{0});
        return *this;
    }
    Wav& fmt(std::uint16_t channels = 1, std::uint32_t rate = 22050, std::uint16_t bits = 16) {
        return chunk("fmt ", format_body(1, channels, rate, bits));
    }
    Wav& data(const Bytes& samples) { return chunk("data", samples); }
    // The image, its RIFF length the true one unless `riff` says otherwise.
    Bytes image(std::int64_t riff = -1) const {
        Bytes b;
        put_tag(b, "RIFF");
        put(b, riff < 0 ? static_cast<std::uint32_t>(4 + chunks.size()) : static_cast<std::uint32_t>(riff), 4);
        put_tag(b, "WAVE");
        b.insert(b.end(), chunks.begin(), chunks.end());
        return b;
    }
};

// n 16-bit samples of a square wave of amplitude a and period p samples.
inline Bytes square16(std::size_t n, std::int16_t a = 8000, std::size_t p = 20) {
    Bytes b;
    for (std::size_t i = 0; i < n; ++i) put(b, static_cast<std::uint16_t>((i % p) < p / 2 ? a : -a), 2);
    return b;
}

}  // namespace kt7m::sound::testing
