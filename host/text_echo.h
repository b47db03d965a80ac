// Text from outside (a panel.cfg line, a script's word) echoed back in a message: quoted,
// with every byte that could move the terminal (control bytes, escape sequences, C1 codes,
// broken UTF-8) written as \xNN, and cut after a length a reader can take in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace panelhost {

// Bytes of the text an echo shows before it is cut.
inline constexpr std::size_t echo_limit = 80;

// "text" with \" and \\ for the quote and the backslash; a longer text ends in ...
// followed by its full length: "abc..." (10485760 bytes).
std::string quote_echo(std::string_view text, std::size_t limit = echo_limit);

}  // namespace panelhost
