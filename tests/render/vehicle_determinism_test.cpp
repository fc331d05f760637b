// Vehicle and building drawing is presentation: the battle scenario, with its vehicles driving,
// gives the same checksum on every tick whether the pictures are built each tick (as the game's
// object pass does, with the object drawing's hooks and the engine-sound entries filled) or not at
// all (as the server and vtsim run it). The moves themselves start in the tick, in both runs.
#include <gtest/gtest.h>

#include "base/data_files.hpp"
#include "game/headless_run.hpp"
#include "platform/program_dir.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "render/palettes.hpp"
#include "sim/game_strings.hpp"
#include "sim/weapon_use.hpp"
#include "support/demo_data.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

// The battle's own orders, and early on its four vehicles sent across the plain (ids 12, 13 of
// side 1 and 25, 26 of side 2 by the order of their creation).
void (*battle_orders)(int32_t) = nullptr;
int32_t engine_sounds = 0, slot_stops = 0;
void driving_orders(int32_t tick) {
    battle_orders(tick);
    if (tick == 20) queue_game_string("000020>M0002:0012,0013 to:0020,0016");
    if (tick == 30) queue_game_string("000030>M0002:0025,0026 to:0014,0014");
}

TEST(VehicleDeterminism, TheBattleRunsAlikeWithAndWithoutDrawing) {
    const auto previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    const theadlessscenario* found = find_headless_scenario("battle");
    ASSERT_TRUE(found);
    battle_orders = found->orders;
    const theadlessscenario driving{"battle, driving", found->setup, &driving_orders, found->teardown};
    const theadlessscenario* battle = &driving;
    theadlessoptions options;
    options.ticks = 400;
    options.state_lines = true;
    const auto without = record_headless(*battle, options);

    install_palette_hooks();
    install_object_drawing_hooks();
    const tweaponsoundhooks saved_sounds = weapon_sound_hooks;
    weapon_sound_hooks.play_vehicle_engine_sound = [](pjednotka) { ++engine_sounds; };
    weapon_sound_hooks.stop_unit_sound_slot = [](pjednotka) { ++slot_stops; };
    open_data_paks();
    load_game_definitions();
    load_game_graphics();
    const tview saved_view = view;
    view = tview{0, 0, 32000, 32000, 32000, 32000};
    int32_t steps = 0, drawn = 0;
    std::vector<theadlesstick> with;
    run_headless(*battle, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        with.push_back({tick, checksum, lines});
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = unit_by_id(id);
            if (!u || !u->placed) continue;
            if (u->kind == kind_vehicle) {
                if (u->last_action >= 1 && u->last_action <= 6 && (u->from_x != u->to_x || u->from_y != u->to_y)) ++steps;
                draw_vehicle_object(u, object_visible);
                ++drawn;
            } else if (u->kind == kind_building) {
                draw_building_object(u, object_visible);
                ++drawn;
            }
        }
    });
    for (int32_t id = 1; id <= jednotky_max_id; ++id)
        if (const pjednotka u = unit_by_id(id)) free_object_pictures(u->picture, u->old_picture);
    view = saved_view;
    weapon_sound_hooks = saved_sounds;
    clear_object_drawing_hooks();
    clear_palette_hooks();
    free_game_graphics();
    free_data_files();
    platform::set_program_dir(previous);
    EXPECT_EQ(compare_headless_runs(without, with), "");
    EXPECT_GT(steps, 0);  // the vehicles drove
    EXPECT_GT(drawn, 0);
    EXPECT_GT(engine_sounds, 0);  // the sound entries were reached, in the tick
    EXPECT_GT(slot_stops, 0);
}

}  // namespace
}  // namespace vnta
