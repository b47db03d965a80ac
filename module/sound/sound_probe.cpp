// What the probe build shows of the sound player: the device in use, each sound's state,
// and, under the recording device, its log and its clock. Linked into every build, reached
// only through kt7m_probe().
#include <cstring>
#include <vector>

#include "framework/probe.h"
#include "sound/player.h"
#include "sound/recorder.h"

namespace kt7m::sound {

namespace {

RecordingDevice* recorder() { return dynamic_cast<RecordingDevice*>(sound_device()); }

const char* device_name() {
    Device* d = sound_device();
    if (d == nullptr) return "none";
    return dynamic_cast<RecordingDevice*>(d) ? "record" : "sdl";
}

word state(word sound) {
    if (sound >= static_cast<word>(sound_count)) return 0;
    Buffer* b = handle(static_cast<Sound>(sound));
    if (b == nullptr) return 0;
    word bits = sound_call::loaded;
    if (RecordingDevice* r = recorder()) {
        if (const Voice* v = r->voice(b); v && v->playing) {
            bits |= sound_call::playing;
            if (v->looping) bits |= sound_call::looping;
        }
    }
    return bits;
}

// The log in the probe's form, converted as it grows: a host reads it after every update.
std::vector<SoundCallRecord> records;

word calls(const SoundCallRecord** first) {
    const std::vector<RecordedCall>& log = recorded_calls();
    if (log.size() < records.size()) records.clear();
    for (std::size_t i = records.size(); i < log.size(); ++i) {
        const RecordedCall& c = log[i];
        records.push_back(SoundCallRecord{static_cast<word>(c.kind),
                                          c.sound >= 0 ? static_cast<word>(c.sound) : sound_call::unknown,
                                          static_cast<word>(c.buffer), c.value, static_cast<word>(c.update)});
    }
    if (first) *first = records.data();
    return static_cast<word>(records.size());
}

void clear_calls() {
    clear_recorded_calls();
    records.clear();
}

void advance(double seconds) {
    if (RecordingDevice* r = recorder()) r->advance(seconds);
}

constinit const SoundProbe probe = {device_name, state, calls, clear_calls, advance};

[[maybe_unused]] const bool registered = (sound_probe_hook = &probe, true);

}  // namespace

}  // namespace kt7m::sound
