// The Windows side of the sound player: DirectSound 8 on the default output device, the
// module's raw-data resources, and read-only mappings of WAV files for sounds that are
// not resources.
#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <new>

#include <cstdlib>
#include <string>
#include <string_view>

#include "sound/recorder.h"
#include "sound/sound_device.h"

namespace kt7m::sound {

namespace {

// A static buffer (decoded once, never streamed) with frequency, pan and volume control and
// precise play-position reporting.
constexpr DWORD static_buffer_flags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                      DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
static_assert(static_buffer_flags == 0x100E2);
// The description as DirectSound 7 and later know it, with the 3D algorithm at its end.
static_assert(sizeof(DSBUFFERDESC) == 36);
constexpr DWORD buffer_description_size = 36;

IDirectSoundBuffer* native(Buffer* buffer) { return reinterpret_cast<IDirectSoundBuffer*>(buffer); }

class DirectSoundDevice final : public Device {
public:
    explicit DirectSoundDevice(IDirectSound8* ds) : ds_(ds) {}
    ~DirectSoundDevice() override {
        if (ds_) ds_->Release();
    }
    DirectSoundDevice(const DirectSoundDevice&) = delete;
    DirectSoundDevice& operator=(const DirectSoundDevice&) = delete;

    Buffer* create_buffer(const WaveFormat& format, std::uint32_t size) override {
        WAVEFORMATEX wave{};
        wave.wFormatTag = format.format_tag;
        wave.nChannels = format.channels;
        wave.nSamplesPerSec = format.samples_per_second;
        wave.nAvgBytesPerSec = format.average_bytes_per_second;
        wave.nBlockAlign = format.block_align;
        wave.wBitsPerSample = format.bits_per_sample;
        // The record we hold stops at cbSize: a non-zero count would send DirectSound
        // reading extra format bytes past its end. PCM has none.
        wave.cbSize = 0;

        DSBUFFERDESC desc{};
        desc.dwSize = buffer_description_size;
        desc.dwFlags = static_buffer_flags;
        desc.dwBufferBytes = size;
        desc.lpwfxFormat = &wave;

        IDirectSoundBuffer* buffer = nullptr;
        if (FAILED(ds_->CreateSoundBuffer(&desc, &buffer, nullptr))) return nullptr;
        return reinterpret_cast<Buffer*>(buffer);
    }

    bool lock(Buffer* buffer, std::uint32_t offset, std::uint32_t size, void** part1,
              std::uint32_t* size1, void** part2, std::uint32_t* size2) override {
        if (!buffer || !part1 || !size1 || !part2 || !size2) return false;
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0;
        DWORD n2 = 0;
        const HRESULT hr = native(buffer)->Lock(offset, size, &p1, &n1, &p2, &n2, 0);
        if (FAILED(hr)) return false;
        *part1 = p1;
        *size1 = n1;
        *part2 = p2;
        *size2 = p2 ? n2 : 0;
        return true;
    }

    void unlock(Buffer* buffer, void* part1, std::uint32_t size1, void* part2,
                std::uint32_t size2) override {
        if (buffer) native(buffer)->Unlock(part1, size1, part2, size2);
    }

    // DirectSound leaves a playing buffer where it is and only takes the new flags, which
    // is what keeps a looping sound going through the per-frame calls.
    void play(Buffer* buffer, std::uint32_t flags) override {
        if (buffer) native(buffer)->Play(0, 0, (flags & play_looping) ? DSBPLAY_LOOPING : 0);
    }

    void stop(Buffer* buffer) override {
        if (buffer) native(buffer)->Stop();
    }

    void set_volume(Buffer* buffer, std::int32_t volume) override {
        if (buffer) native(buffer)->SetVolume(std::clamp<std::int32_t>(volume, DSBVOLUME_MIN, DSBVOLUME_MAX));
    }

    void release(Buffer* buffer) override {
        if (buffer) native(buffer)->Release();
    }

private:
    IDirectSound8* ds_;
};

// This module's own handle, whatever the host passed: resources are looked up in the file
// that holds this code, never in the host's executable.
HMODULE own_module() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&own_module), &self);
    return self;
}

// The install datum is the module handle on the simulator. Anything that is not the handle
// of a loaded module (0 from a host that has none to give, or a stray value) falls back to
// our own handle rather than sending FindResource into the executable or into nowhere.
HMODULE resource_module(std::uintptr_t module_handle) {
    if (module_handle) {
        const auto candidate = reinterpret_cast<HMODULE>(module_handle);
        char path[MAX_PATH];
        if (GetModuleFileNameA(candidate, path, sizeof path) > 0) return candidate;
    }
    return own_module();
}

}  // namespace

// The simulator's user sets nothing and gets DirectSound. KT7M_AUDIO=record[:FILE] gives
// the recording device, so the scenario scripts hear the same sounds here as on Linux, and
// KT7M_AUDIO=none gives silence.
std::unique_ptr<Device> open_device(std::uintptr_t) {
    const char* env = std::getenv("KT7M_AUDIO");
    const std::string_view choice = env ? env : "";
    if (choice == "none") return nullptr;
    if (choice == "record") return std::make_unique<RecordingDevice>(std::string());
    if (choice.starts_with("record:")) return std::make_unique<RecordingDevice>(std::string(choice.substr(7)));

    IDirectSound8* ds = nullptr;
    if (FAILED(DirectSoundCreate8(nullptr, &ds, nullptr)) || !ds) return nullptr;
    // Normal level with whatever window is active now; a host without a window (NULL)
    // is accepted too.
    ds->SetCooperativeLevel(GetActiveWindow(), DSSCL_NORMAL);
    auto* device = new (std::nothrow) DirectSoundDevice(ds);
    if (!device) {
        ds->Release();
        return nullptr;
    }
    return std::unique_ptr<Device>(device);
}

std::span<const std::byte> find_resource(std::uintptr_t module_handle, const char* name) {
    if (!name || !*name) return {};
    const HMODULE module = resource_module(module_handle);
    if (!module) return {};
    HRSRC found = FindResourceA(module, name, RT_RCDATA);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return {};
    const void* image = LockResource(loaded);
    const DWORD size = SizeofResource(module, found);
    if (!image || size == 0) return {};
    return {static_cast<const std::byte*>(image), size};
}

bool map_file(const char* name, FileView& view) {
    view = {};
    if (!name || !*name) return false;
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Only a file on disk: a pipe or a device of that name is no sound.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return false;
    }
    LARGE_INTEGER size{};
    // An empty file cannot be mapped, and one beyond our address space is no WAV of ours.
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF) {
        CloseHandle(file);
        return false;
    }
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    void* base = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    // The view keeps the file open on its own; neither handle is needed once it exists.
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    if (!base) return false;
    view.bytes = {static_cast<const std::byte*>(base), static_cast<std::size_t>(size.QuadPart)};
    view.mapping = base;
    return true;
}

void unmap_file(FileView& view) {
    if (view.mapping) UnmapViewOfFile(view.mapping);
    view = {};
}

}  // namespace kt7m::sound

#endif  // _WIN32
