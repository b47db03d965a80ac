// The panel.cfg reader: the simulator's INI dialect, and broken lines that are reported
// and skipped while the rest of the file loads.
#include <gtest/gtest.h>

#include <sstream>

#include "panel_config.h"

namespace panelhost {
namespace {

// Feeds panel.cfg text to parse_panel_config and checks the windows, gauges and errors that come
// back. The helper here puts the text in a stream, so only the last test names a file, one that
// does not exist. One sound text covers the spellings the reader accepts; two more tests put
// faults into a text and check that the reported ones carry their line number while the rest
// loads. Lines count from 1, so moving a line in a text changes the numbers expected.
PanelConfig parse(const std::string& text) {
    std::istringstream in(text);
    return parse_panel_config(in);
}

// Two windows come out of three window sections, because section names match in either case and a
// repeated one adds to the first. [Views] gives neither a window nor an error.
TEST(PanelConfigTest, ReadsTheSimulatorsDialect) {
    const PanelConfig c = parse(
        "\xEF\xBB\xBF// panel for tests\r\n"
        "[Window Titles]\r\n"
        "Window00=Main panel ; the main one\r\n"
        "window01 = Overhead\r\n"
        "\r\n"
        "[WINDOW00]\r\n"
        "  IDENT = MAIN_PANEL \r\n"
        "Visible=1\r\n"
        "size_mm = 1024 , 768\r\n"
        "position=0\r\n"
        "\tGauge00 = kt7mpnl1!elec_mas_sw_kt7m , 10 , 20 , 128 , 64 // master\r\n"
        "[Views]\r\n"
        "anything at all = 1\r\n"
        "[Window01]\r\n"
        "ident=10030\r\n"
        "gauge00=kt7mpnl1!commut_batt_kt7m,-5,7\r\n"
        "gauge01=kt7mpnl1!tadg_sw_kt7m,0,0,40\r\n"
        "[Window00]\r\n"
        "gauge01=kt7mpnl1!elec_bus_bat_kt7m,1,2\r\n");
    // Listed before the ASSERT below can end the test, so a failing run shows which line was
    // refused.
    for (const auto& e : c.errors) ADD_FAILURE() << "line " << e.line << ": " << e.message;
    ASSERT_EQ(c.windows.size(), 2u);

    const PanelWindow& main = c.windows[0];
    EXPECT_EQ(main.section, "WINDOW00");
    EXPECT_EQ(main.title, "Main panel");
    // A symbolic identifier is kept as text and leaves the number at 0.
    EXPECT_EQ(main.ident, 0u);
    EXPECT_EQ(main.ident_text, "MAIN_PANEL");
    EXPECT_TRUE(main.visible);
    EXPECT_EQ(main.width, 1024);
    EXPECT_EQ(main.height, 768);
    ASSERT_EQ(main.gauges.size(), 2u);
    const GaugePlacement& g = main.gauges[0];
    EXPECT_EQ(g.module, "kt7mpnl1");
    EXPECT_EQ(g.gauge, "elec_mas_sw_kt7m");
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.y, 20);
    EXPECT_EQ(g.w, 128);
    EXPECT_EQ(g.h, 64);
    EXPECT_EQ(g.line, 11);
    EXPECT_EQ(main.gauges[1].gauge, "elec_bus_bat_kt7m");  // the section went on later

    const PanelWindow& overhead = c.windows[1];
    EXPECT_EQ(overhead.title, "Overhead");
    EXPECT_EQ(overhead.ident, 10030u);
    EXPECT_FALSE(overhead.visible);
    ASSERT_EQ(overhead.gauges.size(), 2u);
    EXPECT_EQ(overhead.gauges[0].x, -5);
    // Width and height are optional one by one: gauge00 stops after y, and gauge01 gives a width
    // of 40 with no height.
    EXPECT_FALSE(overhead.gauges[0].w.has_value());
    EXPECT_EQ(overhead.gauges[1].w, 40);
    EXPECT_FALSE(overhead.gauges[1].h.has_value());
}

// Each broken line sits on line 5 of an otherwise sound window; it is reported and
// skipped, and the lines around it still load.
TEST(PanelConfigTest, BrokenLinesAreReportedAndSkipped) {
    using namespace std::string_literals;
    struct Case {
        // A std::string, because the last case holds a NUL byte that would end a C string early.
        std::string line;
        const char* says;
    };
    const Case cases[] = {
        {"gauge01=kt7mpnl1 elec_mas_sw_kt7m, 1, 2", "module!gauge"},
        {"gauge01=kt7mpnl1!elec_mas_sw_kt7m, 1", "needs x and y"},
        {"gauge01=kt7mpnl1!elec_mas_sw_kt7m", "needs x and y"},
        {"gauge01=kt7mpnl1!elec_mas_sw_kt7m, a, 2", "x \"a\""},
        {"gauge01=kt7mpnl1!elec_mas_sw_kt7m, 1, 2.5", "y \"2.5\""},
        {"gauge01=kt7mpnl1!elec_mas_sw_kt7m, 1, 99999999999", "y \"99999999999\""},
        {"gauge01=kt7mpnl1!elec_mas_sw_kt7m, 1, 2, 3, 4, 5", "more than"},
        {"gauge01=kt7mpnl1!elec_mas_sw_kt7m, 1, 2, -4", "width \"-4\""},
        {"gauge01=kt7mpnl1!elec_mas_sw_kt7m, 1, 2, 4, ", "height \"\""},
        {"gauge01=!elec_mas_sw_kt7m, 1, 2", "no module"},
        {"gauge01=kt7mpnl1!, 1, 2", "no gauge name"},
        {"gauge00=kt7mpnl1!again, 1, 2", "appears again (first on line 4)"},
        {"visible=maybe", "visible="},
        {"visible=", "visible="},
        {"size_mm=100", "size_mm="},
        {"size_mm=100,x", "size_mm="},
        {"ident=12x", "ident="},
        {"ident=99999999999", "ident="},
        {"ident=", "ident="},
        {"just some words", "key=value"},
        {"= 5", "without a key"},
        {"bad\0line"s, "NUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Some cases repeat a key the window already has, such as visible=maybe after visible=1,
        // and so show that a refused line leaves the earlier value standing.
        const PanelConfig cfg = parse("[Window00]\nident=10030\nvisible=1\ngauge00=kt7mpnl1!a, 1, 2\n" + c.line +
                                      "\ngauge02=kt7mpnl1!b, 3, 4, 5, 6\n");
        ASSERT_EQ(cfg.errors.size(), 1u);
        EXPECT_EQ(cfg.errors[0].line, 5);
        EXPECT_NE(cfg.errors[0].message.find(c.says), std::string::npos) << cfg.errors[0].message;
        ASSERT_EQ(cfg.windows.size(), 1u);
        const PanelWindow& w = cfg.windows[0];
        EXPECT_EQ(w.ident, 10030u);
        EXPECT_TRUE(w.visible);
        // The list has no hole where gauge01 failed: gauge02 stands at index 1.
        ASSERT_EQ(w.gauges.size(), 2u);
        EXPECT_EQ(w.gauges[0].gauge, "a");
        EXPECT_EQ(w.gauges[1].gauge, "b");
        EXPECT_EQ(w.gauges[1].h, 6);
    }
}

// Lines under an unreadable header are dropped without errors of their own, so of the seven lines
// before [Window02] only 1, 2, 4 and 6 are reported.
TEST(PanelConfigTest, BrokenSectionsSkipTheirLinesOnly) {
    const PanelConfig c = parse(
        "visible=1\n"                        // before any section
        "[Window01\n"                        // unclosed: its lines belong nowhere
        "gauge00=kt7mpnl1!lost, 1, 2\n"
        "[]\n"
        "gauge00=kt7mpnl1!lost, 1, 2\n"
        "[Window03] trailing\n"
        "gauge00=kt7mpnl1!lost, 1, 2\n"
        "[Window02]\n"
        "gauge00=kt7mpnl1!kept, 1, 2\n");
    ASSERT_EQ(c.errors.size(), 4u);
    EXPECT_EQ(c.errors[0].line, 1);
    EXPECT_EQ(c.errors[1].line, 2);
    EXPECT_EQ(c.errors[2].line, 4);
    EXPECT_EQ(c.errors[3].line, 6);
    ASSERT_EQ(c.windows.size(), 1u);
    EXPECT_EQ(c.windows[0].section, "Window02");
    ASSERT_EQ(c.windows[0].gauges.size(), 1u);
    EXPECT_EQ(c.windows[0].gauges[0].gauge, "kept");
}

// Unlike a broken line, a file that cannot be opened gives no config at all.
TEST(PanelConfigTest, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(load_panel_config("/nonexistent/panel.cfg", &error).has_value());
    EXPECT_NE(error.find("/nonexistent/panel.cfg"), std::string::npos) << error;
}

}  // namespace
}  // namespace panelhost
