/*
 * Finds the words to show when the mouse rests on a gauge. gauge_help gathers a tooltip and a help
 * identifier from the gauge's mouse-area list; hover_text then picks between them, reaching the
 * fixed table through help_text_or_id.
 */
#include "help_texts.h"

#include <cstdio>
#include <cstring>

namespace panelhost {
namespace {

struct HelpText {
    std::uint32_t id;
    const char* text;
};

constexpr HelpText texts[] = {
    {0xAA1A, "Test display: four host values, or module values after a click on its top line"},
    {0xAA37, "Flight control surfaces: elevator, aileron and rudder positions"},
    {0xA41A, "Oil quantity"},
    {0xA44B, "Thrust reversers"},
    {0xAB0D, "Attitude director indicator: attitude and flight director bars"},
    {0xAB21, "N1: fan speed, percent"},
    {0xAB22, "N2: high-pressure spool speed, percent"},
    {0xAB23, "Exhaust gas temperature"},
    {0xAB26, "Fuel quantity in the tank"},
    {0xAB28, "Fuel flow and fuel used"},
    {0xAB31, "Landing gear position"},
    {0xAB4E, "Pressure: fuel or oil"},
    {0xAB4F, "Oil temperature"},
    {0xAB77, "Standby compass: click to show or hide the compass"},
};

}  // namespace

// Returns the table's own string literal, so the pointer stays valid and the caller frees nothing.
const char* help_text(std::uint32_t id) {
    for (const HelpText& t : texts)
        if (t.id == id) return t.text;
    return nullptr;
}

std::string help_text_or_id(std::uint32_t id) {
    if (const char* t = help_text(id)) return t;
    // The longest result needs 22 bytes: 13 characters, 8 hex digits and the terminator.
    char buf[32];
    std::snprintf(buf, sizeof buf, "help topic 0x%X", static_cast<unsigned>(id));
    return buf;
}

GaugeHelp gauge_help(const kt7m::MouseArea* list) {
    GaugeHelp help;
    // A null list gives an empty result. The count is tested before the entry is read, so an
    // unended list stops after 256 entries. If several entries qualify, the last one wins.
    for (int i = 0; list && i < max_mouse_entries && list[i].type != kt7m::mouse_type::end; ++i) {
        const kt7m::MouseArea& a = list[i];
        if (a.type == kt7m::mouse_type::open && a.help_id) help.help_id = a.help_id;
        if (a.type == kt7m::mouse_type::tooltip && a.target.tooltip)
            help.tooltip.assign(a.target.tooltip, strnlen(a.target.tooltip, max_tooltip));
    }
    return help;
}

std::string hover_text(const GaugeHelp& help) {
    if (!help.tooltip.empty()) return help.tooltip;
    return help.help_id ? help_text_or_id(help.help_id) : std::string();
}

}  // namespace panelhost
