// The Linux side of the sound player: the device KT7M_AUDIO names, the sound resources
// the build embeds in the module, and read-only file views.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "sound/recorder.h"
#include "sound/resources.h"
#include "sound/sound_device.h"

namespace kt7m::sound {

#ifdef KT7M_HAVE_SDL
std::unique_ptr<Device> open_sdl_device();
#else
std::unique_ptr<Device> open_sdl_device() { return nullptr; }
#endif

// KT7M_AUDIO: "sdl" (also when unset or empty), "record" or "record:FILE", "none". Anything
// else opens nothing rather than guess.
std::unique_ptr<Device> open_device(std::uintptr_t) {
    const char* env = std::getenv("KT7M_AUDIO");
    const std::string_view choice = env ? env : "";
    if (choice.empty() || choice == "sdl") return open_sdl_device();
    if (choice == "record") return std::make_unique<RecordingDevice>(std::string());
    if (choice.starts_with("record:")) return std::make_unique<RecordingDevice>(std::string(choice.substr(7)));
    return nullptr;
}

std::span<const std::byte> find_resource(std::uintptr_t, const char* name) {
    if (name == nullptr) return {};
    for (const EmbeddedSound& s : embedded_sounds())
        if (std::strcmp(s.name, name) == 0) return {reinterpret_cast<const std::byte*>(s.bytes), s.size};
    return {};
}

bool map_file(const char* name, FileView& view) {
    view = FileView{};
    if (name == nullptr || *name == '\0') return false;
    // Without O_NONBLOCK a FIFO of that name would hold the open until a writer came; the
    // regular-file check below then refuses it.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<std::uint64_t>(st.st_size) > SIZE_MAX) {
        ::close(fd);
        return false;
    }
    const auto length = static_cast<std::size_t>(st.st_size);
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the view keeps the file
    if (p == MAP_FAILED) return false;
    view.bytes = {static_cast<const std::byte*>(p), length};
    view.mapping = p;
    return true;
}

void unmap_file(FileView& view) {
    if (view.mapping != nullptr) ::munmap(view.mapping, view.bytes.size());
    view = FileView{};
}

}  // namespace kt7m::sound

#endif  // _WIN32
