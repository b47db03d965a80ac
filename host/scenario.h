// Scenario scripts: one command a line, '#' starts a comment.
//
//     frames N | seconds S | set NAME|TOKEN VALUE | named "NAME" VALUE
//     expr "(A:...)" VALUE | state NAME VALUE | open|close|toggle WINDOW
//     click GAUGE X Y [right|over] [hold N] | host passive|active
//     expect NAME OP VALUE|NAME | expect-key ID [VALUE] | expect-no-key ID [VALUE]
//     expect-sound NAME played [N]|not-played|playing|looping|stopped|volume OP VALUE
//     expect-visible GAUGE POS | expect-hidden GAUGE POS
//     expect-value GAUGE POS[:AXIS] OP VALUE | expect-text GAUGE POS "TEXT"
//     expect-window ID open|closed|not-opened | expect-named "NAME" OP VALUE|NAME
//     print NAME...
//     snapshot WINDOW|GAUGE FILE | fly DISTANCE_NM HEIGHT_FT IAS_KT HEADING_DEG
//     terrain flat | terrain DISTANCE_NM ELEVATION_FT [DISTANCE_NM ELEVATION_FT ...]
//
// The event log is cleared at the start of each frames, seconds and click command;
// expect lines about events look at what the last such command produced. The whole
// script is checked before anything runs, so a script error never leaves half a run.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "panel.h"

namespace panelhost {

class Snapshots;

enum class ScenarioStatus : int {
    passed = 0,    // every expectation held
    failed = 1,    // an expectation failed (line, expected, seen)
    script_error = 2,  // line number and reason
};

struct ScenarioOptions {
    std::vector<std::string> watch;  // variables written to the trace each update
    std::ostream* trace = nullptr;   // one JSON object per update, or null
    std::ostream* out = nullptr;     // print output and failure reports
    // Draws `snapshot` lines; null: a script with one is a script error.
    Snapshots* snapshots = nullptr;
};

// Runs `script` (its text; `name` is used in messages) against the panel.
ScenarioStatus run_scenario(const std::string& script, const std::string& name, Panel& panel,
                            const ScenarioOptions& options);

// Checks every line of `script` as run_scenario does before it runs anything, reporting
// each error to `out`, and runs nothing: passed or script_error.
ScenarioStatus check_scenario(const std::string& script, const std::string& name, Panel& panel, std::ostream& out);

// The same language one line at a time, for the console: each line is checked and, when it
// is sound, run at once on the panel, exactly as the line would run in a script. Messages
// carry no file name or line number.
class ScenarioSession {
public:
    ScenarioSession(Panel& panel, std::ostream& out, Snapshots* snapshots = nullptr);
    ~ScenarioSession();
    ScenarioSession(const ScenarioSession&) = delete;
    ScenarioSession& operator=(const ScenarioSession&) = delete;

    enum class Result {
        nothing,   // a blank line or a comment
        done,      // it ran (and an expectation held)
        failed,    // an expectation failed; the report went to out
        error,     // the line is not a command, or it could not be carried out (a
                   // snapshot not written); the reason went to out
    };
    Result run_line(std::string_view line);

    // Starts a new command's events, as a frames, seconds or click line does: for a caller
    // that runs the updates of such a line itself.
    void clear_events();

    // A variable named as `print` and --watch name it: aircraft state, a host variable by
    // its catalogue name, or a named variable as "NAME" or named:NAME. Fills the label it
    // prints under and a reader; returns the reason when there is no such variable.
    std::string variable(const std::string& name, std::string& label, std::function<double()>& read);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace panelhost
