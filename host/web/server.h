// The browser cockpit: an HTTP server that shows the open panel windows live, takes the
// mouse and the keyboard, and lets the page open and close windows, pause, run or
// speed up the clock, and play one of the aircraft's flights on it.
//
// Threads. The cockpit's real-time loop (the console), the server's request threads and
// its publisher share the panel under one mutex, the cockpit lock; nothing here calls into
// the module without it. The publisher draws the open windows (under the lock) at most
// frames_per_second times a second and encodes the pictures (outside it). Each client of
// the live stream has its own bounded queue, holding only the newest event of each kind
// and window: a slow client misses pictures, it never holds up the cockpit.
//
// Routes (fixed; no path of a request ever reaches the file system):
//   GET  /  /cockpit.js  /cockpit.css     the page, compiled in
//   GET  /api/events                      the live stream (Server-Sent Events)
//   GET  /api/windows                     every window: key, title, open, size
//   POST /api/window   window=K open=1|0|toggle
//   GET  /api/frame?window=K              the window's newest picture (PNG)
//   GET  /api/areas?window=K              its gauges and mouse areas, in picture pixels
//   POST /api/mouse    window=K x= y= button=left|right|over action=down|up|hold
//   POST /api/key      key=F1 [ctrl=1]
//   GET  /api/keys                        the keys the page takes
//   GET  /api/state?name=N[&name=M...]    aircraft state, host or named variables
//   GET  /api/status                      time, running, speed
//   POST /api/clock    [running=1|0|toggle] [speed=X]
//   GET  /api/flights                     the aircraft's flights, and the one playing
//   POST /api/flight   name=NAME | stop=1 play a flight on the clock, or stop it
//
// Safety: it binds 127.0.0.1 unless given another address; while bound to a loopback
// address it answers only requests whose Host names the loopback (no DNS rebinding); every
// POST must carry the header X-Cockpit: 1, which a page of another origin cannot send
// without a preflight this server never grants. A malformed request, an unknown window, a
// point outside the picture or on no gauge gets a 4xx answer.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "bitmaps.h"
#include "console.h"
#include "panel.h"
#include "panel_config.h"

namespace panelhost::web {

inline constexpr int default_port = 8018;
inline constexpr double frames_per_second = 12.0;
// At most this many live streams at once; more get 503.
inline constexpr int max_clients = 8;
// A held button with no word from the page for this long is let go (a page that died
// with the button down).
inline constexpr double hold_timeout_seconds = 3.0;

// What the cockpit shares with the server; every field is used under `lock`.
struct Cockpit {
    std::mutex& lock;
    Panel& panel;
    Console& console;
    const PanelConfig& config;
    const BitmapSet& bitmaps;
};

// "[ADDR:]PORT": "8018", "0", "127.0.0.1:8018", "0.0.0.0:80", "[::1]:8018".
struct Address {
    std::string host = "127.0.0.1";
    int port = default_port;
};
std::optional<Address> parse_address(std::string_view text, std::string* error);

class Server {
public:
    explicit Server(Cockpit cockpit);
    ~Server();  // stops
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts serving in threads of its own; false with *error when it cannot
    // bind. Port 0 takes a free port.
    bool start(const Address& address, std::string* error);
    void stop();
    bool running() const;
    // The address it listens on, "http://127.0.0.1:8018/".
    std::string url() const;
    int port() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace panelhost::web
