// Reading a panel.cfg of many windows, each with a few gauges, and the same windows
// reopened later in the file: every section header and placement is looked up among
// those seen before, which must not cost a search of them all.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "panel_config.h"

namespace {

std::string many_windows(int windows) {
    std::string text = "[Window Titles]\n";
    for (int w = 0; w < windows; ++w) text += "Window" + std::to_string(w) + "=Window " + std::to_string(w) + "\n";
    for (int pass = 0; pass < 2; ++pass) {
        for (int w = 0; w < windows; ++w) {
            text += "[Window" + std::to_string(w) + "]\nident=" + std::to_string(20000 + w) + "\n";
            for (int g = 0; g < 3; ++g)
                text += "gauge" + std::to_string(pass * 3 + g) + "=kt7mpnl1!elec_mas_sw_kt7m, " + std::to_string(g) +
                        ", 0\n";
        }
    }
    return text;
}

void BM_ParsePanelConfig(benchmark::State& state) {
    const std::string text = many_windows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::istringstream in(text);
        const panelhost::PanelConfig config = panelhost::parse_panel_config(in);
        if (config.windows.size() != static_cast<std::size_t>(state.range(0)) || !config.errors.empty())
            state.SkipWithError("the panel did not read back");
        benchmark::DoNotOptimize(config);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParsePanelConfig)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
