// The host's two engines: what the simulator does with the starter, throttle, mixture and
// failure events, so that a pilot can start and run both engines from the cockpit.
//
// An engine cranked by its starter key spools N2 up towards 25 %; with fuel (mixture at
// 0.5 or more, its tank selector on a tank that holds fuel and its fuel valve open) it
// lights off at 15 % N2 and runs up to idle, then follows its throttle lever, burning the
// fuel of the tanks its selector names. Losing the fuel (a tank run dry among others) or
// failing the engine flames it out and it winds down (to a windmilling N2 in flight). N1, EGT (degrees
// Rankine), oil pressure (pounds per square foot) and temperature (Rankine), fuel flow
// (pounds per hour) and the reverser follow; the named values "Turbine_N1_n",
// "Turbine_N2_n" (N / 100) and "Turbine_EPR_n" follow the host's N1 and N2.
//
// An engine belongs to the model from its first starter key: before that, and again after
// a script writes its N1 or N2, the model leaves its variables to whoever set them (the
// named values excepted), so a scenario can still stand an engine at any N2.
#pragma once

#include <limits>

#include <cstdint>

namespace panelhost {

class HostModel;

struct EngineState {
    bool modelled = false;  // the model drives this engine's host variables
    bool lit = false;       // burning fuel
    bool cranking = false;  // a starter key arrived since the last step
    double n2 = 0.0;        // percent
    double egt_c = 15.0;    // degrees Celsius
    double oil_temp_c = 15.0;
    double oil_pressure = 0.0;  // psi (the host's variable is in pounds per square foot)
    double reverser = 0.0;      // 0 stowed .. 1 deployed
    // What the model last wrote, to notice a value set by someone else.
    double written_n1 = 0.0, written_n2 = 0.0;
    // The host's N1 and N2 as the named values last followed them (NaN: not yet).
    double seen_n1 = std::numeric_limits<double>::quiet_NaN();
    double seen_n2 = std::numeric_limits<double>::quiet_NaN();
};

// Published figures of the model.
namespace engine {
inline constexpr double starter_n2 = 25.0;  // what the starter alone reaches
inline constexpr double light_off_n2 = 15.0;
inline constexpr double idle_n2 = 58.0;
inline constexpr double idle_n1 = 25.0;
inline constexpr double fuel_on_mixture = 0.5;
}  // namespace engine

class EngineModel {
public:
    // The starter key of engine 0 or 1.
    void crank(HostModel& host, int engine);
    // One step of `seconds` for both engines.
    void step(HostModel& host, double seconds);
    const EngineState& engine(int index) const { return engines_[index == 0 ? 0 : 1]; }

    // N1 for an N2 (both percent), and the EPR for an N1.
    static double n1_for(double n2);
    static double epr_for(double n1);

private:
    void step_engine(HostModel& host, int index, double seconds);
    void publish(HostModel& host, int index);
    EngineState engines_[2];
};

// The starter keys' reactions and the per-update step, on one model owned by the host.
void install_engine_model(HostModel& host);

}  // namespace panelhost
