// The demo game's definition files, as the build packs them into Data1.vtp, load and fill every
// table.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/data_files.hpp"
#include "definition_test_support.hpp"
#include "platform/program_dir.hpp"
#include "support/demo_data.hpp"
#include "world/def_bio.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/def_sounds.hpp"
#include "world/faces/face_data.hpp"

namespace vnta {
namespace {

class DemoDefinitions : public test::Definitions {
protected:
    void SetUp() override {
        test::Definitions::SetUp();
        data_ = test::demo_data_folder();
        ASSERT_TRUE(std::filesystem::exists(data_ / "Data1.vtp")) << "no demo data at " << data_;
        previous_ = platform::program_dir();
        platform::set_program_dir(data_);
        open_data_paks();
    }
    void TearDown() override {
        free_data_files();
        if (!previous_.empty()) platform::set_program_dir(previous_);
        test::Definitions::TearDown();
    }

    std::filesystem::path data_;
    std::filesystem::path previous_;
};

TEST_F(DemoDefinitions, LoadAndFillEveryTable) {
    load_game_definitions();
    EXPECT_FALSE(def_objects.object.empty());
    EXPECT_EQ(def_sides_max, def_sides_last);
    for (const tdefside& side : def_sides.sides) {
        EXPECT_FALSE(side.name.empty());
        EXPECT_EQ(side.light_minimap_color, light_minimap_colour(side.minimap_color));
    }
    EXPECT_GE(def_grounds_max, 4);
    bool water = false;
    for (const tdefground& ground : def_grounds.grounds) water = water || ground.name == "Water";
    EXPECT_TRUE(water);
    EXPECT_GE(def_grass_max, 1);
    EXPECT_GT(def_grass.types[1].untrampled_count, 0);
    EXPECT_EQ(def_nations_max, def_nations_last);
    for (const char* word : {"nature", "american", "arabian", "russian"}) {
        soubor_open_text(gameinit_file, word);
        EXPECT_NO_THROW(read_nation_word()) << word;
    }
    soubor_close(gameinit_file);

    EXPECT_EQ(def_colors_max, def_colors_last);
    EXPECT_EQ(def_genders_max, def_genders_last);
    EXPECT_EQ(def_attributes_max, def_attributes_last);
    EXPECT_EQ(def_skills_max, def_skills_last);
    for (int32_t c : {1, 2, 3, 4, 14}) {  // soldier, engineer, mechanic, scientist, tiger
        const tdefclass& cls = def_human.classes[static_cast<size_t>(c)];
        EXPECT_FALSE(cls.name.empty()) << c;
        EXPECT_GE(cls.attack_count, 1) << c;
        EXPECT_GT(cls.attacks[1].max_range, 0) << c;
        EXPECT_FALSE(def_class_texts[static_cast<size_t>(c)].empty()) << c;
    }
    EXPECT_EQ(def_human.classes[14].nation, 0);
    EXPECT_FALSE(def_bonus_texts[def_human.classes[1].armor_bonus_text].empty());

    EXPECT_GT(def_micrologic.nervousness.base, 0);
    EXPECT_GT(def_micrologic.waiting.someone, 0);
    EXPECT_EQ(def_game.mission_exp_limits[15], 20000);

    EXPECT_FALSE(def_exclamation_texts.empty());
    EXPECT_FALSE(def_tech_texts[1].empty());
    EXPECT_FALSE(def_building_texts[0].empty());
    EXPECT_FALSE(def_vehicle_texts[0][1].empty());
    EXPECT_FALSE(def_vehicle_texts[3][2].empty());  // weapon 2, the machine gun
}

// The cheap clear between fuzz inputs clears exactly what the loader filled: after it every table
// is as at start, and a second load gives the same tables as the first.
TEST_F(DemoDefinitions, ClearingWhatWasReadRestoresTheStart) {
    const std::string at_start = definition_summary();
    load_game_definitions();
    const std::string loaded = definition_summary();
    ASSERT_NE(loaded, at_start);
    clear_read_game_definitions();
    EXPECT_EQ(definition_summary(), at_start);
    EXPECT_TRUE(def_objects.object.empty());
    EXPECT_TRUE(def_sides.sides[1].name.empty());
    EXPECT_EQ(def_grass.types[1].untrampled_count, 0);
    EXPECT_TRUE(def_human.classes[1].name.empty());
    EXPECT_EQ(def_micrologic.nervousness.base, 0);
    EXPECT_EQ(def_building_slots, initial_building_slots);
    EXPECT_TRUE(def_enviroments.elements[1].name.empty());
    EXPECT_EQ(def_enviroments_max, 0);
    EXPECT_EQ(def_names.size(), 1u);
    EXPECT_EQ(def_explosions_count + def_exclamations_count + def_voices_count + def_music_count, 0);
    EXPECT_TRUE(def_exclamation_texts.empty());
    EXPECT_TRUE(def_tech_texts[1].empty());
    EXPECT_TRUE(def_vehicle_texts[0][1].empty());
    load_game_definitions();
    EXPECT_EQ(definition_summary(), loaded);
    // Nothing read since: a second cheap clear leaves the tables alone.
    clear_read_game_definitions();
    clear_read_game_definitions();
    EXPECT_EQ(definition_summary(), at_start);
}

// The demo face colours are written in the format's byte order, blue first (0xBBGGRR): every
// skin of the three face types is warm, its red above its blue.
TEST_F(DemoDefinitions, FaceColoursAreBlueGreenRed) {
    for (const char* type : {"male", "female", "ape"}) {
        SCOPED_TRACE(type);
        const TXichtTyp* t = xicht_face_type(type);
        ASSERT_NE(t, nullptr);
        const TDruhBarvy& skin = t->colour_kinds[2];
        EXPECT_EQ(skin.name, "skin");
        ASSERT_FALSE(skin.colours.empty());
        for (const txichtcolour& c : skin.colours) {
            const int32_t red = c.colour & 0xFF, blue = (c.colour >> 16) & 0xFF;
            EXPECT_GT(red, blue) << std::hex << c.colour;
        }
    }
    free_face_types();
}

}  // namespace
}  // namespace vnta
