// The sound player and the bank of nineteen buffers. The bank is made at toggle_pan_tadg's
// install event and freed at its kill event; between the two the gauges play, loop and
// stop sounds by name. A handle that did not load stays NULL and every call skips it.
#include <algorithm>
#include <cstring>

#include "sound/player.h"
#include "sound/recorder.h"

namespace kt7m::sound {

namespace {

std::unique_ptr<Device> device;
std::uintptr_t module_handle = 0;
Buffer* handles[sound_count] = {};
std::int16_t volumes[sound_count] = {
    initial_volumes[0],  initial_volumes[1],  initial_volumes[2],  initial_volumes[3],
    initial_volumes[4],  initial_volumes[5],  initial_volumes[6],  initial_volumes[7],
    initial_volumes[8],  initial_volumes[9],  initial_volumes[10], initial_volumes[11],
    initial_volumes[12], initial_volumes[13], initial_volumes[14], initial_volumes[15],
    initial_volumes[16], initial_volumes[17], initial_volumes[18],
};

int index_of(Sound s) { return static_cast<int>(s); }

}  // namespace

Device* sound_device() { return device.get(); }
Buffer* handle(Sound s) { return handles[index_of(s)]; }

bool sound_init(std::unique_ptr<Device> d, std::uintptr_t handle) {
    module_handle = handle;
    device = std::move(d);
    return device != nullptr;
}

bool sound_init(std::uintptr_t handle) { return sound_init(open_device(handle), handle); }

bool fill_buffer(Buffer* buffer, const std::byte* data, std::uint32_t size) {
    if (device == nullptr || buffer == nullptr || data == nullptr) return false;
    void* part1 = nullptr;
    void* part2 = nullptr;
    std::uint32_t size1 = 0;
    std::uint32_t size2 = 0;
    if (!device->lock(buffer, 0, size, &part1, &size1, &part2, &size2)) return false;
    // The lock never hands out more than was asked for.
    size1 = std::min(size1, size);
    size2 = std::min(size2, size - size1);
    if (part1 != nullptr) std::memcpy(part1, data, size1);
    if (part2 != nullptr) std::memcpy(part2, data + size1, size2);
    device->unlock(buffer, part1, size1, part2, size2);
    return true;
}

Buffer* sound_load(const char* name) {
    if (device == nullptr || name == nullptr) return nullptr;
    WaveFormat format;
    const std::byte* data = nullptr;
    std::uint32_t size = 0;
    FileView view;
    bool from_file = false;
    if (!wav_from_resource(module_handle, name, format, data, size)) {
        if (!wav_from_file(name, format, data, size, view)) return nullptr;
        from_file = true;
    }
    if (auto* recorder = dynamic_cast<RecordingDevice*>(device.get())) {
        int sound = -1;
        for (int i = 0; i < sound_count; ++i)
            if (std::strcmp(sound_names[i], name) == 0) sound = i;
        recorder->label_next(sound);
    }
    Buffer* buffer = device->create_buffer(format, size);
    if (buffer != nullptr && !fill_buffer(buffer, data, size)) {
        device->release(buffer);
        buffer = nullptr;
    }
    if (from_file) unmap_file(view);
    return buffer;
}

bool sound_play(Buffer* buffer, std::uint32_t flags) {
    if (device == nullptr || buffer == nullptr) return false;
    device->play(buffer, flags);
    return true;
}

bool sound_stop(Buffer* buffer) {
    if (device == nullptr || buffer == nullptr) return false;
    device->stop(buffer);
    return true;
}

bool sound_set_volume(Buffer* buffer, std::int32_t volume) {
    if (device == nullptr || buffer == nullptr) return false;
    device->set_volume(buffer, std::clamp<std::int32_t>(volume, -10000, 0));
    return true;
}

bool sound_release(Buffer* buffer) {
    if (device == nullptr || buffer == nullptr) return false;
    device->release(buffer);
    return true;
}

void sound_shutdown() { device.reset(); }

// ---- The bank, as the gauges see it -------------------------------------------------------

void play(Sound s) { sound_play(handles[index_of(s)], 0); }
void loop(Sound s) { sound_play(handles[index_of(s)], play_looping); }
void stop(Sound s) { sound_stop(handles[index_of(s)]); }

void load_bank(std::uintptr_t datum) {
    // A second install without a kill between them must not leak the first bank.
    if (device != nullptr) release_bank();
    sound_init(datum);
    for (int i = 0; i < sound_count; ++i) handles[i] = sound_load(sound_names[i]);
    apply_volumes();
}

void release_bank() {
    for (int i = sound_count - 1; i >= 0; --i) {
        sound_release(handles[i]);
        handles[i] = nullptr;
    }
    sound_shutdown();
}

std::int16_t& volume(Sound s) { return volumes[index_of(s)]; }

void apply_volumes() {
    for (int i = 0; i < sound_count; ++i) sound_set_volume(handles[i], volumes[i]);
}

}  // namespace kt7m::sound
