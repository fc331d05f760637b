// The demo pictures of the people and the turrets as the game loads them: each demo class standing,
// walking, aiming, firing, working and dying, the tiger's animations, the placeholder of a class
// without pictures, and a firing turret of each demo weapon's rotate type, drawn through their
// registered pictures (pixels and depth pinned).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "game/game_state_start.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "platform/program_dir.hpp"
#include "render/draw_people.hpp"
#include "render/draw_turret.hpp"
#include "render/graphics_sets.hpp"
#include "render/palettes.hpp"
#include "sim/object_moves.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// Moves every part of the picture by (dx, dy).
void shift(TRegPic& pic, int32_t dx, int32_t dy) {
    for (auto& part : pic.parts) {
        part->x += dx;
        part->y += dy;
    }
}

TEST(DemoPeople, EveryDemoClassAndTurretDrawsItsGoldenFrame) {
    const auto previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    display_565 = true;
    init_game_state();
    init_effect_options();
    open_data_paks();
    load_game_definitions();
    load_game_graphics();
    const int64_t saved_tick = game_tick;
    // The tick and the frame counter are pinned before anything is drawn, so that animations
    // depending on them give the same frame in each run.
    game_tick = 1002;
    animation_frame_counter = 2;

    auto layer = create_layer_zbuffer(330, 480, "demo people");
    clear_layer(layer.get(), 0x3186);
    clear_layer_zbuffer(layer.get(), 0);
    view = tview{0, 0, 330, 480, 330, 480};

    // Each pose changes a person already filled with defaults, so it names just the fields that
    // differ. Aim directions count six to a facing: the third column faces 2 and aims at 2 * 6 + 1
    // = 13, one step past its facing, while the fourth faces 3 and aims at exactly 18.
    const std::vector<std::function<void(tclovek&)>> poses = {
        [](tclovek& p) { p.action = 0; },
        [](tclovek& p) { p.action = 2; p.action_progress = 5; p.action_duration = 12; },
        [](tclovek& p) { p.action = 9; p.aiming = 1; p.aim_dir = static_cast<int8_t>(p.dir * 6 + 1); },
        [](tclovek& p) { p.action = 9; p.aiming = 1; p.attack_anim = 2; p.aim_dir = static_cast<int8_t>(p.dir * 6); },
        [](tclovek& p) { p.action = 19; p.anim_state = 1; p.action_progress = 6; p.action_duration = 12; },
        [](tclovek& p) { p.dying = 30; p.move_step = 6; },
    };
    struct Row {
        uint8_t class_, nation, sex;
    };
    const Row rows[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 1}, {4, 1, 2}};
    int32_t y = 56;
    // Keeps the people alive to the end of the test, where their palettes are freed.
    std::vector<std::unique_ptr<tclovek>> people;
    // Loads the pictures and the palette, updates the anchor and then draws, in that order, since
    // the drawing uses what the earlier calls set up. Start, end and current screen position are
    // all set to the same point.
    const auto draw_at = [&](tclovek& p, int32_t x, int32_t row_y) {
        p.kind = kind_person;
        p.side = 1;
        p.from_screen_x = p.to_screen_x = p.screen_x = x;
        p.from_screen_y = p.to_screen_y = p.screen_y = row_y;
        load_person_pictures(&p);
        priprav_paletu_pro_cloveka(&p);
        TRegPic pic("clovek ");
        update_object_anchor(p);
        draw_person_picture(&p, &pic);
        EXPECT_GT(pic.Count(), 0) << int(p.class_) << " action " << p.action;
        // The anchor update may move the screen position, so the parts are shifted by the
        // difference back to the grid cell. If it moved nothing, the shift is zero.
        shift(pic, x - p.screen_x, row_y - p.screen_y);
        pic.DrawTo(layer.get(), view.x, view.y);
    };
    for (const Row& r : rows) {
        int32_t x = 26;
        for (size_t i = 0; i < poses.size(); ++i) {
            auto p = std::make_unique<tclovek>();
            p->class_ = r.class_;
            p->nation = r.nation;
            p->sex = r.sex;
            // Colour digits repeat as 1, 2, 3, 1, 2, 3 across the six columns.
            p->color_digit = static_cast<uint8_t>(1 + i % 3);
            p->active_attack = 1;
            p->dir = static_cast<uint8_t>(i % 6);
            p->to_dir = p->from_dir = p->dir;
            p->action_duration = 10;
            p->action_progress = 1;
            // Runs after the defaults; set the other way round, they would overwrite the pose's
            // progress and duration.
            poses[i](*p);
            draw_at(*p, x, y);
            people.push_back(std::move(p));
            x += 50;
        }
        y += 64;
    }
    // The tiger: standing, leaping, walking, crouching (idle 19 by the weapon direction 255), and
    // an ape-man, whose class has no pictures: the placeholder.
    const std::vector<std::function<void(tclovek&)>> tiger = {
        [](tclovek& p) { p.action = 0; },
        [](tclovek& p) { p.action = 1; p.action_progress = 4; },
        [](tclovek& p) { p.action = 2; p.action_progress = 7; },
        [](tclovek& p) { p.action = 11; p.anim_state = 19; p.aim_dir = -1; p.action_progress = 5; },
        [](tclovek& p) { p.action = 11; p.anim_state = 19; p.aim_dir = -2; p.action_progress = 5; },
    };
    int32_t x = 34;
    // Goes one past the tiger poses: i = 0 to 4 are class 14, and i = 5 is the class 12 figure
    // that gets the placeholder.
    for (size_t i = 0; i <= tiger.size(); ++i) {
        auto p = std::make_unique<tclovek>();
        p->class_ = i < tiger.size() ? 14 : 12;
        p->nation = 0;
        p->sex = 1;
        p->dir = static_cast<uint8_t>((i + 1) % 6);
        p->to_dir = p->from_dir = p->dir;
        p->action_duration = 10;
        p->action_progress = 1;
        if (i < tiger.size()) tiger[i](*p);
        else p->action = 4;
        draw_at(*p, x, y);
        people.push_back(std::move(p));
        // Tigers stand at 34, 94, 154, 214 and 274. The last step is 40, which puts the ape-man at
        // 314; a step of 60 would give 334, beyond the layer's width of 330.
        x += i + 1 < tiger.size() ? 60 : 40;
    }
    // Four rows of 64 from 56 put the tigers at 312, so the turrets stand at 382.
    y += 70;
    // A firing turret of each demo weapon: Firm, Limited (R3), Free (R2), Free (K6), Rotate.
    x = 30;
    for (const int32_t w : {12, 3, 2, 7, 13}) {
        load_weapon_pictures(w);
        tclovek v;
        v.kind = kind_vehicle;
        v.control = 3;
        v.chassis_dir36 = 4;
        // Gives each weapon its own direction: 12, 3, 2, 7 and 13 aim at 14, 5, 4, 9 and 15.
        v.aim_dir = static_cast<int8_t>(2 + w);
        v.attack_anim = w == 3 ? 11 : w == 7 ? -29 : 2;
        TRegPic pic("turret");
        // The position is passed in directly, so the turret needs neither an anchor update nor a
        // shift.
        draw_turret(&pic, x, y, 0, weapon_sets[size_t(w)].palette.get(), 5, 1, w, v, 40);
        EXPECT_GT(pic.Count(), 0) << w;
        pic.DrawTo(layer.get(), view.x, view.y);
        x += 64;
    }
    // All three groups share one layer, so a change to a single figure fails the whole picture.
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "demo_people", test::golden_image_of(*layer, true)));

    // The palettes are released while the people still exist and before the graphics sets go.
    for (auto& p : people) free_human_palettes(p.get());
    free_game_graphics();
    // There is no fixture here, so the globals changed above are put back by hand.
    view = tview{};
    game_tick = saved_tick;
    animation_frame_counter = 0;
    clear_game_definitions();
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
