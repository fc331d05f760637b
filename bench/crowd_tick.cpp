// The tick of a crowd of idle soldiers: 600 soldiers of side 3 on every free hex of a 40 x 32 map
// from the top row down (as the crowd mission places them), side 3 neutral to the two bases' sides
// 1 and 2, whose twelve soldiers stand apart at the map's ends, so that nobody has an enemy: every
// tick the idle soldiers search for a job and find none. In the thread's CPU time, against the
// 10 ms a tick may take ("share_of_tick"), after 20 ticks untimed; a fixed count of ticks, so two
// runs time the same work. Reports only.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "support/test_world.hpp"
#include "tick_share.hpp"
#include "sim/game_session.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/side_tables.hpp"

namespace {

using namespace vnta;

void BM_CrowdTick(benchmark::State& state) {
    test::TestWorld w(40, 32);
    for (size_t side : {1, 2}) {
        side_attitudes[3][side] = att_neutral;
        side_attitudes[side][3] = att_neutral;
    }
    for (int32_t i = 0; i < 6; ++i) {
        w.person(map_geometry->hex_first_col[1] + 2 * i, 1, 1);
        w.person(map_geometry->hex_first_col[30] + 2 * i, 30, 2);
    }
    int32_t placed = 0;
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row && placed < 600; ++y)
        for (int32_t x = map_geometry->hex_first_col[size_t(y)]; x <= map_geometry->hex_last_col[size_t(y)] && placed < 600; ++x) {
            if (hex_rows[y][x].occupant) continue;
            // Armed as the mission's soldiers are: the search reaches as far as they shoot.
            w.person(x, y, 3)->fire_max_range = 12;
            ++placed;
        }
    game_tick = 1;
    for (int32_t t = 0; t < 20; ++t) GameTick();
    double total = 0;
    for (auto _ : state) {
        const double start = bench::thread_seconds();
        GameTick();
        total += bench::thread_seconds() - start;
    }
    bench::report_share_of_tick(state, total / static_cast<double>(state.iterations()));
    state.counters["soldiers"] = placed;
}
BENCHMARK(BM_CrowdTick)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
