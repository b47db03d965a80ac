// The names scripts use for host variables and key events, from the module's own lists.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace panelhost {

struct TokenInfo {
    const char* name;
    std::uint32_t token;
    bool is_word;  // the module reads the low 32-bit word as an integer
};

struct KeyEventInfo {
    const char* name;
    std::uint32_t id;
};

std::span<const TokenInfo> host_variables();
const TokenInfo* host_variable(std::string_view name);
const TokenInfo* host_variable(std::uint32_t token);

std::span<const KeyEventInfo> key_events();
const KeyEventInfo* key_event(std::string_view name);
const KeyEventInfo* key_event(std::uint32_t id);

}  // namespace panelhost
