// The small red lights of the ground equipment and the bleed: the forward main door
// (with its button), the ground power unit plug (with its button) and AIR COND OPEN, the
// bleed left open with a throttle at take-off power. The door's gauge also looks after
// the airport stairs, whose button is on the parking brake light.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"
#include "hydraulics/airport_stairs.h"

namespace kt7m {
#define AIRPORT_STAIRS_STATE(X) X(f64, airport_stairs_value, 0.0)
KT7M_STATE(airport_stairs, AIRPORT_STAIRS_STATE)
}

namespace kt7m::gauges {
namespace {

constexpr char forward_door_open[] = "forward_door_open";
constexpr double door_closes_above_kt = 60.0;
constexpr double main_door_open_above = 0.1;
constexpr double takeoff_throttle = 0.97;

// Each gauge is one red light filling it; position 0 is the light.
constexpr auto light_chain = make_chain(background(0x2650).hidden());
constexpr int light = 0;

bool on_ground() { return host::read(hostvar::on_ground) == 1.0; }

// ---- Forward main door -----------------------------------------------------------------

void door_button() {
    if (on_ground()) forward_door_requested = forward_door_requested ? 0 : 1;
}

constinit auto door_mouse = mouse_areas(tooltip("open/close forward main door"),
                                        area(0, 0, 17, 17, cursor::hand, click::left, on_click<door_button>));

constexpr char airport_stairs_available[] = "airport_stairs_available";
constexpr double stairs_height_m = 2.0;

// The stairs stay only while the aircraft stands on the ground, parked, where ground
// equipment can reach it; otherwise the request goes.
void airport_stairs(bool ground) {
    if (!(ground || host::read(hostvar::radio_altitude) <= stairs_height_m)) return;
    airport_stairs_value = finite_or(host::get_named(airport_stairs_available), 0.0);
    bool wanted = airport_stairs_shown == 1;
    if (wanted && (ground_power_possible != 1 || !ground || !(host::read(hostvar::parking_brake_position) > 0.0))) {
        airport_stairs_shown = 0;
        wanted = false;
    }
    if (wanted && airport_stairs_value == 0.0)
        host::set_named(airport_stairs_available, 1.0);
    else if (!wanted && airport_stairs_value > 0.0)
        host::set_named(airport_stairs_available, 0.0);
}

// The host shows the door from the named value; the module only writes 1.0 or 0.0.
void door_update(const Gauge& g) {
    if (on_ground()) {
        forward_door_value = finite_or(host::get_named(forward_door_open), 0.0);
        if (forward_door_requested == 1 && forward_door_value == 0.0)
            host::set_named(forward_door_open, 1.0);
        else if (forward_door_requested == 0 && forward_door_value > 0.0)
            host::set_named(forward_door_open, 0.0);
        if (host::read(hostvar::indicated_airspeed) > door_closes_above_kt) forward_door_requested = 0;
    }
    g.show(light, dc_power_available == 1 &&
                      (host::read(hostvar::main_door_open) > main_door_open_above || forward_door_value > 0.0));
    airport_stairs(on_ground());
}

// ---- Ground power unit plug ------------------------------------------------------------

// The electrical network decides whether the unit connects.
void plug_button() { ground_power_requested = ground_power_requested == 0 ? 1 : 0; }

constinit auto plug_mouse = mouse_areas(tooltip("connect/disconnect groundpowerunit"),
                                        area(0, 0, 17, 17, cursor::hand, click::left, on_click<plug_button>));

void plug_update(const Gauge& g) { g.show(light, ground_power_connected == 1 && dc_power_available == 1); }

// ---- AIR COND OPEN ---------------------------------------------------------------------

constinit auto aircond_mouse = mouse_areas();

// No power condition: the light is wired to the throttle switches.
void aircond_update(const Gauge& g) {
    const bool takeoff = host::read(hostvar::throttle_lever_1) >= takeoff_throttle ||
                         host::read(hostvar::throttle_lever_2) >= takeoff_throttle;
    const bool bleed = lh_bleed_valve_position + rh_bleed_valve_position != 0;
    const bool running = host::read(hostvar::eng1_n1) + host::read(hostvar::eng2_n1) > 0.0;
    g.show(light, takeoff && bleed && running);
}

}  // namespace
KT7M_GAUGE(DoorOpen_kt7m, 15, light_chain, door_mouse, on_update<door_update>)
KT7M_GAUGE(GndPlugDoor_kt7m, 15, light_chain, plug_mouse, on_update<plug_update>)
KT7M_GAUGE(aircondopen_kt7m, 15, light_chain, aircond_mouse, on_update<aircond_update>)
}  // namespace kt7m::gauges

namespace kt7m::hydraulics {
void airport_stairs_button() {
    if (gauges::on_ground()) airport_stairs_shown = airport_stairs_shown ? 0 : 1;
}
}  // namespace kt7m::hydraulics
