// SDL2 audio: one output device, every playing buffer mixed in SDL's callback at its own
// volume, converted to the device's rate and channels. The main thread changes voices only
// under SDL's audio lock.
#if !defined(_WIN32) && defined(KT7M_HAVE_SDL)

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "sound/mixer.h"
#include "sound/sound_device.h"

namespace kt7m::sound {

namespace {

// ALSA keeps the configuration it parsed in a global cache that only
// snd_config_update_free_global releases. SDL's ALSA backend never calls it and unloads
// ALSA with the cache still held, so every load and unload of the module would lose it.
constexpr const char* alsa_library = "libasound.so.2";

void release_alsa_config(void* alsa) {
    using FreeGlobal = int (*)();
    if (auto free_global = reinterpret_cast<FreeGlobal>(dlsym(alsa, "snd_config_update_free_global")))
        free_global();
}

class SdlDevice final : public Device {
public:
    bool open() {
        // SDL unloads with the module: whatever it still holds then is lost for good. When
        // no one else in the process had SDL running, we end it whole (SDL_Quit), so
        // nothing of SDL or its audio backend outlives the device.
        owns_sdl_ = SDL_WasInit(0) == 0;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (owns_sdl_) SDL_Quit();
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = &SdlDevice::callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    ~SdlDevice() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        // Held across SDL's own unloading of ALSA, so its cache can still be freed after.
        void* alsa = owns_sdl_ ? dlopen(alsa_library, RTLD_NOW | RTLD_NOLOAD) : nullptr;
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (owns_sdl_) SDL_Quit();
        if (alsa) {
            release_alsa_config(alsa);
            dlclose(alsa);
        }
    }

    Buffer* create_buffer(const WaveFormat& format, std::uint32_t size) override {
        Guard g(device_);
        Voice* v = mixer_.create(format, size);
        return v ? Mixer::as_buffer(v) : nullptr;
    }

    // The lock holds SDL's audio lock until unlock, so the callback never sees a half-filled
    // buffer.
    bool lock(Buffer* buffer, std::uint32_t offset, std::uint32_t size, void** part1,
              std::uint32_t* size1, void** part2, std::uint32_t* size2) override {
        if (part1 == nullptr || size1 == nullptr) return false;
        SDL_LockAudioDevice(device_);
        Voice* v = Mixer::as_voice(buffer);
        if (!mixer_.owns(v) || offset > v->data.size() || size > v->data.size() - offset) {
            SDL_UnlockAudioDevice(device_);
            return false;
        }
        *part1 = v->data.data() + offset;
        *size1 = size;
        if (part2) *part2 = nullptr;
        if (size2) *size2 = 0;
        return true;
    }

    void unlock(Buffer*, void*, std::uint32_t, void*, std::uint32_t) override {
        SDL_UnlockAudioDevice(device_);
    }

    void play(Buffer* buffer, std::uint32_t flags) override {
        Guard g(device_);
        if (Voice* v = live(buffer)) {
            v->looping = (flags & play_looping) != 0;
            v->playing = true;
        }
    }

    void stop(Buffer* buffer) override {
        Guard g(device_);
        if (Voice* v = live(buffer)) v->playing = false;
    }

    void set_volume(Buffer* buffer, std::int32_t volume) override {
        Guard g(device_);
        if (Voice* v = live(buffer)) {
            v->volume = volume;
            v->gain = gain_of(volume);
        }
    }

    void release(Buffer* buffer) override {
        Guard g(device_);
        if (Voice* v = live(buffer)) mixer_.destroy(v);
    }

private:
    struct Guard {
        SDL_AudioDeviceID id;
        explicit Guard(SDL_AudioDeviceID d) : id(d) { SDL_LockAudioDevice(id); }
        ~Guard() { SDL_UnlockAudioDevice(id); }
    };

    Voice* live(Buffer* buffer) {
        Voice* v = Mixer::as_voice(buffer);
        return mixer_.owns(v) ? v : nullptr;
    }

    static void SDLCALL callback(void* self, Uint8* stream, int len) {
        auto* d = static_cast<SdlDevice*>(self);
        std::memset(stream, 0, static_cast<std::size_t>(len));
        const std::uint32_t channels = d->have_.channels ? d->have_.channels : 1;
        auto* out = reinterpret_cast<float*>(stream);
        const std::size_t frames = static_cast<std::size_t>(len) / sizeof(float) / channels;
        d->mixer_.mix(out, frames, static_cast<std::uint32_t>(d->have_.freq), channels);
        for (std::size_t i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    Mixer mixer_;
    SDL_AudioSpec have_{};
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    bool owns_sdl_ = false;
};

}  // namespace

std::unique_ptr<Device> open_sdl_device() {
    auto d = std::make_unique<SdlDevice>();
    if (!d->open()) return nullptr;
    return d;
}

}  // namespace kt7m::sound

#endif
