// The game-string interpreter in strings per second, on player orders of 40 units each (moves,
// attacks, waits, stops) over a world of 2000 soldiers of two sides standing side by side; and
// one GameTick with an empty queue over that world after the orders, in the thread's CPU time:
// the soldiers walk, fight and look for targets among the enemies next to them, so it is the
// tick of a crowded battle, not the tick's fixed cost. Each reports its ratio against its limit:
// a multiplayer tick hands over at most 200 strings and must fit 10 ms with everything else, so
// the interpreter must manage 200 strings within 1 ms (200,000 strings a second); the tick must
// fit its 10 ms (share_of_tick below 1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/test_world.hpp"
#include "sim/game_session.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/game_strings.hpp"
#include "tick_share.hpp"

namespace {

constexpr double strings_per_second_limit = 200000.0;

struct BenchWorld {
    std::unique_ptr<vnta::test::TestWorld> world = std::make_unique<vnta::test::TestWorld>(100, 100);
    std::vector<std::string> orders;

    BenchWorld() {
        for (int32_t i = 0; i < 2000; ++i) {
            const int32_t y = 5 + (i / 50) * 2;
            world->person((y + 1) / 2 + 5 + (i % 50) * 2, y, static_cast<uint8_t>(1 + i % 2));
        }
        // Orders over 40 consecutive ids each, as the command panel writes them.
        const char* fields[] = {"M to:0040,0041 ", "A unit:0001 ", "s wait:0050 ", "S", "a to:0060,0061 ", "C"};
        for (int32_t chunk = 0; chunk < 50; ++chunk) {
            for (const char* f : fields) {
                std::string text = "000000>";
                text += f[0];
                char part[8];
                text += "0040";
                for (int32_t k = 0; k < 40; ++k) {
                    std::snprintf(part, sizeof part, "%c%04d", k == 0 ? ':' : ',', chunk * 40 + k + 1);
                    text += part;
                }
                text += f + 1;
                orders.push_back(text);
            }
        }
    }
};

BenchWorld& bench_world() {
    static BenchWorld w;
    return w;
}

void BM_InterpretGameStrings(benchmark::State& state) {
    BenchWorld& w = bench_world();
    size_t next = 0;
    int64_t strings = 0;
    for (auto _ : state) {
        vnta::execute_game_string(w.orders[next], 0);
        next = (next + 1) % w.orders.size();
        ++strings;
    }
    state.counters["strings/s"] = benchmark::Counter(static_cast<double>(strings), benchmark::Counter::kIsRate);
    state.counters["ratio_to_limit"] =
        benchmark::Counter(static_cast<double>(strings) / strings_per_second_limit, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpretGameStrings);

void BM_GameTickAfterOrders(benchmark::State& state) {
    bench_world();
    vnta::bench::run_against_tick(state, [] { vnta::GameTick(); });
}
BENCHMARK(BM_GameTickAfterOrders)->Unit(benchmark::kMicrosecond);

}  // namespace
