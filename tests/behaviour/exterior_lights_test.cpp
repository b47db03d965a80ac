// Exterior lights and cabin signs through the host: each light switch with the host's
// light following it on and off power, the landing lights' extension, the lights put out
// when DC power is lost, the windshield heat pictures and the cabin sign chimes. The
// power flags are set directly, as the electrical gauges would set them.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "sound_log.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

constexpr char light_cabin[] = "(A:Light cabin,bool)";
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Point {
    int x, y;
};

// One light switch: where its ON and OFF halves are, the pictures of its (first) lever,
// the host light, the supply and the events that move the light.
struct LightCase {
    const char* name;
    const char* gauge;
    const char* switch_var;
    Point on, off;
    int on_picture, off_picture;
    std::uint32_t token;
    const char* power;
    std::uint32_t on_key, off_key;  // the same event for a toggle
};

constexpr LightCase lights[] = {
    {"taxi", "taxilights_kt7m", "taxi_lights_switch", {10, 100}, {10, 80}, 2, 1, tok::host_taxi_lights,
     "pp31_powered", key::host_taxi_lights_toggle, key::host_taxi_lights_toggle},
    {"wing flood", "winheatflood_kt7m", "wing_flood_switch", {95, 30}, {95, 8}, 2, 1, tok::host_wing_flood_lights,
     "pp31_powered", key::host_wing_flood_lights_toggle, key::host_wing_flood_lights_toggle},
    {"nav", "navbeacon_kt7m", "nav_lights_switch_1", {60, 90}, {60, 65}, 2, 1, tok::host_nav_lights,
     "dc_power_available", key::host_nav_lights_toggle, key::host_nav_lights_toggle},
    {"anticoll", "navbeacon_kt7m", "nav_lights_switch_2", {10, 90}, {10, 65}, 4, 3, tok::host_anticoll_lights,
     "pp41_powered", key::host_anticoll_lights_toggle, key::host_anticoll_lights_toggle},
    {"panel (essential bus)", "up2_sw_kt7m", "panel_lights_switch", {140, 30}, {140, 5}, 1, 2,
     tok::host_panel_lights, "essential_bus_powered", key::host_panel_lights_on, key::host_panel_lights_off},
    {"panel (AC fuel gauges)", "up2_sw_kt7m", "panel_lights_switch", {140, 30}, {140, 5}, 1, 2,
     tok::host_panel_lights, "ac_fuel_gauges_powered", key::host_panel_lights_on, key::host_panel_lights_off},
    {"landing", "landlights_kt7m", "landing_lights_switch", {20, 30}, {20, 10}, 8, 7, tok::host_landing_lights,
     "pp42_powered", key::landing_lights_on, key::landing_lights_off},
};

constexpr std::uint32_t light_events[] = {
    key::host_taxi_lights_toggle, key::host_wing_flood_lights_toggle, key::host_nav_lights_toggle,
    key::host_anticoll_lights_toggle, key::landing_lights_on, key::landing_lights_off, key::host_panel_lights_on,
    key::host_panel_lights_off, key::host_aux_light_1_toggle, key::host_aux_light_2_toggle,
    key::host_aux_light_3_toggle, key::host_cabin_light_toggle};

class ExteriorLights : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        place("toggle_pan_tadg");  // the sound bank
        for (const char* g : {"taxilights_kt7m", "winheatflood_kt7m", "navbeacon_kt7m", "landlights_kt7m",
                              "up2_sw_kt7m", "callsigns_kt7m"})
            place(g);
        set_state("dc_power_available", 1);  // the navigation lights gauge leaves the others alone
    }

    // The light events of the last command; toggle_pan_tadg, placed for the sounds, sends
    // the flight controls' events of its own.
    std::vector<std::uint32_t> light_keys() const {
        std::vector<std::uint32_t> ids;
        for (const KeyEventSent& k : keys())
            if (std::find(std::begin(light_events), std::end(light_events), k.id) != std::end(light_events))
                ids.push_back(k.id);
        return ids;
    }
};

// The common rule for every light: on with its switch and its supply, off without either,
// and put back when the host's light is changed by other means. Once the host agrees
// nothing more is sent.
TEST_F(ExteriorLights, HostLightFollowsSwitchAndSupply) {
    for (const LightCase& c : lights) {
        SCOPED_TRACE(c.name);
        set_state(c.power, 1);
        frames(1);
        EXPECT_EQ(count(c.on_key) + count(c.off_key), 0) << "switch OFF, light off: nothing to do";

        click(c.gauge, c.on.x, c.on.y);
        EXPECT_EQ(state(c.switch_var), 1);
        EXPECT_EQ(played(), std::vector<std::string>{"CLICK"});
        click(c.gauge, c.on.x, c.on.y);
        EXPECT_TRUE(played().empty()) << "a click on the current position does nothing";
        frames(1);
        EXPECT_EQ(count(c.on_key), 1);
        EXPECT_EQ(get(std::to_string(c.token)), 1);
        EXPECT_TRUE(visible(c.gauge, c.on_picture));
        EXPECT_FALSE(visible(c.gauge, c.off_picture));
        frames(3);
        EXPECT_EQ(count(c.on_key) + count(c.off_key), 0) << "settled";

        set(c.token, 0);  // switched off from outside the panel
        frames(1);
        EXPECT_EQ(get(std::to_string(c.token)), 1);

        set_state(c.power, 0);
        frames(1);
        EXPECT_EQ(count(c.off_key), 1);
        EXPECT_EQ(get(std::to_string(c.token)), 0);
        EXPECT_TRUE(visible(c.gauge, c.on_picture)) << "the switch stays ON";
        frames(2);
        EXPECT_EQ(count(c.on_key) + count(c.off_key), 0);
        set_state(c.power, 1);
        frames(1);
        EXPECT_EQ(get(std::to_string(c.token)), 1) << "the supply is back";

        click(c.gauge, c.off.x, c.off.y);
        EXPECT_EQ(state(c.switch_var), 0);
        EXPECT_EQ(played(), std::vector<std::string>{"CLICK"});
        frames(1);
        EXPECT_EQ(count(c.off_key), 1);
        EXPECT_EQ(get(std::to_string(c.token)), 0);
        EXPECT_TRUE(visible(c.gauge, c.off_picture));
        EXPECT_FALSE(visible(c.gauge, c.on_picture));

        set(c.token, 1);  // switched on from outside the panel
        frames(1);
        EXPECT_EQ(get(std::to_string(c.token)), 0);

        // A host value that is neither exactly on nor exactly off is left alone.
        for (double odd : {nan, 0.5}) {
            set(c.token, odd);
            frames(1);
            EXPECT_EQ(count(c.on_key) + count(c.off_key), 0) << odd;
        }
        set(c.token, 0);
        set_state(c.power, 0);
    }
}

// Without reactions the host never agrees, and the event is sent again every frame.
TEST_F(ExteriorLights, PassiveHostGetsTheEventEveryFrame) {
    host_.set_passive(true);
    set_state("pp31_powered", 1);
    click("taxilights_kt7m", 10, 100);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_EQ(count(key::host_taxi_lights_toggle), 1);
    }
}

TEST_F(ExteriorLights, LandingLightsExtendOnlyOnPp42) {
    constexpr const char* g = "landlights_kt7m";
    // ON without PP.42: the lever shows ON and EXTEND is held, the lights stay in and dark.
    click(g, 20, 30);
    EXPECT_EQ(state("landing_lights_extend_switch"), 100);
    frames(10);
    EXPECT_TRUE(visible(g, 8));
    EXPECT_TRUE(visible(g, 3)) << "EXTEND held";
    EXPECT_EQ(state("landing_lights_extended"), 0);
    EXPECT_EQ(get("host_landing_lights"), 0);
    // PP.42 back within the hold: out and lit.
    set_state("pp42_powered", 1);
    frames(1);
    EXPECT_EQ(state("landing_lights_extended"), 1);
    EXPECT_EQ(get("host_landing_lights"), 1);

    played();
    // RETRACT while lit: the OFF/ON lever goes OFF and the lights out.
    click(g, 130, 10);
    EXPECT_EQ(state("landing_lights_switch"), 0);
    EXPECT_EQ(state("landing_lights_extend_switch"), -100);
    EXPECT_EQ(played(), std::vector<std::string>{"CLICK"});
    frames(1);
    EXPECT_EQ(state("landing_lights_extended"), 0);
    EXPECT_EQ(get("host_landing_lights"), 0);
    EXPECT_TRUE(visible(g, 7));
    EXPECT_TRUE(visible(g, 1));
    EXPECT_TRUE(visible(g, 4));
    click(g, 130, 10);
    EXPECT_EQ(played(), std::vector<std::string>{"CLICK"}) << "the lever has left the stop: held again";
    EXPECT_EQ(state("landing_lights_extend_switch"), -100);

    // ON with PP.42 lost until the hold is over: the lights stay in after it.
    set_state("pp42_powered", 0);
    frames(60);
    click(g, 20, 30);
    played();
    frames(50);
    EXPECT_TRUE(visible(g, 2)) << "back at the centre";
    set_state("pp42_powered", 1);
    frames(5);
    EXPECT_EQ(state("landing_lights_extended"), 0);
    EXPECT_EQ(get("host_landing_lights"), 0);
    EXPECT_EQ(count(key::landing_lights_on), 0);
    // EXTEND selected again brings them out, and lit since the switch is ON.
    click(g, 130, 30);
    EXPECT_EQ(played(), std::vector<std::string>{"CLICK"});
    frames(1);
    EXPECT_EQ(state("landing_lights_extended"), 1);
    EXPECT_EQ(get("host_landing_lights"), 1);
}

// The extension switch springs back by 2 a frame from wherever it is held, and never
// past the centre or its type's ends.
TEST_F(ExteriorLights, ExtensionSwitchSpringsBack) {
    struct Row {
        double from;
        double after_one;
        int frames_to_centre;
    };
    constexpr Row rows[] = {{100, 98, 50}, {-100, -98, 50}, {1, 0, 1}, {-1, 0, 1}, {127, 125, 64}, {-128, -126, 64}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        set_state("landing_lights_extend_switch", r.from);
        frames(1);
        EXPECT_EQ(state("landing_lights_extend_switch"), r.after_one);
        frames(r.frames_to_centre - 1);
        EXPECT_EQ(state("landing_lights_extend_switch"), 0);
        EXPECT_TRUE(visible("landlights_kt7m", 2));
        EXPECT_TRUE(visible("landlights_kt7m", 5));
        frames(1);
        EXPECT_EQ(state("landing_lights_extend_switch"), 0);
    }
}

// Losing DC power puts out the host's auxiliary lights, the navigation lights and the
// cabin light, in that order, whatever NAV LTS says; the anti-collision lights keep to
// their own supply.
TEST_F(ExteriorLights, DcPowerLossPutsOutTheHostLights) {
    set_state("nav_lights_switch_1", 1);
    set_state("nav_lights_switch_2", 1);
    set_state("pp41_powered", 1);
    frames(2);
    EXPECT_EQ(get("host_nav_lights"), 1);
    EXPECT_EQ(get("host_anticoll_lights"), 1);

    for (std::uint32_t t : {tok::host_aux_light_1, tok::host_aux_light_2, tok::host_aux_light_3}) set(t, 1);
    host_.set_expression(light_cabin, 1);
    set_state("dc_power_available", 0);
    frames(1);
    EXPECT_EQ(light_keys(), (std::vector<std::uint32_t>{key::host_aux_light_3_toggle, key::host_nav_lights_toggle,
                                               key::host_aux_light_2_toggle, key::host_aux_light_1_toggle,
                                               key::host_cabin_light_toggle}));
    EXPECT_EQ(state("cabin_light_value"), 1);
    for (const char* off : {"host_aux_light_1", "host_aux_light_2", "host_aux_light_3", "host_nav_lights"})
        EXPECT_EQ(get(off), 0) << off;
    EXPECT_EQ(host_.evaluate(light_cabin), 0);
    EXPECT_EQ(get("host_anticoll_lights"), 1);
    frames(2);
    EXPECT_TRUE(light_keys().empty());
    EXPECT_EQ(state("cabin_light_value"), 0);

    // The cabin light switched on again is put out in every frame in which it reads on.
    host_.set_passive(true);
    host_.set_expression(light_cabin, 1);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_EQ(count(key::host_cabin_light_toggle), 1);
    }
    host_.set_passive(false);
    frames(1);
    set_state("dc_power_available", 1);
    frames(1);
    EXPECT_EQ(get("host_nav_lights"), 1) << "back with DC power";
}

// The night overlay puts the same auxiliary and cabin lights out while the DC generators
// bus is dead. With both at work in the same frame each light is toggled once, so it goes
// out instead of being toggled twice and staying on.
TEST_F(ExteriorLights, NightOverlayAndNavigationLightsToggleEachLightOnce) {
    place("panelnight_kt7m");
    set_state("dc_generators_bus_powered", 0);
    set_state("dc_power_available", 0);
    set(tok::host_aux_light_1, 1);
    set(tok::host_aux_light_2, 1);
    host_.set_expression(light_cabin, 1);
    frames(1);
    EXPECT_EQ(count(key::host_aux_light_1_toggle), 1);
    EXPECT_EQ(count(key::host_aux_light_2_toggle), 1);
    EXPECT_EQ(count(key::host_cabin_light_toggle), 1);
    EXPECT_EQ(get("host_aux_light_1"), 0);
    EXPECT_EQ(get("host_aux_light_2"), 0);
    EXPECT_EQ(host_.evaluate(light_cabin), 0);
    frames(2);
    EXPECT_TRUE(light_keys().empty());
}

TEST_F(ExteriorLights, NanLightsAndCabinLightSendNothingWithoutDcPower) {
    set_state("dc_power_available", 0);
    for (std::uint32_t t : {tok::host_aux_light_1, tok::host_aux_light_2, tok::host_aux_light_3, tok::host_nav_lights})
        set(t, nan);
    host_.set_expression(light_cabin, nan);
    set(tok::tick18, nan);
    frames(1);
    EXPECT_TRUE(light_keys().empty());
    EXPECT_EQ(state("cabin_light_value"), 0) << "the last good value stays";
    host_.set_expression(light_cabin, std::numeric_limits<double>::infinity());
    frames(1);
    EXPECT_EQ(state("cabin_light_value"), 0);
}

// Both windshield heat levers show the one switch; WING FLOOD keeps to itself.
TEST_F(ExteriorLights, WindshieldHeatLevers) {
    constexpr const char* g = "winheatflood_kt7m";
    struct Row {
        Point click;
        double value;
        int left_shown, right_shown;
    };
    constexpr Row rows[] = {
        {{10, 5}, 1, 3, 6},  {{40, 40}, 2, 5, 8}, {{40, 20}, 0, 4, 7},
        {{45, 5}, 1, 3, 6},  {{10, 20}, 0, 4, 7}, {{10, 40}, 2, 5, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        click(g, r.click.x, r.click.y);
        EXPECT_EQ(state("windshield_heat_switch"), r.value);
        EXPECT_EQ(played(), std::vector<std::string>{"CLICK"});
        frames(1);
        for (int pos = 3; pos <= 8; ++pos)
            EXPECT_EQ(visible(g, pos), pos == r.left_shown || pos == r.right_shown) << pos;
        EXPECT_TRUE(light_keys().empty());
    }
    set_state("windshield_heat_switch", 7);  // not a position: shows OFF
    frames(1);
    EXPECT_TRUE(visible(g, 4));
    EXPECT_TRUE(visible(g, 7));
    EXPECT_FALSE(visible(g, 3));
}

// The sign switches chime while the battery holds a charge; leaving AFT DOOR OPEN
// ALLOWED for OFF only clicks.
TEST_F(ExteriorLights, CabinSignChimes) {
    constexpr const char* g = "callsigns_kt7m";
    struct Row {
        const char* name;
        const char* var;
        double from;
        Point click;
        double to;
        std::vector<std::string> charged, flat;
    };
    const std::vector<std::string> click_only{"CLICK"}, none{};
    const Row rows[] = {
        {"OFF to FASTEN BELTS", "fasten_belts_switch", 0, {120, 65}, 1, {"CLICK", "HI"}, click_only},
        {"FASTEN BELTS to OFF", "fasten_belts_switch", 1, {120, 50}, 0, {"CLICK", "HI"}, click_only},
        {"OFF to AFT DOOR", "fasten_belts_switch", 0, {120, 35}, 2, click_only, click_only},
        {"AFT DOOR to OFF", "fasten_belts_switch", 2, {120, 50}, 0, click_only, click_only},
        {"AFT DOOR to FASTEN BELTS", "fasten_belts_switch", 2, {120, 65}, 1, {"CLICK", "HI"}, click_only},
        {"FASTEN BELTS again", "fasten_belts_switch", 1, {120, 65}, 1, none, none},
        {"NO SMOKING on", "no_smoking_switch", 0, {160, 60}, 1, {"CLICK", "LO"}, click_only},
        {"NO SMOKING off", "no_smoking_switch", 1, {160, 35}, 0, {"CLICK", "LO"}, click_only},
        {"NO SMOKING off again", "no_smoking_switch", 0, {160, 35}, 0, none, none},
    };
    for (const Row& r : rows) {
        for (double charge : {1800.0, 0.0, -5.0}) {
            SCOPED_TRACE(std::string(r.name) + " at charge " + std::to_string(charge));
            set_state("battery_charge", charge);
            set_state(r.var, r.from);
            played();
            click(g, r.click.x, r.click.y);
            EXPECT_EQ(state(r.var), r.to);
            EXPECT_EQ(played(), charge > 0 ? r.charged : r.flat);
        }
    }
}

TEST_F(ExteriorLights, CabinSignPictures) {
    constexpr const char* g = "callsigns_kt7m";
    struct Row {
        double belts, no_smoking;
        int belts_shown, no_smoking_shown;
    };
    constexpr Row rows[] = {{0, 0, 1, 4}, {1, 1, 2, 3}, {2, 0, 5, 4}, {9, 9, 1, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.belts);
        set_state("fasten_belts_switch", r.belts);
        set_state("no_smoking_switch", r.no_smoking);
        frames(1);
        for (int pos : {1, 2, 5}) EXPECT_EQ(visible(g, pos), pos == r.belts_shown) << pos;
        for (int pos : {3, 4}) EXPECT_EQ(visible(g, pos), pos == r.no_smoking_shown) << pos;
    }
}

TEST_F(ExteriorLights, LightsSwitchBesideCargoCompartIsAPicture) {
    constexpr const char* g = "up2_sw_kt7m";
    set_state("essential_bus_powered", 1);
    frames(1);
    EXPECT_TRUE(visible(g, 4));
    EXPECT_FALSE(visible(g, 3));
    click(g, 100, 35);
    EXPECT_EQ(state("aux_lights_switch"), 1);
    frames(1);
    EXPECT_TRUE(visible(g, 3));
    EXPECT_FALSE(visible(g, 4));
    EXPECT_TRUE(light_keys().empty());
    click(g, 100, 10);
    EXPECT_EQ(state("aux_lights_switch"), 0);
}

TEST_F(ExteriorLights, PictureGaugesShowTheirFaceAndTakeNoClick) {
    for (const char* g : {"up2_vibr_kt7m", "up3_light1_kt7m", "up3_light2_kt7m", "up3_light3_kt7m", "cvoicerec_kt7m"}) {
        SCOPED_TRACE(g);
        place(g);
        EXPECT_FALSE(click(g, 2, 2).handled);
        frames(1);
        EXPECT_TRUE(visible(g, 0));
        EXPECT_TRUE(played().empty());
    }
}

}  // namespace
}  // namespace panelhost::testing
