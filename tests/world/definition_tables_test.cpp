// Values of the sides, grounds, grass, nations, people, tuning and text tables as the sections
// fill them.
#include <gtest/gtest.h>

#include "definition_test_support.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

using test::gameinit;

// Shares the setup of test::Definitions under a second suite name, without adding to it.
class DefinitionTables : public test::Definitions {};

// Each colour byte is lightened on its own, and a result ending in .5 goes to the even neighbour,
// so halves move both ways. In 0x001E28 the byte 30 gives 187.5, which goes up to 188 (0xBC),
// while 40 gives 190.5, which goes down to 190 (0xBE). Rounding halves up would turn the last one
// into 0xBF.
TEST(LightMinimapColour, ExactRoundingHalvesToEven) {
    struct Case {
        int32_t minimap;
        int32_t light;
    };
    // Per byte c: c + 0.7 * (255 - c). 0 -> 178 (178.5), 10 -> 182 (182.5), 20 -> 184 (184.5),
    // 30 -> 188 (187.5), 40 -> 190 (190.5), 1 -> 179 (178.9), 128 -> 217 (216.9), 255 -> 255.
    const Case cases[] = {
        {0x000000, 0xB2B2B2}, {0xFFFFFF, 0xFFFFFF}, {0x0A1400, 0xB6B8B2},
        {0x001E28, 0xB2BCBE}, {0x01FF80, 0xB3FFD9},
    };
    for (const Case& c : cases) EXPECT_EQ(light_minimap_colour(c.minimap), c.light) << std::hex << c.minimap;
    // Only the low three bytes count: 0x7F0A1400 gives the same result as 0x0A1400 in the table.
    EXPECT_EQ(light_minimap_colour(0x7F0A1400), 0xB6B8B2);  // a top byte is not carried over
}

TEST_F(DefinitionTables, Sides) {
    read_game_definition_text(gameinit(
        "SIDES SIDE_LABEL Sides SIDE 3 NAME Red DEFAULT_NATION 2 COLOR $0000FF "
        "MINIMAP_COLOR 0x0A1400 COLOR 0x123456 END_OF_SIDES"));
    // A reference into the global table, not a copy, so the checks after the second read see the
    // changed entry.
    const tdefside& side = def_sides.sides[3];
    EXPECT_EQ(def_sides.caption, "Sides");
    EXPECT_EQ(def_sides_max, 3);
    // COLOR is given twice and the later value stays. The dollar sign and 0x are both accepted as
    // prefixes.
    EXPECT_EQ(side.color, 0x123456);  // hex digits after any prefix
    EXPECT_EQ(side.minimap_color, 0x0A1400);
    EXPECT_EQ(side.light_minimap_color, 0xB6B8B2);  // a later COLOR does not change it
    EXPECT_EQ(side.default_nation, 2);

    // SIDE again keeps the colours and clears only the name and the default nation; a second
    // MINIMAP_COLOR recomputes the light colour.
    read_game_definition_text(gameinit("SIDES SIDE 1 SIDE 3 MINIMAP_COLOR 0 END_OF_SIDES"));
    EXPECT_EQ(side.name, "");
    // -1 stands for no default nation; 0 could not, because it is a nation number of its own.
    EXPECT_EQ(side.default_nation, -1);
    EXPECT_EQ(side.color, 0x123456);
    // The light colour is worked out when MINIMAP_COLOR is read: 0 gives 178, or 0xB2, in all
    // three bytes.
    EXPECT_EQ(side.light_minimap_color, 0xB2B2B2);
    EXPECT_EQ(def_sides_max, 3);
}

TEST_F(DefinitionTables, GroundsGrassNationsObjects) {
    read_game_definition_text(gameinit(
        "OBJECTS OBJECT_LABEL Obj XCOORD_LABEL X YCOORD_LABEL Y DIRECTION_LABEL D FRAME_LABEL F "
        "RANDOM_LABEL R END_OF_OBJECTS "
        "GROUNDS GROUND_LABEL G GROUND 2 NAME Water ACTIONS a b END_OF_ACTIONS GROUND 5 NAME Sand "
        "DUMMY_COLOR 0xC0E0F0 END_OF_GROUNDS "
        "GRASS GRASS_TYPE 2 NAME Meadow UNTRAMPLED 2 abcdefghijklmnopqrst b TRAMPLED 1 c END_OF_GRASS "
        "NATIONS NATION_LABEL N NATION 0 NAME N(Nature) SYMBOL n NATION 3 NAME R(Russians) "
        "END_OF_NATIONS"));
    EXPECT_EQ(def_objects.object, "Obj");
    EXPECT_EQ(def_objects.random, "R");
    EXPECT_EQ(def_grounds.caption, "G");
    // The highest number given, not the number of entries: only grounds 2 and 5 are defined. Code
    // that walks up to the maximum also meets entries that were not given.
    EXPECT_EQ(def_grounds_max, 5);
    EXPECT_EQ(def_grounds.grounds[2].dummy_color, default_dummy_color);  // never given DUMMY_COLOR
    EXPECT_EQ(def_grounds.grounds[5].dummy_color, 0xC0E0F0);
    const tdefgrasstype& grass = def_grass.types[2];
    EXPECT_EQ(def_grass_max, 2);
    // The number after UNTRAMPLED says how many picture names follow. They are stored from index
    // 0, unlike the grass types themselves, whose numbers are used directly as indices.
    EXPECT_EQ(grass.untrampled_count, 2);
    EXPECT_EQ(grass.untrampled[0], "abcdefghijklmnop");  // the first 16 characters
    EXPECT_EQ(grass.trampled[0], "c");
    EXPECT_EQ(def_nations_max, 3);
    EXPECT_EQ(def_nations.nations[0].symbol, "n");

    // GRASS_TYPE again keeps the name but shows no pictures until they are given again.
    read_game_definition_text(gameinit("GRASS GRASS_TYPE 2 END_OF_GRASS"));
    EXPECT_EQ(grass.name, "Meadow");
    // The counts decide which pictures are in use, so setting them to 0 is enough to hide names
    // stored before.
    EXPECT_EQ(grass.untrampled_count, 0);
    EXPECT_EQ(grass.trampled_count, 0);
}

TEST_F(DefinitionTables, PeopleClasses) {
    read_game_definition_text(gameinit(
        "PEOPLE HUMAN_LABEL People SIGHT 9 "
        "CLASSES CLASS_LABEL Classes "
        "  CLASS 1 NAME Soldier CLASS_TYPE 1 SYMBOLS u1 u2 a1 a2 r1 r2 NATION Arabian "
        "    FALL_DIRECTIONS 3 4 ARMOR_BONUS 3 10 ATTACKS 1 ATTACK 1 RANGE 8 END_OF_ATTACK "
        "    SOUND_CYCLE 2 "
        "  CLASS 2 NATION Russian SYMBOLS x y SEL_XY 4 -40 SOUND_NAME gun SOUND_CYCLE 1 "
        "END_OF_CLASSES "
        "SKILLS SKILL 1 NAME Combat SKILL 4 NAME Science END_OF_SKILLS "
        "GENDERS GENDER 2 NAME Female SYMBOL F END_OF_GENDERS "
        "END_OF_PEOPLE"));
    // symbols and fall_directions are indexed by nation first and then by position 1 or 2. How
    // many words SYMBOLS takes depends on whether NATION came before it in the class, so moving
    // NATION within a definition changes how the words after it are read.
    const tdefclass& soldier = def_human.classes[1];
    const tdefclass& second = def_human.classes[2];
    EXPECT_EQ(def_human.human_label, "People");
    EXPECT_EQ(def_human.sight, 9);
    EXPECT_EQ(def_classes_max, 2);
    // NATION after SYMBOLS keeps the six symbols read for nations 1 to 3.
    EXPECT_EQ(soldier.nation, 2);
    // Read before the nation was known, the six words fill nations 1 to 3 in pairs: u1 u2, then a1
    // a2, then r1 r2.
    EXPECT_EQ(soldier.symbols[1][1], "u1");
    EXPECT_EQ(soldier.symbols[3][2], "r2");
    EXPECT_EQ(soldier.fall_directions[2][1], 3);  // two values for the class's own nation
    EXPECT_EQ(soldier.fall_directions[2][2], 4);
    // ARMOR_BONUS takes two numbers: the first goes to armor_bonus_text, the second to
    // armor_bonus.
    EXPECT_EQ(soldier.armor_bonus_text, 3);
    EXPECT_EQ(soldier.armor_bonus, 10);
    EXPECT_EQ(soldier.attack_count, 1);
    EXPECT_EQ(soldier.attacks[1].max_range, 8);
    EXPECT_EQ(soldier.sel_x, 0);  // defaults without SEL_XY and SOUND_NAME
    EXPECT_EQ(soldier.sel_y, -30);
    EXPECT_EQ(soldier.sound_name, "none");
    EXPECT_FALSE(soldier.sound_cycle);  // 2 is not 1
    // NATION before SYMBOLS reads two symbols.
    EXPECT_EQ(second.symbols[3][1], "x");
    EXPECT_EQ(second.symbols[3][2], "y");
    EXPECT_EQ(second.symbols[1][1], "");
    EXPECT_EQ(second.sel_y, -40);
    EXPECT_EQ(second.sound_name, "gun");
    EXPECT_TRUE(second.sound_cycle);
    // Only skills 1 and 4 are given; the maximum is again the highest number.
    EXPECT_EQ(def_skills_max, 4);
    EXPECT_EQ(def_human.skills[4].name, "Science");
    EXPECT_EQ(def_human.genders[2].symbol, "F");
    EXPECT_EQ(def_genders_max, 2);

    // CLASS again resets only its marked fields.
    read_game_definition_text(gameinit("PEOPLE CLASSES CLASS 1 END_OF_CLASSES END_OF_PEOPLE"));
    // Back to no nation, the state in which SYMBOLS reads six words again.
    EXPECT_EQ(soldier.nation, -1);
    EXPECT_EQ(soldier.symbols[1][1], "");
    EXPECT_EQ(soldier.armor_bonus, 0);
    // The class type and the attacks survive, so a class that is opened again keeps its old
    // attacks unless the new text replaces them.
    EXPECT_EQ(soldier.class_type, 1);
    EXPECT_EQ(soldier.attack_count, 1);
    EXPECT_EQ(soldier.attacks[1].max_range, 8);
}

TEST_F(DefinitionTables, SymbolPicturesExist) {
    test::TempDir dir(true);
    // The content is no picture. Only the presence of people/, the symbol and .gmz is looked up,
    // while the SYMBOLS are being read, so the file has to exist before that.
    dir.write("people/U-M-Sol.gmz", "x");
    read_game_definition_text(gameinit(
        "PEOPLE CLASSES CLASS 1 NATION American SYMBOLS u-m-sol u-w-sol END_OF_CLASSES END_OF_PEOPLE"));
    EXPECT_TRUE(def_human.classes[1].symbol_exists[1][1]);   // data names ignore case
    EXPECT_FALSE(def_human.classes[1].symbol_exists[1][2]);  // missing file
    EXPECT_FALSE(def_human.classes[1].symbol_exists[2][1]);  // empty symbol
}

TEST_F(DefinitionTables, TuningValues) {
    // Both the key and the closing word are matched without regard to case in GAME.
    read_game_definition_text(gameinit("GAME HACKDELAY 200 End_Of_Game"));
    EXPECT_EQ(def_game.hackdelay, 200);
    EXPECT_EQ(def_game.teleportdelay, 60);
    EXPECT_EQ(def_game.contamination_damage, (std::array<int32_t, 3>{10, 10, 0}));
    EXPECT_EQ(def_game.mission_exp_limits[1], 1250);
    EXPECT_EQ(def_game.mission_exp_limits[20], 5500);
    // Every key fills its own value and leaves the others at their defaults.
    for (const ttuningkey& key : game_value_keys()) {
        // Clears what the previous key stored. The assignment is made in place, so the key's
        // values still refer to the live def_game.
        def_game = {};
        std::string text = "GAME " + platform::ascii_upper(key.keyword);
        // Negative and all different: a key with three values gets -1 -2 -3, so a swapped, missing
        // or default value shows up.
        for (int32_t i = 0; i < key.count; ++i) text += " " + std::to_string(-1 - i);
        read_game_definition_text(gameinit(text + " END_OF_GAME"));
        for (int32_t i = 0; i < key.count; ++i) EXPECT_EQ(key.values[i], -1 - i) << key.keyword;
    }
    // The loop ends on a key other than hackdelay, so the reset value must still be here,
    // untouched by that key.
    EXPECT_EQ(def_game.hackdelay, 175);
    EXPECT_EQ(def_game.mission_exp_limits[0], 0);

    read_game_definition_text(gameinit(
        "MICROLOGIC NERVOUSNESS BASE 100 INCR 5 END_OF_NERVOUSNESS WAITING CANNOT 7 SOMEONE 8 "
        "END_OF_WAITING JOBS_REGISTRING DYING 3 END_OF_JOBS_REGISTRING SEARCHING MAX_JOB 40 "
        "END_OF_SEARCHING END_OF_MICROLOGIC"));
    EXPECT_EQ(def_micrologic.nervousness.base, 100);
    EXPECT_EQ(def_micrologic.nervousness.incr, 5);
    EXPECT_EQ(def_micrologic.waiting.cannot, 7);
    EXPECT_EQ(def_micrologic.waiting.someone, 8);
    EXPECT_EQ(def_micrologic.jobs_registring.dying, 3);
    EXPECT_EQ(def_micrologic.searching.max_job, 40);
    // HOMESICKNESS was not in the text and stays at zero. The groups are independent, and each one
    // given above is closed by its own END_OF_ word.
    EXPECT_EQ(def_micrologic.homesickness.delay, 0);
}

TEST_F(DefinitionTables, TranslatedTexts) {
    // The list is made of groups of part word, number and text. Engine fills row 1, Weapon row 3
    // and Chassis row 0; Foo is no part word, so its text 3 still goes to the engines. The text
    // Zero is read but does not stay, and Chassis 1 has no text to store.
    read_definition_texts_bytes("VehicleNames",
                                test::wri_bytes(u"Engine 2 \"Big engine\"\r\nFoo 3 Other\r\n"
                                                u"Engine 0 Zero {comment} Weapon 07 \"Gun\"\r\nChassis 1"));
    EXPECT_EQ(def_vehicle_texts[1][2], u"Big engine");
    EXPECT_EQ(def_vehicle_texts[1][3], u"Other");  // an unknown part word keeps the part before
    EXPECT_EQ(def_vehicle_texts[3][7], u"Gun");    // 07 is 7
    EXPECT_EQ(def_vehicle_texts[0][1], u"");       // an unfinished group at the end is dropped
    // Engine text 0 is always language text 472.
    EXPECT_EQ(def_vehicle_texts[1][0], get_lang_text(no_engine_text_number));

    read_definition_texts_bytes("PeopleNames", test::wri_bytes(u"1 Soldier 30 \"Last class\""));
    EXPECT_EQ(def_class_texts[1], u"Soldier");
    EXPECT_EQ(def_class_texts[30], u"Last class");
    read_definition_texts_bytes("BonusNames", test::wri_bytes(u"3 Armour"));
    EXPECT_EQ(def_bonus_texts[3], u"Armour");
    read_definition_texts_bytes("BuildNames", test::wri_bytes(u"50 Tower"));
    EXPECT_EQ(def_building_texts[50], u"Tower");

    // Keys that differ only in case are both kept; lookups ignore case.
    read_definition_texts_bytes("Exclamations",
                                test::wri_bytes(u"EX_b \"two\" EX_A one ex_a \"one again\" EX_C"));
    // EX_C has no text after it and is dropped, which leaves three of the four keys.
    ASSERT_EQ(def_exclamation_texts.size(), 3u);
    // Sorted without regard to case: EX_b was read first but comes last, and EX_A stays ahead of
    // ex_a as in the input.
    EXPECT_EQ(def_exclamation_texts[0].key, "EX_A");
    EXPECT_EQ(def_exclamation_texts[1].key, "ex_a");
    EXPECT_EQ(def_exclamation_texts[2].key, "EX_b");
    // Checked with an assertion because the next line dereferences the result; an unknown key
    // gives a null pointer.
    ASSERT_NE(find_exclamation_text("Ex_B"), nullptr);
    EXPECT_EQ(find_exclamation_text("Ex_B")->text, u"two");
    // EX_A and ex_a both match this key, so the test asks only that an entry is found, not which
    // one.
    EXPECT_NE(find_exclamation_text("EX_A"), nullptr);
    EXPECT_EQ(find_exclamation_text("EX_C"), nullptr);

    // A missing list keeps the tables and empties the exclamations.
    test::TempDir dir(true);
    // The directory is empty, so no list is found. The numbered tables keep their old texts,
    // whereas the exclamations form one list that is replaced as a whole and so ends up empty.
    read_definition_texts("PeopleNames");
    EXPECT_EQ(def_class_texts[1], u"Soldier");
    read_definition_texts("Exclamations");
    EXPECT_TRUE(def_exclamation_texts.empty());
}

TEST_F(DefinitionTables, TranslatedTextErrors) {
    struct Case {
        const char* list;
        std::u16string text;
        std::string message;
    };
    const Case cases[] = {
        {"TechNames", u"72 Last\r\n73 Over", "number 73 out of range in TechNames (at line 2)"},
        {"PeopleNames", u"1 A\r\n\r\n-1 B", "number -1 out of range in PeopleNames (at line 3)"},
        {"BonusNames", u"11 x", "number 11 out of range in BonusNames (at line 1)"},
        {"VehicleNames", u"Weapon 101 x", "number 101 out of range in VehicleNames (at line 1)"},
    };
    for (const Case& c : cases) {
        try {
            read_definition_texts_bytes(c.list, test::wri_bytes(c.text));
            // Records a failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << c.message;
        } catch (const EReadException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The text buffer has to be released on the throwing path too, because it is shared by the
        // next list.
        EXPECT_EQ(gameinit_texts.length, 0);  // released
    }
    // A word where a number is due fails in the integer reader, so the type is EConvertError and
    // not the EReadException used for numbers out of range.
    EXPECT_THROW(read_definition_texts_bytes("TechNames", test::wri_bytes(u"one Radar")), EConvertError);
}

}  // namespace
}  // namespace vnta
