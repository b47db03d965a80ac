// The chaos run: the aircraft's module driven with what a hostile or broken host could
// give it. Each episode loads a fresh module, places every gauge once, and for a while
// writes hostile host values (NaN, infinities, +-1e300, huge and negative integers),
// aircraft state at its types' limits, named variables and expressions, clicks inside and
// outside every mouse area, window commands and passive and active host modes, with
// updates in between. Then sane input returns (every host value written is put back,
// the host is active) and after 30 simulated seconds every float of the aircraft state
// must be a number again. A sanitizer report ends the run (the asan build runs it).
//
// Usage: chaos_run [--seconds S] [--seed N] [--episodes N] [--first-episode N]
// The seed is printed; an episode is replayed exactly with the same seed and
// --first-episode E --episodes 1.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalog.h"
#include "host_model.h"
#include "module_file.h"
#include "panel.h"

namespace {

using namespace panelhost;

constexpr std::uint64_t default_seed = 20261218;
constexpr double default_seconds = 60.0;
constexpr int hostile_steps = 600;                      // actions of one episode's hostile phase
constexpr int recovery_updates = 30 * updates_per_second;  // sane input for 30 s
// Each step draws 0 to 4 updates, 2 on average, so 600 steps make about 1200 updates before
// recovery, plus those added by held clicks.
constexpr int max_updates_per_step = 4;
constexpr int max_hold = 3;
constexpr int click_margin = 40;  // pixels outside an area that a click may land
// Bounds the walk over a gauge's mouse list in click(), which otherwise stops only at an entry of
// type end.
constexpr std::size_t max_mouse_entries = 256;

// The named variables and expressions the module reads.
const char* const named_variables[] = {"airport_extpwr_connected", "gnd_spoilers_extract", "TRIM_CORR",
                                        "Turbine_EPR_1", "Turbine_EPR_2", "Turbine_N1_1", "Turbine_N1_2",
                                        "Turbine_N2_1", "Turbine_N2_2", "forward_door_open",
                                        "airport_stairs_available"};
const char* const expressions[] = {"(A:Light cabin,bool)", "(A:AUTO COORDINATION,bool)", "(A:ADF Radial:2,radians)",
                                   "(A:TOTAL WEIGHT,kilogram)", "(A:Adf active frequency:1,Kilohertz)",
                                   "(A:Adf active frequency:2,Kilohertz)"};
// The module's panel windows, and one it does not know.
const std::uint32_t windows[] = {10030, 10040, 10045, 10050, 10055, 10060, 10070, 10080, 10090, 10100,
                                 10110, 10120, 10140, 10150, 10160, 10510, 10520, 4242};

// Totals over the whole run: main owns one object and each Episode adds to it by reference. The
// findings total decides the exit code.
struct Counts {
    std::uint64_t episodes = 0, updates = 0, clicks = 0, clicks_handled = 0, host_writes = 0, state_writes = 0,
                  named_writes = 0, window_commands = 0, mode_changes = 0, findings = 0;
};

// One episode from load to check, meant for a single run() call. Every random choice comes from
// rng_, so the order and number of pick() calls are part of the replay: one more draw anywhere
// changes all later actions of that seed.
class Episode {
public:
    Episode(std::uint64_t seed, Counts& counts) : rng_(seed), counts_(counts) {}

    // False when the module cannot be loaded (that is no finding of the run, but the end).
    bool run() {
        std::string error;
        module_ = ModuleFile::open(KT7M_MODULE_PATH, service_table(), &error);
        if (!module_ || !module_->probe()) {
            std::fprintf(stderr, "chaos: cannot load the module: %s\n", error.c_str());
            return false;
        }
        panel_ = std::make_unique<Panel>(*module_, host_);
        for (kt7m::GaugeRecord* r : module_->gauges()) panel_->place(ModuleFile::own_name(*r));
        // The snapshot is taken after the gauges are placed and before the first hostile step,
        // since recover() writes exactly these values back.
        for (const TokenInfo& t : host_variables()) sane_[t.token] = host_.get(t.token);

        for (int i = 0; i < hostile_steps; ++i) step();
        recover();
        check();
        // The panel was built on *module_, so it goes before the module is unloaded.
        panel_.reset();
        module_.reset();
        ++counts_.episodes;
        return true;
    }

private:
    // One call in three gives an ordinary number between -20000 and 20000; the others take an
    // entry of the table, which includes values just outside the 32-bit integer ranges, such as
    // 2147483648 and -2147483649.
    double hostile_value() {
        static const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        1e300, -1e300, std::numeric_limits<double>::max(),
                                        -std::numeric_limits<double>::max(), 2147483648.0, -2147483649.0,
                                        4294967296.0, 9007199254740993.0, -1.0, 0.0, 1.0,
                                        std::numeric_limits<double>::denorm_min()};
        if (pick(3) == 0) return std::uniform_real_distribution<double>(-20000.0, 20000.0)(rng_);
        return values[pick(std::size(values))];
    }

    // A value at a state variable's type limits (finite: a host cannot write NaN there).
    double limit_value(kt7m::VarType type) {
        using kt7m::VarType;
        // Both bounds become double before the 1.0 is added or taken away, so unsigned bounds
        // cannot wrap. For i8_t the choices are -128, 127, 0, 126 and -127; for f64_t the 1.0 is
        // lost in rounding and the limits simply come up twice.
        const auto limits = [&](auto lo, auto hi) {
            const double choices[] = {static_cast<double>(lo), static_cast<double>(hi), 0.0,
                                      static_cast<double>(hi) - 1.0, static_cast<double>(lo) + 1.0};
            return choices[pick(std::size(choices))];
        };
        switch (type) {
            case VarType::u8_t: return limits(0, 255);
            case VarType::i8_t: return limits(-128, 127);
            case VarType::u16_t: return limits(0, 65535);
            case VarType::i16_t: return limits(-32768, 32767);
            case VarType::u32_t: return limits(0u, 4294967295u);
            case VarType::i32_t: return limits(-2147483647.0 - 1.0, 2147483647.0);
            case VarType::f32_t: return limits(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
            case VarType::f64_t: return limits(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        }
        return 0.0;
    }

    // Gives 0 to n - 1. n must be at least 1, because n - 1 would wrap to the largest size_t at 0;
    // the lists picked from must therefore not be empty. The standard leaves the distribution's
    // algorithm to the library, so a seed replays the same only with the same standard library.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    // One random action, then 0 to 4 updates. Of ten equal draws three write a host variable, two
    // click, and one each goes to a state variable, a named variable or expression, a window
    // command and the host mode. The tenth does nothing, so the updates run on what is already
    // there.
    void step() {
        switch (pick(10)) {
            case 0:
            case 1:
            case 2: {
                const auto& vars = host_variables();
                const TokenInfo& t = vars[pick(vars.size())];
                host_.set(t.token, hostile_value());
                ++counts_.host_writes;
                break;
            }
            case 3: {
                const auto& vars = module_->state_vars();
                const StateRef& s = vars[pick(vars.size())];
                s.set(limit_value(s.var->type));
                ++counts_.state_writes;
                break;
            }
            case 4:
                if (pick(2) == 0)
                    host_.set_named(named_variables[pick(std::size(named_variables))], hostile_value());
                else
                    host_.set_expression(expressions[pick(std::size(expressions))], hostile_value());
                ++counts_.named_writes;
                break;
            case 5:
            case 6: click(); break;
            case 7: {
                const std::uint32_t id = windows[pick(std::size(windows))];
                // Open, close and toggle get a third each: 1/3 for open, then half of the
                // remaining 2/3 for each of the others.
                const WindowAction action = pick(3) == 0 ? WindowAction::open : pick(2) ? WindowAction::close
                                                                                       : WindowAction::toggle;
                host_.apply(WindowCommand{action, id, false});
                ++counts_.window_commands;
                break;
            }
            case 8:
                host_.set_passive(pick(2) == 0);
                // Counts calls, not transitions: the mode drawn may be the one already set.
                ++counts_.mode_changes;
                break;
            default: break;
        }
        // With 0 updates the next action lands before the module has run again, so several changes
        // can meet in one update.
        const int n = static_cast<int>(pick(max_updates_per_step + 1));
        panel_->run(n);
        counts_.updates += static_cast<std::uint64_t>(n);
    }

    // Clicks a random gauge at a point near one of its areas, or at an extreme point. A gauge with
    // a null list or no entry of type area always gets the extreme point; the others get it one
    // time in four.
    void click() {
        const auto& instances = panel_->instances();
        Instance& inst = *instances[pick(instances.size())];
        const kt7m::MouseArea* list = inst.record().mouse_areas;
        std::vector<const kt7m::MouseArea*> areas;
        for (std::size_t i = 0; list && i < max_mouse_entries && list[i].type != kt7m::mouse_type::end; ++i)
            if (list[i].type == kt7m::mouse_type::area) areas.push_back(&list[i]);
        int x, y;
        if (!areas.empty() && pick(4) != 0) {
            // Inside an area, or just outside it.
            const kt7m::MouseArea& a = *areas[pick(areas.size())];
            // One margin serves both axes. With a.w = 100 and margin 40, pick(181) gives 0 to 180,
            // so x runs from a.x - 40 to a.x + 140. With margin 0 it runs from a.x to a.x + 100,
            // both ends included, and the + 1 keeps pick() valid for a width of 0.
            const int margin = pick(3) == 0 ? click_margin : 0;
            x = static_cast<int>(a.x) - margin + static_cast<int>(pick(a.w + 2 * margin + 1));
            y = static_cast<int>(a.y) - margin + static_cast<int>(pick(a.h + 2 * margin + 1));
        } else {
            // Anywhere, the far side of the gauge included.
            const int far[] = {std::numeric_limits<int>::min(), -1, 0, 1 << 20, std::numeric_limits<int>::max()};
            // x and y are drawn separately, so a normal coordinate such as 0 can be paired with
            // INT_MAX.
            x = far[pick(std::size(far))];
            y = far[pick(std::size(far))];
        }
        // Right gets 1/4, over gets 1/3 of the remaining 3/4, which is also 1/4, and left gets the
        // other half.
        const MouseButton button = pick(4) == 0 ? MouseButton::right : pick(3) == 0 ? MouseButton::over
                                                                                  : MouseButton::left;
        // Three clicks in four have no hold; the fourth draws 0 to 3, which is added to the update
        // total below.
        const int hold = pick(4) == 0 ? static_cast<int>(pick(max_hold + 1)) : 0;
        const ClickResult r = panel_->click(inst, x, y, button, hold);
        ++counts_.clicks;
        counts_.clicks_handled += r.handled;
        counts_.updates += static_cast<std::uint64_t>(hold);
    }

    // Named variables and expressions have no snapshot and go to 0. The state values written by
    // step() are not put back, nor are the windows: the module has to get over those by its own
    // updates.
    void recover() {
        host_.set_passive(false);
        for (const auto& [token, value] : sane_) host_.set(token, value);
        for (const char* n : named_variables) host_.set_named(n, 0.0);
        for (const char* e : expressions) host_.set_expression(e, 0.0);
        panel_->run(recovery_updates);
        counts_.updates += recovery_updates;
    }

    void check() {
        for (const StateRef& s : module_->state_vars()) {
            // Integer variables are skipped, as they cannot hold NaN or an infinity.
            if (s.var->type != kt7m::VarType::f32_t && s.var->type != kt7m::VarType::f64_t) continue;
            const double v = s.get();
            if (std::isfinite(v)) continue;
            // NaN is tested before the sign, because NaN > 0 is false and would print as -inf. A
            // finding does not stop the loop, so each bad variable is reported.
            std::printf("chaos: finding: %s (%s) is %s 30 s after sane input returned\n", s.var->name,
                        s.owner ? s.owner : "?", std::isnan(v) ? "NaN" : v > 0 ? "inf" : "-inf");
            ++counts_.findings;
        }
    }

    // Members are destroyed in reverse order, so when run() returns early the panel still goes
    // before the module and the host it was built on.
    std::mt19937_64 rng_;
    Counts& counts_;
    HostModel host_;
    std::unique_ptr<ModuleFile> module_;
    std::unique_ptr<Panel> panel_;
    std::map<std::uint32_t, double> sane_;
};

// Takes the text only if strtod consumes it whole: "1e3" passes, while "", "12x", "-1", "nan" and
// "inf" fail. out is written even on failure, so callers must not use it then.
bool number_arg(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out) && out >= 0;
}

}  // namespace

// Returns 0 without findings, 1 with findings, and 2 for bad arguments or a module that does not
// load.
int main(int argc, char** argv) {
    double seconds = default_seconds, seed_arg = static_cast<double>(default_seed), episodes_arg = 0, first_arg = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        double* target = a == "--seconds" ? &seconds : a == "--seed" ? &seed_arg : a == "--episodes" ? &episodes_arg
                         : a == "--first-episode" ? &first_arg : nullptr;
        // The value is consumed by ++argv[i]'s index step only after the option is known and an
        // argument follows it, so the last option without a value ends in the usage text.
        if (!target || i + 1 >= argc || !number_arg(argv[++i], *target)) {
            std::fprintf(stderr, "usage: chaos_run [--seconds S] [--seed N] [--episodes N] [--first-episode N]\n");
            return 2;
        }
    }
    const auto seed = static_cast<std::uint64_t>(seed_arg);
    const auto first = static_cast<std::uint64_t>(first_arg);
    const auto episodes = static_cast<std::uint64_t>(episodes_arg);
    // The final 0 keeps a value already set in the environment. This comes before the first
    // episode loads the module.
    setenv("KT7M_AUDIO", "record", 0);
    std::printf("chaos: seed %llu (replay an episode E: --seed %llu --first-episode E --episodes 1)\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
    std::fflush(stdout);

    Counts counts;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // An episode count of 0, the default, means run by time; otherwise the seconds are ignored,
    // and first 5 with 2 episodes runs 5 and 6. Time is checked only between episodes, so the last
    // one finishes past the limit.
    for (std::uint64_t e = first; episodes ? e < first + episodes : elapsed() < seconds; ++e) {
        std::printf("chaos: episode %llu\n", static_cast<unsigned long long>(e));
        // Flushed so that the episode number is already in the log if the process ends abruptly
        // inside it.
        std::fflush(stdout);
        // The seed depends only on the run's seed and e, not on earlier episodes, which is what
        // lets one be replayed alone. The product wraps modulo 2^64, and as the multiplier is odd,
        // different e give different seeds.
        Episode episode(seed ^ (e * 0x9E3779B97F4A7C15ull), counts);
        if (!episode.run()) return 2;
    }
    std::printf("chaos: %llu episodes in %.0f s: %llu updates, %llu clicks (%llu taken by an area), %llu host "
                "writes, %llu state writes, %llu named and expression writes, %llu window commands, %llu mode "
                "changes; %llu findings\n",
                static_cast<unsigned long long>(counts.episodes), elapsed(),
                static_cast<unsigned long long>(counts.updates), static_cast<unsigned long long>(counts.clicks),
                static_cast<unsigned long long>(counts.clicks_handled),
                static_cast<unsigned long long>(counts.host_writes),
                static_cast<unsigned long long>(counts.state_writes),
                static_cast<unsigned long long>(counts.named_writes),
                static_cast<unsigned long long>(counts.window_commands),
                static_cast<unsigned long long>(counts.mode_changes),
                static_cast<unsigned long long>(counts.findings));
    return counts.findings ? 1 : 0;
}
