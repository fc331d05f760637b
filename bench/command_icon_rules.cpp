// The command icons' pass with Shift held over 2000 units of which every one has three queued
// tasks: the imagined unit, the queued tasks, every other unit's task path run and the rules. The
// counter `frame_ratio` is its time per pass over a 60 Hz frame (16.7 ms); it reports and never
// fails.
#include <benchmark/benchmark.h>

#include <chrono>

#include "screen/command_icon_rules.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/game_globals.hpp"
#include "world/selection_state.hpp"
#include "world/unit_constants.hpp"

namespace {

using namespace vnta;

void BM_update_command_icons_shift_2000_units(benchmark::State& state) {
    test::TestWorld world{120, 120};
    your_side = 1;
    pjednotka first = nullptr;
    for (int32_t i = 0; i < 2000; ++i) {
        const pjednotka p = world.person(1 + (i % 110), 1 + (i / 110) * 5, 1, class_soldier, 1, true);
        if (!p) break;
        if (!first) first = p;
        for (uint8_t letter : {uint8_t('M'), uint8_t('A'), uint8_t('g')}) {
            ttasknode* t = test::add_task(p, letter);
            t->x = i % 100;
            t->y = i % 90;
        }
        p->selected = (i % 2) ? 1 : 0;
    }
    info_unit = first;
    command_icons_shift_held = [] { return true; };
    double seconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        update_command_icons();
        benchmark::DoNotOptimize(command_category);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    command_icons_shift_held = nullptr;
    info_unit = nullptr;
    command_unit = nullptr;
    state.counters["frame_ratio"] = runs > 0 ? (seconds / static_cast<double>(runs)) / (1.0 / 60.0) : 0.0;
}
BENCHMARK(BM_update_command_icons_shift_2000_units);

}  // namespace
