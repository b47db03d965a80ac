// The pieces of the scenario language that need nothing but text: words and quoted
// strings, numbers, comparisons, chain positions, and the way values are printed and
// written to traces. The runner (scenario.cpp) builds its commands from these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace panelhost::script {

// A word of a script line. Quoted strings lose their quotes and escapes; `quoted` tells
// them apart from bare words, so `"tick18"` is never taken for a variable name.
struct Word {
    std::string text;
    bool quoted = false;
    bool operator==(const Word&) const = default;
};

// A parse result: the value, or an error sentence (without line number).
template <class T>
struct Parsed {
    T value{};
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// Splits a line into words. Blanks are spaces, tabs and a trailing '\r'; '#' outside a
// string starts a comment. A string is "..." with the escapes \" and \\ only, and must
// stand alone (no word glued to it). An unterminated string, an unknown escape or a
// stray quote inside a bare word is an error.
Parsed<std::vector<Word>> split_line(std::string_view line);

// A finite number: decimal (sign, fraction, exponent) or hexadecimal integer 0x...
// (with an optional sign). The whole text must be the number: "12abc", "1.2.3", "0x" and
// "--1" are errors, and so are NaN, infinities and values a double cannot hold.
Parsed<double> parse_number(std::string_view text);

// A number that must be a whole number in [lo, hi]; `what` names it in the error.
Parsed<long long> parse_integer(std::string_view text, long long lo, long long hi,
                                std::string_view what);

enum class Compare { eq, ne, lt, le, gt, ge };
std::optional<Compare> parse_compare(std::string_view text);
const char* compare_text(Compare op);
// Exact comparison; NaN compares unequal to everything (so only != holds).
bool holds(double seen, Compare op, double expected);

// A chain position with an optional axis: "3", "3:x", "3:y", "3:r". Axis is -1 when not
// given, else 0 (x), 1 (y) or 2 (r).
struct ChainRef {
    int position = 0;
    int axis = -1;
    bool operator==(const ChainRef&) const = default;
};
Parsed<ChainRef> parse_chain_ref(std::string_view text);

// `seconds S` runs S * 18 updates rounded to the nearest whole update (halves up); any
// S above zero runs at least one update. S must be at least 0.
Parsed<int> seconds_to_updates(double seconds, int updates_per_second);

// The shortest text that reads back as the same double ("0.1", "1800", "1e+20"); "nan",
// "inf" and "-inf" for the values that have no number.
std::string format_number(double value);

// JSON pieces for traces: a quoted, escaped string, and a number (null for NaN and
// infinities).
std::string json_string(std::string_view text);
std::string json_number(double value);
// The same, appended to `out` (which keeps its room from line to line).
void append_json_string(std::string& out, std::string_view text);
void append_json_number(std::string& out, double value);
void append_integer(std::string& out, std::uint64_t value);

// Quotes a text the way a script writes it, for messages: control bytes escaped, a long
// text cut (quote_echo).
std::string quote(std::string_view text);

}  // namespace panelhost::script
