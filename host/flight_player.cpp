#include "flight_player.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "scenario_parse.h"
#include "sound_log.h"
#include "text_echo.h"

namespace panelhost {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view flight_extension = ".scn";
constexpr std::size_t max_name = 64;

bool bare_name(std::string_view name) {
    if (name.empty() || name.size() > max_name) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// The updates a `frames N` or `seconds S` line waits, or -1 for any other line (and for a
// broken one, which the session then reports as it would any line).
long long wait_of(const std::vector<script::Word>& words) {
    if (words.size() != 2 || words[0].quoted || words[1].quoted) return -1;
    if (words[0].text == "frames") {
        const auto n = script::parse_integer(words[1].text, 0, INT_MAX, "frames");
        return n ? n.value : -1;
    }
    if (words[0].text == "seconds") {
        const auto s = script::parse_number(words[1].text);
        if (!s) return -1;
        const auto n = script::seconds_to_updates(s.value, updates_per_second);
        return n ? n.value : -1;
    }
    return -1;
}

}  // namespace

std::vector<std::string> FlightPlayer::list(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string stem = p.stem().string();
        if (p.extension() == flight_extension && bare_name(stem) && it->is_regular_file(ec)) names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FlightPlayer::read(const std::string& dir, std::string_view name, std::string& text) {
    if (!bare_name(name))
        return "a flight is named by letters, digits, '-' and '_' only (at most 64), not " + quote_echo(name);
    if (dir.empty()) return "there is no flights directory";
    const fs::path path = fs::path(dir) / (std::string(name) + std::string(flight_extension));
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return "no flight " + std::string(name) + " in " + dir;
    const auto size = fs::file_size(path, ec);
    if (ec || size > max_flight_bytes) return "the flight " + std::string(name) + " is too large to be one";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the flight " + std::string(name);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return {};
}

bool FlightPlayer::start(Panel& panel, const std::string& name, const std::string& text, std::ostream& out) {
    if (check_scenario(text, "flight " + name, panel, out) != ScenarioStatus::passed) return false;
    stop();
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines_.push_back(std::move(line));
    name_ = name;
    failed_ = errors_ = unheard_ = 0;
    playing_ = true;
    return true;
}

int FlightPlayer::advance(ScenarioSession& session, Panel& panel, int due, std::ostream& out) {
    int ran = 0;
    while (playing_) {
        if (wait_ > 0) {
            const int n = static_cast<int>(std::min<long long>(wait_, due - ran));
            if (n == 0) break;
            panel.run(n);
            ran += n;
            wait_ -= n;
            continue;
        }
        if (next_ >= lines_.size()) {
            playing_ = false;
            out << "flight " << name_ << ": done";
            if (failed_ || errors_)
                out << ", " << failed_ << (failed_ == 1 ? " expectation" : " expectations") << " failed, " << errors_
                    << (errors_ == 1 ? " line" : " lines") << " not carried out";
            if (unheard_) out << " (" << unheard_ << " sound checks left out: they need the recording device)";
            out << '\n';
            break;
        }
        const std::size_t number = ++next_;
        const std::string& line = lines_[number - 1];
        const auto words = script::split_line(line);
        if (words && !words.value.empty()) {
            if (const long long wait = wait_of(words.value); wait >= 0) {
                // As in a script, what an expect-key or expect-sound sees is this wait's.
                session.clear_events();
                wait_ = wait;
                continue;
            }
            const char* device = sound_device(panel.module());
            if (!words.value[0].quoted && words.value[0].text == "expect-sound" &&
                !(device && std::string_view(device) == "record")) {
                ++unheard_;
                continue;
            }
        }
        const ScenarioSession::Result r = session.run_line(line);
        if (r == ScenarioSession::Result::failed || r == ScenarioSession::Result::error) {
            (r == ScenarioSession::Result::failed ? failed_ : errors_) += 1;
            out << "  (flight " << name_ << ", line " << number << ")\n";
        }
    }
    return ran;
}

}  // namespace panelhost
