// The panel selectors, the top strip, the overview and the start-configuration window,
// through the host: what a click sends, what the windows do, what the pictures show.
#include <string>
#include <vector>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

// Clicks points on gauges placed in a host model and checks the window commands, key events, state
// values and drawn pictures that follow. A test places its gauges, sets the state it needs and
// clicks; where pictures or texts matter it runs a frame before reading them. Window commands are
// reduced to Sent values, so a whole list, order included, can be compared with an expected one.
// Table rows share one host within a test unless the loop resets it. The strip and the overview
// are tied together by overview_mode: 2 before the strip's first mouse-over, 0 after it, 10 while
// held.
struct Sent {
    WindowAction action;
    std::uint32_t window;
    bool from_service;
    bool operator==(const Sent&) const = default;
};

// Keeps the order of the log, so comparing the result with an expected vector also checks which
// command went first.
std::vector<Sent> windows_sent(const HostModel& host) {
    std::vector<Sent> out;
    for (const WindowCommand& w : host.log().windows) out.push_back({w.action, w.window, w.from_service});
    return out;
}

// Text for failure messages, as Sent has no stream output of its own. service(10040) reads
// "toggle(service) 10040; " and toggle(10090) reads "toggle 10090; ". An action that is neither
// toggle nor open reads as close.
std::string describe(const std::vector<Sent>& sent) {
    std::string s;
    for (const Sent& w : sent)
        s += std::string(w.action == WindowAction::toggle ? "toggle" : w.action == WindowAction::open ? "open" : "close") +
             (w.from_service ? "(service) " : " ") + std::to_string(w.window) + "; ";
    return s;
}

// Differs from toggle() in the from_service flag alone. The defaulted comparison includes that
// flag, so the right window toggled by the wrong route still fails a test.
constexpr Sent service(std::uint32_t w) { return {WindowAction::toggle, w, true}; }
constexpr Sent toggle(std::uint32_t w) { return {WindowAction::toggle, w, false}; }
constexpr Sent open(std::uint32_t w) { return {WindowAction::open, w, false}; }
constexpr Sent close(std::uint32_t w) { return {WindowAction::close, w, false}; }

// ---- Window toggles ------------------------------------------------------------------------

struct ToggleCase {
    const char* gauge;
    int outline;  // chain position of the outline
    int x, y;     // a point inside the area
    // In the order the click must send them; swapping two entries makes the comparison fail.
    std::vector<Sent> sends;
};

// A gauge with two areas has a row for each: toggle_pan_elec sends 10100 at x 80 but the pair
// 10110 and 10120 at x 10. Different gauges may also share a window, as toggle_pan_up2 and
// toggle_pan_up22 do with 10060.
const std::vector<ToggleCase>& toggle_cases() {
    static const std::vector<ToggleCase> cases = {
        {"toggle_pan_tadg", 0, 35, 35, {toggle(10090), toggle(10150)}},
        {"toggle_pan_clock", 0, 69, 69, {service(10040)}},
        {"toggle_pan_gps", 2, 0, 12, {service(10080)}},
        {"toggle_pan_ap", 0, 1, 1, {service(10045)}},
        {"toggle_pan_gear", 0, 79, 0, {service(10030)}},
        {"toggle_pan_elec", 0, 80, 10, {service(10100)}},
        {"toggle_pan_elec", 0, 10, 10, {toggle(10110), toggle(10120)}},
        {"toggle_pan_elec2", 0, 50, 135, {service(10100)}},
        {"toggle_pan_up2", 0, 10, 10, {service(10060)}},
        {"toggle_pan_up22", 0, 10, 10, {service(10060)}},
        {"toggle_pan_up3", 0, 84, 10, {service(10070)}},
        {"toggle_pan_up32", 0, 107, 107, {service(10070)}},
        {"toggle_pan_ped", 0, 10, 108, {service(10050)}},
        {"toggle_pan_ped2", 0, 114, 114, {close(10050), close(10055)}},
        {"toggle_pan_fuel", 0, 10, 10, {service(10160)}},
        {"toggle_pan_fuel2", 0, 10, 10, {service(10160)}},
        {"toggle_pan_fail", 0, 10, 60, {toggle(10140)}},
        {"toggle_radios2", 1, 11, 58, {service(10055)}},
    };
    return cases;
}

// The outline is drawn only on request, and the area answers either way.
TEST_F(HostTest, WindowTogglesSendTheirCommandsWhetherOrNotTheirOutlineIsShown) {
    for (const ToggleCase& c : toggle_cases()) {
        SCOPED_TRACE(std::string(c.gauge) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        // toggle_pan_elec has two rows, so its second row must reuse the gauge the first one
        // placed.
        if (!panel_->find(c.gauge)) place(c.gauge);
        // Set again for each row, because the row before left the outlines switched on.
        set_state("window_click_areas_shown", 0);
        frames(1);
        EXPECT_FALSE(visible(c.gauge, c.outline));

        EXPECT_TRUE(click(c.gauge, c.x, c.y).handled);
        EXPECT_EQ(windows_sent(host_), c.sends) << describe(windows_sent(host_));

        set_state("window_click_areas_shown", 1);
        frames(1);
        EXPECT_TRUE(visible(c.gauge, c.outline));
        click(c.gauge, c.x, c.y);
        // The same list as after the first click, not a doubled one: the log is expected to hold
        // the latest click's commands alone.
        EXPECT_EQ(windows_sent(host_), c.sends) << describe(windows_sent(host_));
    }
}

TEST_F(HostTest, WindowTogglesIgnoreClicksOutsideTheirArea) {
    place("toggle_pan_gps");
    place("toggle_pan_up2");
    place("toggle_radios2");
    // One row higher than the y of 12 that answers in the table of toggle cases, so the two points
    // pin the area's top edge.
    EXPECT_FALSE(click("toggle_pan_gps", 10, 11).handled);  // above the area
    EXPECT_FALSE(click("toggle_pan_up2", 75, 10).handled);  // beyond 70 on an 85 mm gauge
    EXPECT_FALSE(click("toggle_radios2", 5, 60).handled);
    EXPECT_TRUE(host_.log().windows.empty());
}

TEST_F(HostTest, SecondPedestalSelectorClosesBothWindowsWhateverTheirState) {
    place("toggle_pan_ped");
    place("toggle_pan_ped2");
    // One window open and one closed tells a close from a toggle: toggling would open 10055 here,
    // and would open both on the second click below.
    host_.set_window(10050, true);
    host_.set_window(10055, false);
    click("toggle_pan_ped2", 50, 50);
    EXPECT_FALSE(window_open(10050));
    EXPECT_FALSE(window_open(10055));
    click("toggle_pan_ped2", 50, 50);
    EXPECT_FALSE(window_open(10050));
    EXPECT_FALSE(window_open(10055));

    // The first selector toggles the pedestal alone.
    host_.set_window(10055, true);
    // The clicks above left 10050 closed, so this one opens it and the next closes it again, while
    // 10055 stays open throughout.
    click("toggle_pan_ped", 10, 10);
    EXPECT_TRUE(window_open(10050));
    EXPECT_TRUE(window_open(10055));
    click("toggle_pan_ped", 10, 10);
    EXPECT_FALSE(window_open(10050));
    EXPECT_TRUE(window_open(10055));
}

TEST_F(HostTest, PairedPanelsToggleTogether) {
    place("toggle_pan_tadg");
    // Only one of the pair is opened beforehand; 10150 is expected to start closed. The click must
    // therefore swap the two, not bring them to a common state.
    host_.set_window(10090, true);
    click("toggle_pan_tadg", 10, 10);
    EXPECT_FALSE(window_open(10090));
    EXPECT_TRUE(window_open(10150)) << "each window of the pair toggles on its own";
}

// Opening the hydraulic panel acknowledges the right fuel temperature warning and its
// test latches (1 becomes 2, other values stay) and silences its gong.
TEST_F(HostTest, HydraulicPanelSelectorAcknowledgesTheRightFuelTemperatureWarning) {
    struct Case {
        double warning, low_test, high_test, gong;
        double warning_after, low_after, high_after, gong_after;
    };
    // In the first row everything standing at 1 becomes 2 and gong 4 goes to 0. The second shows
    // that gong 3 is left sounding even though the high test is acknowledged. The third shows that
    // gong 4 is silenced although no value stands at 1.
    const Case cases[] = {
        {1, 1, 1, 4, 2, 2, 2, 0},
        {0, 2, 1, 3, 0, 2, 2, 3},
        {2, 0, 0, 4, 2, 0, 0, 0},
    };
    place("toggle_pan_elec");
    for (const Case& c : cases) {
        set_state("rh_fuel_temp_warning", c.warning);
        set_state("rh_fuel_low_temp_test", c.low_test);
        set_state("rh_fuel_high_temp_test", c.high_test);
        set_state("gong_current", c.gong);
        click("toggle_pan_elec", 10, 10);
        EXPECT_EQ(state("rh_fuel_temp_warning"), c.warning_after);
        EXPECT_EQ(state("rh_fuel_low_temp_test"), c.low_after);
        EXPECT_EQ(state("rh_fuel_high_temp_test"), c.high_after);
        EXPECT_EQ(state("gong_current"), c.gong_after);
    }
    // The electrical panel's area acknowledges nothing.
    set_state("rh_fuel_temp_warning", 1);
    set_state("gong_current", 4);
    // Same gauge, but x 100 lies in the area that sends 10100, so the warning must stay at 1 and
    // the gong at 4.
    click("toggle_pan_elec", 100, 10);
    EXPECT_EQ(state("rh_fuel_temp_warning"), 1);
    EXPECT_EQ(state("gong_current"), 4);
}

TEST_F(HostTest, SecondPedestalWindowSelectorMirrorsTheAdf2AudioSwitch) {
    place("toggle_radios2");
    frames(1);
    EXPECT_TRUE(visible("toggle_radios2", 0));
    // Positions 2 and 3 are the two pictures of the switch, and one of them shows at a time: 2 at
    // the starting state, 3 once the switch is 1. Position 1 is left out because it is the click
    // area's outline, which has a state of its own.
    EXPECT_TRUE(visible("toggle_radios2", 2));
    EXPECT_FALSE(visible("toggle_radios2", 3));
    EXPECT_TRUE(visible("toggle_radios2", 4));
    set_state("adf2_toggle_switch", 1);
    frames(1);
    EXPECT_FALSE(visible("toggle_radios2", 2));
    EXPECT_TRUE(visible("toggle_radios2", 3));
}

// ---- The top strip ---------------------------------------------------------------------------

TEST_F(HostTest, FirstMouseOverOfTheStripOpensTheOverviewAndLeavesTheFirstOpeningMode) {
    place("panel_display");
    // Nothing has set the mode yet, so this pins its starting value. The tests of the overview
    // depend on it: at 2 a choice leaves the window open, at 0 a choice closes it.
    EXPECT_EQ(state("overview_mode"), 2);
    click("panel_display", 600, 5, MouseButton::over);
    EXPECT_EQ(windows_sent(host_), std::vector<Sent>{open(10510)});
    EXPECT_TRUE(window_open(10510));
    EXPECT_EQ(state("overview_mode"), 0);
    // A second pass, now in mode 0, sends the open command again although the window is already
    // open. The strip does not look at the window's state.
    click("panel_display", 1279, 9, MouseButton::over);
    EXPECT_EQ(windows_sent(host_), std::vector<Sent>{open(10510)});
    EXPECT_EQ(state("overview_mode"), 0);
}

TEST_F(HostTest, RightClickOnTheStripHoldsTheOverviewAndLeftClickReleasesIt) {
    place("panel_display");
    click("panel_display", 10, 5, MouseButton::right);
    // Held mode is entered straight from the starting mode 2; no mouse-over has to come first.
    EXPECT_EQ(state("overview_mode"), 10);
    EXPECT_TRUE(host_.log().windows.empty());

    click("panel_display", 10, 5, MouseButton::over);
    EXPECT_TRUE(host_.log().windows.empty()) << "a held overview does not open on mouse-over";
    EXPECT_EQ(state("overview_mode"), 10);

    click("panel_display", 10, 5);
    EXPECT_EQ(state("overview_mode"), 0);
    click("panel_display", 10, 5);
    EXPECT_EQ(state("overview_mode"), 0) << "a left click outside held mode changes nothing";
    // Proves that the release restored mouse-over opening, not just the number in overview_mode.
    click("panel_display", 10, 5, MouseButton::over);
    EXPECT_EQ(windows_sent(host_), std::vector<Sent>{open(10510)});
}

// ---- The overview ----------------------------------------------------------------------------

struct GroupCase {
    // Both the value expected in overview_highlight and the chain position of the picture that
    // lights up.
    int group;
    int x, y;
    std::vector<Sent> sends;
};

// A group may cover several rectangles, hence its repeated rows. Many points sit on shared edges:
// 348,71 belongs to group 7 and 349,71 to group 2. The toggles are plain ones, even for windows
// such as 10100 whose own selector sends a service toggle.
const std::vector<GroupCase>& group_cases() {
    static const std::vector<GroupCase> cases = {
        {1, 428, 71, {toggle(10100)}},
        {2, 349, 71, {toggle(10110), toggle(10120)}},
        {2, 446, 329, {toggle(10110), toggle(10120)}},
        {2, 214, 361, {toggle(10110), toggle(10120)}},
        {3, 208, 251, {toggle(10050)}},
        {3, 253, 294, {toggle(10050)}},
        {3, 306, 329, {toggle(10050)}},
        {3, 285, 251, {toggle(10050)}},
        {4, 307, 251, {toggle(10160)}},
        {5, 100, 251, {toggle(10090), toggle(10150)}},
        {6, 184, 129, {toggle(10060)}},
        {7, 348, 71, {toggle(10070)}},
        {8, 286, 220, {toggle(10030)}},
    };
    return cases;
}

TEST_F(HostTest, OverviewGroupsLightUpUnderTheMouseAndOpenTheirWindows) {
    place("panel_overview");
    // A choice closes the overview in mode 0 but not in the starting mode 2, so without this line
    // the expected close would not come.
    set_state("overview_mode", 0);
    for (const GroupCase& c : group_cases()) {
        SCOPED_TRACE("group " + std::to_string(c.group) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        click("panel_overview", c.x, c.y, MouseButton::over);
        EXPECT_EQ(state("overview_highlight"), c.group);
        frames(1);
        // Checks all eight highlights, so one left burning from the row before is caught as well
        // as one that fails to light.
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(visible("panel_overview", k), k == c.group) << "highlight " << k;

        // The click of the row before closed the window; it is reopened so that the check below
        // sees a real change.
        host_.set_window(10510, true);
        click("panel_overview", c.x, c.y);
        std::vector<Sent> expected = c.sends;
        // The chosen windows are toggled first and the overview closes last.
        expected.push_back(close(10510));
        EXPECT_EQ(windows_sent(host_), expected) << describe(windows_sent(host_));
        EXPECT_FALSE(window_open(10510));
        EXPECT_EQ(state("overview_highlight"), 0);
    }
}

TEST_F(HostTest, OverviewButtonsAndMargins) {
    place("panel_overview");
    set_state("overview_mode", 0);
    const struct {
        int x, y;
        std::vector<Sent> sends;
    } buttons[] = {
        {162, 397, {toggle(10040), close(10510)}},  // clock
        {272, 449, {toggle(10140), close(10510)}},  // FAIL
        {381, 420, {toggle(10080), close(10510)}},  // GPS
    };
    for (const auto& b : buttons) {
        // Starts from a lit group, otherwise the check for 0 would pass even if the button cleared
        // nothing.
        set_state("overview_highlight", 3);
        click("panel_overview", b.x, b.y);
        EXPECT_EQ(windows_sent(host_), b.sends) << describe(windows_sent(host_));
        EXPECT_EQ(state("overview_highlight"), 0);
    }
    // The margins only put the highlight out, and only on mouse-over.
    const int margins[][2] = {{104, 0},   {0, 53},    {104, 71},  {184, 176}, {286, 176}, {353, 330}, {0, 251},
                              {100, 330}, {100, 397}, {214, 330}, {307, 330}, {538, 449}, {447, 271}};
    for (const auto& m : margins) {
        set_state("overview_highlight", 6);
        EXPECT_TRUE(click("panel_overview", m[0], m[1], MouseButton::over).handled) << m[0] << "," << m[1];
        EXPECT_EQ(state("overview_highlight"), 0) << m[0] << "," << m[1];
        // Mouse-over is handled here but a left click is not, so a margin can put out a highlight
        // without choosing anything.
        EXPECT_FALSE(click("panel_overview", m[0], m[1]).handled) << m[0] << "," << m[1];
        EXPECT_TRUE(host_.log().windows.empty());
    }
    // A highlight number out of range shows none.
    set_state("overview_highlight", 9);
    frames(1);
    for (int k = 1; k <= 8; ++k) EXPECT_FALSE(visible("panel_overview", k));
}

// Opened by other means before the first pass over the strip, the overview stays open
// after a choice; once the strip has opened it, a choice closes it.
TEST_F(HostTest, ChoiceBeforeTheFirstMouseOverLeavesTheOverviewOpen) {
    place("panel_display");
    place("panel_overview");
    // Opens the window directly in the host, bypassing the strip, so overview_mode stays at 2.
    host_.set_window(10510, true);
    click("panel_overview", 320, 260);  // fuel
    EXPECT_EQ(windows_sent(host_), std::vector<Sent>{toggle(10160)});
    EXPECT_TRUE(window_open(10510));
    EXPECT_EQ(state("overview_mode"), 2);

    // Takes the mode from 2 to 0, which is why the same click on fuel now ends with a close.
    click("panel_display", 5, 5, MouseButton::over);
    click("panel_overview", 320, 260);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(windows_sent(host_), (std::vector<Sent>{toggle(10160), close(10510)}));
    EXPECT_FALSE(window_open(10510));
}

TEST_F(HostTest, HeldOverviewStaysOpenAfterAChoiceAndTheCloseBoxKeepsTheMode) {
    place("panel_display");
    place("panel_overview");
    click("panel_display", 5, 5, MouseButton::over);
    // Must follow the mouse-over: in held mode a pass over the strip no longer opens the window.
    click("panel_display", 5, 5, MouseButton::right);
    ASSERT_EQ(state("overview_mode"), 10);
    click("panel_overview", 200, 150);  // Upper2
    EXPECT_EQ(windows_sent(host_), std::vector<Sent>{toggle(10060)});
    EXPECT_TRUE(window_open(10510));

    set_state("overview_highlight", 2);
    click("panel_overview", 10, 10);  // close box
    EXPECT_EQ(windows_sent(host_), std::vector<Sent>{close(10510)});
    EXPECT_FALSE(window_open(10510));
    // With the mode still at 10 the overview is closed yet still held, so mouse-over will not
    // bring it back until a left click on the strip releases it.
    EXPECT_EQ(state("overview_mode"), 10);
    EXPECT_EQ(state("overview_highlight"), 0);

    // Out of held mode (and out of the first-opening mode) the close box leaves it at 0.
    for (double mode : {0.0, 2.0}) {
        set_state("overview_mode", mode);
        // Close to the lower edge of the box: row 52 still closes, while 0,53 is among the margins
        // tested above. Starting from mode 2, this click also ends the first-opening mode.
        click("panel_overview", 51, 52);
        EXPECT_EQ(state("overview_mode"), 0);
    }
}

TEST_F(HostTest, AtcButtonTwiceSendsCompassOnThenOff) {
    place("panel_overview");
    set_state("overview_mode", 0);
    click("panel_overview", 217, 397);
    ASSERT_EQ(keys().size(), 2u);  // and the overview's close
    // Index 0 matters: the compass event has to come ahead of the entry for the overview's close.
    EXPECT_EQ(keys()[0].id, key::compass_toggle_on);
    EXPECT_EQ(keys()[0].value, 0u);
    EXPECT_EQ(state("compass_toggle_state"), 1);
    EXPECT_EQ(host_.named("compass_shown"), 1);
    EXPECT_EQ(windows_sent(host_), std::vector<Sent>{close(10510)});

    // The far corner of the same button; one pixel to the right, 272,449 is already FAIL. The
    // state is 1 from the first click, so this one switches off.
    click("panel_overview", 271, 449);
    ASSERT_EQ(keys().size(), 2u);
    EXPECT_EQ(keys()[0].id, key::compass_toggle_off);
    EXPECT_EQ(state("compass_toggle_state"), 0);
    EXPECT_EQ(host_.named("compass_shown"), 0);

    // Any value but 1 counts as off.
    set_state("compass_toggle_state", 7);
    // From 7 the click must send the on event and store 1, not flip or count on from the old
    // value.
    click("panel_overview", 217, 397);
    EXPECT_TRUE(sent(key::compass_toggle_on));
    EXPECT_EQ(state("compass_toggle_state"), 1);
}

// ---- The start-configuration window ------------------------------------------------------------

TEST_F(HostTest, StartConfigurationWindowHighlightsAndTakesTheChoice) {
    // Opposite corners of each half. The split falls between x 269 and 270, and rows 45 to 243 are
    // live; the margins test takes the rows just outside, 44 and 244.
    const struct {
        int x, y;
        double choice;
        int lit;  // chain position of the highlight
    } halves[] = {{0, 45, 1, 1}, {269, 243, 1, 1}, {270, 45, 2, 2}, {538, 243, 2, 2}};
    for (const auto& h : halves) {
        SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
        // Each row needs a fresh host, since the row before left its choice in start_configuration
        // and the mouse-over check expects 0. Calling the pair in this order keeps set-up and
        // tear-down balanced with the framework's own calls, and the gauge has to be placed again
        // afterwards.
        TearDown();
        SetUp();
        place("panload");
        host_.set_window(10520, true);
        click("panload", h.x, h.y, MouseButton::over);
        EXPECT_EQ(state("start_window_highlight"), h.choice);
        frames(1);
        EXPECT_EQ(visible("panload", 1), h.lit == 1);
        EXPECT_EQ(visible("panload", 2), h.lit == 2);
        EXPECT_EQ(state("start_configuration"), 0) << "mouse-over chooses nothing";

        click("panload", h.x, h.y);
        EXPECT_EQ(state("start_configuration"), h.choice);
        EXPECT_EQ(windows_sent(host_), std::vector<Sent>{close(10520)});
        EXPECT_FALSE(window_open(10520));
        EXPECT_EQ(state("start_window_highlight"), 0);
        // The state is already 0, but the pictures are checked after a new frame has been drawn
        // from it.
        frames(1);
        EXPECT_FALSE(visible("panload", 1));
        EXPECT_FALSE(visible("panload", 2));
    }
}

TEST_F(HostTest, StartConfigurationMarginsPutTheHighlightOut) {
    place("panload");
    for (const auto& p : {std::pair{0, 0}, std::pair{538, 44}, std::pair{0, 244}, std::pair{538, 276}}) {
        // Lit anew for each point, so that each margin has to put the highlight out by itself.
        set_state("start_window_highlight", 2);
        EXPECT_TRUE(click("panload", p.first, p.second, MouseButton::over).handled);
        EXPECT_EQ(state("start_window_highlight"), 0);
        EXPECT_FALSE(click("panload", p.first, p.second).handled) << "the margins take no click";
        EXPECT_EQ(state("start_configuration"), 0);
    }
}

// ---- testgauge2k -----------------------------------------------------------------------------

TEST_F(HostTest, TestGaugeShowsHostVariablesOrModuleValues) {
    place("testgauge2k");
    set("pitot_heat_switch", 1);
    set("eng2_anti_ice_switch", 0.25);
    set("eng1_anti_ice_switch", -3);
    set("wing_deice_switch", 12345.5);
    // Chosen to differ from the host values on the same lines, so a wrong source shows: position 2
    // reads 1 or 4, position 3 reads 0.25 or 2, position 4 reads -3 or 1.
    set_state("gong_current", 4);
    set_state("rh_fuel_high_temp_test", 2);
    set_state("rh_fuel_low_temp_test", 1);
    frames(1);
    EXPECT_TRUE(visible("testgauge2k", 0));
    EXPECT_FALSE(visible("testgauge2k", 1));
    // Positions 2 to 5, from the bottom line up.
    EXPECT_EQ(text("testgauge2k", 2), "1.000000");
    EXPECT_EQ(text("testgauge2k", 3), "0.250000");
    EXPECT_EQ(text("testgauge2k", 4), "-3.000000");
    EXPECT_EQ(text("testgauge2k", 5), "12345.500000");
    // Reads the number behind the line, not its formatted text.
    EXPECT_EQ(value("testgauge2k", 4), -3.0);

    // A click flips the source between 0 and 1. Row 16 still answers, while row 17 in the last
    // check does not.
    click("testgauge2k", 35, 16);
    EXPECT_EQ(state("testgauge_source"), 1);
    frames(1);
    EXPECT_EQ(text("testgauge2k", 2), "4.000000");
    EXPECT_EQ(text("testgauge2k", 3), "2.000000");
    EXPECT_EQ(text("testgauge2k", 4), "1.000000");
    EXPECT_EQ(text("testgauge2k", 5), "12345.500000") << "the top line always shows its host variable";

    click("testgauge2k", 0, 0);
    EXPECT_EQ(state("testgauge_source"), 0);
    EXPECT_FALSE(click("testgauge2k", 20, 17).handled);
}

// A huge host value is cut to the line's buffer, never written past it.
TEST_F(HostTest, TestGaugeLineNeverOverrunsItsBuffer) {
    place("testgauge2k");
    set("pitot_heat_switch", 1e300);
    frames(1);
    const std::string shown = text("testgauge2k", 2);
    EXPECT_FALSE(shown.empty());
    // Written out with six decimals, 1e300 takes 308 characters. Fewer than 32 means the text and
    // its terminator fit in 32 bytes.
    EXPECT_LT(shown.size(), 32u);
    // rfind with position 0 can match only at the start, so this tests the prefix: the leading
    // digits must survive the cut.
    EXPECT_EQ(shown.rfind("1000000000", 0), 0u) << shown;
}

}  // namespace
}  // namespace panelhost::testing
