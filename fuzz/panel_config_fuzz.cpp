// libFuzzer target for the panel.cfg reader: any bytes, however malformed, parse without a
// fault, every placement it keeps is well formed, and every message is an escaped, short
// echo (no control byte reaches the terminal, no line grows with the input). Built by
// fuzz/run with clang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "panel_config.h"
#include "text_echo.h"

namespace {

// A message may quote a few pieces of a line, each cut at the echo limit.
constexpr std::size_t longest_message = 8 * panelhost::echo_limit + 200;

void check_message(const std::string& m) {
    if (m.size() > longest_message) std::abort();
    for (const char c : m) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    const panelhost::PanelConfig config = panelhost::parse_panel_config(in);
    for (const panelhost::PanelConfigError& e : config.errors) {
        if (e.line < 1) std::abort();
        check_message(e.message);
    }
    for (const panelhost::PanelWindow& w : config.windows) {
        if (w.section.empty() || w.width < 0 || w.height < 0) std::abort();
        for (const panelhost::GaugePlacement& g : w.gauges) {
            if (g.module.empty() || g.gauge.empty() || g.line < 1) std::abort();
            if ((g.w && *g.w < 0) || (g.h && *g.h < 0)) std::abort();
        }
    }
    return 0;
}
