// The overview window: a line drawing of the cockpit in which every panel group lights
// up under the mouse and opens its windows on a click, with buttons for the clock, ATC,
// failures and GPS windows and a close box. A choice closes the overview again unless
// its mode is held (or it was opened before the first pass over the top strip).
#include "framework/aircraft_state.h"
#include "panels/overview_mode.h"
#include "panels/window_toggle.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::panels;

#define PANEL_OVERVIEW_STATE(X) X(u8, overview_highlight, 0)
KT7M_STATE(panel_overview, PANEL_OVERVIEW_STATE)

constexpr int group_count = 8;

// Positions 1 to 8: the highlight of each group.
constexpr auto chain = make_chain(
    background(0x6340, flags::text),
    icon(0x6350, 444, 108).hidden(), icon(0x6360, 244, 95).hidden(),
    icon(0x6370, 226, 270).hidden(), icon(0x6380, 310, 262).hidden(),
    icon(0x6400, 100, 272).hidden(), icon(0x6410, 187, 129).hidden(),
    icon(0x6420, 195, 71).hidden(), icon(0x6430, 297, 222).hidden());

// What a click on each group opens, by group number.
constexpr WindowCommands group_windows[group_count + 1] = {
    {},
    {key_toggle(window::electrical)},
    {key_toggle(window::hydraulic), key_toggle(window::servos)},
    {key_toggle(window::pedestal)},
    {key_toggle(window::fuel)},
    {key_toggle(window::tadg), key_toggle(window::battery)},
    {key_toggle(window::upper2)},
    {key_toggle(window::upper3)},
    {key_toggle(window::gear)},
};

// Every choice but the close box ends here.
void after_choice() {
    if (overview_mode == overview::opens_on_mouse_over) send(key_close(window::overview));
    overview_highlight = 0;
}

template <u8 Group>
void open_group() {
    send(group_windows[Group]);
    after_choice();
}

template <const WindowCommands& Commands>
void button() {
    send(Commands);
    after_choice();
}

constexpr WindowCommands clock_window{key_toggle(window::clock)};
constexpr WindowCommands failures_window{key_toggle(window::failures)};
constexpr WindowCommands gps_window{key_toggle(window::gps)};

// The same two events as the compass's own click.
void atc() {
    if (compass_toggle_state != 1) {
        host::send_key_event(key::compass_toggle_on);
        compass_toggle_state = 1;
    } else {
        host::send_key_event(key::compass_toggle_off);
        compass_toggle_state = 0;
    }
    after_choice();
}

void close_box() {
    send(key_close(window::overview));
    if (overview_mode != overview::held) overview_mode = overview::opens_on_mouse_over;
    overview_highlight = 0;
}

template <u8 Group>
constexpr MouseArea group_area(Box b) {
    return highlight_area<overview_highlight, Group, open_group<Group>>(b);
}

constexpr MouseArea margin(Box b) { return margin_area<overview_highlight>(b); }

constinit auto mouse = mouse_areas(
    group_area<1>(box(428, 71, 111, 200)),
    group_area<2>(box(349, 71, 79, 105)), group_area<2>(box(353, 271, 94, 59)),
    group_area<2>(box(214, 361, 93, 36)),
    group_area<3>(box(208, 251, 45, 79)), group_area<3>(box(253, 294, 33, 36)),
    group_area<3>(box(286, 251, 21, 79)), group_area<3>(box(253, 251, 33, 43)),
    group_area<4>(box(307, 251, 46, 79)),
    group_area<5>(box(100, 251, 108, 79)),
    group_area<6>(box(184, 129, 165, 47)),
    group_area<7>(box(184, 71, 165, 58)),
    group_area<8>(box(286, 220, 67, 31)),
    selector_area(box(162, 397, 55, 53), on_click<button<clock_window>>),
    selector_area(box(217, 397, 55, 53), on_click<atc>),
    selector_area(box(272, 397, 55, 53), on_click<button<failures_window>>),
    selector_area(box(327, 397, 55, 53), on_click<button<gps_window>>),
    selector_area(box(0, 0, 52, 53), on_click<close_box>),
    margin(box(104, 0, 435, 71)), margin(box(0, 53, 104, 198)),
    margin(box(104, 71, 80, 180)), margin(box(184, 176, 102, 75)),
    margin(box(286, 176, 67, 44)), margin(box(353, 330, 75, 95)),
    margin(box(0, 251, 100, 199)), margin(box(100, 330, 114, 67)),
    margin(box(100, 397, 62, 53)), margin(box(214, 330, 93, 31)),
    margin(box(307, 330, 75, 67)), margin(box(382, 330, 157, 120)),
    margin(box(447, 271, 92, 59)));

// The highlight of the group under the mouse; none for 0 or a value out of range.
void update(const Gauge& g) {
    for (int k = 1; k <= group_count; ++k) g.show(k, overview_highlight == k);
}

}  // namespace
KT7M_GAUGE(panel_overview, 539, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
