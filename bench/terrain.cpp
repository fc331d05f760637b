// Terrain preparation of a full-height map, the local refresh around a treading vehicle, and the
// terrain cost look-ups of the path search. Each reports a ratio against its limit: the 10 ms
// tick for the preparation, the per-unit share of a tick (10 ms / 2000 units) for the ring
// refresh, and for the look-ups the 10 ms tick against a search's worst case of 36,000 entries
// with eight costs each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "base/random_streams.hpp"
#include "sim/grass.hpp"
#include "world/move_costs.hpp"
#include "sim/terrain_data.hpp"
#include "world/map_geometry.hpp"

namespace {

using namespace vnta;

constexpr double tick_ms = 10.0;
constexpr double unit_share_us = tick_ms * 1000.0 / 2000.0;
constexpr double search_lookups = 36000.0 * 8.0;

// A 160 x 200 map with varied ground, slopes and grass.
void make_map() {
    static bool made = false;
    if (made) return;
    made = true;
    init_random_streams(5);
    create_map(160, 200);
    const tmapgeometry* m = map_geometry;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[y]; x <= m->hex_last_col[y]; ++x) {
            thex& h = hex_rows[y][x];
            h.ground_type = static_cast<uint8_t>(random_stream_3(10));
            h.slope = static_cast<uint8_t>(random_stream_3(5) * 8 + random_stream_3(6));
        }
    }
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int32_t c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c) {
            set_node_grass_amount(node_rows[r][c], random_stream_3(128));
            set_node_uprightness(node_rows[r][c], random_stream_3(32));
        }
    }
    prepare_map_terrain();
}

void BM_PrepareMapTerrain(benchmark::State& state) {
    make_map();
    double total_ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        prepare_map_terrain();
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    const double ms = total_ms / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["ratio_to_tick"] = ms / tick_ms;
}
BENCHMARK(BM_PrepareMapTerrain)->Unit(benchmark::kMillisecond);

void BM_RingGrassEffect(benchmark::State& state) {
    make_map();
    const int32_t rings = static_cast<int32_t>(state.range(0));
    double total_us = 0;
    int32_t i = 0;
    for (auto _ : state) {
        const int32_t x = 60 + (i % 40);
        const int32_t y = 50 + (i / 40) % 100;
        ++i;
        const auto t0 = std::chrono::steady_clock::now();
        ring_grass_effect(x, y, rings);
        total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    const double us = total_us / static_cast<double>(state.iterations());
    state.counters["us"] = us;
    state.counters["ratio_to_unit_share"] = us / unit_share_us;
}
BENCHMARK(BM_RingGrassEffect)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_CostLookups(benchmark::State& state) {
    make_map();
    int64_t lookups = 0;
    double total_ns = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        int64_t sum = 0;
        for (int32_t y = 20; y < 180; ++y) {
            for (int32_t x = 100; x < 160; ++x) {
                sum += hex_terrain_cost(x, y, y % 6);
                sum += vehicle_terrain_cost(x, y, x % 7, 1 + (y % 7));
            }
        }
        benchmark::DoNotOptimize(sum);
        total_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        lookups += 160 * 60 * 2;
    }
    state.SetItemsProcessed(lookups);
    const double ns = total_ns / static_cast<double>(lookups);
    state.counters["lookups_per_s"] = 1e9 / ns;
    state.counters["ratio_search_to_tick"] = ns * search_lookups / (tick_ms * 1e6);
}
BENCHMARK(BM_CostLookups);

}  // namespace
