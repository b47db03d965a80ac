// HYD BRAKE PRESS LH./RH. with the green HYD SYS PRESS dial, and the EMERG BRAKE PRESS
// pair with the red one. Brake pressures are shown, not simulated: the host brakes the
// aircraft, and the dials show the pedals (or the parking brake) scaled onto the dial
// while the circuit feeding them has pressure. The brake noise is here as well.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/numeric.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

#define HYDRAU_BRAKES_STATE(X)          \
    X(u16, brakes_green_system, 0)      \
    X(u16, brakes_green_left, 0)        \
    X(u16, brakes_green_right, 0)       \
    X(u16, brakes_red_system, 0)        \
    X(u16, brakes_red_left, 0)          \
    X(u16, brakes_red_right, 0)
KT7M_STATE(hydrau_brakes_kt7m, HYDRAU_BRAKES_STATE)

// The normal brakes want more than 1400 psi of green; the emergency ones take over from
// the red circuit once green is down to 1400 and red holds more than that.
constexpr u16 green_brakes_lowest = 1401;
constexpr u16 red_brakes_feeding = 1400;
constexpr double parking_released = 0.1;
constexpr double noise_lowest_speed = 30;
constexpr double noise_lowest_pedal = 1000;

// A brake demand (0..16383) as psi on the dial.
u16 brake_psi(double demand) { return to_int<u16>(demand / 20.0); }

constinit NonlinearityEntry normal_left_scale[] = {
    {66, 140, 0}, {80, 178, 500}, {52, 206, 1000}, {14, 193, 1500}, {8, 154, 2000}, {39, 131, 2500}};
constinit NonlinearityEntry normal_right_scale[] = {
    {144, 76, 0}, {157, 116, 500}, {128, 144, 1000}, {91, 130, 1500}, {85, 91, 2000}, {115, 67, 2500}};
constinit NonlinearityEntry green_supply_scale[] = {
    {214, 8, 0}, {232, 52, 1000}, {189, 76, 2000}, {158, 39, 3000}, {189, 2, 4000}};
constinit NonlinearityEntry emergency_left_scale[] = {
    {99, 255, 0}, {113, 294, 500}, {85, 323, 1000}, {45, 309, 1500}, {40, 269, 2000}, {71, 246, 2500}};
constinit NonlinearityEntry emergency_right_scale[] = {
    {176, 193, 0}, {192, 232, 500}, {161, 261, 1000}, {122, 246, 1500}, {117, 207, 2000}, {148, 183, 2500}};
constinit NonlinearityEntry red_supply_scale[] = {
    {246, 125, 0}, {263, 169, 1000}, {221, 193, 2000}, {190, 156, 3000}, {222, 118, 4000}};

constexpr ElementDecl dial_needle(std::int32_t x, std::int32_t y) {
    return needle(0x1040, x, y).pivot(-5, 4).limit(6);
}

constexpr auto chain = make_chain(
    background(0x1260),
    dial_needle(43, 169).map(normal_left_scale).value(clamped_needle<brakes_green_left, 0, 2500>),
    dial_needle(120, 106).map(normal_right_scale).value(clamped_needle<brakes_green_right, 0, 2500>),
    dial_needle(196, 39).map(green_supply_scale).value(clamped_needle<brakes_green_system, 0, 4000>),
    dial_needle(75, 284).map(emergency_left_scale).value(clamped_needle<brakes_red_left, 0, 2500>),
    dial_needle(152, 222).map(emergency_right_scale).value(clamped_needle<brakes_red_right, 0, 2500>),
    dial_needle(228, 156).map(red_supply_scale).value(clamped_needle<brakes_red_system, 0, 4000>));

constinit auto mouse = mouse_areas();

struct BrakeDemand {
    double left, right, parking;
};

void set_pair(u16& left, u16& right, u16 l, u16 r) {
    left = l;
    right = r;
}

void show_normal_brakes(double ground, const BrakeDemand& d) {
    if (ground == 0.0 || hyd_auto_park_brake == 1) return set_pair(brakes_green_left, brakes_green_right, 0, 0);
    if (ground != 1.0 || essential_bus_powered != 1) return;  // the dials stay where they were
    if (green_pressure < green_brakes_lowest) return set_pair(brakes_green_left, brakes_green_right, 0, 0);
    if (!(d.parking > parking_released))
        return set_pair(brakes_green_left, brakes_green_right, brake_psi(d.left), brake_psi(d.right));
    set_pair(brakes_green_left, brakes_green_right, brake_psi(d.parking), brake_psi(d.parking));
}

void show_emergency_brakes(double ground, const BrakeDemand& d) {
    if (ground == 0.0 || hyd_auto_park_brake == 1) return set_pair(brakes_red_left, brakes_red_right, 0, 0);
    if (ground != 1.0 || standby_battery_bus_powered != 1) return;
    if (d.parking > parking_released)
        return set_pair(brakes_red_left, brakes_red_right, brake_psi(d.parking), brake_psi(d.parking));
    // With the parking brake off the pedals show only once the red circuit feeds the
    // brakes: green no longer able to (the same 1400 psi the normal dials go dead at).
    if (green_pressure < green_brakes_lowest && red_pressure > red_brakes_feeding)
        return set_pair(brakes_red_left, brakes_red_right, brake_psi(d.left), brake_psi(d.right));
    set_pair(brakes_red_left, brakes_red_right, 0, 0);
}

void update(const Gauge&) {
    const double ground = host::read(hostvar::on_ground);
    const BrakeDemand demand{host::read(hostvar::brake_left_position), host::read(hostvar::brake_right_position),
                             host::read(hostvar::parking_brake_position)};

    brakes_green_system = green_pressure;
    show_normal_brakes(ground, demand);

    const bool rolling_on_brakes = ground == 1.0 && demand.parking == 0.0 &&
                                   host::read(hostvar::indicated_airspeed) >= noise_lowest_speed &&
                                   (demand.left > noise_lowest_pedal || demand.right > noise_lowest_pedal);
    if (rolling_on_brakes)
        sound::loop(sound::Sound::BRAKESSND);
    else
        sound::stop(sound::Sound::BRAKESSND);

    brakes_red_system = red_pressure;
    show_emergency_brakes(ground, demand);
}

}  // namespace
KT7M_GAUGE(hydrau_brakes_kt7m, 265, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
