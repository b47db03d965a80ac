// The aircraft's module through the host: every record loads, places, updates and dies,
// and the loader keeps every test's module to itself.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <process.h>
#define getpid _getpid
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host_fixture.h"

namespace panelhost::testing {
namespace {

// The file of the loaded library that holds `address`, or an empty string.
std::string library_file(const void* address) {
#if defined(_WIN32)
    HMODULE module = nullptr;
    char path[MAX_PATH] = {};
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module) ||
        GetModuleFileNameA(module, path, sizeof path) == 0)
        return {};
    return path;
#else
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    return info.dli_fname;
#endif
}

struct Snapshot {
    std::vector<std::uint64_t> state;       // bit patterns, so NaN equals NaN
    std::vector<std::vector<bool>> hidden;  // per instance, per chain position

    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const ModuleFile& module, const Panel& panel) {
    Snapshot s;
    for (const StateRef& r : module.state_vars()) s.state.push_back(std::bit_cast<std::uint64_t>(r.get()));
    for (const auto& inst : panel.instances()) {
        std::vector<bool> bits;
        for (int k = 0; k < inst->size(); ++k) bits.push_back(inst->hidden(k));
        s.hidden.push_back(std::move(bits));
    }
    return s;
}

TEST_F(HostTest, EveryRecordPlacesUpdatesAndIgnoresUnknownEvents) {
    ASSERT_EQ(module_->gauges().size(), kt7m::gauge_count);
    ASSERT_NE(module_->probe(), nullptr);
    EXPECT_FALSE(module_->state_vars().empty());
    EXPECT_TRUE(module_->duplicate_state_names().empty());

    for (kt7m::GaugeRecord* record : module_->gauges()) {
        std::string own(ModuleFile::own_name(*record));
        Instance* inst = place(own);
        ASSERT_NE(inst, nullptr) << own;
        EXPECT_GE(inst->size(), 1) << own << " has no elements";
    }
    frames(3);

    // Numbers other than 2, 6 and 12 change nothing anywhere.
    const Snapshot before = snapshot(*module_, *panel_);
    host_.log().clear();  // what the updates sent is not the question here
    for (kt7m::word event : {0u, 1u, 3u, 7u, 11u, 13u, 99u, 0xFFFFFFFFu}) {
        for (const auto& inst : panel_->instances()) {
            kt7m::GaugeRecord& r = inst->record();
            if (r.callback) r.callback(&r, event, 0);
        }
    }
    EXPECT_TRUE(snapshot(*module_, *panel_) == before);
    EXPECT_TRUE(keys().empty());

    frames(2);
    unload_panel();  // event 12 to every instance
}

TEST(ModuleFileTest, ShippedModuleLoadsWithoutProbe) {
    std::string error;
    auto shipped = ModuleFile::open(KT7M_SHIPPED_MODULE_PATH, service_table(), &error);
    ASSERT_NE(shipped, nullptr) << error;
    EXPECT_EQ(shipped->gauges().size(), kt7m::gauge_count);
    EXPECT_EQ(shipped->probe(), nullptr);
    EXPECT_TRUE(shipped->state_vars().empty());
    EXPECT_FALSE(shipped->state("battery_charge").has_value());
    EXPECT_NE(shipped->gauge("elec_mas_sw_kt7m"), nullptr);
    EXPECT_EQ(shipped->gauge("dorvelin elec_mas_sw_kt7m"), shipped->gauge("elec_mas_sw_kt7m"));
    EXPECT_EQ(shipped->gauge("elec_mas_sw"), nullptr);
}

TEST(ModuleFileTest, BrokenFilesGiveAReadableError) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kt7m-broken-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path text = dir / "notes.gau";
    std::ofstream(text) << "not a library\n";

    // A real library that is no gauge module: the maths library this test runs with, or on
    // Windows the system's own kernel32.
#if defined(_WIN32)
    std::string maths = library_file(reinterpret_cast<const void*>(GetModuleHandleA("kernel32.dll")));
#else
    std::string maths = library_file(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)));
    if (maths.find("libm") == std::string::npos) maths.clear();
#endif

    struct Case {
        std::string path;
        const char* says;
    };
    std::vector<Case> cases = {
        {(dir / "missing.gau").string(), "no such file"},
        {dir.string(), "not a regular file"},
        {text.string(), "cannot load module"},
    };
    if (!maths.empty()) cases.push_back({maths, "does not export Linkage and ImportTable"});
    // Truncated copies of the real module: the loader would map the missing pages and the
    // first touch of one would kill the host.
    const auto module_size = fs::file_size(KT7M_MODULE_PATH);
    for (std::uintmax_t length : {std::uintmax_t{64}, std::uintmax_t{4096}, std::uintmax_t{1} << 20, module_size / 2,
                                  module_size - 1}) {
        if (length >= module_size) continue;
        const fs::path cut = dir / ("cut-" + std::to_string(length) + ".gau");
        std::ifstream in(KT7M_MODULE_PATH, std::ios::binary);
        std::vector<char> head(length);
        in.read(head.data(), static_cast<std::streamsize>(length));
        std::ofstream(cut, std::ios::binary).write(head.data(), static_cast<std::streamsize>(length));
        cases.push_back({cut.string(), "damaged or truncated"});
    }

    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ModuleFile::open(c.path, service_table(), &error), nullptr) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

// Module state is static and never reset, so every open must be a module of its own.
TEST(ModuleFileTest, EachOpenHasItsOwnStateAndCleansUp) {
    std::string error;
    auto a = ModuleFile::open(KT7M_TEST_MODULE_PATH, service_table(), &error);
    ASSERT_NE(a, nullptr) << error;
    auto b = ModuleFile::open(KT7M_TEST_MODULE_PATH, service_table(), &error);
    ASSERT_NE(b, nullptr) << error;

    a->state("fx_switch_position")->set(0);
    EXPECT_EQ(a->state("fx_switch_position")->get(), 0);
    EXPECT_EQ(b->state("fx_switch_position")->get(), 1);
    EXPECT_NE(a->gauges()[0], b->gauges()[0]);
    EXPECT_EQ(a->import_table().entries[0].table, service_table());

    const std::filesystem::path copy = library_file(a->gauges()[0]);
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(copy, std::filesystem::path(KT7M_TEST_MODULE_PATH));
#if !defined(_WIN32)
    // Gone while loaded, so a host that crashes or is killed leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(copy.parent_path()));
#endif
    a.reset();
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(copy.parent_path()));
}

#if defined(_WIN32)
// A copy left by a host that ended abnormally goes at the next open; a live host's stays.
TEST(ModuleFileTest, StaleCopiesOfEndedHostsAreRemoved) {
    namespace fs = std::filesystem;
    const fs::path stale = fs::temp_directory_path() / "kt7m-module-4294967292-1-1";  // no such process
    const fs::path live = fs::temp_directory_path() / ("kt7m-module-" + std::to_string(_getpid()) + "-0-0");
    for (const fs::path& d : {stale, live}) {
        fs::create_directories(d);
        std::ofstream(d / "kt7mpnl1.gau") << "left behind";
    }
    std::string error;
    auto m = ModuleFile::open(KT7M_TEST_MODULE_PATH, service_table(), &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    fs::remove_all(live);
}
#endif

#if !defined(_WIN32)
// A host killed between copying the module and loading it leaves the copy's folder; the
// next open removes such folders, and nothing else: not a live host's, not a fresh one,
// not another user's, not a link or what a link inside points to.
TEST(ModuleFileTest, StaleCopiesOfKilledHostsAreRemovedSafely) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("kt7m-stale-test-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);  // a process that is gone
    const std::string gone = "kt7m-module-" + std::to_string(child) + "-";
    const std::string live = "kt7m-module-" + std::to_string(getppid()) + "-";

    const fs::path outside = base / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "not ours";
    // Dates an entry (a link itself, not what it points to) two minutes back.
    const auto make_old = [](const fs::path& p) {
        const timespec two_minutes_ago[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
        utimensat(AT_FDCWD, p.c_str(), two_minutes_ago, AT_SYMLINK_NOFOLLOW);
    };
    const auto folder = [&](const std::string& name, bool old) {
        const fs::path d = base / name;
        fs::create_directories(d);
        std::ofstream(d / "kt7mpnl1.gau") << "left behind";
        if (old) make_old(d);
        return d;
    };
    const fs::path stale = base / (gone + "aaaaaa");
    fs::create_directories(stale);
    fs::create_symlink(outside / "keep.txt", stale / "link");  // removed, never followed
    folder(gone + "aaaaaa", true);
    const fs::path fresh = folder(gone + "bbbbbb", false);
    const fs::path running = folder(live + "cccccc", true);
    const fs::path old_style = folder("kt7m-module-Xy12Ab", true);  // no process to ask about
    const fs::path link = base / (gone + "dddddd");
    fs::create_directory_symlink(outside, link);
    make_old(link);
    std::optional<fs::path> foreign;
    if (geteuid() == 0) {  // only root can give a folder to another user
        foreign = folder(gone + "eeeeee", true);
        ASSERT_EQ(chown(foreign->c_str(), 12345, 12345), 0);
    }

    const char* saved = std::getenv("TMPDIR");
    const std::string saved_value = saved ? saved : "";
    setenv("TMPDIR", base.c_str(), 1);
    std::string error;
    auto m = ModuleFile::open(KT7M_TEST_MODULE_PATH, service_table(), &error);
    if (saved) setenv("TMPDIR", saved_value.c_str(), 1);
    else unsetenv("TMPDIR");
    ASSERT_NE(m, nullptr) << error;

    EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(old_style));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    if (foreign) {
        EXPECT_TRUE(fs::exists(*foreign / "kt7mpnl1.gau"));
    }
    m.reset();
    fs::remove_all(base);
}
#endif

// Integers saturate, truncating toward zero; floats take what they are given.
TEST_F(TestGauges, StateWritesConvertSafely) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double written;
        double read;
    };
    const Case cases[] = {
        {"fx_switch_position", 2.9, 2},  {"fx_switch_position", 300, 255},  // u8
        {"fx_switch_position", -5, 0},   {"fx_switch_position", nan, 0},
        {"fx_right_clicks", 70000, 65535},                                  // u16
        {"fx_last_x", -2.7, -2},         {"fx_last_x", 1e12, 2147483647},   // i32
        {"fx_last_x", -1e12, -2147483648.0},
        {"fx_last_flags", -1, 0},        {"fx_last_flags", 1e300, 4294967295.0},  // u32
        {"fx_last_flags", INFINITY, 4294967295.0},
        {"fx_needle_value", 1.25, 1.25}, {"fx_needle_value", -1e300, -1e300},     // f64
    };
    for (const Case& c : cases) {
        set_state(c.name, c.written);
        EXPECT_EQ(state(c.name), c.read) << c.name << " <- " << c.written;
    }
    set_state("fx_needle_value", nan);
    EXPECT_TRUE(std::isnan(state("fx_needle_value")));
    EXPECT_STREQ(module_->state("fx_last_x")->type_name(), "i32");
    EXPECT_STREQ(module_->state("fx_switch_position")->owner, "fx_switch");
}

}  // namespace
}  // namespace panelhost::testing
