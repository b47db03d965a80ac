/*
 * Builds the quoted echo by walking the text once: quotes and backslashes are escaped, printable
 * UTF-8 sequences are copied whole, and any other byte is written in hexadecimal.
 */
#include "text_echo.h"

#include <cstdio>

namespace panelhost {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` that a terminal shows
// as a character, or 0 (a control byte, a C1 code, a byte that starts nothing).
std::size_t printable_sequence(std::string_view s) {
    // The text must not be empty, since the first byte is read at once.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead >= 0x20 && lead < 0x7f) return 1;
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    // Leads 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) n = 2, cp = lead & 0x1f, min = 0x80;
    else if (lead >= 0xe0 && lead <= 0xef) n = 3, cp = lead & 0x0f, min = 0x800;
    else if (lead >= 0xf0 && lead <= 0xf4) n = 4, cp = lead & 0x07, min = 0x10000;
    else return 0;
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3f);
    }
    const bool c1 = cp >= 0x80 && cp <= 0x9f;
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    // Bytes e0 80 80 decode to 0, below the minimum of 0x800 for three bytes, and are refused as
    // overlong.
    if (cp < min || c1 || surrogate || cp > 0x10ffff) return 0;
    return n;
}

}  // namespace

std::string quote_echo(std::string_view text, std::size_t limit) {
    const bool cut = text.size() > limit;
    // The cut counts bytes and may split a character; its leftover bytes then appear as \xNN.
    const std::string_view shown = cut ? text.substr(0, limit) : text;
    std::string out = "\"";
    for (std::size_t i = 0; i < shown.size();) {
        const char c = shown[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
            ++i;
            continue;
        }
        if (const std::size_t n = printable_sequence(shown.substr(i)); n > 0) {
            out.append(shown.substr(i, n));
            i += n;
            continue;
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
        out += buf;
        ++i;
    }
    out += '"';
    if (cut) {
        // Goes in before the closing quote, which is already written.
        out.insert(out.size() - 1, "...");
        out += " (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

}  // namespace panelhost
