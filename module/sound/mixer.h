// The software mixer under the SDL and recording devices: each buffer is a voice with its
// own PCM data, play state, position and gain; mix() adds every playing voice into an
// output block at the output's rate and channel count, with linear interpolation, and
// moves the voices on. A looping voice wraps inside its data (the sample after the last is
// the first), so the seam is as smooth as the sound itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/sound_device.h"

namespace kt7m::sound {

struct Voice {
    WaveFormat format;
    std::vector<std::byte> data;
    std::uint32_t frames = 0;     // whole sample frames in data
    bool playing = false;
    bool looping = false;
    double position = 0.0;        // in the voice's own frames
    float gain = 1.0f;
    std::int32_t volume = 0;      // hundredths of a decibel, as last set
    int id = 0;                   // creation order, from 1
    int sound = -1;               // the bank's sound loaded into it, -1 when not known
};

// A format the mixer can play: PCM, one or two channels, 8 or 16 bits, a sane rate.
bool mixable(const WaveFormat& format);
// Hundredths of a decibel (-10000..0) to a linear gain; -10000 is silence.
float gain_of(std::int32_t volume);

class Mixer {
public:
    // A voice for `size` bytes of `format`, or null when the format cannot be mixed.
    Voice* create(const WaveFormat& format, std::uint32_t size);
    // Forgets the voice; its record stays for the names of past calls.
    void destroy(Voice* voice);
    bool owns(const Voice* voice) const;
    // Adds `frames` output frames of `channels` interleaved floats at `rate` into `out`
    // (which may be null to move the voices on without mixing).
    void mix(float* out, std::size_t frames, std::uint32_t rate, std::uint32_t channels);
    const Voice* voice(int id) const;

    static Buffer* as_buffer(Voice* v) { return reinterpret_cast<Buffer*>(v); }
    static Voice* as_voice(Buffer* b) { return reinterpret_cast<Voice*>(b); }

private:
    std::vector<std::unique_ptr<Voice>> live_;
    std::vector<std::unique_ptr<Voice>> gone_;
    int next_id_ = 1;
};

}  // namespace kt7m::sound
