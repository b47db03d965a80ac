// The sound player under the bank: WAV reading, the device, the buffers. Everything here
// runs on the host's calls into the module, one at a time; the device mixes on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "sound/sound.h"
#include "sound/sound_device.h"

namespace kt7m::sound {

// Finds the format and the sample data of a RIFF/WAVE image. Every read stays inside the
// image and inside the RIFF length; a "data" chunk claiming more bytes than the image holds,
// a "fmt " chunk under 14 bytes, or a PCM "fmt " without its bits-per-sample (under 16
// bytes) fails the parse. The format is copied into a zeroed full record; `data` points
// into the image. All three outputs are cleared first.
bool wav_parse(std::span<const std::byte> image, WaveFormat& format, const std::byte*& data,
               std::uint32_t& size);
// The module's raw-data resource of that name, parsed; the image stays the module's.
bool wav_from_resource(std::uintptr_t module_handle, const char* name, WaveFormat& format,
                       const std::byte*& data, std::uint32_t& size);
// The file of that name, mapped read-only and parsed; on success the caller unmaps `view`
// once it has copied the data, on failure nothing is left mapped.
bool wav_from_file(const char* name, WaveFormat& format, const std::byte*& data,
                   std::uint32_t& size, FileView& view);

// Keeps the module handle and opens the device (open_device). 1 when a device opened.
bool sound_init(std::uintptr_t module_handle);
// The same with a device given by the caller (tests).
bool sound_init(std::unique_ptr<Device> device, std::uintptr_t module_handle);
// A buffer holding the named sound, from the resources or else from the file of that name
// in the current directory; NULL when neither gives a playable sound or there is no device.
Buffer* sound_load(const char* name);
bool sound_play(Buffer* buffer, std::uint32_t flags);
bool sound_stop(Buffer* buffer);
// Clamps to -10000..0 and applies it.
bool sound_set_volume(Buffer* buffer, std::int32_t volume);
bool sound_release(Buffer* buffer);
// Closes the device.
void sound_shutdown();
// Copies `size` bytes into the buffer from its start, through the device's two-part lock.
bool fill_buffer(Buffer* buffer, const std::byte* data, std::uint32_t size);

// The device the player opened (null before sound_init, after sound_shutdown, or when none
// opened), and the bank's handle of one sound.
Device* sound_device();
Buffer* handle(Sound sound);

}  // namespace kt7m::sound
