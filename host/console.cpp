#include "console.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <sstream>

#include "catalog.h"
#include "help_texts.h"
#include "scenario_parse.h"
#include "sound_log.h"

namespace panelhost {
namespace {

using script::format_number;
using script::quote;
using script::Word;

constexpr const char help_lines[] =
    "The cockpit runs in the background, 18 updates a second of its own time.\n"
    "Console commands:\n"
    "  help                 this text\n"
    "  quit | exit          leave (so does the end of input)\n"
    "  pause | run          stop or restart the cockpit's clock (frames and seconds still step)\n"
    "  speed [X]            time factor from 0.1 to 100 (4: four times faster); alone, the current one\n"
    "  status               time, open windows, essential bus, battery, engines, the host's switches\n"
    "  windows              every panel window: identifier, title, open or closed, its gauges\n"
    "  show GAUGE           what each chain position showed in the last drawing pass\n"
    "  areas GAUGE          the gauge's mouse areas and a click line for each\n"
    "  watch [VAR...]       print the variables when they change; alone, the list\n"
    "  unwatch [VAR...]     stop watching them (alone: all)\n"
    "  flight [NAME|stop]   play one of the aircraft's flights on the clock (alone: the list)\n"
    "Every other line is a scenario command, run at once:\n"
    "  frames N | seconds S | click GAUGE X Y [right|over] [hold N]\n"
    "  set NAME|TOKEN VALUE | state NAME VALUE | named \"NAME\" VALUE | expr \"(A:...)\" VALUE\n"
    "  open|close|toggle WINDOW | host passive|active | print NAME...\n"
    "  fly NM FT KT DEG | terrain flat | terrain NM FT [NM FT ...]\n"
    "  expect NAME OP VALUE|NAME | expect-key ID [VALUE] | expect-no-key ID [VALUE]\n"
    "  expect-window ID open|closed|not-opened | expect-named \"NAME\" OP VALUE|NAME\n"
    "  expect-visible|expect-hidden GAUGE POS | expect-value GAUGE POS[:AXIS] OP VALUE\n"
    "  expect-text GAUGE POS \"TEXT\" | expect-sound NAME played [N]|not-played|playing|looping|\n"
    "                       stopped|volume OP VALUE\n"
    "  snapshot WINDOW|GAUGE NAME   a PNG of a window or gauge, NAME.png in the snapshot directory\n"
    "A gauge is named by its own name (elec_mas_sw_kt7m) or, quoted, its registered one.\n";

// There is no default case, so a compiler can warn when a new kind lacks a label. The return after
// the switch catches values outside the enumeration. The labels are at most 12 characters and fit
// the 13-wide column in show().
const char* kind_label(kt7m::ElementKind kind) {
    switch (kind) {
        case kt7m::ElementKind::static_image: return "static image";
        case kt7m::ElementKind::needle: return "needle";
        case kt7m::ElementKind::string: return "string";
        case kt7m::ElementKind::slider: return "slider";
        case kt7m::ElementKind::icon: return "icon";
        case kt7m::ElementKind::moving_image: return "moving image";
        case kt7m::ElementKind::sprite: return "sprite";
    }
    return "unknown kind";
}

// The longest result, 0xffffffff, takes 10 characters and the terminator, well within the buffer.
std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(v));
    return buf;
}

std::string cursor_label(kt7m::word cursor) {
    switch (cursor) {
        case kt7m::cursor::none: return "none";
        case kt7m::cursor::up: return "up";
        case kt7m::cursor::down: return "down";
        case kt7m::cursor::hand: return "hand";
        default: return std::to_string(cursor);
    }
}

// Joins the buttons with commas: left with the repeat bit plus over gives "left (repeats while
// held), mouse-over". The repeat bit merely qualifies left and gets no entry of its own.
std::string buttons_label(kt7m::word flags) {
    std::string s;
    const auto add = [&s](const char* what) { s += (s.empty() ? "" : ", ") + std::string(what); };
    if (flags & kt7m::click::left) add((flags & kt7m::click::repeat_bit) ? "left (repeats while held)" : "left");
    if (flags & kt7m::click::right) add("right");
    if (flags & kt7m::click::over) add("mouse-over");
    // Bits without a label above are still shown in hexadecimal, so an unusual flag does not
    // vanish from the listing.
    const kt7m::word others = flags & ~(kt7m::click::left | kt7m::click::repeat_bit | kt7m::click::right |
                                        kt7m::click::over);
    if (others) add(("other flags " + hex(others)).c_str());
    return s.empty() ? "nothing" : s;
}

// Same bits, NaN equal to NaN: a watched NaN that stays NaN is no change.
bool same(double a, double b) {
    // Comparing bits makes a step from 0.0 to -0.0 count as a change, which == would hide.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

// The right and bottom edges are excluded: x 10 with width 5 covers 10 to 14. The sums are made in
// 64 bits so that a large origin plus its size cannot wrap round and appear to contain the point.
bool inside(const kt7m::MouseArea& a, std::int64_t x, std::int64_t y) {
    return x >= a.x && x < std::int64_t{a.x} + a.w && y >= a.y && y < std::int64_t{a.y} + a.h;
}

}  // namespace

// A speed that is NaN or infinite becomes 1.0 before clamping, because std::clamp would let a NaN
// through and every later sum with speed_ would turn NaN too. Finite values outside the range move
// to its nearest end.
Console::Console(Panel& panel, std::ostream& out, ConsoleOptions options)
    : panel_(panel),
      out_(out),
      options_(options),
      session_(panel, out, options.snapshots),
      running_(options.running),
      speed_(std::clamp(std::isfinite(options.speed) ? options.speed : 1.0, min_speed, max_speed)) {}

void Console::greet() {
    const ModuleFile& module = panel_.module();
    // With a configuration its own window list is counted; without one, the windows the host model
    // holds.
    std::size_t windows = options_.config ? options_.config->windows.size() : panel_.host().windows().size();
    out_ << "panelhost console: " << module.path() << ", " << panel_.instances().size() << " gauges placed in "
         << windows << " windows";
    if (const char* device = sound_device(module)) out_ << ", sound " << device;
    out_ << "\nThe cockpit " << (running_ ? "runs" : "is paused") << " (18 updates a second";
    if (speed_ != 1.0) out_ << " at " << format_number(speed_) << " times";
    out_ << "). Type help for the commands, quit to leave.\n";
    if (!module.probe())
        out_ << "note: this module has no state probe (the shipped build): state, expect and print reach "
                "only host variables\n";
    out_.flush();
}

// The flag is set only when a prompt was really printed, so a console without prompts gets no
// stray blank lines from watch reports or the farewell. The flush is needed because the prompt
// does not end in a newline.
void Console::prompt() {
    if (options_.prompt) {
        out_ << "> ";
        out_.flush();
        at_prompt_ = true;
    }
}

void Console::farewell() {
    if (at_prompt_) out_ << '\n';  // the end of input came at the prompt
    at_prompt_ = false;
    out_ << "bye after " << time_text() << '\n';
    out_.flush();
}

// Takes the place of execute for a line that is not run. It clears at_prompt_ just as
// execute_locked does, since the reader is past the prompt by then.
void Console::line_too_long(std::size_t limit) {
    at_prompt_ = false;
    error("a line longer than " + std::to_string(limit) + " bytes; it was not run");
    out_.flush();
}

void Console::error(const std::string& reason) { out_ << "error: " << reason << '\n'; }

// Cockpit time is derived from the count of updates, not from a clock, so pauses and speed do not
// distort it. At 18 updates a second, 27 updates read "1.50 s (27 updates)".
std::string Console::time_text() const {
    char buf[64];
    const std::uint64_t n = panel_.updates_done();
    std::snprintf(buf, sizeof buf, "%.2f s (%llu update%s)", static_cast<double>(n) / updates_per_second,
                  static_cast<unsigned long long>(n), n == 1 ? "" : "s");
    return buf;
}

// A lock held only when the console shares the panel.
static std::unique_lock<std::mutex> lock_if(std::mutex* lock) {
    // A default-built unique_lock owns no mutex and does nothing when destroyed, so callers can
    // hold the result either way without a branch.
    return lock ? std::unique_lock<std::mutex>(*lock) : std::unique_lock<std::mutex>();
}

// The lock covers the whole command, its output and the watch report included. A std::mutex cannot
// be taken twice by one thread, so code reached from here, the serve callback among it, must not
// call execute, elapse or until_next_update on the same lock.
Console::Next Console::execute(std::string_view line) {
    const auto locked = lock_if(options_.lock);
    return execute_locked(line);
}

// Returns how many updates were run, which may be 0 when less than one update's time has gathered.
int Console::elapse(double real_seconds) {
    const auto locked = lock_if(options_.lock);
    return elapse_locked(real_seconds);
}

// Pausing drops the gathered fraction of an update, so a later run starts with a full interval.
// Calling it with true while already running leaves the fraction alone.
void Console::set_running(bool running) {
    if (!running) pending_ = 0;
    running_ = running;
}

// The range test is written as a negation so that NaN, for which both comparisons are false, is
// refused as well. On refusal the old speed and pending_ stay as they were.
bool Console::set_speed(double speed) {
    if (!(speed >= min_speed && speed <= max_speed)) return false;
    speed_ = speed;
    pending_ = 0;
    return true;
}

// A line that cannot be split into words is reported and goes no further. A blank line or one
// holding a NUL byte skips the console's commands and goes to the session; the blank test also
// protects console_command, which reads the first word unchecked.
Console::Next Console::execute_locked(std::string_view line) {
    at_prompt_ = false;
    Next next = Next::go_on;
    const auto words = script::split_line(line);
    if (!words) {
        error(words.error);
    } else if (!words.value.empty() && line.find('\0') == std::string_view::npos &&
               console_command(words.value, next)) {
        // done
    } else {
        session_.run_line(line);
    }
    // Runs after failed commands too, so a change caused by the line appears directly under its
    // output instead of waiting for the next interval.
    report_watches();
    out_.flush();
    return next;
}

// The console's own commands; false when the line is for the scenario language.
bool Console::console_command(const std::vector<Word>& words, Next& next) {
    const Word& head = words[0];
    if (head.quoted) return false;
    const std::string& cmd = head.text;
    const std::size_t args = words.size() - 1;
    const auto no_args = [&]() {
        if (args == 0) return true;
        error(cmd + " takes nothing after it");
        return false;
    };
    const auto one_gauge = [&]() -> const std::string* {
        if (args != 1) {
            error(std::string(args ? "too many arguments" : "missing argument") + ": " + cmd + " GAUGE");
            return nullptr;
        }
        return &words[1].text;
    };

    if (cmd == "help" || cmd == "?") {
        help();
    } else if (cmd == "quit" || cmd == "exit") {
        if (no_args()) next = Next::quit;
    } else if (cmd == "pause") {
        if (!no_args()) return true;
        if (!running_) {
            out_ << "already paused at " << time_text() << '\n';
        } else {
            set_running(false);
            out_ << "paused at " << time_text() << "; frames and seconds still step\n";
        }
    } else if (cmd == "run") {
        if (!no_args()) return true;
        out_ << (running_ ? "already running" : "running") << " from " << time_text() << " at "
             << format_number(speed_) << (speed_ == 1 ? " time" : " times") << " real time\n";
        set_running(true);
    } else if (cmd == "speed") {
        if (args > 1) {
            error("too many arguments: speed X");
        } else if (args == 1) {
            const auto x = script::parse_number(words[1].quoted ? std::string("\"") : words[1].text);
            if (!x) {
                error("speed takes a number: " + x.error);
            } else if (!set_speed(x.value)) {
                error("speed " + format_number(x.value) + " is out of range (" + format_number(min_speed) + " to " +
                      format_number(max_speed) + ")");
            } else {
                out_ << "speed " << format_number(speed_) << '\n';
            }
        } else {
            out_ << "speed " << format_number(speed_) << (running_ ? "" : " (paused)") << '\n';
        }
    } else if (cmd == "status") {
        if (no_args()) status();
    } else if (cmd == "windows") {
        if (no_args()) windows();
    } else if (cmd == "show") {
        if (const std::string* g = one_gauge()) show(*g);
    } else if (cmd == "areas") {
        if (const std::string* g = one_gauge()) areas(*g);
    } else if (cmd == "watch") {
        if (args == 0) {
            if (watches_.empty()) out_ << "nothing watched\n";
            for (const Watch& w : watches_) out_ << "watching " << w.label << " = " << format_number(w.last) << '\n';
        } else {
            std::vector<std::string> names;
            for (std::size_t i = 1; i < words.size(); ++i)
                names.push_back(words[i].quoted ? "\"" + words[i].text + "\"" : words[i].text);
            watch(names);
        }
    } else if (cmd == "unwatch") {
        unwatch(words);
    } else if (cmd == "flight") {
        flight(words);
    } else if (cmd == "serve" && options_.serve) {
        if (args != 1 || words[1].quoted)
            error(std::string(args > 1 ? "too many arguments" : "missing argument") + ": serve [ADDR:]PORT");
        else
            out_ << options_.serve(words[1].text) << '\n';
    } else {
        return false;
    }
    return true;
}

// A name that fails is reported and skipped while the rest are still added; the result is false if
// at least one failed.
bool Console::watch(const std::vector<std::string>& names) {
    bool all = true;
    for (const std::string& name : names) {
        Watch w;
        w.name = name;
        const std::string reason = session_.variable(name, w.label, w.read);
        if (!reason.empty()) {
            error("watch " + name + ": " + reason);
            all = false;
            continue;
        }
        // Duplicates are found by the resolved label, so two spellings with the same label share
        // one watch. For a duplicate the current value is printed, but the existing entry keeps
        // its old last value, and a pending change is still reported.
        const bool dup = std::any_of(watches_.begin(), watches_.end(), [&](const Watch& o) { return o.label == w.label; });
        w.last = w.read();
        out_ << (dup ? "already watching " : "watching ") << w.label << " = " << format_number(w.last) << '\n';
        if (!dup) watches_.push_back(std::move(w));
    }
    return all;
}

void Console::unwatch(const std::vector<Word>& words) {
    if (words.size() == 1) {
        out_ << (watches_.empty() ? "nothing watched\n" : "watching nothing now\n");
        watches_.clear();
        return;
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string typed = words[i].quoted ? "\"" + words[i].text + "\"" : words[i].text;
        std::string label;
        std::function<double()> read;
        // If the name cannot be resolved now, the typed text serves as the label, so a watch can
        // still be found and removed by what was typed.
        if (!session_.variable(typed, label, read).empty()) label = typed;
        const auto it = std::find_if(watches_.begin(), watches_.end(),
                                     [&](const Watch& w) { return w.label == label || w.name == typed; });
        if (it == watches_.end()) {
            error("not watching " + typed);
            continue;
        }
        // The label must be printed before the erase, which invalidates the iterator.
        out_ << "no longer watching " << it->label << '\n';
        watches_.erase(it);
    }
}

// Restarts the reporting interval as well, so a report made after a command delays the next timed
// one. The result tells elapse_locked whether the prompt has to be printed again.
bool Console::report_watches() {
    since_report_ = 0;
    bool printed = false;
    for (Watch& w : watches_) {
        // The comparison is with the value last shown, not with the previous update. A variable
        // that goes from 0 to 1 and back to 0 between two reports prints nothing.
        const double v = w.read();
        if (same(v, w.last)) continue;
        // Between the prompt and what the person types next: on a line of its own.
        if (!printed && at_prompt_) out_ << '\n';
        printed = true;
        char t[32];
        std::snprintf(t, sizeof t, "%.2f", static_cast<double>(panel_.updates_done()) / updates_per_second);
        out_ << "[" << t << " s] " << w.label << ": " << format_number(w.last) << " -> " << format_number(v) << '\n';
        w.last = v;
    }
    return printed;
}

int Console::elapse_locked(double real_seconds) {
    if (!(real_seconds > 0) || !std::isfinite(real_seconds)) return 0;
    int ran = 0;
    if (running_) {
        pending_ += real_seconds * speed_ * updates_per_second;
        const double cap = std::ceil(speed_ * updates_per_second);
        double due = std::floor(pending_);
        if (due > cap) {
            due = cap;
            pending_ = 0;  // fell behind: the time lost stays lost
        } else {
            pending_ -= due;
        }
        ran = static_cast<int>(due);
        // A flight being played takes the updates as its frames and seconds wait for them.
        const int flown = player_.playing() ? player_.advance(session_, panel_, ran, out_) : 0;
        panel_.run(ran - flown);
        EventLog& log = panel_.host().log();
        if (log.keys.size() > event_log_limit || log.windows.size() > event_log_limit) log.clear();
    }
    since_report_ += real_seconds;
    if (since_report_ >= watch_interval && !watches_.empty()) {
        const bool prompted = at_prompt_;
        if (report_watches() && prompted) prompt();
        out_.flush();
    }
    return ran;
}

std::string Console::start_flight(const std::string& name) {
    std::string text;
    if (std::string why = FlightPlayer::read(options_.flights_dir, name, text); !why.empty()) return why;
    std::ostringstream problems;
    if (!player_.start(panel_, name, text, problems)) return "the flight " + name + " has errors:\n" + problems.str();
    return {};
}

void Console::flight(const std::vector<Word>& words) {
    if (words.size() > 2 || (words.size() == 2 && words[1].quoted)) {
        error("flight takes one name: flight [NAME|stop]");
        return;
    }
    if (words.size() == 1) {
        const std::vector<std::string> names = flights();
        if (names.empty()) out_ << "no flights" << (options_.flights_dir.empty() ? "" : " in " + options_.flights_dir) << '\n';
        for (const std::string& n : names) out_ << "  " << n << (n == flight_playing() ? "  (playing)" : "") << '\n';
        return;
    }
    if (words[1].text == "stop") {
        out_ << (player_.playing() ? "flight " + player_.name() + " stopped at " + time_text() : "no flight is playing")
             << '\n';
        player_.stop();
        return;
    }
    if (const std::string why = start_flight(words[1].text); !why.empty()) {
        error(why);
        return;
    }
    out_ << "flying " << words[1].text << " from " << time_text() << " at " << format_number(speed_)
         << (speed_ == 1 ? " time" : " times") << " real time" << (running_ ? "" : " (paused: run starts it)") << '\n';
}

double Console::until_next_update() const {
    const auto locked = lock_if(options_.lock);
    // While paused no update is due, but the caller still has to wake at this interval for the
    // watches.
    if (!running_) return watch_interval;
    // With 0.1 pending at speed 1, 0.9 of an update is left, which is 0.9 / 18 = 0.05 s. The clamp
    // keeps slow speeds from sleeping past a watch check.
    const double left = (1.0 - pending_) / (speed_ * updates_per_second);
    return std::clamp(left, 0.0, watch_interval);
}

void Console::help() {
    out_ << help_lines;
    if (options_.serve)
        out_ << "Also: serve [ADDR:]PORT  the cockpit in a browser at http://ADDR:PORT/ (127.0.0.1 unless ADDR is given)\n";
}

// Resolves the name to a module record first, then finds the placed instance with that record's
// name. If a gauge is placed more than once, the first instance is taken. The panel keeps
// ownership of the result; null means an error was printed.
Instance* Console::instance(const std::string& gauge) {
    kt7m::GaugeRecord* record = panel_.module().gauge(gauge);
    if (!record) {
        error("no gauge named " + quote(gauge) + " in the module");
        return nullptr;
    }
    for (const auto& inst : panel_.instances()) {
        const char* a = inst->record().name;
        // Equal pointers settle it at once, two null names included; strcmp is reached only when
        // both are non-null.
        if (a == record->name || (a && record->name && std::strcmp(a, record->name) == 0)) return inst.get();
    }
    error("gauge " + quote(gauge) + " is not placed on the panel");
    return nullptr;
}

// Several configured windows may have identifier 0, so for 0 the first one that holds gauges is
// used, labelled by its identifier text or section. Identifier 50 titled Overhead gives: 50
// "Overhead".
std::string Console::window_label(std::uint32_t ident) const {
    if (options_.config)
        for (const PanelWindow& w : options_.config->windows)
            if (w.ident == ident && (ident != 0 || !w.gauges.empty()))
                return (ident ? std::to_string(ident) : (w.ident_text.empty() ? w.section : w.ident_text)) +
                       (w.title.empty() ? "" : " \"" + w.title + "\"");
    return ident ? std::to_string(ident) : "the main panel";
}

void Console::windows() {
    const HostModel& host = panel_.host();
    if (!options_.config) {
        out_ << "no panel configuration: every gauge sits on the main panel\n";
        for (const auto& [id, open] : host.windows()) out_ << "  " << id << "  " << (open ? "open" : "closed") << '\n';
        return;
    }
    // Remembers the configured identifiers, so that the last loop can add windows the host knows
    // but the configuration does not.
    std::vector<std::uint32_t> listed;
    for (const PanelWindow& w : options_.config->windows) {
        const std::string ident = w.ident ? std::to_string(w.ident) : (w.ident_text.empty() ? w.section : w.ident_text);
        // A window without a number cannot be looked up in the host, so its configured visibility
        // is shown instead.
        const bool open = w.ident ? host.window_open(w.ident) : w.visible;
        std::vector<std::string> gauges;
        // Placements whose gauge the module does not contain are left out, so the count printed
        // may be lower than the number configured.
        for (const GaugePlacement& g : w.gauges)
            if (const kt7m::GaugeRecord* r = panel_.module().gauge(g.gauge))
                gauges.emplace_back(ModuleFile::own_name(*r));
        char head[128];
        // A very long title is cut to the buffer, and the open or closed column is then lost with
        // it.
        std::snprintf(head, sizeof head, "%-11s %-24s %-6s", ident.c_str(), ("\"" + w.title + "\"").c_str(),
                      open ? "open" : "closed");
        out_ << head << ' ' << gauges.size() << (gauges.size() == 1 ? " gauge" : " gauges");
        // The names wrapped under the line.
        std::string line = "   ";
        for (const std::string& g : gauges) {
            // The extra 1 is the space put before the name. A line therefore stays within 96
            // characters unless a single name is too long for it.
            if (line.size() + g.size() + 1 > 96) {
                out_ << '\n' << line;
                line = "   ";
            }
            line += ' ' + g;
        }
        // Three characters are just the indent, so a window without gauges gets no empty line
        // below it.
        if (line.size() > 3) out_ << '\n' << line;
        out_ << '\n';
        if (w.ident) listed.push_back(w.ident);
    }
    for (const auto& [id, open] : host.windows())
        if (std::find(listed.begin(), listed.end(), id) == listed.end())
            out_ << std::to_string(id) << " (not in the panel configuration) " << (open ? "open" : "closed") << '\n';
}

// Lists the record of the last drawing pass, not the present state, so a change made since then
// shows up only as the note on a hidden position.
void Console::show(const std::string& gauge) {
    Instance* inst = instance(gauge);
    if (!inst) return;
    out_ << inst->gauge_name() << " in " << window_label(inst->window()) << " at " << inst->x() << ',' << inst->y()
         << ": " << inst->size() << (inst->size() == 1 ? " chain position" : " chain positions");
    if (panel_.updates_done() == 0) {
        out_ << "; no drawing pass yet (no update has run)\n";
    } else {
        out_ << "; last drawing pass at update " << panel_.updates_done() << '\n';
    }
    for (int k = 0; k < inst->size(); ++k) {
        const kt7m::Element* e = inst->element(k);
        const DrawnElement* d = inst->drawn(k);
        const bool drawn = d && d->drawn;
        char head[160];
        // The strings made by hex live until the end of this full statement, so their c_str()
        // pointers are valid for the call but must not be kept beyond it.
        std::snprintf(head, sizeof head, "  %3d  %-13s %-7s bitmap %-8s at %d,%d", k,
                      kind_label(e->header.kind), drawn ? "drawn" : "hidden",
                      e->header.bitmap == kt7m::no_bitmap ? "none" : hex(e->header.bitmap).c_str(), e->header.x,
                      e->header.y);
        out_ << head;
        if (drawn) {
            // Which value slots mean something depends on the kind: slot 0 is a needle's value but
            // the x of a slider, moving image or sprite. Slots without a value are left out rather
            // than printed as 0.
            switch (e->header.kind) {
                case kt7m::ElementKind::needle:
                    if (d->has_value[0]) out_ << "  value " << format_number(d->values[0]);
                    break;
                case kt7m::ElementKind::string:
                    out_ << "  text " << quote(d->text);
                    if (d->has_value[0]) out_ << " (value " << format_number(d->values[0]) << ')';
                    break;
                case kt7m::ElementKind::moving_image:
                case kt7m::ElementKind::slider:
                    if (d->has_value[0]) out_ << "  x " << format_number(d->values[0]);
                    if (d->has_value[1]) out_ << "  y " << format_number(d->values[1]);
                    break;
                case kt7m::ElementKind::sprite:
                    if (d->has_value[0]) out_ << "  x " << format_number(d->values[0]);
                    if (d->has_value[1]) out_ << "  y " << format_number(d->values[1]);
                    if (d->has_value[2]) out_ << "  r " << format_number(d->values[2]);
                    break;
                default: break;
            }
        } else if (!inst->hidden(k) && panel_.updates_done() > 0) {
            // The position was not drawn in the last pass but is no longer hidden, so its
            // visibility changed after that pass.
            out_ << "  (shown from the next drawing pass)";
        }
        out_ << '\n';
    }
}

void Console::areas(const std::string& gauge) {
    Instance* inst = instance(gauge);
    if (!inst) return;
    const kt7m::MouseArea* list = inst->record().mouse_areas;
    std::vector<int> clickable;
    // The table may be null, and it ends at its end mark or at max_mouse_entries, whichever comes
    // first. Indexes are kept rather than copies, because other entry types lie between the areas.
    for (int i = 0; list && i < max_mouse_entries && list[i].type != kt7m::mouse_type::end; ++i)
        if (list[i].type == kt7m::mouse_type::area) clickable.push_back(i);
    const GaugeHelp help = gauge_help(list);
    out_ << inst->gauge_name() << ": " << clickable.size() << (clickable.size() == 1 ? " mouse area" : " mouse areas");
    if (!help.tooltip.empty()) out_ << ", tooltip " << quote(help.tooltip);
    if (help.help_id) out_ << ", help id " << hex(help.help_id) << " (" << help_text_or_id(help.help_id) << ')';
    out_ << '\n';
    for (std::size_t n = 0; n < clickable.size(); ++n) {
        const int i = clickable[n];
        const kt7m::MouseArea& a = list[i];
        char box[64], head[192];
        std::snprintf(box, sizeof box, "%u,%u %ux%u", static_cast<unsigned>(a.x), static_cast<unsigned>(a.y),
                      static_cast<unsigned>(a.w), static_cast<unsigned>(a.h));
        std::snprintf(head, sizeof head, "  %2zu  box %-15s cursor %-5s  answers %s", n + 1, box,
                      cursor_label(a.cursor).c_str(), buttons_label(a.flags).c_str());
        out_ << head;
        if (a.help_id) out_ << "  help id " << hex(a.help_id);
        // A point of the box that no earlier area answering the same button takes: the
        // centre if it can, else the first free one on a coarse grid.
        const kt7m::word button = (a.flags & kt7m::click::left)    ? kt7m::click::left
                                  : (a.flags & kt7m::click::right) ? kt7m::click::right
                                                                   : kt7m::click::over;
        // Checks just the areas listed before this one. An earlier area blocks the point only if
        // it answers the same button, so a right-click area does not cover a left-click one.
        const auto free_point = [&](std::int64_t x, std::int64_t y) {
            for (std::size_t m = 0; m < n; ++m) {
                const kt7m::MouseArea& b = list[clickable[m]];
                if ((b.flags & button) && inside(b, x, y)) return false;
            }
            return true;
        };
        // For x 10 and width 40 the centre is 30. An empty box has no point to offer and ends as
        // covered.
        std::int64_t px = std::int64_t{a.x} + a.w / 2, py = std::int64_t{a.y} + a.h / 2;
        bool found = a.w > 0 && a.h > 0 && free_point(px, py);
        for (int gy = 0; !found && a.w > 0 && a.h > 0 && gy < 8; ++gy)
            for (int gx = 0; !found && gx < 8; ++gx) {
                // Takes the middles of an 8 by 8 grid: width 80 gives offsets 5, 15 and so on up
                // to 75. The largest factor is 15/16, so the point stays inside the box; in a
                // small box several steps give the same pixel.
                px = std::int64_t{a.x} + (std::int64_t{a.w} * (2 * gx + 1)) / 16;
                py = std::int64_t{a.y} + (std::int64_t{a.h} * (2 * gy + 1)) / 16;
                found = free_point(px, py);
            }
        // Left is the click command's default and needs no word after the coordinates.
        const char* how = button == kt7m::click::left ? "" : button == kt7m::click::right ? " right" : " over";
        if (!found) {
            out_ << "  (covered by earlier areas)";
        } else if (px > INT32_MAX || py > INT32_MAX) {
            out_ << "  (outside the gauge's pixels)";
        } else {
            out_ << "  try: click " << inst->gauge_name() << ' ' << px << ' ' << py << how;
        }
        out_ << '\n';
    }
}

void Console::status() {
    const ModuleFile& module = panel_.module();
    const HostModel& host = panel_.host();
    // Gives "?" when the module has no state probe or does not know the name, so the status can
    // still be printed in full.
    const auto state = [&](const char* name) -> std::string {
        const auto ref = module.probe() ? module.state(name) : std::nullopt;
        return ref ? format_number(ref->get()) : std::string("?");
    };
    const auto token = [&](const char* name) -> std::string {
        const TokenInfo* t = host_variable(name);
        return t ? format_number(host.get(t->token)) : std::string("?");
    };
    out_ << "time " << time_text() << ", " << (running_ ? "running" : "paused");
    if (speed_ != 1) out_ << " at " << format_number(speed_) << " times";
    if (const TokenInfo* t = host_variable("elapsed_seconds")) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", host.get(t->token));
        out_ << "; elapsed_seconds " << buf;
    }
    out_ << '\n';

    std::string open;
    // Collects the numbered windows of the configuration whether open or closed, so the second
    // loop adds open ones known only to the host and lists none twice.
    std::vector<std::uint32_t> seen;
    if (options_.config)
        for (const PanelWindow& w : options_.config->windows) {
            if (w.ident) seen.push_back(w.ident);
            if (w.ident ? host.window_open(w.ident) : w.visible)
                open += ' ' + (w.ident ? std::to_string(w.ident) : (w.ident_text.empty() ? w.section : w.ident_text));
        }
    for (const auto& [id, is_open] : host.windows())
        if (is_open && std::find(seen.begin(), seen.end(), id) == seen.end()) open += ' ' + std::to_string(id);
    out_ << "windows open:" << (open.empty() ? " none" : open) << '\n';
    out_ << "power: essential bus " << state("essential_bus_powered") << ", battery charge " << state("battery_charge")
         << ", master switch " << state("dc_source_switch") << " (0 OFF, 1 DC GND POWER, 2 PLANE BATT)\n";
    out_ << "engines: N1 " << token("eng1_n1") << " / " << token("eng2_n1") << ", N2 " << token("eng1_n2") << " / "
         << token("eng2_n2") << '\n';
    out_ << "host switches: battery master " << token("host_battery_master") << ", electrical master "
         << token("host_electrical_master") << ", instrument power " << token("host_instrument_power")
         << ", generators " << token("host_generator_1") << " / " << token("host_generator_2")
         << (host.passive() ? " (host passive)" : "") << '\n';
}

}  // namespace panelhost
