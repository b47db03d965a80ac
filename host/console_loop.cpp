// The console's input loops: where the lines come from and how the clock moves between
// them.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "console.h"

namespace panelhost {
namespace {

// A line longer than this is thrown away unread (nobody types it; a stray binary paste).
constexpr std::size_t max_line = 1 << 16;

// The returned clock counts from the moment it is made; a steady clock is used because it does not
// jump when the system time is changed.
std::function<double()> real_clock(const std::function<double()>& now) {
    if (now) return now;
    const auto start = std::chrono::steady_clock::now();
    return [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

// Lets the clock catch up with real time since the last call.
struct Ticker {
    // Must stay declared before `last`: members are initialised in declaration order, and `last`
    // takes its first reading by calling this one.
    std::function<double()> now;
    double last;
    explicit Ticker(const std::function<double()>& clock) : now(real_clock(clock)), last(now()) {}
    void tick(Console& console) {
        // One reading serves both as the end of this interval and the start of the next, so time
        // spent inside elapse is counted by the following tick.
        const double t = now();
        console.elapse(t - last);
        last = t;
    }
};

// One typed line: false when it ends the session.
bool take_line(Console& console, const std::string& line) {
    if (line.size() > max_line) {
        console.line_too_long(max_line);
        return true;
    }
    return console.execute(line) != Console::Next::quit;
}

}  // namespace

int run_console(Console& console, std::istream& in, const std::function<double()>& now) {
    Ticker ticker(now);
    std::string line;
    console.prompt();
    while (std::getline(in, line)) {
        // Ticking before the line runs lets the command act on a panel already brought up to the
        // moment it arrived.
        ticker.tick(console);
        if (!take_line(console, line)) break;
        console.prompt();
    }
    console.farewell();
    return 0;
}

int run_console_until(Console& console, const std::atomic<bool>& stop, const std::function<double()>& now) {
    Ticker ticker(now);
    while (!stop) {
        // The upper bound limits each sleep to about a tenth of a second, so `stop` is looked at
        // regularly even while paused; the lower one keeps the loop from spinning.
        const double wait = std::clamp(console.until_next_update(), 0.001, 0.1);
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        ticker.tick(console);
    }
    console.farewell();
    return 0;
}

#if !defined(_WIN32)

int run_console_fd(Console& console, int fd, const std::function<double()>& now) {
    Ticker ticker(now);
    std::string pending;
    bool discarding = false;  // the rest of a line that was too long
    bool end = false;
    console.prompt();
    while (!end) {
        // Rounded up so that a wait of 0.4 ms becomes 1 ms; a timeout of 0 would make poll return
        // at once and the loop spin.
        const int timeout_ms =
            std::clamp(static_cast<int>(std::ceil(console.until_next_update() * 1000.0)), 1, 1000);
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeout_ms);
        ticker.tick(console);
        if (ready < 0) {
            if (errno == EINTR) continue;
            std::cerr << "panelhost: waiting for input: " << std::strerror(errno) << '\n';
            break;
        }
        if (ready == 0) continue;
        if (p.revents & POLLNVAL) break;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            std::cerr << "panelhost: reading input: " << std::strerror(errno) << '\n';
            end = true;
        } else if (n == 0) {
            // No break here: text left in `pending` without a newline still has to be run below.
            end = true;
        } else {
            pending.append(buf, static_cast<std::size_t>(n));
        }
        std::size_t start = 0;
        // One read may bring several lines or only part of one; `start` moves past each newline,
        // also on `continue`.
        for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
            // This newline ends the line being thrown away, so its tail is dropped and the next
            // line runs normally.
            if (discarding) {
                discarding = false;
                continue;
            }
            if (console.execute(std::string_view(pending).substr(start, nl - start)) == Console::Next::quit) {
                console.farewell();
                return 0;
            }
            console.prompt();
        }
        // Erased only after the loop, since the views passed to execute point into `pending`; an
        // unfinished line stays for the next read.
        pending.erase(0, start);
        if (pending.size() > max_line) {
            // Reported once per line: while its later pieces pile up and are cleared again,
            // `discarding` is already set.
            if (!discarding) console.line_too_long(max_line);
            pending.clear();
            discarding = true;
        }
        if (end && !pending.empty() && !discarding) {
            // The last line had no newline.
            if (console.execute(pending) == Console::Next::quit) break;
        }
    }
    console.farewell();
    return 0;
}

#else

int run_console_windows(Console& console) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails when input is a pipe or a file, which has no console records to peek
    // at.
    if (in == INVALID_HANDLE_VALUE || in == nullptr || !GetConsoleMode(in, &mode)) return run_console(console, std::cin);
    Ticker ticker({});
    console.prompt();
    for (;;) {
        const DWORD timeout_ms =
            static_cast<DWORD>(std::clamp(static_cast<int>(std::ceil(console.until_next_update() * 1000.0)), 1, 1000));
        const DWORD waited = WaitForSingleObject(in, timeout_ms);
        ticker.tick(console);
        if (waited == WAIT_FAILED) break;
        if (waited != WAIT_OBJECT_0) continue;
        // Focus, mouse and key-up records also wake us: drop them, and read a line only
        // once a key has been pressed (the clock stands still while the line is typed).
        INPUT_RECORD records[64];
        DWORD count = 0;
        // Peeking leaves the key records queued, so getline still receives the first character
        // typed.
        if (!PeekConsoleInputW(in, records, 64, &count)) break;
        bool key = false;
        for (DWORD i = 0; i < count; ++i)
            key = key || (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown);
        if (!key) {
            // Unless these records are taken out, the handle stays signalled and the next wait
            // returns at once. Only as many as were peeked at are removed, so a key arriving
            // meanwhile is kept.
            if (count > 0 && !ReadConsoleInputW(in, records, count, &count)) break;
            continue;
        }
        std::string line;
        if (!std::getline(std::cin, line)) break;
        // Counts the time spent typing before the command runs.
        ticker.tick(console);
        if (!take_line(console, line)) break;
        console.prompt();
    }
    console.farewell();
    return 0;
}

#endif

}  // namespace panelhost
