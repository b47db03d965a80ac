// The alternator bus diagram: PP.41, PP.11 ESSENTIAL and PP.42 with their upper (DC) and
// lower (TR line) contactors. It also sets the loads of the two DC lines: a live left
// path carries 170 A with the TADG running and 120 A without, the right path 90 A.
#include "electrical/ac_lines.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"

namespace kt7m::gauges {
namespace {

namespace pos {
inline constexpr int pp41_lower = 1, pp41_upper = 2, pp42_lower = 3, pp42_upper = 4, pp11_lower = 5, pp11_upper = 6;
}

inline constexpr u8 line_volts = 28;
inline constexpr u16 line1_load_with_tadg = 170;
inline constexpr u16 line1_load = 120;
inline constexpr u16 line2_load = 90;

constexpr auto chain = make_chain(
    background(0x800),
    icon(0x470, 7, 100).hidden(),
    icon(0x470, 7, 44).hidden(),
    icon(0x470, 304, 100).hidden(),
    icon(0x470, 304, 44).hidden(),
    icon(0x470, 147, 100).hidden(),
    icon(0x470, 147, 44).hidden());

constinit auto mouse = mouse_areas();

void update(const Gauge& g) {
    g.show(pos::pp41_upper, pp41_powered == 1);
    g.show(pos::pp42_upper, pp42_powered == 1);
    g.show(pos::pp11_upper, essential_bus_powered == 1);

    const bool left = ac_lines::left_tr_path_live();
    g.show(pos::pp41_lower, left);
    g.show(pos::pp11_lower, left);
    line1_volts = left ? line_volts : 0;
    line1_amps = left ? (tadg_running == 1 ? line1_load_with_tadg : line1_load) : 0;

    const bool right = ac_lines::right_tr_path_live();
    g.show(pos::pp42_lower, right);
    line2_volts = right ? line_volts : 0;
    line2_amps = right ? line2_load : 0;
}

}  // namespace
KT7M_GAUGE(elec_bus_alt_kt7m, 347, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
