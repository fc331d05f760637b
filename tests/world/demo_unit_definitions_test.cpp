// The demo game's building, vehicle, environment, shape, technology, upgrade, biography and sound
// definitions load at start-up (with buildings_anim.bin compiled as the build does) and fill
// their tables.
#include <gtest/gtest.h>

#include "demo_data_support.hpp"
#include "world/person_names.hpp"
#include "more_definition_tables.hpp"

namespace vnta {
namespace {

class DemoUnitDefinitions : public test::MoreDefinitions {};

TEST_F(DemoUnitDefinitions, LoadAndFillEveryTable) {
    test::TempDir dir(true);
    if (!test::prepare_demo_gameinit(dir)) GTEST_SKIP() << "no demo data";
    load_game_definitions();

    // Buildings of the kinds the simulation needs first, each with shape, workers, time and an
    // animation; the upgrade links of depot -> warehouse per nation.
    EXPECT_GE(def_buildings_max, 10);
    EXPECT_EQ(def_building_slots, initial_building_slots);
    for (int32_t kind : {0, 1, 2, 3, 5, 6, 26, 29}) {
        const tdefbuilding* found = nullptr;
        for (int32_t n = 1; n <= def_buildings_max; ++n)
            if (building_def(n)->kind == kind && building_def(n)->nation == 1) found = building_def(n);
        ASSERT_NE(found, nullptr) << kind;
        EXPECT_GT(found->shape.count(), 0) << kind;
        EXPECT_GT(found->build_time, 0) << kind;
        EXPECT_GT(found->anim.frame_count(), 0) << kind;
        EXPECT_GT(found->anim.build_stage_frames, 0) << kind;
        EXPECT_FALSE(found->name.empty()) << kind;
        if (kind != 26 && kind != 29) {
            EXPECT_GT(found->entrances.count(), 0) << kind;
            EXPECT_GT(found->persons, 0) << kind;
        }
        if (kind == 26) {
            EXPECT_LT(found->power, 0);
        }
        if (kind == 3) {
            EXPECT_GT(found->power, 0);
        }
    }
    int32_t warehouses_linked = 0;
    for (int32_t n = 1; n <= def_buildings_max; ++n)
        if (building_def(n)->kind == 1 && building_def(n)->upgraded_from == 0) ++warehouses_linked;
    EXPECT_EQ(warehouses_linked, 2);
    EXPECT_FALSE(def_buildings.effects[0].picture.empty());

    // Two chassis with engines, controls, weapons, a cargo bay (12) and a crane (13).
    EXPECT_GE(def_chassis_max, 2);
    EXPECT_GE(def_engines_max, 2);
    EXPECT_GE(def_controls_max, 2);
    EXPECT_FALSE(def_vehicles.weapons[12].name.empty());
    EXPECT_FALSE(def_vehicles.weapons[13].name.empty());
    int32_t reason = 0;
    EXPECT_TRUE(vehicle_combination_allowed(1, 1, 1, 2, reason)) << reason;
    EXPECT_TRUE(vehicle_combination_allowed(3, 1, 1, 13, reason)) << reason;
    EXPECT_GT(vehicle_attack_value(2, 1), 0);
    EXPECT_GE(def_wheels_max, 2);

    // One tree set with its pictures, and the shapes.
    EXPECT_GE(def_enviroments_max, 3);
    EXPECT_FALSE(def_enviroments.set_names[1].empty());
    const tdefenviroment& tree = def_enviroments.elements[1];
    EXPECT_EQ(tree.type, env_type_single_tree);
    EXPECT_TRUE(tree.zbuffer);
    EXPECT_GT(tree.pictures[1].shape.count(), 0);
    for (int32_t s = 1; s <= 5; ++s) EXPECT_GT(def_shapes[static_cast<size_t>(s)].count(), 0) << s;

    // Technologies and upgrades with values; no upgrade divides by zero without research.
    EXPECT_GE(def_techs_max, 48);
    EXPECT_EQ(def_upgrades_max, def_upgrades_last);
    for (int32_t n = 1; n <= def_upgrades_last; ++n) {
        const tdefupgrade& u = def_upgrades[static_cast<size_t>(n)];
        EXPECT_GT(u.levels[3], 0) << n;
        EXPECT_GT(u.techs[1], 0) << n;
        EXPECT_FALSE(def_techs[static_cast<size_t>(u.techs[1])].name.empty()) << n;
    }
    for (int32_t n : {1, 3, 6, 8, 22, 29, 36, 42}) EXPECT_GT(upgrade_level_value(n, 0), 0) << n;

    // A biography that names people of every weight column.
    EXPECT_FALSE(def_nationalities[1].code.empty());
    EXPECT_GT(def_name_band_weights[4], 0);
    for (int32_t kind = 1; kind <= 4; ++kind)
        for (int32_t sex = 1; sex <= 2; ++sex) {
            int32_t nationality = 0;
            const std::string name = random_person_name(kind, sex, nationality);
            EXPECT_NE(name.find(' '), std::string::npos) << kind << " " << sex << " " << name;
        }

    EXPECT_GE(def_explosions_count, 5);
    EXPECT_EQ(def_explosions[5].name, "MineExpl");
    EXPECT_GT(def_exclamations_count, 0);
    EXPECT_GT(def_exclamations[1].group_count, 0);
    EXPECT_GT(def_voices_count, 0);
    EXPECT_FALSE(voice_name(def_exclamations[1].groups[1][1].voice).empty());
    EXPECT_GT(def_music_count, 0);
}

}  // namespace
}  // namespace vnta
