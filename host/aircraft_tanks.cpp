/*
 * Gives the host a capacity and a level for the main (a) and auxiliary (b) tank of each side,
 * alike left and right, and the weight of a gallon of fuel.
 */
#include "aircraft_tanks.h"

#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

constexpr double full_level = 8388608;          // the host's level of a full tank
constexpr double main_capacity = 2000;          // gallons
// A level is a share of full_level, not gallons: 0.6 * 8388608 is 5033164.8, whatever the tank's
// capacity.
constexpr double main_level = 0.6 * full_level;
constexpr double aux_capacity = 250;
constexpr double aux_level = full_level;
constexpr double jet_fuel_pounds_per_gallon = 6.7;

}  // namespace

void load_aircraft_tanks(HostModel& host) {
    host.set(tok::left_tank_a_capacity, main_capacity);
    host.set(tok::left_tank_a_level, main_level);
    host.set(tok::left_tank_b_capacity, aux_capacity);
    host.set(tok::left_tank_b_level, aux_level);
    host.set(tok::right_tank_a_capacity, main_capacity);
    host.set(tok::right_tank_a_level, main_level);
    host.set(tok::right_tank_b_capacity, aux_capacity);
    host.set(tok::right_tank_b_level, aux_level);
    host.set(tok::fuel_weight_per_gallon, jet_fuel_pounds_per_gallon);
}

}  // namespace panelhost
