/*
 * Tests the world-state writer and reader by writing a filled world, reading it into an emptied
 * one and writing it again, and by feeding the reader short texts held in the tests. The state
 * lives in globals (map, areas, bases, marks, objectives), so the fixture puts back the
 * definitions it changes and clears what a test leaves behind. A Mode object picks the text or
 * binary form for one scope. Tests that build a TestWorld free it before they read a world, since
 * a SIZE met while a map exists is an error. Damaged input has to end in ESaveStreamError with the
 * world cleared.
 */
#include "save/world_state.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.hpp"
#include "base/save_stream.hpp"
#include "sim/grass_blast.hpp"
#include "sim/selection.hpp"
#include "sim/unit_placement.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "base/random_streams.hpp"
#include "world/areas.hpp"
#include "world/bases.hpp"
#include "world/map_marks.hpp"
#include "world/side_tables.hpp"
#include "sim/step_setup.hpp"
#include "sim/unit_removal.hpp"
#include "world/battle_flags.hpp"
#include "world/def_environment.hpp"
#include "world/def_sides.hpp"
#include "world/environment_objects.hpp"

namespace vnta {
namespace {

using test::TempDir;
using test::TestWorld;

// Picks the form for one scope. The destructor also runs when a read throws or an ASSERT returns
// early, so the next test starts in text form. Scopes must not be nested: the end of an inner one
// sets text form, not the form of the outer one.
struct Mode {
    explicit Mode(bool binary) { save_binary_mode = binary; }
    ~Mode() {
        load_close();
        save_binary_mode = false;
    }
};

// A small world with every map-section field away from its default, and one environment element
// definition (set 1 with 3 pictures) whose definitions are restored afterwards.
class WorldStateTest : public ::testing::Test {
protected:
    // The copies are taken in the initialiser list, before the body below overwrites the same
    // globals; taken in the body after the changes they would restore the test's own values.
    WorldStateTest() : saved_env_(std::make_unique<tdefenviroments>(def_enviroments)), saved_env_max_(def_enviroments_max),
                       saved_sides_max_(def_sides_max) {
        def_sides_max = 8;
        // The 3 is the upper limit for the variants used below: fill_world places variants 1 and
        // 2, and the hand-written map asks for 9 to get a refusal.
        def_enviroments.elements[1].count = 3;
        def_enviroments.elements[1].type = env_type_boulder;
        def_enviroments.elements[1].zbuffer = true;  // named by ENVIROMENT_TYPE
        def_enviroments.set_names[1] = "Rocks";
        def_enviroments_max = 1;
    }
    // Runs after the test body, also when an ASSERT ended it early, so no map, area or changed
    // definition reaches the next test.
    ~WorldStateTest() override {
        free_world();
        delete_all_areas();
        def_enviroments = *saved_env_;
        def_enviroments_max = saved_env_max_;
        def_sides_max = saved_sides_max_;
        artefact_slots = {};
        side_artefact_flag = {};
        reset_map_definitions();
    }

    // Needs a live map, as it reads map_geometry at once; callers build a TestWorld first. The
    // ASSERTs in here only leave this function, not the calling test, which then goes on with a
    // partly filled world and fails at its own checks.
    static void fill_world() {
        const tmapgeometry& g = *map_geometry;
        int32_t i = 0;
        for (int32_t y = g.first_hex_row; y <= g.last_hex_row; ++y) {
            // The counter i runs on from row to row and is advanced in the loop header, so the
            // continue below still counts the hex it skips. The first column of each row is
            // whatever the geometry gives, not a fixed number.
            for (int32_t x = g.hex_first_col[static_cast<size_t>(y)]; x <= g.hex_last_col[static_cast<size_t>(y)]; ++x, ++i) {
                thex& h = hex_rows[y][x];
                if (i % 5 == 0) continue;  // left default: an empty packed text
                // Multiples of 5 were skipped, so i % 5 is 1 to 4 and the kind 2 to 5; i = 7 gives
                // 1 + 2 = 3.
                h.hex_kind = static_cast<uint8_t>(1 + i % 5);
                h.ground_type = static_cast<uint8_t>(i % 20);
                // The cast wraps at 256, which spreads the heights over the whole byte: i = 37
                // gives 259, stored as 3.
                h.height = static_cast<uint8_t>(i * 7);
                // Two parts in one byte: 0 to 6 above the low three bits, 0 to 5 within them. For
                // i = 13 that is 6 * 8 + 1 = 49. A plain 7 must not come up here, since the reader
                // refuses it, as the damaged-file cases show.
                h.slope = static_cast<uint8_t>((i % 7) * 8 + i % 6);
                h.water_level = static_cast<uint8_t>(i % 3);
                hex_explored(x, y) = static_cast<uint8_t>(i * 13);
                h.closed = static_cast<uint8_t>(i % 2);
                h.selection = static_cast<uint8_t>(i % 4 == 1);
            }
        }
        for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r) {
            for (int32_t c = g.node_first_col[static_cast<size_t>(r)]; c <= g.node_last_col[static_cast<size_t>(r)]; ++c) {
                tnode& n = node_rows[r][c];
                n.height = static_cast<uint8_t>(r + c);
                n.grass1 = static_cast<uint8_t>(c * 3);
                // Bit 0 is left out because the reader clears it: an odd value would come back
                // changed and the second file would differ from the first. Column 5 stores 4.
                n.grass_flags = static_cast<uint8_t>(c & 0xFE);
                n.texture = static_cast<int16_t>(r);
            }
        }
        // Comes after the hex loop, because that loop would overwrite the kind set for the
        // anchors. The variants are 4 / 4 = 1 and 8 / 4 = 2, both within the 3 pictures of set 1.
        for (const thexpos p : {thexpos{4, 3}, thexpos{8, 6}}) {
            auto* obj = new tenvironment_object{};
            obj->x = p.x;
            obj->y = p.y;
            obj->set = 1;
            obj->variant = static_cast<uint8_t>(p.x / 4);
            obj->type = env_type_boulder;
            hex_rows[p.y][p.x].hex_kind = 1;  // an anchor needs a hex that may be entered
            ASSERT_TRUE(add_env_object(obj));
        }
        game_tick = 1234;
        your_side = 2;
        fog_mode = 0;
        // Entry 3 holds 1 instead of its own number, so a reader that only filled in the default
        // order would be noticed.
        side_fog = {0, 1, 2, 1, 4, 5, 6, 7, 8};
        tmap_definitions& d = map_definitions;
        d.mouse_texts = true;
        d.ground_image = "green.gbi";
        d.muchy_rect = {1, 2, 30, 40};
        d.muchy_rect_on = true;
        d.bird_count = 4;
        d.bird_second_kind_percent = 25;
        d.wave_count = 12;
        d.water_colour = 0x1234;
        d.water_colour2 = 0x00102030;
        d.animground[3] = {true, "anim\\lava", 5, 6};
        // Every stream gets a different seed, so two swapped streams show up; stream 22 gets 22 *
        // 1000003 = 22000066, which the round trip checks by value.
        for (int32_t i = 1; i <= random_stream_count; ++i) set_random_stream_seed(i, i * 1000003);
        // Three of these numbers have 15 significant digits. A text form that kept fewer would
        // show when the world read from text is written as binary and compared with the first
        // binary file.
        wind_state = {{1, 2, 3}, {36.7606167791381, 52.0, 53.3803083895691}, 24.1066377870272};
        delete_all_areas();
        for (int32_t a = 1; a <= 2; ++a) areas[static_cast<size_t>(a)] = std::make_unique<tarea>();
        area_count = 2;
        active_area = 2;
        last_area = 5;
        tarea& a1 = *areas[1];
        a1.name = "North";
        a1.colour = 0x00A0B0C0;
        a1.minimap = 3;
        a1.visible = true;
        // The character becomes a table entry on reading: '4' makes area_shortcuts[4] name area 1.
        a1.shortcut = '4';
        // The mask starts at column 2, row 1, and is 3 wide and 2 high, stored row by row. Row 1
        // is 1, 0, 1, so hex (4, 1) is in the area and hex (3, 1) is not.
        a1.bitmap = std::make_unique<thexmask>(thexmask{2, 1, 3, 2, {1, 0, 1, 0, 1, 1}});
        // Gets no bitmap on purpose: the read has to leave the pointer null rather than make an
        // empty mask.
        areas[2]->name = "Empty";
        side_attitudes[1][2] = att_enemy;
        allied_victory[3] = 0;
        side_techs[5][2] = {1, 1, 0, 40};
        // Row 72 is the highest the reader takes, as 73 is refused in the damaged-file cases;
        // restriction row 40 below is the same kind of edge, with 41 refused.
        side_techs[72][8].researched = 1;
        side_restrictions[7][1] = 1;
        side_restrictions[40][8] = 0;
        side_artefact_flag[2] = 1;
        artefact_slots[3][4] = {5, -6};
        ASSERT_TRUE(add_map_mark(5, 5, mark_oil, -1));
        ASSERT_TRUE(add_map_mark(9, 7, mark_teleport_exit, 3));
        ASSERT_TRUE(add_timed_charge_mark(6, 4, 2, mark_timed_charge));
        map_marks[1].owner_id = 17;
        const int32_t flag = create_battle_flag(4, 7, 2);
        ASSERT_GT(flag, 0);
        battle_flags[1].range = 9;
        clear_bases();
        // Both pools are made before either base is filled in, because the bases point across:
        // base 1 uses pool 2 and base 2 uses pool 1. A reader that paired them by equal number
        // would fail the check on bases[1]->pool.
        for (int32_t n = 1; n <= 2; ++n) {
            pools[static_cast<size_t>(n)] = std::make_unique<tpool>();
            bases[static_cast<size_t>(n)] = std::make_unique<tbase>();
        }
        pool_count = base_count = 2;
        *pools[1] = tpool{3, 100, 0, 7};
        *bases[1] = tbase{3, pools[2].get(), nullptr};
        *bases[2] = tbase{5, pools[1].get(), nullptr};
        one_pool_per_base = false;
        interface_extra = {};
        selection_groups[0] = {true, {4, 9}};
        selection_groups[9] = {false, {1}};
        interface_extra.flags = {true, false};
        // The second text holds a character outside ASCII, so a conversion that loses it between
        // the UTF-16 text in memory and the file is caught.
        mission_objectives = {{u"Hold the bridge", 1, "", 'O', 0}, {u"Find the \u00e9clair", 2, "p1", 'S', 0}};
        view = tview{320, -48, 0, 0, 0, 0};
    }

    // A file that is not there gives the word "<missing>" instead of an exception, so the
    // comparison in the test fails and prints it.
    static std::string read_back(const TempDir& dir, const std::string& name) {
        return platform::read_file(dir.path() / name).value_or("<missing>");
    }

    std::unique_ptr<tdefenviroments> saved_env_;
    int32_t saved_env_max_;
    int32_t saved_sides_max_;
};

// write -> read -> write gives the same bytes, in both forms, and a world read from one form
// writes the same file in the other.
TEST_F(WorldStateTest, RoundTripsInBothForms) {
    TempDir dir(true);
    std::string first[2];
    {
        // The inner block ends this world before the reads start, so what they find can only come
        // from the files and the globals reset below.
        TestWorld world(14, 12);
        fill_world();
        for (bool binary : {false, true}) {
            Mode mode(binary);
            write_world_state("a\\", binary ? "map.bin" : "map.txt");
        }
        first[0] = read_back(dir, "a/map.txt");
        first[1] = read_back(dir, "a/map.bin");
    }
    const std::string nodes = read_back(dir, "a/nodes.bin");
    // Two bytes of length, low byte first, then the signature: 0x0c is 12, the number of
    // characters in it. The explicit 14 is needed because the second byte is zero and a string
    // built without a length would stop there.
    ASSERT_EQ(nodes.substr(0, 14), std::string("\x0c\x00VySvOdT1T2Oj", 14));
    EXPECT_NE(first[0].find("\"\""), std::string::npos) << "a default hex is an empty word";

    for (bool read_binary : {false, true}) {
        SCOPED_TRACE(read_binary ? "read binary" : "read text");
        // TestWorld sets up the globals and free_world then drops its map, so the SIZE in the file
        // is accepted. The tables reset by hand below hold values that fill_world set; left alone,
        // they could satisfy the checks without being read.
        TestWorld world(1, 1);
        free_world();
        artefact_slots = {};
        side_artefact_flag = {};
        interface_extra = {};
        view = {};
        {
            // The block ends this Mode before the write loop makes its own; otherwise the two
            // would overlap and the inner one would reset the form.
            Mode mode(read_binary);
            read_world_state("a\\", read_binary ? "map.bin" : "map.txt");
        }
        EXPECT_EQ(game_tick, 1234);
        EXPECT_EQ(your_side, 2);
        EXPECT_EQ(side_fog[3], 1);
        EXPECT_EQ(environment_count, 2);
        EXPECT_EQ(map_definitions.water_colour, 0x1234);
        EXPECT_TRUE(map_definitions.muchy_rect_on);
        EXPECT_EQ(random_seeds[22], 22u * 1000003u);
        ASSERT_EQ(area_count, 2);
        EXPECT_TRUE(hex_in_area(1, 4, 1));
        EXPECT_FALSE(hex_in_area(1, 3, 1));
        EXPECT_EQ(area_shortcuts[4], 1);
        EXPECT_EQ(areas[2]->bitmap, nullptr);
        EXPECT_EQ(side_attitudes[1][2], att_enemy);
        ASSERT_EQ(map_mark_count, 3);
        EXPECT_EQ(map_marks[1].owner_id, 17);
        EXPECT_EQ(hex_rows[7][9].mark_index, 3) << "a permanent mark's number is kept in its hex";
        ASSERT_EQ(battle_flag_count, 1);
        EXPECT_EQ(battle_flags[1].range, 9);
        ASSERT_EQ(base_count, 2);
        // Pointers cannot be stored in a file, so the read has to link the base to the newly made
        // pool 2; the crossed pair from fill_world proves that the number was used.
        EXPECT_EQ(bases[1]->pool, pools[2].get());
        EXPECT_EQ(pools[1]->xenorium, 7);
        EXPECT_FALSE(one_pool_per_base);
        EXPECT_EQ(selection_groups[0].ids, (std::vector<uint16_t>{4, 9}));
        EXPECT_EQ(view.y, -48);
        ASSERT_EQ(mission_objectives.size(), 2u);
        EXPECT_EQ(mission_objectives[1].text, u"Find the \u00e9clair");
        EXPECT_EQ(mission_objectives[1].param, "p1");
        EXPECT_EQ(side_techs[5][2].progress, 40);
        EXPECT_EQ(side_artefact_flag[2], 1);
        EXPECT_EQ(artefact_slots[3][4][1], -6);
        for (bool binary : {false, true}) {
            Mode mode(binary);
            write_world_state("b\\", binary ? "map.bin" : "map.txt");
        }
        // Each pass compares both forms, so the pass that read text also proves the binary file
        // and the other way round: four comparisons of map files over the two passes.
        EXPECT_EQ(read_back(dir, "b/map.txt"), first[0]);
        EXPECT_EQ(read_back(dir, "b/map.bin"), first[1]);
        EXPECT_EQ(read_back(dir, "b/nodes.bin"), nodes);
    }
}

// An older map written by hand: keywords in lower case, an empty packed hex, the older entries
// that are read and ignored, an environment object that is refused and retried with element 1.
TEST_F(WorldStateTest, ReadsAHandWrittenLowerCaseMap) {
    // This world serves only to find the first node column of row 2 for a map of 6 by 4, the size
    // the text gives. The number is copied before free_world drops the geometry.
    TestWorld world(6, 4);
    const int32_t c0 = map_geometry->node_first_col[2];  // the node row read below
    free_world();
    Mode mode(false);
    // The hex line covers row 1, columns 1 to 6, one word each: "r5v9" lands in column 2 as ground
    // type 5 and height 9, "S" in column 3 as a selection.
    read_world_state_data("",
                          "main_definitions size 6 4 tick 0 player_number 1 fogsides 1 1 3 4 5 6 7 8\n"
                          "is_lake grass_color 00ff waterfall 1 2 water_binimage \"x.bmp\" small_version\n"
                          "end_of_main_definitions\n"
                          "hexes line 1 1 6 \"\" \"r5v9\" \"S\" \"p3t2\" \"\" \"q\" end_of_hexes\n"
                          "nodes line 2 " + std::to_string(c0) + " " + std::to_string(c0 + 1) +
                              " \"t7o3\" \"~1x9\" end_of_nodes\n"
                          "enviroment set 1 \"Rocks\" on_hex 3 1 \"s9i9\" tree \"P123T12\" end_of_enviroment\n"
                          "external_sectors \"sectors.bin\"\n");
    ASSERT_NE(map_geometry, nullptr);
    EXPECT_EQ(your_side, 1);
    EXPECT_EQ(side_fog[2], 1);
    EXPECT_TRUE(map_definitions.small_version);
    const thex& h = hex_rows[1][2];
    EXPECT_EQ(h.ground_type, 5);
    EXPECT_EQ(h.height, 9);
    EXPECT_EQ(hex_rows[1][3].selection, 1);
    EXPECT_EQ(hex_rows[1][4].hex_kind, 2);
    // Column 1 had an empty word, so this is the default ground type, which is 1 and not 0.
    EXPECT_EQ(hex_rows[1][1].ground_type, 1);
    const tnode& n0 = node_rows[2][c0];
    EXPECT_EQ(n0.grass1, 7);
    EXPECT_EQ(n0.grass_flags, 2) << "bit 0 is cleared";
    EXPECT_EQ(n0.drawn_grass_flags, 2);
    // The word gives 1, and with the top two bits set 0x01 becomes 0xC1.
    EXPECT_EQ(node_rows[2][c0 + 1].grass2, 0xC1) << "the top two bits are set";
    EXPECT_EQ(node_rows[2][c0 + 1].texture, 9);
    ASSERT_EQ(environment_count, 1);
    EXPECT_EQ(environment_objects[1]->set, 1);
    EXPECT_EQ(environment_objects[1]->variant, 1);
}

// A base written in the older form, with its amounts and no "POOL" entries, gets a pool of its own.
TEST_F(WorldStateTest, OlderBasesGetAPoolEach) {
    TestWorld world(1, 1);
    free_world();
    Mode mode(false);
    // Neither base has a POOL entry, so the amounts and the side after each BASE go to a pool made
    // for that base: CANS 5 and SIDE 2 end in pool 1. The same words with no BASE before them are
    // errors in the damaged-file cases.
    read_world_state_data("", "BASES BASE 1 CANS 5 SIDE 2 BASE 2 OIL 3 XENORIUM 4 SIDE 6 END_OF_BASES");
    ASSERT_EQ(base_count, 2);
    ASSERT_EQ(pool_count, 2);
    EXPECT_EQ(bases[1]->pool, pools[1].get());
    EXPECT_EQ(bases[2]->pool, pools[2].get());
    EXPECT_EQ(pools[1]->cans, 5);
    EXPECT_EQ(pools[1]->side, 2);
    EXPECT_EQ(pools[2]->oil, 3);
    EXPECT_EQ(pools[2]->xenorium, 4);
    EXPECT_EQ(pools[2]->side, 6);
}

// The displayed objectives get a heading wherever the kind changes; a new objective ("N") is
// shown as such once and then becomes an old one ("O").
TEST_F(WorldStateTest, ObjectiveHeadingsFollowTheKinds) {
    TestWorld world(1, 1);
    free_world();
    Mode mode(false);
    // The kinds run 1, 1, 3, 1. Each is compared with the one just before it, so "d" gets a
    // heading again although kind 1 was shown already: 3 headings and 4 objectives make 7 lines.
    read_world_state_data("", "MISSION_OBJECTIVES_FULL 4 \"a\" 1 \"\" N \"b\" 1 \"\" S \"c\" 3 \"x\" O \"d\" 1 \"\" N");
    ASSERT_EQ(objective_lines.size(), 7u);
    const char16_t expected[] = {u'T', u'N', u'S', u'T', u'O', u'T', u'N'};
    for (size_t i = 0; i < objective_lines.size(); ++i) EXPECT_EQ(objective_lines[i][0], expected[i]) << i;
    // The line was built while the state was still N; the stored state is already O, so the next
    // display shows it as old.
    EXPECT_EQ(objective_lines[1], u"Na");
    EXPECT_EQ(mission_objectives[0].state, 'O');
    EXPECT_EQ(mission_objectives[1].state, 'S');
}

// Whatever wind a file holds, a read gives the fixed wind; the other random values come back.
TEST_F(WorldStateTest, ReadingRandomsFixesTheWind) {
    TestWorld world(1, 1);
    free_world();
    Mode mode(false);
    read_world_state_data("", "RANDOMS MICROLOGIC 3 4 5 6 RANDOM_SEED 3 77 WIND_TIME 1 2 3 "
                              "WIND_STRENGTH 1.5 2.5 3.5 WIND_SCATTER 9.0 END_OF_RANDOMS");
    EXPECT_EQ(search_credits, 4);
    EXPECT_EQ(first_stepped_unit, 5);
    EXPECT_EQ(random_seeds[3], 77u);
    EXPECT_EQ(wind_state.wind_time, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(wind_state.wind_strength, (std::array<double, 3>{1.5, 2.5, 3.5})) << "the wind goes on as saved";
    EXPECT_EQ(wind_state.wind_scatter, 9.0);
    // Refused are times that fall, as 5 to 4, or begin below 0, and strengths that are negative or
    // as high as 300. The section is read without a map, so the error can only come from these
    // values.
    for (const char* bad : {"WIND_TIME 3 2 1", "WIND_TIME -1 0 0", "WIND_TIME 0 5 4", "WIND_STRENGTH 1 2 300",
                            "WIND_STRENGTH 1 -2 3"}) {
        EXPECT_THROW(read_world_state_data("", std::string("RANDOMS ") + bad + " END_OF_RANDOMS"), ESaveStreamError) << bad;
    }
}

// A nodes image is checked as a whole before any node is touched: a bad one returns false without
// an exception and leaves the heights as they were.
TEST_F(WorldStateTest, NodesBinIsIgnoredWhenItIsNotOne) {
    TempDir dir(true);
    TestWorld world(6, 4);
    node_rows[1][1].height = 9;
    const std::string good = nodes_bin_bytes();
    // Each damaged image is cut from a copy, so good stays usable for the last check. The
    // replacement at offset 2 skips the two length bytes and hits the signature; the one at offset
    // 0 turns the length 12 into 11.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong signature", std::string(good).replace(2, 2, "XX")},
        {"wrong length", std::string(good).replace(0, 1, "\x0b")},
        {"short", good.substr(0, good.size() - 1)},
        {"empty", ""},
    };
    // The image holds 9 and the world now 3, so even a partly applied image would show. The good
    // image at the end brings the 9 back, which proves that it does reach this node.
    node_rows[1][1].height = 3;
    for (const auto& c : cases) {
        EXPECT_FALSE(apply_nodes_bin(c.bytes)) << c.what;
        EXPECT_EQ(node_rows[1][1].height, 3) << c.what;
    }
    EXPECT_TRUE(apply_nodes_bin(good));
    EXPECT_EQ(node_rows[1][1].height, 9);
}

// Damaged files: each gives a load error naming the fault, and leaves no map behind.
TEST_F(WorldStateTest, DamagedFilesGiveClearErrorsAndAClearedWorld) {
    // Cases that need a map begin with '+', which stands for this 6 by 4 header; the others must
    // fail without one or bring their own SIZE.
    const std::string head = "MAIN_DEFINITIONS SIZE 6 4 END_OF_MAIN_DEFINITIONS\n";
    // The error is a part of the expected message, not the whole of it. Many numbers lie just past
    // a limit, such as group 10 where fill_world uses group 9, so a limit moved by one makes a
    // case fail.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"MAIN_DEFINITIONS SIZE 0 4 END_OF_MAIN_DEFINITIONS", "Bad map size"},
        {"MAIN_DEFINITIONS SIZE 6 201 END_OF_MAIN_DEFINITIONS", "Bad map size"},
        {"MAIN_DEFINITIONS SIZE 6 4 SIZE 6 4", "SIZE given when a map exists"},
        {"HEXES LINE 1 1 1 \"\" END_OF_HEXES", "before SIZE"},
        {"+HEXES LINE 9 1 1 \"\" END_OF_HEXES", "outside the map"},
        {"+HEXES LINE 1 0 1 \"\" \"\" END_OF_HEXES", "outside the map"},
        {"+HEXES LINE 1 1 1 \"rK\" END_OF_HEXES", "Ground type"},
        {"+HEXES LINE 1 1 1 \"s7\" END_OF_HEXES", "Slope"},
        {"+NODES LINE 999 0 0 END_OF_NODES", "outside the map"},
        {"+ENVIROMENT ON_HEX 40 1 \"\" END_OF_ENVIROMENT", "outside the map"},
        {"+NOT_A_KEYWORD", "Unknown keyword found"},
        {"+UNITS", "Unknown keyword found"},
        {"+HEXES LINE 1 1 1 \"\" SIZE", "Unexpected keyword"},
        {"MAIN_DEFINITIONS PLAYER_NUMBER 9", "out of range"},
        {"MAIN_DEFINITIONS WAVES 51", "out of range"},
        {"MAIN_DEFINITIONS MAP_GBI \"..\\x\"", "plain relative"},
        {"MAIN_DEFINITIONS SIZE 6", "line"},
        {"RANDOMS RANDOM_SEED 23 1", "out of range"},
        {"MISSION_OBJECTIVES_FULL 1 \"a\" 4 \"\" N", "out of range"},
        {"MISSION_OBJECTIVES_FULL 1001", "out of range"},
        {"USER_INTERFACE NERLA_FLAG 3 T F", "Load error. (Excl.)"},
        {"USER_INTERFACE NUMBERED_GROUP 10 1 T 1", "out of range"},
        {"USER_INTERFACE NUMBERED_GROUP 1 2001 T", "out of range"},
        {"BASES BASE 51", "out of range"},
        {"BASES POOL 1 BASE 1 POOL_NUM 2", "out of range"},
        {"BASES CANS 5", "before POOL"},
        {"BASES SIDE 1", "before BASE"},
        {"BASES BASE 1 UNIT 2001", "out of range"},
        {"SPECS PARAMS 0 8", "before SIZE"},
        {"+SPECS PARAMS 401 8", "out of range"},
        {"+SPECS PARAMS 1 8 50 50 1", "out of range"},
        {"+SPECS UNITS 1 5", "out of range"},
        {"+SPECS FLAG 33", "out of range"},
        {"ATTITUDES PARAMS 9", "out of range"},
        {"TECHS PARAMS 73 1", "out of range"},
        {"TECHS RESEARCH 1 9 5", "out of range"},
        {"RESTRICTS PARAMS 0 41 0", "out of range"},
        {"RESTRICTS ARTIFACT 1 16 2 0 0", "out of range"},
        {"AREAS AREA 1", "before SIZE"},
        {"+AREAS AREA 51", "out of range"},
        {"+AREAS NAME \"x\"", "before AREA"},
        {"+AREAS AREA 1 LINES 0 0 1000 1", "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        // The '+' belongs to the table and not to the file format, so it is cut off before the
        // text is joined on.
        if (text[0] == '+') text = head + text.substr(1);
        Mode mode(false);
        // Written out instead of EXPECT_THROW because the message is checked too. An exception of
        // another type is not caught here and fails the test.
        try {
            read_world_state_data("", text);
            ADD_FAILURE() << "no error";
        } catch (const ESaveStreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Checked while the Mode is still alive, so the read itself must have cleaned up. A map
        // left behind would also spoil the next case, whose SIZE would then be refused for the
        // wrong reason.
        EXPECT_EQ(map_geometry, nullptr);
        EXPECT_EQ(environment_count, 0);
        EXPECT_EQ(area_count, 0);
        EXPECT_EQ(base_count, 0);
        EXPECT_FALSE(world_loading);
    }
}

// A binary world state cut short at every length fails cleanly.
TEST_F(WorldStateTest, TruncatedBinaryFails) {
    TempDir dir(true);
    std::string bytes;
    {
        TestWorld world(14, 12);
        fill_world();
        Mode mode(true);
        write_world_state("", "map.bin");
        bytes = read_back(dir, "map.bin");
    }
    // Tries the lengths 0, 7, 14 and so on, beginning with an empty input. Adding 1 to n instead
    // of subtracting 1 from the size keeps the unsigned comparison right for an empty string, and
    // the complete file, which would load, is never reached.
    for (size_t n = 0; n + 1 < bytes.size(); n += 7) {
        Mode mode(true);
        EXPECT_THROW(read_world_state_data("", bytes.substr(0, n)), ESaveStreamError) << n;
        EXPECT_EQ(map_geometry, nullptr);
    }
}

}  // namespace
}  // namespace vnta
