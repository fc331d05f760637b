// The demo data's effect pictures as the game loads them: every explosion definition's set, the
// 30 xenorite sets, the warp, the missiles and the laser segments, drawn as a battle scene at a
// fixed tick through the overlay register (pixels and depth pinned); and one explosion sound per
// type folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "sound/sound_system.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "platform/program_dir.hpp"
#include "render/explosions.hpp"
#include "render/graphics_sets.hpp"
#include "render/lasers_warps.hpp"
#include "render/overlay.hpp"
#include "render/projectiles.hpp"
#include "sim/projectiles.hpp"
#include "sim/unit_removal.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "game/game_state_start.hpp"
#include "game/headless_run.hpp"
#include "world/def_sounds.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// A set that is missing and a set that is registered but not loaded both give 0, so an expectation
// on the count fails with the name instead of dereferencing a null set.
int32_t frames_of(const std::string& name) {
    const auto it = shared_sets.find(name);
    return it == shared_sets.end() || !it->second.loaded() ? 0 : it->second.set->Count();
}

// The demo data's definitions and pictures, loaded as the game loads them, and given back.
class DemoEffects : public ::testing::Test {
protected:
    // The previous folder is kept by the initialiser, before the body changes it. The demo folder
    // has to be set before the paks are opened, and the definitions are in place before the
    // graphics are loaded.
    DemoEffects() : previous_(platform::program_dir()) {
        platform::set_program_dir(test::demo_data_folder());
        display_565 = true;
        init_game_state();
        init_effect_options();
        open_data_paks();
        load_game_definitions();
        load_game_graphics();
        load_laser_pictures();
    }
    // Gives things back roughly in reverse: the register and pictures first, then the definitions,
    // the data files and last the program folder. The view and fog mode are globals that the tests
    // set, so they return to their defaults here for the next test.
    ~DemoEffects() override {
        overlay_register.reset();
        free_laser_pictures();
        free_game_graphics();
        view = tview{};
        fog_mode = 0;
        clear_game_definitions();
        free_data_files();
        platform::set_program_dir(previous_);
    }
    std::filesystem::path previous_;
};

TEST_F(DemoEffects, TheEffectPicturesLoadAndABattleSceneDraws) {

    // Every kind 1..13 has a definition, each with its picture.
    std::array<bool, 14> served{};
    // Fourteen entries let the kinds 1 to 13 index the array directly; entry 0 stays unused.
    ASSERT_GE(def_explosions_count, 11);
    // Definitions count from 1. A kind is served as soon as one definition lists it, so the flags
    // gather over the whole loop and are checked after it.
    for (int32_t d = 1; d <= def_explosions_count; ++d) {
        EXPECT_GE(explosion_frames(d), 4) << def_explosions[size_t(d)].name;
        for (size_t k = 1; k <= 13; ++k) served[k] = served[k] || def_explosions[size_t(d)].types[k];
    }
    for (size_t k = 1; k <= 13; ++k) EXPECT_TRUE(served[k]) << "kind " << k;
    for (int32_t n = 0; n < 30; ++n) {
        char name[40];
        // The number is padded to two digits, so n = 7 asks for sib_new_07.gma.
        std::snprintf(name, sizeof name, "efects\\sib\\sib_new_%02d.gma", n);
        EXPECT_GE(frames_of(name), 1) << name;
    }
    EXPECT_EQ(frames_of("efects\\warp\\warp2.gmt"), 10);
    EXPECT_EQ(frames_of("efects\\missiles\\projektil_bazooka_us"), 72);
    EXPECT_EQ(frames_of("efects\\missiles\\projektil_end.gma"), 144);
    EXPECT_EQ(frames_of("efects\\missiles\\projektil_w-u-srock"), 72);
    EXPECT_EQ(frames_of("efects\\missiles\\plamenomet.gma"), 16);
    EXPECT_EQ(frames_of("efects\\missiles\\oblacky.gma"), 5);

    make_flat_map(20, 20);
    const int64_t saved_tick = game_tick;
    // The tick is fixed before any shell is stepped, because the flights below are timed around
    // it.
    game_tick = 1001;
    fog_mode = 2;
    auto layer = create_layer_zbuffer(420, 290, "demo effects");
    clear_layer(layer.get(), 0x3186);
    clear_layer_zbuffer(layer.get(), 0);
    view = tview{0, 0, 420, 290, 420, 290};
    overlay_register = std::make_unique<TRegBack>();
    // The register gets a plain pointer; the layer stays owned by this test and must live until
    // the items are drawn and the picture is compared.
    overlay_register->SetLayer(layer.get());

    // A rocket and a mortar shell in flight, a flame, explosions of three kinds and a xenorite
    // blast, a fading laser and a warp.
    clear_projectiles();
    // Puts one shell into a free record and steps it once. Its flight runs from tick 995 to 1007,
    // so at tick 1001 it has used 6 of 12 ticks and is halfway. The record is dereferenced
    // unchecked, which relies on the projectiles having been cleared just before.
    auto fly = [](int32_t type, int32_t sx, int32_t sy, int32_t tx, int32_t ty, int32_t arc, int32_t variant) {
        TStrela& p = *free_projectile_record();
        p = TStrela{};
        p.active = p.visible = 1;
        p.type = type;
        p.start_x = sx;
        p.start_y = sy;
        p.target_x = tx;
        p.target_y = ty;
        p.start_z = p.target_z = 72;
        p.arc = arc;
        p.variant = variant;
        p.start_tick = 995;
        p.end_tick = 1007;
        // The trail points are marked absent explicitly, and before the step, so the shell begins
        // without a trail.
        for (auto& point : p.trail) point = {trail_point_absent, 0, 0};
        step_projectile(p);
    };
    fly(1, 40, 220, 380, 150, 10, 0);
    fly(2, 60, 80, 300, 120, 85, 0);
    fly(7, 380, 260, 120, 200, 10, 2);
    fly(4, 200, 40, 360, 60, 85, 1);
    fly(5, 20, 150, 140, 130, 10, 0);
    clear_explosions();
    // The entries are written straight into the table, so their look does not depend on stepping.
    // The fifth value is the definition: 2, 4 and 7 lie within the count of at least 11 asserted
    // above, and the last entry takes the xenorite one.
    explosion_table[0] = {1, 4, 6, 6, 2, 3, 1};
    explosion_table[1] = {1, 8, 10, 2, 4, 5, 0};
    explosion_table[2] = {1, 12, 5, 6, 7, 2, 2};
    explosion_table[3] = {1, 10, 12, 6, xenorite_definition, 12, 0};
    clear_laser_beams();
    restore_laser_beam({30, 30, 72, 250, 100, 77, 20, 0, 13, 1});
    restore_laser_beam({400, 40, 72, 300, 250, 77, 20, 0, 6, 3});
    clear_warp_animations();
    add_warp_animation(330, 200, 0, 50);
    // The list was just cleared, so the added warp is entry 0. Its age is set by hand to show it
    // partway instead of at its start.
    warp_animations[0].age = 20;

    draw_lasers();
    draw_projectiles();
    draw_explosions();
    draw_warp_animations();
    // Five shells, four explosions, two lasers and one warp make 12 objects; more than 40 items
    // therefore means that objects register several pieces each.
    EXPECT_GT(overlay_item_count(), 40);
    // The draw calls above fill the register; the layer changes in DrawItems. The background has
    // to be saved before that, while it is still untouched.
    overlay_register->SaveBackground();
    overlay_register->DrawItems();
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "demo_effects", test::golden_image_of(*layer, true)));

    // One sound in each type's folder of the demo sound pak.
    sound_pak = std::make_unique<TPak>("SoundPak", "", "Data2");
    load_explosion_sounds();
    for (size_t t = 1; t <= 13; ++t) EXPECT_EQ(explosion_sounds[t].size(), 1u) << explosion_sound_folders[t];
    EXPECT_EQ(explosion_sounds[2][0], "GunHit1.wav");
    // Loading again without the pak must leave the list for type 1 empty, which shows that names
    // from the first load are not kept.
    sound_pak.reset();
    load_explosion_sounds();
    EXPECT_TRUE(explosion_sounds[1].empty());

    // The fixture does not clear these tables or the flat map, so the test does it before the next
    // one runs.
    clear_projectiles();
    clear_explosions();
    clear_laser_beams();
    clear_warp_animations();
    free_world();
    game_tick = saved_tick;
}

// The "combat" battle with the demo pictures: its shells, their impacts and explosions drawn over
// a plain layer at two fixed ticks.
TEST_F(DemoEffects, TheCombatBattleAtFixedTicks) {
    install_explosion_hooks();
    auto layer = create_layer_zbuffer(420, 290, "demo battle");
    overlay_register = std::make_unique<TRegBack>();
    // The callback below captures nothing and reaches the layer and the count through these
    // statics. They are assigned again after their declaration because a static initialiser runs
    // once per process.
    static tlayer* target = nullptr;
    static int32_t drawn = 0;
    target = layer.get();
    drawn = 0;
    theadlessoptions options;
    options.seed = 21;
    // One tick more than the last picture needs, so that the callback is reached with tick 600.
    options.ticks = 601;
    options.before_tick = [](int32_t tick) {
        fog_mode = 2;
        // The effects are stepped on every tick, ahead of the early return. With the return first,
        // they would advance only at the two picture ticks.
        explosions_step();
        lasers_step();
        warp_animations_step();
        if (tick != 400 && tick != 600) return;
        clear_layer(target, 0x3186);
        clear_layer_zbuffer(target, 0);
        view = tview{330, 240, 420, 290, 420, 290};
        // Without this the picture at tick 600 would also hold the items registered at tick 400.
        overlay_register->Clear();
        overlay_register->SetLayer(target);
        draw_lasers();
        draw_projectiles();
        draw_explosions();
        draw_warp_animations();
        // Sums the items of both pictures, for the check after the run that the view was not
        // empty.
        drawn += overlay_item_count();
        overlay_register->SaveBackground();
        overlay_register->DrawItems();
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "demo_battle_" + std::to_string(tick),
                                               test::golden_image_of(*target, true)));
    };
    // The scenario is dereferenced unchecked, so "combat" has to remain a registered name.
    run_headless(*find_headless_scenario("combat"), options, nullptr);
    EXPECT_GT(drawn, 5) << "shells and explosions in the view";
    clear_explosion_hooks();
}

}  // namespace
}  // namespace vnta
