// The recording device: a device for tests that logs every call made on it, keeps each
// buffer's play state on a clock that the host moves forward once per update (a sound
// played once stops being "playing" after its length), and can write what it mixed to a
// 16-bit mono WAV file at 22050 samples per second.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sound/mixer.h"
#include "sound/sound_device.h"

namespace kt7m::sound {

enum class CallKind : std::uint8_t { create, fill, play, stop, volume, release };

struct RecordedCall {
    CallKind kind;
    int sound;            // the bank's sound (load order), -1 when not known
    int buffer;           // the buffer's creation number, 0 for a create that failed
    std::int32_t value;   // create and fill: bytes; play: flags; volume: the volume
    std::uint64_t update; // the clock's update count when the call came
};

// The calls of every recording device since the last clear, oldest first. The log
// outlives the device, so the releases of a bank freed at the kill event can still be read.
const std::vector<RecordedCall>& recorded_calls();
std::size_t dropped_calls();  // past the limit, counted and not kept
void clear_recorded_calls();

class RecordingDevice final : public Device {
public:
    static constexpr std::uint32_t output_rate = 22050;
    // Calls kept in the log between two clears; later ones are counted, not kept.
    static constexpr std::size_t log_limit = 1u << 16;

    // `wav_path` empty: nothing is written.
    explicit RecordingDevice(std::string wav_path);
    ~RecordingDevice() override;

    Buffer* create_buffer(const WaveFormat& format, std::uint32_t size) override;
    bool lock(Buffer* buffer, std::uint32_t offset, std::uint32_t size, void** part1,
              std::uint32_t* size1, void** part2, std::uint32_t* size2) override;
    void unlock(Buffer* buffer, void* part1, std::uint32_t size1, void* part2,
                std::uint32_t size2) override;
    void play(Buffer* buffer, std::uint32_t flags) override;
    void stop(Buffer* buffer) override;
    void set_volume(Buffer* buffer, std::int32_t volume) override;
    void release(Buffer* buffer) override;

    // The player says which of the bank's sounds the next buffer it creates is for.
    void label_next(int sound) { next_sound_ = sound; }
    // One host update of `seconds`: voices move on and, with a file, the mix is written.
    void advance(double seconds);

    // The voice behind a buffer number (live or released), null when there is none.
    const Voice* voice(int id) const { return mixer_.voice(id); }
    const Voice* voice(const Buffer* buffer) const;
    std::uint64_t updates() const { return updates_; }
    const std::string& wav_path() const { return path_; }
    bool writing() const { return file_ != nullptr; }

private:
    void log(CallKind kind, const Voice* v, std::int32_t value);
    Voice* live(Buffer* buffer);
    void finish_file();

    Mixer mixer_;
    int next_sound_ = -1;
    std::uint64_t updates_ = 0;
    double owed_frames_ = 0.0;   // output frames not yet mixed (fractions of a frame)
    std::vector<float> scratch_;
    std::string path_;
    std::FILE* file_ = nullptr;
    std::uint64_t written_frames_ = 0;
};

}  // namespace kt7m::sound
