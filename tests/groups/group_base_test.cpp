// The Base group command: its plan (a missing depot first, complete buildings left alone,
// research of what the side may research), the work it hands out to builders, assistants,
// repairers and scientists, upgrades of complete buildings and laboratories, the lab finder, its
// end and its saved-game block.
#include "groups/group_base.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "base/save_stream.hpp"
#include "script/script_runner.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "support/task_helpers.hpp"
#include "support/mc_section.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {
namespace {

// A laboratory's extension as its record holds it: the type of the kind (255 none).
uint8_t extension_type(int32_t kind) { return kind == 255 ? 255 : test::test_btype(kind); }

using test::read_mc_section;
using test::task_letters;
using test::write_mc_section;
using test::TestWorld;

class BaseCommandTest : public ::testing::Test {
protected:
    BaseCommandTest() : saved_techs_(def_techs) { init_mc_pool(); }
    ~BaseCommandTest() override {
        init_mc_pool();
        def_techs = saved_techs_;
        save_binary_mode = false;
    }

    // A Base command of priority 0 made as McBase does.
    static tmc& make(std::initializer_list<pjednotka> units, std::vector<std::array<int16_t, 4>> buildings,
                     std::vector<uint8_t> research = {}, int8_t keep = 0) {
        const int32_t id = alloc_mc();
        EXPECT_GT(id, 0);
        tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
        mc.id = id;
        mc.kind = mc_kind_base;
        ZuveValueHolder list;
        set_var_empty_list(list.v);
        tzuvelistitem* tail = nullptr;
        for (pjednotka u : units) list_append_int(list.v, tail, u->id);
        mc_set_units(mc, list.v.payload.first, false);
        mc.base_buildings = std::move(buildings);
        mc.base_bytes = std::move(research);
        mc.params[1] = keep;
        return mc;
    }
    static int32_t slot(const tmc& mc) { return static_cast<int32_t>(&mc - mc_pool.data()); }
    static void step(const tmc& mc) { mc_base_step(slot(mc)); }
    static std::vector<const tmcbasenode*> nodes(const tmc& mc) {
        std::vector<const tmcbasenode*> v;
        for (const tmcbasenode* n = mc.base_nodes; n; n = n->next) v.push_back(n);
        return v;
    }
    // A complete building of the kind with its head on (x, y).
    pjednotka building(int32_t x, int32_t y, int32_t kind, uint8_t side = 1) { return world_.building(x, y, 0, side, kind); }

    TestWorld world_;

private:
    std::array<tdeftech, def_techs_last + 1> saved_techs_;
};

TEST_F(BaseCommandTest, AMissingDepotIsPlannedAloneAndTheRestAfterIt) {
    pjednotka eng1 = world_.person(2, 2, 1, class_engineer);
    pjednotka eng2 = world_.person(3, 2, 1, class_engineer);
    pjednotka soldier = world_.person(4, 2, 1, class_soldier);
    game_tick = 8;
    tmc& mc = make({soldier, eng1, eng2}, {{b_depot, 10, 10, 2}, {b_workshop, 20, 10, -1}, {b_lab_computer, 20, 20, 4}});
    step(mc);
    ASSERT_EQ(nodes(mc).size(), 1u);
    EXPECT_EQ(task_letters(eng1), "B");
    EXPECT_EQ(eng1->tasks->x, 10);
    EXPECT_EQ(eng1->tasks->y, 10);
    EXPECT_EQ(eng1->tasks->param1, test::test_btype(b_depot));
    EXPECT_EQ(eng1->tasks->param2, 2);
    EXPECT_EQ(nodes(mc)[0]->workers[1], eng1->id);
    EXPECT_EQ(task_letters(eng2), "");
    EXPECT_EQ(task_letters(soldier), "");

    // The depot stands: its node is done, and the next plan holds the other two. The workshop
    // goes to the free engineer with the tick's direction, the laboratory (a plain one first) to
    // the engineer that built the depot.
    building(10, 10, b_depot);
    step(mc);
    EXPECT_TRUE(nodes(mc).empty());
    free_unit_tasks(eng1);
    step(mc);
    const std::vector<const tmcbasenode*> plan = nodes(mc);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0]->target, b_workshop);
    EXPECT_EQ(plan[1]->target, b_lab);
    EXPECT_EQ(eng1->tasks->param1, test::test_btype(b_workshop));
    EXPECT_EQ(eng1->tasks->param2, 8 % 6);
    EXPECT_EQ(eng2->tasks->param1, test::test_btype(b_lab));
    EXPECT_EQ(eng2->tasks->x, 20);
    EXPECT_EQ(eng2->tasks->param2, 4);
}

TEST_F(BaseCommandTest, BuildingsAreWalkedDownToTheKindTheyAreBuiltFrom) {
    // A factory is built from a workshop; a cycle in the definitions ends the walk.
    def_buildings.buildings[test::test_btype(b_factory)].upgraded_from = b_workshop;
    pjednotka eng = world_.person(2, 2, 1, class_engineer);
    tmc& mc = make({eng}, {{b_factory, 10, 10, 0}});
    step(mc);
    EXPECT_EQ(eng->tasks->param1, test::test_btype(b_workshop));
    def_buildings.buildings[test::test_btype(b_workshop)].upgraded_from = b_factory;
    free_mc(mc.id);
    tmc& again = make({eng}, {{b_factory, 10, 10, 0}});
    step(again);
    EXPECT_EQ(task_letters(eng), "B");
}

TEST_F(BaseCommandTest, CompleteBuildingsAreLeftAloneAndDamagedOnesRepaired) {
    struct Case {
        int32_t hp;
        int32_t action;
        const char* expected;  // letters of the three engineers and the soldier
    };
    const Case cases[] = {
        {1000, 0, ""},        // nothing to do: the command ends
        {900, 0, "o o  "},    // two repairers
        {400, 18, "h h h h"},  // under construction: every member that can help
    };
    for (const Case& c : cases) {
        pjednotka b = building(10, 10, b_workshop);
        b->hp = c.hp;
        b->action = c.action;
        pjednotka e1 = world_.person(2, 2, 1, class_engineer);
        pjednotka e2 = world_.person(3, 2, 1, class_engineer);
        pjednotka e3 = world_.person(4, 2, 1, class_engineer);
        pjednotka s = world_.person(5, 2, 1, class_soldier);
        tmc& mc = make({e1, e2, e3, s}, {{b_workshop, 10, 10, 0}});
        const int32_t id = mc.id;
        step(mc);
        const std::string letters = task_letters(e1) + " " + task_letters(e2) + " " + task_letters(e3) + " " + task_letters(s);
        EXPECT_EQ(letters, std::string(c.expected).empty() ? "   " : c.expected) << c.hp;
        EXPECT_EQ(mc_exists(id), c.hp != 1000) << c.hp;
        if (c.hp != 1000) {
            EXPECT_EQ(e1->tasks->target, b);
            free_mc(id);
        }
        for (pjednotka u : {b, e1, e2, e3, s}) destroy_unit(u, false);
    }
}

TEST_F(BaseCommandTest, LaboratoriesAreUpgradedToTheListedKind) {
    def_buildings.buildings[test::test_btype(b_lab)].upgraded_to = b_lab_half;
    def_buildings.buildings[test::test_btype(b_lab_half)].upgraded_to = b_lab_full;
    def_buildings.buildings[test::test_btype(b_workshop)].upgraded_to = b_factory;
    struct Case {
        int32_t kind;        // standing building
        uint8_t extension;   // its first extension kind
        int32_t entry;       // listed kind
        const char* letters; // the building's tasks
        int32_t param;
    };
    const Case cases[] = {
        {b_lab, 255, b_lab_computer, "b", b_lab_computer},
        {b_lab_half, b_lab_xenorium, b_lab_computer, "b", b_lab_computer},
        {b_lab, 255, b_lab_half, "b", b_lab_half},
        {b_lab, b_lab_computer, b_lab_computer, "", 0},  // stands already: not planned
        {b_lab_full, 255, b_lab_computer, "", 0},        // no upgrade fits: finished
        {b_workshop, 255, b_factory, "b", b_factory},
        {b_depot, 255, b_factory, "", 0},                // another building: finished
    };
    for (const Case& c : cases) {
        pjednotka b = building(10, 10, c.kind);
        b->extension_kinds = {0, extension_type(c.extension), 255};
        pjednotka eng = world_.person(2, 2, 1, class_engineer);
        tmc& mc = make({eng}, {{static_cast<int16_t>(c.entry), 10, 10, 0}}, {}, 1);
        step(mc);
        EXPECT_EQ(task_letters(b), c.letters) << c.kind << " " << c.entry;
        if (b->tasks) {
            EXPECT_EQ(b->tasks->param1, c.param) << c.kind << " " << c.entry;
        }
        EXPECT_EQ(nodes(mc).size(), *c.letters ? 1u : 0u) << c.kind << " " << c.entry;
        EXPECT_EQ(task_letters(eng), "") << c.kind << " " << c.entry;
        free_mc(mc.id);
        destroy_unit(b, false);
        destroy_unit(eng, false);
    }
}

TEST_F(BaseCommandTest, AnIdleBuilderOnAnEmptySiteDropsTheNode) {
    pjednotka eng = world_.person(2, 2, 1, class_engineer);
    tmc& mc = make({eng}, {{b_workshop, 10, 10, 0}}, {}, 1);
    step(mc);
    ASSERT_EQ(task_letters(eng), "B");
    step(mc);  // still busy
    EXPECT_EQ(nodes(mc).size(), 1u);
    free_unit_tasks(eng);
    step(mc);
    EXPECT_TRUE(nodes(mc).empty());
    // Another side's person on the site finishes the node; one of the own side waits for it.
    pjednotka stranger = world_.person(10, 10, 2);
    step(mc);
    EXPECT_TRUE(nodes(mc).empty());
    destroy_unit(stranger, false);
    pjednotka own = world_.person(10, 10, 1);
    step(mc);
    EXPECT_EQ(nodes(mc).size(), 1u);
    EXPECT_EQ(task_letters(own), "");
}

TEST_F(BaseCommandTest, ResearchPlansTheRequirementFirstAndStaffsTheLab) {
    def_techs[5].lab = 9;
    def_techs[5].required = {0, 3, 0};
    def_techs[3].lab = 9;
    def_techs[3].required = {0, 2, 0};
    TestWorld::research(1, 2);
    side_techs[7][1].state = 0;  // not enabled: never planned
    TestWorld::research(1, 8);   // researched: never planned
    pjednotka lab = building(10, 10, b_lab);
    std::vector<pjednotka> sci;
    for (int32_t i = 0; i < 4; ++i) sci.push_back(world_.person(2 + i, 2, 1, class_scientistic));
    tmc& mc = make({sci[0], sci[1], sci[2], sci[3]}, {{b_lab, 10, 10, 0}}, {7, 8, 5, 0, 200});
    step(mc);
    ASSERT_EQ(nodes(mc).size(), 1u);
    EXPECT_EQ(nodes(mc)[0]->kind, mc_base_node_research);
    EXPECT_EQ(nodes(mc)[0]->x, 3);
    EXPECT_EQ(nodes(mc)[0]->target, lab->id);
    EXPECT_EQ(task_letters(lab), "i");
    EXPECT_EQ(lab->tasks->param1, 3);
    // The lab works: three scientists go in, the fourth stays free.
    free_unit_tasks(lab);
    lab->action = 26;
    step(mc);
    EXPECT_EQ(task_letters(sci[0]) + task_letters(sci[1]) + task_letters(sci[2]) + task_letters(sci[3]), "eee");
    EXPECT_EQ(sci[2]->tasks->target, lab);
    // Researched: the node ends and the next plan goes for technology 5 itself.
    TestWorld::research(1, 3);
    step(mc);
    EXPECT_TRUE(nodes(mc).empty());
    lab->action = 0;
    step(mc);
    ASSERT_EQ(nodes(mc).size(), 1u);
    EXPECT_EQ(nodes(mc)[0]->x, 5);
    EXPECT_EQ(lab->tasks->param1, 5);
}

TEST_F(BaseCommandTest, TheLabFinderWantsAnIdleFittingLaboratory) {
    struct Case {
        const char* what;
        int32_t lab_kind;
        uint8_t extension;
        uint8_t power;  // 0: no base
        int32_t action;
        bool found;
    };
    const Case cases[] = {
        {"basic, no base", 9, 255, 0, 0, true},
        {"basic, busy", 9, 255, 100, 26, false},
        {"special, powered", b_lab_computer, b_lab_computer, 100, 0, true},
        {"special, no power", b_lab_computer, b_lab_computer, 0, 0, false},
        {"special, other extension", b_lab_computer, b_lab_opto, 100, 0, false},
    };
    for (const Case& c : cases) {
        pjednotka idle_elsewhere = building(20, 20, b_lab);  // not on a listed hex
        pjednotka workshop = building(4, 10, b_workshop);     // listed, but no laboratory
        pjednotka lab = building(10, 10, b_lab_half);
        lab->extension_kinds = {0, extension_type(c.extension), 255};
        lab->action = c.action;
        if (c.power > 0) lab->base = static_cast<int16_t>(world_.base(1, c.power));
        tmc& mc = make({}, {{b_lab, 4, 10, 0}, {b_workshop, 99, 99, 0}, {b_lab_computer, 10, 10, 0}});
        EXPECT_EQ(mc_base_find_lab(mc, c.lab_kind), c.found ? lab : nullptr) << c.what;
        free_mc(mc.id);
        for (pjednotka u : {idle_elsewhere, workshop, lab}) destroy_unit(u, false);
        clear_bases();
    }
}

TEST_F(BaseCommandTest, EndsWithoutWorkOrMembersAndForgetsLeavingMembers) {
    ScriptRunner runner;
    runner.load("var done; on McDone(mc, how) do done := done ^ [[mc, how]];");
    pjednotka eng = world_.person(2, 2, 1, class_engineer);
    pjednotka helper = world_.person(3, 2, 1, class_engineer);
    tmc& keep = make({eng, helper}, {{b_workshop, 10, 10, 0}}, {}, 1);
    const int32_t keep_id = keep.id;
    step(keep);
    ASSERT_EQ(nodes(keep)[0]->workers[1], eng->id);
    // A member taken by a command of higher priority leaves its slot.
    tmc& other = make({}, {});
    other.priority = 5;
    mc_add_unit(slot(other), eng->id, 0);
    EXPECT_EQ(nodes(keep)[0]->workers[1], 0);
    free_unit_tasks(eng);
    step(keep);
    EXPECT_EQ(nodes(keep)[0]->workers[1], helper->id);
    // No members and nothing remembered: McDone with 1.
    mc_remove_unit(slot(keep), helper->id, 0);
    free_mc(other.id);  // eng goes back to the command that remembers it
    EXPECT_EQ(eng->mc_id, keep_id);
    mc_remove_unit(slot(keep), eng->id, 0);
    step(keep);
    EXPECT_FALSE(mc_exists(keep_id));
    // Nothing to do without option 1: McDone with 0.
    tmc& idle = make({eng}, {}, {});
    const int32_t idle_id = idle.id;
    step(idle);
    EXPECT_FALSE(mc_exists(idle_id));
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("done"), "[[" + std::to_string(keep_id) + ",1],[" + std::to_string(idle_id) + ",0]]");
}

TEST_F(BaseCommandTest, SavedBlockRoundTripsAndThePlanIsMadeAgain) {
    pjednotka eng = world_.person(2, 2, 1, class_engineer);
    tmc& mc = make({eng}, {{b_depot, 10, 10, -1}, {b_lab_opto, -3, 32767, 5}}, {3, 255}, 1);
    tmc& lists_only = make({}, {}, {9});
    lists_only.priority = -2;
    make({}, {}, {});  // empty lists: the block is written all the same
    step(mc);
    ASSERT_EQ(nodes(mc).size(), 1u);
    const std::string text = write_mc_section(false);
    EXPECT_NE(text.find("  SPECS\r\n  END_OF_SPECS\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  SPECS\r\n"
                        "    BUILDING 2\r\n"
                        "      0 10 10 -1\r\n"
                        "      15 -3 32767 5\r\n"
                        "    RESEARCH 2\r\n"
                        "      3\r\n"
                        "      255\r\n"
                        "  END_OF_SPECS\r\n"),
              std::string::npos)
        << text;
    for (bool binary : {false, true}) {
        const std::string first = write_mc_section(binary);
        init_mc_pool();
        read_mc_section(binary, first);
        EXPECT_EQ(write_mc_section(binary), first) << binary;
        const tmc& loaded = mc_pool[static_cast<size_t>(slot(mc))];
        EXPECT_EQ(loaded.base_nodes, nullptr);
        EXPECT_EQ(loaded.base_buildings.size(), 2u);
        EXPECT_EQ(loaded.params[1], 1);
    }
    // The first step after the load plans again.
    free_unit_tasks(eng);
    mc_step_all();
    EXPECT_EQ(nodes(mc_pool[static_cast<size_t>(slot(mc))]).size(), 1u);
    EXPECT_EQ(task_letters(eng), "B");
}

TEST_F(BaseCommandTest, DamagedBlocksAreRefused) {
    struct Case {
        std::string body;
        std::string error;
    };
    const std::string end = " END_OF_SPECS LAST END_OF_MC_COMMANDS";
    const Case cases[] = {
        {"BUILDING -1" + end, "Building count -1 outside 0..32767"},
        {"BUILDING 40000" + end, "Building count 40000 outside 0..32767"},
        {"BUILDING 1 1 2 3 40000" + end, "Building value 40000 outside -32768..32767"},
        {"RESEARCH 1 256" + end, "Technology 256 outside 0..255"},
        {"BUILDING 2 1 2 3 4", "Unexpected end of file"},
        {"RESEARCH 1 3 SIDE 1" + end, "Unexpected keyword 'SIDE'"},
        {"RESEARCH 1 3 BOGUS" + end, "Unknown keyword found"},
        {"RESEARCH 1 3 LAST END_OF_MC_COMMANDS", "Unexpected keyword 'LAST'"},
    };
    for (const Case& c : cases) {
        init_mc_pool();
        try {
            read_mc_section(false, "MC_COMMANDS IDENT 1 1 SPECS " + c.body);
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const ESaveStreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(mc_high_water, 0) << c.error;
    }
}

// The fuzz target's Base seeds: the full one is taken with both blocks in either order, the
// damaged one (a short building entry) refused.
TEST_F(BaseCommandTest, FuzzSeedsAreReadAsIntended) {
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" / "mc_commands";
    const std::string full = platform::read_file(corpus / "text_base.txt").value_or("");
    const std::string damaged = platform::read_file(corpus / "text_base_damaged.txt").value_or("");
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(damaged.empty());
    read_mc_section(false, "MC_COMMANDS " + full.substr(1));
    EXPECT_EQ(mc_pool[1].base_buildings.size(), 3u);
    EXPECT_EQ(mc_pool[1].base_bytes, (std::vector<uint8_t>{3, 5, 200}));
    EXPECT_EQ(mc_pool[2].base_buildings[0], (std::array<int16_t, 4>{35, 30, 30, 5}));
    EXPECT_EQ(mc_pool[2].base_bytes, std::vector<uint8_t>{7});
    EXPECT_EQ(mc_pool[4].kind, mc_kind_base);
    init_mc_pool();
    EXPECT_THROW(read_mc_section(false, "MC_COMMANDS " + damaged.substr(1)), ESaveStreamError);
}

}  // namespace
}  // namespace vnta
