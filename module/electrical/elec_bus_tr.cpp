// The TR bus diagram: the alternator line, TR and AC ground power contactors, and the two
// cross-feeds that let one side's line carry the other's TR.
#include "electrical/ac_lines.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"

namespace kt7m::gauges {
namespace {

namespace pos {
inline constexpr int lh_line = 1, rh_line = 2, tr1 = 3, tr2 = 4, ground_power = 5, lh_cross = 6, rh_cross = 7;
}

constexpr auto chain = make_chain(
    background(0x810),
    icon(0x470, 6, 84).hidden(),
    icon(0x470, 239, 84).hidden(),
    icon(0x470, 6, 32).hidden(),
    icon(0x470, 239, 32).hidden(),
    icon(0x470, 123, 84).hidden(),
    icon(0x500, 80, 2).hidden(),
    icon(0x500, 166, 2).hidden());

constinit auto mouse = mouse_areas();

void update(const Gauge& g) {
    const bool powered = essential_bus_powered == 1;
    const bool lh_live = ac_lines::left_alternator_live();
    const bool rh_live = ac_lines::right_alternator_live();
    const bool tr1 = tr1_on == 1, tr2 = tr2_on == 1;
    const bool ground = ac_ground_power_on == 1;

    g.show(pos::lh_line, powered && lh_live);
    g.show(pos::rh_line, powered && rh_live);
    g.show(pos::tr1, tr1);
    g.show(pos::tr2, tr2);
    g.show(pos::ground_power, powered && ground);
    if (ground) {
        g.show(pos::lh_cross, !tr1);
        g.show(pos::rh_cross, !tr2);
    } else {
        g.show(pos::lh_cross, (!tr1 || !lh_live) && rh_live);
        g.show(pos::rh_cross, (!tr2 || !rh_live) && lh_live);
    }
}

}  // namespace
KT7M_GAUGE(elec_bus_tr_kt7m, 294, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
