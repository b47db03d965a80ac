// panelhost: loads a gauge module the way the simulator does, places the gauges of a
// panel.cfg, and runs the interactive console, a scenario script, a number of updates, or
// a short demonstration run with a summary of what the cockpit did.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#if defined(KT7M_HAVE_WEB)
#include <atomic>
#include <csignal>
#include <mutex>

#include "server.h"
#endif

#include "bitmaps.h"
#include "catalog.h"
#include "console.h"
#include "host_model.h"
#include "module_file.h"
#include "panel.h"
#include "panel_config.h"
#include "scenario.h"
#include "scenario_parse.h"
#include "snapshot.h"
#include "sound_log.h"
#include "window_layout.h"

namespace {

namespace fs = std::filesystem;
using namespace panelhost;

constexpr int status_ok = 0;
constexpr int status_usage = 2;
constexpr int demo_updates = 5 * updates_per_second;
// A broken panel.cfg of a million lines must not bury the terminal: the first warnings
// are printed, the rest counted.
constexpr std::size_t max_warnings = 20;
// The summary lists the first few key event kinds and window commands.
constexpr std::size_t summary_list_length = 8;

constexpr const char usage_text[] =
    "usage: panelhost [--module FILE] [--panel FILE] [--interactive | --script FILE |\n"
    "                 --frames N] [--watch VAR,...] [--trace FILE] [--passive]\n"
    "                 [--list WHAT] [--audio sdl|none|record[:FILE]] [--serve [ADDR:]PORT]\n"
    "                 [--snapshot DIR] [--scale X]\n"
    "\n"
    "  --module FILE    the gauge module (default: kt7mpnl1-probe.gau beside panelhost,\n"
    "                   else kt7mpnl1.gau)\n"
    "  --panel FILE     the panel configuration (default: aircraft/panel/panel.cfg beside\n"
    "                   panelhost; without one every gauge is placed once)\n"
    "  --interactive    the console: the cockpit runs in real time while you type\n"
    "                   commands (type help there); the default when standard input\n"
    "                   is a terminal and neither --script, --frames nor --trace is given\n"
    "  --script FILE    run a scenario script; the exit status is its result\n"
    "  --frames N       run N updates and print a summary\n"
    "  --watch VAR,...  variables written to the trace on every update: aircraft-state or\n"
    "                   host variable names, named:NAME for a named variable (in the\n"
    "                   console: printed when they change)\n"
    "  --trace FILE     one JSON object per update (\"-\" for standard output)\n"
    "  --passive        the host does not react to key events (window commands still act)\n"
    "  --audio DEVICE   the module's sound device (sets KT7M_AUDIO): sdl, none, or record\n"
    "                   (the recording device, which scenario scripts check sounds on;\n"
    "                   record:FILE also writes what it mixed to a WAV file). Default:\n"
    "                   KT7M_AUDIO, else record with --script and sdl otherwise\n"
    "  --snapshot DIR   after the run, one PNG per open window in DIR (made when\n"
    "                   missing); in the console, where `snapshot` writes its files\n"
    "                   (default there: the current directory)\n"
    "  --scale X        size of the pictures, 0.1 to 8 (default 1: one window pixel per\n"
    "                   panel.cfg unit)\n"
    "  --serve [ADDR:]PORT  the cockpit in a browser at http://ADDR:PORT/ (ADDR\n"
    "                   127.0.0.1 unless given; port 0 takes a free one), running in\n"
    "                   real time; with the console when it is interactive, else until\n"
    "                   interrupted (Ctrl-C, SIGTERM)\n"
    "  --list WHAT      gauges, state, tokens, keys or bitmaps, then exit\n"
    "  --help           this text\n"
    "\n"
    "Otherwise, with neither --script nor --frames, runs the cockpit for 5 seconds (90\n"
    "updates) and prints a summary.\n"
    "Exit status: 0 ok, 1 an expectation failed, 2 a script or usage error.\n";

// What the command line asked for. An empty optional means the option was not given, which run()
// tells apart from a given one: a missing --panel falls back to the default file or to placing
// every gauge, while a named one must load.
struct Args {
    std::optional<std::string> module, panel, script, trace, list, audio, snapshot, serve;
    std::optional<int> frames;
    std::optional<double> scale;
    std::vector<std::string> watch;
    bool passive = false;
    bool interactive = false;
    bool help = false;
};

// For a command line that cannot be understood: the sentence, then the whole help text. Failures
// that come later, such as a module that does not load, go through error() without the help. Both
// return 2.
int usage_error(const std::string& message) {
    std::cerr << "panelhost: " << message << "\n\n" << usage_text;
    return status_usage;
}

int error(const std::string& message) {
    std::cerr << "panelhost: " << message << '\n';
    return status_usage;
}

// Fills `args`; returns an error sentence, or an empty string.
std::string parse_args(int argc, char** argv, Args& args) {
    // A single-valued option given twice keeps its last value, while the names of several --watch
    // options add up.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inline_value;
        if (arg.starts_with("--")) {
            // Split at the first equals sign, so a value may hold more of them:
            // --audio=record:a=b.wav gives --audio and record:a=b.wav.
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inline_value = arg.substr(eq + 1);
                arg.resize(eq);
            }
        }
        // Taking the value from the next argument advances i, so this may be called once per
        // option and not for flags. The next argument is taken whatever it looks like, which lets
        // `--trace -` work.
        const auto value = [&]() -> std::optional<std::string> {
            if (inline_value) return inline_value;
            if (i + 1 < argc) return std::string(argv[++i]);
            return std::nullopt;
        };
        // A flag with an inline value is refused, so --passive=0 is an error instead of switching
        // passive on.
        const auto flag = [&](bool& target) {
            if (inline_value) return false;
            target = true;
            return true;
        };
        std::optional<std::string>* target = nullptr;
        if (arg == "--help" || arg == "-h") {
            if (!flag(args.help)) return arg + " takes no value";
            continue;
        }
        if (arg == "--passive") {
            if (!flag(args.passive)) return arg + " takes no value";
            continue;
        }
        if (arg == "--interactive") {
            if (!flag(args.interactive)) return arg + " takes no value";
            continue;
        }
        // Options that keep their text as it is just set target. --frames, --watch and --scale
        // leave it null and are parsed further down. Unknown names have to be refused here, before
        // value() takes the argument after them.
        if (arg == "--module") target = &args.module;
        else if (arg == "--panel") target = &args.panel;
        else if (arg == "--script") target = &args.script;
        else if (arg == "--trace") target = &args.trace;
        else if (arg == "--list") target = &args.list;
        else if (arg == "--audio") target = &args.audio;
        else if (arg == "--snapshot") target = &args.snapshot;
        else if (arg == "--serve") target = &args.serve;
        else if (arg != "--frames" && arg != "--watch" && arg != "--scale") {
            return arg.starts_with("-") ? "unknown option " + arg : "unexpected argument " + arg;
        }
        const auto v = value();
        if (!v) return arg + " needs a value";
        // Later code can therefore take a present optional to hold at least one character, whether
        // it was written --script= or as an empty argument.
        if (v->empty()) return arg + " needs a value, not an empty one";
        if (target) {
            *target = *v;
        } else if (arg == "--frames") {
            // The upper bound is the largest 32-bit int, so the cast below loses nothing.
            const auto n = script::parse_integer(*v, 0, 0x7fffffff, "the count");
            if (!n) return "--frames: " + n.error;
            args.frames = static_cast<int>(n.value);
        } else if (arg == "--scale") {
            const auto x = script::parse_number(*v);
            if (!x) return "--scale: " + x.error;
            // Written as "not inside the range" because a NaN fails both comparisons and is
            // refused this way; testing for below or above would let it through.
            if (!(x.value >= min_draw_scale && x.value <= max_draw_scale))
                return "--scale takes a factor from " + script::format_number(min_draw_scale) + " to " +
                       script::format_number(max_draw_scale) + ", not " + *v;
            args.scale = x.value;
        } else {
            std::stringstream list(*v);
            std::string name;
            // getline yields nothing after a final comma, so "a,b," gives two names, while "a,,b"
            // and "," produce an empty one and are refused.
            while (std::getline(list, name, ',')) {
                if (name.empty()) return "--watch: an empty name in " + *v;
                args.watch.push_back(name);
            }
        }
    }
    // Combinations are checked after the loop, when everything has been seen, so the order of the
    // options does not matter.
    if (args.list && *args.list != "gauges" && *args.list != "state" && *args.list != "tokens" &&
        *args.list != "keys" && *args.list != "bitmaps")
        return "--list takes gauges, state, tokens, keys or bitmaps, not " + *args.list;
    if (args.list && (args.script || args.frames)) return "--list goes with neither --script nor --frames";
    if (args.list && (args.snapshot || args.scale)) return "--list goes with neither --snapshot nor --scale";
    if (args.script && args.frames) return "--script and --frames do not go together";
    if (args.interactive && (args.script || args.frames || args.list || args.trace))
        return "--interactive goes with none of --script, --frames, --list and --trace";
    if (args.serve && (args.script || args.frames || args.list || args.trace))
        return "--serve goes with none of --script, --frames, --list and --trace";
    // "record:" is 7 characters long, so the size test refuses it without a file name and accepts
    // record:a, which has 8.
    if (args.audio && *args.audio != "sdl" && *args.audio != "none" && *args.audio != "record" &&
        !(args.audio->starts_with("record:") && args.audio->size() > 7))
        return "--audio takes sdl, none, record or record:FILE, not " + *args.audio;
    return {};
}

void set_audio(const std::string& device) {
#if defined(_WIN32)
    _putenv_s("KT7M_AUDIO", device.c_str());
#else
    // The last argument lets the option replace a KT7M_AUDIO already in the environment.
    setenv("KT7M_AUDIO", device.c_str(), 1);
#endif
}

// Asks the system where the program lies, because argv[0] may be a bare name found through PATH.
// Only when that fails is argv[0] resolved against the current directory. The default module and
// panel.cfg are looked for from here.
fs::path executable_dir(const char* argv0) {
    std::error_code ec;
#if defined(_WIN32)
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    // A return of 0 is a failure, and one equal to the buffer size means the path was cut short.
    // Both go on to the argv[0] fallback.
    if (n > 0 && n < std::size(buf)) return fs::path(std::wstring(buf, n)).parent_path();
#else
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
#endif
    const fs::path p = fs::absolute(argv0 ? fs::path(argv0) : fs::path(), ec);
    return ec ? fs::current_path(ec) : p.parent_path();
}

bool stdin_is_terminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

// While the sound device opens, the audio libraries may write their complaints about a
// machine without a sound card to standard error; at the console that noise would bury
// the greeting, and no sound is the documented outcome anyway.
class QuietStderr {
public:
    // Points descriptor 2 at /dev/null, not just the C++ stream, because libraries write to the
    // descriptor themselves. On Windows the class does nothing.
    explicit QuietStderr(bool quiet) {
#if !defined(_WIN32)
        if (!quiet) return;
        // Text still buffered belongs to the real standard error and has to leave before the
        // descriptor changes.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Should any of the three calls fail, standard error stays as it was, and saved_ goes back
        // to -1 so that the destructor restores nothing.
        if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) {
            if (saved_ >= 0) close(saved_);
            saved_ = -1;
        }
        // After dup2, descriptor 2 holds its own reference to /dev/null, so this one is no longer
        // needed.
        if (null >= 0) close(null);
#else
        (void)quiet;
#endif
    }
    ~QuietStderr() {
#if !defined(_WIN32)
        if (saved_ < 0) return;
        // Flushed while descriptor 2 still leads to /dev/null, otherwise buffered noise would
        // appear after the restore.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
#endif
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // The descriptor of the real standard error, owned by this object, or -1 when there is nothing
    // to restore.
    int saved_ = -1;
};

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Prints the first max_warnings of a file's problems, then how many more there were.
void print_problems(const std::string& file, const std::vector<PanelConfigError>& problems, const char* kind) {
    for (std::size_t i = 0; i < problems.size() && i < max_warnings; ++i)
        std::cerr << file << ':' << problems[i].line << ": " << kind << ": " << problems[i].message << '\n';
    // With 25 problems, 20 lines are printed and this one reports 5 more.
    if (problems.size() > max_warnings)
        std::cerr << file << ": " << problems.size() - max_warnings << " more " << kind << "s not shown\n";
}

// Why a script cannot be read, as the system says it: missing, a directory, no permission.
std::string unreadable_reason(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec) return ec.message();
    if (st.type() == fs::file_type::not_found) return "no such file";
    // Tested separately because opening a directory for reading can succeed on Linux, with the
    // failure showing up only at the first read.
    if (st.type() == fs::file_type::directory) return "it is a directory";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::strerror(errno);
    return {};
}

// A recording to a file is checked before anything runs: the device would otherwise find
// out only when the bank loads, and then drop the recording without a word.
std::string recording_problem(const std::string& device) {
    constexpr std::string_view prefix = "record:";
    if (!device.starts_with(prefix)) return {};
    const std::string file = device.substr(prefix.size());
    std::error_code ec;
    if (fs::is_directory(file, ec)) return "cannot write the recording " + file + ": it is a directory";
    const bool existed = fs::exists(file, ec);
    // Append mode creates a missing file but leaves the contents of an existing one alone, so the
    // test costs no earlier recording.
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) return "cannot write the recording " + file + ": " + std::strerror(errno);
    std::fclose(f);
    // Removes the empty file the test itself made, so a run that stops before recording leaves
    // nothing behind.
    if (!existed) fs::remove(file, ec);
    return {};
}

// ---- --list --------------------------------------------------------------------------------

void list_tokens() {
    std::printf("%-6s %-32s %s\n", "token", "name", "kind");
    for (const TokenInfo& t : host_variables())
        std::printf("%-6u %-32s %s\n", static_cast<unsigned>(t.token), t.name, t.is_word ? "word" : "real");
}

void list_keys() {
    std::printf("%-9s %s\n", "id", "name");
    for (const KeyEventInfo& k : key_events()) std::printf("0x%-7x %s\n", static_cast<unsigned>(k.id), k.name);
}

void list_gauges(const ModuleFile& module) {
    std::printf("%-5s %-28s %-38s %5s %s\n", "index", "name", "registered name", "width", "callback");
    int index = 0;
    for (const kt7m::GaugeRecord* r : module.gauges()) {
        // The own name is the one run() hands to Panel::place when there is no panel.cfg. The
        // registered name is the record's raw pointer, which can be null.
        const std::string own(ModuleFile::own_name(*r));
        std::printf("%-5d %-28s %-38s %5u %s\n", index++, own.c_str(), r->name ? r->name : "(none)",
                    static_cast<unsigned>(r->default_width), r->callback ? "yes" : "none");
    }
}

// run() calls this before a gauge is placed or an update run, so the current column shows the
// values as they stand right after loading.
int list_state(const ModuleFile& module) {
    if (!module.probe())
        return error(module.path() + " has no state probe (the shipped build); load kt7mpnl1-probe.gau");
    std::printf("%-36s %-4s %14s %14s  %s\n", "name", "type", "initial", "current", "owner");
    for (const StateRef& s : module.state_vars())
        std::printf("%-36s %-4s %14s %14s  %s\n", s.var->name, s.type_name(),
                    script::format_number(s.var->initial).c_str(), script::format_number(s.get()).c_str(),
                    s.owner ? s.owner : "?");
    return status_ok;
}

// The pictures the module file carries, read from the file as the host reads them.
int list_bitmaps(const std::string& module_path) {
    std::string why;
    const auto set = BitmapSet::from_module_file(module_path, &why);
    if (!set) return error(module_path + ": " + why);
    std::printf("%-8s %-10s %s\n", "id", "size", "stored");
    for (const auto& [id, b] : set->all()) {
        const std::string size = std::to_string(b.width) + "x" + std::to_string(b.height);
        if (b.stored_bits == 8)
            std::printf("0x%-6x %-10s 8-bit, %d colours\n", static_cast<unsigned>(id), size.c_str(), b.palette_entries);
        else
            std::printf("0x%-6x %-10s %d-bit\n", static_cast<unsigned>(id), size.c_str(), b.stored_bits);
    }
    std::printf("%zu pictures\n", set->size());
    return status_ok;
}

// ---- The summary ---------------------------------------------------------------------------

bool same_module(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has. The casts to unsigned char matter for names outside ASCII, since tolower is
    // undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// How the gauges were placed, for the summary and the live cockpit. It points at the configuration
// held in run() and does not own it, so it must not outlive that object.
struct Placement {
    const PanelConfig* config = nullptr;  // null: every gauge placed once
    // The names under which a panel.cfg may refer to the loaded module, compared without regard to
    // case.
    std::vector<std::string> module_names;
};

void print_module(const ModuleFile& module) {
    std::printf("module   %s: %zu gauges", module.path().c_str(), module.gauges().size());
    if (module.probe())
        std::printf(", %zu state variables\n", module.state_vars().size());
    else
        std::printf(" (shipped build: no state probe)\n");

    if (const char* device = sound_device(module)) {
        int loaded = 0;
        for (int i = 0; i < kt7m::sound::sound_count; ++i) loaded += (sound_state(module, i) & kt7m::sound_call::loaded) != 0;
        std::printf("sound    %s device, %d of %d sounds loaded\n", device, loaded, kt7m::sound::sound_count);
    }
}

// Windows with gauges one a line; the empty ones together.
void print_windows(Panel& panel, const Placement& placement, const std::string& panel_path) {
    if (!placement.config) {
        std::printf("panel    every gauge placed once: %zu instances\n", panel.instances().size());
        return;
    }
    std::printf("panel    %s: %zu instances\n", panel_path.c_str(), panel.instances().size());
    std::string empty_open, empty_closed;
    for (const PanelWindow& w : placement.config->windows) {
        int placed = 0;
        for (const GaugePlacement& g : w.gauges) {
            const bool ours = std::any_of(placement.module_names.begin(), placement.module_names.end(),
                                          [&](const std::string& m) { return same_module(m, g.module); });
            if (ours && panel.module().gauge(g.gauge)) ++placed;
        }
        const std::string ident = w.ident ? std::to_string(w.ident) : w.ident_text;
        const bool open = w.ident ? panel.host().window_open(w.ident) : w.visible;
        if (placed == 0) {
            (open ? empty_open : empty_closed) += " " + ident;
            continue;
        }
        std::printf("         %-10s %-24s %3d gauge%s, %s\n", ident.c_str(), ("\"" + w.title + "\"").c_str(), placed,
                    placed == 1 ? "" : "s", open ? "open" : "closed");
    }
    if (!empty_open.empty()) std::printf("         open, no gauges of this module:%s\n", empty_open.c_str());
    if (!empty_closed.empty()) std::printf("         closed, no gauges of this module:%s\n", empty_closed.c_str());
}

// The most frequent kinds first.
void print_key_events(const EventLog& log) {
    std::map<std::uint32_t, int> by_id;
    for (const KeyEventSent& k : log.keys) ++by_id[k.id];
    std::vector<std::pair<int, std::uint32_t>> ranked;
    for (const auto& [id, n] : by_id) ranked.emplace_back(n, id);
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::printf("keys     %llu key events, %zu kinds", static_cast<unsigned long long>(log.keys_sent()), by_id.size());
    if (log.keys_dropped > 0) std::printf(" (counted by kind in the first %zu)", log.keys.size());
    std::printf("\n");
    for (std::size_t i = 0; i < ranked.size() && i < summary_list_length; ++i) {
        const KeyEventInfo* info = key_event(ranked[i].second);
        std::printf("         %6d  %s (0x%x)\n", ranked[i].first, info ? info->name : "?",
                    static_cast<unsigned>(ranked[i].second));
    }
    if (ranked.size() > summary_list_length)
        std::printf("         ... and %zu more kinds\n", ranked.size() - summary_list_length);
}

void print_window_commands(const EventLog& log) {
    std::printf("windows  %llu window commands\n", static_cast<unsigned long long>(log.windows_sent()));
    for (std::size_t i = 0; i < log.windows.size() && i < summary_list_length; ++i) {
        const WindowCommand& w = log.windows[i];
        const char* action = w.action == WindowAction::open ? "open"
                             : w.action == WindowAction::close ? "close" : "toggle";
        std::printf("         %s %u%s\n", action, static_cast<unsigned>(w.window),
                    w.from_service ? "" : " (key event)");
    }
    if (log.windows_sent() > summary_list_length)
        std::printf("         ... and %llu more\n",
                    static_cast<unsigned long long>(log.windows_sent() - summary_list_length));
}

// A few variables that tell at a glance whether the cockpit came alive, four a line.
void print_state(const ModuleFile& module) {
    if (!module.probe()) return;
    static constexpr const char* interesting[] = {
        "start_configuration", "essential_bus_powered", "dc_power_available", "dc_source_switch",
        "battery_charge",      "pp21_powered",          "green_pressure",     "blue_pressure",
        "red_pressure",        "night_lighting",
    };
    constexpr int per_line = 4;
    int on_line = 0;
    std::printf("state   ");
    for (const char* name : interesting) {
        const auto ref = module.state(name);
        if (!ref) continue;
        if (on_line == per_line) {
            std::printf("\n        ");
            on_line = 0;
        }
        std::printf(" %s=%s", name, script::format_number(ref->get()).c_str());
        ++on_line;
    }
    std::printf("\n");
}

void print_watch(Panel& panel, const std::vector<std::string>& watch) {
    if (watch.empty()) return;
    const ModuleFile& module = panel.module();
    const HostModel& host = panel.host();
    std::printf("watch   ");
    for (const std::string& w : watch) {
        double v = 0;
        if (w.starts_with("named:")) v = host.named(w.substr(6));
        else if (auto ref = module.state(w)) v = ref->get();
        else if (const TokenInfo* t = host_variable(w)) v = host.get(t->token);
        std::printf(" %s=%s", w.c_str(), script::format_number(v).c_str());
    }
    std::printf("\n");
}

void print_summary(Panel& panel, const Placement& placement, const std::string& panel_path, int updates,
                   const std::vector<std::string>& watch) {
    print_module(panel.module());
    print_windows(panel, placement, panel_path);
    std::printf("ran      %d updates (%.4g s of simulated time), tick18 now %s\n", updates,
                static_cast<double>(updates) / updates_per_second, script::format_number(panel.host().get(1)).c_str());
    print_key_events(panel.host().log());
    print_window_commands(panel.host().log());
    print_state(panel.module());
    print_watch(panel, watch);
}

// ---- The live cockpit: the console, the browser cockpit, or both -------------------------

#if defined(KT7M_HAVE_WEB) && !defined(_WIN32)
std::atomic<bool> interrupted{false};
extern "C" void on_interrupt(int) { interrupted = true; }
#endif

int run_live(Panel& panel, const Placement& placement, const Args& args, bool interactive,
             [[maybe_unused]] const std::string& module_path, const fs::path& dir, Snapshots& snapshots) {
    ConsoleOptions options;
    options.config = placement.config;
    options.prompt = interactive && stdin_is_terminal();
    snapshots.bare_names_in(args.snapshot.value_or(""));
    options.snapshots = &snapshots;
    options.flights_dir = (dir / "aircraft" / "flights").string();
#if defined(KT7M_HAVE_WEB)
    std::mutex lock;
    options.lock = &lock;
    Console* console_at = nullptr;
    std::optional<BitmapSet> bitmaps;
    std::unique_ptr<web::Server> server;
    // Under the console's lock when typed there; the server takes it only once started.
    const auto serve = [&](const std::string& text) -> std::string {
        std::string why;
        const auto address = web::parse_address(text, &why);
        if (!address) return "error: serve: " + why;
        if (server) return "error: already serving the cockpit at " + server->url();
        if (!placement.config) return "error: serve: the browser cockpit needs a panel configuration";
        if (!bitmaps) {
            bitmaps = BitmapSet::from_module_file(module_path, &why);
            if (!bitmaps) return "error: serve: the module's pictures: " + why;
        }
        auto s = std::make_unique<web::Server>(web::Cockpit{lock, panel, *console_at, *placement.config, *bitmaps});
        if (!s->start(*address, &why)) return "error: serve: " + why;
        server = std::move(s);
        return "serving the cockpit at " + server->url();
    };
    options.serve = serve;
#endif
    Console console(panel, std::cout, options);
#if defined(KT7M_HAVE_WEB)
    console_at = &console;
#endif
    console.greet();
    if (!args.watch.empty()) console.watch(args.watch);
    if (args.serve) {
#if defined(KT7M_HAVE_WEB)
        const std::string said = serve(*args.serve);
        std::cout << said << std::endl;
        if (!server) return status_usage;
#else
        return error("this panelhost was built without the browser cockpit (it needs Cairo and libcpp-httplib-dev)");
#endif
    }
    int status = status_ok;
#if defined(_WIN32)
    status = run_console_windows(console);
#else
    if (interactive) {
        status = run_console_fd(console, STDIN_FILENO);
    } else {
#if defined(KT7M_HAVE_WEB)
        // Served, with nobody at a console: until Ctrl-C or SIGTERM.
        std::signal(SIGINT, on_interrupt);
        std::signal(SIGTERM, on_interrupt);
        status = run_console_until(console, interrupted);
#endif
    }
#endif
#if defined(KT7M_HAVE_WEB)
    if (server) server->stop();  // before the console it reads goes
#endif
    return status;
}

// The module file: --module, else the probe build beside panelhost, else the shipped one.
std::string module_path_of(const Args& args, const fs::path& dir) {
    if (args.module) return *args.module;
    const std::string probe = (dir / "kt7mpnl1-probe.gau").string();
    return exists(probe) ? probe : (dir / "kt7mpnl1.gau").string();
}

// The module reads its sound device from the environment when the bank loads. Returns the
// reason the device cannot be used, or an empty string.
std::string choose_audio(const Args& args) {
    if (args.audio) {
        if (std::string problem = recording_problem(*args.audio); !problem.empty()) return problem;
        set_audio(*args.audio);
    } else if (args.script) {
        const char* env = std::getenv("KT7M_AUDIO");
        if (!env || !*env) set_audio("record");
    }
    return {};
}

// The --list answers that need the loaded module; nullopt when none was asked for.
std::optional<int> list_from_module(const Args& args, const ModuleFile& module, const std::string& module_path) {
    if (args.list == "gauges") {
        list_gauges(module);
        return status_ok;
    }
    if (args.list == "state") return list_state(module);
    if (args.list == "bitmaps") return list_bitmaps(module_path);
    return std::nullopt;
}

// Places the gauges of the panel configuration, or every gauge once when there is none.
// The sound device opens while the gauges are placed; `quiet` hides what its libraries
// write to standard error meanwhile (ALSA's lines about a machine without a sound card).
// Returns an exit status when the run cannot go on.
std::optional<int> place_gauges(Panel& panel, const Args& args, bool quiet, const std::string& module_path,
                                const std::string& panel_path, std::optional<PanelConfig>& config,
                                Placement& placement) {
    placement.module_names = {"kt7mpnl1"};
    const std::string stem = fs::path(module_path).stem().string();
    if (!same_module(stem, "kt7mpnl1")) placement.module_names.push_back(stem);
    if (!args.panel && !exists(panel_path)) {
        std::cerr << "panelhost: note: no " << panel_path << "; every gauge of the module is placed once\n";
        const QuietStderr hush(quiet);
        for (kt7m::GaugeRecord* r : panel.module().gauges()) panel.place(ModuleFile::own_name(*r));
        return std::nullopt;
    }
    std::string config_error;
    config = load_panel_config(panel_path, &config_error);
    if (!config) return error(config_error.empty() ? "cannot read " + panel_path : config_error);
    print_problems(panel_path, config->errors, "warning");
    bool placement_failed = false;
    for (const std::string& name : placement.module_names) {
        std::vector<PanelConfigError> errors;
        {
            const QuietStderr hush(quiet);
            errors = panel.place_all(*config, name);
        }
        print_problems(panel_path, errors, args.script ? "error" : "warning");
        placement_failed = placement_failed || !errors.empty();
    }
    if (placement_failed && args.script) return status_usage;
    if (panel.instances().empty())
        return error(panel_path + " places no gauge of the module " + module_path +
                     (config->errors.empty() ? "" : " (see the warnings above)"));
    placement.config = &*config;
    return std::nullopt;
}

// The trace: a line of a kilobyte or more every update, so it is written in large pieces
// (the buffer is given before the file is opened, as the stream requires).
class TraceOutput {
public:
    // Null without --trace; an error message when the file cannot be written.
    std::string open(const std::optional<std::string>& file) {
        if (!file) return {};
        if (*file == "-") {
            stream_ = &std::cout;
            return {};
        }
        buffer_ = std::make_unique<char[]>(buffer_bytes);
        file_.rdbuf()->pubsetbuf(buffer_.get(), static_cast<std::streamsize>(buffer_bytes));
        file_.open(*file, std::ios::binary | std::ios::trunc);
        if (!file_) return "cannot write the trace " + *file;
        stream_ = &file_;
        return {};
    }
    std::ostream* stream() const { return stream_; }
    void close() {
        if (file_.is_open()) file_.close();
    }

private:
    static constexpr std::size_t buffer_bytes = std::size_t{1} << 20;
    std::unique_ptr<char[]> buffer_;  // before the stream: it outlives the stream's last flush
    std::ofstream file_;
    std::ostream* stream_ = nullptr;
};

// After a run: the open windows as pictures, when --snapshot asks for them.
bool write_snapshots(const Args& args, Snapshots& snapshots) {
    if (!args.snapshot) return true;
    std::string why;
    const std::vector<std::string> files = snapshots.write_open_windows(*args.snapshot, &why);
    for (const std::string& f : files) std::cout << "snapshot " << f << '\n';
    if (!why.empty()) std::cerr << "panelhost: snapshot: " << why << '\n';
    return why.empty();
}

int run_script_file(Panel& panel, const Args& args, const ScenarioOptions& options, Snapshots& snapshots,
                    TraceOutput& trace) {
    if (const std::string why = unreadable_reason(*args.script); !why.empty())
        return error("cannot read the script " + *args.script + ": " + why);
    std::ifstream in(*args.script, std::ios::binary);
    if (!in) return error("cannot read the script " + *args.script + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    const ScenarioStatus status = run_scenario(text.str(), *args.script, panel, options);
    const bool written = status == ScenarioStatus::script_error || write_snapshots(args, snapshots);
    std::cout.flush();
    trace.close();
    return written ? static_cast<int>(status) : status_usage;
}

// --frames N, or the demonstration run: the updates, then the summary.
int run_updates(Panel& panel, const Placement& placement, const std::string& panel_path, const Args& args,
                const ScenarioOptions& options, Snapshots& snapshots) {
    const int updates = args.frames ? *args.frames : demo_updates;
    const ScenarioStatus status = run_scenario("frames " + std::to_string(updates), "panelhost", panel, options);
    if (status != ScenarioStatus::passed) return static_cast<int>(status);
    print_summary(panel, placement, panel_path, updates, args.watch);
    return write_snapshots(args, snapshots) ? status_ok : status_usage;
}

int run(int argc, char** argv) {
    Args args;
    if (const std::string e = parse_args(argc, argv, args); !e.empty()) return usage_error(e);
    if (args.help) {
        std::cout << usage_text;
        return status_ok;
    }
    if (args.list == "tokens") {
        list_tokens();
        return status_ok;
    }
    if (args.list == "keys") {
        list_keys();
        return status_ok;
    }

    const fs::path dir = executable_dir(argc > 0 ? argv[0] : nullptr);
    const std::string module_path = module_path_of(args, dir);
    if (const std::string problem = choose_audio(args); !problem.empty()) return error(problem);

    HostModel host;
    bind_services(&host);
    std::string load_error;
    std::unique_ptr<ModuleFile> module = ModuleFile::open(module_path, service_table(), &load_error);
    if (!module) return error(load_error);
    for (const std::string& d : module->duplicate_state_names())
        std::cerr << "panelhost: warning: " << module->path() << ": state variable declared twice: " << d << '\n';
    if (const auto listed = list_from_module(args, *module, module_path)) return *listed;

    const bool interactive =
        args.interactive || (!args.script && !args.frames && !args.trace && stdin_is_terminal());

    Panel panel(*module, host);
    const std::string panel_path = args.panel ? *args.panel : (dir / "aircraft" / "panel" / "panel.cfg").string();
    std::optional<PanelConfig> config;
    Placement placement;
    // Quiet but for scripts: the console's greeting and the summary would be buried under
    // the noise, and no sound is the documented outcome (the summary names the device in
    // use); a script keeps every line a library writes, for whoever debugs it.
    const bool quiet = !args.script;
    if (const auto stop = place_gauges(panel, args, quiet, module_path, panel_path, config, placement)) return *stop;
    host.set_passive(args.passive);

    // The pictures, for snapshots. A module without them draws dark boxes; a damaged
    // table is reported and drawn the same way.
    std::string bitmap_error;
    std::optional<BitmapSet> bitmaps;
    if (Snapshots::available()) {
        bitmaps = BitmapSet::from_module_file(module_path, &bitmap_error);
        if (!bitmaps) std::cerr << "panelhost: warning: " << module_path << ": " << bitmap_error << '\n';
    }
    Snapshots snapshots(panel, placement.config, bitmaps ? std::move(*bitmaps) : BitmapSet{}, args.scale.value_or(1.0));
    if (args.snapshot && !interactive && !Snapshots::available()) return error(Snapshots::unavailable_reason());

    if (interactive || args.serve) return run_live(panel, placement, args, interactive, module_path, dir, snapshots);

    TraceOutput trace;
    if (const std::string problem = trace.open(args.trace); !problem.empty()) return error(problem);
    ScenarioOptions options;
    options.watch = args.watch;
    options.trace = trace.stream();
    options.out = &std::cout;
    options.snapshots = &snapshots;
    if (args.script) return run_script_file(panel, args, options, snapshots, trace);
    return run_updates(panel, placement, panel_path, args, options, snapshots);
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
