// Loading the demo mission Demo1 from the built demo data: its description, map, texts and script,
// once from the compiled-code cache and once compiling its modules; the two are peers measured in
// the same process (the compiled load's time over the cached one is the cache's gain).
#include <benchmark/benchmark.h>

#include "../tests/support/demo_data.hpp"
#include "base/data_files.hpp"
#include "platform/program_dir.hpp"
#include "save/game_start.hpp"
#include "save/mission_loader.hpp"
#include "script/code_cache.hpp"
#include "ui/game_state_start.hpp"
#include "world/definition_loader.hpp"
#include "world/unit_record.hpp"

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

void BM_LoadDemo1FromCache(benchmark::State& state) {
    open_demo_data();
    for (auto _ : state) {
        vnta::prepare_game();
        vnta::LoadMission("Demo1", true);
        if (!vnta::load_compiled_script("Demo1")) state.SkipWithError("the cache was not used");
        vnta::free_script_runtime();
    }
    vnta::free_world();
}
BENCHMARK(BM_LoadDemo1FromCache)->Unit(benchmark::kMillisecond);

void BM_LoadDemo1Compiling(benchmark::State& state) {
    open_demo_data();
    for (auto _ : state) {
        vnta::prepare_game();
        vnta::LoadMission("Demo1", true);
        if (!vnta::compile_mission_scripts("Demo1")) state.SkipWithError("the script did not compile");
        vnta::free_script_runtime();
    }
    vnta::free_world();
}
BENCHMARK(BM_LoadDemo1Compiling)->Unit(benchmark::kMillisecond);

}  // namespace
