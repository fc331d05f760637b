// Hex distance and direction over random pairs of hexes on a full-size map's range.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/random_streams.hpp"
#include "world/hex_geometry.hpp"

namespace {

struct Pair {
    int32_t x1, y1, x2, y2;
};

// The 65536 pairs are built on the first call and kept in a static, so all three benchmarks
// measure the same input and the returned reference stays valid. The fixed seed makes the pairs
// repeat from run to run.
const std::vector<Pair>& pairs() {
    static const std::vector<Pair> p = [] {
        vnta::init_random_streams(7);
        std::vector<Pair> v(1 << 16);
        for (Pair& q : v) {
            // Braced initialisation evaluates left to right, so the draws land in x1, y1, x2, y2
            // in a fixed order.
            q = Pair{vnta::random_draw(261), vnta::random_draw(200), vnta::random_draw(261),
                     vnta::random_draw(200)};
        }
        return v;
    }();
    return p;
}

void BM_HexDistance(benchmark::State& state) {
    // Fetched before the loop, so building the pairs is not timed.
    const std::vector<Pair>& p = pairs();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Pair& q : p) sum += vnta::hex_distance(q.x1, q.y1, q.x2, q.y2);
        // Keeps the sum observable; otherwise the compiler could drop the calls.
        benchmark::DoNotOptimize(sum);
    }
    // Counts pairs rather than passes: 10 iterations make 655360 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(p.size()));
}
BENCHMARK(BM_HexDistance);

void BM_HexDirectionTo(benchmark::State& state) {
    const std::vector<Pair>& p = pairs();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Pair& q : p) sum += vnta::hex_direction_to(q.x1, q.y1, q.x2, q.y2);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(p.size()));
}
BENCHMARK(BM_HexDirectionTo);

void BM_HexDirection36(benchmark::State& state) {
    const std::vector<Pair>& p = pairs();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Pair& q : p) sum += vnta::hex_direction36(q.x1, q.y1, q.x2, q.y2);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(p.size()));
}
BENCHMARK(BM_HexDirection36);

}  // namespace
