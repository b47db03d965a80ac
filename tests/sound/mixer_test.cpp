// The software mixer: rate conversion, seamless loops, gains, 8-bit and stereo voices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/mixer.h"
#include "wav_builder.h"

namespace kt7m::sound {
namespace {

using testing::Bytes;

// A frame holds one sample per channel: 2 channels of 16 bits make 4 bytes, so 44100 Hz gives
// 176400 bytes a second.
WaveFormat pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormat f;
    f.format_tag = 1;
    f.channels = channels;
    f.samples_per_second = rate;
    f.bits_per_sample = bits;
    f.block_align = static_cast<std::uint16_t>(channels * bits / 8);
    f.average_bytes_per_second = rate * f.block_align;
    return f;
}

// A refused format comes back as null; otherwise the voice gets its samples here, while playing,
// looping, gain and position are left to the test.
Voice* voice_of(Mixer& m, const WaveFormat& f, const Bytes& data) {
    Voice* v = m.create(f, static_cast<std::uint32_t>(data.size()));
    if (v) v->data = data;
    return v;
}

TEST(Mixer, RefusesWhatItCannotPlay) {
    Mixer m;
    WaveFormat adpcm = pcm(1, 22050, 16);
    adpcm.format_tag = 2;
    WaveFormat bad_align = pcm(2, 22050, 16);
    // Two 16-bit channels need 4 bytes a frame, so 3 contradicts the other fields.
    bad_align.block_align = 3;
    for (const WaveFormat& f : {adpcm, pcm(3, 22050, 16), pcm(1, 22050, 24), pcm(1, 0, 16), bad_align})
        EXPECT_EQ(m.create(f, 100), nullptr);
    EXPECT_EQ(m.create(pcm(1, 22050, 16), 1), nullptr);  // less than one frame
    EXPECT_NE(m.create(pcm(2, 44100, 8), 100), nullptr);
}

TEST(Mixer, LoopWrapsWithoutASeam) {
    // One period of a ramp 0..7 looped: the output is the ramp repeated, interpolated
    // across the seam from the last sample to the first.
    Mixer m;
    Bytes ramp;
    for (int i = 0; i < 8; ++i) testing::put(ramp, static_cast<std::uint16_t>(i * 1000), 2);
    Voice* v = voice_of(m, pcm(1, 22050, 16), ramp);
    v->playing = v->looping = true;
    // Twenty frames over an 8-frame loop cross the seam twice, before outputs 8 and 16.
    std::vector<float> out(20, 0.0f);
    m.mix(out.data(), out.size(), 22050, 1);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i] * 32768, (i % 8) * 1000.0, 0.5) << i;
    EXPECT_TRUE(v->playing);
    // At half the rate the output steps through the seam halfway: 7000 then 3500 then 0.
    std::vector<float> half(4, 0.0f);
    Mixer m2;
    Voice* w = voice_of(m2, pcm(1, 11025, 16), ramp);
    w->playing = w->looping = true;
    // Positions count source frames, and 11025 Hz into 22050 Hz steps by 0.5: the outputs read
    // frames 7, 7.5 and 8, which wraps to 0.
    w->position = 7;
    m2.mix(half.data(), half.size(), 22050, 1);
    EXPECT_NEAR(half[0] * 32768, 7000, 0.5);
    EXPECT_NEAR(half[1] * 32768, 3500, 0.5);
    EXPECT_NEAR(half[2] * 32768, 0, 0.5);
}

TEST(Mixer, OnceStopsAtTheEndAndRewinds) {
    Mixer m;
    Voice* v = voice_of(m, pcm(1, 11025, 16), Bytes(20, std::byte{0x10}));  // 10 frames
    v->playing = true;
    std::vector<float> out(40, 0.0f);
    m.mix(out.data(), out.size(), 22050, 1);  // 10 frames at half rate: 20 output frames
    EXPECT_FALSE(v->playing);
    EXPECT_EQ(v->position, 0.0);
    // Output 18 reads source frame 9, the last one; output 20 would read frame 10, past the end,
    // so it keeps the zero it started with.
    EXPECT_NE(out[18], 0.0f);
    EXPECT_EQ(out[20], 0.0f);
}

TEST(Mixer, GainFollowsHundredthsOfADecibel) {
    EXPECT_FLOAT_EQ(gain_of(0), 1.0f);
    // The gain is 10^(v/2000): -600 gives 10^-0.3, about 0.501. At -10000 that formula would still
    // give 0.00001, but the result must be exactly zero.
    EXPECT_NEAR(gain_of(-600), 0.501f, 0.001f);
    EXPECT_NEAR(gain_of(-2000), 0.1f, 1e-6f);
    EXPECT_EQ(gain_of(-10000), 0.0f);
    Mixer m;
    Bytes loud;
    for (int i = 0; i < 4; ++i) testing::put(loud, 16384, 2);
    Voice* v = voice_of(m, pcm(1, 22050, 16), loud);
    v->playing = true;
    v->gain = gain_of(-2000);
    std::vector<float> out(2, 0.0f);
    m.mix(out.data(), out.size(), 22050, 1);
    EXPECT_NEAR(out[0], 0.05f, 1e-4f);
}

TEST(Mixer, EightBitAndStereoVoicesMeetEveryOutputLayout) {
    Mixer m;
    // 8-bit unsigned: 192 is +0.5.
    Voice* a = voice_of(m, pcm(1, 22050, 8), Bytes(4, std::byte{192}));
    a->playing = true;
    // Stereo 16-bit: left +0.25, right -0.25.
    Bytes lr;
    for (int i = 0; i < 4; ++i) {
        testing::put(lr, 8192, 2);
        testing::put(lr, static_cast<std::uint16_t>(-8192), 2);
    }
    Voice* b = voice_of(m, pcm(2, 22050, 16), lr);
    b->playing = true;
    std::vector<float> stereo(4, 0.0f);
    m.mix(stereo.data(), 2, 22050, 2);
    // The mono voice goes to both sides at full level: 0.5 + 0.25 on the left, 0.5 - 0.25 on the
    // right.
    EXPECT_NEAR(stereo[0], 0.75f, 1e-4f);
    EXPECT_NEAR(stereo[1], 0.25f, 1e-4f);
    std::vector<float> mono(2, 0.0f);
    // Each voice has 4 frames and the stereo mix used 2, so this one reads the last 2. In mono the
    // +0.25 and -0.25 cancel, leaving the 0.5 of the 8-bit voice.
    m.mix(mono.data(), 2, 22050, 1);
    EXPECT_NEAR(mono[0], 0.5f, 1e-4f);
}

}  // namespace
}  // namespace kt7m::sound
