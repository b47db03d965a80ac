// The flight director mode selector: SB, BL, FI, VOR LOC and APP, picked directly or one
// step at a time with the arrows either side. Clicks change only the mode.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "guidance/flags.h"
#include "guidance/flight_director.h"

namespace kt7m::guidance {
// Keeps the selected mode as a number from 0 to 4 and turns it into one visible knob picture. A
// click handler writes fd_mode and draws nothing; update reads it afterwards and picks the picture
// by adding the mode to the first position of the day or night set. The trim reference is stored
// here too, since one state list holds both controls.
KT7M_STATE(fd_controls, FD_CONTROLS_STATE)

bool fd_night_images() { return upper_light_level >= 3 && (on(pp42_powered) || on(essential_bus_powered)); }
}  // namespace kt7m::guidance

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::guidance;

// Positions in the chain: the day knobs fill 2 to 6 and the night knobs 9 to 13, each set in mode
// order from SB to APP.
enum Pos { legends_day = 1, knob_day = 2, legends_night = 7, legends_night_variant = 8, knob_night = 9 };
constexpr int positions = 5;

constexpr ElementDecl knob(word bitmap, bool app) { return icon(bitmap, app ? 16 : 25, 23); }

constexpr auto chain = make_chain(
    background(0x3820), icon(0x3830, 0, 0),
    knob(0x3840, false), knob(0x3850, false).hidden(), knob(0x3860, false).hidden(), knob(0x3870, false).hidden(),
    knob(0x3880, true).hidden(),
    icon(0x4750, 0, 0).hidden(), icon(0x3830, 0, 0).hidden(),
    knob(0x4770, false).hidden(), knob(0x4780, false).hidden(), knob(0x4800, false).hidden(),
    knob(0x4810, false).hidden(), knob(0x4820, true).hidden());
static_assert(chain.size() == knob_night + positions);

template <u8 Mode>
void select() { fd_mode = Mode; }
// The knob has end stops and does not go round, so SB stays SB. A mode above 4 first comes back to
// APP: 7 gives 4, not 6.
void anticlockwise() { fd_mode = fd_mode == 0 ? 0 : static_cast<u8>(fd_mode > fd_app ? fd_app : fd_mode - 1); }
void clockwise() { fd_mode = fd_mode >= fd_app ? fd_app : static_cast<u8>(fd_mode + 1); }

constinit auto mouse = mouse_areas(
    area(0, 37, 25, 22, cursor::hand, click::left, on_click<select<fd_sb>>),
    area(0, 17, 27, 19, cursor::hand, click::left, on_click<select<fd_bl>>),
    area(15, 0, 28, 18, cursor::hand, click::left, on_click<select<fd_fi>>),
    area(43, 0, 26, 18, cursor::hand, click::left, on_click<select<fd_vor_loc>>),
    area(69, 8, 21, 23, cursor::hand, click::left, on_click<select<fd_app>>),
    area(0, 60, 35, 30, cursor::down, click::left, on_click<anticlockwise>),
    area(60, 32, 30, 36, cursor::up, click::left, on_click<clockwise>));

void update(const Gauge& g) {
    const bool night = fd_night_images();
    const int shown = fd_mode > fd_app ? fd_sb : fd_mode;  // a mode off the dial shows SB
    g.show(legends_day, !night);
    g.show(legends_night, night);
    g.show(legends_night_variant, night);
    // With mode 3 at night, position 12 shows and the other nine knob pictures are hidden.
    for (int k = 0; k < positions; ++k) {
        g.show(knob_day + k, !night && k == shown);
        g.show(knob_night + k, night && k == shown);
    }
}

}  // namespace
KT7M_GAUGE(fdsw_kt7m, 90, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
