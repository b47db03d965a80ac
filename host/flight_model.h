// The host's aircraft: a point-mass flight model of a generic twin-jet airliner of about
// 40 t, stepped once per update, and the air it flies in (the ISA). An engineering model for
// exercising the cockpit, not a certified one: the figures are plausible public ones for
// the class, written down with their units in flight_model.cpp.
//
// It reads the host's engines (N1, reversers), flaps, gear, spoilers, control positions,
// trim, brakes and fuel, and writes the flight variables: on_ground, airspeed, Mach,
// altitudes, vertical speed, attitude, heading, turn rate, slip ball, temperatures, the
// ground velocity, the stall warning, TOTAL WEIGHT, and through the navigation world the
// receivers' variables.
//
// A flight variable that someone else writes (a script's `set`) is theirs from then on:
// the model stops writing it and keeps flying with its own state, so a scenario can stand
// the aircraft at any airspeed or height it likes without the model pulling it back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "host_model.h"
#include "nav_world.h"

namespace panelhost {

// The International Standard Atmosphere below the tropopause.
namespace isa {
inline constexpr double sea_level_temperature_k = 288.15;
inline constexpr double sea_level_pressure_pa = 101325.0;
inline constexpr double sea_level_density = 1.225;          // kg/m3
inline constexpr double lapse_rate = 0.0065;                // K/m
inline constexpr double gas_constant = 287.053;             // J/(kg K)
inline constexpr double gravity = 9.80665;                  // m/s2
inline constexpr double gamma_air = 1.4;
inline constexpr double tropopause_m = 11000.0;

struct Air {
    double temperature_k, pressure_pa, density, speed_of_sound;
};
Air at(double altitude_m);
}  // namespace isa

// What the aircraft is doing, in the model's own units (SI, radians).
struct FlightState {
    double x_m = 0.0, y_m = 0.0;  // position on the navigation world's plane
    double height_m = 0.0;        // of the main wheels above mean sea level
    double tas = 0.0;             // true airspeed along the flight path, m/s
    double path = 0.0;            // flight path angle, up positive
    double track = 0.0;           // direction of travel, true, radians from north
    double alpha = 0.0;           // angle of attack
    double pitch = 0.0;           // nose up positive
    double bank = 0.0;            // right wing down positive
    double sideslip = 0.0;        // nose right of the flight path positive
    double vertical_speed = 0.0;  // m/s
    double turn_rate = 0.0;       // heading change, radians a second
    double load_factor = 1.0;     // G
    double mass_kg = 0.0;
    bool on_ground = true;
    bool stalled = false;

    double heading() const { return track + sideslip; }
};

// The payload on board, kilograms: a host-side named value a script may set (6000 at load).
inline constexpr const char payload_name[] = "payload_kg";
// The load factor the model flies, G: a host-side named value for traces.
inline constexpr const char load_factor_name[] = "load_factor";
inline constexpr const char total_weight_expression[] = "(A:TOTAL WEIGHT,kilogram)";

class FlightModel {
public:
    explicit FlightModel(HostModel& host);
    // Puts the aircraft parked at the runway threshold and writes what the host shows there.
    void park(HostModel& host);
    // Puts the aircraft in level flight where a script asked, the elevator where it holds it.
    void place(HostModel& host, const Placement& p);
    void step(HostModel& host, double seconds);
    const FlightState& state() const { return state_; }
    FlightState& state() { return state_; }
    // The terrain under a point of the plane, metres above mean sea level.
    static double terrain_m(const TerrainProfile& terrain, double x_m, double y_m);

private:
    enum Out : std::size_t {
        on_ground, ias, barber_pole, mach, vs, stall, ball, turn, alt_m, alt_ft, pitch, bank_360, bank,
        compass, heading, ground_x, ground_z, oat, tat, radio_alt, out_count
    };
    void put(Out which, double value) { out_[which].put(value); }
    void put_weight(HostModel& host, double kg);
    double mass_kg(HostModel& host) const;
    void publish(HostModel& host);

    FlightState state_;
    std::array<ModelCell, out_count> out_{};
    double weight_written_ = 0.0;
    bool weight_released_ = false;
    std::uint32_t payload_id_ = 0, load_factor_id_ = 0;
    NavReceivers receivers_;
    // Inputs, read every step.
    HostCell n1_[2], reverser_[2], flaps_, gear_, spoiler_l_, spoiler_r_, aileron_, elevator_, rudder_, trim_;
    HostCell brake_l_, brake_r_, brake_indicator_, parking_brake_, fuel_per_gallon_;
    HostCell tank_level_[5], tank_capacity_[5];
};

// The flight model with its autopilot servo loops, stepped after the engines each update.
void install_flight_model(HostModel& host);

}  // namespace panelhost
