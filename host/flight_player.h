// A flight script played on the live cockpit's clock, for the console and the browser
// cockpit: its commands run as they come, and its `frames` and `seconds` wait for the
// cockpit's own clock, so a flight is watched at the clock's speed (`speed 8`: eight
// times faster than real time) instead of being over before it is seen.
//
// Flights are read by a bare name from one directory (the aircraft's `flights`, beside
// panelhost): letters, digits, '-' and '_', to which ".scn" is added, so nothing typed at the
// console or sent by the page can name any other file.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "panel.h"
#include "scenario.h"

namespace panelhost {

class FlightPlayer {
public:
    // A flight file larger than this is refused (the flights are a few kilobytes).
    static constexpr std::size_t max_flight_bytes = 1 << 20;

    // The flights in `dir`, by name, sorted; empty when there is no such directory.
    static std::vector<std::string> list(const std::string& dir);
    // Reads flight `name` of `dir` into `text`; returns the reason when it cannot.
    static std::string read(const std::string& dir, std::string_view name, std::string& text);

    // Checks the whole flight against the panel (errors to `out`, with the flight's name and
    // line) and, when it is sound, starts playing it in place of any flight in progress.
    bool start(Panel& panel, const std::string& name, const std::string& text, std::ostream& out);
    void stop() { lines_.clear(), next_ = 0, wait_ = 0, playing_ = false; }
    bool playing() const { return playing_; }
    const std::string& name() const { return name_; }

    // Runs up to `due` updates of the flight and the commands between them through
    // `session`; when the flight ends, reports how it went to `out`. Returns the updates
    // run, fewer than `due` when the flight ended on the way.
    int advance(ScenarioSession& session, Panel& panel, int due, std::ostream& out);

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;  // the next line to run
    long long wait_ = 0;    // updates the current frames or seconds still waits
    bool playing_ = false;
    std::string name_;
    int failed_ = 0, errors_ = 0, unheard_ = 0;
};

}  // namespace panelhost
