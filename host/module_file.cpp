#include "module_file.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "framework/numeric.h"

namespace panelhost {
namespace {

namespace fs = std::filesystem;

// A well-formed Linkage ends its list with NULL long before this; a broken one must not
// send us walking through the whole library.
constexpr std::size_t max_gauges = 1000;
// The same for a state-table list that loops back on itself.
constexpr std::size_t max_state_tables = 10000;

constexpr std::string_view registered_prefix = "dorvelin ";

#if defined(_WIN32)
std::string last_error_text(DWORD code) {
    char text[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                             text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) text[--n] = '\0';
    std::string message(text, n);
    // Messages written for an insert ("Bad EXE format for %1.") get a plain word instead.
    if (const auto at = message.find("%1"); at != std::string::npos) message.replace(at, 2, "this file");
    char number[32];
    std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
    return n > 0 ? message + " (" + number + ")" : std::string(number);
}

std::string dl_error() { return last_error_text(GetLastError()); }

void* load_library(const std::string& file) {
    // No message box for a file that is not a valid image: the caller reports it.
    const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE h = LoadLibraryW(fs::path(file).c_str());
    const DWORD code = GetLastError();
    SetErrorMode(old_mode);
    SetLastError(code);
    return reinterpret_cast<void*>(h);
}
void* find_symbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void unload_library(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

bool process_running(DWORD pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;  // someone else's: alive
    DWORD code = 0;
    const bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return alive;
}

// Windows cannot delete a loaded library, so a host that ended abnormally (a crash, a kill)
// leaves its copy behind; the next host removes the copies of processes that are gone.
void remove_stale_copies(const fs::path& base) {
    constexpr std::wstring_view prefix = L"kt7m-module-";
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(base, ec)) {
        const std::wstring name = e.path().filename().wstring();
        if (!name.starts_with(prefix)) continue;
        const unsigned long pid = std::wcstoul(name.c_str() + prefix.size(), nullptr, 10);
        if (pid == GetCurrentProcessId() || process_running(static_cast<DWORD>(pid))) continue;
        std::error_code ignored;
        fs::remove_all(e.path(), ignored);
    }
}

// A new directory of our own under the user's temporary folder.
bool make_temp_dir(std::string& dir, std::string* error) {
    wchar_t base[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, base);
    if (n == 0 || n > MAX_PATH) {
        if (error) *error = "cannot find the temporary folder for the module copy: " + dl_error();
        return false;
    }
    remove_stale_copies(fs::path(base));
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        std::swprintf(name, std::size(name), L"kt7m-module-%lu-%lu-%u", GetCurrentProcessId(), GetTickCount(),
                      ++counter);
        const fs::path candidate = fs::path(base) / name;
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            dir = candidate.string();
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    if (error) *error = "cannot make a directory for the module copy in " + fs::path(base).string() + ": " + dl_error();
    return false;
}
#else
std::string dl_error() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}

void* load_library(const std::string& file) {
    dlerror();
    return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void* find_symbol(void* handle, const char* name) { return dlsym(handle, name); }
void unload_library(void* handle) { dlclose(handle); }

constexpr std::string_view copy_prefix = "kt7m-module-";
// A copy's folder lives only from the copy to the load, a few milliseconds; one this old
// whose process is gone was left by a host killed in between. The age also spares the
// folder of a host whose process this one cannot see (another PID namespace).
constexpr time_t stale_after_seconds = 60;

// The process id in a copy folder's name, kt7m-module-PID-XXXXXX; 0 when it is not one.
pid_t copy_owner(std::string_view name) {
    if (!name.starts_with(copy_prefix)) return 0;
    name.remove_prefix(copy_prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 6) return 0;
    long long pid = 0;
    for (const char c : name.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 0x7fffffff / 10) return 0;
        pid = pid * 10 + (c - '0');
    }
    return static_cast<pid_t>(pid);
}

// Removes the copy folders under `base` that hosts killed between the copy and the load
// left behind: only real directories (never through a link) of this user, named for a
// process that is gone, untouched for a minute; inside them only the files and links
// themselves go (a link is removed, never followed), so a folder holding anything else
// stays.
void remove_stale_copies(const std::string& base) {
    const int base_fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base_fd < 0) return;
    DIR* listing = fdopendir(dup(base_fd));
    if (!listing) {
        close(base_fd);
        return;
    }
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(listing)) {
        const pid_t pid = copy_owner(entry->d_name);
        if (pid <= 0 || pid == getpid()) continue;
        struct stat st {};
        if (fstatat(base_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != getuid() || now - st.st_mtime < stale_after_seconds)
            continue;
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to ask about
        const int dir_fd = openat(base_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir_fd < 0) continue;
        struct stat opened {};
        // The folder opened must be the one looked at, not one put in its place since.
        if (fstat(dir_fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
            close(dir_fd);
            continue;
        }
        if (DIR* inside = fdopendir(dir_fd)) {
            while (const dirent* item = readdir(inside)) {
                const std::string_view item_name = item->d_name;
                if (item_name == "." || item_name == "..") continue;
                struct stat is {};
                if (fstatat(dirfd(inside), item->d_name, &is, AT_SYMLINK_NOFOLLOW) == 0 &&
                    (S_ISREG(is.st_mode) || S_ISLNK(is.st_mode)))
                    unlinkat(dirfd(inside), item->d_name, 0);
            }
            closedir(inside);  // closes dir_fd
        } else {
            close(dir_fd);
        }
        unlinkat(base_fd, entry->d_name, AT_REMOVEDIR);  // fails, harmlessly, when something stayed
    }
    closedir(listing);
    close(base_fd);
}

// A new directory of our own under $TMPDIR (or /tmp), named for this process so that a
// later host can tell whether its owner is still running.
bool make_temp_dir(std::string& dir, std::string* error) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp ? std::string(tmp) : std::string("/tmp");
    remove_stale_copies(base);
    std::string pattern = base + "/" + std::string(copy_prefix) + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        if (error) *error = "cannot make a directory for the module copy (" + pattern + "): " + std::strerror(errno);
        return false;
    }
    dir = buf.data();
    return true;
}
#endif

// A directory of our own holding the copy, so two opens of the same file never share a
// path and the loader never hands back an already-loaded image.
bool make_private_copy(const std::string& path, std::string& dir, std::string& copy, std::string* error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        if (error)
            *error = "cannot open module " + path + (fs::exists(path, ec) ? ": not a regular file" : ": no such file");
        return false;
    }
    if (!make_temp_dir(dir, error)) return false;
    copy = (fs::path(dir) / fs::path(path).filename()).string();
    if (!fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec)) {
        if (error) *error = "cannot copy module " + path + " to " + copy + ": " + ec.message();
        fs::remove_all(dir, ec);
        dir.clear();
        copy.clear();
        return false;
    }
    return true;
}

// ---- The file's own headers, checked before the loader maps it ---------------------------
//
// A loader maps what the headers promise: an ELF whose program headers point past the end
// of a truncated file is mapped anyway, and the first touch of the missing pages kills the
// process with SIGBUS. So the ranges the headers name must lie inside the file.

class FileBytes {
public:
    explicit FileBytes(std::ifstream& in, std::uint64_t size) : in_(in), size_(size) {}
    std::uint64_t size() const { return size_; }
    // Little-endian unsigned of `width` bytes at `offset`; nullopt past the end.
    std::optional<std::uint64_t> read(std::uint64_t offset, int width) {
        if (offset > size_ || static_cast<std::uint64_t>(width) > size_ - offset) return std::nullopt;
        unsigned char b[8] = {};
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        if (!in_.read(reinterpret_cast<char*>(b), width)) return std::nullopt;
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | b[i];
        return v;
    }
    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

private:
    std::ifstream& in_;
    std::uint64_t size_;
};

constexpr std::uint32_t elf_magic = 0x464C457F;  // "\x7fELF" read little-endian
constexpr int elf_class_32 = 1, elf_class_64 = 2, elf_little_endian = 1;
constexpr std::uint16_t dos_magic = 0x5A4D;       // "MZ"
constexpr std::uint32_t pe_magic = 0x00004550;    // "PE\0\0"
constexpr std::uint64_t pe_header_offset_at = 0x3C;
constexpr std::uint64_t coff_header_size = 20;
constexpr std::uint64_t pe_section_header_size = 40;

std::string elf_problem(FileBytes& f) {
    const auto cls = f.read(4, 1), data = f.read(5, 1);
    if (!cls || !data) return "its ELF header is cut short";
    if (*data != elf_little_endian) return {};  // not ours to judge: the loader refuses it
    const bool wide = *cls == elf_class_64;
    if (!wide && *cls != elf_class_32) return {};
    const int word = wide ? 8 : 4;
    const std::uint64_t header_size = wide ? 64 : 52;
    if (!f.holds(0, header_size)) return "its ELF header is cut short";
    const auto phoff = f.read(wide ? 32 : 28, word), shoff = f.read(wide ? 40 : 32, word);
    const auto phentsize = f.read(wide ? 54 : 42, 2), phnum = f.read(wide ? 56 : 44, 2);
    const auto shentsize = f.read(wide ? 58 : 46, 2), shnum = f.read(wide ? 60 : 48, 2);
    if (!phoff || !shoff || !phentsize || !phnum || !shentsize || !shnum) return "its ELF header is cut short";
    if (!f.holds(*phoff, *phentsize * *phnum)) return "its program headers lie past the end of the file";
    for (std::uint64_t i = 0; i < *phnum; ++i) {
        const std::uint64_t at = *phoff + i * *phentsize;
        // p_offset and p_filesz: the bytes of the file a segment maps.
        const auto offset = f.read(at + (wide ? 8 : 4), word);
        const auto filesz = f.read(at + (wide ? 32 : 16), word);
        if (!offset || !filesz) return "its program headers are cut short";
        if (!f.holds(*offset, *filesz))
            return "segment " + std::to_string(i) + " of its program headers lies past the end of the file";
    }
    if (*shoff != 0 && !f.holds(*shoff, *shentsize * *shnum)) return "its section headers lie past the end of the file";
    return {};
}

std::string pe_problem(FileBytes& f) {
    const auto lfanew = f.read(pe_header_offset_at, 4);
    if (!lfanew) return "its DOS header is cut short";
    const auto signature = f.read(*lfanew, 4);
    if (!signature) return "its PE header lies past the end of the file";
    if (*signature != pe_magic) return {};  // a plain DOS program: the loader refuses it
    const std::uint64_t coff = *lfanew + 4;
    const auto sections = f.read(coff + 2, 2), optional_size = f.read(coff + 16, 2);
    if (!sections || !optional_size || !f.holds(coff, coff_header_size + *optional_size))
        return "its PE header is cut short";
    const std::uint64_t table = coff + coff_header_size + *optional_size;
    if (!f.holds(table, *sections * pe_section_header_size)) return "its section table lies past the end of the file";
    for (std::uint64_t i = 0; i < *sections; ++i) {
        const std::uint64_t at = table + i * pe_section_header_size;
        const auto raw_size = f.read(at + 16, 4), raw_offset = f.read(at + 20, 4);
        if (!raw_size || !raw_offset) return "its section table is cut short";
        if (*raw_size != 0 && !f.holds(*raw_offset, *raw_size))
            return "section " + std::to_string(i) + " lies past the end of the file";
    }
    return {};
}

}  // namespace

std::string module_image_problem(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!in || ec) return "it cannot be read";
    FileBytes f(in, size);
    const auto magic = f.read(0, 4);
    if (magic && *magic == elf_magic) return elf_problem(f);
    const auto dos = f.read(0, 2);
    if (dos && *dos == dos_magic) return pe_problem(f);
    return {};  // neither: the loader says what it is not
}

namespace {

template <class T>
double load_as(const void* address) {
    T v;
    std::memcpy(&v, address, sizeof v);
    return static_cast<double>(v);
}

template <class T>
void store_int(void* address, double value) {
    T v = kt7m::to_int<T>(value);
    std::memcpy(address, &v, sizeof v);
}

}  // namespace

// ---- StateRef ------------------------------------------------------------------------------

double StateRef::get() const {
    if (!var || !var->address) return 0.0;
    using kt7m::VarType;
    switch (var->type) {
        case VarType::u8_t: return load_as<kt7m::u8>(var->address);
        case VarType::i8_t: return load_as<kt7m::i8>(var->address);
        case VarType::u16_t: return load_as<kt7m::u16>(var->address);
        case VarType::i16_t: return load_as<kt7m::i16>(var->address);
        case VarType::u32_t: return load_as<kt7m::u32>(var->address);
        case VarType::i32_t: return load_as<kt7m::i32>(var->address);
        case VarType::f32_t: return load_as<kt7m::f32>(var->address);
        case VarType::f64_t: return load_as<kt7m::f64>(var->address);
    }
    return 0.0;
}

void StateRef::set(double value) const {
    if (!var || !var->address) return;
    using kt7m::VarType;
    switch (var->type) {
        case VarType::u8_t: store_int<kt7m::u8>(var->address, value); break;
        case VarType::i8_t: store_int<kt7m::i8>(var->address, value); break;
        case VarType::u16_t: store_int<kt7m::u16>(var->address, value); break;
        case VarType::i16_t: store_int<kt7m::i16>(var->address, value); break;
        case VarType::u32_t: store_int<kt7m::u32>(var->address, value); break;
        case VarType::i32_t: store_int<kt7m::i32>(var->address, value); break;
        case VarType::f32_t: {
            // NaN and the infinities are floats too and reach the module as they are; a
            // finite value beyond the float range stops at its largest magnitude.
            float f;
            if (value != value || value == HUGE_VAL || value == -HUGE_VAL)
                f = static_cast<float>(value);
            else
                f = static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX),
                                                  static_cast<double>(FLT_MAX)));
            std::memcpy(var->address, &f, sizeof f);
            break;
        }
        case VarType::f64_t: std::memcpy(var->address, &value, sizeof value); break;
    }
}

const char* StateRef::type_name() const {
    if (!var) return "?";
    using kt7m::VarType;
    switch (var->type) {
        case VarType::u8_t: return "u8";
        case VarType::i8_t: return "i8";
        case VarType::u16_t: return "u16";
        case VarType::i16_t: return "i16";
        case VarType::u32_t: return "u32";
        case VarType::i32_t: return "i32";
        case VarType::f32_t: return "f32";
        case VarType::f64_t: return "f64";
    }
    return "?";
}

// ---- ModuleFile ----------------------------------------------------------------------------

std::unique_ptr<ModuleFile> ModuleFile::open(const std::string& path, void* service_table,
                                             std::string* error) {
    std::unique_ptr<ModuleFile> m(new ModuleFile());
    m->path_ = path;
    if (!make_private_copy(path, m->copy_dir_, m->copy_path_, error)) return nullptr;
    if (const std::string problem = module_image_problem(m->copy_path_); !problem.empty()) {
        if (error) *error = "cannot load module " + path + ": the file is damaged or truncated: " + problem;
        return nullptr;
    }

    m->handle_ = load_library(m->copy_path_);
    if (!m->handle_) {
        if (error) *error = "cannot load module " + path + ": " + dl_error();
        return nullptr;  // the destructor removes the copy
    }
#if !defined(_WIN32)
    // The mapping keeps the loaded copy: removed now, nothing is left in the temporary
    // folder however this process ends.
    m->remove_copy();
#endif
    m->linkage_ = static_cast<kt7m::LinkageFormat*>(find_symbol(m->handle_, "Linkage"));
    m->import_table_ = static_cast<kt7m::ImportTableFormat*>(find_symbol(m->handle_, "ImportTable"));
    if (!m->linkage_ || !m->import_table_) {
        if (error)
            *error = path + " is not a gauge module: it does not export " +
                     (m->linkage_ ? "ImportTable" : m->import_table_ ? "Linkage" : "Linkage and ImportTable");
        m->linkage_ = nullptr;  // no hooks to call on the way out
        return nullptr;
    }
    if (m->linkage_->module_id != kt7m::linkage_module_id) {
        if (error) {
            char id[16];
            std::snprintf(id, sizeof id, "0x%X", static_cast<unsigned>(m->linkage_->module_id));
            *error = path + " is not a gauge module: its Linkage starts with " + id + ", not 0x13";
        }
        m->linkage_ = nullptr;
        return nullptr;
    }

    // The service table goes in before anything of the module runs.
    m->import_table_->entries[0].table = service_table;
    if (m->linkage_->init_hook) m->linkage_->init_hook();
    m->initialised_ = true;

    kt7m::GaugeRecord* const* list = m->linkage_->gauges;
    for (std::size_t i = 0; i < max_gauges && list[i]; ++i) m->gauges_.push_back(list[i]);

    if (void* sym = find_symbol(m->handle_, kt7m::probe_symbol)) {
        auto entry = reinterpret_cast<kt7m::ProbeEntry>(sym);
        const kt7m::Probe* ins = entry();
        if (ins && ins->version >= 1 && ins->first_state_table) {
            m->probe_ = ins;
            if (ins->version >= 2 && ins->sound) m->sound_ = ins->sound();
            m->collect_state();
        }
    }
    return m;
}

void ModuleFile::collect_state() {
    std::size_t tables = 0;
    for (kt7m::StateTable* t = probe_->first_state_table(); t && tables < max_state_tables;
         t = t->next, ++tables) {
        if (!t->vars) continue;
        for (std::size_t i = 0; i < t->count; ++i) {
            if (!t->vars[i].name) continue;
            state_.push_back(StateRef{&t->vars[i], t->owner});
        }
    }
    // Stable, so that of two variables with one name the first found is the one kept.
    std::stable_sort(state_.begin(), state_.end(), [](const StateRef& a, const StateRef& b) {
        return std::strcmp(a.var->name, b.var->name) < 0;
    });
    std::vector<StateRef> unique;
    unique.reserve(state_.size());
    for (const StateRef& r : state_) {
        if (!unique.empty() && std::strcmp(unique.back().var->name, r.var->name) == 0) {
            duplicates_.push_back(std::string(r.var->name) + " (" + (r.owner ? r.owner : "?") +
                                  ", also declared by " + (unique.back().owner ? unique.back().owner : "?") +
                                  ")");
            continue;
        }
        unique.push_back(r);
    }
    state_ = std::move(unique);
}

void ModuleFile::remove_copy() {
    std::error_code ec;
    if (!copy_path_.empty()) fs::remove(copy_path_, ec);
    if (!copy_dir_.empty()) fs::remove_all(copy_dir_, ec);
    copy_path_.clear();
    copy_dir_.clear();
}

ModuleFile::~ModuleFile() {
    if (initialised_ && linkage_ && linkage_->deinit_hook) linkage_->deinit_hook();
    if (handle_) unload_library(handle_);
    remove_copy();
}

std::string_view ModuleFile::own_name(const kt7m::GaugeRecord& record) {
    if (!record.name) return {};
    std::string_view n(record.name);
    if (n.starts_with(registered_prefix)) n.remove_prefix(registered_prefix.size());
    return n;
}

kt7m::GaugeRecord* ModuleFile::gauge(std::string_view name) const {
    for (kt7m::GaugeRecord* r : gauges_) {
        if (!r->name) continue;
        if (name == r->name || name == own_name(*r)) return r;
    }
    return nullptr;
}

std::optional<StateRef> ModuleFile::state(std::string_view name) const {
    auto it = std::lower_bound(state_.begin(), state_.end(), name,
                               [](const StateRef& r, std::string_view n) { return r.var->name < n; });
    if (it == state_.end() || it->var->name != name) return std::nullopt;
    return *it;
}

}  // namespace panelhost
