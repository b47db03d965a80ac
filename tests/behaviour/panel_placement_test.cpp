// Panels placed from a panel.cfg: which gauges, where, in which windows.
#include <set>
#include <sstream>

#include "host_fixture.h"

namespace panelhost::testing {
namespace {

TEST_F(TestGauges, PanelConfigPlacesTheModulesGauges) {
    std::istringstream cfg(
        "[Window Titles]\n"
        "Window00=Main\n"
        "[Window00]\n"
        "ident=MAIN_PANEL\n"
        "visible=1\n"
        "gauge00=kt7m-test-gauges!fx_switch, 10, 20\n"
        "gauge01=other_module!fx_switch, 1, 1\n"
        "gauge02=kt7m-test-gauges!fx_nothing, 0, 0\n"
        "[Window01]\n"
        "ident=10030\n"
        "visible=1\n"
        "gauge00=KT7M-TEST-GAUGES.gau!fx_meters,5,6,100,80\n"
        "[Window02]\n"
        "ident=10040\n"
        "visible=0\n"
        "gauge00=kt7m-test-gauges!dorvelin fx_switch,0,0\n");
    PanelConfig config = parse_panel_config(cfg);
    ASSERT_TRUE(config.errors.empty());

    std::vector<PanelConfigError> errors = panel_->place_all(config, "kt7m-test-gauges");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 8);
    EXPECT_NE(errors[0].message.find("fx_nothing"), std::string::npos) << errors[0].message;

    const auto& placed = panel_->instances();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]->gauge_name(), "fx_switch");
    EXPECT_EQ(placed[0]->window(), 0u);
    EXPECT_EQ(placed[0]->x(), 10);
    EXPECT_EQ(placed[0]->y(), 20);
    EXPECT_EQ(placed[1]->gauge_name(), "fx_meters");
    EXPECT_EQ(placed[1]->window(), 10030u);
    EXPECT_EQ(placed[1]->x(), 5);
    EXPECT_EQ(placed[2]->gauge_name(), "fx_switch");
    EXPECT_EQ(placed[2]->window(), 10040u);
    EXPECT_TRUE(window_open(10030));
    EXPECT_FALSE(window_open(10040));
    EXPECT_EQ(host_.windows().count(10040), 1u);

    // Instances of closed windows are updated and drawn all the same.
    frames(1);
    EXPECT_TRUE(placed[2]->drawn(2)->drawn);
}

// The aircraft's own panel.cfg places every gauge of the module exactly once (a gauge
// placed twice would run its systems twice per update), and has a window for each
// identifier the selectors, the overview and the start-up sequence use.
TEST_F(HostTest, AircraftPanelConfigPlacesEveryGaugeOnce) {
    std::string error;
    auto config = load_panel_config(KT7M_SOURCE_DIR "/aircraft/panel/panel.cfg", &error);
    ASSERT_TRUE(config.has_value()) << error;
    for (const PanelConfigError& e : config->errors) ADD_FAILURE() << "panel.cfg line " << e.line << ": " << e.message;
    for (const PanelConfigError& e : panel_->place_all(*config))
        ADD_FAILURE() << "panel.cfg line " << e.line << ": " << e.message;
    std::multiset<std::string> placed;
    for (const auto& inst : panel_->instances()) placed.insert(inst->gauge_name());
    EXPECT_EQ(placed.size(), module_->gauges().size());
    for (kt7m::GaugeRecord* r : module_->gauges())
        EXPECT_EQ(placed.count(std::string(ModuleFile::own_name(*r))), 1u) << r->name;

    std::multiset<std::uint32_t> idents;
    int main_panels = 0;
    for (const PanelWindow& w : config->windows) {
        if (w.ident != 0) idents.insert(w.ident);
        if (w.ident_text == "MAIN_PANEL") {
            ++main_panels;
            EXPECT_TRUE(w.visible);
        }
        EXPECT_GT(w.width, 0) << w.section;
        EXPECT_GT(w.height, 0) << w.section;
    }
    EXPECT_EQ(main_panels, 1);
    for (std::uint32_t id : {10030u, 10040u, 10045u, 10050u, 10055u, 10060u, 10070u, 10080u, 10090u, 10100u,
                             10110u, 10120u, 10140u, 10150u, 10160u, 10510u, 10520u}) {
        EXPECT_EQ(idents.count(id), 1u) << "window " << id;
        EXPECT_FALSE(window_open(id)) << "window " << id << " starts closed";
    }
    frames(2);
}

// Where the overview and the tooltips say: the strip along the top edge of the main panel,
// the night overlay over all of it, each selector in the window it belongs to.
TEST_F(HostTest, AircraftPanelConfigPutsTheSelectorsWhereTheyBelong) {
    std::string error;
    auto config = load_panel_config(KT7M_SOURCE_DIR "/aircraft/panel/panel.cfg", &error);
    ASSERT_TRUE(config.has_value()) << error;
    panel_->place_all(*config);
    const struct {
        const char* gauge;
        std::uint32_t window;  // 0: the main panel
    } where[] = {
        {"panel_display", 0},     {"panelnight_kt7m", 0},    {"toggle_pan_tadg", 0},  {"toggle_pan_gps", 0},
        {"toggle_pan_elec", 0},   {"toggle_pan_ped", 0},     {"toggle_pan_up2", 0},   {"toggle_pan_up3", 0},
        {"toggle_pan_fuel", 0},   {"toggle_pan_fail", 0},    {"toggle_pan_gear", 0},  {"toggle_pan_clock", 0},
        {"toggle_pan_ap", 0},     {"toggle_pan_elec2", 10100}, {"toggle_pan_up22", 10060},
        {"toggle_pan_up32", 10070}, {"toggle_pan_ped2", 10050}, {"toggle_pan_fuel2", 10160},
        {"toggle_radios2", 10050}, {"radios_adf2_kt7m", 10055}, {"panel_overview", 10510}, {"panload", 10520},
        {"failures_kt7m", 10140}, {"montre_kt7m", 10040},   {"gearind_kt7m", 10030}, {"apseul_kt7m", 10045},
        {"tadg_sw_kt7m", 10090},
    };
    for (const auto& w : where) {
        Instance* inst = instance(w.gauge);
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(inst->window(), w.window) << w.gauge;
    }
    EXPECT_EQ(instance("panel_display")->x(), 0);
    EXPECT_EQ(instance("panel_display")->y(), 0);
}

}  // namespace
}  // namespace panelhost::testing
