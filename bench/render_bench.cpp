// The renderer's cost on the aircraft's panel: a full redraw of every window of panel.cfg,
// and the live view's refresh of every window after one update, when only the gauges
// whose drawn state changed are drawn again.
//
// One plain mode runs without the benchmark library, for a known amount of work:
//   render_bench --redraws N [THREADS] [night]
//       N full redraws of every window after the setup, on THREADS drawing threads (left
//       out or 0: the renderer's choice), by day or with the panel lit at night;
//       bench/instructions runs it under callgrind twice and takes the difference
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bitmaps.h"
#include "host_model.h"
#include "module_file.h"
#include "panel.h"
#include "panel_config.h"
#include "render.h"

namespace {

struct Cockpit {
    panelhost::HostModel host;
    std::unique_ptr<panelhost::ModuleFile> module;
    std::unique_ptr<panelhost::Panel> panel;
    panelhost::PanelConfig config;
    panelhost::BitmapSet bitmaps;
    std::string error;

    // Cold and dark after two seconds, by day; at night the panel lights are switched on
    // (as a pilot does: power on the lighting bus, then the upper-panel light switch),
    // so that the night pictures and the overlay over the main panel are drawn.
    bool load(bool night = false) {
        if (std::getenv("KT7M_AUDIO") == nullptr) setenv("KT7M_AUDIO", "none", 1);
        module = panelhost::ModuleFile::open(KT7M_MODULE_PATH, panelhost::service_table(), &error);
        if (!module) return false;
        auto cfg = panelhost::load_panel_config(KT7M_PANEL_PATH, &error);
        if (!cfg) return false;
        config = std::move(*cfg);
        auto set = panelhost::BitmapSet::from_module_file(KT7M_MODULE_PATH, &error);
        if (!set) return false;
        bitmaps = std::move(*set);
        panel = std::make_unique<panelhost::Panel>(*module, host);
        panel->place_all(config);
        panel->run(2 * panelhost::updates_per_second);
        return !night || light_for_night();
    }

    bool light_for_night() {
        for (const auto& [name, value] : {std::pair{"startup_frame_count", 11.0}, std::pair{"pp42_powered", 1.0}}) {
            auto ref = module->state(name);
            if (!ref) return fail(std::string("no state variable ") + name);
            ref->set(value);
        }
        panelhost::Instance* light_switch = panel->find(night_switch);
        if (!light_switch) return fail(std::string(night_switch) + " is not placed");
        panel->click(*light_switch, night_switch_x, night_switch_y);
        panel->run(panelhost::updates_per_second);
        auto lit = module->state("night_lighting");
        if (!lit || lit->get() != 1) return fail("the panel did not light for the night");
        return true;
    }

private:
    static constexpr const char* night_switch = "sw_uplight_kt7m";
    static constexpr int night_switch_x = 40, night_switch_y = 90;
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

// Every window drawn whole into its own picture, as a view that repaints everything;
// the pixels drawn.
std::int64_t redraw_every_window(Cockpit& c, panelhost::Renderer& renderer, std::vector<panelhost::Image>& images) {
    renderer.draw_windows(*c.panel, c.config.windows, 1.0, images);
    std::int64_t pixels = 0;
    for (const panelhost::Image& image : images) {
        pixels += static_cast<std::int64_t>(image.argb.size());
        benchmark::DoNotOptimize(image.argb.data());
    }
    return pixels;
}

void BM_FullRedrawEveryWindow(benchmark::State& state) {
    Cockpit c;
    if (!c.load(state.range(1) != 0)) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    panelhost::Renderer renderer(c.bitmaps, static_cast<int>(state.range(0)));
    std::vector<panelhost::Image> images(c.config.windows.size());
    std::int64_t pixels = 0;
    for (auto _ : state) pixels += redraw_every_window(c, renderer, images);
    state.counters["threads"] = renderer.threads();
    state.counters["windows"] = static_cast<double>(c.config.windows.size());
    state.counters["pictures"] = static_cast<double>(c.bitmaps.size());
    state.counters["pixels_per_redraw"] =
        state.iterations() ? static_cast<double>(pixels) / static_cast<double>(state.iterations()) : 0.0;
}
// Arguments: the drawing threads (0: the renderer's own choice; 1: the caller's alone),
// then 0 by day, 1 at night.
BENCHMARK(BM_FullRedrawEveryWindow)
    ->ArgNames({"threads", "night"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// One update, then every window's canvas refreshed: the cost of keeping a live view.
void BM_LiveRefreshEveryWindow(benchmark::State& state) {
    Cockpit c;
    if (!c.load(state.range(0) != 0)) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    panelhost::Renderer renderer(c.bitmaps);
    std::vector<std::unique_ptr<panelhost::WindowCanvas>> canvases;
    for (const panelhost::PanelWindow& w : c.config.windows)
        canvases.push_back(std::make_unique<panelhost::WindowCanvas>(renderer, *c.panel, w, 1.0));
    for (auto& canvas : canvases) canvas->refresh();
    std::int64_t redrawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.panel->update();
        state.ResumeTiming();
        for (auto& canvas : canvases) {
            canvas->refresh();
            redrawn += canvas->last_redrawn();
        }
    }
    state.counters["gauges_redrawn"] =
        state.iterations() ? static_cast<double>(redrawn) / static_cast<double>(state.iterations()) : 0.0;
}
// Argument: 0 by day, 1 at night.
BENCHMARK(BM_LiveRefreshEveryWindow)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

bool parse_number(const char* text, std::uint64_t& out) {
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

int plain_redraws(const char* count_text, const char* threads_text, const char* night_text) {
    std::uint64_t count = 0, threads = 0;
    const bool night = night_text && std::strcmp(night_text, "night") == 0;
    if (!parse_number(count_text, count) || count == 0 || (threads_text && !parse_number(threads_text, threads)) ||
        (night_text && !night)) {
        std::fprintf(stderr, "render_bench: --redraws N [THREADS] [night] takes whole numbers, N positive\n");
        return 2;
    }
    Cockpit c;
    if (!c.load(night)) {
        std::fprintf(stderr, "render_bench: %s\n", c.error.c_str());
        return 1;
    }
    constexpr std::uint64_t max_threads = 64;
    panelhost::Renderer renderer(c.bitmaps, static_cast<int>(std::min(threads, max_threads)));
    std::vector<panelhost::Image> images(c.config.windows.size());
    std::int64_t pixels = 0;
    for (std::uint64_t i = 0; i < count; ++i) pixels = redraw_every_window(c, renderer, images);
    std::printf("%llu redraws of %zu windows, %lld pixels each\n", static_cast<unsigned long long>(count),
                images.size(), static_cast<long long>(pixels));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && argc <= 5 && std::strcmp(argv[1], "--redraws") == 0)
        return plain_redraws(argv[2], argc >= 4 ? argv[3] : nullptr, argc == 5 ? argv[4] : nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
