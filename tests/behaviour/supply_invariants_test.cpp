// Properties of the whole cockpit that must hold after every update, whatever the switches:
// no bus powered without a source, no pump running without its supply, no pressure above
// the value its pump regulates to. The whole panel runs (every gauge, in panel.cfg order)
// from a table of switch combinations, and an observer checks each update.
//
// Each system runs inside the gauge that owns it, so a value one unit writes reaches a
// unit placed before it only on the next update: a consequence that another unit computes
// may rest on what its source was one update earlier. `on()` allows for that lag.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "panel_config.h"

namespace panelhost::testing {
namespace {

// The variables the properties read, by name.
const char* const watched[] = {
    // electrical sources and buses
    "dc_source_switch", "battery_commutator", "norm_alt_switch", "battery_charge", "plane_battery_on",
    "standby_batteries_on", "lh_dc_generator_on", "rh_dc_generator_on", "dc_ground_power_on",
    "ground_power_connected", "ground_power_possible", "lh_dc_gen_switch", "rh_dc_gen_switch", "lh_hp_fuel_cock",
    "rh_hp_fuel_cock", "ac_ground_power_on", "lh_alternator_on", "lh_alt_switch", "rh_alternator_on",
    "rh_alt_switch", "tr1_on", "tr2_on", "dc_generators_bus_powered", "norm_battery_bus_powered",
    "standby_battery_bus_powered", "essential_bus_powered", "dc_power_available", "pp21_powered", "pp22_powered",
    "pp31_powered", "pp32_powered", "pp34_powered", "pp41_powered", "pp42_powered", "radio_bus_1_powered",
    "radio_bus_2_powered",
    // fuel pumps and feed pressures
    "lh_aux2_pump_switch", "lh_aux1_pump_switch", "lh_main2_pump_switch", "lh_main1_pump_switch",
    "rh_aux2_pump_switch", "rh_aux1_pump_switch", "rh_main2_pump_switch", "rh_main1_pump_switch",
    "lh_aux2_pump_on", "lh_aux1_pump_on", "lh_main2_pump_on", "lh_main1_pump_on", "rh_aux2_pump_on",
    "rh_aux1_pump_on", "rh_main2_pump_on", "rh_main1_pump_on", "lh_fuel_pressure", "rh_fuel_pressure",
    // hydraulic pumps and pressures
    "yellow_pump1_state", "yellow_pump2_state", "red_pump_phase", "green_pressure", "blue_pressure", "red_pressure",
    "yellow_pressure", "yellow_pump1_pressure", "yellow_pump2_pressure"};

// The highest value each pressure reaches: an engine-driven pump overshoots to below
// 2550 + 30 before it settles at 2500; the electric pumps charge by 30 up to 2500; the
// fuel pumps hold 250 on a 0..500 scale.
constexpr double engine_pump_ceiling_psi = 2579;
constexpr double electric_pump_ceiling_psi = 2500;
constexpr double fuel_feed_ceiling = 250;

// The values of one update, and of the one before it.
class Frames {
public:
    void push(std::map<std::string, double> now) {
        prev_ = now_.empty() ? now : std::move(now_);
        now_ = std::move(now);
    }
    double operator[](const std::string& name) const { return now_.at(name); }
    // Set now, or one update ago (a source written by a unit that runs later).
    bool on(const std::string& name) const { return now_.at(name) != 0 || prev_.at(name) != 0; }

private:
    std::map<std::string, double> now_, prev_;
};

// Each failed property, once per case, with the update it first failed on.
class Violations {
public:
    void check(bool holds, const std::string& what, long update) {
        if (!holds && seen_.emplace(what, update).second) out_ << "\n  update " << update << ": " << what;
    }
    std::string str() const { return out_.str(); }

private:
    std::map<std::string, long> seen_;
    std::ostringstream out_;
};

void check_electrical(const Frames& f, Violations& v, long n) {
    const bool generator_or_ground =
        f.on("lh_dc_generator_on") || f.on("rh_dc_generator_on") || f.on("dc_ground_power_on");
    v.check(!f["dc_generators_bus_powered"] || generator_or_ground,
            "D.C. GENERATORS BUS powered without a generator or ground power", n);

    const bool generators_bus = f.on("dc_generators_bus_powered");
    const bool charged = f.on("battery_charge");
    v.check(!f["norm_battery_bus_powered"] || generators_bus || (f.on("plane_battery_on") && charged),
            "NORM. BATT. BUS powered without generators or a charged plane battery", n);
    v.check(!f["standby_battery_bus_powered"] || generators_bus || (f.on("standby_batteries_on") && charged),
            "STAND-BY BATTERY BUS powered without generators or charged stand-by batteries", n);

    const bool left_alternator = f.on("lh_alternator_on") && f.on("lh_alt_switch");
    const bool right_alternator = f.on("rh_alternator_on") && f.on("rh_alt_switch");
    const bool tr_feed = f.on("ac_ground_power_on") || (left_alternator && f.on("tr1_on")) || right_alternator;
    const bool battery_side =
        f["norm_alt_switch"] == 1 ? f.on("norm_battery_bus_powered") : f.on("standby_battery_bus_powered");
    v.check(!f["essential_bus_powered"] || battery_side || tr_feed,
            "PP.11 ESSENTIAL powered without the battery bus its selector names or a TR", n);
    v.check(f["dc_power_available"] == f["essential_bus_powered"], "dc_power_available differs from the essential bus",
            n);

    for (const char* bus : {"pp31_powered", "pp32_powered", "pp34_powered"})
        v.check(!f[bus] || generators_bus, std::string(bus) + " without the generators bus", n);
    const bool ac_source = f.on("ac_ground_power_on") || left_alternator || right_alternator;
    for (const char* bus : {"pp41_powered", "pp42_powered"})
        v.check(!f[bus] || generators_bus || ac_source,
                std::string(bus) + " without the generators bus, AC ground power or an alternator", n);
    for (const char* bus : {"pp21_powered", "pp22_powered", "radio_bus_1_powered", "radio_bus_2_powered"})
        v.check(!f[bus] || f.on("standby_battery_bus_powered"), std::string(bus) + " without the stand-by battery bus",
                n);

    v.check(!f["dc_ground_power_on"] || (f["dc_source_switch"] == 1 && f.on("ground_power_connected")),
            "DC ground power feeding without the master switch at DC GND POWER and a unit plugged", n);
    v.check(!f["ground_power_connected"] || f.on("ground_power_possible"),
            "a ground power unit plugged where none can be", n);
    for (const char* side : {"lh", "rh"}) {
        const std::string s = side;
        v.check(!f[s + "_dc_generator_on"] || (f.on(s + "_dc_gen_switch") && f.on(s + "_hp_fuel_cock")),
                s + " DC generator on line with its switch off or its HP cock shut", n);
    }
}

void check_fuel(const Frames& f, Violations& v, long n) {
    struct Pump {
        const char* pump;
        const char* supply;
    };
    const Pump pumps[] = {
        {"lh_aux2", "dc_power_available"}, {"lh_aux1", "pp41_powered"}, {"lh_main2", "pp21_powered"},
        {"lh_main1", "pp41_powered"},      {"rh_aux2", "dc_power_available"}, {"rh_aux1", "pp42_powered"},
        {"rh_main2", "pp22_powered"},      {"rh_main1", "pp42_powered"},
    };
    for (const Pump& p : pumps) {
        const std::string pump = p.pump;
        if (!f[pump + "_pump_on"]) continue;
        v.check(f.on(p.supply), pump + " pump running without " + p.supply, n);
        v.check(f[pump + "_pump_switch"] != 0, pump + " pump running with its switch OFF", n);
    }
    for (const char* feed : {"lh_fuel_pressure", "rh_fuel_pressure"})
        v.check(f[feed] >= 0 && f[feed] <= fuel_feed_ceiling, std::string(feed) + " outside 0 to 250", n);
}

void check_hydraulics(const Frames& f, Violations& v, long n) {
    for (const char* pump : {"yellow_pump1_state", "yellow_pump2_state"})
        v.check(f[pump] != 1 || f.on("standby_battery_bus_powered"),
                std::string(pump) + ": running without the stand-by bus", n);
    v.check(f["red_pump_phase"] == 0 || f.on("dc_power_available"), "red pump delivering without DC power", n);
    for (const char* p : {"green_pressure", "blue_pressure"})
        v.check(f[p] <= engine_pump_ceiling_psi, std::string(p) + " above its pumps' overshoot", n);
    for (const char* p : {"red_pressure", "yellow_pressure", "yellow_pump1_pressure", "yellow_pump2_pressure"})
        v.check(f[p] <= electric_pump_ceiling_psi, std::string(p) + " above 2500", n);
}

// One combination of the cockpit's switches. Engines "running" are held at idle by the
// host's values; the HP cocks and DC generator switches follow them.
struct Combination {
    int dc_source;      // 0 OFF, 1 DC GND POWER, 2 PLANE BATT
    int commutator;     // 0 OFF, 1 ON, 2 START
    int norm_alt;       // 1 NORM, 2 ALT
    bool ground_power;  // GROUND POWER button pressed
    bool engines;       // both engines at idle
    bool flat_battery;  // battery_charge 0
    int fuel_pumps;     // every AUX switch and MAIN switch: 0 OFF, 1 ON, 2 NORM (MAIN at ON)
    int yellow;         // YELLOW SELECTOR: 0 off, 2 pump 2, 4 pump 1
    int red;            // red pump selector: 0 OFF, 1, 2
    bool red_drained;   // the red circuit starts empty, so that its pump charges it again
};

std::vector<Combination> combinations() {
    std::vector<Combination> all;
    int k = 0;
    for (int dc : {0, 1, 2})
        for (int commutator : {0, 1, 2})
            for (int norm_alt : {1, 2})
                for (bool ground : {false, true})
                    for (bool engines : {false, true})
                        for (bool flat : {false, true}) {
                            // The fuel and hydraulic selectors vary across the table rather
                            // than multiply it.
                            all.push_back({dc, commutator, norm_alt, ground, engines, flat, k % 3, (k / 3) % 3 * 2,
                                           (k / 9) % 3, (k / 27) % 2 == 1});
                            ++k;
                        }
    return all;
}

std::string describe(const Combination& c) {
    std::ostringstream s;
    s << "dc" << c.dc_source << "_commutator" << c.commutator << (c.norm_alt == 1 ? "_norm" : "_alt")
      << (c.ground_power ? "_groundpower" : "") << (c.engines ? "_engines" : "_enginesoff")
      << (c.flat_battery ? "_flat" : "") << "_pumps" << c.fuel_pumps << "_yellow" << c.yellow << "_red" << c.red
      << (c.red_drained ? "_drained" : "");
    return s.str();
}
std::string name_of(const ::testing::TestParamInfo<Combination>& info) { return describe(info.param); }
void PrintTo(const Combination& c, std::ostream* os) { *os << describe(c); }

class SupplyInvariants : public HostTest, public ::testing::WithParamInterface<Combination> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        auto config = load_panel_config(KT7M_SOURCE_DIR "/aircraft/panel/panel.cfg", &error);
        ASSERT_TRUE(config.has_value()) << error;
        ASSERT_TRUE(panel_->place_all(*config).empty());
        for (const char* name : watched) {
            auto ref = module_->state(name);
            ASSERT_TRUE(ref.has_value()) << "no state variable named " << name;
            refs_.emplace(name, *ref);
        }
    }

    void apply(const Combination& c) {
        set_state("dc_source_switch", c.dc_source);
        set_state("battery_commutator", c.commutator);
        set_state("norm_alt_switch", c.norm_alt);
        set_state("ground_power_requested", c.ground_power);
        if (c.flat_battery) set_state("battery_charge", 0);
        const double n2 = c.engines ? 60 : 0;
        set("eng1_n2", n2);
        set("eng2_n2", n2);
        for (const char* s : {"lh_hp_fuel_cock", "rh_hp_fuel_cock", "lh_dc_gen_switch", "rh_dc_gen_switch"})
            set_state(s, c.engines);
        for (const char* side : {"lh", "rh"}) {
            const std::string s = side;
            set_state(s + "_aux2_pump_switch", c.fuel_pumps);
            set_state(s + "_aux1_pump_switch", c.fuel_pumps);
            set_state(s + "_main2_pump_switch", c.fuel_pumps != 0);
            set_state(s + "_main1_pump_switch", c.fuel_pumps != 0);
        }
        set_state("yellow_selector", c.yellow);
        set_state("red_pump_selector", c.red);
        if (c.red_drained) set_state("red_pressure", 0);
    }

    std::map<std::string, double> read() const {
        std::map<std::string, double> values;
        for (const auto& [name, ref] : refs_) values[name] = ref.get();
        return values;
    }

    std::map<std::string, StateRef> refs_;
};

// A second of the cockpit as it loads (everything on, the start-up sequence's first
// frames), then the case's switches for long enough that the pumps build their pressures
// and overshoot, the red pump charges an empty circuit and a discharge runs.
constexpr double settle_seconds = 1;
constexpr double watch_seconds = 12;

TEST_P(SupplyInvariants, HoldAfterEveryUpdate) {
    Frames f;
    Violations v;
    long update = 0;
    panel_->set_observer([&](Panel&) {
        f.push(read());
        ++update;
        check_electrical(f, v, update);
        check_fuel(f, v, update);
        check_hydraulics(f, v, update);
    });
    seconds(settle_seconds);
    apply(GetParam());
    seconds(watch_seconds);
    EXPECT_EQ(v.str(), "");
}

INSTANTIATE_TEST_SUITE_P(SwitchCombinations, SupplyInvariants, ::testing::ValuesIn(combinations()), name_of);

}  // namespace
}  // namespace panelhost::testing
