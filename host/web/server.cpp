#include "server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "help_texts.h"
#include "keyboard.h"
#include "render.h"
#include "scenario.h"
#include "scenario_parse.h"
#include "web_assets.h"
#include "window_layout.h"

namespace panelhost::web {
namespace {

using script::json_number;
using script::json_string;
using Clock = std::chrono::steady_clock;

// The server draws every window at one scale: window pixels are picture pixels.
constexpr double draw_scale = 1.0;
// Request threads: the live streams each keep one for as long as they last.
constexpr int request_threads = max_clients + 8;
constexpr std::size_t max_request_body = 4096;
// Bounds the work on_state does while it holds the cockpit lock.
constexpr int max_state_names = 64;
// A stream with nothing to say sends a comment this often, which also finds dead clients.
constexpr auto ping_interval = std::chrono::seconds(10);
// The status goes out with every this many rounds of the publisher.
constexpr int status_every_rounds = 3;
// Limits how long a request thread can be stuck sending to a client that has stopped reading.
constexpr std::time_t write_timeout_seconds = 5;
constexpr std::time_t keep_alive_seconds = 2;

constexpr const char json_type[] = "application/json";

// ---- Small pieces ----------------------------------------------------------------------------

std::string window_key(const PanelWindow& w) {
    // This key names the window in requests and events, and it indexes the canvases, the stored
    // pictures and the open flags. Windows therefore need distinct keys: a lookup returns the
    // first one that matches.
    if (w.ident) return std::to_string(w.ident);
    return w.ident_text.empty() ? w.section : w.ident_text;
}

bool loopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host.starts_with("127.");
}

void answer(httplib::Response& res, int status, const std::string& json) {
    res.status = status;
    res.set_content(json, json_type);
    // These answers describe a moment of a running simulation, so a browser must not reuse an old
    // one.
    res.set_header("Cache-Control", "no-store");
}

void fail(httplib::Response& res, int status, const std::string& reason) {
    answer(res, status, "{\"error\":" + json_string(reason) + "}");
}

// A request parameter that must be there, or the empty optional (and a 400 already set).
std::optional<std::string> need(const httplib::Request& req, httplib::Response& res, const char* name) {
    // Only absence is refused here. A parameter given with an empty value passes, and the caller's
    // own parsing has to deal with it.
    if (!req.has_param(name)) {
        fail(res, 400, std::string("missing parameter ") + name);
        return std::nullopt;
    }
    return req.get_param_value(name);
}

// A finite number in [lo, hi), or nothing (and a 400).
std::optional<double> number(const httplib::Request& req, httplib::Response& res, const char* name, double lo,
                             double hi) {
    const auto text = need(req, res, name);
    if (!text) return std::nullopt;
    const auto v = script::parse_number(*text);
    if (!v) {
        fail(res, 400, std::string(name) + ": " + v.error);
        return std::nullopt;
    }
    // The upper end is excluded because a picture 200 pixels wide has positions from 0 up to just
    // below 200: 199.5 passes and 200 is refused.
    if (!(v.value >= lo && v.value < hi)) {
        fail(res, 400, std::string(name) + " " + script::format_number(v.value) + " is outside 0.." +
                           script::format_number(hi));
        return std::nullopt;
    }
    return v.value;
}

// The current state is needed for "toggle" alone. Any other word gives nothing, which callers
// answer with a 400.
std::optional<bool> flag(const std::string& text, bool current) {
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    if (text == "toggle") return !current;
    return std::nullopt;
}

const char* cursor_css(kt7m::word cursor) {
    switch (cursor) {
        case kt7m::cursor::hand: return "hand";
        case kt7m::cursor::up: return "up";
        case kt7m::cursor::down: return "down";
        default: return "none";
    }
}

// ---- A live stream's queue -----------------------------------------------------------------

// Only the newest event of each kind (and window, for pictures) waits: the queue never
// holds more than one entry per window and two more.
struct Client {
    // Guards the pending map, and is the mutex the stream's thread waits on.
    std::mutex m;
    std::condition_variable wake;
    std::map<std::string, std::pair<std::string, std::string>> pending;  // key -> (event, data)

    void post(const std::string& key, const std::string& event, const std::string& data) {
        {
            const std::lock_guard l(m);
            // Overwrites an event of the same key that has not been sent yet. A slow client thus
            // skips intermediate pictures and gets the latest one, and its queue does not grow
            // with time.
            pending[key] = {event, data};
        }
        // Notified after the mutex is released, so the woken stream thread does not run straight
        // into a held lock.
        wake.notify_one();
    }
};

// The PNG bytes are shared and constant: a handler can copy a Frame under the mutex at little cost
// and go on sending the bytes while a newer picture replaces the stored one. A null pointer means
// nothing has been stored.
struct Frame {
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::shared_ptr<const std::string> png;
};

// The event carries only the version and size. The picture itself is served by /api/frame.
std::string frame_event(const std::string& key, const Frame& f) {
    return "{\"window\":" + json_string(key) + ",\"version\":" + std::to_string(f.version) +
           ",\"width\":" + std::to_string(f.width) + ",\"height\":" + std::to_string(f.height) + "}";
}

}  // namespace

std::optional<Address> parse_address(std::string_view text, std::string* error) {
    const auto bad = [&](const std::string& why) -> std::optional<Address> {
        if (error) *error = why;
        return std::nullopt;
    };
    Address a;
    std::string_view port = text;
    // Splits at the last colon, so the colons inside a bracketed IPv6 address stay with the host.
    // Without a colon the whole text is the port: "8080" keeps the default host of Address, and
    // "localhost:8080" sets both.
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        std::string_view host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        if (host.empty()) return bad("an empty address before the port in " + std::string(text));
        const bool plain = std::all_of(host.begin(), host.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                   c == '-' || c == ':';
        });
        if (!plain) return bad("not an address: " + std::string(host));
        a.host = std::string(host);
    }
    // Port 0 is accepted here and makes start pick a free port.
    const auto n = script::parse_integer(port, 0, 65535, "the port");
    if (!n) return bad(n.error);
    a.port = static_cast<int>(n.value);
    return a;
}

// ---- The server ----------------------------------------------------------------------------

struct Server::Impl {
    explicit Impl(Cockpit c) : cockpit(c), renderer(c.bitmaps), names(c.panel, names_out) {
        // Windows with a number are left out because the host keeps their open state; the others
        // start as the configuration shows them.
        for (const PanelWindow& w : c.config.windows)
            if (!w.ident) shown[window_key(w)] = w.visible;
    }

    Cockpit cockpit;
    Renderer renderer;
    // Must stay declared before the session below, which receives this stream in its constructor.
    std::ostringstream names_out;
    ScenarioSession names;  // resolves variable names as print does
    httplib::Server http;
    std::thread listener, publisher;
    std::atomic<bool> stopping{false};
    std::atomic<bool> started{false};
    Address address;
    int bound_port = 0;

    // Under the cockpit lock.
    std::map<std::string, std::unique_ptr<WindowCanvas>> canvases;
    std::map<std::string, bool> shown;  // windows without a number: open by hand only
    // The time of the last press or "hold" message. It has a meaning only while the panel is
    // holding a button.
    Clock::time_point held_since_word{};

    // Guards the list alone; what waits inside a client is guarded by that client's mutex.
    std::mutex clients_mutex;
    std::vector<std::shared_ptr<Client>> clients;

    // Guards the stored pictures and also serves as the mutex for the publisher's timed wait.
    std::mutex frames_mutex;
    std::condition_variable publisher_wake;
    std::map<std::string, Frame> frames;

    // -- windows (cockpit lock held) --

    const PanelWindow* window(const std::string& key) const {
        for (const PanelWindow& w : cockpit.config.windows)
            if (window_key(w) == key) return &w;
        return nullptr;
    }
    bool is_open(const PanelWindow& w) const {
        if (w.ident) return cockpit.panel.host().window_open(w.ident);
        const auto it = shown.find(window_key(w));
        return it != shown.end() && it->second;
    }
    void set_open(const PanelWindow& w, bool open) {
        if (w.ident)
            cockpit.panel.host().set_window(w.ident, open);
        else
            shown[window_key(w)] = open;
    }
    std::string windows_json() {
        std::string out = "[";
        for (const PanelWindow& w : cockpit.config.windows) {
            const WindowLayout layout = layout_window(cockpit.panel, w, cockpit.bitmaps, draw_scale);
            if (out.size() > 1) out += ',';
            out += "{\"key\":" + json_string(window_key(w)) + ",\"ident\":" + std::to_string(w.ident) +
                   ",\"title\":" + json_string(w.title) + ",\"open\":" + (is_open(w) ? "true" : "false") +
                   ",\"width\":" + std::to_string(layout.width) + ",\"height\":" + std::to_string(layout.height) +
                   ",\"gauges\":" + std::to_string(layout.gauges.size()) + "}";
        }
        return out + "]";
    }
    std::string status_json() {
        const Console& c = cockpit.console;
        const std::uint64_t n = cockpit.panel.updates_done();
        return "{\"time\":" + json_number(static_cast<double>(n) / updates_per_second) +
               ",\"updates\":" + std::to_string(n) + ",\"running\":" + (c.running() ? "true" : "false") +
               ",\"speed\":" + json_number(c.speed()) + ",\"holding\":" +
               (cockpit.panel.holding() ? "true" : "false") + ",\"flight\":" + flight_json(c.flight_playing()) + "}";
    }
    static std::string flight_json(const std::string& name) { return name.empty() ? "null" : json_string(name); }
    WindowCanvas& canvas(const PanelWindow& w) {
        auto& slot = canvases[window_key(w)];
        if (!slot) slot = std::make_unique<WindowCanvas>(renderer, cockpit.panel, w, draw_scale);
        return *slot;
    }
    void let_go_if_silent() {
        if (cockpit.panel.holding() &&
            Clock::now() - held_since_word > std::chrono::duration<double>(hold_timeout_seconds))
            cockpit.panel.release();
    }

    // -- pictures --

    struct Drawn {
        // Holds its own copy of the image, so it can be encoded after the cockpit lock is gone and
        // the canvas may already be drawn on again.
        std::string key;
        std::uint64_t version;
        Image image;
    };
    // Under the cockpit lock: the window's picture if it changed since the one stored.
    std::optional<Drawn> draw_if_new(const PanelWindow& w) {
        WindowCanvas& c = canvas(w);
        const bool changed = c.refresh();
        const std::string key = window_key(w);
        // An unchanged canvas is not proof that its picture is stored. Another thread may have
        // refreshed it and still be encoding, in which case refresh reports no change here while
        // the stored version is older. Comparing versions catches this, and the picture is handed
        // out again.
        bool stored;
        {
            const std::lock_guard l(frames_mutex);
            const auto it = frames.find(key);
            stored = it != frames.end() && it->second.version == c.version();
        }
        if (!changed && stored) return std::nullopt;
        return Drawn{key, c.version(), c.image()};
    }
    Frame store(const Drawn& d) {
        Frame f;
        f.version = d.version;
        f.width = d.image.width;
        f.height = d.image.height;
        // Encoding is the slow part and runs before the mutex is taken.
        f.png = std::make_shared<const std::string>(encode_png(d.image));
        const std::lock_guard l(frames_mutex);
        Frame& slot = frames[d.key];
        // Two threads can finish encoding in the opposite order to their drawing. If version 7 is
        // stored when version 6 arrives, 7 stays and is returned, so the stored picture does not
        // go backwards. An empty slot takes whatever comes.
        if (slot.version <= f.version || !slot.png) slot = f;
        return slot;
    }

    void broadcast(const std::string& key, const std::string& event, const std::string& data) {
        const std::lock_guard l(clients_mutex);
        // Posting only fills queues and does no network work, so one slow client does not hold up
        // the others.
        for (auto& c : clients) c->post(key, event, data);
    }
    bool have_clients() {
        const std::lock_guard l(clients_mutex);
        return !clients.empty();
    }

    void publish() {
        using namespace std::chrono;
        const auto period = duration_cast<Clock::duration>(duration<double>(1.0 / frames_per_second));
        std::string last_windows;
        int round = 0;
        auto next = Clock::now();
        while (!stopping) {
            next += period;
            {
                // Sleeps until the round is due; only stopping ends the wait early.
                std::unique_lock l(frames_mutex);
                publisher_wake.wait_until(l, next, [&] { return stopping.load(); });
            }
            if (stopping) break;
            if (Clock::now() > next + period) next = Clock::now();  // fell behind: no burst
            // Asked before the cockpit lock is taken, so the two locks are not nested.
            const bool clients_there = have_clients();
            std::vector<Drawn> drawn;
            std::string windows, status;
            {
                const std::lock_guard l(cockpit.lock);
                // Comes before the test for clients: a button held by a page whose stream has gone
                // must still be released.
                let_go_if_silent();
                // With nobody listening, layout and drawing are skipped. A client that connects
                // later gets the current windows and status directly from stream.
                if (!clients_there) continue;
                windows = windows_json();
                // The status goes out on rounds 0, 3, 6 and so on; in between it stays empty and
                // is not sent below.
                if (round++ % status_every_rounds == 0) status = status_json();
                for (const PanelWindow& w : cockpit.config.windows)
                    if (is_open(w))
                        if (auto d = draw_if_new(w)) drawn.push_back(std::move(*d));
            }
            // Compared as text, so opening or closing a window, or a changed size, is enough to
            // send the list again.
            if (windows != last_windows) {
                broadcast("windows", "windows", windows);
                last_windows = windows;
            }
            if (!status.empty()) broadcast("status", "status", status);
            for (const Drawn& d : drawn) {
                // Stored before the event goes out, so that a client reacting to the event finds
                // this version, or a newer one, at /api/frame.
                const Frame f = store(d);
                broadcast("frame:" + d.key, "frame", frame_event(d.key, f));
            }
        }
    }

    // -- the live stream --

    void stream(const httplib::Request&, httplib::Response& res) {
        // Shared between the list and the two callbacks below, so it lives until the last of them
        // has let go.
        auto client = std::make_shared<Client>();
        {
            const std::lock_guard l(clients_mutex);
            if (static_cast<int>(clients.size()) >= max_clients) {
                fail(res, 503, "too many live streams open (at most " + std::to_string(max_clients) + ")");
                return;
            }
            // Entered in the list before the first events are gathered. A broadcast that falls
            // between the two steps is queued and not lost.
            clients.push_back(client);
        }
        {
            // What the page needs at once: the windows, the clock and the pictures drawn so far.
            const std::lock_guard l(cockpit.lock);
            client->post("windows", "windows", windows_json());
            client->post("status", "status", status_json());
            const std::lock_guard f(frames_mutex);
            for (const auto& [key, frame] : frames)
                if (const PanelWindow* w = window(key); w && is_open(*w))
                    client->post("frame:" + key, "frame", frame_event(key, frame));
        }
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, client](std::size_t, httplib::DataSink& sink) {
                std::map<std::string, std::pair<std::string, std::string>> batch;
                {
                    // Wakes for a new event, for stopping, or after the ping interval with nothing
                    // to send.
                    std::unique_lock l(client->m);
                    client->wake.wait_for(l, ping_interval,
                                          [&] { return stopping.load() || !client->pending.empty(); });
                    // Returning false ends the response, which frees the request thread so that
                    // the server can shut down.
                    if (stopping) return false;
                    // Takes all waiting events at once and lets the mutex go before the write, so
                    // posting does not wait for the network.
                    batch.swap(client->pending);
                }
                std::string text;
                // Events leave in key order, which puts pictures before the status and the status
                // before the windows. The data must stay on one line, since a line break would end
                // the field; the JSON built here contains none.
                for (const auto& [key, e] : batch) text += "event: " + e.first + "\ndata: " + e.second + "\n\n";
                // A line that starts with a colon is a comment in an event stream and is ignored
                // by the browser.
                if (text.empty()) text = ": still here\n\n";
                return sink.is_writable() && sink.write(text.data(), text.size());
            },
            [this, client](bool) {
                // Runs when the stream ends for whatever reason and gives its place in the limit
                // back.
                const std::lock_guard l(clients_mutex);
                clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
            });
    }

    // -- requests --

    // Loopback servers answer only to loopback names (a rebound DNS name gets 403); every
    // POST carries our header, which another origin's page cannot add unasked.
    bool allowed(const httplib::Request& req, httplib::Response& res) {
        if (loopback(address.host)) {
            std::string host = req.get_header_value("Host");
            // Strips the port. In a bracketed host the closing bracket marks the end, because the
            // address has colons of its own; a bracket that is never closed gives an empty host,
            // which is refused. Otherwise "localhost:8080" is cut at its last colon.
            if (host.starts_with("[")) {
                host = host.substr(1, host.find(']') == std::string::npos ? 0 : host.find(']') - 1);
            } else if (const auto colon = host.rfind(':'); colon != std::string::npos) {
                host.resize(colon);
            }
            if (!loopback(host)) {
                fail(res, 403, "this cockpit answers only at a loopback address");
                return false;
            }
        }
        if (req.method == "POST" && req.get_header_value("X-Cockpit") != "1") {
            fail(res, 403, "a POST needs the header X-Cockpit: 1");
            return false;
        }
        return true;
    }

    const PanelWindow* window_param(const httplib::Request& req, httplib::Response& res) {
        // Returns null with the error already written to the response, so callers simply return.
        // They must hold the cockpit lock.
        const auto key = need(req, res, "window");
        if (!key) return nullptr;
        const PanelWindow* w = window(*key);
        if (!w) fail(res, 404, "no window " + script::quote(*key));
        return w;
    }

    void on_windows(const httplib::Request&, httplib::Response& res) {
        const std::lock_guard l(cockpit.lock);
        answer(res, 200, windows_json());
    }

    void on_window(const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard l(cockpit.lock);
        const PanelWindow* w = window_param(req, res);
        if (!w) return;
        const auto text = need(req, res, "open");
        if (!text) return;
        // The state is read under the same lock that covers the change, so two toggles arriving
        // together cancel out instead of both acting on the same old state.
        const auto open = flag(*text, is_open(*w));
        if (!open) return fail(res, 400, "open takes 1, 0 or toggle");
        set_open(*w, *open);
        publisher_wake.notify_all();
        answer(res, 200, "{\"window\":" + json_string(window_key(*w)) + ",\"open\":" + (*open ? "true" : "false") + "}");
    }

    void on_frame(const httplib::Request& req, httplib::Response& res) {
        std::optional<Drawn> d;
        {
            const std::lock_guard l(cockpit.lock);
            const PanelWindow* w = window_param(req, res);
            if (!w) return;
            // Draws the window whether it is open or not, so a closed window's picture can still
            // be fetched.
            d = draw_if_new(*w);
        }
        Frame f;
        if (d) {
            f = store(*d);
        } else {
            const std::lock_guard l(frames_mutex);
            // Nothing new was drawn, which means the current version is already stored. The
            // request's text can serve as the key because window_param matched it exactly.
            f = frames[req.get_param_value("window")];
        }
        // Empty bytes mean the image could not be encoded.
        if (!f.png || f.png->empty()) return fail(res, 404, "this window has no picture");
        res.set_header("Cache-Control", "no-store");
        // Tells the client which version it received, which can be newer than the one in the event
        // that prompted the request.
        res.set_header("X-Frame-Version", std::to_string(f.version));
        res.set_content(*f.png, "image/png");
    }

    void on_areas(const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard l(cockpit.lock);
        const PanelWindow* w = window_param(req, res);
        if (!w) return;
        const WindowLayout layout = layout_window(cockpit.panel, *w, cockpit.bitmaps, draw_scale);
        std::string out = "{\"window\":" + json_string(window_key(*w)) + ",\"width\":" + std::to_string(layout.width) +
                          ",\"height\":" + std::to_string(layout.height) + ",\"gauges\":[";
        bool first_gauge = true;
        for (const GaugeRect& g : layout.gauges) {
            // May be null for a gauge without mouse areas; it then appears with an empty list.
            const kt7m::MouseArea* list = g.instance->record().mouse_areas;
            out += std::string(first_gauge ? "" : ",") + "{\"gauge\":" + json_string(g.instance->gauge_name()) +
                   ",\"x\":" + json_number(g.x) + ",\"y\":" + json_number(g.y) + ",\"w\":" + json_number(g.width) +
                   ",\"h\":" + json_number(g.height) + ",\"text\":" + json_string(hover_text(gauge_help(list))) +
                   ",\"areas\":[";
            first_gauge = false;
            bool first_area = true;
            // The list ends at its end entry. The count is a second bound in case that entry does
            // not come.
            for (int i = 0; list && i < max_mouse_entries && list[i].type != kt7m::mouse_type::end; ++i) {
                const kt7m::MouseArea& a = list[i];
                if (a.type != kt7m::mouse_type::area) continue;
                const std::string help = a.help_id ? help_text_or_id(a.help_id) : std::string();
                // Areas are stored in the gauge's own units and sent in window pixels. For a gauge
                // at x 100 with scale 0.5, an area at 40 and 20 wide is sent as x 120 and width
                // 10.
                out += std::string(first_area ? "" : ",") + "{\"x\":" + json_number(g.x + a.x * g.scale_x) +
                       ",\"y\":" + json_number(g.y + a.y * g.scale_y) + ",\"w\":" + json_number(a.w * g.scale_x) +
                       ",\"h\":" + json_number(a.h * g.scale_y) + ",\"cursor\":\"" + cursor_css(a.cursor) +
                       "\",\"left\":" + ((a.flags & kt7m::click::left) ? "true" : "false") +
                       ",\"repeat\":" + ((a.flags & kt7m::click::repeat_bit) ? "true" : "false") +
                       ",\"right\":" + ((a.flags & kt7m::click::right) ? "true" : "false") +
                       ",\"over\":" + ((a.flags & kt7m::click::over) ? "true" : "false") +
                       ",\"text\":" + json_string(help) + "}";
                // Cleared only after an area has been written, so entries skipped above leave no
                // stray comma.
                first_area = false;
            }
            out += "]}";
        }
        answer(res, 200, out + "]}");
    }

    void on_mouse(const httplib::Request& req, httplib::Response& res) {
        const std::string action = req.has_param("action") ? req.get_param_value("action") : "down";
        const std::lock_guard l(cockpit.lock);
        if (action == "up") {
            cockpit.panel.release();
            return answer(res, 200, "{\"holding\":false}");
        }
        if (action == "hold") {
            // Only a hold that still exists is prolonged. The answer tells the page whether its
            // button is still down, since the silence limit may have released it.
            if (cockpit.panel.holding()) held_since_word = Clock::now();
            return answer(res, 200, std::string("{\"holding\":") + (cockpit.panel.holding() ? "true" : "false") + "}");
        }
        if (action != "down") return fail(res, 400, "action takes down, up or hold");
        const std::string button_text = req.has_param("button") ? req.get_param_value("button") : "left";
        MouseButton button;
        if (button_text == "left") button = MouseButton::left;
        else if (button_text == "right") button = MouseButton::right;
        else if (button_text == "over") button = MouseButton::over;
        else return fail(res, 400, "button takes left, right or over");

        const PanelWindow* w = window_param(req, res);
        if (!w) return;
        if (!is_open(*w)) return fail(res, 409, "window " + window_key(*w) + " is closed");
        // Uses the scale the pictures are drawn at, so the x and y of a click on the picture need
        // no conversion.
        const WindowLayout layout = layout_window(cockpit.panel, *w, cockpit.bitmaps, draw_scale);
        const auto x = number(req, res, "x", 0, layout.width);
        if (!x) return;
        const auto y = number(req, res, "y", 0, layout.height);
        if (!y) return;
        const auto hit = hit_test(layout, *x, *y);
        if (!hit) return fail(res, 404, "no gauge at " + script::format_number(*x) + "," + script::format_number(*y));

        Instance& inst = *hit->instance;
        ClickResult r;
        // A left press can leave the button held until "up" or the silence limit; the right button
        // and the pointer passing over are finished within the one call.
        if (button == MouseButton::left) {
            r = cockpit.panel.press(inst, hit->x, hit->y);
            // Starts the silence limit anew. An old time left here would let the publisher release
            // the button on its next round.
            held_since_word = Clock::now();
        } else {
            r = cockpit.panel.click(inst, hit->x, hit->y, button);
        }
        publisher_wake.notify_all();
        answer(res, 200, "{\"gauge\":" + json_string(inst.gauge_name()) + ",\"x\":" + std::to_string(hit->x) +
                             ",\"y\":" + std::to_string(hit->y) + ",\"handled\":" + (r.handled ? "true" : "false") +
                             ",\"holding\":" + (cockpit.panel.holding() ? "true" : "false") + "}");
    }

    void on_key(const httplib::Request& req, httplib::Response& res) {
        const auto key = need(req, res, "key");
        if (!key) return;
        const bool ctrl = req.has_param("ctrl") && req.get_param_value("ctrl") == "1";
        const KeyBinding* b = find_key_binding(*key, ctrl);
        if (!b) return fail(res, 404, std::string("no binding for ") + (ctrl ? "Ctrl+" : "") + script::quote(*key));
        const std::lock_guard l(cockpit.lock);
        // A binding without an action is the one that pauses or resumes the clock, which belongs
        // to the console and not to the host.
        if (b->act) {
            b->act(cockpit.panel.host());
            cockpit.panel.host().process();
        } else {
            cockpit.console.set_running(!cockpit.console.running());
        }
        answer(res, 200, "{\"key\":" + json_string(b->key) + ",\"did\":" + json_string(b->label) + "}");
    }

    void on_keys(const httplib::Request&, httplib::Response& res) {
        // Needs no lock, as it reads the key bindings and nothing of the panel. A length above 1
        // means something follows the opening bracket, so a comma is due.
        std::string out = "[";
        for (const KeyBinding& b : key_bindings())
            out += std::string(out.size() > 1 ? "," : "") + "{\"key\":" + json_string(b.key) +
                   ",\"ctrl\":" + (b.ctrl ? "true" : "false") + ",\"label\":" + json_string(b.label) + "}";
        answer(res, 200, out + "]");
    }

    void on_state(const httplib::Request& req, httplib::Response& res) {
        const std::size_t n = req.get_param_value_count("name");
        if (n == 0) return fail(res, 400, "missing parameter name");
        if (n > static_cast<std::size_t>(max_state_names))
            return fail(res, 400, "at most " + std::to_string(max_state_names) + " names at once");
        // Held over all the names, so the values in one answer belong to the same moment. It also
        // keeps request threads from using the shared name session at the same time.
        const std::lock_guard l(cockpit.lock);
        std::string out = "{";
        for (std::size_t i = 0; i < n; ++i) {
            const std::string name = req.get_param_value("name", i);
            std::string label;
            std::function<double()> read;
            // One unknown name fails the whole request, and the values gathered so far are
            // dropped.
            if (const std::string why = names.variable(name, label, read); !why.empty())
                return fail(res, 404, name + ": " + why);
            out += std::string(i ? "," : "") + json_string(name) + ":" + json_number(read());
        }
        answer(res, 200, out + "}");
    }

    void on_status(const httplib::Request&, httplib::Response& res) {
        const std::lock_guard l(cockpit.lock);
        answer(res, 200, status_json());
    }

    void on_clock(const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard l(cockpit.lock);
        Console& c = cockpit.console;
        // Kept aside until the speed has been accepted, so a request with one bad parameter
        // changes neither setting.
        std::optional<bool> running;
        if (req.has_param("running")) {
            running = flag(req.get_param_value("running"), c.running());
            if (!running) return fail(res, 400, "running takes 1, 0 or toggle");
        }
        if (req.has_param("speed")) {
            const auto v = script::parse_number(req.get_param_value("speed"));
            if (!v) return fail(res, 400, "speed: " + v.error);
            // Sets the speed when it is in range; otherwise it reports false and the request ends
            // here.
            if (!c.set_speed(v.value))
                return fail(res, 400, "speed " + script::format_number(v.value) + " is out of range (" +
                                          script::format_number(Console::min_speed) + " to " +
                                          script::format_number(Console::max_speed) + ")");
        }
        if (running) c.set_running(*running);
        answer(res, 200, status_json());
    }

    // -- flights --

    void on_flights(const httplib::Request&, httplib::Response& res) {
        const std::lock_guard l(cockpit.lock);
        std::string out = "{\"flights\":[";
        for (const std::string& name : cockpit.console.flights()) {
            if (out.back() != '[') out += ',';
            out += json_string(name);
        }
        answer(res, 200, out + "],\"playing\":" + flight_json(cockpit.console.flight_playing()) + "}");
    }

    // name=NAME plays one of the aircraft's flights (a bare name: the console reads it from
    // the flights directory and nowhere else); stop=1 stops the one playing.
    void on_flight(const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard l(cockpit.lock);
        Console& c = cockpit.console;
        if (req.has_param("stop") && !req.has_param("name")) {
            if (req.get_param_value("stop") != "1") return fail(res, 400, "stop takes 1");
            c.stop_flight();
        } else if (req.has_param("name") && !req.has_param("stop")) {
            if (const std::string why = c.start_flight(req.get_param_value("name")); !why.empty())
                return fail(res, 400, why);
        } else {
            return fail(res, 400, "a flight takes name=NAME or stop=1");
        }
        answer(res, 200, status_json());
    }

    void routes() {
        const auto asset = [this](const char* path, const char* type, std::string_view body) {
            http.Get(path, [type, body](const httplib::Request&, httplib::Response& res) {
                res.set_header("Cache-Control", "no-cache");
                res.set_content(body.data(), body.size(), type);
            });
        };
        asset("/", "text/html; charset=utf-8", assets::index_html);
        asset("/cockpit.js", "text/javascript; charset=utf-8", assets::cockpit_js);
        asset("/cockpit.css", "text/css; charset=utf-8", assets::cockpit_css);
        using Handler = void (Impl::*)(const httplib::Request&, httplib::Response&);
        const auto get = [this](const char* path, Handler h) {
            http.Get(path, [this, h](const httplib::Request& q, httplib::Response& r) { (this->*h)(q, r); });
        };
        const auto post = [this](const char* path, Handler h) {
            http.Post(path, [this, h](const httplib::Request& q, httplib::Response& r) { (this->*h)(q, r); });
        };
        get("/api/events", &Impl::stream);
        get("/api/windows", &Impl::on_windows);
        post("/api/window", &Impl::on_window);
        get("/api/frame", &Impl::on_frame);
        get("/api/areas", &Impl::on_areas);
        post("/api/mouse", &Impl::on_mouse);
        post("/api/key", &Impl::on_key);
        get("/api/keys", &Impl::on_keys);
        get("/api/state", &Impl::on_state);
        get("/api/status", &Impl::on_status);
        post("/api/clock", &Impl::on_clock);
        get("/api/flights", &Impl::on_flights);
        post("/api/flight", &Impl::on_flight);

        http.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& r) {
            return allowed(q, r) ? httplib::Server::HandlerResponse::Unhandled : httplib::Server::HandlerResponse::Handled;
        });
        http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            fail(res, 500, "the server failed on this request");
        });
        http.new_task_queue = [] { return new httplib::ThreadPool(request_threads); };
        http.set_payload_max_length(max_request_body);
        http.set_write_timeout(write_timeout_seconds, 0);
        http.set_keep_alive_timeout(keep_alive_seconds);
    }
};

Server::Server(Cockpit cockpit) : impl_(std::make_unique<Impl>(cockpit)) {}

// The threads refer to the implementation object, so they have to be joined before it is
// destroyed.
Server::~Server() { stop(); }

bool Server::start(const Address& address, std::string* error) {
    if (impl_->started) {
        if (error) *error = "already serving at " + url();
        return false;
    }
#if !defined(_WIN32)
    // A browser that goes away mid-answer must not take the cockpit with it.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    Impl& s = *impl_;
    s.routes();
    s.address = address;
    if (address.port == 0) {
        // Binding happens here and not in the listener thread, so a failure can be returned to the
        // caller and the port is known as soon as start succeeds.
        s.bound_port = s.http.bind_to_any_port(address.host);
        if (s.bound_port <= 0) s.bound_port = 0;
    } else if (s.http.bind_to_port(address.host, address.port)) {
        s.bound_port = address.port;
    }
    if (s.bound_port == 0) {
        if (error) *error = "cannot listen on " + address.host + ":" + std::to_string(address.port);
        return false;
    }
    // Set before the threads exist, so that a later stop does not return early and leave them
    // running.
    s.started = true;
    s.listener = std::thread([&s] { s.http.listen_after_bind(); });
    s.publisher = std::thread([&s] { s.publish(); });
    return true;
}

void Server::stop() {
    Impl& s = *impl_;
    if (!s.started) return;
    // Must be set before the wake-ups below, or the woken threads would see no reason to end and
    // wait again.
    s.stopping = true;
    {
        const std::lock_guard l(s.clients_mutex);
        for (auto& c : s.clients) {
            // Notifying with the waiter's mutex held closes the gap between testing the condition
            // and falling asleep. Without it a stream could miss the signal and hold up the
            // shutdown until its next ping.
            const std::lock_guard m(c->m);
            c->wake.notify_all();
        }
    }
    {
        // The same for the publisher, whose wait uses this mutex.
        const std::lock_guard l(s.frames_mutex);
        s.publisher_wake.notify_all();
    }
    s.http.stop();
    // Waits for the request threads too, as listening returns only after the pool has finished.
    // Calling stop from a request handler would therefore wait for itself.
    if (s.listener.joinable()) s.listener.join();
    if (s.publisher.joinable()) s.publisher.join();
    s.started = false;
}

// Can still be false just after start returns, until the listener thread has begun to serve.
bool Server::running() const { return impl_->started && impl_->http.is_running(); }

// It is 0 until a port has been bound. When port 0 was asked for, this is the one actually chosen.
int Server::port() const { return impl_->bound_port; }

std::string Server::url() const {
    const std::string& h = impl_->address.host;
    // A colon in the host means an IPv6 address, which needs brackets so that its colons are not
    // read as the start of the port.
    const std::string host = h.find(':') != std::string::npos ? "[" + h + "]" : h;
    return "http://" + host + ":" + std::to_string(impl_->bound_port) + "/";
}

}  // namespace panelhost::web
