// The cabin altimeter and differential pressure dial. Its gauge runs the cabin altitude:
// pressurizing in flight the cabin moves at the cabin rate, on the ground or without
// supply it returns to the aircraft's altitude, and an open door equalises it at once.
#include <cmath>

#include "air/bleed_air.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

constinit NonlinearityEntry altitude_scale[] = {
    {99, 10, 0},      {175, 54, 5000},  {174, 144, 10000}, {130, 181, 15000}, {67, 180, 20000},
    {33, 156, 25000}, {14, 122, 30000}, {29, 45, 40000},   {50, 25, 50000}};
constinit NonlinearityEntry differential_scale[] = {{145, 84, 0}, {72, 139, 5000}, {86, 48, 10000}};

constexpr auto chain = make_chain(
    background(0x3180),
    needle(0x3170, 99, 98).pivot(11, 11).map(altitude_scale).limit(6).value(needle_value<cabin_altitude>),
    needle(0x3160, 99, 98).pivot(11, 11).map(altitude_scale).limit(6).value(needle_value<aircraft_altitude_f32>),
    needle(0x3150, 99, 98).pivot(11, 11).map(differential_scale).value(needle_value<cabin_differential_needle>));

constinit auto mouse = mouse_areas();

// The cabin moves by the rate every frame, the rate being in feet per minute.
void climb_at_cabin_rate() { cabin_altitude = static_cast<f32>(cabin_altitude + cabin_rate * 0.001); }

void update(const Gauge&) {
    // An altitude the host cannot give, or one no float holds, leaves the last one.
    const double reading = host::read(hostvar::altitude);
    const double altitude = fits_f32(reading) ? reading : static_cast<double>(aircraft_altitude_f32);
    aircraft_altitude_f32 = static_cast<f32>(altitude);
    const double on_ground = host::read(hostvar::on_ground);
    const double door = host::read(hostvar::main_door_open);
    const bool essential = essential_bus_powered == 1;

    if (bleed_air::pressurization_supply() && essential && door == 0.0 && on_ground == 0.0) {
        cabin_pressurized = 1;
        if (cabin_pressure_mode == 0) {
            if (cabin_altitude == static_cast<f32>(cabin_altitude_selected))
                cabin_altitude = cabin_altitude_selected;
            else
                climb_at_cabin_rate();
        } else if (finite_or(vertical_speed_fpm, 0.0) != 0.0) {
            climb_at_cabin_rate();
        }
    } else {
        if (door > 0.0) cabin_pressurized = 0;
        if (cabin_pressurized == 0 || std::fabs(cabin_altitude - altitude) <= 1.0 || !std::isfinite(cabin_altitude)) {
            cabin_altitude = aircraft_altitude_f32;
            cabin_pressurized = 0;
        } else {
            climb_at_cabin_rate();
        }
    }

    if (!essential) {
        cabin_differential = 0.0f;
    } else {
        const double above_cabin = altitude - cabin_altitude;
        const double factor = altitude <= 21000.0 ? 0.000381 : 0.000381 - (altitude - 21000.0) * 0.00000000695;
        cabin_differential = to_f32(above_cabin * factor);
    }
    cabin_differential_needle =
        cabin_differential >= 0.0f ? to_int<u16>(static_cast<double>(cabin_differential) * 1000.0) : 0;
}

}  // namespace
KT7M_GAUGE(pressu_alti_kt7m, 198, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
