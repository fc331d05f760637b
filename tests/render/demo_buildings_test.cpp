// The demo armoury as the game loads it, in every phase of its animation file: the three
// construction stages, whole and unmanned, manned with two soldiers firing from their slots,
// working (the gate runs), damaged and wrecked, with its running layers, and below it every other
// building the demo missions place, whole, drawn through the registered pictures (pixels and
// depth pinned); and the built demo data holds every such building's sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "base/data_files.hpp"
#include "game/game_state_start.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "platform/program_dir.hpp"
#include "render/draw_buildings.hpp"
#include "render/draw_people.hpp"
#include "render/graphics_sets.hpp"
#include "render/palettes.hpp"
#include "render/placement_ghost.hpp"
#include "render/terrain_sectors.hpp"
#include "render/water.hpp"
#include "sim/object_moves.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "world/def_buildings.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

constexpr uint8_t armoury = 9;  // buildings.txt: kind 4, nation 1

// The buildings the demo missions place besides the armoury (buildings.txt): Demo1's depot and
// factory, Battle's depots, oil power plants, bunkers and turrets (tools/vtmission), and what the
// Skirmish computer builds (data/Missions/Skirmish/main.src): depot, workshop, factory (the
// workshop's upgrade), laboratory with its basic-laboratory parts, oil mine, oil power plant and
// bunker. Battle's turret and the bunkers the Skirmish computer arms carry a turret weapon.
constexpr uint8_t demo_buildings[] = {1, 3, 4, 5, 8, 11, 12, 14, 17};
constexpr uint8_t bunker = 14, turret = 17;
bool has_turret_layer(uint8_t type) { return type == bunker || type == turret; }

struct DemoData {
    DemoData() : previous(platform::program_dir()) {
        platform::set_program_dir(test::demo_data_folder());
        display_565 = true;
        init_game_state();
        init_effect_options();
        open_data_paks();
        load_game_definitions();
        load_game_graphics();
    }
    ~DemoData() {
        free_game_graphics();
        clear_game_definitions();
        free_data_files();
        platform::set_program_dir(previous);
    }
    std::filesystem::path previous;
};

TEST(DemoBuildings, EveryBuildingOfTheDemoMissionsHasItsPicturesInTheDemoData) {
    DemoData data;
    for (const uint8_t type : demo_buildings) {
        const tdefbuilding* def = building_def(type);
        ASSERT_TRUE(def) << int(type);
        SCOPED_TRACE(def->ident);
        // The armoury's eight phases: three stages, M, O, W, damaged, wrecked.
        ASSERT_EQ(def->anim.frame_count(), 8);
        EXPECT_EQ(def->anim.build_stage_frames, 3);
        for (int32_t dir = 0; dir < building_dirs; ++dir) {
            SCOPED_TRACE(dir);
            load_building_pictures(type, dir);
            const tbuildingpictures& b = building_sets[type];
            ASSERT_TRUE(b.phases[size_t(dir)].loaded());
            EXPECT_EQ(b.phases[size_t(dir)].set->Count(), 8);
            ASSERT_NE(b.phases[size_t(dir)].companion, nullptr);
            EXPECT_EQ(b.phases[size_t(dir)].companion->Count(), 8);
            // The working phase names a loop layer, a forth-and-back layer and, for a turret
            // weapon, a turret layer, and each has its set.
            std::vector<int32_t> modes;
            for (const tbuildinganimitem& item : def->anim.frames[5].items[size_t(dir)]) {
                ASSERT_LT(item.picture(), 0);
                modes.push_back(item.play_mode());
                const tgraphicset& layer = b.anims[size_t(dir)][size_t(-item.picture())];
                ASSERT_TRUE(layer.loaded()) << "layer " << -item.picture();
                EXPECT_EQ(layer.set->Count(), item.play_mode() == 2 ? 36 : 4);
            }
            EXPECT_EQ(modes, (has_turret_layer(type) ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{0, 1}));
        }
    }
}

void shift(TRegPic& pic, int32_t dx, int32_t dy) {
    for (auto& part : pic.parts) {
        part->x += dx;
        part->y += dy;
    }
}

TEST(DemoBuildings, TheArmouryDrawsEveryPhaseInItsGoldenFrame) {
    DemoData data;
    init_firing_slots();
    const int64_t saved_tick = game_tick;
    animation_frame_counter = 2;  // the soldiers' flashes of weapon kind 1 show
    const tdefbuilding* def = building_def(armoury);
    ASSERT_TRUE(def);
    ASSERT_EQ(def->kind, 4);
    ASSERT_EQ(def->anim.frame_count(), 8);

    auto layer = create_layer_zbuffer(540, 625, "demo buildings");
    clear_layer(layer.get(), 0x3186);
    clear_layer_zbuffer(layer.get(), 0);
    view = tview{0, 0, 540, 250, 540, 250};

    std::vector<std::unique_ptr<tclovek>> units;
    const auto make_building = [&](uint8_t dir, uint8_t type = armoury) {
        auto b = std::make_unique<tclovek>();
        b->id = 40;
        b->kind = kind_building;
        b->side = 1;
        b->nation = 1;
        b->btype = type;
        b->dir = b->to_dir = b->from_dir = dir;
        b->x = b->y = 8;
        b->hp = b->max_hp = 1000;
        b->dismantle_threshold = 1000;
        b->aim_dir = 7;
        if (has_turret_layer(type)) b->turret_weapon = 2;  // the machine gun
        load_unit_building_pictures(b.get());
        priprav_paletu_pro_budovu(b.get());
        return b;
    };
    const auto soldier = [&](int32_t id, int8_t aim, tclovek& inside) {
        auto p = std::make_unique<tclovek>();
        p->id = id;
        p->kind = kind_person;
        p->class_ = 1;
        p->nation = 1;
        p->sex = 1;
        p->active_attack = 1;
        p->inside = &inside;
        p->aiming = 1;
        p->attack_anim = 2;
        p->aim_dir = aim;
        return p;
    };
    struct Cell {
        int32_t action, progress, hp, threshold, soldiers;
        bool working;
        int32_t phase;  // the phase the state must choose
    };
    const Cell cells[] = {
        {18, 1, 1000, 1000, 0, false, 0},  {18, 11, 1000, 1000, 0, false, 1}, {18, 21, 1000, 1000, 0, false, 2},
        {0, 1, 1000, 1000, 0, false, 3},   {0, 1, 1000, 1000, 2, false, 4},   {23, 1, 1000, 1000, 0, true, 5},
        {0, 1, 400, 400, 0, false, 6},     {0, 1, 200, 400, 0, false, 7},
    };
    int32_t i = 0;
    for (const Cell& c : cells) {
        game_tick = 1003 + 11 * i;  // the lamp lit in every cell that has it
        const int32_t cx = 70 + (i % 4) * 132, cy = 100 + (i / 4) * 125;
        auto b = make_building(static_cast<uint8_t>(i % 6));
        b->action = c.action;
        b->action_progress = c.progress;
        b->action_duration = 30;
        b->hp = c.hp;
        b->dismantle_threshold = c.threshold;
        for (int32_t s = 1; s <= c.soldiers; ++s) {
            auto p = soldier(60 - s, static_cast<int8_t>(8 + 2 * s), *b);
            b->occupants[size_t(s)] = p.get();
            units.push_back(std::move(p));
        }
        b->occupant_count = static_cast<uint8_t>(c.soldiers);
        TRegPic pic("budova armoury");
        tbuildingstate st = building_phase_state(*b);
        if (c.working) {
            // Working needs a powered base; the state is given as the working rule would leave it.
            st.w = true;
            st.m = false;
            const int32_t phase = choose_building_phase(armoury, st);
            EXPECT_EQ(phase, c.phase);
            hex_screen_xy_checked(b->x, b->y, b->screen_x, b->screen_y);
            const tgraphicset& base = building_sets[armoury].phases[b->dir];
            pic.AddPart(b->screen_x, b->screen_y, 32, base.companion.get(), int16_t(phase + 1), nullptr);
            pic.AddPart(b->screen_x, b->screen_y, 32, base.set.get(), int16_t(phase + 1), b->building_palette.get());
            draw_building_layers(b.get(), &pic, armoury, b->dir, phase, st, b->screen_x, b->screen_y);
        } else {
            EXPECT_EQ(choose_building_phase(armoury, st), c.phase) << i;
            update_object_anchor(*b);
            draw_building(b.get(), &pic);
        }
        // Base and shadow, plus the three layers of the whole building (the gate only while it
        // works, frame 1 otherwise), the lamp of the damaged one, two flashes of the manned one.
        const int32_t expected[] = {2, 2, 2, 5, 7, 5, 3, 2};
        EXPECT_EQ(pic.Count(), expected[i]) << "phase " << c.phase;
        shift(pic, cx - b->screen_x, cy - b->screen_y);
        pic.DrawTo(layer.get(), view.x, view.y);
        free_building_palettes(b.get());
        units.push_back(std::move(b));
        ++i;
    }
    // The other demo buildings, whole and unmanned, each at another facing and moment of its lamp
    // (the bunker and the turret with their gun mounts and a machine gun at aim 7).
    for (const uint8_t type : demo_buildings) {
        // Lit: the lamp's four frames last 70 ticks of its 105, shifted by 5 a facing.
        game_tick = 1050 + 7 * (i - 8) - 5 * (i % 6);
        const int32_t cx = 70 + (i % 4) * 132, cy = 100 + (i / 4) * 125;
        auto b = make_building(static_cast<uint8_t>(i % 6), type);
        TRegPic pic("budova");
        EXPECT_EQ(choose_building_phase(type, building_phase_state(*b)), 3) << int(type);
        update_object_anchor(*b);
        draw_building(b.get(), &pic);
        // Base and shadow, lamp, gate, and the turret's mount with its gun.
        EXPECT_EQ(pic.Count(), has_turret_layer(type) ? 6 : 4) << int(type);
        shift(pic, cx - b->screen_x, cy - b->screen_y);
        pic.DrawTo(layer.get(), view.x, view.y);
        free_building_palettes(b.get());
        units.push_back(std::move(b));
        ++i;
    }
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "demo_buildings", test::golden_image_of(*layer, true)));

    view = tview{};
    game_tick = saved_tick;
    animation_frame_counter = 0;
}

TEST(DemoBuildings, EveryBuildingHasItsPlacePictureAndTheOverlaysSetsAreThere) {
    DemoData data;
    // One frame per facing of every defined building, none of them the dummy.
    for (int32_t type = 1; type <= def_buildings_max; ++type) {
        const tdefbuilding* def = building_def(type);
        if (!def || def->name.empty()) continue;
        SCOPED_TRACE(def->name);
        const tgraphicset* g = ghost_picture(type);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->set->Count(), 6);
        EXPECT_NE(g->set->creation_name.find("place"), std::string::npos) << g->set->creation_name;
    }
    free_ghost_pictures();
    struct Set {
        const char* name;
        int32_t frames;
    } sets[] = {{"misc\\selekce\\hp_lidi", 43},      {"misc\\selekce\\hp_auta", 123}, {"misc\\selekce\\hp_budovy", 162},
                {"misc\\selekce\\ramecky", 44},      {"misc\\selekce\\naklad", 4},    {"misc\\selekce\\partner", 1},
                {"misc\\talk", 4},                    {"misc\\textiky", 6},             {"misc\\b-enter", 1},
                {"misc\\b-dummy", 6},                 {"misc\\loga\\logo_mina", 16},   {"misc\\loga\\logo_sibdetect", 4},
                {"misc\\loga\\logo_area_4", 4},      {"misc\\loga\\logo_weapon", 4},  {"efects\\ohen\\obl1", 16},
                {"efects\\ohen\\plamen", 6},         {"misc\\vlnky\\vlnka_2.gmq", 6}, {"misc\\vlnky\\vlnka_9.gmq", 6}};
    for (const Set& set : sets) {
        SCOPED_TRACE(set.name);
        const auto it = shared_sets.find(std::string_view(set.name));
        ASSERT_NE(it, shared_sets.end());
        ASSERT_TRUE(it->second.set && it->second.set->loaded);
        EXPECT_EQ(it->second.set->Count(), set.frames);
    }
}

TEST(DemoBuildings, TheDemoGroundCarriesThePondsTwoFlowLines) {
    DemoData data;
    const tground_water_hooks saved = ground_water_hooks;
    ground_water_hooks.load_water_image = [](std::span<const uint8_t> block) { load_water_image(block); };
    ASSERT_TRUE(load_grsec("demo1.gbi"));
    ASSERT_EQ(water_flow_lines.size(), 2u);
    EXPECT_EQ(water_flow_lines[0].steps.size(), 60u);
    EXPECT_EQ(water_flow_lines[1].steps.size(), 30u);
    // The waves start on it: the long line carries a stretch.
    water_wave_count = 4;
    step_water_waves();
    EXPECT_EQ(water_running_waves, 4);
    for (int32_t i = 0; i < water_running_waves; ++i) EXPECT_EQ(water_waves[static_cast<size_t>(i)].line, 1);
    free_grsec();
    ground_water_hooks = saved;
    reset_water_waves();
    free_water_animation();
    water_wave_count = 0;
}

}  // namespace
}  // namespace vnta
