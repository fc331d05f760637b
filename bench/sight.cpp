// Sight on a 200-row map: incremental updates of moving units, a full recompute with 2000 units,
// and line-of-fire tests. Each reports its time against the tick's budget (10 ms for 2000 units).
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/random_streams.hpp"
#include "world/game_globals.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "game/game_state_start.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

constexpr int32_t map_width = 160;
constexpr int32_t map_height = 200;
constexpr double tick_budget = 0.010;  // seconds for the whole tick

// A hilly map with scattered units of four sides, made once per benchmark.
class SightMap {
public:
    explicit SightMap(int32_t units) {
        init_game_state();
        init_random_streams(11);
        fog_mode = 2;
        clear_sight_sources();
        create_map(map_width, map_height);
        const tmapgeometry* m = map_geometry;
        for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
            for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
                thex& h = hex_rows[y][x];
                h.height = static_cast<uint8_t>(random_draw(6));
                h.vehicle_terrain.fill(4);
            }
        }
        while (static_cast<int32_t>(list.size()) < units) {
            tunitcreate request;
            request.y = 2 + random_draw(map_height - 4);
            request.x = m->hex_first_col[static_cast<size_t>(request.y)] + 2 + random_draw(map_width - 4);
            request.side = static_cast<uint8_t>(1 + random_draw(4));
            request.hp = 1000;
            if (hex_rows[request.y][request.x].occupant) continue;
            pjednotka u = create_unit_structure(request, kind_person, 0);
            u->class_ = 1;
            u->footprint_kind = 1;
            u->sight_range = 6 + random_draw(7);
            u->placed = 1;
            Place_unit(u, true);
            list.push_back(u);
        }
    }
    ~SightMap() { free_world(); }

    std::vector<pjednotka> list;
};

// Processor time of this thread in seconds: the figures stay fair on a loaded machine.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void report_budget(benchmark::State& state, double seconds, double budget) {
    const double per_iteration = seconds / static_cast<double>(state.iterations());
    state.counters["ms"] = per_iteration * 1000;
    state.counters["budget_ratio"] = per_iteration / budget;  // below 1 fits
}

// 500 units each step one hex a tick, the directions of the ticks taken in turn from `dirs`:
// their sight goes and comes again.
void step_500_units(benchmark::State& state, const std::vector<int32_t>& dirs) {
    SightMap world(500);
    size_t tick = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = thread_seconds();
        const int32_t dir = dirs[tick++ % dirs.size()];
        for (pjednotka u : world.list) {
            vacate_unit_hexes(u, true);
            const int32_t x = u->x + hex_dx[static_cast<size_t>(dir)], y = u->y + hex_dy[static_cast<size_t>(dir)];
            if (hex_free_for_placement(x, y)) {
                u->x = x;
                u->y = y;
            }
            occupy_unit_hexes(u, true);
        }
        seconds += thread_seconds() - start;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.list.size()));
    // A tick moving all 500 of them against the whole tick's budget.
    report_budget(state, seconds, tick_budget);
}
// One hex and back on the next tick: a sight added again where it was taken back two ticks ago.
void BM_SightUpdatesMovingUnits(benchmark::State& state) { step_500_units(state, {0, 3}); }
// Round a ring of six hexes, a new hex each tick: every sight added is walked.
void BM_SightUpdatesUnitsWalkingOn(benchmark::State& state) { step_500_units(state, {0, 1, 2, 3, 4, 5}); }
BENCHMARK(BM_SightUpdatesMovingUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SightUpdatesUnitsWalkingOn)->Unit(benchmark::kMillisecond);

// A recompute against one tick's budget. With `walked`, everything a walk reads is said to have
// changed before each (sight_obstacles_changed): every sight is walked again, as in a world whose
// sights are all new. Without, the obstacles are as they were (a script's change of sight or of
// fog sides): every sight takes its record again.
void recompute_2000_units(benchmark::State& state, bool walked) {
    SightMap world(2000);
    double seconds = 0;
    for (auto _ : state) {
        const double start = thread_seconds();
        if (walked) sight_obstacles_changed();
        recompute_sight();
        seconds += thread_seconds() - start;
    }
    report_budget(state, seconds, tick_budget);
}
void BM_RecomputeSight2000Units(benchmark::State& state) { recompute_2000_units(state, false); }
void BM_RecomputeSight2000UnitsAllWalked(benchmark::State& state) { recompute_2000_units(state, true); }
BENCHMARK(BM_RecomputeSight2000Units)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeSight2000UnitsAllWalked)->Unit(benchmark::kMillisecond);

// Random pairs of units up to 12 hexes apart.
void BM_LineOfFire(benchmark::State& state) {
    SightMap world(2000);
    std::vector<std::pair<pjednotka, pjednotka>> pairs;
    for (pjednotka a : world.list) {
        int32_t partners = 0;
        for (pjednotka b : world.list) {
            if (a == b || unit_distance(*a, *b) > 12) continue;
            pairs.emplace_back(a, b);
            if (++partners == 4) break;
        }
    }
    double seconds = 0;
    int64_t clear = 0;
    for (auto _ : state) {
        const double start = thread_seconds();
        for (const auto& [a, b] : pairs) clear += check_line_of_fire(a, b, 0, 12);
        seconds += thread_seconds() - start;
    }
    benchmark::DoNotOptimize(clear);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
    // One test per unit for 2000 units against the tick's budget.
    report_budget(state, seconds * 2000 / static_cast<double>(pairs.size()), tick_budget);
}
BENCHMARK(BM_LineOfFire)->Unit(benchmark::kMicrosecond);

}  // namespace
