#include "engine_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "framework/numeric.h"
#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

using kt7m::finite_or;

struct EngineTokens {
    std::uint32_t n1, n2, egt, oil_temp, oil_pressure, fuel_flow, lever, mixture, failed, reverser;
    std::uint32_t tank_selector, fuel_valve, starter;
    const char* named_n1;
    const char* named_n2;
    const char* named_epr;
};

constexpr EngineTokens engine_tokens[2] = {
    {
        .n1 = tok::eng1_n1,
        .n2 = tok::eng1_n2,
        .egt = tok::eng1_egt,
        .oil_temp = tok::eng1_oil_temperature,
        .oil_pressure = tok::eng1_oil_pressure,
        .fuel_flow = tok::eng1_fuel_flow,
        .lever = tok::throttle_lever_1,
        .mixture = tok::eng1_mixture,
        .failed = tok::eng1_failed,
        .reverser = tok::eng1_reverser,
        .tank_selector = tok::eng1_fuel_tank_selector,
        .fuel_valve = tok::eng1_fuel_valve,
        .starter = key::engine1_starter,
        .named_n1 = "Turbine_N1_1",
        .named_n2 = "Turbine_N2_1",
        .named_epr = "Turbine_EPR_1",
    },
    {
        .n1 = tok::eng2_n1,
        .n2 = tok::eng2_n2,
        .egt = tok::eng2_egt,
        .oil_temp = tok::eng2_oil_temperature,
        .oil_pressure = tok::eng2_oil_pressure,
        .fuel_flow = tok::eng2_fuel_flow,
        .lever = tok::throttle_lever_2,
        .mixture = tok::eng2_mixture,
        .failed = tok::eng2_failed,
        .reverser = tok::eng2_reverser,
        .tank_selector = tok::eng2_fuel_tank_selector,
        .fuel_valve = tok::eng2_fuel_valve,
        .starter = key::engine2_starter,
        .named_n1 = "Turbine_N1_2",
        .named_n2 = "Turbine_N2_2",
        .named_epr = "Turbine_EPR_2",
    },
};

// Rates, per second.
constexpr double crank_time_constant = 6.0;    // starter spooling towards starter_n2
constexpr double crank_rate_limit = 2.5;
constexpr double start_acceleration = 2.0;     // lit, below idle, starter still turning
constexpr double unassisted_acceleration = 1.5;
constexpr double spool_gain = 0.6;             // lit, at or above idle, towards the lever's N2
constexpr double spool_rate_limit = 6.0;
constexpr double rundown_fraction = 0.12;      // unlit: a share of N2 lost every second
constexpr double rundown_minimum = 0.4;
constexpr double reverser_rate = 0.5;          // full travel in two seconds
constexpr double max_n2 = 100.0;
constexpr double reverse_share = 0.75;         // a full reverse lever gives 3/4 of the forward range

// Temperatures in degrees Celsius.
constexpr double idle_egt = 420.0;
constexpr double full_egt = 650.0;
constexpr double start_egt = 520.0;
constexpr double egt_time_constant_lit = 2.5;
constexpr double egt_time_constant_cooling = 15.0;
constexpr double running_oil_temp = 60.0;
constexpr double full_oil_temp = 90.0;
constexpr double oil_warming_time_constant = 90.0;
constexpr double oil_cooling_time_constant = 400.0;
constexpr double oil_psi_per_n2 = 0.65;
// The host gives oil pressure in pounds per square foot, as the cockpit's oil gauge and
// its OIL PRESS. warning read it (about 5400 at idle).
constexpr double psf_per_psi = 144.0;
constexpr double oil_pressure_time_constant = 1.0;

// Fuel flow, pounds per hour.
constexpr double idle_fuel_flow = 850.0;
constexpr double full_fuel_flow = 5500.0;

// Windmilling in flight: N2 percent per knot, at most this much.
constexpr double windmill_per_knot = 0.07;
constexpr double windmill_max = 25.0;

// ---- Tanks -----------------------------------------------------------------------------
//
// The aircraft's tanks as its selector codes name them: each wing has a main tank, the
// larger of its two (the smaller when both are the same size, as the cockpit's quantity
// gauges take them), and an auxiliary tank. Code 2 is the left auxiliary tank, 3 the right
// auxiliary, 4 the left main and 5 the right main; code 1 draws on every tank. Any other
// code names no tank of this aircraft, and an engine selected to it has no fuel.
constexpr double full_tank = 8388608.0;  // a full tank's level

struct Tank {
    std::uint32_t level, capacity;
};
struct Wing {
    Tank a, b;
};
constexpr Wing left_wing{.a = {.level = tok::left_tank_a_level, .capacity = tok::left_tank_a_capacity},
                         .b = {.level = tok::left_tank_b_level, .capacity = tok::left_tank_b_capacity}};
constexpr Wing right_wing{.a = {.level = tok::right_tank_a_level, .capacity = tok::right_tank_a_capacity},
                          .b = {.level = tok::right_tank_b_level, .capacity = tok::right_tank_b_capacity}};
constexpr Tank centre_tank{.level = tok::center_tank_level, .capacity = tok::center_tank_capacity};

double capacity(const HostModel& host, const Tank& t) { return finite_or(host.get(t.capacity), 0.0); }
bool holds_fuel(const HostModel& host, const Tank& t) {
    return finite_or(host.get(t.level), 0.0) > 0.0 && capacity(host, t) > 0.0;
}
const Tank& main_tank(const HostModel& host, const Wing& w) {
    return capacity(host, w.a) <= capacity(host, w.b) ? w.b : w.a;
}
const Tank& aux_tank(const HostModel& host, const Wing& w) {
    return capacity(host, w.a) <= capacity(host, w.b) ? w.a : w.b;
}

// The tanks a selector code draws on: at most five.
struct Selected {
    const Tank* tanks[5] = {};
    int count = 0;
};
Selected selected_tanks(const HostModel& host, double code) {
    Selected s;
    auto add = [&s](const Tank& t) { s.tanks[s.count++] = &t; };
    if (code == 1.0) {
        add(left_wing.a), add(left_wing.b), add(right_wing.a), add(right_wing.b), add(centre_tank);
    } else if (code == 2.0) {
        add(aux_tank(host, left_wing));
    } else if (code == 3.0) {
        add(aux_tank(host, right_wing));
    } else if (code == 4.0) {
        add(main_tank(host, left_wing));
    } else if (code == 5.0) {
        add(main_tank(host, right_wing));
    }
    return s;
}

bool has_fuel(const HostModel& host, const Selected& s) {
    for (int i = 0; i < s.count; ++i)
        if (holds_fuel(host, *s.tanks[i])) return true;
    return false;
}

// Takes `pounds` from the selected tanks that still hold fuel, in equal shares; a tank
// runs dry at 0 and no further.
void burn(HostModel& host, const Selected& s, double pounds) {
    const double lb_per_gallon = finite_or(host.get(tok::fuel_weight_per_gallon), 0.0);
    if (!(pounds > 0.0) || !(lb_per_gallon > 0.0)) return;
    int feeding = 0;
    for (int i = 0; i < s.count; ++i) feeding += holds_fuel(host, *s.tanks[i]) ? 1 : 0;
    if (feeding == 0) return;
    const double gallons = pounds / lb_per_gallon / feeding;
    for (int i = 0; i < s.count; ++i) {
        const Tank& t = *s.tanks[i];
        if (!holds_fuel(host, t)) continue;
        const double level = finite_or(host.get(t.level), 0.0) - gallons / capacity(host, t) * full_tank;
        host.set(t.level, std::max(0.0, level));
    }
}

double rankine(double celsius) { return (celsius + 273.15) * 1.8; }
double celsius(double rankine) { return rankine / 1.8 - 273.15; }

// A first-order approach towards target, never overshooting it.
double approach(double value, double target, double time_constant, double seconds) {
    if (time_constant <= 0.0) return target;
    const double k = std::min(1.0, seconds / time_constant);
    return value + (target - value) * k;
}

double move_towards(double value, double target, double step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

// Outside air, from the host's outside temperature when it gives a sensible one.
double ambient_c(const HostModel& host) {
    const double oat = host.get(tok::outside_air_temperature);
    return std::isfinite(oat) && oat > -90.0 && oat < 60.0 ? oat : 15.0;
}

bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

double EngineModel::n1_for(double n2) {
    using namespace engine;
    n2 = finite_or(n2, 0.0);
    if (n2 <= idle_n2) return std::max(0.0, n2) * idle_n1 / idle_n2;
    return idle_n1 + (std::min(n2, max_n2) - idle_n2) / (max_n2 - idle_n2) * (100.0 - idle_n1);
}

double EngineModel::epr_for(double n1) {
    const double f = std::clamp(finite_or(n1, 0.0), 0.0, 110.0) / 100.0;
    return 1.0 + 0.9 * f * f;
}

void EngineModel::crank(HostModel& host, int index) {
    EngineState& e = engines_[index == 0 ? 0 : 1];
    const EngineTokens& t = engine_tokens[index == 0 ? 0 : 1];
    if (!e.modelled) {
        // Take the engine over as it stands.
        e = EngineState{};
        e.modelled = true;
        e.n2 = std::clamp(finite_or(host.get(t.n2), 0.0), 0.0, max_n2);
        const double amb = ambient_c(host);
        const double egt = host.get(t.egt);
        const double oil_temp = host.get(t.oil_temp);
        e.egt_c = std::isfinite(egt) && egt > 0.0 ? celsius(egt) : amb;
        e.oil_temp_c = std::isfinite(oil_temp) && oil_temp > 0.0 ? celsius(oil_temp) : amb;
        e.oil_pressure = std::max(0.0, finite_or(host.get(t.oil_pressure), 0.0)) / psf_per_psi;
        e.reverser = std::clamp(finite_or(host.get(t.reverser), 0.0), 0.0, 1.0);
        e.written_n2 = host.get(t.n2);
        e.written_n1 = host.get(t.n1);
    }
    e.cranking = true;
}

void EngineModel::step(HostModel& host, double seconds) {
    const double dt = std::clamp(finite_or(seconds, 0.0), 0.0, 1.0);
    for (int i = 0; i < 2; ++i) {
        step_engine(host, i, dt);
        publish(host, i);
    }
}

void EngineModel::step_engine(HostModel& host, int index, double dt) {
    using namespace engine;
    EngineState& e = engines_[index];
    const EngineTokens& t = engine_tokens[index];
    if (!e.modelled) return;
    // Someone else set the engine: it is theirs until the next starter key.
    if (!same(host.get(t.n2), e.written_n2) || !same(host.get(t.n1), e.written_n1)) {
        e.modelled = false;
        e.cranking = false;
        return;
    }

    const Selected tanks = selected_tanks(host, host.get(t.tank_selector));
    const bool fuel = finite_or(host.get(t.mixture), 0.0) >= fuel_on_mixture && has_fuel(host, tanks) &&
                      host.get(t.fuel_valve) == 1.0 && host.get(t.failed) != 1.0;
    const double lever = std::clamp(finite_or(host.get(t.lever), 0.0), -1.0, 1.0);
    const bool cranking = e.cranking;
    e.cranking = false;

    if (e.lit && !fuel) e.lit = false;  // flame-out
    if (!e.lit && fuel && cranking && e.n2 >= light_off_n2) e.lit = true;

    if (e.lit) {
        if (e.n2 < idle_n2) {
            const double a = cranking ? start_acceleration : unassisted_acceleration;
            e.n2 = std::min(idle_n2, e.n2 + a * dt);
        } else {
            const double share = lever >= 0.0 ? lever : -lever * reverse_share;
            const double target = idle_n2 + share * (max_n2 - idle_n2);
            const double step = std::clamp((target - e.n2) * spool_gain * dt, -spool_rate_limit * dt,
                                           spool_rate_limit * dt);
            e.n2 = std::max(idle_n2, e.n2 + step);
        }
    } else {
        const double ias = std::max(0.0, finite_or(host.get(tok::indicated_airspeed), 0.0));
        const bool flying = host.get(tok::on_ground) != 1.0;
        const double windmill = flying ? std::min(windmill_max, ias * windmill_per_knot) : 0.0;
        if (cranking && e.n2 < starter_n2) {
            const double step = std::min((starter_n2 - e.n2) / crank_time_constant, crank_rate_limit) * dt;
            e.n2 = std::min(starter_n2, e.n2 + step);
        } else if (e.n2 > windmill) {
            const double loss = std::max(e.n2 * rundown_fraction, rundown_minimum) * dt;
            e.n2 = std::max(windmill, e.n2 - loss);
        } else {
            e.n2 = move_towards(e.n2, windmill, crank_rate_limit * dt);
        }
    }
    e.n2 = std::clamp(e.n2, 0.0, max_n2);
    const double n1 = n1_for(e.n2);

    // Temperatures, pressure and flow follow the spool.
    const double amb = ambient_c(host);
    const double power = std::clamp((n1 - idle_n1) / (100.0 - idle_n1), 0.0, 1.0);
    if (e.lit) {
        const double egt_target = e.n2 < idle_n2 ? start_egt : idle_egt + power * (full_egt - idle_egt);
        e.egt_c = approach(e.egt_c, egt_target, egt_time_constant_lit, dt);
        e.oil_temp_c = approach(e.oil_temp_c, running_oil_temp + power * (full_oil_temp - running_oil_temp),
                                oil_warming_time_constant, dt);
    } else {
        e.egt_c = approach(e.egt_c, amb, egt_time_constant_cooling, dt);
        e.oil_temp_c = approach(e.oil_temp_c, amb, oil_cooling_time_constant, dt);
    }
    e.oil_pressure = approach(e.oil_pressure, e.n2 * oil_psi_per_n2, oil_pressure_time_constant, dt);
    const double flow = !e.lit                ? 0.0
                        : e.n2 < idle_n2      ? idle_fuel_flow * e.n2 / idle_n2
                                              : idle_fuel_flow + power * (full_fuel_flow - idle_fuel_flow);
    e.reverser = move_towards(e.reverser, lever < 0.0 ? 1.0 : 0.0, reverser_rate * dt);
    burn(host, tanks, flow * dt / 3600.0);

    host.set(t.n2, e.n2);
    host.set(t.n1, n1);
    host.set(t.egt, rankine(e.egt_c));
    host.set(t.oil_temp, rankine(e.oil_temp_c));
    host.set(t.oil_pressure, e.oil_pressure * psf_per_psi);
    host.set(t.fuel_flow, flow);
    host.set(t.reverser, e.reverser);
    e.written_n2 = host.get(t.n2);
    e.written_n1 = host.get(t.n1);
}

// The named values follow the host's N1 and N2 whenever those move, whoever moved them. A
// named value written while its engine stands still is left alone: at the first update
// too, so a value a script set before the cockpit ran stands until the engine moves.
void EngineModel::publish(HostModel& host, int index) {
    EngineState& e = engines_[index];
    const EngineTokens& t = engine_tokens[index];
    const double n1 = finite_or(host.get(t.n1), 0.0);
    const double n2 = finite_or(host.get(t.n2), 0.0);
    const bool first = std::isnan(e.seen_n1);
    const bool n1_moved = first || !same(n1, e.seen_n1);
    const bool n2_moved = first || !same(n2, e.seen_n2);
    e.seen_n1 = n1;
    e.seen_n2 = n2;
    auto follow = [&](const char* name, double value, bool moved) {
        if (!moved) return;
        if (first && host.named(std::string_view(name)) != 0.0) return;
        host.set_named(std::string_view(name), value);
    };
    follow(t.named_n1, n1 / 100.0, n1_moved);
    follow(t.named_n2, n2 / 100.0, n2_moved);
    follow(t.named_epr, epr_for(n1), n1_moved);
}

void install_engine_model(HostModel& host) {
    auto model = std::make_shared<EngineModel>();
    for (int i = 0; i < 2; ++i)
        host.on_key(engine_tokens[i].starter, [model, i](HostModel& h, std::uint32_t) { model->crank(h, i); });
    host.on_update([model](HostModel& h, double seconds) { model->step(h, seconds); });
}

}  // namespace panelhost
