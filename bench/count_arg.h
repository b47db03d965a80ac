// The count a benchmark's plain run takes on its command line (--updates N and the like).
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace bench {

// A positive whole number and nothing after it.
inline bool parse_count(const char* text, std::uint64_t& out) {
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && out > 0;
}

}  // namespace bench
