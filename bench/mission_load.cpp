// Loading the demo mission Demo1 from the built demo data: its description, map, texts and script,
// once from the compiled-code cache and once compiling its modules; the two are peers measured in
// the same process (the compiled load's time over the cached one is the cache's gain).
#include <benchmark/benchmark.h>

#include <chrono>

#include "../tests/support/demo_data.hpp"
#include "base/data_files.hpp"
#include "platform/program_dir.hpp"
#include "save/game_start.hpp"
#include "save/mission_loader.hpp"
#include "zuve/code_cache.hpp"
#include "game/game_state_start.hpp"
#include "world/definition_loader.hpp"
#include "world/unit_record.hpp"
#include "sim/unit_removal.hpp"

namespace {

// The demo data opened with the definitions loaded, for the whole program.
void open_demo_data() {
    static const bool opened = [] {
        vnta::platform::set_program_dir(vnta::test::demo_data_folder());
        vnta::init_game_state();
        vnta::open_data_paks();
        vnta::load_game_definitions();
        return true;
    }();
    (void)opened;
}

// One load of Demo1 in seconds, from the cache or compiling.
double load_demo1(benchmark::State& state, bool from_cache) {
    const auto start = std::chrono::steady_clock::now();
    vnta::prepare_game();
    vnta::LoadMission("Demo1", true);
    const bool ok = from_cache ? vnta::load_compiled_script("Demo1") : vnta::compile_mission_scripts("Demo1");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) state.SkipWithError(from_cache ? "the cache was not used" : "the script did not compile");
    vnta::free_script_runtime();
    return seconds;
}

// Both loads in turn; the time is the pair's, the counters each load's and their ratio.
void BM_LoadDemo1(benchmark::State& state) {
    open_demo_data();
    double cached = 0, compiled = 0;
    for (auto _ : state) {
        cached += load_demo1(state, true);
        compiled += load_demo1(state, false);
    }
    vnta::free_world();
    const auto n = static_cast<double>(state.iterations());
    state.counters["from_cache_ms"] = cached / n * 1000;
    state.counters["compiling_ms"] = compiled / n * 1000;
    state.counters["compiling_over_cache"] = cached > 0 ? compiled / cached : 0;
}
BENCHMARK(BM_LoadDemo1)->Unit(benchmark::kMillisecond);

}  // namespace
