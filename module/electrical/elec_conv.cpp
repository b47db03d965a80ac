// The converter panel: converter 1, converter 2 and the stand-by converter, each a
// three-position switch, with the two converter fail lamps. Converter 1 (or converter 2
// set to take its loads over) carries every instrument AC supply; the stand-by converter
// alone carries only the two 115 V phases.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define ELEC_CONV_STATE(X)               \
    X(u8, conv1_running, 0)              \
    X(u8, conv2_state, 0)                \
    X(u8, standby_conv_state, 0)
KT7M_STATE(elec_conv, ELEC_CONV_STATE)

// conv2_state
namespace conv2 {
inline constexpr u8 off = 0, own_system = 1, feeding_conv1_loads = 2;
}
// standby_conv_state
namespace standby {
inline constexpr u8 off = 0, standing_in = 1, selected_on = 2;
}

// The pictures of one switch are up, centre, down in that order.
int picture_of(u8 position) {
    switch (position) {
        case converter::up: return 0;
        case converter::centre: return 1;
        case converter::down: return 2;
        default: return -1;
    }
}

namespace pos {
inline constexpr int standby_day = 1, conv1_day = 4, conv2_day = 7, night_overlay = 10;
inline constexpr int standby_night = 11, conv1_night = 14, conv2_night = 17;
inline constexpr int conv1_fail = 20, conv2_fail = 21;
}  // namespace pos

constexpr auto chain = make_chain(
    background(0x910),
    // day switches: stand-by converter, converter 1, converter 2 (up, centre, down)
    icon(0x970, 140, 13), icon(0x930, 140, 23).hidden(), icon(0x950, 140, 28).hidden(),
    icon(0x970, 37, 13), icon(0x930, 37, 23).hidden(), icon(0x950, 37, 28).hidden(),
    icon(0x970, 75, 13), icon(0x930, 74, 23).hidden(), icon(0x950, 74, 28).hidden(),
    icon(0x920, 0, 0, flags::lamp).hidden(),  // night overlay
    // night switches, same order and places
    icon(0x980, 140, 13, flags::lamp), icon(0x940, 140, 23, flags::lamp).hidden(),
    icon(0x960, 140, 28, flags::lamp).hidden(),
    icon(0x980, 37, 13, flags::lamp), icon(0x940, 37, 23, flags::lamp).hidden(),
    icon(0x960, 37, 28, flags::lamp).hidden(),
    icon(0x980, 75, 13, flags::lamp), icon(0x940, 74, 23, flags::lamp).hidden(),
    icon(0x960, 74, 28, flags::lamp).hidden(),
    icon(0x2630, 4, 32, flags::lamp).hidden(),     // converter 1 fail
    icon(0x2630, 104, 32, flags::lamp).hidden());  // converter 2 fail

constinit auto mouse = mouse_areas(
    area(128, 0, 33, 23, cursor::up, click::left, on_click<set_position<standby_conv_switch, converter::up>>),
    area(128, 23, 33, 23, cursor::down, click::left, on_click<set_position<standby_conv_switch, converter::centre>>),
    area(128, 46, 33, 23, cursor::hand, click::left, on_click<set_position<standby_conv_switch, converter::down>>),
    area(26, 0, 33, 23, cursor::up, click::left, on_click<set_position<conv1_switch, converter::up>>),
    area(26, 23, 33, 23, cursor::down, click::left, on_click<set_position<conv1_switch, converter::centre>>),
    area(26, 46, 33, 23, cursor::up, click::left, on_click<set_position<conv1_switch, converter::down>>),
    area(63, 0, 33, 23, cursor::up, click::left, on_click<set_position<conv2_switch, converter::up>>),
    area(63, 23, 33, 23, cursor::down, click::left, on_click<set_position<conv2_switch, converter::centre>>),
    area(63, 46, 33, 23, cursor::up, click::left, on_click<set_position<conv2_switch, converter::down>>));

// Converter 2 runs on its own system, or takes converter 1's loads with converter 1 set
// down; converter 1 up leaves it on its own system unless it is switched off.
u8 next_conv2_state(bool g) {
    if (!g) return conv2::off;
    switch (conv1_switch) {
        case converter::up:
            return (conv2_switch == converter::up || conv2_switch == converter::down) ? conv2::own_system : conv2::off;
        case converter::down: return conv2::feeding_conv1_loads;
        case converter::centre:
            if (conv2_switch == converter::up) return conv2::own_system;
            if (conv2_switch == converter::down) return conv2::feeding_conv1_loads;
            return conv2::off;
        default: return conv2::off;
    }
}

// Up, the stand-by converter stands in for a converter that should run and does not;
// it drops out once converter 1 or converter 2 carries the loads, and otherwise keeps
// what it was doing.
u8 next_standby_state(bool e) {
    switch (standby_conv_switch) {
        case converter::up:
            if (!e) return standby::off;
            if ((conv1_running == 0 && conv1_switch == converter::up) ||
                (conv2_state == conv2::off && conv1_switch == converter::down))
                return standby::standing_in;
            if (conv1_running == 1 || conv2_state == conv2::feeding_conv1_loads) return standby::off;
            return standby_conv_state;
        case converter::down: return e ? standby::selected_on : standby::off;
        default: return standby::off;
    }
}

void update(const Gauge& g) {
    const bool night = night_lighting == 1;
    g.show(pos::night_overlay, night);
    g.show_day_night(pos::standby_day, pos::standby_night, 3, picture_of(standby_conv_switch), night);
    g.show_day_night(pos::conv1_day, pos::conv1_night, 3, picture_of(conv1_switch), night);
    g.show_day_night(pos::conv2_day, pos::conv2_night, 3, picture_of(conv2_switch), night);

    const bool gen_bus = dc_generators_bus_powered == 1;
    const bool e = essential_bus_powered == 1;
    conv1_running = (conv1_switch == converter::up && gen_bus) ? 1 : 0;
    conv2_state = next_conv2_state(gen_bus);
    standby_conv_state = next_standby_state(e);

    const bool standby_off = standby_conv_switch != converter::centre && standby_conv_state == standby::off;
    g.show(pos::conv1_fail, e && ((conv1_switch == converter::up && conv1_running == 0) ||
                                  (standby_off && conv1_running == 0)));
    g.show(pos::conv2_fail, e && ((conv2_switch == converter::up && conv2_state == conv2::off) ||
                                  (standby_off && conv2_state == conv2::off)));

    const u8 loads = (conv1_running == 1 || conv2_state == conv2::feeding_conv1_loads) ? 1 : 0;
    ac_engine_instruments_powered = loads;
    ac_fuel_gauges_powered = loads;
    ac_26v_powered = loads;
    ac_hyd_level_powered = loads;
    ac_hyd_press_powered = loads;
    const u8 phases = (loads == 1 || standby_conv_state != standby::off) ? 1 : 0;
    ac_phase_a_powered = phases;
    ac_phase_c_powered = phases;
}

}  // namespace
KT7M_GAUGE(elec_conv_kt7m, 165, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
