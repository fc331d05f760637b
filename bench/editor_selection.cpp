// The editor's selection passes on the largest map the editor makes (160 x 200 hexes, 32,000):
// "&All" (every hex set, then the mirror into the nodes), the mirror alone, and the heights
// snapshot an undo step takes, each reported as the share of a 60 Hz frame ("frame_share").
#include <benchmark/benchmark.h>

#include <chrono>

#include "editor/core/selection.hpp"
#include "support/test_world.hpp"

namespace {

using namespace vnta;
using namespace vnta::editor;

constexpr double frame_60hz_seconds = 1.0 / 60.0;

template <class Pass>
void run(benchmark::State& state, Pass pass) {
    test::TestWorld world(160, 200);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / frame_60hz_seconds;
}

void select_all_160x200(benchmark::State& state) {
    int32_t mode = selection_add;
    run(state, [&mode] {
        select_all_hexes(mode);
        mode = mode == selection_add ? selection_subtract : selection_add;
    });
}

void mirror_160x200(benchmark::State& state) {
    run(state, [] { mirror_selection_to_nodes(); });
}

void heights_snapshot_160x200(benchmark::State& state) {
    run(state, [] {
        thexmask mask;
        snapshot_heights(mask);
        benchmark::DoNotOptimize(mask.data.data());
    });
}

BENCHMARK(select_all_160x200)->Unit(benchmark::kMicrosecond);
BENCHMARK(mirror_160x200)->Unit(benchmark::kMicrosecond);
BENCHMARK(heights_snapshot_160x200)->Unit(benchmark::kMicrosecond);

}  // namespace
