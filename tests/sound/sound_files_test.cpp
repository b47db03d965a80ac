// The nineteen committed sound files: each a 16-bit mono PCM WAV at 22050 Hz that the
// reader takes, and the looping ones without a click at the seam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "sound/player.h"

namespace kt7m::sound {
namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundFiles, EveryBankSoundIsA16BitMonoWavAt22050) {
    for (const char* name : sound_names) {
        SCOPED_TRACE(name);
        const std::string text = read(std::string(KT7M_SOUND_DIR) + "/" + name + ".wav");
        WaveFormat f;
        const std::byte* data = nullptr;
        std::uint32_t size = 0;
        ASSERT_TRUE(wav_parse({reinterpret_cast<const std::byte*>(text.data()), text.size()}, f, data, size));
        EXPECT_EQ(f.format_tag, 1);
        EXPECT_EQ(f.channels, 1);
        EXPECT_EQ(f.samples_per_second, 22050u);
        EXPECT_EQ(f.bits_per_sample, 16);
        EXPECT_GT(size, 1000u);
    }
}

TEST(SoundFiles, LoopingSoundsJoinWithoutAClick) {
    // The step from the last sample back to the first is no bigger than the steps the
    // sound takes anyway.
    for (const char* name : {"KLAXONCONT", "SONNERIE", "BRAKESSND", "CRECELLE", "KLAXONGEAR", "AIRCOND"}) {
        SCOPED_TRACE(name);
        const std::string text = read(std::string(KT7M_SOUND_DIR) + "/" + name + ".wav");
        WaveFormat f;
        const std::byte* data = nullptr;
        std::uint32_t size = 0;
        ASSERT_TRUE(wav_parse({reinterpret_cast<const std::byte*>(text.data()), text.size()}, f, data, size));
        const std::size_t n = size / 2;
        auto at = [&](std::size_t i) {
            return static_cast<int>(static_cast<std::int16_t>(static_cast<unsigned>(data[2 * i]) |
                                                              static_cast<unsigned>(data[2 * i + 1]) << 8));
        };
        int largest = 0;
        for (std::size_t i = 1; i < n; ++i) largest = std::max(largest, std::abs(at(i) - at(i - 1)));
        EXPECT_LE(std::abs(at(0) - at(n - 1)), largest);
    }
}

}  // namespace
}  // namespace kt7m::sound
