// PlaceTreesToArea scattering 200 trees over an 80 x 80 area with 5 candidates each and a ring
// radius of 4, run by a script: reported in milliseconds per call and as the share of a 10 ms
// game tick that one call takes (the script runs inside a tick).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "../tests/support/test_world.hpp"
#include "base/random_streams.hpp"
#include "script/script_runner.hpp"
#include "sim/unit_creation.hpp"
#include "tick_share.hpp"
#include "world/areas.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"

namespace {

void BM_PlaceTreesToArea(benchmark::State& state) {
    // The whole definition table is copied to the heap, to be restored once the world below is
    // gone.
    const auto saved_env = std::make_unique<vnta::tdefenviroments>(vnta::def_enviroments);
    const int32_t saved_env_max = vnta::def_enviroments_max;
    {
        // The inner block ends the world's life before the definitions it was using are restored.
        vnta::test::TestWorld w(120, 120);
        // Sets 3 and 4 are the ones the script passes in its list, and the maximum of 4 set below
        // covers both.
        for (const uint8_t set : {3, 4}) {
            vnta::tdefenviroment& e = vnta::def_enviroments.elements[set];
            e = vnta::tdefenviroment{};
            e.zbuffer = true;
            e.count = 3;
            e.type = vnta::env_type_single_tree;
            e.obstacle = true;
        }
        vnta::def_enviroments_max = 4;
        auto area = std::make_unique<vnta::tarea>();
        // The mask has one byte per hex, 80 x 80 = 6400, all set. Offsets 40 and 20 plus 80 give
        // 120 and 100, so the area just fits the 120 x 120 map.
        area->bitmap = std::make_unique<vnta::thexmask>(vnta::thexmask{40, 20, 80, 80, std::vector<uint8_t>(6400, 1)});
        vnta::areas[1] = std::move(area);
        vnta::area_count = 1;
        // Seeded once and not per pass, so the passes do not each start from a fresh seed.
        vnta::init_random_streams(11);
        double total = 0;
        int64_t placed = 0;
        for (auto _ : state) {
            // A starting block needs a newly loaded script to run again, hence a runner per pass.
            // Loading and the removal of the trees lie outside this clock but inside the library's
            // own time, which is therefore longer than ms_per_call.
            vnta::ScriptRunner runner;
            runner.load("var n; starting begin n := PlaceTreesToArea(1, [3, 4], 200, 5, 4); end;");
            const auto start = std::chrono::steady_clock::now();
            runner.run_ticks(1);
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The result is read before the trees are removed. Removal takes object 1 until the
            // count is 0, so the next pass meets an empty map.
            placed += runner.integer("n");
            while (vnta::environment_count > 0) vnta::destroy_environment(vnta::environment_objects[1]);
        }
        const double per_call = total / static_cast<double>(state.iterations());
        state.counters["ms_per_call"] = per_call * 1e3;
        state.counters["share_of_tick"] = per_call / vnta::bench::tick_seconds;
        state.counters["trees_per_call"] = static_cast<double>(placed) / static_cast<double>(state.iterations());
        vnta::delete_all_areas();
    }
    vnta::def_enviroments = *saved_env;
    vnta::def_enviroments_max = saved_env_max;
}
BENCHMARK(BM_PlaceTreesToArea)->Unit(benchmark::kMillisecond);

}  // namespace
