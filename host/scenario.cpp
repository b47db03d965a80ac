// The scenario runner. A script runs in two passes: the first turns every line into a
// command and resolves every name (gauges on the panel, chain positions, aircraft-state
// and host variables, key events), so a script error is reported, for every bad line at
// once, before anything has run; the second executes the commands.
//
// Choices a script writer can rely on:
// - `seconds S` runs S * 18 updates rounded to the nearest update (halves up); a
//   positive S always runs at least one update.
// - A failing expectation is reported ("name:LINE: expected ..., seen ...") and the
//   script goes on, so one run shows every failure; the status is then 1.
// - `expect NAME` and `print NAME` take an aircraft-state variable, or else a host
//   variable by its catalogue name; `print "NAME"` prints a named variable.
// - Host variables and key events are given by catalogue name or by number (decimal or
//   0x...); a number the catalogue does not list is an error, like an unknown name.
// - `state` values must fit the variable: a whole number inside the range of an integer
//   variable, any finite number for a float.
// - `expect-visible`/`expect-hidden` look at the element's hidden bit as it is now (what
//   the next drawing pass shows, and after an update what the last one showed), so they
//   also work before the first update. `expect-value`/`expect-text` look only at what the
//   last drawing pass recorded and never call an element callback.
// - A click that no mouse area takes is not a failure; the runner notes it.
// - The trace has one JSON line per update, written after it: "update" counts the
//   panel's updates, "tick18" is the value the next update will see, "watch" holds NaN
//   and infinities as null.
// - `snapshot WINDOW|GAUGE FILE` draws a window (by identifier, as `open` takes it, or an
//   identifier word such as MAIN_PANEL) or a placed gauge as the last drawing pass showed
//   it and writes a PNG. A target that names nothing is a script error when checked; a
//   file that cannot be written is a script error when the line runs (the rest still runs).
// - `expect NAME OP B` and `expect-named` read B as a number when it looks like one (nan
//   and inf included, which are errors), else as a variable as `print` names it, read
//   when the line runs.
// - `expect-sound` needs the recording device (panelhost --audio record, the default for
//   scripts): "played [N]", "not-played" and "volume" look at the play calls since the last
//   frames, seconds or click command (volume: that of the last one, in hundredths of a
//   decibel, as the sound's buffer last had it set, 0 before any volume call); "playing",
//   "looping" and "stopped" look at the sound as it is now, on the recording device's
//   clock, which moves with the updates.
// - `expect-window ID not-opened` replays the window commands of the last frames, seconds
//   or click command from the windows as that command found them: it fails when one of
//   them took the window from closed to open.
#include "scenario.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include "catalog.h"
#include "scenario_parse.h"
#include "snapshot.h"
#include "sound_log.h"

namespace panelhost {
namespace {

using script::Compare;
using script::format_number;
using script::quote;
using script::Word;


// The longest result is 0xffffffff, ten characters plus the terminating NUL, so the 16-byte buffer
// cannot truncate.
std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", v);
    return buf;
}

// A catalogued event reads as its name with the number in brackets, such as NAME (0x1f); one the
// catalogue does not list reads as the bare hex number, so messages can name every event found in
// the log.
std::string key_label(std::uint32_t id) {
    const KeyEventInfo* k = key_event(id);
    return k ? std::string(k->name) + " (" + hex(id) + ")" : hex(id);
}

// The article is part of the text because callers put it straight after "is" in a message. A kind
// read from the module that matches no enumerator falls through the switch to the last return.
const char* kind_name(kt7m::ElementKind kind) {
    switch (kind) {
        case kt7m::ElementKind::static_image: return "a static image";
        case kt7m::ElementKind::needle: return "a needle";
        case kt7m::ElementKind::string: return "a string";
        case kt7m::ElementKind::slider: return "a slider";
        case kt7m::ElementKind::icon: return "an icon";
        case kt7m::ElementKind::moving_image: return "a moving image";
        case kt7m::ElementKind::sprite: return "a sprite";
    }
    return "an element of unknown kind";
}

// Names the axis index Checker::position stores: 0, 1 or 2. Every value other than 0 and 1 reads
// as r, so an index must have been checked before it comes here.
const char* axis_name(int axis) {
    switch (axis) {
        case 0: return "x";
        case 1: return "y";
        default: return "r";
    }
}

// Something a script reads: an aircraft-state variable, a host variable, or a named one.
struct Subject {
    // The kind decides which other members count: state for Kind::state, token for Kind::host, and
    // name as the lookup key for Kind::named. For the first two, name is just the label shown in
    // messages.
    enum class Kind { state, host, named } kind = Kind::host;
    StateRef state;
    std::uint32_t token = 0;
    std::string name;

    // Reads the source afresh on each call and keeps nothing, so one Subject resolved while
    // checking gives the current value in each later expectation, print or trace line.
    double get(const HostModel& host) const {
        switch (kind) {
            case Kind::state: return state.get();
            case Kind::host: return host.get(token);
            case Kind::named: return host.named(name);
        }
        return 0;
    }
    // A named variable is shown quoted behind the word "named", which keeps it apart from a state
    // or host variable of the same spelling.
    std::string label() const { return kind == Kind::named ? "named " + quote(name) : name; }
};

enum class Op {
    frames, click, set, named, expr, state, window, host, fly, terrain,
    expect, expect_key, expect_no_key, expect_sound, expect_visible, expect_hidden,
    expect_value, expect_text, expect_window, expect_named, print, snapshot,
};

struct Command {
    int line = 0;
    Op op = Op::frames;
    long long count = 0;        // updates (frames, seconds), hold
    double value = 0;           // set, named, expr, state, expect*
    bool has_value = false;     // expect-key/expect-no-key VALUE, expect-sound played N
    std::uint32_t id = 0;       // token, key event, window
    std::string text;           // named/expr text, expected text, sound name and state, snapshot target
    std::string file;           // snapshot
    std::vector<Subject> subjects;
    std::optional<Subject> operand;  // expect A OP B: the variable B, read when the line runs
    Placement placement;        // fly
    TerrainProfile terrain;     // terrain
    Instance* instance = nullptr;
    std::string gauge;
    int position = 0, axis = 0;
    int x = 0, y = 0;
    MouseButton button = MouseButton::left;
    Compare compare = Compare::eq;
    WindowAction window_action = WindowAction::toggle;
    bool flag = false;          // host passive; expect-window open
};

// How far from the threshold a script may put the aircraft or its terrain, nautical miles,
// and how low and high the ground may lie, feet.
constexpr double max_fly_distance_nm = 60.0;
constexpr double min_terrain_ft = -1000.0;
constexpr double max_terrain_ft = 30000.0;

using Words = std::vector<Word>;
class Checker;

// A command of the language: its word, how many words follow it, the form its usage
// message shows, and the checker's function that turns its words into a Command.
struct CommandDecl {
    std::string_view command;
    std::size_t min_args, max_args;  // words after the command
    std::string_view form;
    void (Checker::*parse)(Command& c, const Words& words);
};

// Thrown inside the checker only, caught per line: the reason for a script error.
struct LineError {
    std::string reason;
};

// Being noreturn, it may end a function that has to return a value, as in Checker::subject, and
// code after a failed test can rely on the test having passed.
[[noreturn]] void fail(std::string reason) { throw LineError{std::move(reason)}; }

// A line with `args` words after its command where its form wants `min_args` to `max_args`.
void check_arg_count(std::size_t args, std::size_t min_args, std::size_t max_args, std::string_view form) {
    if (args < min_args) fail("missing argument: " + std::string(form));
    if (args > max_args) fail("too many arguments: " + std::string(form));
}

// Turns a parser's result into its value or into a LineError with the parser's own reason, so the
// checks can be written as nested expressions with no error branches.
template <class T>
T need(script::Parsed<T> parsed) {
    if (!parsed) fail(std::move(parsed.error));
    return std::move(parsed.value);
}

// Decides by the first character alone. A word such as 12abc is therefore treated as a number and
// reported as a bad one, and is not looked up as a name.
bool looks_numeric(std::string_view text) {
    if (text.empty()) return false;
    const char c = text[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// A bare word meant as a number, even one that is not finite ("nan", "inf"): the number
// parser gives the reason it cannot be used, where a variable lookup would only say that
// no such variable exists.
bool names_a_number(std::string_view text) {
    if (looks_numeric(text)) return true;
    std::string lower(text);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower == "nan" || lower == "inf" || lower == "infinity";
}

// The first pass: words to commands, every name resolved against the module and panel.
class Checker {
public:
    // The snapshots pointer may be null, in which case every snapshot command is refused; the
    // panel must outlive the checker.
    Checker(Panel& panel, Snapshots* snapshots) : panel_(panel), snapshots_(snapshots) {}

    // One line's words (at least one) to its command; throws LineError.
    Command parse(int line, const Words& words);

    // A watched variable (for traces): as `print` takes it, with named:NAME for a
    // named variable.
    Subject watch(const std::string& name) {
        // Watch names arrive as plain strings with no quotes to mark a named variable, so the
        // prefix does that job: "named:FOO" gives the variable FOO. The prefix with nothing after
        // it is refused.
        if (name.starts_with("named:")) {
            Subject s;
            s.kind = Subject::Kind::named;
            s.name = name.substr(6);
            if (s.name.empty()) fail("named: needs a variable name");
            return s;
        }
        // Wrapped as an unquoted word, so the name goes through the same lookup, with the same
        // messages, as a bare word after print.
        return subject(Word{name, false});
    }

private:
    // Returns a reference into the word itself, valid as long as the caller's list of words.
    const std::string& bare(const Word& w, std::string_view what) {
        if (w.quoted) fail("expected " + std::string(what) + ", not the string " + quote(w.text));
        return w.text;
    }

    // A bare word that must be one of `choices`; `command` and `what` make the message.
    const std::string& one_of(const Word& w, std::initializer_list<std::string_view> choices,
                              std::string_view command, std::string_view what) {
        // The result refers to the word's text, not to an entry of choices, so it outlives the
        // temporary list.
        const std::string& word = bare(w, what);
        if (std::find(choices.begin(), choices.end(), word) == choices.end())
            fail(std::string(command) + " takes " + std::string(what) + ", not " + quote(word));
        return word;
    }

    // Refuses an empty string as well as a bare word, so an expected text, an expression or a
    // variable name has at least one character.
    const std::string& quoted(const Word& w, std::string_view what) {
        if (!w.quoted) fail(std::string(what) + " must be a quoted string: \"" + w.text + "\"");
        if (w.text.empty()) fail(std::string(what) + " is empty");
        return w.text;
    }

    double number(const Word& w) { return need(script::parse_number(bare(w, "a number"))); }

    // What an expect line compares with: a number, or a variable as `print` names it.
    void operand(Command& c, const Word& w) {
        if (!w.quoted && names_a_number(w.text)) c.value = number(w);
        else c.operand = subject(w);
    }

    double in_range(const Word& w, double low, double high, const char* what) {
        const double v = number(w);
        if (!(v >= low && v <= high))
            fail(std::string(what) + " " + w.text + " is outside " + script::format_number(low) + " to " +
                 script::format_number(high));
        return v;
    }

    Compare compare(const Word& w) {
        const auto op = script::parse_compare(bare(w, "a comparison"));
        if (!op) fail("unknown comparison " + quote(w.text) + " (==, !=, <, <=, >, >=)");
        return *op;
    }

    const TokenInfo* host_token(const Word& w) {
        const std::string& text = bare(w, "a host variable");
        // A word that starts like a number is looked up only by number. It must be in the 32-bit
        // range before the cast below, or a larger number could wrap round to a listed token.
        if (looks_numeric(text)) {
            const auto token = need(script::parse_integer(text, 0, UINT32_MAX, "a token number"));
            const TokenInfo* t = host_variable(static_cast<std::uint32_t>(token));
            if (!t) fail("token " + text + " is not a host variable the module reads");
            return t;
        }
        const TokenInfo* t = host_variable(text);
        if (!t) fail("unknown host variable " + quote(text));
        return t;
    }

    std::uint32_t key_id(const Word& w) {
        const std::string& text = bare(w, "a key event");
        // Same order as host_token: range first, then the catalogue. The identifier returned is
        // the catalogue's own, whichever way the script wrote it.
        if (looks_numeric(text)) {
            const auto id = need(script::parse_integer(text, 0, UINT32_MAX, "a key event identifier"));
            const KeyEventInfo* k = key_event(static_cast<std::uint32_t>(id));
            if (!k) fail("key event " + text + " is not one the module sends");
            return k->id;
        }
        const KeyEventInfo* k = key_event(text);
        if (!k) fail("unknown key event " + quote(text));
        return k->id;
    }

    std::uint32_t window_id(const Word& w) {
        return static_cast<std::uint32_t>(
            need(script::parse_integer(bare(w, "a window identifier"), 0, UINT32_MAX, "a window identifier")));
    }

    std::string no_probe() const {
        return panel_.module().path() +
               " has no state probe (the shipped build; load kt7mpnl1-probe.gau to reach "
               "the aircraft state)";
    }

    StateRef state_var(const Word& w) {
        const std::string& name = bare(w, "a variable name");
        // Tested before the lookup so that, with a module that has no probe, the message says the
        // state cannot be reached and does not call the name unknown.
        if (!panel_.module().probe()) fail("state " + name + ": " + no_probe());
        auto ref = panel_.module().state(name);
        if (!ref) fail("unknown aircraft-state variable " + quote(name));
        return *ref;
    }

    // The integer types set their limits and go on to the common test at the end; the two float
    // types return from the switch. For a u8, 255 passes, 256 is above the limit and 1.5 is not
    // whole. All the limits fit a double exactly, so the comparisons do not round.
    void check_fits(const StateRef& ref, double v) {
        double lo = 0, hi = 0;
        switch (ref.var->type) {
            case kt7m::VarType::u8_t: hi = UINT8_MAX; break;
            case kt7m::VarType::i8_t: lo = INT8_MIN; hi = INT8_MAX; break;
            case kt7m::VarType::u16_t: hi = UINT16_MAX; break;
            case kt7m::VarType::i16_t: lo = INT16_MIN; hi = INT16_MAX; break;
            case kt7m::VarType::u32_t: hi = UINT32_MAX; break;
            case kt7m::VarType::i32_t: lo = INT32_MIN; hi = INT32_MAX; break;
            case kt7m::VarType::f32_t:
                // The limit is the largest finite float, written as a double. Anything beyond it
                // could not be stored as a finite f32.
                if (std::fabs(v) > 3.4028234663852886e38)
                    fail(format_number(v) + " does not fit the f32 " + ref.var->name);
                return;
            case kt7m::VarType::f64_t: return;
        }
        if (v != std::trunc(v) || v < lo || v > hi)
            fail(format_number(v) + " does not fit the " + ref.type_name() + " " + ref.var->name +
                 " (a whole number from " + format_number(lo) + " to " + format_number(hi) + ")");
    }

    // A name `expect` and `print` read: aircraft state first, then host variables.
    Subject subject(const Word& w) {
        Subject s;
        s.name = w.text;
        // Any name that is not empty is accepted for a named variable, since there is no list to
        // check it against; a spelling mistake here is not a script error.
        if (w.quoted) {
            if (w.text.empty()) fail("a named variable's name is empty");
            s.kind = Subject::Kind::named;
            return s;
        }
        // A state variable hides a host variable of the same name. Without a probe this step is
        // skipped, so such a name then reads the host variable.
        if (panel_.module().probe()) {
            if (auto ref = panel_.module().state(w.text)) {
                s.kind = Subject::Kind::state;
                s.state = *ref;
                return s;
            }
        }
        if (const TokenInfo* t = host_variable(w.text)) {
            s.kind = Subject::Kind::host;
            s.token = t->token;
            return s;
        }
        std::string reason = "no aircraft-state variable or host variable named " + quote(w.text);
        // Without a probe the name may well be a state variable that could not be looked up, so
        // the message says why that half of the search was not made.
        if (!panel_.module().probe()) reason += " (" + no_probe() + ")";
        fail(reason);
    }

    // Finds the gauge in the module first and then its instance on the panel, which gives separate
    // messages for a name that does not exist and for a gauge that is not placed. On success
    // c.instance is set, which position() depends on.
    void gauge(Command& c, const Word& w) {
        c.gauge = w.text;
        kt7m::GaugeRecord* record = panel_.module().gauge(w.text);
        if (!record) fail("no gauge named " + quote(w.text) + " in the module");
        for (const auto& inst : panel_.instances()) {
            // Equal pointers settle the match without reading the names, and also cover two null
            // names; strcmp runs only when neither is null. If a gauge is placed more than once,
            // the first instance in the panel's list is taken.
            if (inst->record().name == record->name ||
                (inst->record().name && record->name && std::strcmp(inst->record().name, record->name) == 0)) {
                c.instance = inst.get();
                break;
            }
        }
        if (!c.instance) fail("gauge " + quote(w.text) + " is not placed on the panel");
        // Later messages use the module's own name for the gauge, not the script's spelling.
        c.gauge = std::string(ModuleFile::own_name(*record));
    }

    // A negative ref.axis means that the script gave none. The position must be below the chain's
    // size, because the element lookup that follows uses it as it is.
    void position(Command& c, script::ChainRef ref, bool value) {
        const int size = c.instance->size();
        if (ref.position >= size)
            fail(c.gauge + " has chain positions 0 to " + std::to_string(size - 1) + ": " +
                 std::to_string(ref.position) + " is out of range");
        c.position = ref.position;
        const kt7m::ElementKind kind = c.instance->element(ref.position)->header.kind;
        const std::string where = c.gauge + " position " + std::to_string(ref.position);
        if (!value) {
            if (ref.axis >= 0) fail("an axis means nothing here: " + where);
            return;
        }
        // Default axes by kind: a slider's plain POS means y (1), and a sprite's means r (2), its
        // turn. A slider written with axis x gives 0, and with r it is an error. Needles and
        // strings have the single value 0 and take no axis.
        switch (kind) {
            case kt7m::ElementKind::moving_image:
            case kt7m::ElementKind::slider:
                if (ref.axis == 2) fail(where + " is " + kind_name(kind) + ": its axes are x and y");
                c.axis = ref.axis < 0 ? 1 : ref.axis;
                break;
            case kt7m::ElementKind::sprite:
                c.axis = ref.axis < 0 ? 2 : ref.axis;
                break;
            case kt7m::ElementKind::needle:
            case kt7m::ElementKind::string:
                if (ref.axis >= 0) fail(where + " is " + kind_name(kind) + ": it has one value, no axis");
                c.axis = 0;
                break;
            // Static images and icons end up here.
            default:
                fail(where + " is " + kind_name(kind) + ": it has no value");
        }
    }

    // ---- One function per command, named in the table below -------------------------------

    void parse_frames(Command& c, const Words& w) {
        c.op = Op::frames;
        c.count = need(script::parse_integer(bare(w[1], "a count"), 0, INT_MAX, "frames"));
    }

    void parse_seconds(Command& c, const Words& w) {
        c.op = Op::frames;
        const double s = need(script::parse_number(bare(w[1], "a duration")));
        c.count = need(script::seconds_to_updates(s, updates_per_second));
    }

    void parse_set(Command& c, const Words& w) {
        c.op = Op::set;
        c.id = host_token(w[1])->token;
        c.value = number(w[2]);
    }

    void parse_fly(Command& c, const Words& w) {
        c.op = Op::fly;
        c.placement = Placement{in_range(w[1], -max_fly_distance_nm, max_fly_distance_nm, "the distance"),
                                in_range(w[2], -1000.0, 40000.0, "the height"),
                                in_range(w[3], 60.0, 400.0, "the airspeed"),
                                in_range(w[4], 0.0, 360.0, "the heading")};
    }
    // `terrain flat`, or pairs of distance and elevation, the distances rising.
    void parse_terrain(Command& c, const Words& w) {
        c.op = Op::terrain;
        TerrainProfile& t = c.terrain;
        if (!w[1].quoted && w[1].text == "flat") {
            if (w.size() > 2) fail("terrain flat takes nothing after it");
            return;
        }
        if (w.size() % 2 == 0) fail("terrain takes pairs of distance and elevation, or flat");
        for (std::size_t i = 1; i + 1 < w.size(); i += 2) {
            const double distance = in_range(w[i], -max_fly_distance_nm, max_fly_distance_nm, "the distance");
            const double elevation = in_range(w[i + 1], min_terrain_ft, max_terrain_ft, "the elevation");
            if (t.count > 0 && !(distance > t.points[t.count - 1].distance_nm))
                fail("the distance " + w[i].text + " does not lie beyond the one before it");
            t.points[t.count++] = {distance, elevation};
        }
    }

    void parse_named(Command& c, const Words& w) {
        c.op = Op::named;
        c.text = quoted(w[1], "the variable's name");
        c.value = number(w[2]);
    }

    void parse_expr(Command& c, const Words& w) {
        c.op = Op::expr;
        c.text = quoted(w[1], "the expression");
        c.value = number(w[2]);
    }

    void parse_state(Command& c, const Words& w) {
        c.op = Op::state;
        Subject s;
        s.kind = Subject::Kind::state;
        s.state = state_var(w[1]);
        s.name = w[1].text;
        c.value = number(w[2]);
        check_fits(s.state, c.value);
        c.subjects.push_back(std::move(s));
    }

    // open, close and toggle.
    void parse_window(Command& c, const Words& w) {
        const std::string& cmd = w[0].text;
        c.op = Op::window;
        c.window_action = cmd == "open"    ? WindowAction::open
                          : cmd == "close" ? WindowAction::close
                                           : WindowAction::toggle;
        c.id = window_id(w[1]);
    }

    void parse_host(Command& c, const Words& w) {
        c.op = Op::host;
        const std::string& mode = one_of(w[1], {"passive", "active"}, "host", "passive or active");
        c.flag = mode == "passive";
    }

    void parse_expect(Command& c, const Words& w) {
        c.op = Op::expect;
        if (w[1].quoted) fail("expect takes a variable name; expect-named checks named variables");
        c.subjects.push_back(subject(w[1]));
        c.compare = compare(w[2]);
        operand(c, w[3]);
    }

    // expect-key and expect-no-key.
    void parse_expect_key(Command& c, const Words& w) {
        c.op = w[0].text == "expect-key" ? Op::expect_key : Op::expect_no_key;
        c.id = key_id(w[1]);
        if (w.size() == 3) {
            c.has_value = true;
            const long long v =
                need(script::parse_integer(bare(w[2], "a value"), INT32_MIN, UINT32_MAX, "a key event value"));
            c.value = static_cast<double>(static_cast<std::uint32_t>(v));
        }
    }

    void parse_expect_sound(Command& c, const Words& w) {
        c.op = Op::expect_sound;
        const std::string& name = w[1].text;
        c.position = sound_index(name);
        if (c.position < 0) fail("unknown sound " + quote(name));
        c.text = one_of(w[2], {"played", "not-played", "playing", "looping", "stopped", "volume"}, "expect-sound",
                        "played, not-played, playing, looping, stopped or volume");
        const std::size_t args = w.size() - 1;
        if (c.text == "volume") {
            check_arg_count(args, 4, 4, "expect-sound NAME volume OP VALUE");
            c.compare = compare(w[3]);
            c.value = number(w[4]);
        } else if (c.text == "played" && args == 3) {
            c.has_value = true;
            c.count = need(script::parse_integer(bare(w[3], "a play count"), 0, INT_MAX, "a play count"));
        } else if (args != 2) {
            fail("too many arguments: expect-sound NAME " + c.text);
        }
    }

    // expect-visible and expect-hidden.
    void parse_expect_visible(Command& c, const Words& w) {
        c.op = w[0].text == "expect-visible" ? Op::expect_visible : Op::expect_hidden;
        gauge(c, w[1]);
        position(c, need(script::parse_chain_ref(bare(w[2], "a chain position"))), false);
    }

    void parse_expect_value(Command& c, const Words& w) {
        c.op = Op::expect_value;
        gauge(c, w[1]);
        position(c, need(script::parse_chain_ref(bare(w[2], "a chain position"))), true);
        c.compare = compare(w[3]);
        c.value = number(w[4]);
    }

    void parse_expect_text(Command& c, const Words& w) {
        c.op = Op::expect_text;
        gauge(c, w[1]);
        position(c, need(script::parse_chain_ref(bare(w[2], "a chain position"))), false);
        const kt7m::ElementKind kind = c.instance->element(c.position)->header.kind;
        if (kind != kt7m::ElementKind::string)
            fail(c.gauge + " position " + std::to_string(c.position) + " is " + kind_name(kind) + ", not a string");
        c.text = quoted(w[3], "the expected text");
    }

    void parse_expect_window(Command& c, const Words& w) {
        c.op = Op::expect_window;
        c.id = window_id(w[1]);
        c.text = one_of(w[2], {"open", "closed", "not-opened"}, "expect-window", "open, closed or not-opened");
        c.flag = c.text == "open";
    }

    void parse_expect_named(Command& c, const Words& w) {
        c.op = Op::expect_named;
        Subject s;
        s.kind = Subject::Kind::named;
        s.name = quoted(w[1], "the variable's name");
        c.subjects.push_back(std::move(s));
        c.compare = compare(w[2]);
        operand(c, w[3]);
    }

    void parse_print(Command& c, const Words& w) {
        c.op = Op::print;
        for (std::size_t i = 1; i < w.size(); ++i) c.subjects.push_back(subject(w[i]));
    }

    void parse_snapshot(Command& c, const Words& w) {
        c.op = Op::snapshot;
        if (!snapshots_)
            fail(Snapshots::available() ? "snapshots are not offered here" : Snapshots::unavailable_reason());
        c.text = w[1].text;
        if (std::string why = snapshots_->check(c.text); !why.empty()) fail("snapshot: " + why);
        c.file = w[2].text;
        if (std::string why = snapshots_->check_file(c.file); !why.empty()) fail("snapshot: " + why);
    }

    void parse_click(Command& c, const Words& words) {
        c.op = Op::click;
        gauge(c, words[1]);
        c.x = static_cast<int>(need(script::parse_integer(bare(words[2], "X"), INT_MIN, INT_MAX, "X")));
        c.y = static_cast<int>(need(script::parse_integer(bare(words[3], "Y"), INT_MIN, INT_MAX, "Y")));
        std::size_t i = 4;
        if (i < words.size() && !words[i].quoted &&
            (words[i].text == "left" || words[i].text == "right" || words[i].text == "over")) {
            c.button = words[i].text == "right" ? MouseButton::right
                       : words[i].text == "over" ? MouseButton::over : MouseButton::left;
            ++i;
        }
        if (i < words.size() && !words[i].quoted && words[i].text == "hold") {
            if (i + 1 >= words.size()) fail("missing argument: hold N");
            c.count = need(script::parse_integer(bare(words[i + 1], "a count"), 1, INT_MAX, "hold"));
            i += 2;
        }
        if (i < words.size())
            fail("unexpected " + quote(words[i].text) + ": click GAUGE X Y [right|over] [hold N]");
    }

    static const CommandDecl commands[];

    Panel& panel_;
    Snapshots* snapshots_;
};

// The language's commands. A new command is one line here and one parse function above.
const CommandDecl Checker::commands[] = {
    {"frames", 1, 1, "frames N", &Checker::parse_frames},
    {"seconds", 1, 1, "seconds S", &Checker::parse_seconds},
    {"set", 2, 2, "set NAME|TOKEN VALUE", &Checker::parse_set},
    {"named", 2, 2, "named \"NAME\" VALUE", &Checker::parse_named},
    {"expr", 2, 2, "expr \"(A:...)\" VALUE", &Checker::parse_expr},
    {"state", 2, 2, "state NAME VALUE", &Checker::parse_state},
    {"click", 3, 6, "click GAUGE X Y [right|over] [hold N]", &Checker::parse_click},
    {"open", 1, 1, "open WINDOW", &Checker::parse_window},
    {"close", 1, 1, "close WINDOW", &Checker::parse_window},
    {"toggle", 1, 1, "toggle WINDOW", &Checker::parse_window},
    {"host", 1, 1, "host passive|active", &Checker::parse_host},
    {"fly", 4, 4, "fly DISTANCE_NM HEIGHT_FT IAS_KT HEADING_DEG", &Checker::parse_fly},
    {"terrain", 1, 2 * TerrainProfile::max_points, "terrain flat | terrain DISTANCE_NM ELEVATION_FT ...", &Checker::parse_terrain},
    {"expect", 3, 3, "expect NAME OP VALUE|NAME", &Checker::parse_expect},
    {"expect-key", 1, 2, "expect-key ID [VALUE]", &Checker::parse_expect_key},
    {"expect-no-key", 1, 2, "expect-no-key ID [VALUE]", &Checker::parse_expect_key},
    {"expect-sound", 2, 4, "expect-sound NAME played [N]|not-played|playing|looping|stopped|volume OP VALUE",
     &Checker::parse_expect_sound},
    {"expect-visible", 2, 2, "expect-visible GAUGE POS", &Checker::parse_expect_visible},
    {"expect-hidden", 2, 2, "expect-hidden GAUGE POS", &Checker::parse_expect_visible},
    {"expect-value", 4, 4, "expect-value GAUGE POS[:AXIS] OP VALUE", &Checker::parse_expect_value},
    {"expect-text", 3, 3, "expect-text GAUGE POS \"TEXT\"", &Checker::parse_expect_text},
    {"expect-window", 2, 2, "expect-window ID open|closed|not-opened", &Checker::parse_expect_window},
    {"expect-named", 3, 3, "expect-named \"NAME\" OP VALUE|NAME", &Checker::parse_expect_named},
    {"print", 1, SIZE_MAX, "print NAME...", &Checker::parse_print},
    {"snapshot", 2, 2, "snapshot WINDOW|GAUGE FILE", &Checker::parse_snapshot},
};

Command Checker::parse(int line, const Words& words) {
    const Word& head = words[0];
    if (head.quoted) fail("a line starts with a command, not a string");
    const auto decl = std::find_if(std::begin(commands), std::end(commands),
                                   [&](const CommandDecl& d) { return d.command == head.text; });
    if (decl == std::end(commands)) fail("unknown command " + quote(head.text));
    check_arg_count(words.size() - 1, decl->min_args, decl->max_args, decl->form);
    Command c;
    c.line = line;
    (this->*decl->parse)(c, words);
    return c;
}

class Runner {
public:
    Runner(const std::string& name, Panel& panel, const ScenarioOptions& options)
        : name_(name), panel_(panel), host_(panel.host()), options_(options), windows_before_(host_.windows()) {}

    bool run(const Command& c) {
        switch (c.op) {
            case Op::frames:
                clear_events();
                panel_.run(static_cast<int>(c.count));
                return true;
            case Op::click: return click(c);
            case Op::set: host_.set(c.id, c.value); return true;
            case Op::named: host_.set_named(c.text, c.value); return true;
            case Op::expr: host_.set_expression(c.text, c.value); return true;
            case Op::state: c.subjects[0].state.set(c.value); return true;
            case Op::window: host_.apply(WindowCommand{c.window_action, c.id, false}); return true;
            case Op::host: host_.set_passive(c.flag); return true;
            case Op::fly: host_.request_placement(c.placement); return true;
            case Op::terrain: host_.set_terrain(c.terrain); return true;
            case Op::expect:
            case Op::expect_named: {
                const Subject& s = c.subjects[0];
                const double seen = s.get(host_);
                const double against = c.operand ? c.operand->get(host_) : c.value;
                if (script::holds(seen, c.compare, against)) return true;
                const std::string operand = c.operand ? c.operand->label() + " (" + format_number(against) + ")"
                                                      : format_number(against);
                return failed(c, s.label() + " " + script::compare_text(c.compare) + " " + operand,
                              format_number(seen));
            }
            case Op::expect_key: return expect_key(c);
            case Op::expect_no_key: {
                int times = 0;
                for (const KeyEventSent& k : host_.log().keys)
                    times += k.id == c.id && (!c.has_value || k.value == static_cast<std::uint32_t>(c.value));
                std::string expected = "no key event " + key_label(c.id);
                if (c.has_value) expected += " with value " + format_number(c.value);
                if (times == 0 && host_.log().keys_dropped > 0) return failed(c, expected, log_full());
                if (times == 0) return true;
                return failed(c, expected, "it sent " + std::to_string(times) + (times == 1 ? " time" : " times"));
            }
            case Op::expect_sound: return expect_sound(c);
            case Op::expect_visible:
            case Op::expect_hidden: {
                const bool want_hidden = c.op == Op::expect_hidden;
                const bool hidden = c.instance->hidden(c.position);
                if (hidden == want_hidden) return true;
                return failed(c, c.gauge + " position " + std::to_string(c.position) +
                                     (want_hidden ? " hidden" : " visible"),
                              hidden ? "hidden" : "visible");
            }
            case Op::expect_value: return expect_value(c);
            case Op::expect_text: {
                const std::string what = c.gauge + " position " + std::to_string(c.position) +
                                         " showing " + quote(c.text);
                const DrawnElement* d = c.instance->drawn(c.position);
                if (!d || !d->drawn) return failed(c, what, not_drawn());
                if (d->text == c.text) return true;
                return failed(c, what, quote(d->text));
            }
            case Op::expect_window: {
                if (c.text == "not-opened") return expect_not_opened(c);
                const bool open = host_.window_open(c.id);
                if (open == c.flag) return true;
                return failed(c, "window " + std::to_string(c.id) + (c.flag ? " open" : " closed"),
                              open ? "open" : "closed");
            }
            case Op::print: {
                for (const Subject& s : c.subjects) out() << s.label() << " = " << format_number(s.get(host_)) << '\n';
                return true;
            }
            case Op::snapshot: {
                std::string why;
                if (options_.snapshots && options_.snapshots->take(c.text, c.file, &why)) return true;
                out() << where(c) << (name_.empty() ? "error: " : "") << "snapshot " << c.text << ": " << why << '\n';
                ++run_errors_;
                return false;
            }
        }
        return true;
    }

    // With no output stream given, messages go to a stream without a buffer, which discards them.
    // Callers can write without testing for null.
    std::ostream& out() { return options_.out ? *options_.out : null_; }
    // Lines that could not be carried out (a snapshot not written): script errors found
    // while running.
    int run_errors() const { return run_errors_; }

    // A command's events: the host's log and the sound calls. What the log cannot show
    // again is kept: the windows as the command found them, and each sound buffer's volume.
    void clear_events() {
        host_.log().clear();
        windows_before_ = host_.windows();
        for (const SoundCall& call : sound_calls(panel_.module())) follow_volume(buffer_volumes_, call);
        clear_sound_calls(panel_.module());
    }

private:
    // "name:LINE: " before a message about a script's line; nothing for a console line.
    std::string where(const Command& c) const {
        return name_.empty() ? std::string() : name_ + ':' + std::to_string(c.line) + ": ";
    }

    // Tells a script that has not run an update yet from an element that the last pass left out.
    std::string not_drawn() const {
        return panel_.updates_done() == 0 ? "no drawing pass yet (no update has run)"
                                          : "not drawn in the last drawing pass";
    }

    // Returns false each time, so an expectation can report and give its result in one return
    // statement.
    bool failed(const Command& c, const std::string& expected, const std::string& seen) {
        out() << where(c) << "expected " << expected << ", seen " << seen << '\n';
        return false;
    }

    // What an expect line about key events says when the command sent more than the log
    // keeps: it cannot tell.
    std::string log_full() const {
        const EventLog& log = host_.log();
        return "too many to tell: the log kept the first " + std::to_string(log.keys.size()) + " of the " +
               std::to_string(log.keys_sent()) + " key events this command sent (split it into shorter ones)";
    }

    // A buffer plays at full volume (0) until a volume call sets it.
    static void follow_volume(std::map<int, std::int32_t>& volumes, const SoundCall& call) {
        if (call.kind == kt7m::sound_call::volume) volumes[call.buffer] = call.value;
        else if (call.kind == kt7m::sound_call::release) volumes.erase(call.buffer);
    }

    // The window commands of the last frames, seconds or click command, replayed from the
    // windows as that command found them: did one of them open the closed window?
    bool expect_not_opened(const Command& c) {
        const std::string expected = "window " + std::to_string(c.id) + " not opened";
        const auto was = windows_before_.find(c.id);
        bool open = was != windows_before_.end() && was->second;
        const EventLog& log = host_.log();
        for (const WindowCommand& w : log.windows) {
            if (w.window != c.id) continue;
            const bool before = open;
            open = w.action == WindowAction::open || (w.action == WindowAction::toggle && !open);
            if (!before && open)
                return failed(c, expected,
                              std::string("it opened by ") + (w.action == WindowAction::open ? "an open" : "a toggle") +
                                  (w.from_service ? " (the window service)" : " (key event)"));
        }
        if (log.windows_dropped > 0)
            return failed(c, expected,
                          "too many to tell: the log kept the first " + std::to_string(log.windows.size()) + " of the " +
                              std::to_string(log.windows_sent()) + " window commands this command sent");
        return true;
    }

    bool expect_sound(const Command& c) {
        const std::string name = sound_name(c.position);
        const std::string expected = "sound " + name + " " + c.text;
        const char* device = sound_device(panel_.module());
        if (!device)
            return failed(c, expected, panel_.module().probe() ? "a module without a sound player"
                                                               : "no state probe (the shipped build)");
        if (std::string_view(device) != "record")
            return failed(c, expected, std::string("the ") + device +
                                           " sound device, which records nothing (run with --audio record)");
        const kt7m::word state = sound_state(panel_.module(), c.position);
        if (c.text == "played" || c.text == "not-played" || c.text == "volume") return expect_plays(c, state);
        const bool playing = state & kt7m::sound_call::playing;
        const bool looping = state & kt7m::sound_call::looping;
        const bool holds = c.text == "playing" ? playing : c.text == "looping" ? looping : !playing;
        if (holds) return true;
        const char* seen = !(state & kt7m::sound_call::loaded) ? "not loaded"
                           : looping                           ? "looping"
                           : playing                           ? "playing once"
                                                               : "stopped";
        return failed(c, expected, seen);
    }

    // The play calls since the last frames, seconds or click command: whether there were
    // any, how many, or the volume of the last one.
    bool expect_plays(const Command& c, kt7m::word state) {
        const std::string name = sound_name(c.position);
        int plays = 0;
        std::optional<std::int32_t> last_volume;
        std::map<int, std::int32_t> volumes = buffer_volumes_;
        for (const SoundCall& call : sound_calls(panel_.module())) {
            follow_volume(volumes, call);
            if (call.kind != kt7m::sound_call::play || call.sound != c.position) continue;
            ++plays;
            const auto v = volumes.find(call.buffer);
            last_volume = v == volumes.end() ? 0 : v->second;
        }
        const std::string times = std::to_string(plays) + (plays == 1 ? " play call" : " play calls");
        const std::string none = (state & kt7m::sound_call::loaded) ? "no play call" : "it is not loaded";
        if (c.text == "not-played") return plays == 0 || failed(c, "sound " + name + " not played", times);
        if (c.text == "volume") {
            const std::string expected = "sound " + name + " played at volume " + script::compare_text(c.compare) +
                                         " " + format_number(c.value);
            if (!last_volume) return failed(c, expected, none);
            if (script::holds(*last_volume, c.compare, c.value)) return true;
            return failed(c, expected, "volume " + std::to_string(*last_volume) + " at its last play call");
        }
        if (c.has_value) {
            if (plays == c.count) return true;
            return failed(c, "sound " + name + " played " + std::to_string(c.count) + (c.count == 1 ? " time" : " times"),
                          plays == 0 ? none : times);
        }
        return plays > 0 || failed(c, "sound " + name + " played", none);
    }

    bool click(const Command& c) {
        // Must precede the click, or the events it sends would be wiped before an expectation
        // could read them.
        clear_events();
        const ClickResult r = panel_.click(*c.instance, c.x, c.y, c.button, static_cast<int>(c.count));
        if (!r.handled) {
            const char* button = c.button == MouseButton::right ? "right click"
                                 : c.button == MouseButton::over ? "mouse-over" : "left click";
            out() << where(c) << "note: no mouse area of " << c.gauge << " takes a "
                  << button << " at (" << c.x << ", " << c.y << ")\n";
        }
        return true;
    }

    // Passes on the first kept event with the right identifier and, if one was asked for, the
    // right value, so dropped events matter only when no match is found. The rest builds the
    // message, from the most telling reason down.
    bool expect_key(const Command& c) {
        std::vector<std::uint32_t> values;
        for (const KeyEventSent& k : host_.log().keys)
            if (k.id == c.id) {
                if (!c.has_value || k.value == static_cast<std::uint32_t>(c.value)) return true;
                // Reached only when a value was asked for and this one differs, so the list holds
                // the wrong values in the order they were sent.
                values.push_back(k.value);
            }
        std::string expected = "key event " + key_label(c.id);
        if (c.has_value) expected += " with value " + format_number(c.value);
        std::string seen;
        if (host_.log().keys_dropped > 0) {
            seen = log_full();
        } else if (!values.empty()) {
            // With values 1 and 2 seen, the text becomes "it with values 1, 2". At most eight are
            // listed, then an ellipsis.
            seen = "it with value";
            seen += values.size() == 1 ? " " : "s ";
            for (std::size_t i = 0; i < values.size() && i < 8; ++i)
                seen += (i ? ", " : "") + std::to_string(values[i]);
            if (values.size() > 8) seen += ", ...";
        } else if (host_.log().keys.empty()) {
            seen = "no key events";
        } else {
            seen = "only ";
            std::vector<std::uint32_t> ids;
            // Each identifier is listed once, in the order it first appeared, so a key repeated on
            // every update does not fill the message; six are shown at most.
            for (const KeyEventSent& k : host_.log().keys)
                if (std::find(ids.begin(), ids.end(), k.id) == ids.end()) ids.push_back(k.id);
            for (std::size_t i = 0; i < ids.size() && i < 6; ++i) seen += (i ? ", " : "") + key_label(ids[i]);
            if (ids.size() > 6) seen += ", ...";
        }
        return failed(c, expected, seen);
    }

    bool expect_value(const Command& c) {
        const kt7m::ElementKind kind = c.instance->element(c.position)->header.kind;
        // Needles and strings have one value, so their axis is left out of the message; other
        // kinds show it, as in "position 3:y", even when the script relied on the default.
        const bool one_value = kind == kt7m::ElementKind::needle || kind == kt7m::ElementKind::string;
        const std::string what = c.gauge + " position " + std::to_string(c.position) +
                                 (one_value ? "" : std::string(":") + axis_name(c.axis)) + " " +
                                 script::compare_text(c.compare) + " " + format_number(c.value);
        const DrawnElement* d = c.instance->drawn(c.position);
        if (!d || !d->drawn) return failed(c, what, not_drawn());
        // A drawn element may still have recorded nothing on this axis; its stored number is then
        // not compared.
        if (!d->has_value[c.axis])
            return failed(c, what, std::string("no value on axis ") + axis_name(c.axis) + " in the last drawing pass");
        const double seen = d->values[c.axis];
        if (script::holds(seen, c.compare, c.value)) return true;
        return failed(c, what, format_number(seen));
    }

    const std::string& name_;
    Panel& panel_;
    HostModel& host_;
    const ScenarioOptions& options_;
    std::ostream null_{nullptr};
    int run_errors_ = 0;
    std::map<std::uint32_t, bool> windows_before_;  // as the last frames, seconds or click found them
    std::map<int, std::int32_t> buffer_volumes_;    // by buffer, as the calls before those kept left them
};

// One line per update, built in a buffer that keeps its room from update to update.
void write_trace(std::ostream& trace, std::string& line, Panel& panel,
                 const std::vector<std::pair<std::string, Subject>>& watch) {
    const HostModel& host = panel.host();
    // Events come from the panel's record of the last update, not from the host's log, which the
    // expectations read and which covers a whole command.
    const EventLog& log = panel.last_update();
    line.clear();
    line += "{\"update\":";
    script::append_integer(line, panel.updates_done());
    line += ",\"tick18\":";
    script::append_json_number(line, host.get(1));
    line += ",\"keys\":[";
    for (std::size_t i = 0; i < log.keys.size(); ++i) {
        const KeyEventSent& k = log.keys[i];
        const KeyEventInfo* info = key_event(k.id);
        char id[16];
        // A 32-bit number needs at most eight hex digits, so the conversion cannot run out of
        // room. to_chars adds no terminating NUL, which is why the digits are appended by length.
        const auto hex_end = std::to_chars(id, id + sizeof id, k.id, 16).ptr;
        line += i ? ",{\"id\":\"0x" : "{\"id\":\"0x";
        line.append(id, static_cast<std::size_t>(hex_end - id));
        line += "\",\"name\":";
        // An identifier that is not in the catalogue is still traced, with null for its name.
        if (info)
            script::append_json_string(line, info->name);
        else
            line += "null";
        line += ",\"value\":";
        script::append_integer(line, k.value);
        line += '}';
    }
    line += "],\"windows\":[";
    for (std::size_t i = 0; i < log.windows.size(); ++i) {
        const WindowCommand& w = log.windows[i];
        const char* action = w.action == WindowAction::open ? "open"
                             : w.action == WindowAction::close ? "close" : "toggle";
        line += i ? ",{\"action\":\"" : "{\"action\":\"";
        line += action;
        line += "\",\"window\":";
        script::append_integer(line, w.window);
        line += '}';
    }
    line += "],\"sounds\":";
    append_sound_calls_json(line, panel.last_sounds());
    line += ",\"watch\":{";
    for (std::size_t i = 0; i < watch.size(); ++i) {
        if (i) line += ',';
        script::append_json_string(line, watch[i].first);
        line += ':';
        // Read while the observer runs, so the value is the one just after the update.
        script::append_json_number(line, watch[i].second.get(host));
    }
    line += "}}\n";
    trace.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace

namespace {

// The first pass: the whole script and the watch list, every error reported to `out`.
// Returns the number of errors.
int check_all(const std::string& text, const std::string& name, Panel& panel, const ScenarioOptions& options,
              std::ostream& out, std::vector<Command>& commands,
              std::vector<std::pair<std::string, Subject>>& watch) {
    Checker checker(panel, options.snapshots);
    int errors = 0;
    for (const std::string& w : options.watch) {
        try {
            // The lookup finishes before anything is added, so a name that fails leaves no entry.
            // The pair keeps the name as given, "named:" prefix included, and that becomes its key
            // in the trace.
            watch.emplace_back(w, checker.watch(w));
        } catch (const LineError& e) {
            out << name << ": watch " << quote(w) << ": " << e.reason << '\n';
            ++errors;
        }
    }
    // An editor's byte-order mark is not part of the first command.
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    int line = 0;
    // "a\nb" gives lines at 0 and 2, then start is 4, past the size of 3, and the loop ends. A
    // text ending in a newline yields one last empty line, which is skipped below.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Counted before blank lines are skipped, so the numbers match what an editor shows.
        ++line;
        const std::string_view source(text.data() + start, end - start);
        // Moved on before the line is parsed, so neither the continue nor a caught error can make
        // the loop read the same line again.
        start = end + 1;
        try {
            if (source.find('\0') != std::string_view::npos) fail("a NUL byte in the line");
            const auto words = script::split_line(source);
            if (!words) fail(words.error);
            if (words.value.empty()) continue;
            commands.push_back(checker.parse(line, words.value));
        } catch (const LineError& e) {
            out << name << ':' << line << ": " << e.reason << '\n';
            ++errors;
        }
    }
    return errors;
}

}  // namespace

// Runs the first pass and drops the commands it built: names are resolved against the panel, but
// no command is carried out.
ScenarioStatus check_scenario(const std::string& text, const std::string& name, Panel& panel, std::ostream& out) {
    std::vector<Command> commands;
    std::vector<std::pair<std::string, Subject>> watch;
    return check_all(text, name, panel, ScenarioOptions{}, out, commands, watch) ? ScenarioStatus::script_error
                                                                                 : ScenarioStatus::passed;
}

ScenarioStatus run_scenario(const std::string& text, const std::string& name, Panel& panel,
                            const ScenarioOptions& options) {
    // Takes the messages when the caller gave no stream, so the code below can write to out in
    // either case.
    std::ostringstream sink;
    std::ostream& out = options.out ? *options.out : sink;

    std::vector<Command> commands;
    std::vector<std::pair<std::string, Subject>> watch;
    // One bad line or watch name is enough to stop here, before the observer is set or any command
    // has run.
    if (check_all(text, name, panel, options, out, commands, watch)) return ScenarioStatus::script_error;

    // Second pass: run it.
    Runner runner(name, panel, options);
    if (options.trace) {
        std::ostream* trace = options.trace;
        // The observer refers to the local watch list and owns its line buffer, which moves into
        // the closure and is reused from one update to the next; the lambda is mutable for that
        // reason.
        panel.set_observer([trace, &watch, line = std::string()](Panel& p) mutable { write_trace(*trace, line, p, watch); });
    }
    struct ObserverReset {
        Panel& panel;
        bool active;
        // Takes the observer off on every way out, an exception included. As reset is declared
        // after watch, it is destroyed first, so the panel cannot be left with a closure that
        // refers to a list already gone.
        ~ObserverReset() {
            if (active) panel.set_observer(nullptr);
        }
    } reset{panel, options.trace != nullptr};

    int failures = 0;
    for (const Command& c : commands)
        if (!runner.run(c)) ++failures;
    failures -= runner.run_errors();
    // A line that could not be carried out outranks failed expectations: with both present the
    // status is script_error, and only this summary is printed.
    if (runner.run_errors()) {
        out << name << ": " << runner.run_errors() << (runner.run_errors() == 1 ? " line" : " lines")
            << " could not be carried out\n";
        return ScenarioStatus::script_error;
    }
    if (failures) {
        out << name << ": " << failures << (failures == 1 ? " expectation" : " expectations") << " failed\n";
        return ScenarioStatus::failed;
    }
    return ScenarioStatus::passed;
}

// ---- One line at a time ---------------------------------------------------------------------

struct ScenarioSession::Impl {
    // The runner gets a reference to options, so the stream and snapshots filled in by the body
    // reach it although it was constructed earlier.
    Impl(Panel& p, std::ostream& o, Snapshots* s) : panel(p), out(o), checker(p, s), runner(name, p, options) {
        options.out = &o;
        options.snapshots = s;
    }
    Panel& panel;
    std::ostream& out;
    const std::string name;  // empty: messages without a place
    ScenarioOptions options;
    // The runner below refers to name and options in this same object, so an Impl must stay where
    // it was created; the session holds it through a pointer.
    Checker checker;
    Runner runner;
};

ScenarioSession::ScenarioSession(Panel& panel, std::ostream& out, Snapshots* snapshots)
    : impl_(std::make_unique<Impl>(panel, out, snapshots)) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs that to delete it.
ScenarioSession::~ScenarioSession() = default;

void ScenarioSession::clear_events() { impl_->runner.clear_events(); }

// Checks and runs one line at once, so its names are resolved against the panel as earlier lines
// left it. The runner lives as long as the session, and the event logs stay until the next frames,
// seconds or click, so an expectation may be typed lines later.
ScenarioSession::Result ScenarioSession::run_line(std::string_view source) {
    Command command;
    try {
        if (source.find('\0') != std::string_view::npos) fail("a NUL byte in the line");
        const auto words = script::split_line(source);
        if (!words) fail(words.error);
        if (words.value.empty()) return Result::nothing;
        // The line number 0 is not shown, since the session's empty name leaves the place out of
        // messages.
        command = impl_->checker.parse(0, words.value);
    } catch (const LineError& e) {
        impl_->out << "error: " << e.reason << '\n';
        return Result::error;
    }
    // The runner's count adds up over the session, so the difference matters: from 2 to 3 this
    // line was an error, while a count still at 2 after a false result means a failed expectation.
    const int errors_before = impl_->runner.run_errors();
    if (impl_->runner.run(command)) return Result::done;
    return impl_->runner.run_errors() > errors_before ? Result::error : Result::failed;
}

// Returns an empty string on success, or else the reason, in which case label and read are left as
// they were.
std::string ScenarioSession::variable(const std::string& name, std::string& label, std::function<double()>& read) {
    try {
        // A name in quotes is rewritten to the watch form: "FOO" with its quotes becomes
        // named:FOO. The size test keeps a lone quote character from counting as both the opening
        // and the closing one.
        Subject s = name.size() >= 2 && name.front() == '"' && name.back() == '"'
                        ? impl_->checker.watch("named:" + name.substr(1, name.size() - 2))
                        : impl_->checker.watch(name);
        label = s.label();
        const HostModel* host = &impl_->panel.host();
        // The function owns its copy of the subject but points at the panel's host, so it must not
        // be called after the panel is gone. Each call reads the current value.
        read = [s = std::move(s), host] { return s.get(*host); };
        return {};
    } catch (const LineError& e) {
        return e.reason;
    }
}

}  // namespace panelhost
