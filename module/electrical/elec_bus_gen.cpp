// The DC generators panel: the D.C. GENERATORS BUS diagram with its contactors and the
// GROUND POWER push-button that asks for a ground power unit.
#include "electrical/dc_network.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/levers.h"

namespace kt7m::gauges {
namespace {

constexpr int ground_power_contactor = 1, rh_generator_contactor = 2, lh_generator_contactor = 3,
              pp32_contactor = 4, pp31_contactor = 5, pp34_contactor = 6;

constexpr auto chain = make_chain(
    background(0x330),                           // D.C. GENERATORS BUS diagram
    icon(0x470, 351, 163, flags::lamp).hidden(), // GROUND POWER
    icon(0x470, 158, 156, flags::lamp).hidden(), // RH. DC. GENERATOR
    icon(0x470, 14, 156, flags::lamp).hidden(),  // LH. DC. GENERATOR
    icon(0x470, 86, 48, flags::lamp).hidden(),   // PP.32
    icon(0x470, 14, 48, flags::lamp).hidden(),   // PP.31
    icon(0x470, 186, 48, flags::lamp).hidden()); // PP.34

// The button stays in only while a ground power unit is possible: the master switch
// panel pops it out otherwise.
void ground_power_button() { ground_power_requested = ground_power_requested == 0 ? 1 : 0; }

constinit auto mouse = mouse_areas(
    area(382, 157, 38, 38, cursor::hand, click::left, on_click<ground_power_button>));

void update(const Gauge& g) {
    show_contactors(g, {
        {ground_power_contactor, ground_power_connected == 1 && dc_source_switch == dc_source::ground_power},
        {rh_generator_contactor, rh_dc_generator_on == 1 && norm_battery_bus_powered == 1},
        {lh_generator_contactor, lh_dc_generator_on == 1 && norm_battery_bus_powered == 1},
        {pp31_contactor, pp31_powered == 1},
        {pp32_contactor, pp32_powered == 1},
        {pp34_contactor, pp34_powered == 1},
    });
}

}  // namespace
KT7M_GAUGE(elec_bus_gen_kt7m, 450, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
