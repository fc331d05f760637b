// Pending hits among 2000 units, reported as a share of the 10 ms a game tick may take:
// - a steady list of 1000 pending hits (100 landing and 100 new each tick, of the spreading,
//   wedge, single-hex and volley kinds);
// - the ticks of a full xenorite explosion (rings 0..25 over 125 ticks, units wounded ring by
//   ring, the ground burned), started again when it ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "zuve/engine_variables.hpp"
#include "sim/hits.hpp"
#include "tick_share.hpp"
#include "world/def_tuning.hpp"

namespace {

using vnta::test::TestWorld;

void populate(TestWorld& w) {
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t y = 2 + (i / 40) * 2;
        const int32_t x = (y + 1) / 2 + 2 + (i % 40) * 3;
        vnta::pjednotka u = w.person(x, y, static_cast<uint8_t>(1 + i % 8));
        u->armour = 5;
    }
}

void BM_ThousandPendingHits(benchmark::State& state) {
    TestWorld w(150, 150);
    populate(w);
    vnta::godmode = true;  // the wounds are evaluated in full, the units stay
    constexpr uint8_t kinds[] = {2, 6, 7, 9, 10};
    const vnta::tdamage damage{0, 10, 10, 10};
    uint32_t n = 0;
    auto queue_batch = [&](int32_t due) {
        for (int32_t i = 0; i < 100; ++i, ++n) {
            const int32_t y = 2 + static_cast<int32_t>(n * 7 % 100);
            const int32_t x = (y + 1) / 2 + 2 + static_cast<int32_t>(n * 13 % 120);
            vnta::queue_hit(due, kinds[n % 5], vnta::Jednotky[1 + n % 2000], damage, x, y, static_cast<int32_t>(n % 7));
        }
    };
    vnta::game_tick = 1;
    for (int32_t t = 1; t <= 10; ++t) queue_batch(t);
    vnta::bench::run_against_tick(state, [&] {
        queue_batch(vnta::game_tick + 10);
        ++vnta::game_tick;
        vnta::process_pending_hits();
    });
    vnta::free_pending_hits();
    vnta::godmode = false;
}
BENCHMARK(BM_ThousandPendingHits)->Unit(benchmark::kMicrosecond);

void BM_XenoriteExplosionTick(benchmark::State& state) {
    TestWorld w(150, 150);
    populate(w);
    const vnta::tgamevalues saved = vnta::def_game;
    vnta::def_game.xenoriteexplosion_totaldestroyrange = -1;  // wounds only, so the units stay
    vnta::godmode = true;
    vnta::game_tick = 1;
    double slowest = 0;  // the ticks that apply a ring weigh most
    vnta::bench::run_against_tick(state, [&] {
        if (!vnta::pending_hit_of_kind(24)) {
            vnta::free_pending_hits();
            vnta::queue_hit(vnta::def_game.xenoriteexplosion_duration, 24, nullptr, {0, 20, 20, 20}, 60, 50, 6);
        }
        ++vnta::game_tick;
        const double start = vnta::bench::thread_seconds();
        vnta::process_pending_hits();
        slowest = std::max(slowest, vnta::bench::thread_seconds() - start);
    });
    state.counters["slowest_share_of_tick"] = slowest / vnta::bench::tick_seconds;
    vnta::free_pending_hits();
    vnta::godmode = false;
    vnta::def_game = saved;
}
BENCHMARK(BM_XenoriteExplosionTick)->Unit(benchmark::kMicrosecond);

}  // namespace
