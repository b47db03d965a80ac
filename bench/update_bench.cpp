// One update plus one drawing pass of every gauge placed once: time per update and heap
// allocations per update (counted by a malloc hook over the whole process, the module
// included). After the first update the count must be 0.
//
// Two plain modes run without the benchmark library, for measurements that need a known
// amount of work:
//   update_bench --updates N   N updates after the setup (bench/instructions runs it under
//                              callgrind twice and takes the difference)
//   update_bench --hours H     H simulated hours; prints the resident size after each hour
//                              and the allocations made during the updates
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "allocations.h"
#include "count_arg.h"
#include "host_model.h"
#include "module_file.h"
#include "panel.h"

namespace {

// The cockpit as the benchmark measures it: every gauge of the module placed once.
struct Cockpit {
    panelhost::HostModel host;
    std::unique_ptr<panelhost::ModuleFile> module;
    std::unique_ptr<panelhost::Panel> panel;

    explicit Cockpit(std::string& error) {
        // No sound device: what is measured is the gauges' own per-frame path (the
        // recording device keeps a log of every call, which a real device does not), and
        // no audio library is opened.
        if (std::getenv("KT7M_AUDIO") == nullptr) setenv("KT7M_AUDIO", "none", 1);
        module = panelhost::ModuleFile::open(KT7M_MODULE_PATH, panelhost::service_table(), &error);
        if (!module) return;
        panel = std::make_unique<panelhost::Panel>(*module, host);
        for (kt7m::GaugeRecord* record : module->gauges()) panel->place(panelhost::ModuleFile::own_name(*record));
        panel->update();  // the first update may size its buffers
    }
};

void BM_UpdateEveryGauge(benchmark::State& state) {
    std::string error;
    const std::uint64_t at_start = bench::allocations();
    Cockpit cockpit(error);
    if (!cockpit.panel) {
        state.SkipWithError(error.c_str());
        return;
    }
    panelhost::Panel& panel = *cockpit.panel;
    // Loading and placing allocate; seeing them counted shows the hook is in place.
    state.counters["allocs_setup"] = static_cast<double>(bench::allocations() - at_start);

    std::uint64_t before = bench::allocations();
    std::uint64_t updates = 0;
    for (auto _ : state) {
        panel.update();
        ++updates;
    }
    std::uint64_t counted = bench::allocations() - before;
    state.counters["gauges"] = static_cast<double>(panel.instances().size());
    state.counters["allocs_per_update"] = updates ? static_cast<double>(counted) / updates : 0.0;
    state.counters["allocs_total"] = static_cast<double>(counted);
}
BENCHMARK(BM_UpdateEveryGauge)->Unit(benchmark::kMicrosecond);

// Resident set size in KiB, from /proc (0 where there is none).
long resident_kib() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages_total = 0, pages_resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages_total, &pages_resident);
    std::fclose(f);
    constexpr long page_kib = 4;
    return read == 2 ? pages_resident * page_kib : 0;
}

int plain_run(std::string_view mode, const char* count_text) {
    std::uint64_t count = 0;
    if (!bench::parse_count(count_text, count)) {
        std::fprintf(stderr, "update_bench: %.*s takes a positive whole number, not \"%s\"\n",
                     static_cast<int>(mode.size()), mode.data(), count_text);
        return 2;
    }
    std::string error;
    Cockpit cockpit(error);
    if (!cockpit.panel) {
        std::fprintf(stderr, "update_bench: %s\n", error.c_str());
        return 1;
    }
    panelhost::Panel& panel = *cockpit.panel;
    if (mode == "--hours") std::printf("hour  resident KiB  allocations in updates\n");  // stdout's buffer
    const std::uint64_t before = bench::allocations();
    if (mode == "--updates") {
        for (std::uint64_t i = 0; i < count; ++i) panel.update();
        std::printf("%llu updates, %llu allocations\n", static_cast<unsigned long long>(count),
                    static_cast<unsigned long long>(bench::allocations() - before));
        return 0;
    }
    constexpr std::uint64_t updates_per_hour = 3600ull * panelhost::updates_per_second;
    std::uint64_t by_sampling = 0;  // reading /proc and printing allocate; the updates must not
    for (std::uint64_t h = 1; h <= count; ++h) {
        for (std::uint64_t i = 0; i < updates_per_hour; ++i) panel.update();
        const std::uint64_t in_updates = bench::allocations() - before - by_sampling;
        const std::uint64_t sampling_from = bench::allocations();
        std::printf("%4llu  %12ld  %22llu\n", static_cast<unsigned long long>(h), resident_kib(),
                    static_cast<unsigned long long>(in_updates));
        std::fflush(stdout);
        by_sampling += bench::allocations() - sampling_from;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::strcmp(argv[1], "--updates") == 0 || std::strcmp(argv[1], "--hours") == 0))
        return plain_run(argv[1], argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
