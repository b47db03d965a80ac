/*
 * Voices are made only for formats that mixable() accepts, and mix() depends on it, since sample()
 * reads the PCM bytes with no bounds check. mix() adds into the caller's block without clearing or
 * clamping it, so the caller zeroes the block first and limits it afterwards. A voice keeps one
 * address for the mixer's whole life, because that address is the buffer handle: destroy() moves
 * the voice to a second list instead of freeing it. Nothing here locks, so a device that mixes on
 * another thread has to.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace kt7m::sound {

namespace {

constexpr std::uint16_t pcm_format = 1;

// One channel of one frame, -1..1; frame must be inside the data.
float sample(const Voice& v, std::uint32_t frame, std::uint32_t channel) {
    // Frame 3, channel 1 of 16-bit stereo: 3 * 4 + 1 * 2 = byte 14.
    const std::size_t at = static_cast<std::size_t>(frame) * v.format.block_align +
                           channel * (v.format.bits_per_sample / 8u);
    // 8-bit PCM is unsigned around 128, so 0 gives -1 and 128 gives 0; 16-bit is signed, low byte
    // first.
    if (v.format.bits_per_sample == 8)
        return (static_cast<float>(static_cast<std::uint8_t>(v.data[at])) - 128.0f) / 128.0f;
    const auto lo = static_cast<std::uint16_t>(v.data[at]);
    const auto hi = static_cast<std::uint16_t>(v.data[at + 1]);
    return static_cast<float>(static_cast<std::int16_t>(lo | hi << 8)) / 32768.0f;
}

}  // namespace

bool mixable(const WaveFormat& f) {
    if (f.format_tag != pcm_format) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bits_per_sample != 8 && f.bits_per_sample != 16) return false;
    if (f.samples_per_second < 1000 || f.samples_per_second > 192000) return false;
    // sample() steps by block_align, so a wrong one could take it past the data; 16-bit stereo
    // must say 4.
    return f.block_align == f.channels * (f.bits_per_sample / 8);
}

float gain_of(std::int32_t volume) {
    if (volume <= -10000) return 0.0f;
    if (volume >= 0) return 1.0f;
    // 20 dB is a factor of ten in amplitude and the unit is 0.01 dB, hence 2000: a volume of -2000
    // gives 0.1.
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

Voice* Mixer::create(const WaveFormat& format, std::uint32_t size) {
    if (!mixable(format) || size < format.block_align) return nullptr;
    auto v = std::make_unique<Voice>();
    v->format = format;
    v->data.assign(size, std::byte{0});
    // A trailing part of a frame is never played: 10 bytes at 4 per frame give 2 frames.
    v->frames = size / format.block_align;
    v->id = next_id_++;
    live_.push_back(std::move(v));
    return live_.back().get();
}

void Mixer::destroy(Voice* voice) {
    const auto it = std::find_if(live_.begin(), live_.end(), [&](const auto& p) { return p.get() == voice; });
    if (it == live_.end()) return;
    (*it)->playing = false;
    (*it)->data.clear();
    (*it)->data.shrink_to_fit();
    // Its address stays taken, so an old handle can never match a later voice.
    gone_.push_back(std::move(*it));
    live_.erase(it);
}

bool Mixer::owns(const Voice* voice) const {
    return voice != nullptr &&
           std::any_of(live_.begin(), live_.end(), [&](const auto& p) { return p.get() == voice; });
}

const Voice* Mixer::voice(int id) const {
    for (const auto* list : {&live_, &gone_})
        for (const auto& v : *list)
            if (v->id == id) return v.get();
    return nullptr;
}

void Mixer::mix(float* out, std::size_t frames, std::uint32_t rate, std::uint32_t channels) {
    if (rate == 0 || channels == 0) return;
    for (const auto& vp : live_) {
        Voice& v = *vp;
        if (!v.playing || v.frames == 0) continue;
        // An 11025 Hz voice moves half a frame for each output frame at 22050.
        const double step = static_cast<double>(v.format.samples_per_second) / rate;
        const std::uint32_t in_channels = v.format.channels;
        for (std::size_t i = 0; i < frames; ++i) {
            if (out != nullptr && v.gain > 0.0f) {
                const auto frame = static_cast<std::uint32_t>(v.position);
                const float frac = static_cast<float>(v.position - frame);
                std::uint32_t next = frame + 1;
                bool next_silent = false;
                if (next >= v.frames) {
                    if (v.looping) next = 0;
                    else next_silent = true;
                }
                float* o = out + i * channels;
                for (std::uint32_t c = 0; c < channels; ++c) {
                    // A mono voice feeds every output channel; a stereo voice feeds left and
                    // right, or their average when the output is mono.
                    float s0, s1;
                    if (in_channels == 1 || channels >= 2) {
                        const std::uint32_t ic = in_channels == 1 ? 0 : std::min<std::uint32_t>(c, 1);
                        s0 = sample(v, frame, ic);
                        s1 = next_silent ? 0.0f : sample(v, next, ic);
                    } else {
                        s0 = 0.5f * (sample(v, frame, 0) + sample(v, frame, 1));
                        s1 = next_silent ? 0.0f : 0.5f * (sample(v, next, 0) + sample(v, next, 1));
                    }
                    o[c] += (s0 + (s1 - s0) * frac) * v.gain;
                }
            }
            v.position += step;
            if (v.position >= v.frames) {
                if (v.looping) {
                    // fmod and not one subtraction, as a step can be longer than a very short
                    // loop. The fraction survives: 100.5 in a loop of 100 frames becomes 0.5.
                    v.position = std::fmod(v.position, static_cast<double>(v.frames));
                } else {
                    // Played to its end: stopped, and the next play starts from the top.
                    v.playing = false;
                    v.position = 0.0;
                    break;
                }
            }
        }
    }
}

}  // namespace kt7m::sound
