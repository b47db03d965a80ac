// The fixture every behaviour test stands on: a fresh copy of a module per test, the host
// model, and a panel, with a helper for each thing a test does to the cockpit or asks of it.
//
//     TEST_F(HostTest, MasterSwitchLeftThird) {
//         place("elec_mas_sw_kt7m");
//         click("elec_mas_sw_kt7m", 5, 20);
//         frames(1);
//         EXPECT_EQ(state("dc_source_switch"), 2);
//         EXPECT_TRUE(visible("elec_mas_sw_kt7m", 3));
//     }
//
// HostTest loads the aircraft's module (its probe build); TestGauges loads the small
// module of test gauges.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host_model.h"
#include "module_file.h"
#include "panel.h"

namespace panelhost::testing {

class HostTest : public ::testing::Test {
protected:
    explicit HostTest(const char* module_path = KT7M_MODULE_PATH) : module_path_(module_path) {}

    void SetUp() override;
    void TearDown() override;

    // Places an instance; a gauge the module does not have fails the test.
    Instance* place(std::string_view gauge, std::uint32_t window = 0, int x = 0, int y = 0);
    // Host variables by name ("on_ground") or token number ("60").
    void set(std::string_view token_or_name, double value);
    void set(std::uint32_t token, double value) { host_.set(token, value); }
    double get(std::string_view token_or_name) const;
    // On the first instance of the gauge; the log is cleared first, as a script does.
    ClickResult click(std::string_view gauge, int x, int y, MouseButton button = MouseButton::left, int hold = 0);
    // Runs n updates after clearing the log, so keys() shows what they sent.
    void frames(int n);
    // Simulated seconds as frames: 18 updates a second, rounded to a whole update.
    void seconds(double s);
    // What chain position `pos` of the first instance showed in the last drawing pass.
    bool visible(std::string_view gauge, int pos);
    double value(std::string_view gauge, int pos, int axis = 0);
    std::string text(std::string_view gauge, int pos);
    const std::vector<KeyEventSent>& keys() const { return host_.log().keys; }
    bool sent(std::uint32_t id) const;
    // How many times the last command sent the key event.
    int count(std::uint32_t id) const;
    // The sounds played since the recording device's log was last cleared, by name; the log
    // is cleared.
    std::vector<std::string> played();
    bool window_open(std::uint32_t id) const { return host_.window_open(id); }
    // Aircraft state by name; an unknown name fails the test.
    double state(std::string_view name);
    void set_state(std::string_view name, double value);

    // The supplies a test's gauges run on, named once in its fixture's constructor; power()
    // then sets every one of them on or off, as the electrical units would have.
    //
    //     Gpws() { supplied_by({"dc_power_available", "essential_bus_powered"}); }
    void supplied_by(std::initializer_list<const char*> supplies) { supplies_.assign(supplies); }
    void power(bool on);

    // Event 12 to every instance and the panel gone, as when the aircraft is unloaded; the
    // module stays loaded so its state can still be read.
    void unload_panel() { panel_.reset(); }

    Instance* instance(std::string_view gauge);  // first instance; null (and a failure) if none
    // The chain positions whose hidden bit is set, as the host first sees them.
    static std::vector<int> hidden_at_load(Instance& inst);
    // Every moving image of the gauge travels 0 to 10 on y: a drum of ten digits.
    static void expect_drums_of_ten_digits(Instance& inst);

    HostModel host_;
    std::unique_ptr<ModuleFile> module_;
    std::unique_ptr<Panel> panel_;

private:
    const char* module_path_;
    std::vector<const char*> supplies_;
};

class TestGauges : public HostTest {
protected:
    TestGauges() : HostTest(KT7M_TEST_MODULE_PATH) {}
};

}  // namespace panelhost::testing
