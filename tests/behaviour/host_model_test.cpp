// The host's side: host variables (word tokens above all), key events and their
// reactions, windows, named variables, expressions and the clocks, as the module reaches
// them through the service table.
#include <cmath>
#include <cstring>
#include <limits>

#include <sstream>
#include <string>

#include "host_fixture.h"
#include "scenario.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

constexpr std::uint32_t electrical_failure = 279;  // a word token
constexpr std::uint32_t battery_master = 364;

std::uint32_t word_at(const kt7m::TokenRecord& r, int index) {
    std::uint32_t w[2];
    std::memcpy(w, &r.value, sizeof w);
    return w[index];
}

TEST(HostModelTest, WordTokensHoldASaturatedIntegerInTheLowWord) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double written;
        std::uint32_t held;
    };
    const Case cases[] = {
        {5, 5}, {7.9, 7}, {0x12345678, 0x12345678}, {-3, 0}, {std::nan(""), 0},
        {1e20, 0xFFFFFFFFu}, {inf, 0xFFFFFFFFu}, {-inf, 0},
    };
    HostModel host;
    ASSERT_TRUE(host.is_word(electrical_failure));
    for (const Case& c : cases) {
        host.set(electrical_failure, c.written);
        kt7m::TokenRecord r{electrical_failure, 0, 0, 0.0};
        host.read_into(r);
        EXPECT_EQ(word_at(r, 0), c.held) << c.written;
        EXPECT_EQ(word_at(r, 1), 0u) << c.written;
        EXPECT_EQ(host.get(electrical_failure), static_cast<double>(c.held));
        EXPECT_EQ(host.source_value(electrical_failure), static_cast<double>(c.held));
    }
    // A real token keeps its double, NaN included; an unset one reads 0.
    host.set(61, 0.1);
    kt7m::TokenRecord r{61, 0, 0, 1.0};
    host.read_into(r);
    const double read = r.value;  // the field is 4-aligned: no reference to it
    EXPECT_EQ(read, 0.1);
    host.set(61, std::nan(""));
    EXPECT_TRUE(std::isnan(host.get(61)));
    EXPECT_EQ(host.get(3000), 0.0);
}

TEST(HostModelTest, KeyEventsActInProcessInTheOrderSent) {
    struct Step {
        std::uint32_t id, value;
    };
    struct Case {
        std::vector<Step> sent;
        bool window_10030;
        double battery;
    };
    const std::vector<Case> cases = {
        {{{key::panel_window_open, 10030}, {key::panel_window_close, 10030}}, false, 0},
        {{{key::panel_window_close, 10030}, {key::panel_window_open, 10030}}, true, 0},
        {{{key::panel_window_open, 10030}, {key::panel_window_toggle, 10030}}, false, 0},
        {{{key::panel_window_toggle, 10030}, {key::panel_window_toggle, 10030}, {key::panel_window_toggle, 10030}},
         true, 0},
        {{{key::host_battery_master_toggle, 0}, {key::host_battery_master_toggle, 0}}, false, 0},
        {{{key::host_battery_master_toggle, 0}, {key::panel_window_open, 10030}, {key::host_battery_master_toggle, 0},
          {key::host_battery_master_toggle, 0}}, true, 1},
    };
    for (const Case& c : cases) {
        HostModel host;
        for (const Step& s : c.sent) host.send(s.id, s.value);
        // Nothing acts before the host processes its queue.
        EXPECT_FALSE(host.window_open(10030));
        EXPECT_EQ(host.get(battery_master), 0);
        ASSERT_EQ(host.log().keys.size(), c.sent.size());
        for (std::size_t i = 0; i < c.sent.size(); ++i) EXPECT_EQ(host.log().keys[i].id, c.sent[i].id);
        host.process();
        EXPECT_EQ(host.window_open(10030), c.window_10030);
        EXPECT_EQ(host.get(battery_master), c.battery);
        host.process();  // the queue is empty now
        EXPECT_EQ(host.window_open(10030), c.window_10030);
    }
}

TEST(HostModelTest, PassiveHostLogsEventsAndStillMovesWindows) {
    HostModel host;
    host.set_passive(true);
    host.send(key::host_battery_master_toggle, 0);
    host.send(key::panel_window_open, 10520);
    host.process();
    EXPECT_EQ(host.get(battery_master), 0);
    EXPECT_TRUE(host.window_open(10520));
    EXPECT_EQ(host.log().keys.size(), 2u);
    ASSERT_EQ(host.log().windows.size(), 1u);
    EXPECT_EQ(host.log().windows[0].action, WindowAction::open);
    EXPECT_FALSE(host.log().windows[0].from_service);

    host.set_passive(false);
    host.send(key::host_battery_master_toggle, 0);
    host.process();
    EXPECT_EQ(host.get(battery_master), 1);
    EXPECT_EQ(host.key_events_sent(), 3u);
}

// A bounded log keeps its first entries and counts the rest; the update log, which traces
// read, starts afresh each update whatever the command log holds.
TEST(HostModelTest, TheLogKeepsItsFirstEntriesAndCountsTheRest) {
    HostModel host(4, 2);
    for (std::uint32_t i = 0; i < 10; ++i) host.send(key::host_battery_master_toggle, i);
    for (int i = 0; i < 3; ++i) host.send(key::panel_window_open, 10030);
    host.process();
    const EventLog& log = host.log();
    ASSERT_EQ(log.keys.size(), 4u);
    EXPECT_EQ(log.keys[3].value, 3u);
    EXPECT_EQ(log.keys_dropped, 9u);
    EXPECT_EQ(log.keys_sent(), 13u);
    EXPECT_EQ(log.windows.size(), 2u);
    EXPECT_EQ(log.windows_dropped, 1u);
    EXPECT_EQ(host.update_log().keys.size(), 13u);
    host.clear_update_log();
    host.send(key::host_battery_master_toggle, 0);
    EXPECT_EQ(host.update_log().keys.size(), 1u);
    host.log().clear();
    EXPECT_EQ(host.log().keys_sent(), 0u);
    EXPECT_EQ(host.log().windows_sent(), 0u);
}

// A command that sends more than the log keeps: expect lines about key events say they
// cannot tell rather than pass or fail on what was not kept.
TEST(HostModelTest, ExpectLinesOnAFullLogSayTheyCannotTell) {
    HostModel host(8, 8);
    std::string error;
    auto module = ModuleFile::open(KT7M_TEST_MODULE_PATH, service_table(), &error);
    ASSERT_NE(module, nullptr) << error;
    Panel panel(*module, host);
    panel.place("fx_events");
    module->state("fx_command")->set(1);  // a key event every update
    std::ostringstream out;
    ScenarioOptions options;
    options.out = &out;
    EXPECT_EQ(run_scenario("frames 20\nexpect-no-key 0x10020\n", "full", panel, options), ScenarioStatus::failed);
    EXPECT_NE(out.str().find("the log kept the first 8 of the 20 key events"), std::string::npos) << out.str();
    out.str("");
    EXPECT_EQ(run_scenario("frames 20\nexpect-key 0x10020\n", "full", panel, options), ScenarioStatus::failed);
    EXPECT_NE(out.str().find("too many to tell"), std::string::npos) << out.str();
    EXPECT_EQ(run_scenario("frames 20\nexpect-key 0x102c1\n", "full", panel, options), ScenarioStatus::passed);
    EXPECT_EQ(panel.last_update().keys.size(), 1u) << "each update's own events are all there";
}

// The reactions that do more than flip a switch between 0 and 1.
TEST(HostModelTest, ReactionsMoveTheHostVariables) {
    struct Expect {
        std::uint32_t token;
        double value;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, double>> before;  // token values set first
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
        std::vector<Expect> after;
    };
    const std::vector<Case> cases = {
        {"parking brake (set at load)", {}, {{key::parking_brake_toggle, 0}}, {{323, 0}}},
        {"parking brake twice", {}, {{key::parking_brake_toggle, 0}, {key::brake_lock_toggle, 0}}, {{323, 16383}}},
        {"throttle set", {}, {{key::throttle1_set, 8192}}, {{128, 8192}, {558, 0.5}}},
        {"throttle in reverse", {}, {{key::throttle2_set, static_cast<std::uint32_t>(-4096)}},
         {{163, -4096}, {568, -0.25}}},
        {"throttle full then idle", {}, {{key::throttle2_full, 0}, {key::throttle2_cut, 0}}, {{163, 0}, {568, 0}}},
        {"throttle full", {}, {{key::throttle1_full, 0}}, {{128, 16384}, {558, 1}}},
        {"fuel selector code", {}, {{key::fuel_selector1_code3, 0}, {key::fuel_selector2_code5, 0}},
         {{307, 3}, {906, 5}}},
        {"gear and flaps handles", {}, {{key::gear_down, 0}, {key::flaps_down, 0}}, {{331, 16383}, {328, 16383}}},
        {"mixture", {{560, 0.5}}, {{key::mixture1_rich, 0}, {key::mixture2_lean, 0}}, {{560, 1}, {570, 0}}},
        {"anti-ice set", {}, {{key::anti_ice_set, 1}}, {{883, 1}, {884, 1}}},
        {"approach with glideslope", {{44, 1}}, {{key::autopilot_approach_hold_on, 0}}, {{111, 1}, {112, 1}}},
        {"approach without glideslope", {}, {{key::autopilot_approach_hold_on, 0}}, {{111, 1}, {112, 0}}},
        {"spoilers on then set: the handle at once", {}, {{key::spoilers_on, 0}, {key::spoilers_set, 7000}},
         {{325, 16383}, {326, 0}}},
        {"baro", {}, {{key::baro_setting_set, 16 * 1013}}, {{75, 1013}, {76, 1013 * 0.02953}}},
        {"flaps full: the handle at once", {}, {{key::flaps_down, 0}}, {{328, 16383}, {907, 0}, {908, 0}}},
        {"flaps up", {{328, 9830}, {907, 20}, {908, 20}}, {{key::flaps_up, 0}}, {{328, 0}, {907, 20}, {908, 20}}},
    };
    for (const Case& c : cases) {
        HostModel host;
        for (auto [token, v] : c.before) host.set(token, v);
        for (auto [id, v] : c.sent) host.send(id, v);
        host.process();
        for (const Expect& e : c.after) EXPECT_DOUBLE_EQ(host.get(e.token), e.value) << c.what << ", token " << e.token;
    }
    HostModel host;
    host.send(key::host_cabin_light_toggle, 0);  // the cabin light lives in an expression
    host.process();
    EXPECT_EQ(host.evaluate("(A:Light cabin,bool)"), 1);
}

// The brakes key holds both brakes while it keeps coming and lets go shortly after the
// last one; brakes a script set stay where they were put.
TEST(HostModelTest, BrakesKeyHoldsTheBrakesWhileItRepeats) {
    constexpr std::uint32_t brake_left = 320, brake_right = 321;
    HostModel host;
    host.send(key::host_brakes, 0);
    host.process();
    EXPECT_EQ(host.get(brake_left), 16383);
    EXPECT_EQ(host.get(brake_right), 16383);
    host.step(0.2);
    host.send(key::host_brakes, 0);  // the key repeats
    host.process();
    host.step(0.2);
    EXPECT_EQ(host.get(brake_left), 16383) << "still held";
    host.step(0.1);
    EXPECT_EQ(host.get(brake_left), 0);
    EXPECT_EQ(host.get(brake_right), 0);

    host.set(brake_left, 5000);
    host.step(1.0);
    EXPECT_EQ(host.get(brake_left), 5000);
}

// The aircraft comes loaded with fuel: both tanks of each wing and the centre tank hold
// some, the main tanks (the larger) most, at a jet fuel's weight; a script's value stands.
TEST(HostModelTest, TheAircraftIsLoadedWithFuel) {
    constexpr double full = 8388608.0;
    HostModel host;
    const double lb_per_gallon = host.get(306);
    EXPECT_GT(lb_per_gallon, 6.0);
    EXPECT_LT(lb_per_gallon, 7.0);
    struct Tank {
        const char* what;
        std::uint32_t level, capacity;
    };
    const Tank tanks[] = {{"left a", 291, 292}, {"left b", 293, 294}, {"right a", 297, 298},
                          {"right b", 299, 300}, {"centre", 289, 290}};
    for (const Tank& t : tanks) {
        EXPECT_GT(host.get(t.level), 0.0) << t.what;
        EXPECT_LE(host.get(t.level), full) << t.what;
        EXPECT_GT(host.get(t.capacity), 0.0) << t.what;
    }
    // The main tank is the larger of a wing's two, and both wings are loaded alike.
    EXPECT_GT(host.get(292), host.get(294));
    EXPECT_EQ(host.get(292), host.get(298));
    EXPECT_EQ(host.get(291), host.get(297));
    // Main tank kilograms as the cockpit's gauges work them out: a few tonnes a side.
    const double kg = lb_per_gallon * 0.453 * host.get(292) * host.get(291) / full;
    EXPECT_GT(kg, 2000.0);
    EXPECT_LT(kg, 7000.0);

    host.set(291, 0.0);
    EXPECT_EQ(host.get(291), 0.0);
}

TEST(HostModelTest, NamedVariablesAndExpressions) {
    HostModel host;
    const std::uint32_t id = host.register_named("gnd_spoilers_extract");
    EXPECT_NE(id, 0u);
    EXPECT_EQ(host.register_named("gnd_spoilers_extract"), id);
    EXPECT_NE(host.register_named("TRIM_CORR"), id);
    EXPECT_EQ(host.get_named(id), 0);  // unset reads 0
    host.set_named(id, 2.5);
    EXPECT_EQ(host.named("gnd_spoilers_extract"), 2.5);
    EXPECT_EQ(host.named("never_registered"), 0);
    EXPECT_EQ(host.get_named(0), 0);
    EXPECT_EQ(host.get_named(999), 0);
    host.set_named(999u, 1.0);  // no such variable: nothing happens

    EXPECT_EQ(host.evaluate("(A:Light cabin,bool)"), 0);
    EXPECT_GT(host.evaluate("(A:TOTAL WEIGHT,kilogram)"), 39000) << "the flight model's weight at load";
    host.set_expression("(A:TOTAL WEIGHT,kilogram)", 41000);
    EXPECT_EQ(host.evaluate("(A:TOTAL WEIGHT,kilogram)"), 41000);
}

// The service remembers names and expressions by the address of their text, but answers
// for the text as it is: a buffer reused for another name gets that name's variable.
TEST(HostModelTest, NamesAtOneAddressAreTakenForWhatTheySayNow) {
    HostModel host;
    char text[40];
    std::strcpy(text, "forward_door_open");
    const std::uint32_t door = host.register_named(static_cast<const char*>(text));
    EXPECT_EQ(host.register_named(static_cast<const char*>(text)), door);
    std::strcpy(text, "airport_stairs_available");
    const std::uint32_t stairs = host.register_named(static_cast<const char*>(text));
    EXPECT_NE(stairs, door);
    EXPECT_EQ(host.register_named(std::string_view("airport_stairs_available")), stairs);
    std::strcpy(text, "forward_door_open");
    EXPECT_EQ(host.register_named(static_cast<const char*>(text)), door);

    // Expressions no host model gives a value of its own.
    std::strcpy(text, "(A:FIRST TEST VALUE,number)");
    EXPECT_EQ(host.evaluate(static_cast<const char*>(text)), 0);  // asked before it is set
    host.set_expression("(A:FIRST TEST VALUE,number)", 41000);
    EXPECT_EQ(host.evaluate(static_cast<const char*>(text)), 41000);
    std::strcpy(text, "(A:SECOND TEST VALUE,number)");
    host.set_expression("(A:SECOND TEST VALUE,number)", 1);
    EXPECT_EQ(host.evaluate(static_cast<const char*>(text)), 1);
    std::strcpy(text, "(A:FIRST TEST VALUE,number)");
    EXPECT_EQ(host.evaluate(static_cast<const char*>(text)), 41000);
}

// Reactions run in the order they were added for their event, whatever was added between,
// for events inside and outside the range the host indexes directly.
TEST(HostModelTest, ReactionsRunInTheOrderAddedAndClearOnlyTheirEvent) {
    for (const std::uint32_t id : {0x10555u, 0x5u, 0x7fffffffu}) {
        HostModel host;
        std::string ran;
        host.on_key(id, [&ran](HostModel&, std::uint32_t v) { ran += "a" + std::to_string(v); });
        host.on_key(id + 1, [&ran](HostModel&, std::uint32_t) { ran += "x"; });
        host.on_key_always(id, [&ran](HostModel&, std::uint32_t v) { ran += "b" + std::to_string(v); });
        host.send(id, 3);
        host.send(id + 1, 0);
        host.process();
        EXPECT_EQ(ran, "a3b3x") << std::hex << id;

        ran.clear();
        host.set_passive(true);
        host.send(id, 4);
        host.process();
        EXPECT_EQ(ran, "b4") << "only the reaction that acts while passive";
        host.set_passive(false);

        ran.clear();
        host.clear_reactions(id);
        host.send(id, 5);
        host.send(id + 1, 0);
        host.process();
        EXPECT_EQ(ran, "x") << std::hex << id;
    }
}

// fx_events does, on each update, what fx_command asks of the host.
TEST_F(TestGauges, ModuleReachesTheHostThroughTheServiceTable) {
    place("fx_events");

    set_state("fx_command", 1);  // key event with a value
    set_state("fx_key_value", 7);
    frames(1);
    ASSERT_EQ(keys().size(), 1u);
    EXPECT_EQ(keys()[0].id, key::host_battery_master_toggle);
    EXPECT_EQ(keys()[0].value, 7u);
    EXPECT_EQ(panel_->last_update().keys.size(), 1u);
    EXPECT_EQ(host_.get(battery_master), 1);  // processed within the update
    frames(1);
    EXPECT_EQ(host_.get(battery_master), 0);

    set_state("fx_command", 2);  // the toggle service acts at once, even when passive
    host_.set_passive(true);
    frames(1);
    EXPECT_TRUE(window_open(10090));
    ASSERT_EQ(host_.log().windows.size(), 1u);
    EXPECT_TRUE(host_.log().windows[0].from_service);
    EXPECT_EQ(host_.log().windows[0].action, WindowAction::toggle);
    EXPECT_EQ(panel_->last_update().windows.size(), 1u);
    frames(1);
    EXPECT_FALSE(window_open(10090));
    host_.set_passive(false);

    set_state("fx_command", 3);  // set named
    set_state("fx_named_out", 42.5);
    frames(1);
    EXPECT_EQ(host_.named("fx_named"), 42.5);
    set_state("fx_command", 4);  // get named
    host_.set_named("fx_named", -1.0);
    frames(1);
    EXPECT_EQ(state("fx_named_in"), -1);

    set_state("fx_command", 5);  // expression through the pointer
    set_state("fx_expression", 9);
    frames(1);
    EXPECT_EQ(state("fx_expression"), 0);
    host_.set_expression("(A:Light cabin,bool)", 1);
    frames(1);
    EXPECT_EQ(state("fx_expression"), 1);

    set_state("fx_command", 6);  // a word token read as a word
    set(electrical_failure, 0x12345);
    frames(1);
    EXPECT_EQ(state("fx_word"), 0x12345);
    set(electrical_failure, -1);
    frames(1);
    EXPECT_EQ(state("fx_word"), 0);
}

TEST_F(TestGauges, ClocksAdvanceExactlyEighteenUpdatesASecond) {
    place("fx_events");
    set("tick18", 1000);
    set("elapsed_seconds", 100);
    frames(18);
    EXPECT_EQ(get("tick18"), 1018);
    EXPECT_EQ(get("elapsed_seconds"), 101.0);
    EXPECT_EQ(get("sim_time_seconds"), 1.0);
    frames(18 * 99);
    EXPECT_EQ(get("elapsed_seconds"), 200.0);
    EXPECT_EQ(get("sim_time_seconds"), 100.0);

    // A value set from outside is where counting starts again.
    set("elapsed_seconds", 50);
    frames(9);
    EXPECT_EQ(get("elapsed_seconds"), 50.5);
    frames(9);
    EXPECT_EQ(get("elapsed_seconds"), 51.0);
    EXPECT_EQ(get("sim_time_seconds"), 101.0);
}

}  // namespace
}  // namespace panelhost::testing
