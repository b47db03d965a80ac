/*
 * Turns the text of a panel.cfg into a PanelConfig: windows, the gauge placements in them, and a
 * list of errors with line numbers. load_panel_config reads the whole file and refuses it outright
 * if it is UTF-16 or holds a NUL byte; parse_panel_config takes a stream and goes straight to the
 * Parser. The Parser works line by line: a header selects the current section, and the key=value
 * lines after it are handled according to that section. A bad line adds an error and parsing goes
 * on, so a returned configuration may still carry errors for the caller to look at.
 */
#include "panel_config.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "text_echo.h"

namespace panelhost {
namespace {

std::string_view trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 0x7F are where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Everything from the first ';' or "//" on is a comment.
std::string_view strip_comment(std::string_view s) {
    // The earlier of the two markers wins. Quotes get no special treatment, so a title that
    // contains "//" is cut there as well.
    std::size_t cut = s.size();
    if (auto p = s.find(';'); p != std::string_view::npos) cut = std::min(cut, p);
    if (auto p = s.find("//"); p != std::string_view::npos) cut = std::min(cut, p);
    return s.substr(0, cut);
}

// "Window07" (any case) gives 7; anything else nothing.
bool window_number(std::string_view name, std::string_view prefix, std::string* digits) {
    // At least one digit must follow the prefix, so a bare "Window" does not match. The prefix
    // itself has to be passed in lower case, since only the name is folded.
    if (name.size() <= prefix.size()) return false;
    if (lower(name.substr(0, prefix.size())) != prefix) return false;
    std::string_view rest = name.substr(prefix.size());
    if (!std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    if (digits) *digits = std::string(rest);
    return true;
}

// Reads the whole text as one number and writes out only on success, so a caller's old value
// survives a failure. Empty text, trailing characters ("12px") and values out of T's range all
// fail. Unsigned types also accept hex: "0x10" gives 16.
template <class T>
bool parse_number(std::string_view text, T& out) {
    text = trim(text);
    if (text.empty()) return false;
    int base = 10;
    if constexpr (std::is_unsigned_v<T>) {
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            text.remove_prefix(2);
            base = 16;
        }
    }
    // std::from_chars does not accept a leading plus sign, so "+5" needs it removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

// Always returns at least one part, so parts[0] can be read without a check. Empty fields are
// kept: "a,,b" gives three parts and "a," gives two, the last one empty.
std::vector<std::string_view> split_commas(std::string_view s) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto p = s.find(',');
        parts.push_back(trim(s.substr(0, p)));
        if (p == std::string_view::npos) break;
        s.remove_prefix(p + 1);
    }
    return parts;
}

// Holds the state of one parse. run() moves the result out at the end, so each parse takes a new
// Parser.
class Parser {
public:
    PanelConfig run(std::istream& in) {
        std::string raw;
        int line = 0;
        while (std::getline(in, raw)) {
            ++line;
            std::string_view text(raw);
            // Left in place, a UTF-8 byte order mark would hide the '[' of a header on the first
            // line.
            if (line == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
            // load_panel_config has already turned such files away; this covers streams handed
            // directly to parse_panel_config, where only the affected line is dropped.
            if (text.find('\0') != std::string_view::npos) {
                error(line, "the line holds a NUL byte");
                continue;
            }
            this->line_ = line;
            parse_line(trim(strip_comment(text)));
        }
        // Titles are joined to windows only after the last line, so the titles section may stand
        // before or after the windows it names. The match is on the lower-case text, not the
        // number: a title for "Window0" does not reach [Window00].
        for (PanelWindow& w : config_.windows) {
            auto it = titles_.find(lower(w.section));
            if (it != titles_.end()) w.title = it->second;
        }
        return std::move(config_);
    }

private:
    void error(int line, std::string message) { config_.errors.push_back({line, std::move(message)}); }
    void error(std::string message) { error(line_, std::move(message)); }

    void parse_line(std::string_view text) {
        if (text.empty()) return;
        if (text.front() == '[') {
            auto close = text.find(']');
            if (close == std::string_view::npos) {
                error("section header without its closing ']'");
                // Marking the section broken makes the keys below it be skipped silently.
                // Otherwise they would land in the previous section, or each add an error of its
                // own.
                section_ = Section::broken;
                return;
            }
            if (!trim(text.substr(close + 1)).empty()) {
                error("text after the section header's ']'");
                section_ = Section::broken;
                return;
            }
            open_section(trim(text.substr(1, close - 1)));
            return;
        }
        auto eq = text.find('=');
        if (eq == std::string_view::npos) {
            error("expected key=value or [section], found " + quote_echo(text));
            return;
        }
        std::string_view key = trim(text.substr(0, eq));
        std::string_view value = trim(text.substr(eq + 1));
        if (key.empty()) {
            error("a value without a key");
            return;
        }
        switch (section_) {
            case Section::none: error("key " + quote_echo(key) + " before any section"); break;
            case Section::broken:  // already reported at the header
            case Section::other: break;
            case Section::titles: title(key, value); break;
            case Section::window: window_key(key, value); break;
        }
    }

    void open_section(std::string_view name) {
        if (name.empty()) {
            error("an empty section name");
            section_ = Section::broken;
            return;
        }
        std::string l = lower(name);
        if (l == "window titles") {
            section_ = Section::titles;
            return;
        }
        // Windows are told apart by their lower-case name, so [WINDOW00] reopens [Window00], while
        // [Window0] is a separate window. The spelling of the first header is the one kept.
        if (window_number(name, "window", nullptr)) {
            section_ = Section::window;
            // A section that appears twice goes on where it left off.
            const auto [it, added] = window_index_.try_emplace(l, config_.windows.size());
            // An index rather than a pointer, because later push_back calls may move the windows.
            // For a new name it equals the size before the push_back below, which is where that
            // window ends up.
            window_ = it->second;
            if (added) {
                PanelWindow w;
                w.section = std::string(name);
                config_.windows.push_back(std::move(w));
            }
            return;
        }
        section_ = Section::other;
    }

    void title(std::string_view key, std::string_view value) {
        if (!window_number(key, "window", nullptr)) return;  // other keys are kept out of our way
        titles_[lower(key)] = std::string(value);
    }

    // Called only while section_ is window, which guarantees that window_ is a valid index. For
    // visible, size_mm and ident a later valid line replaces an earlier one; a gauge key may be
    // used only once per window.
    void window_key(std::string_view key, std::string_view value) {
        PanelWindow& w = config_.windows[window_];
        std::string k = lower(key);
        if (k == "visible") {
            int v = 0;
            if (!parse_number(value, v)) return error("visible= takes 0 or 1, not " + quote_echo(value));
            w.visible = v != 0;
        } else if (k == "size_mm") {
            auto parts = split_commas(value);
            // Both numbers are parsed into locals first, so a bad height does not leave the window
            // with a new width and an old height.
            int width = 0, height = 0;
            if (parts.size() != 2 || !parse_number(parts[0], width) || !parse_number(parts[1], height) ||
                width < 0 || height < 0)
                return error("size_mm= takes a width and a height, not " + quote_echo(value));
            w.width = width;
            w.height = height;
        } else if (k == "ident") {
            if (value.empty()) return error("ident= without a value");
            std::uint32_t id = 0;
            // The first character decides how the value is taken. "0x10" must parse as a number
            // and gives ident 16, "12ab" is an error, and "MAIN" is accepted as text with ident 0.
            // The text is stored in either case.
            const bool digits = std::isdigit(static_cast<unsigned char>(value.front()));
            if (digits && !parse_number(value, id))
                return error("ident= " + quote_echo(value) + " is not a window number");
            w.ident = digits ? id : 0;
            w.ident_text = std::string(value);
        } else if (window_number(key, "gauge", nullptr)) {
            gauge(w, k, value);
        }
        // Any other key (position, background_color, zorder, ...) is the simulator's business.
    }

    // Parses module!gauge, x, y[, w[, h]] into a local placement, which joins the window only when
    // every check has passed. For example "mod!fuel, 10, 20, 64" splits into four parts after the
    // '!': gauge "fuel", x 10, y 20, w 64, and h stays unset.
    void gauge(PanelWindow& w, const std::string& key, std::string_view value) {
        const std::string where = quote_echo(w.section) + " " + quote_echo(key);
        // Keyed by window index, so a repeated key is also caught when the section was closed and
        // reopened in between. The key arrives in lower case, which makes Gauge00 and gauge00 the
        // same.
        std::map<std::string, int>& seen = gauge_keys_[window_];
        if (const auto it = seen.find(key); it != seen.end())
            return error(where + " appears again (first on line " + std::to_string(it->second) + ")");
        auto bang = value.find('!');
        if (bang == std::string_view::npos)
            return error(where + ": expected module!gauge, x, y[, w[, h]], found " + quote_echo(value));
        auto parts = split_commas(value.substr(bang + 1));
        GaugePlacement g;
        g.module = std::string(trim(value.substr(0, bang)));
        g.gauge = std::string(parts[0]);
        g.line = line_;
        if (g.module.empty()) return error(where + ": no module before '!'");
        if (g.gauge.empty()) return error(where + ": no gauge name after '!'");
        if (parts.size() < 3) return error(where + ": a placement needs x and y");
        if (parts.size() > 5) return error(where + ": more than x, y, w, h after the gauge name");
        if (!parse_number(parts[1], g.x)) return error(where + ": x " + quote_echo(parts[1]) + " is not a whole number");
        if (!parse_number(parts[2], g.y)) return error(where + ": y " + quote_echo(parts[2]) + " is not a whole number");
        // x and y may be negative, but sizes may not. A trailing comma also ends here, as an empty
        // size that does not parse.
        for (std::size_t i = 3; i < parts.size(); ++i) {
            int v = 0;
            const char* what = i == 3 ? "width" : "height";
            if (!parse_number(parts[i], v) || v < 0)
                return error(where + ": " + what + " " + quote_echo(parts[i]) + " is not a size");
            (i == 3 ? g.w : g.h) = v;
        }
        // Recorded only for an accepted placement, so a correct line after a faulty one with the
        // same key still counts.
        seen.emplace(key, line_);
        w.gauges.push_back(std::move(g));
    }

    enum class Section { none, broken, other, titles, window };
    PanelConfig config_;
    Section section_ = Section::none;
    std::size_t window_ = 0;
    int line_ = 0;
    std::map<std::string, std::string> titles_;  // lower-case "window00" -> title
    // Looked up for every header and placement: a panel.cfg of 10,000 windows must not
    // take a search of every window before it for each one.
    std::unordered_map<std::string, std::size_t> window_index_;  // lower-case section -> window
    std::map<std::size_t, std::map<std::string, int>> gauge_keys_;  // per window: key -> first line
};

// Why a file is no panel.cfg the simulator could read, or nothing: the simulator reads 8-bit
// text, so a UTF-16 file or a binary one would load as a panel without a gauge.
std::string not_text(std::string_view bytes) {
    // Tested before the NUL search, because UTF-16 text usually contains NUL bytes and would
    // otherwise get the less helpful message.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return "it is UTF-16 text; save it as plain 8-bit text (ANSI or UTF-8)";
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        return "it is not a text file (a NUL byte at offset " + std::to_string(nul) + ")";
    return {};
}

}  // namespace

PanelConfig parse_panel_config(std::istream& in) { return Parser().run(in); }

// Returns nothing when the file cannot be used as a whole, with the reason in *error if error is
// not null. Faults in single lines do not count as that: they are in the errors of the returned
// configuration. An empty file gives a configuration without windows.
std::optional<PanelConfig> load_panel_config(const std::string& path, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = "cannot read panel configuration " + path + ": " + why;
        return std::nullopt;
    };
    std::error_code ec;
    // Some platforms let a directory be opened as a file, so it is tested first. The error_code
    // overload keeps a failing test from throwing; a missing path is then reported by the open
    // below.
    if (std::filesystem::is_directory(path, ec)) return fail("it is a directory");
    // Binary mode keeps the bytes as they are on disk, so the NUL offset in the message is the
    // real file offset. The '\r' left at line ends is removed later by trim.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = std::move(bytes).str();
    if (in.bad()) return fail("reading it failed");
    if (const std::string why = not_text(text); !why.empty()) return fail(why);
    std::istringstream lines(text);
    return parse_panel_config(lines);
}

}  // namespace panelhost
