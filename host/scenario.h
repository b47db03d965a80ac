// Scenario scripts: one command a line, '#' starts a comment.
//
//     frames N | seconds S | set NAME|TOKEN VALUE | named "NAME" VALUE
//     expr "(A:...)" VALUE | state NAME VALUE | open|close|toggle WINDOW
//     click GAUGE X Y [right|over] [hold N] | host passive|active
//     expect NAME OP VALUE | expect-key ID [VALUE] | expect-no-key ID
//     expect-sound NAME played|playing|looping|stopped
//     expect-visible GAUGE POS | expect-hidden GAUGE POS
//     expect-value GAUGE POS[:AXIS] OP VALUE | expect-text GAUGE POS "TEXT"
//     expect-window ID open|closed | expect-named "NAME" OP VALUE | print NAME...
//
// The event log is cleared at the start of each frames, seconds and click command;
// expect lines about events look at what the last such command produced. The whole
// script is checked before anything runs, so a script error never leaves half a run.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "panel.h"

namespace panelhost {

enum class ScenarioStatus : int {
    passed = 0,    // every expectation held
    failed = 1,    // an expectation failed (line, expected, seen)
    script_error = 2,  // line number and reason
};

struct ScenarioOptions {
    std::vector<std::string> watch;  // variables written to the trace each update
    std::ostream* trace = nullptr;   // one JSON object per update, or null
    std::ostream* out = nullptr;     // print output and failure reports
};

// Runs `script` (its text; `name` is used in messages) against the panel.
ScenarioStatus run_scenario(const std::string& script, const std::string& name, Panel& panel,
                            const ScenarioOptions& options);

}  // namespace panelhost
