// The demo data's pictures of the map effects as the game loads them: both birds with their
// shadows for drawing mode 2, two sets of each sparkle, the three click markers and the link's
// pulse.
#include <gtest/gtest.h>

#include "base/data_files.hpp"
#include "game/game_state_start.hpp"
#include "platform/program_dir.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_effects.hpp"
#include "render/overlay.hpp"
#include "support/demo_data.hpp"
#include "world/definition_loader.hpp"

namespace vnta {
namespace {

TEST(DemoMapEffects, ThePicturesLoad) {
    const auto previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    init_game_state();
    open_data_paks();
    load_game_definitions();
    load_game_graphics();
    init_birds();
    for (int32_t k = 1; k <= 2; ++k) {
        const tbirdkind& kind = bird_kinds[static_cast<size_t>(k)];
        ASSERT_TRUE(kind.set && kind.shadow) << k;
        EXPECT_EQ(kind.set->Count(), 72) << k;
        EXPECT_EQ(kind.shadow->Count(), 72) << k;
        EXPECT_NE(kind.palette, nullptr) << k;
        EXPECT_EQ(kind.mode, 2) << k;
    }
    EXPECT_EQ(contamination_frames, 2);
    EXPECT_EQ(time_lapser_frames, 2);
    EXPECT_EQ(overlay_frames("efects\\sibcont\\sibcont_1.gma"), 6);
    EXPECT_EQ(overlay_frames("efects\\lapser\\time_lapser_0.gma"), 6);
    for (const char* marker : {"misc\\kliknahex_g", "misc\\kliknahex_r", "misc\\kliknahex_y"})
        EXPECT_EQ(overlay_frames(marker), 8) << marker;
    EXPECT_EQ(overlay_frames("efects\\lasers\\dlaser"), 3);
    free_bird_pictures();
    free_game_graphics();
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
