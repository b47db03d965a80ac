// The interactive cockpit: a console in which every line is a command of the scenario
// language, run at once on the panel, or one of the console's own commands (help, quit,
// pause, run, speed, windows, show, areas, watch, unwatch, status, flight). The cockpit's clock
// runs in the background, in real time times the speed: whoever drives the console tells
// it how much real time has passed (elapse), so tests can drive it with a clock of their
// own. Nothing typed here reads a file but a flight of the aircraft's, by a bare name
// from its flights directory; the only file written is a `snapshot`, by a bare file name
// into the snapshot directory.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "panel.h"
#include "flight_player.h"
#include "panel_config.h"
#include "scenario.h"
#include "scenario_parse.h"
#include "snapshot.h"

namespace panelhost {

struct ConsoleOptions {
    const PanelConfig* config = nullptr;  // window titles and placements; null: none read
    bool prompt = false;                  // print "> " before each line (a terminal)
    bool running = true;                  // the clock runs from the start
    double speed = 1.0;
    Snapshots* snapshots = nullptr;       // `snapshot` lines; null: not offered
    // Held around every line and every elapse: others (the web server's threads) share
    // the panel through it. Null: the console has the panel to itself.
    std::mutex* lock = nullptr;
    // Starts the web server on "[ADDR:]PORT" for the `serve` command; returns the line to
    // print (the address, or what went wrong). Empty: the console has no `serve`.
    std::function<std::string(const std::string& address)> serve;
    // The aircraft's flights (`flight NAME` plays NAME.scn from there). Empty: no flights.
    std::string flights_dir;
};

class Console {
public:
    static constexpr double min_speed = 0.1;
    static constexpr double max_speed = 100.0;
    // Changes are reported at most this often, in real seconds.
    static constexpr double watch_interval = 0.25;
    // While the clock runs the host's event log would grow without end; past this many
    // key events it is cleared (expect-key then sees what came after).
    static constexpr std::size_t event_log_limit = 1u << 16;

    Console(Panel& panel, std::ostream& out, ConsoleOptions options = {});

    enum class Next { go_on, quit };
    // One line typed by the person. Errors are reported and the console goes on.
    Next execute(std::string_view line);

    // `real_seconds` of real time have passed: runs the updates that makes due while the
    // clock runs (at most one real second's worth at once: a machine that fell behind
    // does not race to catch up) and reports watched changes. Returns the updates run.
    int elapse(double real_seconds);
    // Real seconds until the next update is due (a quarter second while paused, so that
    // watches are still looked at).
    double until_next_update() const;

    bool running() const { return running_; }
    double speed() const { return speed_; }
    // What pause, run and speed do, for other controls of the same clock (the web page).
    // set_speed refuses a factor outside min_speed..max_speed (and NaN).
    void set_running(bool running);
    bool set_speed(double speed);
    // The simulated time as the console prints it: "12.50 s (225 updates)".
    std::string time_text() const;

    // Starts playing the aircraft's flight `name` on the clock, as `flight NAME` does (for
    // the page, under the lock); returns the reason when it cannot.
    std::string start_flight(const std::string& name);
    void stop_flight() { player_.stop(); }
    std::vector<std::string> flights() const { return FlightPlayer::list(options_.flights_dir); }
    // The flight being played, or empty.
    std::string flight_playing() const { return player_.playing() ? player_.name() : std::string(); }

    // Adds variables to the watch list, as `watch` does; returns false if one was unknown.
    bool watch(const std::vector<std::string>& names);

    void greet();     // what this is and how to leave
    void prompt();    // "> " when prompting
    void farewell();  // the last line
    // A line longer than the console takes was thrown away.
    void line_too_long(std::size_t limit);

private:
    struct Watch {
        std::string name;   // as typed
        std::string label;  // as printed
        std::function<double()> read;
        double last = 0;
    };

    bool console_command(const std::vector<script::Word>& words, Next& next);
    void help();
    void windows();
    void show(const std::string& gauge);
    void areas(const std::string& gauge);
    void status();
    void unwatch(const std::vector<script::Word>& words);
    void flight(const std::vector<script::Word>& words);
    bool report_watches();  // true when it printed
    Instance* instance(const std::string& gauge);
    std::string window_label(std::uint32_t ident) const;
    Next execute_locked(std::string_view line);
    int elapse_locked(double real_seconds);
    void error(const std::string& reason);

    Panel& panel_;
    std::ostream& out_;
    ConsoleOptions options_;
    ScenarioSession session_;
    bool running_;
    double speed_;
    double pending_ = 0;            // fraction of an update due
    double since_report_ = 0;       // real seconds since watches were last looked at
    std::vector<Watch> watches_;
    bool at_prompt_ = false;        // the prompt is the last thing printed
    FlightPlayer player_;
};

// Reads lines from `in` until quit or its end, running the console between them: the
// clock moves by the real time each line took to arrive, so the cockpit runs only between
// commands. The fallback where input cannot be waited on with a timeout.
// `now` gives real time in seconds (a steady clock when empty).
int run_console(Console& console, std::istream& in, const std::function<double()>& now = {});

// Runs the cockpit's clock with no input at all until `stop` becomes true (a signal);
// returns 0.
int run_console_until(Console& console, const std::atomic<bool>& stop, const std::function<double()>& now = {});

#if !defined(_WIN32)
// Reads lines from the file descriptor with poll(), so the cockpit runs in real time while
// the person types. Ends at quit or at the end of input; returns 0.
int run_console_fd(Console& console, int fd, const std::function<double()>& now = {});
#else
// The Windows console: waits on the console input handle between updates; while a line is
// being typed the clock stands still and catches up afterwards (at most a second).
int run_console_windows(Console& console);
#endif

}  // namespace panelhost
