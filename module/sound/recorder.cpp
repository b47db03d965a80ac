/*
 * Buffer handles are the addresses of the mixer's voices, and the device calls look them up
 * through live(), so a released or foreign handle is ignored instead of followed. Calls go to one
 * log at file scope, while sound is mixed only in advance(), on the host's clock. A WAV file
 * starts with a header for zero frames; advance() appends samples and counts them, and the
 * destructor writes the counted length over that header.
 */
#include "sound/recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kt7m::sound {

namespace {

void put_u32(std::byte* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::byte>(v >> (8 * i));
}
void put_u16(std::byte* p, std::uint16_t v) {
    p[0] = static_cast<std::byte>(v);
    p[1] = static_cast<std::byte>(v >> 8);
}

// The 44-byte header of a 16-bit mono PCM file holding `frames` frames.
void wav_header(std::byte (&h)[44], std::uint32_t rate, std::uint64_t frames) {
    const std::uint64_t bytes64 = frames * 2;
    // The RIFF length adds 36 to this and must still fit 32 bits, so the size stops at 0xFFFFFFD2,
    // which is even and so a whole number of 2-byte frames.
    const std::uint32_t bytes = bytes64 > 0xFFFFFFD3u ? 0xFFFFFFD2u : static_cast<std::uint32_t>(bytes64);
    std::memcpy(h, "RIFF", 4);
    put_u32(h + 4, 36 + bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);
    put_u16(h + 22, 1);
    put_u32(h + 24, rate);
    put_u32(h + 28, rate * 2);
    put_u16(h + 32, 2);
    put_u16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, bytes);
}

}  // namespace

namespace {
std::vector<RecordedCall> call_log;
std::size_t dropped = 0;
}  // namespace

const std::vector<RecordedCall>& recorded_calls() { return call_log; }
std::size_t dropped_calls() { return dropped; }
void clear_recorded_calls() {
    call_log.clear();
    dropped = 0;
}

RecordingDevice::RecordingDevice(std::string wav_path) : path_(std::move(wav_path)) {
    if (path_.empty()) return;
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) return;  // the calls are still recorded
    std::byte h[44];
    wav_header(h, output_rate, 0);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

RecordingDevice::~RecordingDevice() { finish_file(); }

void RecordingDevice::finish_file() {
    if (file_ == nullptr) return;
    std::byte h[44];
    wav_header(h, output_rate, written_frames_);
    std::fflush(file_);
    // After a failed seek the header is left as it was, since a new one would land behind the
    // samples.
    if (std::fseek(file_, 0, SEEK_SET) == 0) std::fwrite(h, 1, sizeof h, file_);
    std::fclose(file_);
    file_ = nullptr;
}

void RecordingDevice::log(CallKind kind, const Voice* v, std::int32_t value) {
    if (call_log.size() >= log_limit) {
        ++dropped;
        return;
    }
    // A null voice means a failed create: the pending label names its sound, and the buffer is 0,
    // a number no voice has.
    call_log.push_back(RecordedCall{kind, v ? v->sound : next_sound_, v ? v->id : 0, value, updates_});
}

Voice* RecordingDevice::live(Buffer* buffer) {
    Voice* v = Mixer::as_voice(buffer);
    return mixer_.owns(v) ? v : nullptr;
}

const Voice* RecordingDevice::voice(const Buffer* buffer) const {
    const Voice* v = reinterpret_cast<const Voice*>(buffer);
    return mixer_.owns(v) ? v : nullptr;
}

Buffer* RecordingDevice::create_buffer(const WaveFormat& format, std::uint32_t size) {
    Voice* v = mixer_.create(format, size);
    if (v) v->sound = next_sound_;
    log(CallKind::create, v, static_cast<std::int32_t>(std::min<std::uint32_t>(size, INT32_MAX)));
    // The label serves one create, even a failed one, and is cleared only after log() has read it.
    next_sound_ = -1;
    return v ? Mixer::as_buffer(v) : nullptr;
}

bool RecordingDevice::lock(Buffer* buffer, std::uint32_t offset, std::uint32_t size, void** part1,
                           std::uint32_t* size1, void** part2, std::uint32_t* size2) {
    Voice* v = live(buffer);
    if (v == nullptr || part1 == nullptr || size1 == nullptr) return false;
    // offset is tested first so that the subtraction cannot wrap: of 100 bytes, offset 60 allows a
    // size up to 40.
    if (offset > v->data.size() || size > v->data.size() - offset) return false;
    *part1 = v->data.data() + offset;
    *size1 = size;
    if (part2) *part2 = nullptr;
    if (size2) *size2 = 0;
    return true;
}

// A fill is logged here and not in lock(), once the caller has finished with the bytes. The sum is
// taken in 64 bits so it cannot wrap before the cap.
void RecordingDevice::unlock(Buffer* buffer, void*, std::uint32_t size1, void*, std::uint32_t size2) {
    if (Voice* v = live(buffer))
        log(CallKind::fill, v, static_cast<std::int32_t>(std::min<std::uint64_t>(std::uint64_t{size1} + size2, INT32_MAX)));
}

void RecordingDevice::play(Buffer* buffer, std::uint32_t flags) {
    Voice* v = live(buffer);
    if (v == nullptr) return;
    log(CallKind::play, v, static_cast<std::int32_t>(flags));
    // position is left alone: a playing voice goes on, a stopped one resumes where it stopped, and
    // one that reached its end starts at 0.
    v->looping = (flags & play_looping) != 0;
    v->playing = true;
}

void RecordingDevice::stop(Buffer* buffer) {
    Voice* v = live(buffer);
    if (v == nullptr) return;
    log(CallKind::stop, v, 0);
    v->playing = false;
}

void RecordingDevice::set_volume(Buffer* buffer, std::int32_t volume) {
    Voice* v = live(buffer);
    if (v == nullptr) return;
    log(CallKind::volume, v, volume);
    v->volume = volume;
    v->gain = gain_of(volume);
}

void RecordingDevice::release(Buffer* buffer) {
    Voice* v = live(buffer);
    if (v == nullptr) return;
    log(CallKind::release, v, 0);
    mixer_.destroy(v);
}


void RecordingDevice::advance(double seconds) {
    ++updates_;
    // Written so that NaN is refused too; the update itself has already been counted.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    owed_frames_ += seconds * output_rate;
    // A hair of slack: an update of 1/18 s is 1225 frames whatever the float unit rounds.
    const auto frames = static_cast<std::size_t>(owed_frames_ + 1e-6);
    // The fraction carries over: updates of 1/60 s owe 367.5 frames each, so they give 367 and 368
    // in turn.
    owed_frames_ -= static_cast<double>(frames);
    if (frames == 0) return;
    if (file_ == nullptr) {
        mixer_.mix(nullptr, frames, output_rate, 1);
        return;
    }
    scratch_.assign(frames, 0.0f);
    mixer_.mix(scratch_.data(), frames, output_rate, 1);
    std::vector<std::byte> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // Several loud voices can add up past 1 and would not fit the 16-bit sample without the
        // clamp.
        const float s = std::clamp(scratch_[i], -1.0f, 1.0f);
        put_u16(pcm.data() + 2 * i, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
    }
    // Only blocks written whole count towards the length in the final header.
    if (std::fwrite(pcm.data(), 1, pcm.size(), file_) == pcm.size()) written_frames_ += frames;
}

}  // namespace kt7m::sound
