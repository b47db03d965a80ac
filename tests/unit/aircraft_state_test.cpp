// The shared aircraft state of a freshly loaded module, read through the probe
// build, against the documented table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "host_model.h"
#include "module_file.h"

namespace {

// One row of the expected table. The name is the key passed to module->state, the type is compared
// as text with type_name(), and the initial value is a double so that integer and floating
// variables share one field.
struct Expected {
    const char* name;
    const char* type;
    double initial;
};

const Expected documented[] = {
#include "shared_state_expected.inc"
};

class AircraftState : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so every test opens the module for itself. A
    // fatal failure here makes the framework skip the test body, which is why the tests use module
    // without checking it.
    void SetUp() override {
        std::string error;
        module = panelhost::ModuleFile::open(KT7M_MODULE_PATH, panelhost::service_table(), &error);
        ASSERT_NE(module, nullptr) << error;
    }
    std::unique_ptr<panelhost::ModuleFile> module;
};

TEST_F(AircraftState, EveryDocumentedVariableHasItsTypeAndInitialValue) {
    // The loop below checks just the rows it is given, so a row lost from the included table would
    // pass unnoticed without this count.
    EXPECT_EQ(std::size(documented), 199u);
    for (const Expected& e : documented) {
        SCOPED_TRACE(e.name);
        auto var = module->state(e.name);
        // Fatal on purpose: the lines below dereference the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(var.has_value());
        EXPECT_STREQ(var->type_name(), e.type);
        EXPECT_EQ(var->var->initial, e.initial);
        EXPECT_EQ(var->get(), e.initial) << "a fresh module holds the initial value";
    }
}

TEST_F(AircraftState, PowerIsOffAndSwitchesStandAtTheirFlightPositions) {
    const std::map<std::string, double> at_load = {
        {"essential_bus_powered", 0}, {"dc_power_available", 0}, {"pp21_powered", 0},
        {"pp42_powered", 0}, {"ac_phase_a_powered", 0}, {"tadg_running", 1},
        {"dc_source_switch", 2}, {"norm_alt_switch", 1}, {"battery_commutator", 1},
        {"tadg_switch", 1}, {"lh_dc_gen_switch", 1}, {"lh_alt_switch", 1},
        {"conv1_switch", 1}, {"conv2_switch", 2}, {"lh_main1_pump_switch", 1},
        {"lh_aux1_pump_switch", 2}, {"lh_bleed_switch", 1}, {"red_pressure", 2500},
        {"battery_charge", 1800}, {"fd_glide_vs_command", -850},
    };
    for (const auto& [name, value] : at_load) EXPECT_EQ(module->state(name)->get(), value) << name;
}

TEST_F(AircraftState, NamesAreUniqueAcrossAllOwners) {
    std::set<std::string> seen;
    std::size_t total = 0;
    // State tables form a linked list, each with its owner. A failed insert means the name was
    // already seen, and the message gives the owner of the later table.
    for (const kt7m::StateTable* t = module->probe()->first_state_table(); t; t = t->next) {
        for (std::size_t i = 0; i < t->count; ++i) {
            ++total;
            EXPECT_TRUE(seen.insert(t->vars[i].name).second) << t->vars[i].name << " in " << t->owner;
        }
    }
    EXPECT_EQ(seen.size(), total);
}

TEST_F(AircraftState, WritesSaturateAndNanGivesZero) {
    auto charge = module->state("battery_charge");  // i16
    charge->set(1e9);
    EXPECT_EQ(charge->get(), 32767);
    // Conversion to i16 truncates toward zero: -12.7 becomes -12, where rounding down would give
    // -13.
    charge->set(-12.7);
    EXPECT_EQ(charge->get(), -12);
    charge->set(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(charge->get(), 0);
    auto temp = module->state("lh_fuel_temperature");  // f32
    // 21.5 has an exact f32 representation, so the round trip can be compared for equality.
    temp->set(21.5);
    EXPECT_EQ(temp->get(), 21.5);
}

TEST_F(AircraftState, EachLoadStartsFromTheInitialValues) {
    module->state("battery_charge")->set(5);
    std::string error;
    // Opened while the first module is still loaded and holds 5. Reading 1800 here and still 5
    // there shows that the two loads do not share their variables.
    auto second = panelhost::ModuleFile::open(KT7M_MODULE_PATH, panelhost::service_table(), &error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(second->state("battery_charge")->get(), 1800);
    EXPECT_EQ(module->state("battery_charge")->get(), 5);
}

}  // namespace
