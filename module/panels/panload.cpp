// The start-configuration window: COLD START (all systems off) on the left half, EASY
// START (ready to go) on the right. The start-up sequence opens it and applies the choice.
#include "framework/aircraft_state.h"
#include "panels/window_toggle.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::panels;

#define PANLOAD_STATE(X) X(u8, start_window_highlight, 0)
KT7M_STATE(panload, PANLOAD_STATE)

constexpr auto chain = make_chain(
    background(0x6450, flags::text),
    icon(0x6460, 72, 43).hidden(),    // COLD START half lit
    icon(0x6470, 309, 43).hidden());  // EASY START half lit

template <u8 Choice>
void choose() {
    start_configuration = Choice;
    send(key_close(window::start_configuration));
    start_window_highlight = 0;
}

// A half, by the choice it makes; the same number lights it.
template <u8 Choice>
constexpr MouseArea half_area(Box b) {
    return highlight_area<start_window_highlight, Choice, choose<Choice>>(b);
}

constinit auto mouse = mouse_areas(
    half_area<start_choice::cold>(box(0, 45, 270, 199)),
    half_area<start_choice::easy>(box(270, 45, 269, 199)),
    margin_area<start_window_highlight>(box(0, 0, 539, 45)),
    margin_area<start_window_highlight>(box(0, 244, 539, 33)));

void update(const Gauge& g) {
    g.show(1, start_window_highlight == start_choice::cold);
    g.show(2, start_window_highlight == start_choice::easy);
}

}  // namespace
KT7M_GAUGE(panload, 539, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
