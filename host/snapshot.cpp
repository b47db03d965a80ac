/*
 * Turns the name of a window or gauge into a PNG file. A request passes through the same steps:
 * the target is looked up, windows before gauges, the file name is checked, the renderer draws an
 * image and the image is written to the resolved path. Writing the open windows skips the lookup
 * and makes up its own names from the configuration. Without the renderer the lookups and name
 * checks still compile, but requests end with the reason why nothing can be drawn.
 */
#include "snapshot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "window_layout.h"
#if defined(KT7M_HAVE_CAIRO)
#include "render.h"
#endif

namespace panelhost {

#if !defined(KT7M_HAVE_CAIRO)
// Built without the renderer, the snapshots hold none; the type only has to be complete.
class Renderer {};
#endif
namespace {

namespace fs = std::filesystem;

constexpr std::size_t max_name_part = 48;
constexpr std::size_t max_bare_name = 128;

// Letters, digits, '-' and '_'; any run of other characters becomes one '_'.
std::string sanitised(std::string_view text) {
    // Separators at the start are dropped because nothing is written while the result is empty,
    // and those at the end are stripped after the loop. So "  Gear / flaps!" becomes "Gear_flaps",
    // and a text of punctuation alone becomes empty, which callers must handle.
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = std::isalnum(c) || c == '-' || c == '_';
        // The test against 0x80 is needed because isalnum follows the locale and may accept high
        // bytes.
        if (keep && c < 0x80) {
            out += static_cast<char>(c);
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
        if (out.size() >= max_name_part) break;
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

// Compares without regard to case. The casts to unsigned char matter: tolower is undefined for a
// negative char.
bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string window_file_name(const PanelWindow& window) {
    // An identifier of 0 means the window has no number. The fallbacks run after sanitising, since
    // a word can be present and still come out empty.
    std::string ident = window.ident ? std::to_string(window.ident) : sanitised(window.ident_text);
    if (ident.empty()) ident = sanitised(window.section);
    if (ident.empty()) ident = "window";
    const std::string title = sanitised(window.title);
    return ident + (title.empty() ? "" : "-" + title) + ".png";
}

std::string bare_png_name(std::string_view name) {
    // Refusing a leading dot rules out "." and ".."; path separators fail the character test
    // below.
    if (name.empty() || name.size() > max_bare_name || name.front() == '.') return {};
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(c < 0x80 && (std::isalnum(c) || c == '.' || c == '-' || c == '_'))) return {};
    }
    std::string out(name);
    // The ending is matched in either case, so "a.PNG" stays as it is while "a" becomes "a.png".
    if (!(out.size() > 4 && same_text(std::string_view(out).substr(out.size() - 4), ".png"))) out += ".png";
    return out;
}

Snapshots::Snapshots(Panel& panel, const PanelConfig* config, BitmapSet bitmaps, double scale)
    : panel_(panel),
      config_(config),
      bitmaps_(std::move(bitmaps)),
      scale_(std::isfinite(scale) ? std::clamp(scale, min_draw_scale, max_draw_scale) : 1.0) {
#if defined(KT7M_HAVE_CAIRO)
    // Takes the member, not the parameter, which has been moved from by now.
    renderer_ = std::make_unique<Renderer>(bitmaps_);
#endif
}

// Defined here because deleting the renderer needs its complete type, which the header only
// declares.
Snapshots::~Snapshots() = default;

bool Snapshots::available() {
#if defined(KT7M_HAVE_CAIRO)
    return true;
#else
    return false;
#endif
}

const char* Snapshots::unavailable_reason() {
    return "snapshots are not available in this build (panelhost was built without Cairo)";
}

void Snapshots::bare_names_in(std::string directory) {
    bare_ = true;
    directory_ = std::move(directory);
}

const PanelWindow* Snapshots::window(std::string_view target) const {
    if (!config_) return nullptr;
    for (const PanelWindow& w : config_->windows) {
        // A target of digits is matched against numbers alone, as text, so "0123" does not find
        // window 123. The first match in configuration order wins.
        if (all_digits(target) ? w.ident != 0 && std::to_string(w.ident) == target
                               : !w.ident_text.empty() && same_text(w.ident_text, target))
            return &w;
    }
    return nullptr;
}

Instance* Snapshots::gauge(std::string_view target) const { return panel_.find(target); }

std::string Snapshots::check(std::string_view target) const {
    if (!available()) return unavailable_reason();
    if (window(target) || gauge(target)) return {};
    std::string reason = "no window or placed gauge named \"" + std::string(target) + "\"";
    if (!config_) reason += " (no panel configuration: only gauges)";
    return reason;
}

std::string Snapshots::check_file(std::string_view file) const {
    if (file.empty()) return "the file name is empty";
    if (bare_ && bare_png_name(file).empty())
        return "the console writes snapshots by a bare file name (letters, digits, '.', '-', '_'), not \"" +
               std::string(file) + "\"";
    return {};
}

// Expects a name that check_file has accepted; a refused one would come out empty here.
std::string Snapshots::path_for(std::string_view file) const {
    if (!bare_) return std::string(file);
    const std::string name = bare_png_name(file);
    return directory_.empty() ? name : (fs::path(directory_) / name).string();
}

bool Snapshots::take(std::string_view target, std::string_view file, std::string* error) {
    const auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Both checks come before any drawing. After the first one, a target that is no window must be
    // a gauge, so the gauge pointer is dereferenced below without another test.
    if (std::string why = check(target); !why.empty()) return fail(why);
    if (std::string why = check_file(file); !why.empty()) return fail(why);
#if defined(KT7M_HAVE_CAIRO)
    Image image;
    if (const PanelWindow* w = window(target))
        image = renderer_->draw_window(panel_, *w, scale_);
    else
        image = renderer_->draw_gauge(panel_, *gauge(target), scale_);
    if (image.argb.empty()) return fail("\"" + std::string(target) + "\" is too large to draw at scale " +
                                        std::to_string(scale_));
    return write_png(image, path_for(file), error);
#else
    return fail(unavailable_reason());
#endif
}

std::vector<std::string> Snapshots::write_open_windows(const std::string& directory, std::string* error) {
    std::vector<std::string> written;
    if (!available()) {
        if (error) *error = unavailable_reason();
        return written;
    }
    if (!config_) {
        if (error) *error = "no panel configuration, so no windows to draw";
        return written;
    }
    std::error_code ec;
    // A directory that exists already is not an error here.
    fs::create_directories(directory, ec);
    if (ec) {
        if (error) *error = "cannot make the directory " + directory + ": " + ec.message();
        return written;
    }
#if defined(KT7M_HAVE_CAIRO)
    std::set<std::string> used;
    for (const PanelWindow& w : config_->windows) {
        // A numbered window is open when the host says so; one without a number follows its
        // configured visibility.
        const bool open = w.ident ? panel_.host().window_open(w.ident) : w.visible;
        if (!open) continue;
        // Two windows of one identifier and title: the second gets a number.
        const std::string base = window_file_name(w);
        std::string name = base;
        // Cuts the four characters of ".png" before adding the number: "A-B.png" is followed by
        // "A-B-2.png", then "A-B-3.png". The set knows the names of this call, not files already
        // in the directory.
        for (int n = 2; used.count(name); ++n) name = base.substr(0, base.size() - 4) + "-" + std::to_string(n) + ".png";
        used.insert(name);
        const Image image = renderer_->draw_window(panel_, w, scale_);
        const std::string path = (fs::path(directory) / name).string();
        if (image.argb.empty()) {
            if (error) *error = w.section + " is too large to draw at scale " + std::to_string(scale_);
            return written;
        }
        // Files written before a failure stay on disk and in the returned list.
        if (!write_png(image, path, error)) return written;
        written.push_back(path);
    }
#endif
    return written;
}

}  // namespace panelhost
