// 1000 seeded searches of persons on a 200-row map with 30 % closed hexes: the median and the
// 99th percentile time of one query and the work per query, with the median's ratio against
// its goal of 200 microseconds. BM_SearchReset: what a search pays before any work, the reset
// of each family (plain, oriented, two-mode), in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "base/random_streams.hpp"
#include "path/path_search.hpp"
#include "path/search_state.hpp"
#include "world/game_globals.hpp"
#include "world/task_list.hpp"
#include "sim/terrain_data.hpp"
#include "game/game_state_start.hpp"
#include "world/def_tuning.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

constexpr int32_t map_width = 160;
constexpr int32_t map_height = 200;
constexpr int32_t queries = 1000;
constexpr double median_goal_us = 200.0;

struct tquery {
    int32_t x, y, tx, ty;
};

// The map and the query list, made once.
struct SearchMap {
    SearchMap() {
        init_game_state();
        init_random_streams(24);
        create_map(map_width, map_height);
        const tmapgeometry* m = map_geometry;
        for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
            for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
                thex& h = hex_rows[y][x];
                h.ground_type = 1;
                h.vehicle_terrain.fill(4);
                h.closed = random_draw(100) < 30 ? 1 : 0;
            }
        }
        prepare_map_terrain();
        def_micrologic.searching.subst_target_count = 3;
        def_micrologic.searching.subst_target_incr = 6;
        def_micrologic.searching.min_plan = 65536;
        tunitcreate request;
        request.hp = 1000;
        unit = create_unit_structure(request, kind_person, 0);
        unit->footprint_kind = 1;
        unit->state_tick = 0;
        const auto open_hex = [&](int32_t& x, int32_t& y) {
            do {
                y = 2 + random_draw(map_height - 4);
                x = m->hex_first_col[static_cast<size_t>(y)] + 2 + random_draw(map_width - 4);
            } while (hex_rows[y][x].closed);
        };
        while (static_cast<int32_t>(list.size()) < queries) {
            tquery q{};
            open_hex(q.x, q.y);
            // Targets at most 40 columns and rows away, as units are ordered about.
            do {
                open_hex(q.tx, q.ty);
            } while (std::abs(q.tx - q.x) + std::abs(q.ty - q.y) > 40);
            list.push_back(q);
        }
    }
    pjednotka unit = nullptr;
    std::vector<tquery> list;
};

void BM_SearchPathQueries(benchmark::State& state) {
    static SearchMap map;
    std::vector<double> us;
    std::vector<int64_t> work;
    us.reserve(queries);
    for (auto _ : state) {
        us.clear();
        work.clear();
        for (const tquery& q : map.list) {
            map.unit->x = q.x;
            map.unit->y = q.y;
            ttasknode* t = set_single_task(map.unit, 1);
            t->letter = 'M';
            t->x = q.tx;
            t->y = q.ty;
            search_credits = 2000;
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(search_path(map.unit, task_end_limit));
            const auto end = std::chrono::steady_clock::now();
            us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            work.push_back(search_state.work);
        }
    }
    std::sort(us.begin(), us.end());
    std::sort(work.begin(), work.end());
    const double median = us[us.size() / 2];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["median_goal_ratio"] = median / median_goal_us;  // below 1 meets the goal
    double total = 0;
    for (int64_t w : work) total += static_cast<double>(w);
    state.counters["work_per_query"] = total / static_cast<double>(work.size());
    state.counters["p99_work"] = static_cast<double>(work[work.size() * 99 / 100]);
}
BENCHMARK(BM_SearchPathQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchReset(benchmark::State& state) {
    void (*const reset)() = state.range(0) == 0 ? reset_plain_search
                            : state.range(0) == 1 ? reset_oriented_search
                                                  : reset_two_mode_search;
    state.SetLabel(state.range(0) == 0 ? "plain" : state.range(0) == 1 ? "oriented" : "two-mode");
    for (auto _ : state) {
        reset();
        // A search touches a few cells after its reset, as every query does.
        relax_cell(20, 20, 0, state.range(0) == 2 ? 1 : 0, 10, 1, 0, true);
        benchmark::DoNotOptimize(search_state.best_score);
    }
}
BENCHMARK(BM_SearchReset)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
