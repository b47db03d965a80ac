#include "host_model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "catalog.h"
#include "flight_model.h"
#include "nav_world.h"
#include "framework/numeric.h"
#include "reactions.h"
#include "tokens.h"

namespace panelhost {
namespace {

// Word tokens are asked about on every read and every source value, so the catalogue's
// answer is kept in a table indexed by token.
constexpr std::uint32_t word_table_size = HostModel::token_table_size;

const std::array<bool, word_table_size>& word_tokens() {
    static const std::array<bool, word_table_size> table = [] {
        std::array<bool, word_table_size> t{};
        for (const TokenInfo& info : host_variables())
            if (info.is_word && info.token < word_table_size) t[info.token] = true;
        return t;
    }();
    return table;
}

// The log takes all the room it may fill when the model is made, so that it never grows
// while the cockpit runs: no update allocates, however long a command lasts. Its pages are
// written once then too, so that they count as resident from the start: the process's
// resident size stays the same from the first update on, rather than growing for the
// simulated hour or so that the module's events take to fill the log.
template <class T>
void take_room(std::vector<T>& list, std::size_t capacity) {
    list.resize(capacity);
    list.clear();  // keeps the room
}
// A reaction may queue further events; a pair that keeps answering each other must not
// hang the host. The queue holds as many as one processing runs, and takes their room
// at once; events past them are logged but not acted on.
constexpr std::size_t max_events_per_process = 1 << 16;

// The fuel the aircraft is loaded with, as the simulator fills its tanks when it loads the
// aircraft: levels on the host's scale (8388608 a full tank), capacities in gallons. Each
// wing has a main tank (the larger, 6070 kg full) and an auxiliary tank (910 kg full), and
// a centre tank of 2430 kg sits between them; about 10100 kg in all. Scripts set them anew.
constexpr double full_tank = 8388608.0;
constexpr double jet_fuel_lb_per_gallon = 6.7;
constexpr double main_tank_gallons = 2000.0;
constexpr double aux_tank_gallons = 300.0;
constexpr double centre_tank_gallons = 800.0;
constexpr double main_tank_share = 0.6;
constexpr double aux_tank_share = 0.9;
constexpr double centre_tank_share = 0.5;

void load_fuel(HostModel& host) {
    struct Tank {
        std::uint32_t level, capacity;
        double share, gallons;
    };
    const Tank tanks[] = {
        {tok::left_tank_a_level, tok::left_tank_a_capacity, main_tank_share, main_tank_gallons},
        {tok::left_tank_b_level, tok::left_tank_b_capacity, aux_tank_share, aux_tank_gallons},
        {tok::right_tank_a_level, tok::right_tank_a_capacity, main_tank_share, main_tank_gallons},
        {tok::right_tank_b_level, tok::right_tank_b_capacity, aux_tank_share, aux_tank_gallons},
        {tok::center_tank_level, tok::center_tank_capacity, centre_tank_share, centre_tank_gallons},
    };
    for (const Tank& t : tanks) {
        host.set(t.level, t.share * full_tank);
        host.set(t.capacity, t.gallons);
    }
    host.set(tok::fuel_weight_per_gallon, jet_fuel_lb_per_gallon);
}

// The aircraft as it loads: parked at the threshold (the flight model puts it there), gear
// down and locked, parking brake set, doors closed, engines stopped and cold, the air of
// the ISA at the field's elevation and the altimeters at 1013 hPa.
constexpr double standard_setting_mbar = 1013.25;
constexpr double standard_setting_inhg = 29.92;
constexpr double full_handle = 16383.0;

void load_parked(HostModel& host) {
    for (std::uint32_t t : {tok::gear_handle_position, tok::gear_centre_position, tok::gear_left_position,
                            tok::gear_right_position, tok::parking_brake_position})
        host.set(t, full_handle);
    host.set(tok::main_door_open, 0.0);
    host.set(tok::baro_setting_mbar, standard_setting_mbar);
    host.set(tok::baro_setting_inhg, standard_setting_inhg);
    const double ambient_rankine = isa::at(nav::field_elevation_ft * 0.3048).temperature_k * 1.8;
    for (std::uint32_t t : {tok::eng1_oil_temperature, tok::eng2_oil_temperature, tok::eng1_egt, tok::eng2_egt})
        host.set(t, ambient_rankine);
}

}  // namespace

HostModel::HostModel(std::size_t key_capacity, std::size_t window_capacity) {
    log_.key_capacity = key_capacity;
    log_.window_capacity = window_capacity;
    take_room(log_.keys, key_capacity);
    take_room(log_.windows, window_capacity);
    update_log_.key_capacity = update_key_capacity;
    update_log_.window_capacity = update_window_capacity;
    update_log_.keys.reserve(update_key_capacity);
    update_log_.windows.reserve(update_window_capacity);
    queue_.reserve(max_events_per_process);
    word_token_ = word_tokens();
    load_fuel(*this);
    load_parked(*this);
    install_default_reactions(*this);
}

// ---- Host variables ------------------------------------------------------------------------

bool HostModel::is_word(std::uint32_t token) const {
    if (token < word_table_size) return word_tokens()[token];
    const TokenInfo* info = host_variable(token);
    return info && info->is_word;
}

std::uint64_t HostModel::other_bits(std::uint32_t token) const {
    auto it = other_tokens_.find(token);
    return it == other_tokens_.end() ? 0 : it->second;
}

void HostModel::read_other_into(kt7m::TokenRecord& record) const {
    const std::uint64_t bits = other_bits(record.token);
    std::memcpy(&record.value, &bits, sizeof bits);
}

double HostModel::get_other(std::uint32_t token) const {
    const std::uint64_t bits = other_bits(token);
    if (is_word(token)) return static_cast<double>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    return std::bit_cast<double>(bits);
}

void HostModel::set(std::uint32_t token, double value) {
    // A word token keeps its integer in the low word (the first four bytes, little-endian)
    // and 0 in the high word.
    const std::uint64_t bits = is_word(token) ? static_cast<std::uint64_t>(kt7m::to_int<std::uint32_t>(value))
                                              : std::bit_cast<std::uint64_t>(value);
    if (token < token_table_size)
        tokens_[token] = bits;
    else
        other_tokens_[token] = bits;
}

// A cell of the flat array, or a node of the map for the few tokens past it: neither moves
// while the model lives.
HostCell HostModel::cell(std::uint32_t token) {
    std::uint64_t* bits = token < token_table_size ? &tokens_[token] : &other_tokens_[token];
    return HostCell(bits, is_word(token));
}

double HostCell::get() const {
    if (!bits_) return 0.0;
    if (word_) return static_cast<double>(static_cast<std::uint32_t>(*bits_ & 0xFFFFFFFFu));
    return std::bit_cast<double>(*bits_);
}

void HostCell::set(double value) const {
    if (!bits_) return;
    *bits_ = word_ ? static_cast<std::uint64_t>(kt7m::to_int<std::uint32_t>(value)) : std::bit_cast<std::uint64_t>(value);
}

// ---- Named variables -----------------------------------------------------------------------

std::uint32_t HostModel::register_named(std::string_view name) {
    auto it = named_ids_.find(name);
    if (it != named_ids_.end()) return it->second;
    named_names_.emplace_back(name);
    named_values_.push_back(0.0);
    // Identifiers start at 1, so 0 never names a variable.
    auto id = static_cast<std::uint32_t>(named_names_.size());
    named_ids_.emplace(std::string(name), id);
    return id;
}

std::uint32_t HostModel::register_named(const char* name) {
    TextCacheEntry& e = named_cache_.find(name);
    if (still_names(e, name)) return e.id;
    const std::uint32_t id = register_named(std::string_view(name));
    e = {name, &named_names_[id - 1], id, nullptr};
    return id;
}

double HostModel::get_named(std::uint32_t id) const {
    if (id == 0 || id > named_values_.size()) return 0.0;
    return named_values_[id - 1];
}

void HostModel::set_named(std::uint32_t id, double value) {
    if (id == 0 || id > named_values_.size()) return;
    named_values_[id - 1] = value;
}

double HostModel::named(std::string_view name) const {
    auto it = named_ids_.find(name);
    return it == named_ids_.end() ? 0.0 : get_named(it->second);
}

void HostModel::set_named(std::string_view name, double value) { set_named(register_named(name), value); }

// ---- Expressions ---------------------------------------------------------------------------

double HostModel::evaluate(std::string_view text) const {
    auto it = expressions_.find(text);
    return it == expressions_.end() ? 0.0 : it->second;
}

double HostModel::evaluate(const char* text) {
    TextCacheEntry& e = expression_cache_.find(text);
    if (still_names(e, text)) return *e.value;
    const std::string_view wanted(text);
    auto it = expressions_.find(wanted);
    if (it == expressions_.end()) {
        if (expressions_.size() >= max_expressions) return 0.0;
        it = expressions_.emplace(std::string(wanted), 0.0).first;
    }
    // Map nodes stay where they are, so the key and the value can be pointed at.
    e = {text, &it->first, 0, &it->second};
    return it->second;
}

void HostModel::set_expression(std::string_view text, double value) {
    auto it = expressions_.find(text);
    if (it != expressions_.end())
        it->second = value;
    else
        expressions_.emplace(std::string(text), value);
}

// ---- Windows -------------------------------------------------------------------------------

bool HostModel::window_open(std::uint32_t id) const {
    const WindowSlot& slot = window_slots_[id % window_slots];
    if (slot.open && slot.id == id) return *slot.open;
    auto it = windows_.find(id);
    return it != windows_.end() && it->second;
}

void HostModel::set_window(std::uint32_t id, bool open) {
    WindowSlot& slot = window_slots_[id % window_slots];
    if (!slot.open || slot.id != id) slot = {id, &windows_[id]};
    *slot.open = open;
}

void HostModel::apply(const WindowCommand& command) {
    switch (command.action) {
        case WindowAction::toggle: set_window(command.window, !window_open(command.window)); break;
        case WindowAction::open: set_window(command.window, true); break;
        case WindowAction::close: set_window(command.window, false); break;
    }
}

// ---- Key events ----------------------------------------------------------------------------

void HostModel::send(std::uint32_t id, std::uint32_t value) {
    log_.add(KeyEventSent{id, value});
    update_log_.add(KeyEventSent{id, value});
    if (queue_.size() < max_events_per_process) queue_.push_back({id, value});
    ++keys_total_;
}

void HostModel::process() {
    // By index: a reaction may queue more events behind the ones being processed.
    std::size_t i = 0;
    for (; i < queue_.size(); ++i) {
        const KeyEventSent event = queue_[i];
        const ReactionRun run = reactions_of(event.id);
        for (std::uint32_t r = run.first; r < run.first + run.count; ++r) {
            const Reaction& reaction = reactions_[r];
            if (!passive_ || reaction.even_when_passive) reaction.act(*this, event.value);
        }
    }
    queue_.clear();
}

HostModel::ReactionRun HostModel::reactions_of(std::uint32_t id) const {
    if (id - key_index_base < key_index_size) return key_index_[id - key_index_base];
    auto first = std::lower_bound(reactions_.begin(), reactions_.end(), id,
                                  [](const Reaction& r, std::uint32_t k) { return r.id < k; });
    auto last = std::find_if(first, reactions_.end(), [id](const Reaction& r) { return r.id != id; });
    return {static_cast<std::uint32_t>(first - reactions_.begin()), static_cast<std::uint32_t>(last - first)};
}

void HostModel::add_reaction(std::uint32_t id, KeyReaction reaction, bool even_when_passive) {
    // After the last reaction of the same event, so that they run in the order added.
    auto at = std::upper_bound(reactions_.begin(), reactions_.end(), id,
                               [](std::uint32_t k, const Reaction& r) { return k < r.id; });
    reactions_.insert(at, Reaction{id, std::move(reaction), even_when_passive});
    index_reactions();
}

void HostModel::index_reactions() {
    key_index_.fill({});
    for (std::uint32_t i = 0; i < reactions_.size(); ++i) {
        const std::uint32_t id = reactions_[i].id;
        if (id - key_index_base >= key_index_size) continue;
        ReactionRun& run = key_index_[id - key_index_base];
        if (run.count == 0) run.first = i;
        ++run.count;
    }
}

void HostModel::on_key(std::uint32_t id, KeyReaction reaction) { add_reaction(id, std::move(reaction), false); }

void HostModel::on_key_always(std::uint32_t id, KeyReaction reaction) {
    add_reaction(id, std::move(reaction), true);
}

void HostModel::clear_reactions(std::uint32_t id) {
    std::erase_if(reactions_, [id](const Reaction& r) { return r.id == id; });
    index_reactions();
}

void HostModel::on_update(UpdateHook hook) { update_hooks_.push_back(std::move(hook)); }

void HostModel::step(double seconds) {
    if (passive_) return;
    for (const UpdateHook& hook : update_hooks_) hook(*this, seconds);
}

// ---- The service table ---------------------------------------------------------------------
//
// One entry per slot, indexed by slot offset / 4. The slots the module calls hold
// functions with exactly the signature it calls them with: on 32-bit x86 the callee
// removes its arguments, so a function of any other shape would leave the stack wrong.
// The slots the module never calls hold NULL rather than a guess at a signature: a module
// that calls one of them fails at once, at the call, instead of later with a broken stack.

namespace {

HostModel* current = nullptr;

using kt7m::word;

void KT7M_CALL svc_toggle_panel_window(word window_id) {
    if (!current) return;
    WindowCommand command{WindowAction::toggle, window_id, true};
    current->log_window(command);
    current->apply(command);
}

void KT7M_CALL svc_send_key_event(word event_id, word value) {
    if (current) current->send(event_id, value);
}

void KT7M_CALL svc_read_host_variable(kt7m::TokenRecord* record) {
    if (!record) return;
    if (current)
        current->read_into(*record);
    else
        record->value = 0.0;
}

word KT7M_CALL svc_register_named_variable(const char* name) {
    if (!current || !name) return 0;
    return current->register_named(name);  // the C string form: remembered by address
}

double KT7M_CALL svc_get_named_variable(word id) { return current ? current->get_named(id) : 0.0; }

void KT7M_CALL svc_set_named_variable(word id, double value) {
    if (current) current->set_named(id, value);
}

void KT7M_CALL svc_evaluate_expression(const char* text, double* result, word, word) {
    if (!result) return;
    *result = current && text ? current->evaluate(text) : 0.0;  // the C string form
}

// The element-chain services: the module forwards gauge 0's first element and relies on
// nothing coming back.
void KT7M_CALL svc_chain(kt7m::Element*) {}
void KT7M_CALL svc_chain_arg(kt7m::Element*, word) {}

template <class Fn>
void put(std::array<void*, kt7m::service_table_entries>& table, word slot, Fn fn) {
    table[kt7m::slot_index(slot)] = reinterpret_cast<void*>(fn);
}

std::array<void*, kt7m::service_table_entries> make_table() {
    namespace slot = kt7m::slot;
    namespace fn = kt7m::service_fn;
    std::array<void*, kt7m::service_table_entries> t{};
    put<fn::ChainService>(t, slot::chain_service_1, svc_chain);
    put<fn::ChainServiceArg>(t, slot::chain_service_2, svc_chain_arg);
    put<fn::ChainService>(t, slot::chain_service_3, svc_chain);
    put<fn::ChainService>(t, slot::chain_service_4, svc_chain);
    put<fn::ChainServiceArg>(t, slot::chain_service_5, svc_chain_arg);
    put<fn::ChainService>(t, slot::chain_service_6, svc_chain);
    put<fn::ChainService>(t, slot::chain_service_7, svc_chain);
    put<fn::ToggleWindow>(t, slot::toggle_panel_window, svc_toggle_panel_window);
    put<fn::SendKeyEvent>(t, slot::send_key_event, svc_send_key_event);
    put<fn::ReadVariable>(t, slot::read_host_variable, svc_read_host_variable);
    put<fn::RegisterNamed>(t, slot::register_named_variable, svc_register_named_variable);
    put<fn::GetNamed>(t, slot::get_named_variable, svc_get_named_variable);
    put<fn::SetNamed>(t, slot::set_named_variable, svc_set_named_variable);
    put<fn::Evaluate>(t, slot::evaluate_expression, svc_evaluate_expression);
    return t;
}

}  // namespace

void* service_table() {
    static std::array<void*, kt7m::service_table_entries> table = make_table();
    return table.data();
}
void bind_services(HostModel* model) { current = model; }
HostModel* bound_model() { return current; }

}  // namespace panelhost
