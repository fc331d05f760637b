// The palettes are presentation: a headless run of the demo mission with the picture and palette
// hooks installed (as the game has them) gives the same checksum on every tick as the run without
// them (as the server and vtsim have it), while the hooks did their work.
#include <gtest/gtest.h>

#include "base/data_files.hpp"
#include "game/headless_run.hpp"
#include "platform/program_dir.hpp"
#include "render/graphics_sets.hpp"
#include "render/palettes.hpp"
#include "support/demo_data.hpp"
#include "world/definition_loader.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

TEST(PaletteDeterminism, TheDemoMissionRunsAlikeWithAndWithoutThePaletteHooks) {
    const auto previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    const theadlessscenario* demo = find_headless_scenario("demo1");
    ASSERT_TRUE(demo);
    theadlessoptions options;
    options.ticks = 600;
    options.state_lines = true;
    const auto without = record_headless(*demo, options);

    // The game loads its shared graphics once its definitions are read (init_game); the scenario
    // starts at the mission, so that step comes first here.
    install_palette_hooks();
    open_data_paks();
    load_game_definitions();
    load_game_graphics();
    bool grass_rebuilt = false;
    int32_t recoloured = 0;
    std::vector<theadlesstick> with;
    run_headless(*demo, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        with.push_back({tick, checksum, lines});
        if (tick == 40) {
            // The demo's reeds (grass kind 2) got their 7 x 7 light variants at the mission load.
            grass_rebuilt = grass_palettes[2][1][0][1][4] != nullptr;
            for (int32_t id = 1; id <= jednotky_max_id; ++id)
                if (const pjednotka u = unit_by_id(id); u && u->palettes_changed) ++recoloured;
        }
    });
    clear_palette_hooks();
    free_game_graphics();
    free_data_files();
    platform::set_program_dir(previous);
    EXPECT_EQ(compare_headless_runs(without, with), "");
    EXPECT_TRUE(grass_rebuilt);
    EXPECT_GT(recoloured, 0);
}

}  // namespace
}  // namespace vnta
