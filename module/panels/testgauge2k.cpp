// A value display for checking host variables: four lines of "%1.6f", the ice
// protection switches as the host sees them, or (after a click on its top edge) the
// fuel temperature test latches and the current gong for the three lowest lines.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"

namespace kt7m::gauges {
namespace {

#define TESTGAUGE_STATE(X) X(u8, testgauge_source, 0)
KT7M_STATE(testgauge2k, TESTGAUGE_STATE)

// Host variable tokens of the four lines.
constexpr word pitot_heat_switch = 13;
constexpr word eng2_anti_ice_switch = 884;
constexpr word eng1_anti_ice_switch = 883;
constexpr word wing_deice_switch = 905;

constexpr word text_fg = 0x80FF;
constexpr word text_bg = 0x5C5C5C;

// Writes v into the element's value and text, and returns it.
double show(Element* e, double v) {
    e->header.values[0] = v;
    format_number(e, "%1.6f", v);
    return v;
}

// A line shows its source host variable.
double KT7M_CALL host_line(Element* e) { return e ? show(e, e->header.values[0]) : 0.0; }

// The three lowest lines show a module value instead while the gauge is switched to
// module values.
template <const u8& ModuleValue>
double KT7M_CALL switchable_line(Element* e) {
    if (e && testgauge_source == 1) return show(e, static_cast<double>(ModuleValue));
    return host_line(e);
}

char line1[32], line2[32], line3[32], line4[32];

constexpr ElementDecl text_line(std::int32_t y, word token, char (&buffer)[32], ElementCallback cb) {
    return text(0, y, 80, 30).buffer(buffer).colours(text_fg, text_bg).source(token).value(cb);
}

// From the bottom line up.
constexpr auto chain = make_fan(
    static_image(0x1, 0, 0, flags::background),
    icon(0x10, 0, 0).hidden(),
    text_line(144, pitot_heat_switch, line1, switchable_line<gong_current>),
    text_line(108, eng2_anti_ice_switch, line2, switchable_line<rh_fuel_high_temp_test>),
    text_line(72, eng1_anti_ice_switch, line3, switchable_line<rh_fuel_low_temp_test>),
    text_line(36, wing_deice_switch, line4, host_line));

void switch_source() { testgauge_source = testgauge_source == 1 ? 0 : 1; }

constinit auto mouse = mouse_areas(help(0xAA1A),
                                   area(0, 0, 36, 17, cursor::hand, click::left, on_click<switch_source>));

}  // namespace
KT7M_GAUGE_AS(testgauge2k, "testgauge2k", 36, chain, mouse, ignore_events)
}  // namespace kt7m::gauges
