// What the browser cockpit adds to the host's side: the simulator's keys as key events,
// and a text of our own for every help identifier the module's gauges carry.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "help_texts.h"
#include "host_fixture.h"
#include "keyboard.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

// Each case gets a fresh HostModel, sets the host variables in before, looks the key up and runs
// its action. The events in the host's log must then match sent in number, order, id and value.
TEST(KeyboardTest, KeysSendTheHostsKeyEvents) {
    struct Case {
        const char* key;
        bool ctrl;
        std::vector<std::pair<std::uint32_t, double>> before;  // host variables set first
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
    };
    // The throttle keys move each axis by 512 and clamp: F2 turns 8192 into 7680, and 100 into 0
    // rather than a negative value. F3 turns 16000 into 16384, not 16512. An axis that is not set,
    // or is not a number, counts as 0, so F3 sends 512.
    const std::vector<Case> cases = {
        {"F1", false, {}, {{key::throttle1_cut, 0}, {key::throttle2_cut, 0}}},
        {"F2", false, {{tok::throttle_axis_1, 8192}, {tok::throttle_axis_2, 100}},
         {{key::throttle1_set, 7680}, {key::throttle2_set, 0}}},
        {"F3", false, {{tok::throttle_axis_1, 16000}}, {{key::throttle1_set, 16384}, {key::throttle2_set, 512}}},
        {"F3", false, {{tok::throttle_axis_1, std::nan("")}}, {{key::throttle1_set, 512}, {key::throttle2_set, 512}}},
        {"F4", false, {}, {{key::throttle1_full, 0}, {key::throttle2_full, 0}}},
        {"F5", false, {}, {{key::flaps_up, 0}}},
        {"F6", false, {}, {{key::flaps_decr, 0}}},
        {"F7", false, {}, {{key::flaps_incr, 0}}},
        {"F8", false, {}, {{key::flaps_down, 0}}},
        {"g", false, {{tok::gear_handle_position, 0}}, {{key::gear_down, 0}}},
        {"G", false, {}, {{key::gear_up, 0}}},  // the gear is down at load
        {".", false, {}, {{key::host_brakes, 0}}},
        {".", true, {}, {{key::parking_brake_toggle, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ctrl ? "Ctrl+" : "") + c.key);
        HostModel host;
        for (auto [token, v] : c.before) host.set(token, v);
        const KeyBinding* b = find_key_binding(c.key, c.ctrl);
        // Both asserts guard the call below: a key without a binding, or a binding without an
        // action, ends the test here instead of calling through a null pointer.
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->act, nullptr);
        b->act(host);
        ASSERT_EQ(host.log().keys.size(), c.sent.size());
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            EXPECT_EQ(host.log().keys[i].id, c.sent[i].first) << "event " << i;
            EXPECT_EQ(host.log().keys[i].value, c.sent[i].second) << "event " << i;
        }
    }
    // P stops the clock (no key event); keys we do not bind are nobody's.
    const KeyBinding* pause = find_key_binding("P", false);
    ASSERT_NE(pause, nullptr);
    // A null act is a valid binding, so a caller has to test it before calling.
    EXPECT_EQ(pause->act, nullptr);
    EXPECT_EQ(find_key_binding("F9", false), nullptr);
    // Ctrl is part of the match: g alone moves the gear, Ctrl+g finds nothing.
    EXPECT_EQ(find_key_binding("g", true), nullptr);
    EXPECT_EQ(find_key_binding("", false), nullptr);
}

TEST_F(HostTest, EveryHelpIdentifierOfTheModuleHasOurText) {
    int with_help = 0;
    for (const kt7m::GaugeRecord* r : module_->gauges()) {
        const GaugeHelp help = gauge_help(r->mouse_areas);
        if (!help.help_id) continue;
        ++with_help;
        EXPECT_NE(help_text(help.help_id), nullptr) << ModuleFile::own_name(*r) << " help id " << help.help_id;
        EXPECT_EQ(hover_text(help), help_text(help.help_id));
    }
    // The exact count keeps the loop from passing with nothing checked, should gauge_help stop
    // finding identifiers. It has to change when the module's set of gauges with help does.
    EXPECT_EQ(with_help, 30);
    // An identifier without a text falls back to its number in hex.
    EXPECT_EQ(help_text_or_id(0x1234), "help topic 0x1234");
}

// A tooltip wins over the help text. The master switch gives an empty hover text, so a caller must
// cope with having nothing to show.
TEST_F(HostTest, HoverTextIsTheTooltipBeforeAnyHelpText) {
    const GaugeHelp tadg = gauge_help(module_->gauge("toggle_pan_tadg")->mouse_areas);
    EXPECT_EQ(hover_text(tadg), "display/hide tadg & batt switch panel");
    EXPECT_EQ(hover_text(gauge_help(module_->gauge("elec_mas_sw_kt7m")->mouse_areas)), "");
}

}  // namespace
}  // namespace panelhost::testing
