// The renderer's cost on the aircraft's panel: a full redraw of every window of panel.cfg,
// and the live view's refresh of every window after one update, when only the gauges
// whose drawn state changed are drawn again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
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

    bool load() {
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
        return true;
    }
};

void BM_FullRedrawEveryWindow(benchmark::State& state) {
    Cockpit c;
    if (!c.load()) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    panelhost::Renderer renderer(c.bitmaps);
    // One picture per window, redrawn whole each time, as a view that repaints everything.
    std::vector<panelhost::Image> images(c.config.windows.size());
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < images.size(); ++i) {
            renderer.draw_window(*c.panel, c.config.windows[i], 1.0, images[i]);
            pixels += static_cast<std::int64_t>(images[i].argb.size());
            benchmark::DoNotOptimize(images[i].argb.data());
        }
    }
    state.counters["windows"] = static_cast<double>(c.config.windows.size());
    state.counters["pictures"] = static_cast<double>(c.bitmaps.size());
    state.counters["pixels_per_redraw"] =
        state.iterations() ? static_cast<double>(pixels) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_FullRedrawEveryWindow)->Unit(benchmark::kMillisecond);

// One update, then every window's canvas refreshed: the cost of keeping a live view.
void BM_LiveRefreshEveryWindow(benchmark::State& state) {
    Cockpit c;
    if (!c.load()) {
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
BENCHMARK(BM_LiveRefreshEveryWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
