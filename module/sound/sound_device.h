// The device under the sound player. One implementation per way of making sound:
// DirectSound 8 on Windows; SDL2 audio, a recording device and none on Linux. The player
// (sound_init, sound_load, fill_buffer, ...) calls only this interface, so every device
// sees the same sequence of calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kt7m::sound {

// The format record of a "fmt " chunk, zero-extended to its full 18 bytes.
struct WaveFormat {
    std::uint16_t format_tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samples_per_second = 0;
    std::uint32_t average_bytes_per_second = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits_per_sample = 0;
    std::uint16_t extra_size = 0;
};

// A buffer belongs to the device that created it.
struct Buffer;

inline constexpr std::uint32_t play_looping = 1;

class Device {
public:
    virtual ~Device() = default;
    // A static buffer of `size` bytes in `format`; NULL when it cannot be made.
    virtual Buffer* create_buffer(const WaveFormat& format, std::uint32_t size) = 0;
    // Locks `size` bytes from `offset`; the lock may come back in two parts (the second
    // NULL with size 0 when the region does not wrap).
    virtual bool lock(Buffer* buffer, std::uint32_t offset, std::uint32_t size, void** part1,
                      std::uint32_t* size1, void** part2, std::uint32_t* size2) = 0;
    virtual void unlock(Buffer* buffer, void* part1, std::uint32_t size1, void* part2,
                        std::uint32_t size2) = 0;
    // Flags 0 plays once, play_looping repeats; a playing buffer keeps playing where it is.
    virtual void play(Buffer* buffer, std::uint32_t flags) = 0;
    virtual void stop(Buffer* buffer) = 0;
    // Hundredths of a decibel, already clamped to -10000..0 by the player.
    virtual void set_volume(Buffer* buffer, std::int32_t volume) = 0;
    virtual void release(Buffer* buffer) = 0;
};

// The platform side, one unit per platform (each guarded by its own #if so the module's
// source glob can take them all).
// The device sound_init opens: DirectSound 8 on the default device on Windows; on Linux the
// one KT7M_AUDIO names (sdl, record:FILE, none), none when it cannot open.
std::unique_ptr<Device> open_device(std::uintptr_t module_handle);
// The module's own raw-data resource of that name, or an empty span.
std::span<const std::byte> find_resource(std::uintptr_t module_handle, const char* name);
// A read-only view of a whole existing file, by bare name in the current directory.
struct FileView {
    std::span<const std::byte> bytes;
    void* mapping = nullptr;  // what unmap_file needs
};
bool map_file(const char* name, FileView& view);
void unmap_file(FileView& view);

}  // namespace kt7m::sound
