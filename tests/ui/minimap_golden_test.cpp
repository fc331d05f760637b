// The minimap image of the demo mission Demo1 at four scales, pinned by golden CRCs: the terrain
// colours of its grounds and relief, its environment, the units the player sees and the fog.
#include <gtest/gtest.h>

#include "game/headless_run.hpp"
#include "gfx/colour_packing.hpp"
#include "platform/program_dir.hpp"
#include "render/minimap.hpp"
#include "support/demo_data.hpp"
#include "support/fake_clock.hpp"
#include "support/golden_image.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

TEST(MinimapGolden, DemoMissionAtFourScales) {
    const std::filesystem::path previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    test::FakeClock clock;
    display_565 = true;
    const theadlessscenario* demo = find_headless_scenario("demo1");
    ASSERT_TRUE(demo);
    theadlessoptions options;
    options.ticks = 40;
    int32_t drawn = 0;
    run_headless(*demo, options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
        if (tick != 40) return;
        init_minimap();
        for (int32_t scale : {2, 4, 6, 8}) {
            reset_minimap();
            minimap.scale = scale;
            recolor_minimap_terrain();
            minimap.last_recolor = platform::tick_count();
            redraw_minimap(0, 0, 0);
            ASSERT_FALSE(minimap.bounds.empty());
            EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "minimap_demo1_scale" + std::to_string(scale),
                                                   test::golden_image_of(*minimap.layer, false)));
            ++drawn;
        }
    });
    EXPECT_EQ(drawn, 4);
    minimap.scale = 0;
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
