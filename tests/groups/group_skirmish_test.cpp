// The Skirmish command: its saved block, its hooks, the planning step's tables (ranks, budget,
// pools, crate keys, production and research choices) and the orders it gives.
#include "groups/group_skirmish.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "groups/group_skirmish_planner.hpp"
#include "platform/files.hpp"
#include "base/save_stream.hpp"
#include "script/script_runner.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "support/mc_section.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"

namespace vnta {
namespace {

using test::TempDir;
using test::TestWorld;

// A chain of integers kept alive for the test.
struct Ints {
    ZuveValueHolder h;
    explicit Ints(std::initializer_list<int32_t> values) {
        set_var_empty_list(h.v);
        tzuvelistitem* tail = nullptr;
        for (int32_t v : values) list_append_int(h.v, tail, v);
    }
    // The pointer leads into the chain held by h, so the Ints object must live through the call
    // that gets it.
    const tzuvelistitem* first() const { return h.v.payload.first; }
};

// The letters of a unit's task list, with the target's id, x, y and the two values where set.
std::string tasks_of(const tclovek* u) {
    // For example, "e@7 !:4" is a task 'e' with unit 7 as target, followed by a task '!' whose
    // first value is 4. Fields that are zero are left out, so a value of 0 cannot be told from one
    // that was not set.
    std::string out;
    for (const ttasknode* t = u->tasks; t; t = t->next) {
        if (!out.empty()) out += ' ';
        out += static_cast<char>(t->letter);
        if (t->target) out += "@" + std::to_string(t->target->id);
        // One coordinate other than zero is enough to print both, so x 0 and y 5 give "(0,5)".
        if (t->x || t->y) out += "(" + std::to_string(t->x) + "," + std::to_string(t->y) + ")";
        if (t->param1) out += ":" + std::to_string(t->param1);
        if (t->param2) out += "/" + std::to_string(t->param2);
    }
    return out;
}

// The fixture starts each test with an empty command pool and gives back the technology table,
// which the research test changes. The tests either run a whole planning step through plan() and
// read the shared work area, or drive the hooks and setters directly.
class SkirmishTest : public ::testing::Test {
protected:
    SkirmishTest() : saved_techs_(def_techs) { init_mc_pool(); }
    ~SkirmishTest() override {
        // This runs before world_ is destroyed, so the commands are gone before their member
        // units.
        init_mc_pool();
        def_techs = saved_techs_;
        // The form of saving is a global switch, so it is reset here whatever form the last
        // section of a test used.
        save_binary_mode = false;
    }

    // A Skirmish command made as McSkirmish does.
    static int32_t skirmish(std::initializer_list<pjednotka> units = {}) {
        const int32_t id = alloc_mc();
        tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
        mc.id = id;
        mc.kind = mc_kind_skirmish;
        ZuveValueHolder list;
        set_var_empty_list(list.v);
        tzuvelistitem* tail = nullptr;
        for (pjednotka u : units) list_append_int(list.v, tail, u->id);
        // The members are in place before the Skirmish record is created, and the side and the
        // depot are left to the test.
        mc_set_units(mc, list.v.payload.first, false);
        mc_skirmish_create(id % 256);
        return id;
    }
    static tmcskirmish& rec(int32_t id) { return *mc_pool[static_cast<size_t>(id % 256)].skirmish; }
    // This runs one planning step at once, where mc_skirmish_step needs fifteen calls to reach it.
    // The worker number it reports is dropped; the result is false when no member can be planned
    // for.
    static bool plan(int32_t id) {
        int32_t worker = 0;
        return mc_skirmish_plan(id % 256, worker);
    }
    // The position counts from 1, while the position table of the command counts from 0: position
    // 1 means positions[kind list][0].
    static void building_item(tmcskirmish& s, int32_t kind, int32_t position) {
        tmcsitem it;
        it.type = mcs_item_building;
        it.byte_value = static_cast<uint8_t>(kind);
        it.int16_value = static_cast<int16_t>(position);
        s.strategy.push_back(it);
    }
    static void item(tmcskirmish& s, uint8_t type, int32_t value, int16_t second = 0) {
        tmcsitem it;
        it.type = type;
        // Research keeps its number in the 16-bit field and the other types used here keep theirs
        // in the 32-bit one. Writing to the wrong field would leave the number that is read at its
        // initial value.
        if (type == mcs_item_research) it.int16_value = static_cast<int16_t>(value);
        else it.int32_value = value;
        it.int16_value2 = second;
        s.strategy.push_back(it);
    }
    // The demand of the last planning step about a unit (as target or building), nil for none.
    static const tmcdemand* demand_on(const tclovek* u) {
        // The work area is shared by all planning steps, so the returned pointer describes the
        // last one and must be fetched again after another plan(). If several demands name the
        // unit, the first is returned.
        const tmcsworkarea& w = mcs_work_area();
        for (int32_t i = 0; i < w.demand_count; ++i)
            if (w.demands[static_cast<size_t>(i)].target == u || w.demands[static_cast<size_t>(i)].building == u)
                return &w.demands[static_cast<size_t>(i)];
        return nullptr;
    }
    // Only the first demand of the kind is returned, in the order of the table.
    static const tmcdemand* demand_of_kind(uint8_t kind) {
        const tmcsworkarea& w = mcs_work_area();
        for (int32_t i = 0; i < w.demand_count; ++i)
            if (w.demands[static_cast<size_t>(i)].kind == kind) return &w.demands[static_cast<size_t>(i)];
        return nullptr;
    }
    // A depot of side 1 with its base; persons of class type 1 as members.
    pjednotka depot_with_base(int32_t x = 10, int32_t y = 10) {
        pjednotka d = world_.building(x, y, 0, 1, b_depot);
        // The base belongs to this depot. Tests that add a factory, mine or laboratory copy
        // depot->base into it, which puts the building into the same base.
        world_.base(1, 100, 100, d);
        return d;
    }
    std::vector<pjednotka> soldiers(int32_t n, int32_t x = 20, int32_t y = 20) {
        std::vector<pjednotka> out;
        // The persons stand in rows of ten, so no two share a hex: with the default corner the
        // eleventh is at (20, 21).
        for (int32_t i = 0; i < n; ++i) out.push_back(world_.person(x + i % 10, y + i / 10, 1));
        return out;
    }
    // This does the work of skirmish() for a number of units known only at run time, which an
    // initializer list cannot hold. The members are set after the creation here.
    static int32_t skirmish_of_units(const std::vector<pjednotka>& units) {
        const int32_t id = skirmish();
        tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
        ZuveValueHolder list;
        set_var_empty_list(list.v);
        tzuvelistitem* tail = nullptr;
        for (pjednotka u : units) list_append_int(list.v, tail, u->id);
        mc_set_units(mc, list.v.payload.first, false);
        return id;
    }

    TestWorld world_;

private:
    std::array<tdeftech, def_techs_last + 1> saved_techs_;
};

// ---- Saved block ----

using test::read_mc_section;
using test::write_mc_section;


TEST_F(SkirmishTest, KindBlockRoundTripsInBothForms) {
    pjednotka a = world_.person(5, 5, 1, class_engineer);
    const int32_t id = skirmish({a});
    const int32_t slot = id % 256;
    tmcskirmish& s = rec(id);
    s.side = 1;
    s.nation = 2;
    s.depot = 7;
    s.tick_counter = 4;
    s.positions[0][0] = {10, 11, 2};
    s.positions[3][4] = {12, 13, mcs_skip_direction};
    // The lists differ in length, so a wrong count in the saved block shifts what is read after
    // it.
    Ints chassis{1, 2}, engines{1}, controls{1, 3}, weapons{4, 5, 6, 7, 8}, kinds{31, 32}, fw{9};
    // Template number 0 asks for the first free one and returns its number, here 1. The next call
    // names template 5 itself and leaves 2 to 4 unused, so the block also has to keep gaps.
    EXPECT_EQ(mc_skirmish_set_vehicles(slot, 0, chassis.first(), engines.first(), controls.first(), weapons.first(), 3), 1);
    EXPECT_EQ(mc_skirmish_set_vehicles(slot, 5, chassis.first(), engines.first(), controls.first(), weapons.first(), -1), 5);
    intlist_add(s.vehicle_slots[5].built, 99);
    EXPECT_EQ(mc_skirmish_set_fortification(slot, 0, kinds.first(), fw.first()), 1);
    // From here seven items of different types are added, so each way of storing an item's values
    // is written and read back.
    building_item(s, 2, 1);
    item(s, mcs_item_fort, 1, 3);
    item(s, mcs_item_fort_upgrade, 1, 4);
    item(s, mcs_item_vehicles, 5, 2);
    item(s, mcs_item_research, 9);
    item(s, mcs_item_reserve, 50);
    item(s, mcs_item_lower, 2);
    mc_skirmish_park_unit(slot, 44, true);
    mc_skirmish_set_parking(slot, 6);
    // Lists 2 and 7 are filled and those between them stay empty, so the number of each list has
    // to be saved with it.
    intlist_add(s.crate_lists[2], mcs_hex_code(3, 4));
    intlist_add(s.crate_lists[7], mcs_hex_code(5, 6));
    s.need_crates = true;
    const std::string text = write_mc_section(false);
    EXPECT_NE(text.find("TASKS\r\n"), std::string::npos) << text;
    const size_t end_of_tasks = text.find("END_OF_TASKS");
    ASSERT_NE(end_of_tasks, std::string::npos);
    // END_OF_TASKS has 12 characters, so this looks at the two characters right after the word.
    EXPECT_NE(text.substr(end_of_tasks + 12, 2), "\r\n") << text;  // the next item follows on its line
    EXPECT_NE(text.find("VEHICLE 1 1"), std::string::npos);
    EXPECT_NE(text.find("AREA 0 1 6"), std::string::npos);
    // Each pass writes the command, reads it into an empty pool and writes it again; equal output
    // shows that reading loses nothing that is written. The second pass starts from what the text
    // form restored.
    for (bool binary : {false, true}) {
        const std::string first = write_mc_section(binary);
        init_mc_pool();
        read_mc_section(binary, first);
        EXPECT_EQ(write_mc_section(binary), first) << binary;
        // The pool has been emptied and filled again, so the record is looked up by its slot and
        // no longer through s.
        const tmcskirmish* back = skirmish_of(slot);
        ASSERT_NE(back, nullptr);
        // Comparing two outputs cannot show a field that the writer itself leaves out, so some
        // values are checked directly as well.
        EXPECT_EQ(back->strategy.size(), 7u);
        EXPECT_EQ(back->positions[3][4].direction, mcs_skip_direction);
        EXPECT_TRUE(back->vehicle_slots[5].used);
        EXPECT_EQ(back->vehicle_slots[5].built.values[1], 99);
        EXPECT_TRUE(back->need_crates);
    }
}

TEST_F(SkirmishTest, SavesNamingPlacesOutsideTheTablesAreRefused) {
    struct Case {
        const char* block;
        const char* error;
    };
    // Each block breaks one rule. Note that template 0 is refused in a save, although the setter
    // takes 0 as a request for a free template.
    const Case cases[] = {
        {"BUILDING 12 1 1 1 1", "Position list 12 outside 0..11"},
        {"BUILDING -1 1 1 1 1", "Position list -1 outside 0..11"},
        {"BUILDING 0 16", "Position count 16 outside 0..15"},
        {"VEHICLE 21 1 0 0 0 0 0 0", "Vehicle template 21 outside 1..20"},
        {"VEHICLE 0 1 0 0 0 0 0 0", "Vehicle template 0 outside 1..20"},
        {"TURRET_WEAPON 11 2 0 0", "Fortification template 11 outside 1..10"},
        {"TASKS BUILDING 1 2 SIDE 1", "Unexpected keyword 'SIDE'"},
        {"BOGUS", "Unknown keyword found"},
        {"VEHICLE 1 1 2001", "List count 2001 outside 0..2000"},
    };
    for (const Case& c : cases) {
        init_mc_pool();
        try {
            // IDENT 1 7 opens a Skirmish in slot 1, and the block under test becomes its contents.
            read_mc_section(false, std::string("MC_COMMANDS IDENT 1 7 SPECS ") + c.block + " END_OF_SPECS LAST END_OF_MC_COMMANDS");
            ADD_FAILURE() << "accepted: " << c.block;
        } catch (const ESaveStreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // A refused block leaves no half-read command behind in the pool.
        EXPECT_EQ(mc_high_water, 0);
    }
    // The lenient items the block keeps: an unknown used mark, a crate list outside 1..7 read as
    // nothing, UNITS and AREA skipping their list unless their number is 0.
    init_mc_pool();
    // VEHICLE 2 carries the unknown used mark 3. UNITS 1 and AREA 1 have no list after them; if
    // the reader tried to take one, it would run into the next keyword. CRATE 7 1 5 is list 7 with
    // one value, 5.
    read_mc_section(false, "MC_COMMANDS IDENT 1 7 SPECS VEHICLE 2 3 0 0 0 0 0 0 UNITS 1 AREA 1 CRATE 7 1 5 "
                        "END_OF_SPECS LAST END_OF_MC_COMMANDS");
    ASSERT_NE(skirmish_of(1), nullptr);
    EXPECT_FALSE(skirmish_of(1)->vehicle_slots[2].used);
    EXPECT_EQ(skirmish_of(1)->crate_lists[7].count, 1);
}

// The fuzz target's Skirmish seeds: the full one reaches every item and is stepped into a
// planning step, the damaged one is refused.
TEST_F(SkirmishTest, FuzzSeedsAreReadAsIntended) {
    // Three steps up from this source file lead to the directory that holds both tests and fuzz,
    // so the test needs the source tree when it runs.
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" / "mc_commands";
    pjednotka member = world_.person(3, 3, 1, class_engineer);
    // The seeds are fixed files that cannot follow a changing unit number, so the member must come
    // out as unit 1.
    ASSERT_EQ(member->id, 1);
    for (const char* name : {"skirmish_full.txt", "skirmish_damaged.txt"}) {
        const std::string bytes = platform::read_file(corpus / name).value_or("");
        ASSERT_FALSE(bytes.empty()) << name;
        init_mc_pool();
        const bool damaged = std::string(name).find("damaged") != std::string::npos;
        try {
            // The first byte of a seed is not part of the section text, so it is cut off and the
            // section's opening word is put in front of the rest.
            read_mc_section(false, "MC_COMMANDS " + bytes.substr(1));
            // Getting this far means that the block was accepted, which is right only for the full
            // seed.
            EXPECT_FALSE(damaged) << name;
            const tmcskirmish* s = skirmish_of(5);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->strategy.size(), 7u);
            EXPECT_EQ(s->positions[0][1].direction, mcs_skip_direction);
            EXPECT_TRUE(s->vehicle_slots[1].used);
            EXPECT_EQ(s->vehicle_slots[1].slot_parking.area, 6);
            EXPECT_FALSE(s->vehicle_slots[4].used);
            EXPECT_EQ(s->parked.count, 2);
            EXPECT_EQ(s->crate_lists[7].values[1], 5126);
            EXPECT_TRUE(s->need_crates);
            mc_step_all();  // the 15th tick: a planning step
            // The counter starts again from 0 after a planning step, so a 0 here proves that the
            // single call above reached one.
            EXPECT_EQ(skirmish_of(5)->tick_counter, 0);
            EXPECT_EQ(skirmish_of(5)->side, 1);
        } catch (const ESaveStreamError& e) {
            EXPECT_TRUE(damaged) << name << ": " << e.what();
        }
    }
}

// ---- Configuration ----

TEST_F(SkirmishTest, TemplatesAndParking) {
    const int32_t id = skirmish();
    const int32_t slot = id % 256;
    Ints one{1};
    // A missing list gives 0 and leaves the template that would have been taken not in use.
    EXPECT_EQ(mc_skirmish_set_vehicles(slot, 0, one.first(), nullptr, one.first(), one.first(), -1), 0);
    EXPECT_FALSE(rec(id).vehicle_slots[1].used);
    // The numbers come out as 1 to 20 without a gap, so the failed call above has used up none.
    for (int32_t t = 1; t <= 20; ++t)
        EXPECT_EQ(mc_skirmish_set_vehicles(slot, 0, one.first(), one.first(), one.first(), one.first(), -1), t);
    // With all twenty in use there is no free template to hand out, and 21 lies past the last one.
    // Both are answered with 0 and not with an error.
    EXPECT_EQ(mc_skirmish_set_vehicles(slot, 0, one.first(), one.first(), one.first(), one.first(), -1), 0);
    EXPECT_EQ(mc_skirmish_set_vehicles(slot, 21, one.first(), one.first(), one.first(), one.first(), -1), 0);
    // A named template with a missing list is taken out of use.
    EXPECT_EQ(mc_skirmish_set_vehicles(slot, 7, nullptr, one.first(), one.first(), one.first(), -1), 0);
    EXPECT_FALSE(rec(id).vehicle_slots[7].used);
    // Fortifications follow the same rules with ten templates: 0 once all are taken and 0 for
    // number 11.
    for (int32_t f = 1; f <= 10; ++f) EXPECT_EQ(mc_skirmish_set_fortification(slot, 0, one.first(), one.first()), f);
    EXPECT_EQ(mc_skirmish_set_fortification(slot, 0, one.first(), one.first()), 0);
    EXPECT_EQ(mc_skirmish_set_fortification(slot, 11, one.first(), one.first()), 0);
    for (int32_t n : {4, 5, 4}) mc_skirmish_park_unit(slot, n, true);
    // Unit 4 was parked twice, yet one removal leaves no trace of it and only unit 5 remains.
    mc_skirmish_park_unit(slot, 4, false);
    EXPECT_EQ(rec(id).parked.count, 1);
    EXPECT_EQ(rec(id).parked.values[1], 5);
}

// ---- Hooks ----

TEST_F(SkirmishTest, VehiclesGoToTheNearerDepotAndTheirTemplates) {
    ScriptRunner runner;
    runner.load("var log; on McSVehicleAdded(v, mc, n, t) do log := log ^ [[v, mc, n, t]];");
    runner.run_ticks(1);
    pjednotka far_depot = world_.building(30, 30, 0, 1, b_depot);
    pjednotka near_depot = world_.building(8, 8, 0, 1, b_depot);
    // The command of the far depot is made first, so simply taking the first command would choose
    // wrongly. The vehicles appear around (10, 6), close to the depot at (8, 8).
    const int32_t far = skirmish();
    const int32_t near = skirmish();
    for (int32_t id : {far, near}) rec(id).side = 1;
    rec(far).depot = far_depot->id;
    rec(near).depot = near_depot->id;
    Ints chassis{1}, engines{1}, controls{1}, weapons{2, 3};
    for (int32_t id : {far, near}) {
        // Both templates accept the same parts, so the parts cannot decide between them; only the
        // item in the main list makes template 2 come first.
        mc_skirmish_set_vehicles(id % 256, 1, chassis.first(), engines.first(), controls.first(), weapons.first(), -1);
        mc_skirmish_set_vehicles(id % 256, 2, chassis.first(), engines.first(), controls.first(), weapons.first(), -1);
    }
    item(rec(near), mcs_item_vehicles, 2, 3);
    std::string expected;
    for (int32_t n = 1; n <= 4; ++n) {
        pjednotka v = world_.vehicle(10, 5 + n, 0, 1, {1, engine_combustion, control_manual, 2});
        mc_skirmish_vehicle_built(v);
        const int32_t t = n <= 3 ? 2 : 1;  // three for the item, then the first template that accepts
        // The count runs separately for each template: 1, 2, 3 for template 2, then 1 again when
        // the fourth vehicle goes to template 1.
        const int32_t count = n <= 3 ? n : 1;
        expected += std::string(expected.empty() ? "" : ",") + "[" + std::to_string(v->id) + "," + std::to_string(near) +
                    "," + std::to_string(count) + "," + std::to_string(t) + "]";
    }
    EXPECT_EQ(runner.text("log"), "[" + expected + "]");
    // Each vehicle that is added is also put on the command's parked list.
    EXPECT_EQ(rec(near).parked.count, 4);
    EXPECT_EQ(rec(far).parked.count, 0);
    // A vehicle no template accepts goes nowhere.
    mc_skirmish_vehicle_built(world_.vehicle(12, 12, 0, 1, {1, engine_combustion, control_manual, 9}));
    EXPECT_EQ(rec(near).parked.count, 4);
}

TEST_F(SkirmishTest, NeedCratesTurnsOnWithTheFirstCrateWorkerAndOff) {
    ScriptRunner runner;
    runner.load("var log; on McSNeedCrates(mc, u) do log := log ^ [[mc, u]];");
    runner.run_ticks(1);
    pjednotka depot = depot_with_base();
    pjednotka engineer = world_.person(12, 12, 1, class_engineer);
    const int32_t id = skirmish({engineer});
    rec(id).depot = depot->id;
    // Fifteen steps make one planning step, the place where the need for crates is decided.
    for (int32_t i = 0; i < 15; ++i) mc_skirmish_step(id % 256);
    EXPECT_TRUE(rec(id).need_crates);
    // A crate becomes known: the need ends.
    world_.crate(14, 14, 1, 3);
    // The crate has to be on one of the command's lists, and its code must name the hex on which
    // the crate lies.
    intlist_add(rec(id).crate_lists[3], mcs_hex_code(14, 14));
    for (int32_t i = 0; i < 15; ++i) mc_skirmish_step(id % 256);
    EXPECT_FALSE(rec(id).need_crates);
    // The event is sent once for each change: first with the worker for whom crates are missing,
    // then with 0 when the need ends.
    EXPECT_EQ(runner.text("log"), "[[" + std::to_string(id) + "," + std::to_string(engineer->id) + "],[" +
                                      std::to_string(id) + ",0]]");
}

TEST_F(SkirmishTest, CollectTasksMoveTheirHexToTheCollectedList) {
    pjednotka engineer = world_.person(12, 12, 1, class_engineer);
    const int32_t id = skirmish({engineer});
    const int32_t code = mcs_hex_code(14, 15);
    intlist_add(rec(id).crate_lists[4], code);
    // The hex is put on two lists on purpose, to show that it is taken off each of them and not
    // just off the first.
    intlist_add(rec(id).crate_lists[6], code);
    ttasknode* t = set_single_task(engineer, 0);
    t->letter = 's';
    t->x = 14;
    t->y = 15;
    // The engineer is a member of the command, which ties his task 's' at (14, 15) to the lists of
    // this command.
    mc_unit_task_check(engineer);
    EXPECT_EQ(rec(id).crate_lists[4].count, 0);
    EXPECT_EQ(rec(id).crate_lists[6].count, 0);
    EXPECT_TRUE(intlist_contains(code, rec(id).crate_lists[7]));
}

// ---- Planner ----

TEST_F(SkirmishTest, RanksGivePrioritiesAndALowerItemSkipsRanks) {
    // The priority is 1.25 to the power of 100 less the rank, so each rank is worth 1.25 times the
    // next one. It is not cut off at rank 100: rank 105 gives the power -5.
    EXPECT_DOUBLE_EQ(mcs_rank_priority(1), std::pow(1.25, 99));
    EXPECT_DOUBLE_EQ(mcs_rank_priority(105), std::pow(1.25, -5));
    pjednotka depot = depot_with_base();
    const int32_t id = skirmish_of_units(soldiers(12));  // 12 / 6 = 2 build demands and one more
    tmcskirmish& s = rec(id);
    s.depot = depot->id;
    std::vector<pjednotka> sites;
    for (int32_t p = 0; p < 3; ++p) {
        pjednotka w = world_.building(20 + 3 * p, 5, 0, 1, b_workshop);
        w->action = 18;
        // The positions name buildings that already stand there, so the demands carry them as
        // targets and demand_on can find them.
        s.positions[2][static_cast<size_t>(p)] = {static_cast<int16_t>(w->x), static_cast<int16_t>(w->y), 0};
        sites.push_back(w);
    }
    building_item(s, b_workshop, 1);
    building_item(s, b_workshop, 2);
    item(s, mcs_item_lower, 2);  // the script value 3
    building_item(s, b_workshop, 3);
    ASSERT_TRUE(plan(id));
    // These are ranks 1, 2 and 6. After two buildings rank 3 would follow; the lower item with the
    // stored value 2 moves it on by 2 + 1 = 3.
    const double expected[] = {std::pow(1.25, 99), std::pow(1.25, 98), std::pow(1.25, 94)};
    for (size_t i = 0; i < 3; ++i) {
        const tmcdemand* d = demand_on(sites[i]);
        ASSERT_NE(d, nullptr) << i;
        EXPECT_DOUBLE_EQ(d->priority, expected[i]) << i;
    }
}

// The main list's errors that the planning step passes over go to the editor's hook with the
// 1-based number of their entry; an entry marked to be skipped is none.
TEST_F(SkirmishTest, MainListErrorsAreToldWithTheirEntry) {
    std::vector<std::pair<std::string, int32_t>> told;
    // The hook is global and holds a reference to told, so it must be taken off before told goes
    // out of scope.
    mc_skirmish_error_hook = [&told](std::string_view message, int32_t entry) { told.emplace_back(message, entry); };
    pjednotka depot = depot_with_base();
    const int32_t id = skirmish_of_units(soldiers(6));
    tmcskirmish& s = rec(id);
    s.depot = depot->id;
    // The items count positions from 1, so positions[2][0] is entry 1, the mark at index 2 is
    // entry 3 and the hex off the map is entry 4. Index 1 is not set and makes entry 2 the empty
    // one.
    s.positions[2][0] = {30, 30, 0};                 // a site
    s.positions[2][2] = {31, 31, mcs_skip_direction};  // skipped
    s.positions[2][3] = {5000, 3, 0};                // off the map
    building_item(s, 40, 1);          // 1: a kind without a position list
    building_item(s, b_workshop, 0);  // 2: no entry 0
    building_item(s, b_workshop, 16); // 3: nor 16
    building_item(s, b_workshop, 2);  // 4: an empty entry
    building_item(s, b_workshop, 3);  // skipped
    building_item(s, b_workshop, 4);  // 6: off the map
    building_item(s, b_workshop, 1);
    ASSERT_TRUE(plan(id));
    // The skipped fifth item is silent but still counted, so the error after it has number 6.
    // "Totally out" stands for a number outside 1 to 15, and the shorter message for an entry in
    // range that cannot be used. The valid seventh item reports nothing.
    EXPECT_EQ(told, (std::vector<std::pair<std::string, int32_t>>{{"Unsupported kind of building.", 1},
                                                                   {"Totally out of building position list.", 2},
                                                                   {"Totally out of building position list.", 3},
                                                                   {"Out of building position list.", 4},
                                                                   {"Out of building position list.", 6}}));
    mc_skirmish_error_hook = nullptr;
}

TEST_F(SkirmishTest, AShortItemLiftsTheCrateDemandToItsRank) {
    // A workshop now costs 80 cans. The stock of 100 set below covers the first one and leaves too
    // little for the second.
    def_buildings.buildings[test::test_btype(b_workshop)].costs = {0, 80, 0, 0};
    pjednotka depot = depot_with_base();
    pools[1]->cans = 100;
    const int32_t id = skirmish_of_units(soldiers(6));
    tmcskirmish& s = rec(id);
    s.depot = depot->id;
    s.positions[2][0] = {20, 5, 0};
    s.positions[2][1] = {25, 5, 0};
    building_item(s, b_workshop, 1);
    building_item(s, b_workshop, 2);
    ASSERT_TRUE(plan(id));
    const tmcdemand* crates = demand_of_kind(mcs_demand_crates);
    ASSERT_NE(crates, nullptr);
    // The second workshop is the one that falls short, so fetching crates becomes as urgent as
    // that item. The item number below counts from 0, so 1 is the second entry.
    EXPECT_DOUBLE_EQ(crates->priority, mcs_rank_priority(2));
    EXPECT_EQ(crates->item, 1);
    // Both workshops are charged although only one can be paid for, so the budget goes down to -60
    // and is not held at 0.
    EXPECT_EQ(mcs_work_area().budget[1], 100 - 160);
    int32_t sites = 0;
    // Build demands without a definition are passed over, since they name no new building. Only
    // the workshop that can be paid for remains.
    for (int32_t i = 0; i < mcs_work_area().demand_count; ++i)
        if (mcs_work_area().demands[static_cast<size_t>(i)].kind == mcs_demand_build &&
            mcs_work_area().demands[static_cast<size_t>(i)].definition != 0)
            ++sites;
    EXPECT_EQ(sites, 1);
}

TEST_F(SkirmishTest, MembersInNoPoolPlanNothing) {
    struct Case {
        const char* what;
        uint8_t side;
        bool vehicle;
        uint8_t cls_or_weapon;
    };
    // The last column is read as a weapon for a vehicle and as a class for a person.
    const Case cases[] = {
        {"a noble", 1, false, 10},
        {"a tiger", 1, false, class_tiger},
        {"a vehicle with a gun", 1, true, 2},
        {"a soldier of side 0", 0, false, class_soldier},
    };
    int32_t x = 3;
    for (const Case& c : cases) {
        init_mc_pool();
        // Each unit gets its own column, because the units of earlier cases stay in the world when
        // the pool is emptied.
        x += 3;
        pjednotka u = c.vehicle ? world_.vehicle(x, 5, 0, c.side, {1, engine_combustion, control_computer, c.cls_or_weapon})
                                : world_.person(x, 6, c.side, c.cls_or_weapon);
        const int32_t id = skirmish({u});
        // The flag is set beforehand so that a planning step that clears it would show. With
        // nobody to plan for, the step returns false and leaves it as it was.
        rec(id).need_crates = true;
        EXPECT_FALSE(plan(id)) << c.what;
        EXPECT_TRUE(rec(id).need_crates) << c.what;
        EXPECT_EQ(u->tasks, nullptr) << c.what;
    }
}

TEST_F(SkirmishTest, EqualCrateKeysPutTheHexReadLaterFirst) {
    pjednotka depot = depot_with_base(10, 10);
    const int32_t id = skirmish_of_units(soldiers(4));
    tmcskirmish& s = rec(id);
    s.depot = depot->id;
    const int32_t list1 = mcs_hex_code(15, 10);  // distance 5, key 6
    const int32_t list2 = mcs_hex_code(14, 10);  // distance 4, key 6
    const int32_t far6 = mcs_hex_code(11, 10);   // distance 1, key 15
    intlist_add(s.crate_lists[1], list1);
    intlist_add(s.crate_lists[2], list2);
    intlist_add(s.crate_lists[6], far6);
    ASSERT_TRUE(plan(id));
    const tmcsworkarea& w = mcs_work_area();
    ASSERT_EQ(w.candidate_count, 3);
    // The smaller key comes first. The first two hexes tie at 6, and the one from list 2, which is
    // read after list 1, goes ahead of the other. The nearest hex is last, because being on list 6
    // raises its key to 15.
    EXPECT_EQ(w.candidates[0].hex, list2);
    EXPECT_EQ(w.candidates[1].hex, list1);
    EXPECT_EQ(w.candidates[2].hex, far6);
    EXPECT_EQ(w.candidates[2].weight, 5);
    // Hexes that can be collected from are known, so no need for crates is raised.
    EXPECT_FALSE(s.need_crates);
}

// The definitions set here let template 1 pass every test except the one a test is about: the
// weights stay under their limits and the stock is ample. The main list asks for two vehicles of
// it.
class SkirmishProduction : public SkirmishTest {
protected:
    // Chassis 1 and engine 3 (xenorite) with weapon 2; the factory needs no extension.
    void SetUp() override {
        def_vehicles.chassis[1].weight = 10;
        def_vehicles.chassis[1].costs = {0, 10, 0, 5};
        // The limits of 100 are far above the chassis weight of 10, so weight does not rule out an
        // engine; the control and the weapon get the same limit.
        for (int32_t e = 1; e <= 3; ++e) def_vehicles.engines[static_cast<size_t>(e)].weight_max = 100;
        def_vehicles.controls[1].weight_max = 100;
        def_vehicles.weapons[2].weight_max = 100;
        for (int32_t w = 1; w <= 3; ++w) def_vehicles.weapons[static_cast<size_t>(w)].nation = 0;
        def_vehicles.chassis[1].nation = 0;
        depot_ = depot_with_base();
        id_ = skirmish_of_units(soldiers(6));
        rec(id_).depot = depot_->id;
        // Engine 3 is the only one offered, so the planner cannot fall back on an engine that
        // needs no xenorite.
        Ints c{1}, e{3}, k{1}, w{2};
        mc_skirmish_set_vehicles(id_ % 256, 1, c.first(), e.first(), k.first(), w.first(), -1);
        item(rec(id_), mcs_item_vehicles, 1, 2);
        pools[1]->cans = 1000;
        pools[1]->xenorium = 1000;
    }
    pjednotka depot_ = nullptr;
    int32_t id_ = 0;
};

TEST_F(SkirmishProduction, AXenoriteTemplateNeedsAXenoriteMine) {
    pjednotka factory = world_.building(20, 8, 0, 1, b_factory);
    // The factory has to share the depot's base, otherwise its missing demand below would prove
    // nothing about the mine.
    factory->base = depot_->base;
    ASSERT_TRUE(plan(id_));
    EXPECT_EQ(demand_on(factory), nullptr);
    // The mine is the only thing added between the two planning steps, so it alone accounts for
    // the new demand.
    pjednotka mine = world_.building(26, 8, 0, 1, b_xenorite_mine);
    mine->base = depot_->base;
    ASSERT_TRUE(plan(id_));
    const tmcdemand* d = demand_on(factory);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->state, mcs_taken);
    // A production demand reuses its place fields for the parts: x is the chassis, y the engine,
    // direction the control and definition the weapon.
    EXPECT_EQ(std::vector<int32_t>({d->x, d->y, d->direction, d->definition}), std::vector<int32_t>({1, 3, 1, 2}));
}

TEST_F(SkirmishProduction, AProducingFactoryOutscoresOneThatWouldStart) {
    world_.building(26, 8, 0, 1, b_xenorite_mine)->base = depot_->base;
    pjednotka idle = world_.building(20, 8, 0, 1, b_factory);
    pjednotka busy = world_.building(20, 14, 0, 1, b_factory);
    for (pjednotka f : {idle, busy}) f->base = depot_->base;
    busy->action = 23;
    // The busy factory is already making a vehicle of the same four parts, 1, 3, 1 and 2, so it
    // fits the item just as well as the idle one. Only the work already started sets them apart.
    busy->construct = {0, 1, 3, 1, 2};
    ASSERT_TRUE(plan(id_));
    EXPECT_EQ(demand_on(idle), nullptr);  // offered, not taken: dropped at the clean-up
    ASSERT_NE(demand_on(busy), nullptr);
    EXPECT_EQ(demand_on(busy)->state, mcs_taken);
}

TEST_F(SkirmishTest, ResearchPlansTheMissingRequirementAtTheItemsRank) {
    // Technology 30 asks for 31, which nobody has researched, so 31 has to be planned in its
    // place.
    def_techs[30].required = {0, 31, 0};
    def_techs[31].lab = b_lab;
    def_techs[30].lab = b_lab;
    pjednotka depot = depot_with_base();
    pjednotka lab = world_.building(20, 8, 0, 1, b_lab);
    lab->base = depot->base;
    const int32_t id = skirmish_of_units(soldiers(6));
    rec(id).depot = depot->id;
    item(rec(id), mcs_item_lower, 4);
    item(rec(id), mcs_item_research, 30);
    ASSERT_TRUE(plan(id));
    const tmcdemand* d = demand_on(lab);
    ASSERT_NE(d, nullptr);
    // A laboratory demand carries the technology in x.
    EXPECT_EQ(d->x, 31);
    // The first item would have rank 1; the lower item with the stored value 4 moves it on by 5 to
    // rank 6. The requirement takes over that rank and gets none of its own.
    EXPECT_DOUBLE_EQ(d->priority, mcs_rank_priority(6));
    // The planning step also gives its orders, so the laboratory already holds the task 'i' for
    // technology 31.
    EXPECT_EQ(tasks_of(lab), "i:31");
}

// The orders run through the unit step for 40 planning steps without a fault, the collectors
// holding their collect tasks.
TEST_F(SkirmishTest, OrdersRunThroughTheGameTick) {
    pjednotka depot = depot_with_base(10, 10);
    std::vector<pjednotka> engineers;
    for (int32_t i = 0; i < 4; ++i) engineers.push_back(world_.person(14 + i, 14, 1, class_engineer));
    world_.crate(22, 22, 1, 3);
    const int32_t id = skirmish_of_units(engineers);
    tmcskirmish& s = rec(id);
    s.depot = depot->id;
    intlist_add(s.crate_lists[3], mcs_hex_code(22, 22));
    s.positions[2][0] = {24, 12, 0};
    building_item(s, b_workshop, 1);
    // This stays true once a collect task has been seen, because an engineer may have finished or
    // lost the task by the last tick.
    bool collecting = false;
    // A planning step comes every 15 ticks, so 600 ticks hold 40 of them.
    for (int32_t tick = 0; tick < 600; ++tick) {
        // The units step before the commands, so an order given in one tick is first acted on in
        // the next.
        StepAllUnits();
        mc_step_all();
        ++game_tick;
        for (pjednotka e : engineers)
            if (Jednotky[static_cast<size_t>(e->id)] == e && e->tasks && e->tasks->letter == 's') collecting = true;
    }
    EXPECT_TRUE(collecting);
    EXPECT_EQ(rec(id).side, 1);
}

// ---- Orders ----

class SkirmishOrders : public SkirmishTest {
protected:
    // These tests skip the planner: they fill a work area of their own with finished demands and
    // call only the part that gives orders. The record s_ is not in the pool either, so what an
    // order depends on must be set in the test.
    SkirmishOrders() : area_(std::make_unique<tmcsworkarea>()) {}
    tmcdemand& demand(uint8_t kind, pjednotka building, std::initializer_list<pjednotka> workers) {
        tmcdemand& d = area_->demands[static_cast<size_t>(area_->demand_count++)];
        // The entry is cleared first, since a test may set demand_count back to 0 and use the same
        // entry again.
        d = tmcdemand{};
        d.kind = kind;
        d.building = building;
        // The demand is marked as the planner marks one that it has accepted and given workers.
        // The caller adds the remaining fields through the returned reference.
        d.state = mcs_taken;
        for (pjednotka u : workers) d.workers[static_cast<size_t>(d.worker_count++)] = u->id;
        return d;
    }
    void order(tmcskirmish& s) { mc_skirmish_orders(s, *area_); }
    std::unique_ptr<tmcsworkarea> area_;
    tmcskirmish s_;
};

TEST_F(SkirmishOrders, ABuildSiteGoesToTheFirstWorkerThroughItsVehicle) {
    pjednotka truck = world_.vehicle(5, 5, 0, 1);
    pjednotka engineer = world_.driver_for(truck, class_engineer);
    pjednotka second = world_.person(8, 8, 1, class_engineer);
    building_item(s_, b_workshop, 1);
    tmcdemand& d = demand(mcs_demand_build, nullptr, {engineer, second});
    // This is an index from 0 into the main list. The kind of building comes from that item, as
    // the demand's own definition stays unset here.
    d.item = 0;
    d.x = 12;
    d.y = 13;
    d.direction = 2;
    order(s_);
    // The engineer sits in the truck, so the truck gets the order: 'U' to unload, then 'B' with
    // the hex, the building and direction 2. The second worker gets nothing, because one is enough
    // to start a site.
    EXPECT_EQ(tasks_of(truck), "U B(12,13):" + std::to_string(test::test_btype(b_workshop)) + "/2");
    EXPECT_EQ(tasks_of(engineer), "");
    EXPECT_EQ(tasks_of(second), "");
}

TEST_F(SkirmishOrders, AResearchingTargetIsCancelledAndUpgraded) {
    pjednotka lab = world_.building(10, 10, 0, 1, b_lab);
    lab->action = 26;
    pjednotka a = world_.person(5, 5, 1, class_engineer);
    building_item(s_, 9, 1);
    tmcdemand& d = demand(mcs_demand_build, nullptr, {a});
    d.item = 0;
    // The demand has a target and no hex, so it is about a building that already stands.
    d.target = lab;
    order(s_);
    // The running research is cancelled with 'x' before the upgrade 'b'; the worker is only sent
    // to the laboratory.
    EXPECT_EQ(tasks_of(lab), "x b:9");
    EXPECT_EQ(tasks_of(a), "M@" + std::to_string(lab->id));
}

TEST_F(SkirmishOrders, HelpersOfAConstructionRetrainBySkillAndPosition) {
    pjednotka depot = world_.building(4, 4, 0, 1, b_depot);
    pjednotka site = world_.building(12, 12, 0, 1, b_workshop);
    site->action = 18;
    site->action_duration = 100;
    // The construction is at 49 of 100, just under half, when the helpers are chosen.
    site->action_progress = 49;
    std::vector<pjednotka> w;
    for (int32_t skill : {3, 1, 2}) {
        w.push_back(world_.person(6 + static_cast<int32_t>(w.size()), 6, 1, class_soldier));
        w.back()->skills[2] = static_cast<uint8_t>(skill);
        // Each worker starts with an old move task. It is missing from all three results, so the
        // new orders replace the list and are not added to it.
        append_task(w.back(), 0)->letter = 'M';
    }
    building_item(s_, b_workshop, 1);
    tmcdemand& d = demand(mcs_demand_build, depot, {w[0], w[1], w[2]});
    d.item = 0;
    d.target = site;
    order(s_);
    const std::string help = "h@" + std::to_string(site->id);
    // Only the first worker, with skill 3, goes into the depot, changes to class 2 and then helps.
    // The two with skills 1 and 2 help in the class they have.
    EXPECT_EQ(tasks_of(w[0]), "e@" + std::to_string(depot->id) + " !:2 " + help);
    EXPECT_EQ(tasks_of(w[1]), help);
    EXPECT_EQ(tasks_of(w[2]), help);
}

TEST_F(SkirmishOrders, ALabResearchingTheTechnologyKeepsItAndItsWorkersAreOrdered) {
    pjednotka lab = world_.building(10, 10, 0, 1, b_lab);
    lab->action = 26;
    lab->research = 12;
    // This leftover research task must disappear, since technology 12 is already being researched.
    // Left in place, it would follow the running work.
    append_task(lab, 0)->letter = 'i';
    pjednotka soldier = world_.person(5, 5, 1, class_soldier);
    tmcdemand& d = demand(mcs_demand_lab, lab, {soldier});
    d.x = 12;
    order(s_);
    EXPECT_EQ(tasks_of(lab), "");
    // The soldier enters the laboratory and changes to class 4 there.
    EXPECT_EQ(tasks_of(soldier), "e@" + std::to_string(lab->id) + " !:4");
    // Another technology: cancelled and the demand's one started.
    lab->research = 13;
    // The same demand is used again, so only the technology that the laboratory is researching has
    // changed.
    order(s_);
    EXPECT_EQ(tasks_of(lab), "x i:12");
}

TEST_F(SkirmishOrders, CrateCollectorsShareTheCandidatesByWeight) {
    pjednotka depot = world_.building(4, 4, 0, 1, b_depot);
    std::vector<pjednotka> e;
    for (int32_t i = 0; i < 3; ++i) {
        e.push_back(world_.person(8 + i, 8, 1, class_engineer));
        append_task(e.back(), 0)->letter = 'w';
    }
    // The weight of 2 gives room for two collectors. Each order takes one off, so the third worker
    // finds 0 and keeps his old task 'w'.
    area_->candidates[0] = {mcs_hex_code(20, 20), 10, 2};
    area_->candidate_count = 1;
    demand(mcs_demand_crates, depot, {e[0], e[1], e[2]});
    order(s_);
    EXPECT_EQ(tasks_of(e[0]), "s(20,20)");
    EXPECT_EQ(tasks_of(e[1]), "s(20,20)");
    EXPECT_EQ(tasks_of(e[2]), "w");  // nothing left, nothing carried: no order
    EXPECT_EQ(area_->candidates[0].weight, 0);
}

TEST_F(SkirmishOrders, AParkedVehicleWithAStrangerAtTheWheelUnloadsThenIsBoarded) {
    s_.side = 1;
    s_.parking = {place_area, 5, 0, 0, 0};  // no such area: everything stands outside it
    pjednotka truck = world_.vehicle(5, 5, 0, 1);
    pjednotka stranger = world_.driver_for(truck, class_soldier);
    pjednotka worker = world_.person(9, 9, 1, class_soldier);
    intlist_add(s_.parked, truck->id);
    demand(mcs_demand_parking, nullptr, {worker});
    order(s_);
    EXPECT_EQ(tasks_of(truck), "U");
    // The worker has to wait, as the truck still has its driver when the orders are given.
    EXPECT_EQ(tasks_of(worker), "");
    // Later the vehicle stands empty: the worker boards it and drives it to the area.
    truck->driver = nullptr;
    // Driver and vehicle point at each other, so both sides are cleared, as they would be after a
    // real exit.
    stranger->inside = nullptr;
    free_unit_tasks(truck);
    // The table starts again from its first entry, which is why demands[0] is the new demand
    // below.
    area_->demand_count = 0;
    demand(mcs_demand_parking, nullptr, {worker});
    order(s_);
    // The area goes into the second value of the move task, so "M/5" is a move to area 5 with no
    // hex of its own.
    EXPECT_EQ(tasks_of(worker), "E@" + std::to_string(truck->id) + " M/5");
    // A worker who has been given a vehicle is taken off the demand, so he is not counted on for
    // another one.
    EXPECT_EQ(area_->demands[0].worker_count, 0);
}

}  // namespace
}  // namespace vnta
