// The aircraft's panel configuration in the simulator's own INI format:
//
//     [Window Titles]
//     Window00=Main panel
//     [Window00]
//     size_mm=1024,768
//     visible=1
//     ident=MAIN_PANEL          (or a number such as 10030)
//     gauge00=kt7mpnl1!elec_mas_sw_kt7m, 10, 20, 128, 64
//
// Keys are case-insensitive, ';' and '//' start comments, unknown sections and keys are
// kept and ignored. A malformed line is reported with its line number and skipped; the
// rest of the file still loads.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace panelhost {

struct GaugePlacement {
    std::string module;  // "kt7mpnl1"
    std::string gauge;   // own name as written after '!'
    int x = 0, y = 0;
    std::optional<int> w, h;
    int line = 0;
};

struct PanelWindow {
    std::string section;   // "Window00"
    std::string title;     // from [Window Titles]
    std::uint32_t ident = 0;  // numeric ident, or 0 for the main panel / named idents
    std::string ident_text;
    bool visible = false;
    int width = 0, height = 0;  // size_mm
    std::vector<GaugePlacement> gauges;
};

struct PanelConfigError {
    int line;
    std::string message;
};

struct PanelConfig {
    std::vector<PanelWindow> windows;
    std::vector<PanelConfigError> errors;
};

PanelConfig parse_panel_config(std::istream& in);
std::optional<PanelConfig> load_panel_config(const std::string& path, std::string* error);

}  // namespace panelhost
