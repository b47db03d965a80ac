#include "catalog.h"

namespace panelhost {
namespace {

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

}  // namespace

std::span<const TokenInfo> host_variables() { return token_table; }

const TokenInfo* host_variable(std::string_view name) {
    for (const auto& t : token_table)
        if (name == t.name) return &t;
    return nullptr;
}

const TokenInfo* host_variable(std::uint32_t token) {
    for (const auto& t : token_table)
        if (t.token == token) return &t;
    return nullptr;
}

std::span<const KeyEventInfo> key_events() { return key_table; }

const KeyEventInfo* key_event(std::string_view name) {
    for (const auto& k : key_table)
        if (name == k.name) return &k;
    return nullptr;
}

const KeyEventInfo* key_event(std::uint32_t id) {
    for (const auto& k : key_table)
        if (k.id == id) return &k;
    return nullptr;
}

}  // namespace panelhost
