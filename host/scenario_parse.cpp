/*
 * Turns scenario text into words and checked values, and formats values as text for messages and
 * JSON. split_line cuts a line into words. parse_number is the base for numbers: parse_integer
 * adds whole-number and range checks, and parse_chain_ref builds on that, so the same spellings
 * are accepted in each. Nothing here keeps state or throws on bad input: a failure comes back as a
 * reason in the result's error, or as an empty optional from parse_compare. The append functions
 * add to the caller's string, and the json_string and json_number forms wrap them.
 */
#include "scenario_parse.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "text_echo.h"

namespace panelhost::script {
namespace {

// Compares characters directly instead of calling isspace, so the result does not depend on the
// locale and bytes above 0x7F, negative where char is signed, are harmless.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded to lower case, so `prefix` must already be lower case or it never matches.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i]) return false;
    return true;
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8_length(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t n;
    std::uint32_t cp;
    if (b0 < 0x80) return 1;
    // Two-byte leads start at 0xC2 because 0xC0 and 0xC1 could only encode ASCII the long way,
    // which is why the overlong test below needs no case for n == 2.
    if (b0 >= 0xC2 && b0 <= 0xDF) { n = 2; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { n = 3; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { n = 4; cp = b0 & 0x07; }
    else return 0;
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

// On an error, value may still hold the words before the fault, so test the result before using
// them. A blank line or a comment gives no words and no error.
Parsed<std::vector<Word>> split_line(std::string_view line) {
    Parsed<std::vector<Word>> r;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (blank(c)) { ++i; continue; }
        // Words also stop at '#', so `frames 5#x` gives `frames` and `5`. Inside a string '#' is
        // ordinary text.
        if (c == '#') break;
        Word w;
        if (c == '"') {
            // Marks the word as a string, so a caller can tell "5" from 5 although both have the
            // same text. An empty string "" still yields a word.
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char ch = line[i];
                if (ch == '\\') {
                    // A backslash at the end of the line has nothing to escape; leaving with
                    // closed still false reports it as an unterminated string.
                    if (i + 1 >= n) break;
                    const char next = line[i + 1];
                    if (next != '"' && next != '\\') {
                        r.error = "unknown escape \\" + std::string(1, next) +
                                  " in a string (only \\\" and \\\\ are escapes)";
                        return r;
                    }
                    w.text += next;
                    i += 2;
                    continue;
                }
                if (ch == '"') { closed = true; ++i; break; }
                w.text += ch;
                ++i;
            }
            if (!closed) {
                r.error = "unterminated string " + quote(w.text);
                return r;
            }
            // Without this check `"a"b` would silently become two words.
            if (i < n && !blank(line[i]) && line[i] != '#') {
                r.error = "a blank must follow the string " + quote(w.text);
                return r;
            }
        } else {
            const std::size_t start = i;
            while (i < n && !blank(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    r.error = "stray quote in " + quote(line.substr(start, i - start + 1)) +
                              " (a string must stand alone)";
                    return r;
                }
                ++i;
            }
            w.text = std::string(line.substr(start, i - start));
        }
        r.value.push_back(std::move(w));
    }
    return r;
}

// Accepts an optional sign, then decimal with optional fraction and exponent, or 0x and
// hexadecimal digits. The whole text must be used and the result is always finite.
Parsed<double> parse_number(std::string_view text) {
    Parsed<double> r;
    auto bad = [&](std::string why) {
        r.error = std::move(why);
        return r;
    };
    if (text.empty()) return bad("a number is missing");
    std::string_view body = text;
    bool negative = false;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    // Caught early to give a clearer reason; the digit test further down would reject these words
    // too.
    if (starts_with_nocase(body, "nan") || starts_with_nocase(body, "inf"))
        return bad(quote(text) + " is not a finite number");
    const char* end = body.data() + body.size();
    if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        const std::string_view digits = body.substr(2);
        if (digits.empty()) return bad(quote(text) + " is not a number: no digits after 0x");
        // Hexadecimal is read as an unsigned 64-bit integer, so more than 64 bits is an error,
        // while values above 2^53 may be rounded when converted to double. The sign is applied
        // afterwards: -0x10 gives -16.
        std::uint64_t u = 0;
        const auto [p, ec] = std::from_chars(digits.data(), end, u, 16);
        if (ec == std::errc::result_out_of_range) return bad(quote(text) + " is too large");
        if (ec != std::errc{} || p != end)
            return bad(quote(text) + " is not a hexadecimal number");
        const double v = static_cast<double>(u);
        r.value = negative ? -v : v;
        return r;
    }
    // The sign is already gone, and from_chars would itself take a minus, so without this test
    // `+-5` would pass as -5.
    if (body.empty() || !(digit(body[0]) || body[0] == '.'))
        return bad(quote(text) + " is not a number");
    double v = 0;
    const auto [p, ec] = std::from_chars(body.data(), end, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return bad(quote(text) + " is out of range");
    if (ec != std::errc{}) return bad(quote(text) + " is not a number");
    if (p != end) {
        // Counted from the start of `text`, not `body`, so the sign is included: `-12abc` is
        // reported as "abc" after "-12".
        const auto used = static_cast<std::size_t>(p - text.data());
        return bad(quote(text) + " is not a number (" + quote(text.substr(used)) + " after " +
                   quote(text.substr(0, used)) + ")");
    }
    if (!std::isfinite(v)) return bad(quote(text) + " is out of range");
    r.value = negative ? -v : v;
    return r;
}

// Bounds are inclusive. Since the text is read as a double first, `1e3` and `0x10` are valid whole
// numbers (1000 and 16), while `2.5` is refused. `what` opens the range and whole-number messages.
Parsed<long long> parse_integer(std::string_view text, long long lo, long long hi,
                                std::string_view what) {
    Parsed<long long> r;
    const auto n = parse_number(text);
    if (!n) {
        r.error = n.error;
        return r;
    }
    if (n.value != std::trunc(n.value)) {
        r.error = std::string(what) + " must be a whole number, not " + format_number(n.value);
        return r;
    }
    // The range is tested while the value is still a double, because converting a double that does
    // not fit an integer type is undefined.
    if (n.value < static_cast<double>(lo) || n.value > static_cast<double>(hi)) {
        r.error = std::string(what) + " must be from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not " + format_number(n.value);
        return r;
    }
    r.value = static_cast<long long>(n.value);
    return r;
}

// Matches the whole operator exactly; a single `=` gives no result.
std::optional<Compare> parse_compare(std::string_view text) {
    if (text == "==") return Compare::eq;
    if (text == "!=") return Compare::ne;
    if (text == "<") return Compare::lt;
    if (text == "<=") return Compare::le;
    if (text == ">") return Compare::gt;
    if (text == ">=") return Compare::ge;
    return std::nullopt;
}

const char* compare_text(Compare op) {
    switch (op) {
        case Compare::eq: return "==";
        case Compare::ne: return "!=";
        case Compare::lt: return "<";
        case Compare::le: return "<=";
        case Compare::gt: return ">";
        case Compare::ge: return ">=";
    }
    return "?";
}

// The comparison is exact, with no tolerance: a seen value of 0.1 + 0.2 does not equal 0.3. If
// either side is NaN, only != holds.
bool holds(double seen, Compare op, double expected) {
    switch (op) {
        case Compare::eq: return seen == expected;
        case Compare::ne: return seen != expected;
        case Compare::lt: return seen < expected;
        case Compare::le: return seen <= expected;
        case Compare::gt: return seen > expected;
        case Compare::ge: return seen >= expected;
    }
    return false;
}

// Reads POS or POS:AXIS, so `3:y` gives position 3 and axis 1. Without a colon the axis keeps the
// default it has in ChainRef. The split is at the first colon, so `3:` and `3:x:y` fail as unknown
// axes.
Parsed<ChainRef> parse_chain_ref(std::string_view text) {
    Parsed<ChainRef> r;
    std::string_view pos = text;
    const auto colon = text.find(':');
    if (colon != std::string_view::npos) {
        pos = text.substr(0, colon);
        const std::string_view axis = text.substr(colon + 1);
        if (axis == "x") r.value.axis = 0;
        else if (axis == "y") r.value.axis = 1;
        else if (axis == "r") r.value.axis = 2;
        else {
            r.error = "unknown axis " + quote(axis) + " (x, y or r)";
            return r;
        }
    }
    const auto p = parse_integer(pos, 0, INT_MAX, "a chain position");
    if (!p) {
        r.error = p.error;
        return r;
    }
    r.value.position = static_cast<int>(p.value);
    return r;
}

Parsed<int> seconds_to_updates(double seconds, int updates_per_second) {
    Parsed<int> r;
    if (!std::isfinite(seconds) || seconds < 0) {
        r.error = "seconds must be 0 or more, not " + format_number(seconds);
        return r;
    }
    // Rounds to the nearest update, halves upward: at 18 updates a second, 0.1 s is 1.8 and
    // becomes 2.
    const double updates = std::floor(seconds * updates_per_second + 0.5);
    // Must come before the cast, which is undefined for a value beyond int.
    if (updates > INT_MAX) {
        r.error = format_number(seconds) + " seconds is too many updates";
        return r;
    }
    r.value = static_cast<int>(updates);
    // A short but non-zero time still runs one update: 0.01 s at 18 a second is 0.18, which rounds
    // to 0 and is raised to 1. Only zero seconds gives zero updates.
    if (r.value == 0 && seconds > 0) r.value = 1;
    return r;
}

std::string format_number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc{}) return "?";
    return std::string(buf, p);
}

std::string json_string(std::string_view text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

// Appends `text` with its surrounding quotes, keeping what `out` already holds. Each pass copies a
// plain run, then handles the one character that ended it.
void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of plain ASCII goes over as it is, at once.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto b = static_cast<unsigned char>(text[plain]);
            if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
            ++plain;
        }
        out.append(text.substr(i, plain - i));
        i = plain;
        if (i == text.size()) break;
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            // These `continue` statements restart the outer while loop, skipping the
            // control-character and UTF-8 steps below.
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            default: break;
        }
        if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
            ++i;
            continue;
        }
        // Bytes that are not UTF-8 would make the line unreadable as JSON.
        const std::size_t n = utf8_length(text.substr(i));
        if (n == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        out += text.substr(i, n);
        i += n;
    }
    out += '"';
}

std::string json_number(double value) {
    std::string out;
    append_json_number(out, value);
    return out;
}

// JSON has no NaN or infinity, so those become null and the output stays parseable.
void append_json_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(ec == std::errc{} ? std::string_view(buf, static_cast<std::size_t>(p - buf)) : std::string_view("null"));
}

void append_integer(std::string& out, std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so 24 characters are enough. to_chars adds no
    // terminating zero, hence the explicit length.
    char buf[24];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ec == std::errc{} ? static_cast<std::size_t>(p - buf) : 0);
}

std::string quote(std::string_view text) { return quote_echo(text); }

}  // namespace panelhost::script
