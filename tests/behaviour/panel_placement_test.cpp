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

// The aircraft's own panel.cfg names only gauges the module has.
TEST_F(HostTest, AircraftPanelConfigPlacesEveryGauge) {
    std::string error;
    auto config = load_panel_config(KT7M_SOURCE_DIR "/aircraft/panel/panel.cfg", &error);
    ASSERT_TRUE(config.has_value()) << error;
    for (const PanelConfigError& e : config->errors) ADD_FAILURE() << "panel.cfg line " << e.line << ": " << e.message;
    for (const PanelConfigError& e : panel_->place_all(*config))
        ADD_FAILURE() << "panel.cfg line " << e.line << ": " << e.message;
    std::set<std::string> placed;
    for (const auto& inst : panel_->instances()) placed.insert(inst->gauge_name());
    for (kt7m::GaugeRecord* r : module_->gauges())
        EXPECT_EQ(placed.count(std::string(ModuleFile::own_name(*r))), 1u) << r->name << " is not placed";
    frames(2);
}

}  // namespace
}  // namespace panelhost::testing
