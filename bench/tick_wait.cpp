// The multiplayer tick gate with a backlog: the session holds 20 ticks of three commands each; one
// run is the game screen's catch-up over them, a wait and the fetch of every string of the tick,
// tick after tick. The counter `frame_ratio` is its time per run over a 60 Hz frame (16.7 ms); it
// reports and never fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <string>

#include "net/game_start.hpp"
#include "net/session_client.hpp"
#include "world/sim_globals.hpp"

namespace {

using namespace vnta;

void BM_tick_wait_20_tick_backlog(benchmark::State& state) {
    const std::string text = ">M0004:0001,0002,0003,0004 to:0012,0010";
    multi_game_hooks.sleep = [](uint32_t) {};
    double seconds = 0;
    int64_t runs = 0;
    std::string destination;
    for (auto _ : state) {
        state.PauseTiming();
        game_tick = 1;
        {
            std::lock_guard guard(multi.CommandLock);
            multi.Commands.Clear();
            for (int32_t t = 1; t <= 20; ++t)
                for (int32_t k = 0; k < 3; ++k) {
                    ttickrecord r;
                    r.tick = t;
                    r.id = int32_t((uint32_t(k + 1) << 28) | uint32_t(t));
                    r.set_text(text);
                    multi.Commands.Add(r);
                }
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int32_t t = 1; t <= 20; ++t) {
            if (!MultiWaitForTick()) break;
            int32_t sender = 0;
            while (fetch_game_string(destination, 255, sender)) benchmark::DoNotOptimize(destination.data());
            ++game_tick;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    multi_game_hooks = {};
    game_tick = 0;
    state.counters["frame_ratio"] = runs > 0 ? (seconds / static_cast<double>(runs)) / (1.0 / 60.0) : 0.0;
}
BENCHMARK(BM_tick_wait_20_tick_backlog);

}  // namespace
