/*
 * Turns the two .def lists into constant tables by including each with a macro that makes a row of
 * every entry, then looks rows up by name, token or identifier. A lookup returns a pointer into a
 * static table, or null when nothing matches, so callers must not free it. Names and tokens are
 * found by a linear scan, key identifiers through a sorted index built on first use.
 */
#include "catalog.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace panelhost {
namespace {

// The kind is compared as text, so any spelling other than word makes a real-valued entry.
constexpr TokenInfo token_table[] = {
#define KT7M_HOST_VAR(name, token, kind) {#name, token, std::string_view(#kind) == "word"},
#include "framework/host_variables.def"
#undef KT7M_HOST_VAR
};

constexpr KeyEventInfo key_table[] = {
#define KT7M_KEY_EVENT(name, id) {#name, id},
#include "framework/key_events.def"
#undef KT7M_KEY_EVENT
};

template <class T, std::size_t N, class Match>
const T* find_entry(const T (&table)[N], Match match) {
    for (const T& entry : table)
        if (match(entry)) return &entry;
    return nullptr;
}

}  // namespace

std::span<const TokenInfo> host_variables() { return token_table; }
std::span<const KeyEventInfo> key_events() { return key_table; }

const TokenInfo* host_variable(std::string_view name) {
    return find_entry(token_table, [&](const TokenInfo& t) { return name == t.name; });
}
const TokenInfo* host_variable(std::uint32_t token) {
    return find_entry(token_table, [&](const TokenInfo& t) { return t.token == token; });
}
const KeyEventInfo* key_event(std::string_view name) {
    return find_entry(key_table, [&](const KeyEventInfo& k) { return name == k.name; });
}
// Traces name every key event of every update: by identifier through a sorted index, the
// first entry of the table for an identifier listed twice.
const KeyEventInfo* key_event(std::uint32_t id) {
    constexpr std::size_t n = std::size(key_table);
    static const std::array<const KeyEventInfo*, n> by_id = [] {
        std::array<const KeyEventInfo*, n> index{};
        for (std::size_t i = 0; i < n; ++i) index[i] = &key_table[i];
        std::stable_sort(index.begin(), index.end(),
                         [](const KeyEventInfo* a, const KeyEventInfo* b) { return a->id < b->id; });
        return index;
    }();
    auto it = std::lower_bound(by_id.begin(), by_id.end(), id,
                               [](const KeyEventInfo* k, std::uint32_t wanted) { return k->id < wanted; });
    // lower_bound may stop at a larger identifier, hence the equality test.
    return it != by_id.end() && (*it)->id == id ? *it : nullptr;
}

}  // namespace panelhost
