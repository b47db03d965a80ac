// Our host's own words for the help identifiers that gauges put in their mouse-area
// lists: the simulator shows a text of its own for each, so panelhost does too.
#pragma once

#include <cstdint>
#include <string>

#include "framework/host_formats.h"

namespace panelhost {

// The text for a help identifier, or null when panelhost has none for it.
const char* help_text(std::uint32_t id);
// The text, or "help topic 0x..." for an identifier without one.
std::string help_text_or_id(std::uint32_t id);

// What a gauge's mouse-area list says about the whole gauge: its tooltip text (type 4
// entry) and the help identifier of its opening entry (0 for none).
struct GaugeHelp {
    std::string tooltip;
    std::uint32_t help_id = 0;
};
GaugeHelp gauge_help(const kt7m::MouseArea* list);
// The text to show on hover: the tooltip, else the help identifier's text, else empty.
std::string hover_text(const GaugeHelp& help);

// Bounds on what a module's data can make us walk: a list without its end entry, a
// tooltip without its terminator.
inline constexpr int max_mouse_entries = 256;
inline constexpr std::size_t max_tooltip = 512;

}  // namespace panelhost
