// The host's flight on its own: one update of the flight model, the host autopilot's servo
// loops and the navigation world's receivers, flying an ILS approach on the autopilot (the
// approach hold on the localizer and the glide slope, every receiver tuned), without the
// module or the rest of the host. Heap allocations per update are counted (the flight
// allocates nothing of its own).
//
//   flight_bench                 the benchmark (time per update)
//   flight_bench --updates N     N updates after the setup, for callgrind (bench/instructions)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "adf_transponder_tuning.h"
#include "allocations.h"
#include "count_arg.h"
#include "flight_model.h"
#include "host_autopilot.h"
#include "host_model.h"
#include "panel.h"
#include "tokens.h"

namespace {

using namespace panelhost;

constexpr double update_seconds = 1.0 / updates_per_second;
// The approach, restarted when the aircraft reaches the runway so every update flies.
constexpr Placement approach{12.0, 2500.0, 150.0, 270.0};
constexpr int updates_per_approach = updates_per_second * 240;

struct Flight {
    HostModel host;
    FlightModel model{host};
    HostAutopilot autopilot{host};
    int since_placed = 0;

    Flight() {
        host.set(tok::eng1_n1, 60.0);
        host.set(tok::eng2_n1, 60.0);
        host.set(tok::flaps_angle, 20.0);
        host.set(tok::nav1_frequency_bcd, 0x1030);  // the ILS
        host.set(tok::nav1_obs_course, 270.0);
        host.set(tok::nav2_frequency_bcd, 0x1360);  // the VOR/DME
        host.set_expression(adf1_frequency_expression, 335.0);  // the NDB, kHz
        for (std::uint32_t t : {tok::autopilot_master, tok::autopilot_approach_hold, tok::autopilot_glideslope_hold,
                                tok::autopilot_altitude_hold})
            host.set(t, 1.0);
        model.place(host, approach);
        update();  // the first update may size what it keeps
    }
    void update() {
        if (++since_placed == updates_per_approach || model.state().on_ground) {
            model.place(host, approach);
            since_placed = 0;
        }
        autopilot.step(host, model.state(), update_seconds);
        model.step(host, update_seconds);
    }
};

void BM_FlightUpdate(benchmark::State& state) {
    Flight flight;
    const std::uint64_t before = bench::allocations();
    std::uint64_t updates = 0;
    for (auto _ : state) {
        flight.update();
        benchmark::DoNotOptimize(flight.model.state().height_m);
        ++updates;
    }
    state.counters["allocs_per_update"] =
        updates ? static_cast<double>(bench::allocations() - before) / static_cast<double>(updates) : 0.0;
}
BENCHMARK(BM_FlightUpdate)->Unit(benchmark::kNanosecond);

int plain_run(const char* count_text) {
    std::uint64_t count = 0;
    if (!bench::parse_count(count_text, count)) {
        std::fprintf(stderr, "flight_bench: --updates takes a positive whole number, not \"%s\"\n", count_text);
        return 2;
    }
    Flight flight;
    for (std::uint64_t i = 0; i < count; ++i) flight.update();
    std::printf("%llu updates, height %.1f m\n", static_cast<unsigned long long>(count), flight.model.state().height_m);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--updates") == 0) return plain_run(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
