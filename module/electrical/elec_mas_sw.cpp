// The master switch panel: the DC source selector (PLANE BATT, OFF, DC GND POWER), the
// ground power unit and its blue lamp with the RESET lamp-test button.
//
// The ground power unit has three states: not possible (in flight, rolling, or both
// engines at 40 % N2 or more: the GROUND POWER button pops out), connected (requested and
// possible: the blue lamp lights and "airport_extpwr_connected" reads 1.0 for the
// scenery), and feeding the aircraft (connected with the selector at DC GND POWER).
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/numeric.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

#define ELEC_MAS_SW_STATE(X) X(u8, ext_power_lamp_test, 0)
KT7M_STATE(elec_mas_sw, ELEC_MAS_SW_STATE)

constexpr const char extpwr_named[] = "airport_extpwr_connected";

// The lever pictures of OFF, DC GND POWER and PLANE BATT.
constexpr LeverPictures<3> source_lever = {{2, 1, 3}};
constexpr int blue_lamp = 4;

constexpr auto chain = make_chain(
    background(0x350),                          // PLANE BATT, OFF, DC.GND POWER, RESET
    icon(0x430, 30, 12).hidden(),               // lever right: DC GND POWER
    icon(0x400, 25, 12),                        // lever centre: OFF
    icon(0x420, 15, 12).hidden(),               // lever left: PLANE BATT
    icon(0x670, 89, 9, flags::lamp).hidden());  // blue ground-power lamp

// RESET, repeated while held: a press starts a ten-frame lamp test and each repeat tops
// it up, never past 12.
void reset_lamp_test() {
    if (ext_power_lamp_test == 0) ext_power_lamp_test = 10;
    if (ext_power_lamp_test >= 1 && ext_power_lamp_test <= 10) ext_power_lamp_test += 2;
}

constinit auto mouse = mouse_areas(
    area(45, 0, 23, 40, cursor::hand, click::left, on_click<set_position<dc_source_switch, dc_source::ground_power>>),
    area(22, 0, 23, 40, cursor::hand, click::left, on_click<set_position<dc_source_switch, dc_source::off>>),
    area(0, 0, 22, 40, cursor::hand, click::left, on_click<set_position<dc_source_switch, dc_source::plane_battery>>),
    area(85, 35, 25, 25, cursor::hand, click::left_repeat, on_click<reset_lamp_test>));

// An N2 the host cannot give counts as a stopped engine.
double n2(TokenRecord& token) { return finite_or(host::read(token), 0.0); }

void update(const Gauge& g) {
    if (ext_power_lamp_test != 0) --ext_power_lamp_test;
    show_lever(g, source_lever, dc_source_switch);

    const double eng1 = n2(hostvar::eng1_n2);
    const double eng2 = n2(hostvar::eng2_n2);
    const double ground_flag = host::read(hostvar::on_ground);
    const double drift = host::read(hostvar::ground_velocity_x) + host::read(hostvar::ground_velocity_z);
    const double height = host::read(hostvar::radio_altitude);
    const bool on_ground = height <= 2.0 || ground_flag == 1.0;

    // The test is on the sum of the two components, as the aircraft's own logic has it:
    // equal and opposite components of any size count as standing still.
    ground_power_possible = on_ground && (eng1 < 40.0 || eng2 < 40.0) && drift >= -2.0 && drift <= 2.0;

    bool lamp;
    if (ground_power_possible == 1 && ground_power_requested == 1) {
        ground_power_connected = 1;
        lamp = true;
    } else {
        ground_power_connected = 0;
        ground_power_requested = 0;  // the button pops out
        lamp = ext_power_lamp_test != 0 && essential_bus_powered == 1;
    }
    g.show(blue_lamp, lamp);

    dc_ground_power_on = dc_source_switch == dc_source::ground_power && ground_power_connected == 1;

    // The scenery's ground power cart follows the connection, on the ground only.
    if (on_ground) {
        const double shown = host::get_named(extpwr_named);
        if (ground_power_connected == 1 && shown == 0.0)
            host::set_named(extpwr_named, 1.0);
        else if (ground_power_connected == 0 && shown > 0.0)
            host::set_named(extpwr_named, 0.0);
    }
}

}  // namespace
KT7M_GAUGE(elec_mas_sw_kt7m, 128, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
