// BUILDINGS, the upgrade-link pass, BUILDINGS_EFECTS and BUILDINGS_ANIM with its file.
#include <gtest/gtest.h>

#include "more_definition_tables.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

using test::gameinit;
using test::read_result;
using test::ReadResult;

// Definition text is read into the global building table, and the tests then look at the table, or
// at the error when the text is refused. Several tests read more than once on purpose, because
// what a second section keeps, clears or resizes is part of the behaviour being fixed. The
// animation tests add a second input: a binary file placed in a temporary data folder before the
// text that refers to it is read. Entries are numbered from 1, with index 0 left unused.
class BuildingDefinitions : public test::MoreDefinitions {};

// Gives a reference into the live table, not a copy, so a kept reference shows the effect of later
// readings. The index isn't checked here; building_def is the lookup that answers null for a
// number outside the table.
const tdefbuilding& building(int32_t n) { return def_buildings.buildings[static_cast<size_t>(n)]; }

TEST_F(BuildingDefinitions, FieldsAndDefaults) {
    read_game_definition_text(gameinit(
        "BUILDINGS BUILDING_LABEL Building BUILDING_SYMBOL Sym "
        "BUILDING 2 IDENT b2 NAME \"Depot U(depot)\" NATION 1 KIND 0 CANS 10 OIL 2 XENORIUM 3 POWER -40 "
        "TIME 60 HUMANS 6 TECHNOLOGY 48 FLEK_TYPE 2 SEL_XY 3 -40 PHASE 1 2 3 ATTACK 5 "
        "SHAPE 2 0 0 1 -1 ENTRANCES 1 0 2 OBSTACLE 0 "
        "ATTACK_KORIN RANGE 7 DAMAGE 1 2 3 END_OF_ATTACK "
        "BUILDING 3 MATERIAL 7 OBSTACLE 2 KIND 16 END_OF_BUILDINGS"));
    EXPECT_EQ(def_buildings.building_caption, "Building");
    EXPECT_EQ(def_buildings.symbol_caption, "Sym");
    EXPECT_EQ(def_buildings_max, 3);
    const tdefbuilding& b = building(2);
    EXPECT_EQ(b.ident, "b2");
    EXPECT_EQ(b.name, "Depot U(depot)");
    EXPECT_EQ(b.nation, 1);
    // Slot 0 stays 0; CANS, OIL and XENORIUM fill slots 1 to 3.
    EXPECT_EQ(b.costs, (std::array<int32_t, 4>{0, 10, 2, 3}));
    EXPECT_EQ(b.power, -40);
    EXPECT_EQ(b.build_time, 60);
    EXPECT_EQ(b.persons, 6);
    EXPECT_EQ(b.technology, 48);
    EXPECT_EQ(b.ground_spot_type, 2);
    EXPECT_EQ(b.sel_x, 3);
    EXPECT_EQ(b.sel_y, -40);
    // A shape is a count followed by that many x y pairs: "2 0 0 1 -1" gives (0, 0) and (1, -1).
    ASSERT_EQ(b.shape.count(), 2);
    EXPECT_EQ(b.shape.items[1].x, 1);
    EXPECT_EQ(b.shape.items[1].y, -1);
    EXPECT_EQ(b.entrances.count(), 1);
    EXPECT_TRUE(b.passable);  // OBSTACLE 0
    EXPECT_TRUE(b.has_attack);
    EXPECT_EQ(b.attack.max_range, 7);
    EXPECT_EQ(b.attack.damage[3], 3);
    EXPECT_EQ(b.defence, 1);  // no DEFENSE given
    EXPECT_FALSE(b.kind_16_to_25);
    // MATERIAL fills the same cost slot as CANS does for building 2.
    EXPECT_EQ(building(3).costs[1], 7);
    EXPECT_FALSE(building(3).passable);  // OBSTACLE 2
    EXPECT_TRUE(building(3).kind_16_to_25);
    // No SEL_XY was given, so this is the default.
    EXPECT_EQ(building(3).sel_y, -30);

    // BUILDING again keeps the ident, the attack row and the time, and resets the rest.
    read_game_definition_text(gameinit(
        "BUILDINGS BUILDING 2 IDENT x NAME n TIME 9 SHAPE 1 0 0 ATTACK_KORIN DAMAGE 1 2 3 END_OF_ATTACK "
        "BUILDING 2 END_OF_BUILDINGS"));
    // The highest number is worked out anew for each section: it falls from 3 to 2.
    EXPECT_EQ(def_buildings_max, 2);
    EXPECT_EQ(b.ident, "x");
    EXPECT_TRUE(b.name.empty());
    EXPECT_EQ(b.build_time, 9);
    // The flag is cleared while the row keeps its damage values, so only has_attack tells whether
    // the current block gave an attack.
    EXPECT_FALSE(b.has_attack);
    EXPECT_EQ(b.attack.damage[3], 3);
    EXPECT_EQ(b.shape.count(), 0);
    // A new BUILDINGS section clears every definition first.
    read_game_definition_text(gameinit("BUILDINGS END_OF_BUILDINGS"));
    EXPECT_TRUE(b.ident.empty());
    EXPECT_EQ(b.build_time, 0);
}

TEST_F(BuildingDefinitions, TableGrowsForLargeNumbersWithinTheLimit) {
    read_game_definition_text(gameinit("BUILDINGS BUILDING 50 END_OF_BUILDINGS"));
    // Number 50 fits into the 100 slots already there. The vector is one longer than the slot
    // count because of the unused index 0.
    EXPECT_EQ(def_building_slots, 100);
    EXPECT_EQ(def_buildings.buildings.size(), 101u);
    // 120 makes the table grow to exactly that number. The smaller number after it must neither
    // shrink the table nor lower the maximum.
    read_game_definition_text(gameinit("BUILDINGS BUILDING 120 KIND 3 BUILDING 50 END_OF_BUILDINGS"));
    EXPECT_EQ(def_building_slots, 120);
    EXPECT_EQ(def_buildings.buildings.size(), 121u);
    EXPECT_EQ(building(120).kind, 3);
    EXPECT_EQ(def_buildings_max, 120);
    ASSERT_NE(building_def(120), nullptr);
    EXPECT_EQ(building_def(121), nullptr);
    EXPECT_EQ(building_def(0), nullptr);

    EXPECT_EQ(read_result(gameinit("BUILDINGS BUILDING 1001 END_OF_BUILDINGS")).message,
              "BUILDING 1001 out of range in BUILDINGS (at line 1)");
    EXPECT_EQ(read_result(gameinit("BUILDINGS BUILDING 0 END_OF_BUILDINGS")).message,
              "BUILDING 0 out of range in BUILDINGS (at line 1)");
    // A refused number must leave the table's size as it was.
    EXPECT_EQ(def_building_slots, 120);

    // With the table released, growth starts from 0 slots and BUILDING 3 yields 3, so 100 is no
    // minimum that the reader enforces.
    release_building_shape_lists();
    EXPECT_EQ(def_building_slots, 0);
    read_game_definition_text(gameinit("BUILDINGS BUILDING 3 END_OF_BUILDINGS"));
    EXPECT_EQ(def_building_slots, 3);
    EXPECT_EQ(def_buildings.buildings.size(), 4u);
}

TEST_F(BuildingDefinitions, KindSevenAndUpgradedTo) {
    // KIND 7 itself sets the upgrade target to 8, so word order matters: a later UPGRADED_TO 9
    // replaces it, an earlier one is overwritten. Other kinds leave -1, meaning no link.
    read_game_definition_text(gameinit(
        "BUILDINGS BUILDING 1 KIND 7 BUILDING 2 KIND 7 UPGRADED_TO 9 BUILDING 3 UPGRADED_TO 9 KIND 7 "
        "BUILDING 4 KIND 6 END_OF_BUILDINGS"));
    EXPECT_EQ(building(1).upgraded_to, 8);
    EXPECT_EQ(building(2).upgraded_to, 9);  // after KIND: replaces
    EXPECT_EQ(building(3).upgraded_to, 8);  // before KIND 7: lost
    EXPECT_EQ(building(4).upgraded_to, -1);
    EXPECT_EQ(building(4).upgraded_from, -1);
}

TEST_F(BuildingDefinitions, UpgradeLinkPass) {
    // A (nation 1, kind 2) upgrades to kind 8: B (nation 1, kind 8) is linked back to kind 2 even
    // though its block said otherwise; C (nation 2, kind 8) is not touched; D (nation 1, kind 7)
    // upgrades to 8 by its kind and, coming later, wins.
    read_game_definition_text(gameinit(
        "BUILDINGS "
        "BUILDING 1 NATION 1 KIND 2 UPGRADED_TO 8 "
        "BUILDING 2 NATION 1 KIND 8 UPGRADED_FROM 5 "
        "BUILDING 3 NATION 2 KIND 8 UPGRADED_FROM 5 "
        "BUILDING 4 NATION 1 KIND 9 UPGRADED_FROM 1 "
        "END_OF_BUILDINGS"));
    // The link holds the source's kind, not its building number: building 1 has kind 2, so 2 is
    // stored.
    EXPECT_EQ(building(2).upgraded_from, 2);
    EXPECT_EQ(building(3).upgraded_from, 5);
    EXPECT_EQ(building(4).upgraded_from, 1);  // no link names kind 9: the file's value stays

    read_game_definition_text(gameinit(
        "BUILDINGS "
        "BUILDING 1 NATION 1 KIND 2 UPGRADED_TO 8 "
        "BUILDING 2 NATION 1 KIND 8 "
        "BUILDING 3 NATION 1 KIND 7 "
        "END_OF_BUILDINGS"));
    // Buildings 1 and 3 both lead to kind 8 in nation 1. The pass writes 2 for the first and then
    // 7 for the other, and the last write stays.
    EXPECT_EQ(building(2).upgraded_from, 7);
    EXPECT_EQ(building(1).upgraded_from, -1);

    // The pass is a function of the table: called again it gives the same links.
    def_buildings.buildings[2].upgraded_from = -1;
    link_building_upgrades();
    EXPECT_EQ(building(2).upgraded_from, 7);
}

TEST_F(BuildingDefinitions, Refusals) {
    struct Case {
        const char* body;
        const char* message;
    };
    // The name case shows that the part inside E(...) is checked on its own: the message quotes
    // only that part. An unknown word inside an attack block is reported under BUILDINGS ATTACK,
    // not plain BUILDINGS.
    const Case cases[] = {
        {"BUILDINGS BUILDING 1 COLOUR 3", "Unexpected identifier COLOUR in BUILDINGS (at line 1)"},
        {"BUILDINGS BUILDING 1 NATION 4", "NATION 4 out of range in BUILDINGS (at line 1)"},
        {"BUILDINGS BUILDING 1 KIND 51", "KIND 51 out of range in BUILDINGS (at line 1)"},
        {"BUILDINGS BUILDING 1 UPGRADED_TO -2", "UPGRADED_TO -2 out of range in BUILDINGS (at line 1)"},
        {"BUILDINGS BUILDING 1 TECHNOLOGY 73", "TECHNOLOGY 73 out of range in BUILDINGS (at line 1)"},
        {"BUILDINGS BUILDING 1 NAME \"Depot E(..\\x)\"",
         "NAME ..\\x is no plain data name in BUILDINGS (at line 1)"},
        {"BUILDINGS BUILDING 1 ATTACK_KORIN RANGE 3 FOO", "Unexpected identifier FOO in BUILDINGS ATTACK (at line 1)"},
        {"BUILDINGS_EFECTS N a X b", "Unexpected identifier X in EFECTS (at line 1)"},
        {"BUILDINGS_EFECTS N /abs", "Effect /abs is no plain data name in EFECTS (at line 1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_result(gameinit(c.body)).message, c.message) << c.body;
    std::string many = "BUILDINGS_EFECTS";
    // Entries count from 0, so running to building_effects_last + 1 writes two names more than
    // that last index, which is more than the list can hold.
    for (int i = 0; i <= building_effects_last + 1; ++i) many += " N e" + std::to_string(i);
    EXPECT_EQ(read_result(gameinit(many + " END_OF_BUILDINGS_EFECTS")).message,
              "More than 301 effects in EFECTS (at line 1)");
}

TEST_F(BuildingDefinitions, EffectList) {
    read_game_definition_text(gameinit("BUILDINGS_EFECTS N smoke P light K crane END_OF_BUILDINGS_EFECTS"));
    EXPECT_EQ(def_buildings.effects[0].kind, building_effect_n);
    EXPECT_EQ(def_buildings.effects[1].kind, building_effect_p);
    EXPECT_EQ(def_buildings.effects[2].kind, building_effect_k);
    EXPECT_EQ(def_buildings.effects[2].picture, "crane");
    // Each section starts again at entry 0.
    read_game_definition_text(gameinit("BUILDINGS_EFECTS K spark END_OF_BUILDINGS_EFECTS"));
    EXPECT_EQ(def_buildings.effects[0].picture, "spark");
    // Unlike BUILDINGS, this section doesn't clear its table first: entry 1 still has the picture
    // from the earlier reading.
    EXPECT_EQ(def_buildings.effects[1].picture, "light");
}

// Adds a temporary folder for the animation file, since the BUILDINGS_ANIM section takes its
// frames from there and not from the text.
class BuildingAnimSection : public test::MoreDefinitions {
protected:
    // Must run before the section is read. A second call puts a new file at the same path, which
    // lets one test go through several files.
    void write_anim(const std::vector<tbuildinganimation>& anims) {
        dir_.write("data/gameinit/buildings_anim.bin", write_building_anim_file(anims));
    }
    test::TempDir dir_{true};
};

TEST_F(BuildingAnimSection, AttachesFramesByPositionAndSkipsItsText) {
    tbuildinganimation anim;
    anim.animated = 1;
    anim.frames.resize(3);
    // Two frames are marked as build stages, but build_stage_frames is left unset; the 2 expected
    // below has to be counted by the reader.
    anim.frames[0].build_stage = true;
    anim.frames[1].build_stage = true;
    anim.frames[2].stage = 2;
    anim.frames[2].items[4].resize(2);
    // The empty first record stands for building 1, which puts the frames at position 2.
    write_anim({tbuildinganimation{}, anim});
    // The text names one frame and the file holds three, so the counts below show which source is
    // used. The SHAPES section after it checks that reading resumes right behind the end word.
    read_game_definition_text(gameinit(
        "BUILDINGS BUILDING 2 KIND 3 END_OF_BUILDINGS "
        "BUILDINGS_ANIM BUILDING 2 FRAME 0 { any text } END_BUILDINGS_ANIM SHAPES END_OF_SHAPES"));
    const tbuildinganimation& attached = building(2).anim;
    EXPECT_EQ(attached.animated, 1);
    EXPECT_EQ(attached.frame_count(), 3);
    EXPECT_EQ(attached.build_stage_frames, 2);
    EXPECT_EQ(attached.frames[2].stage, 2);
    EXPECT_EQ(attached.frames[2].item_count(4), 2);
    EXPECT_EQ(building(1).anim.frame_count(), 0);
    // Attaching an animation leaves the fields read from BUILDINGS alone.
    EXPECT_EQ(building(2).kind, 3);

    // The text must end with END_BUILDINGS_ANIM.
    EXPECT_EQ(read_result(gameinit("BUILDINGS_ANIM BUILDING 2")).message,
              "Unexpected identifier <end of file> in BUILDINGS_ANIM (at line 1)");
}

TEST_F(BuildingAnimSection, MissingWrongVersionAndOversizedFilesFail) {
    const std::string section = gameinit("BUILDINGS_ANIM END_BUILDINGS_ANIM");
    // No file has been written yet at this point, so this reading must come first.
    ReadResult missing = read_result(section);
    EXPECT_EQ(missing.kind, ReadResult::plain);
    EXPECT_EQ(missing.message, "error: missing buildings_anim.bin");

    std::string version3 = write_building_anim_file({});
    // The version is stored low byte first, so changing byte 0 turns 4 into 3. Read through the
    // section this is reported as damage with both versions named, while read_building_anim_file
    // called directly says the file is missing.
    version3[0] = 3;
    dir_.write("data/gameinit/buildings_anim.bin", version3);
    EXPECT_EQ(read_result(section).message, "error: damaged buildings_anim.bin: version 3, 4 expected");
    // One byte is a file that exists but ends inside its version, which is told apart from no file
    // at all.
    dir_.write("data/gameinit/buildings_anim.bin", "\x04");
    EXPECT_EQ(read_result(section).message, "error: damaged buildings_anim.bin: truncated at the version");

    // One more than the 100 slots of the table.
    write_anim(std::vector<tbuildinganimation>(101));
    EXPECT_EQ(read_result(section).message,
              "error: damaged buildings_anim.bin: building count 101 exceeds the building table (100)");

    // The editor insists that the file covers the whole table; the game does not.
    write_anim(std::vector<tbuildinganimation>(5));
    EXPECT_EQ(read_result(section).kind, ReadResult::none);
    // The same five-building file that the game accepted now fails, because the editor wants a
    // count equal to the table's 100 slots.
    set_program_profile(ProgramProfile::editor);
    EXPECT_EQ(read_result(section).message, "Assertion failure");
    write_anim(std::vector<tbuildinganimation>(100));
    EXPECT_EQ(read_result(section).kind, ReadResult::none);
}

}  // namespace
}  // namespace vnta
