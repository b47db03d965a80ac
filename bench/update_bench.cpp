// One update plus one drawing pass of every gauge placed once: time per update and heap
// allocations per update (counted by a malloc hook over the whole process, the module
// included). After the first update the count must be 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host_model.h"
#include "module_file.h"
#include "panel.h"

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);

namespace {
std::atomic<std::uint64_t> allocations{0};
}

// The hooks: every allocation of the process passes here, the module's included.
extern "C" void* malloc(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t m) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
extern "C" void* aligned_alloc(std::size_t a, std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(a, n);
}

namespace {

void BM_UpdateEveryGauge(benchmark::State& state) {
    std::string error;
    // No sound device: what is measured is the gauges' own per-frame path (the recording
    // device keeps a log of every call, which a real device does not), and no audio library
    // is opened.
    if (std::getenv("KT7M_AUDIO") == nullptr) setenv("KT7M_AUDIO", "none", 1);
    const std::uint64_t at_start = allocations.load();
    panelhost::HostModel host;
    auto module = panelhost::ModuleFile::open(KT7M_MODULE_PATH, panelhost::service_table(), &error);
    if (!module) {
        state.SkipWithError(error.c_str());
        return;
    }
    panelhost::Panel panel(*module, host);
    for (kt7m::GaugeRecord* record : module->gauges()) panel.place(panelhost::ModuleFile::own_name(*record));
    panel.update();  // the first update may size its buffers
    // Loading and placing allocate; seeing them counted shows the hook is in place.
    state.counters["allocs_setup"] = static_cast<double>(allocations.load() - at_start);

    std::uint64_t before = allocations.load();
    std::uint64_t updates = 0;
    for (auto _ : state) {
        panel.update();
        ++updates;
    }
    std::uint64_t counted = allocations.load() - before;
    state.counters["gauges"] = static_cast<double>(panel.instances().size());
    state.counters["allocs_per_update"] = updates ? static_cast<double>(counted) / updates : 0.0;
    state.counters["allocs_total"] = static_cast<double>(counted);
}
BENCHMARK(BM_UpdateEveryGauge)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
