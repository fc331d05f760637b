// AreaToMatrix on an 80 x 80 area, open and crossed by walls with gaps, reported in milliseconds
// per matrix and as the share of a 10 ms tick one matrix takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "../tests/support/test_world.hpp"
#include "script/area_matrix.hpp"
#include "world/areas.hpp"
#include "world/hex_mask.hpp"

namespace {

constexpr double tick_seconds = 0.010;
constexpr int32_t side = 80;

void BM_AreaToMatrix(benchmark::State& state) {
    vnta::test::TestWorld w(120, 120);
    std::vector<uint8_t> cells(side * side, 1);
    if (state.range(0) == 1) {
        // Walls every eighth row, each with one gap of three hexes, alternating ends.
        for (int32_t y = 7; y < side; y += 8)
            for (int32_t x = 0; x < side; ++x) {
                const bool gap = (y / 8) % 2 ? x < 3 : x >= side - 3;
                if (!gap) cells[static_cast<size_t>(y * side + x)] = 0;
            }
    }
    vnta::areas[1] = std::make_unique<vnta::tarea>();
    vnta::areas[1]->bitmap = std::make_unique<vnta::thexmask>(vnta::thexmask{30, 20, side, side, cells});
    vnta::area_count = 1;
    double total = 0;
    int32_t nodes = 0;
    for (auto _ : state) {
        vnta::ZuveValueHolder m;
        const auto start = std::chrono::steady_clock::now();
        vnta::area_to_matrix(1, m.v);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        nodes = vnta::area_matrix.node_count;
        benchmark::DoNotOptimize(m.v.word);
    }
    vnta::delete_all_areas();
    const double per_matrix = total / static_cast<double>(state.iterations());
    state.counters["ms_per_matrix"] = per_matrix * 1000.0;
    state.counters["share_of_tick"] = per_matrix / tick_seconds;
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_AreaToMatrix)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
