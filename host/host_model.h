// The simulator's side of the world: host variables by token, named variables,
// calculator expressions, panel windows, the log of what the module asked for, and the
// reactions to key events that make the module's mirroring loops settle.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/address_slots.h"
#include "framework/host_formats.h"

namespace panelhost {

// A host variable held by a model that reads or writes it every update: the model keeps
// the cell rather than looking the token up each time. The cell stays valid for the life
// of the HostModel that gave it.
class HostCell {
public:
    HostCell() = default;
    HostCell(std::uint64_t* bits, bool word) : bits_(bits), word_(word) {}
    double get() const;
    void set(double value) const;  // writes the variable, not the cell
    std::uint64_t bits() const { return bits_ ? *bits_ : 0; }
    explicit operator bool() const { return bits_ != nullptr; }

private:
    std::uint64_t* bits_ = nullptr;
    bool word_ = false;
};

// A host variable a model writes every update and gives up to whoever else writes it: a
// value written by a script stands from then on, and the model keeps its own state.
class ModelCell {
public:
    ModelCell() = default;
    explicit ModelCell(HostCell cell) : cell_(cell), written_(cell.bits()) {}
    void put(double value) {
        if (released_) return;
        if (cell_.bits() != written_) {
            released_ = true;
            return;
        }
        cell_.set(value);
        written_ = cell_.bits();
    }
    double get() const { return cell_.get(); }
    bool released() const { return released_; }

private:
    HostCell cell_;
    std::uint64_t written_ = 0;
    bool released_ = false;
};

// The ground under the aircraft: elevation in feet by distance in nautical miles from the
// runway threshold along the runway's extended centreline (positive on the approach side),
// straight between the points and held beyond the ends. Empty: flat, at the field's
// elevation. A script loads a profile with `terrain`.
struct TerrainProfile {
    static constexpr std::size_t max_points = 32;
    struct Point {
        double distance_nm, elevation_ft;
    };
    Point points[max_points] = {};
    std::size_t count = 0;
};

// Where a script puts the aircraft in flight: on the extended centreline of the runway,
// this far out (nautical miles, positive on the approach side), at this height above mean
// sea level (feet), indicated airspeed (knots) and heading (degrees), wings level and in
// level flight. The flight model takes it on its next update.
struct Placement {
    double distance_nm = 0.0, height_ft = 0.0, ias_kt = 0.0, heading_deg = 0.0;
};

struct KeyEventSent {
    std::uint32_t id;
    std::uint32_t value;
};

enum class WindowAction { toggle, open, close };

struct WindowCommand {
    WindowAction action;
    std::uint32_t window;
    bool from_service;  // the toggle_panel_window service rather than a key event
};

// What the module did since the log was last cleared, oldest first. Each list is bounded:
// past its capacity the entries are counted, not kept, so a long `frames` command holds its
// memory steady (the module repeats many key events every frame; a million updates would
// otherwise log tens of millions). The key capacity, about an hour of simulated time at the
// cockpit's usual rate, is far beyond what any script's single command looks at.
struct EventLog {
    static constexpr std::size_t default_key_capacity = std::size_t{1} << 20;    // 8 MB
    static constexpr std::size_t default_window_capacity = std::size_t{1} << 16;

    std::vector<KeyEventSent> keys;
    std::vector<WindowCommand> windows;
    std::uint64_t keys_dropped = 0;     // sent past the capacity
    std::uint64_t windows_dropped = 0;
    std::size_t key_capacity = default_key_capacity;
    std::size_t window_capacity = default_window_capacity;

    void add(const KeyEventSent& k) {
        if (keys.size() < key_capacity) keys.push_back(k);
        else ++keys_dropped;
    }
    void add(const WindowCommand& w) {
        if (windows.size() < window_capacity) windows.push_back(w);
        else ++windows_dropped;
    }
    std::uint64_t keys_sent() const { return keys.size() + keys_dropped; }
    std::uint64_t windows_sent() const { return windows.size() + windows_dropped; }
    void clear() {
        keys.clear();
        windows.clear();
        keys_dropped = windows_dropped = 0;
    }
};

class HostModel;
// A reaction runs when the host processes a key event, with the event's value.
using KeyReaction = std::function<void(HostModel& host, std::uint32_t value)>;
// A model that moves with time (the engines) runs once per panel update, given the
// simulated seconds the update stands for.
using UpdateHook = std::function<void(HostModel& host, double seconds)>;

class HostModel {
public:
    // The log's capacities (keys, window commands); the defaults suit every script.
    explicit HostModel(std::size_t key_capacity = EventLog::default_key_capacity,
                       std::size_t window_capacity = EventLog::default_window_capacity);
    // One model is one simulator: it is bound to the service table and its caches point
    // into itself, so it is never copied.
    HostModel(const HostModel&) = delete;
    HostModel& operator=(const HostModel&) = delete;

    // ---- Host variables (tokens). Word tokens hold an integer in the low 32-bit word of
    // the value field and 0 in the high word; set() stores them that way (truncated,
    // saturated) and get() returns that integer as a double.
    // Every token the module reads lies below this: those are a flat array, read and
    // written by index; any other number a module may ask for goes to a map.
    static constexpr std::uint32_t token_table_size = 1024;
    double get(std::uint32_t token) const {
        if (token >= token_table_size) return get_other(token);
        const std::uint64_t bits = tokens_[token];
        return word_token_[token] ? static_cast<double>(static_cast<std::uint32_t>(bits)) : std::bit_cast<double>(bits);
    }
    void set(std::uint32_t token, double value);
    bool is_word(std::uint32_t token) const;
    // The variable's cell, made (at 0) when it does not exist yet.
    HostCell cell(std::uint32_t token);
    // Fills a token record as the read_host_variable service does.
    void read_into(kt7m::TokenRecord& record) const {
        if (record.token >= token_table_size) return read_other_into(record);
        std::memcpy(&record.value, &tokens_[record.token], sizeof record.value);
    }
    // The value an element's source shows: the variable, or its integer for word tokens.
    double source_value(std::uint32_t token) const { return get(token); }

    // ---- The terrain the flight model flies over.
    const TerrainProfile& terrain() const { return terrain_; }
    void set_terrain(const TerrainProfile& profile) { terrain_ = profile; }
    void request_placement(const Placement& p) { placement_ = p, placement_pending_ = true; }
    // The placement asked for since the last call, if any.
    bool take_placement(Placement& out) {
        if (!placement_pending_) return false;
        out = placement_;
        placement_pending_ = false;
        return true;
    }

    // ---- Named variables: registered on first use; unset ones read 0.
    std::uint32_t register_named(std::string_view name);
    // The service's way in: the module names its variables by C strings it keeps, and asks
    // again before every get and set, so the answer for a text at a given address is kept
    // and checked against the name (never trusted on the address alone).
    std::uint32_t register_named(const char* name);
    double get_named(std::uint32_t id) const;
    void set_named(std::uint32_t id, double value);
    double named(std::string_view name) const;
    void set_named(std::string_view name, double value);

    // ---- Calculator expressions: the value a script gave, else 0.
    double evaluate(std::string_view text) const;
    void set_expression(std::string_view text, double value);
    // The service's way in, remembered by address like named variables. An expression no
    // one has given a value is entered with 0, so that asking again finds it (up to
    // max_expressions of them; past that it is looked up each time).
    double evaluate(const char* text);
    static constexpr std::size_t max_expressions = 4096;

    // ---- Panel windows.
    bool window_open(std::uint32_t id) const;
    void set_window(std::uint32_t id, bool open);
    // Acts on the windows only; the module's commands (the toggle service, the window key
    // events) are logged where they arrive, so a script's own open/close stays out of the log.
    void apply(const WindowCommand& command);
    const std::map<std::uint32_t, bool>& windows() const { return windows_; }

    // ---- Key events. send() logs the event and queues it; process() runs the queued
    // events' reactions in order (the host does this before the next frame). Window key
    // events always act; other reactions only while the host is active. At most 65,536
    // events wait for one processing (those the reactions queue included); more are
    // logged but not acted on.
    void send(std::uint32_t id, std::uint32_t value);
    void process();
    // Adds a reaction to the event (an event may have several; they run in the order they
    // were added). on_key_always adds one that acts even while the host is passive, as
    // the window commands do; clear_reactions removes every reaction of the event.
    void on_key(std::uint32_t id, KeyReaction reaction);
    void on_key_always(std::uint32_t id, KeyReaction reaction);
    void clear_reactions(std::uint32_t id);
    // Models that move with time: step() runs them, in the order they were added, once per
    // panel update and only while the host is active.
    void on_update(UpdateHook hook);
    void step(double seconds);
    void set_passive(bool passive) { passive_ = passive; }
    bool passive() const { return passive_; }

    // The log that scripts' expect lines look at.
    EventLog& log() { return log_; }
    const EventLog& log() const { return log_; }
    // What came since the panel last began an update: the panel clears it at the start of
    // each update and keeps what the update sent for traces, however full the log is. One
    // update sends a few dozen events; a module gone wild is counted past these.
    static constexpr std::size_t update_key_capacity = std::size_t{1} << 14;
    static constexpr std::size_t update_window_capacity = std::size_t{1} << 8;
    const EventLog& update_log() const { return update_log_; }
    void clear_update_log() { update_log_.clear(); }
    // A window command of the module, logged in both (its effect is apply()'s).
    void log_window(const WindowCommand& command) {
        log_.add(command);
        update_log_.add(command);
    }
    // Every key event since the model was made, for --trace.
    std::uint64_t key_events_sent() const { return keys_total_; }

private:
    // Lookups by a name the module hands us as a C string must not build a std::string:
    // they happen every frame.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    struct Reaction {
        std::uint32_t id;
        KeyReaction act;
        bool even_when_passive;
    };
    // The reactions of one event: a run of reactions_, which is sorted by event (in the
    // order they were added within an event).
    struct ReactionRun {
        std::uint32_t first = 0, count = 0;
    };
    // Events in this range (every one the module sends) find their run by index; others
    // by a binary search of reactions_.
    static constexpr std::uint32_t key_index_base = 0x10000;
    static constexpr std::uint32_t key_index_size = 0x800;
    void add_reaction(std::uint32_t id, KeyReaction reaction, bool even_when_passive);
    void index_reactions();
    ReactionRun reactions_of(std::uint32_t id) const;
    // A text the module handed us, and what it named when we last saw it there.
    struct TextCacheEntry {
        const char* text = nullptr;
        const std::string* name = nullptr;  // the stored name it matched
        std::uint32_t id = 0;               // named variables
        const double* value = nullptr;      // expressions
    };
    // Found by the text's address, so that texts whose addresses fall together still keep
    // their entries from frame to frame.
    using TextCache = kt7m::AddressSlots<TextCacheEntry, &TextCacheEntry::text>;
    static bool still_names(const TextCacheEntry& e, const char* text) {
        return e.text == text && e.name && std::strcmp(text, e.name->c_str()) == 0;
    }
    double get_other(std::uint32_t token) const;
    std::uint64_t other_bits(std::uint32_t token) const;
    void read_other_into(kt7m::TokenRecord& record) const;
    // Value field bits by token; word tokens hold their integer in the low word.
    std::array<std::uint64_t, token_table_size> tokens_{};
    std::array<bool, token_table_size> word_token_{};
    std::unordered_map<std::uint32_t, std::uint64_t> other_tokens_;
    std::deque<std::string> named_names_;  // a deque: the cache points at its names
    std::vector<double> named_values_;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> named_ids_;
    std::unordered_map<std::string, double, NameHash, std::equal_to<>> expressions_;
    std::map<std::uint32_t, bool> windows_;
    // The module opens its windows again every frame: a window's state is found through
    // a few slots by identifier (map nodes never move) before the map is searched.
    struct WindowSlot {
        std::uint32_t id = 0;
        bool* open = nullptr;
    };
    static constexpr std::size_t window_slots = 64;
    std::array<WindowSlot, window_slots> window_slots_{};
    std::vector<Reaction> reactions_;
    std::array<ReactionRun, key_index_size> key_index_{};
    TextCache named_cache_;
    TextCache expression_cache_;
    std::vector<UpdateHook> update_hooks_;
    std::vector<KeyEventSent> queue_;
    EventLog log_;
    EventLog update_log_;
    bool passive_ = false;
    std::uint64_t keys_total_ = 0;
    TerrainProfile terrain_;
    Placement placement_;
    bool placement_pending_ = false;
};

// The service table handed to modules. Its functions act on the model made current with
// bind_services(); there is one current model per process, as there is one simulator.
void* service_table();
void bind_services(HostModel* model);
HostModel* bound_model();

}  // namespace panelhost
