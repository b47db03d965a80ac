// The host's engines on their own: the starter, light-off and its fuel conditions, the
// run-up to idle, the throttle, flame-out, windmilling, and who owns an engine's values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine_model.h"
#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

constexpr double frame = 1.0 / 18.0;

// Fuel on for both engines: rich mixture, a tank selected, the fuel valve open.
void fuel_on(HostModel& host) {
    host.set(tok::eng1_mixture, 1.0);
    host.set(tok::eng1_fuel_tank_selector, 4);
    host.set(tok::eng1_fuel_valve, 1.0);
    host.set(tok::eng2_mixture, 1.0);
    host.set(tok::eng2_fuel_tank_selector, 5);
    host.set(tok::eng2_fuel_valve, 1.0);
}

// Frames of the panel, the starter key of engine 1 sent on each while `crank` holds.
template <class Crank>
void run(HostModel& host, int frames, Crank crank) {
    for (int i = 0; i < frames; ++i) {
        if (crank()) host.send(key::engine1_starter, 0);
        host.process();
        host.step(frame);
    }
}
void run(HostModel& host, int frames) {
    run(host, frames, [] { return false; });
}

// A start as the start panel runs it: the starter until N2 passes 40 %, at most 990
// frames, then a minute and a half in all.
void start_engine_1(HostModel& host) {
    int cranked = 0;
    run(host, 18 * 90, [&] { return host.get(tok::eng1_n2) <= 40.0 && cranked++ < 990; });
}

TEST(EngineModelTest, TheStarterAloneTurnsN2UpToItsOwnSpeedAndTheEngineRunsDownAfter) {
    HostModel host;
    host.set(tok::outside_air_temperature, 15);
    run(host, 18 * 40, [] { return true; });
    EXPECT_NEAR(host.get(tok::eng1_n2), engine::starter_n2, 0.5);
    EXPECT_LE(host.get(tok::eng1_n2), engine::starter_n2);
    EXPECT_EQ(host.get(tok::eng1_fuel_flow), 0.0);
    EXPECT_NEAR(host.get(tok::eng1_egt), (15 + 273.15) * 1.8, 1.0) << "no light-off without fuel";
    EXPECT_GT(host.get(tok::eng1_oil_pressure), 10.0 * 144);
    EXPECT_EQ(host.get(tok::eng2_n2), 0.0) << "engine 2 was never cranked";
    run(host, 18 * 60);
    EXPECT_EQ(host.get(tok::eng1_n2), 0.0);
}

TEST(EngineModelTest, AStartWithFuelLightsOffAndRunsUpToIdle) {
    HostModel host;
    fuel_on(host);
    start_engine_1(host);
    EXPECT_DOUBLE_EQ(host.get(tok::eng1_n2), engine::idle_n2);
    EXPECT_DOUBLE_EQ(host.get(tok::eng1_n1), engine::idle_n1);
    const double egt_c = host.get(tok::eng1_egt) / 1.8 - 273.15;
    EXPECT_GT(egt_c, 380.0);
    EXPECT_LT(egt_c, 560.0);
    // Pounds per square foot, well above the 2727 below which the cockpit warns OIL PRESS.
    EXPECT_NEAR(host.get(tok::eng1_oil_pressure), engine::idle_n2 * 0.65 * 144, 144.0);
    EXPECT_GT(host.get(tok::eng1_oil_temperature), (15 + 273.15) * 1.8);
    EXPECT_NEAR(host.get(tok::eng1_fuel_flow), 850.0, 1.0);
    EXPECT_DOUBLE_EQ(host.named("Turbine_N2_1"), engine::idle_n2 / 100.0);
    EXPECT_DOUBLE_EQ(host.named("Turbine_N1_1"), engine::idle_n1 / 100.0);
    EXPECT_GT(host.named("Turbine_EPR_1"), 1.0);
    EXPECT_LT(host.named("Turbine_EPR_1"), 1.1);
    EXPECT_EQ(host.named("Turbine_EPR_2"), 1.0);
}

TEST(EngineModelTest, NoLightOffWithoutEveryFuelCondition) {
    struct Case {
        const char* what;
        std::uint32_t token;
        double value;
    };
    const Case cases[] = {
        {"mixture below 0.5", tok::eng1_mixture, 0.49},
        {"mixture not a number", tok::eng1_mixture, std::nan("")},
        {"tank selector off", tok::eng1_fuel_tank_selector, 0},
        {"a code that names no tank", tok::eng1_fuel_tank_selector, 6},
        {"the selected main tank empty", tok::left_tank_a_level, 0},
        {"fuel valve shut", tok::eng1_fuel_valve, 0},
        {"engine failed", tok::eng1_failed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostModel host;
        fuel_on(host);
        host.set(c.token, c.value);
        run(host, 18 * 55, [] { return true; });
        EXPECT_LE(host.get(tok::eng1_n2), engine::starter_n2);
        EXPECT_EQ(host.get(tok::eng1_fuel_flow), 0.0);
    }
    // Mixture at exactly 0.5 is fuel on.
    HostModel host;
    fuel_on(host);
    host.set(tok::eng1_mixture, 0.5);
    start_engine_1(host);
    EXPECT_DOUBLE_EQ(host.get(tok::eng1_n2), engine::idle_n2);
}

// Codes 2 and 3 are the wings' auxiliary tanks, 4 and 5 their main tanks (the larger of
// the two), 1 every tank. A running engine burns only what its selector names.
TEST(EngineModelTest, TheSelectorNamesTheTanksAnEngineBurns) {
    constexpr double full = 8388608.0;
    struct Case {
        const char* what;
        double code;
        std::uint32_t burnt;                           // the tank whose level falls
        std::vector<std::pair<std::uint32_t, double>>  // set first
            before;
    };
    const std::vector<Case> cases = {
        {"left main", 4, tok::left_tank_a_level, {}},
        {"left auxiliary", 2, tok::left_tank_b_level, {}},
        {"left main, the auxiliary tank empty", 4, tok::left_tank_a_level, {{tok::left_tank_b_level, 0}}},
        {"the larger tank is the main one", 4, tok::left_tank_b_level,
         {{tok::left_tank_a_capacity, 100}, {tok::left_tank_b_capacity, 500}}},
        {"equal tanks: b is the main one", 2, tok::left_tank_a_level, {{tok::left_tank_b_capacity, 2000}}},
        {"every tank, the others empty", 1, tok::center_tank_level,
         {{tok::left_tank_a_level, 0}, {tok::left_tank_b_level, 0}, {tok::right_tank_a_level, 0},
          {tok::right_tank_b_level, 0}}},
    };
    const std::uint32_t levels[] = {tok::left_tank_a_level, tok::left_tank_b_level, tok::right_tank_a_level,
                                    tok::right_tank_b_level, tok::center_tank_level};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostModel host;
        fuel_on(host);
        for (auto [token, v] : c.before) host.set(token, v);
        host.set(tok::eng1_fuel_tank_selector, c.code);
        host.set(tok::eng2_fuel_tank_selector, 0);
        double before[5];
        for (int i = 0; i < 5; ++i) before[i] = host.get(levels[i]);
        start_engine_1(host);
        ASSERT_DOUBLE_EQ(host.get(tok::eng1_n2), engine::idle_n2);
        for (int i = 0; i < 5; ++i) {
            if (levels[i] == c.burnt)
                EXPECT_LT(host.get(levels[i]), before[i]) << "token " << levels[i];
            else
                EXPECT_EQ(host.get(levels[i]), before[i]) << "token " << levels[i];
        }
    }

    // A minute at idle takes 850 lb/h / 60 from the tank: 14.2 lb, 2.1 of its 2000 gallons.
    HostModel host;
    fuel_on(host);
    start_engine_1(host);
    const double level = host.get(tok::left_tank_a_level);
    run(host, 18 * 60);
    const double gallons = (level - host.get(tok::left_tank_a_level)) / full * host.get(tok::left_tank_a_capacity);
    EXPECT_NEAR(gallons * host.get(tok::fuel_weight_per_gallon), 850.0 / 60.0, 0.01);
}

TEST(EngineModelTest, ATankRunDryStarvesItsEngine) {
    HostModel host;
    fuel_on(host);
    start_engine_1(host);
    // About two seconds' worth left in the left main tank.
    const double two_seconds_lb = 850.0 / 3600.0 * 2.0;
    host.set(tok::left_tank_a_level,
             two_seconds_lb / host.get(tok::fuel_weight_per_gallon) / host.get(tok::left_tank_a_capacity) * 8388608.0);
    run(host, 18 * 5);
    EXPECT_EQ(host.get(tok::left_tank_a_level), 0.0) << "dry, and no further";
    EXPECT_EQ(host.get(tok::eng1_fuel_flow), 0.0);
    EXPECT_LT(host.get(tok::eng1_n2), engine::idle_n2);
    // A weight per gallon the host cannot give burns nothing, and keeps the tanks finite.
    HostModel other;
    fuel_on(other);
    other.set(tok::fuel_weight_per_gallon, std::nan(""));
    const double level = other.get(tok::left_tank_a_level);
    start_engine_1(other);
    EXPECT_EQ(other.get(tok::left_tank_a_level), level);
}

TEST(EngineModelTest, ARunningEngineFollowsItsThrottleAndItsReverser) {
    HostModel host;
    fuel_on(host);
    start_engine_1(host);
    host.send(key::throttle1_full, 0);
    run(host, 18 * 30);
    EXPECT_NEAR(host.get(tok::eng1_n2), 100.0, 0.5);
    EXPECT_NEAR(host.get(tok::eng1_n1), 100.0, 1.0);
    EXPECT_GT(host.get(tok::eng1_fuel_flow), 5000.0);
    EXPECT_GT(host.named("Turbine_EPR_1"), 1.8);

    host.send(key::throttle1_set, 8192);
    run(host, 18 * 30);
    EXPECT_NEAR(host.get(tok::eng1_n2), 79.0, 0.5);
    EXPECT_EQ(host.get(tok::eng1_reverser), 0.0);

    host.send(key::throttle1_set, static_cast<std::uint32_t>(-16384));
    run(host, 18 * 1);
    EXPECT_GT(host.get(tok::eng1_reverser), 0.4);
    EXPECT_LT(host.get(tok::eng1_reverser), 0.6);
    run(host, 18 * 30);
    EXPECT_EQ(host.get(tok::eng1_reverser), 1.0);
    EXPECT_NEAR(host.get(tok::eng1_n2), engine::idle_n2 + 0.75 * (100.0 - engine::idle_n2), 0.5);

    host.send(key::throttle1_cut, 0);
    run(host, 18 * 30);
    EXPECT_EQ(host.get(tok::eng1_reverser), 0.0);
    EXPECT_NEAR(host.get(tok::eng1_n2), engine::idle_n2, 0.1);
}

TEST(EngineModelTest, FuelCutOrFailureWindsARunningEngineDown) {
    const std::uint32_t cut_keys[] = {key::mixture1_lean, key::toggle_engine1_failure, key::fuel_selector1_off,
                                      key::eng1_fuel_valve_toggle};
    for (std::uint32_t cut : cut_keys) {
        SCOPED_TRACE(cut);
        HostModel host;
        fuel_on(host);
        start_engine_1(host);
        ASSERT_DOUBLE_EQ(host.get(tok::eng1_n2), engine::idle_n2);
        host.send(cut, 0);
        run(host, 18 * 5);
        EXPECT_LT(host.get(tok::eng1_n2), 40.0);
        EXPECT_EQ(host.get(tok::eng1_fuel_flow), 0.0);
        run(host, 18 * 60);
        EXPECT_EQ(host.get(tok::eng1_n2), 0.0);
        EXPECT_EQ(host.get(tok::eng1_n1), 0.0);
        EXPECT_LT(host.get(tok::eng1_egt), (100 + 273.15) * 1.8);
    }
}

TEST(EngineModelTest, InFlightAFlamedOutEngineWindmillsAndRelightsWithTheStarter) {
    HostModel host;
    fuel_on(host);
    start_engine_1(host);
    host.set(tok::on_ground, 0);
    host.set(tok::indicated_airspeed, 250);
    host.send(key::mixture1_lean, 0);
    run(host, 18 * 90);
    EXPECT_NEAR(host.get(tok::eng1_n2), 17.5, 0.1);
    host.send(key::mixture1_rich, 0);
    start_engine_1(host);
    EXPECT_DOUBLE_EQ(host.get(tok::eng1_n2), engine::idle_n2);
}

TEST(EngineModelTest, AnEngineSetByAScriptIsLeftAlone) {
    HostModel host;
    // Never cranked: the model leaves it where it was put, and its named values follow.
    host.set(tok::eng2_n2, 60);
    run(host, 18 * 10);
    EXPECT_EQ(host.get(tok::eng2_n2), 60.0);
    EXPECT_DOUBLE_EQ(host.named("Turbine_N2_2"), 0.6);
    // A named value written by hand stands until the engine moves.
    host.set_named("Turbine_N2_2", 0.9);
    run(host, 2);
    EXPECT_EQ(host.named("Turbine_N2_2"), 0.9);
    host.set(tok::eng2_n2, 61);
    run(host, 1);
    EXPECT_DOUBLE_EQ(host.named("Turbine_N2_2"), 0.61);

    // Started by the model, then set by a script: the script's value stands.
    fuel_on(host);
    start_engine_1(host);
    host.set(tok::eng1_n2, 30);
    run(host, 18 * 10);
    EXPECT_EQ(host.get(tok::eng1_n2), 30.0);
    // The next starter key takes it over again, from where it stands.
    run(host, 1, [] { return true; });
    EXPECT_GE(host.get(tok::eng1_n2), 30.0);
    run(host, 18 * 30);
    EXPECT_DOUBLE_EQ(host.get(tok::eng1_n2), engine::idle_n2);
}

TEST(EngineModelTest, APassiveHostStandsStill) {
    HostModel host;
    fuel_on(host);
    host.set_passive(true);
    run(host, 18 * 10, [] { return true; });
    EXPECT_EQ(host.get(tok::eng1_n2), 0.0);
    host.set_passive(false);
    run(host, 18, [] { return true; });
    EXPECT_GT(host.get(tok::eng1_n2), 0.0);
}

TEST(EngineModelTest, ValuesTheHostCannotGiveKeepTheModelFinite) {
    HostModel host;
    fuel_on(host);
    start_engine_1(host);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    host.set(tok::throttle_lever_1, nan);
    host.set(tok::outside_air_temperature, std::numeric_limits<double>::infinity());
    host.set(tok::indicated_airspeed, nan);
    run(host, 18 * 5);
    for (std::uint32_t t : {tok::eng1_n1, tok::eng1_n2, tok::eng1_egt, tok::eng1_oil_temperature,
                            tok::eng1_oil_pressure, tok::eng1_fuel_flow, tok::eng1_reverser})
        EXPECT_TRUE(std::isfinite(host.get(t))) << t;
    EXPECT_DOUBLE_EQ(host.get(tok::eng1_n2), engine::idle_n2);
    EngineModel model;
    model.step(host, nan);
    model.step(host, -1.0);
    EXPECT_DOUBLE_EQ(EngineModel::n1_for(nan), 0.0);
    EXPECT_DOUBLE_EQ(EngineModel::epr_for(nan), 1.0);
}

}  // namespace
}  // namespace panelhost
