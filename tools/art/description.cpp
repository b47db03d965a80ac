// The description file: one picture a line.
//
//     0x350 plate label(11,3,"PLANE BATT",size=7) label(34,3,"OFF") screws   # master switch
//     0x430 lever dir=right
//     0x670 lamp colour=blue lit size=16x16
//
// A line is an identifier, a role, then words (lit), keys (size=16x16, colour="#ff8000")
// and items (name(arg, arg, key=value)). '#' outside quotes starts the comment, which is
// kept as the picture's caption on the review sheets.
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "art.h"

namespace art {
namespace {

// A reading position in one line. It holds a reference, so the line must outlive it; the tests
// skip blanks first, which allows spaces around '=', ',' and brackets.
struct Cursor {
    const std::string& s;
    std::size_t i = 0;
    void skip() { while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i; }
    // A '#' inside quotes is not seen here, because value has already consumed the quoted text.
    bool done() { skip(); return i >= s.size() || s[i] == '#'; }
    bool peek(char c) { skip(); return i < s.size() && s[i] == c; }
    bool eat(char c) { if (peek(c)) { ++i; return true; } return false; }
    // A quoted string (with \" and \\ escapes) or a bare run of characters up to a
    // delimiter.
    bool value(std::string& out, std::string& error) {
        skip();
        out.clear();
        // A quoted text may be empty, while a bare value may not.
        if (i < s.size() && s[i] == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i) {
                // The character after a backslash is taken as it is, so \n yields the letter n and
                // not a line break.
                if (s[i] == '\\' && i + 1 < s.size()) ++i;
                out += s[i];
            }
            if (i >= s.size()) { error = "a quoted text is not closed"; return false; }
            ++i;
            return true;
        }
        // A bare value stops at '#', so a colour such as #ff8000 has to be quoted; without quotes
        // the value comes out empty and is reported as missing.
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != ',' && s[i] != ')' &&
               s[i] != '(' && s[i] != '=' && s[i] != '#')
            out += s[i++];
        if (out.empty()) { error = "a value is missing"; return false; }
        return true;
    }
};

// On failure d may be partly filled, and the caller throws it away. What follows a name decides
// its kind: '=' makes it a key, '(' an item, anything else a word.
bool parse_line(const std::string& line, Description& d, std::string& error) {
    Cursor c{line};
    std::string id_text;
    if (!c.value(id_text, error)) return false;
    char* end = nullptr;
    const unsigned long id = std::strtoul(id_text.c_str(), &end, 0);
    // The limit shuts out 0xFFFFFFFF and above. Where unsigned long has 32 bits, strtoul gives
    // 0xFFFFFFFF on overflow, so numbers that are too large are refused there as well.
    if (!end || *end || id_text.empty() || id > 0xFFFFFFFEul) { error = "'" + id_text + "' is not a bitmap identifier"; return false; }
    d.id = static_cast<std::uint32_t>(id);
    if (c.done()) { error = "the role is missing"; return false; }
    if (!c.value(d.role, error)) return false;
    while (!c.done()) {
        std::string name;
        if (!c.value(name, error)) return false;
        if (c.eat('=')) {
            std::string v;
            if (!c.value(v, error)) return false;
            // A key given twice keeps its last value.
            d.keys[name] = v;
        } else if (c.eat('(')) {
            Item item;
            item.name = name;
            // label(11,3,"OFF",size=7) gives the arguments 11, 3 and OFF and the option size = 7.
            // Empty brackets are accepted, and at the end of the line value fails, so an unclosed
            // item cannot loop forever.
            while (!c.eat(')')) {
                std::string v;
                if (!c.value(v, error)) return false;
                if (c.eat('=')) {
                    std::string o;
                    if (!c.value(o, error)) return false;
                    item.options[v] = o;
                } else {
                    item.args.push_back(v);
                }
                // The closing bracket is only peeked at, leaving it for the loop condition to
                // consume.
                if (!c.eat(',') && !c.peek(')')) { error = "',' or ')' expected in " + name + "(...)"; return false; }
            }
            d.items.push_back(std::move(item));
        } else {
            d.words.push_back(name);
        }
    }
    // The loop ended through done, so c.i stands either at the end of the line or on the '#' that
    // starts the comment.
    if (c.i < line.size() && line[c.i] == '#') {
        std::string comment = line.substr(c.i + 1);
        while (!comment.empty() && std::isspace(static_cast<unsigned char>(comment.front()))) comment.erase(0, 1);
        d.comment = comment;
    }
    return true;
}

}  // namespace

bool Description::has(const std::string& word) const {
    for (const auto& w : words)
        if (w == word) return true;
    return false;
}

std::string Description::key(const std::string& k, const std::string& fallback) const {
    auto it = keys.find(k);
    return it == keys.end() ? fallback : it->second;
}

// The whole value must be a number: "12.5" is taken, while "16x16" gives the fallback rather than
// 16.
double Description::number(const std::string& k, double fallback) const {
    auto it = keys.find(k);
    if (it == keys.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    return end && *end == '\0' ? v : fallback;
}

// A bad line is reported and skipped, so one run shows the errors of the whole file and still
// returns the good pictures.
DescriptionFile read_descriptions(const std::string& path) {
    DescriptionFile f;
    std::ifstream in(path);
    if (!in) {
        f.errors.push_back(path + ": cannot be read");
        return f;
    }
    std::string line;
    // n counts skipped lines too, so the messages match the line numbers in an editor.
    for (int n = 1; std::getline(in, line); ++n) {
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#' || line[first] == '[') continue;  // [gauge] headings
        // Files with Windows line ends leave a carriage return here. The parser would skip it as a
        // blank, but the comment would keep it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Description d;
        d.line = n;
        std::string error;
        if (!parse_line(line, d, error)) {
            f.errors.push_back(path + ":" + std::to_string(n) + ": " + error);
            continue;
        }
        // The first description wins; the stored line number lets the message point to it.
        if (f.pictures.count(d.id)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "0x%X", d.id);
            f.errors.push_back(path + ":" + std::to_string(n) + ": picture " + buf + " is described twice (first on line " +
                               std::to_string(f.pictures[d.id].line) + ")");
            continue;
        }
        f.pictures[d.id] = std::move(d);
    }
    return f;
}

}  // namespace art
