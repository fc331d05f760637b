// The demo vehicles as the game loads them: each demo chassis with a demo weapon, engine and
// control, standing, turning across north, driving up a slope (tilted), and firing, and the
// hovercraft at rest and hovering, drawn through their registered pictures (pixels and depth
// pinned).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/data_files.hpp"
#include "game/game_state_start.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "platform/program_dir.hpp"
#include "render/draw_people.hpp"
#include "render/draw_vehicles.hpp"
#include "render/graphics_sets.hpp"
#include "render/palettes.hpp"
#include "sim/object_moves.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "world/def_vehicles.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

TEST(DemoVehicles, EveryDemoChassisTurnsTiltsAndFiresInItsGoldenFrame) {
    const auto previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    display_565 = true;
    init_game_state();
    init_effect_options();
    open_data_paks();
    load_game_definitions();
    load_game_graphics();
    const int64_t saved_tick = game_tick;
    game_tick = 1001;
    animation_frame_counter = 1;
    vehicle_bumps = {};

    auto layer = create_layer_zbuffer(420, 290, "demo vehicles");
    clear_layer(layer.get(), 0x3186);
    clear_layer_zbuffer(layer.get(), 0);
    view = tview{0, 0, 420, 290, 420, 290};

    struct Pose {
        int32_t action, progress;
        uint8_t from, to;
        int8_t lean_from, lean_to;
        int8_t firing;
    };
    // Standing, turning from 5 to 0 (half way), driving onto a slope, and firing.
    const Pose poses[] = {{0, 0, 1, 1, 0, 0, 0}, {8, 6, 5, 0, 0, 0, 0}, {2, 9, 0, 0, 0, 2, 0}, {0, 0, 3, 3, -2, -2, 2}};
    struct Row {
        uint8_t chassis, weapon, engine, control;
    };
    // The wheeled one with the turning dish of the remote control, the tracked one with the
    // three-block xenorite engine and the blinking computer, the hovercraft.
    const Row rows[] = {{1, 2, 1, 2}, {3, 3, 3, 3}, {5, 2, 1, 1}};
    std::vector<std::unique_ptr<tclovek>> vehicles;
    int32_t y = 60;
    for (const Row& r : rows) {
        int32_t x = 50;
        for (const Pose& p : poses) {
            auto v = std::make_unique<tclovek>();
            const tdefchassis& def = def_vehicles.chassis[r.chassis];
            v->id = 1;
            v->kind = kind_vehicle;
            v->side = 1;
            v->chassis = r.chassis;
            v->engine = r.engine;
            v->control = r.control;
            // The hovercraft rests in the first pose and hovers (its idle counter running) after.
            v->arrival_tick = def.movement_type == 7 && &p != &poses[0] ? 20 : 0;
            v->weapon = r.weapon;
            v->vehicle_type = def.vehicle_type;
            v->move_class = def.movement_type;
            v->footprint_kind = 3;
            v->action = p.action;
            v->action_duration = 12;
            v->action_progress = p.progress;
            v->from_dir = p.from;
            v->to_dir = p.to;
            v->lean = {0, p.lean_from, p.lean_to};
            v->attack_anim = p.firing;
            v->aim_dir = static_cast<int8_t>(7 * (x / 50));
            v->from_screen_x = v->to_screen_x = x;
            v->from_screen_y = v->to_screen_y = y;
            load_vehicle_pictures(v.get());
            priprav_paletu_pro_vozidlo(v.get());
            TRegPic pic("clovek ");
            update_object_anchor(*v);
            draw_vehicle_picture(v.get(), &pic);
            EXPECT_GT(pic.Count(), 3) << int(r.chassis) << " action " << p.action;
            pic.DrawTo(layer.get(), view.x, view.y);
            vehicles.push_back(std::move(v));
            x += 100;
        }
        y += 90;
    }
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "demo_vehicles", test::golden_image_of(*layer, true)));

    for (auto& v : vehicles) free_vehicle_palettes(v.get());
    free_game_graphics();
    view = tview{};
    game_tick = saved_tick;
    animation_frame_counter = 0;
    clear_game_definitions();
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
