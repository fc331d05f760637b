// The group-command pool: ids, the priority rule of membership, the kinds' rules through spy
// kinds, the step order and the saved-game section.
#include "groups/group_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "groups/group_command_helpers.hpp"
#include "groups/group_registry.hpp"
#include "platform/files.hpp"
#include "base/save_stream.hpp"
#include "script/script_runner.hpp"
#include "support/mc_section.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

using test::TempDir;
using test::TestWorld;

// A world, a cleared pool and the kind table restored afterwards.
class GroupCommandTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so saved_kinds_ holds the kind table as it was
    // before a test registers its spies.
    GroupCommandTest() : saved_kinds_(mc_kinds) { init_mc_pool(); }
    // This body runs before the members are destroyed, so the pool is emptied while world_ and its
    // units still exist. The save mode is global too and goes back to text for the next test.
    ~GroupCommandTest() override {
        init_mc_pool();
        mc_kinds = saved_kinds_;
        save_binary_mode = false;
    }

    // A command made as the creating built-ins do.
    static tmc& make(uint8_t kind, int32_t priority, std::initializer_list<pjednotka> units = {}) {
        // The low byte of an id is its slot, so id % 256 finds the entry: id 261 is slot 5 in its
        // second use. Setting the kind below is what marks the slot as taken.
        const int32_t id = alloc_mc();
        EXPECT_GT(id, 0);
        tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
        mc.id = id;
        mc.kind = kind;
        // Priorities are signed bytes from -128 to 127. A value of 128 passed through this cast
        // becomes -128, the lowest.
        mc.priority = static_cast<int8_t>(priority);
        ZuveValueHolder list;
        set_var_empty_list(list.v);
        tzuvelistitem* tail = nullptr;
        for (pjednotka u : units) list_append_int(list.v, tail, u->id);
        // The last argument leaves crews out, so just the listed units are considered. Id, kind
        // and priority are filled in first, since the priority decides which units join and which
        // are only remembered.
        mc_set_units(mc, list.v.payload.first, false);
        return mc;
    }
    // Gives the members in joining order, followed by the remembered units. The slot comes from
    // the entry's distance to the start of the pool, so `mc` must be a reference into mc_pool,
    // never a copy.
    static std::vector<int32_t> ids(const tmc& mc) { return mc_unit_ids(static_cast<int32_t>(&mc - mc_pool.data()), 0); }
    static int32_t slot(const tmc& mc) { return static_cast<int32_t>(&mc - mc_pool.data()); }

    TestWorld world_;

private:
    // Kept by value, because register_mc_kind changes the global table that every test shares.
    std::array<tmckindentry, mc_kind_max + 1> saved_kinds_;
};

// Each reuse of a slot adds 256 to the id left in it. A script that still holds an old id
// therefore cannot reach the slot's next command.
TEST_F(GroupCommandTest, IdsKeepTheirSlotAndNeverRepeat) {
    const int32_t first = alloc_mc();
    // Slot 0 cannot start with its own number as the others do, because 0 means no command.
    EXPECT_EQ(first, 256);  // slot 0, never used
    mc_pool[0].id = first;
    mc_pool[0].kind = mc_kind_custom;
    // Slots 1 to 5 start with their own number as id. Six slots are then in use, and the
    // high-water mark is one past the highest of them.
    for (int32_t s = 1; s <= 5; ++s) {
        const int32_t id = alloc_mc();
        EXPECT_EQ(id, s);
        mc_pool[static_cast<size_t>(s)].id = id;
        mc_pool[static_cast<size_t>(s)].kind = mc_kind_custom;
    }
    EXPECT_EQ(mc_high_water, 6);
    EXPECT_TRUE(free_mc(256));
    // A second free of the same id finds the slot empty and reports false, so freeing twice
    // changes nothing.
    EXPECT_FALSE(free_mc(256));
    EXPECT_FALSE(mc_exists(256));
    EXPECT_EQ(mc_pool[0].id, 256);  // kept for the next use
    // The lowest free slot is used again although higher ones were never touched: slot 0 held 256,
    // so its next id is 256 + 256 = 512.
    EXPECT_EQ(alloc_mc(), 512);
    mc_pool[0].kind = mc_kind_custom;
    mc_pool[0].id = 512;
    EXPECT_TRUE(free_mc(5));
    // Slot 5 held id 5, so its next id is 5 + 256 = 261.
    EXPECT_EQ(alloc_mc(), 261);
    // Ids that name nothing: low byte of 128 or more, a stale id, zero and below.
    for (int32_t id : {128, 256 + 200, 256, 0, -256}) EXPECT_FALSE(mc_exists(id)) << id;
    // The kind alone marks a slot as taken. Most of these slots have no id yet, and the pool still
    // counts as full.
    for (int32_t s = 0; s < mc_pool_size; ++s) mc_pool[static_cast<size_t>(s)].kind = mc_kind_custom;
    EXPECT_EQ(alloc_mc(), -1);
}

TEST_F(GroupCommandTest, ThePriorityRuleOfMembership) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(6, 5, 1);
    // Slot 0 with id 256. Both units are free, so both become members; the lower slot matters for
    // the tie below.
    tmc& low = make(mc_kind_custom, 10, {a, b});
    EXPECT_EQ(a->mc_id, low.id);
    // An equal priority only remembers the unit; its list shows it after the members.
    tmc& equal = make(mc_kind_custom, 10, {b, a});
    // A command needs a strictly higher priority to take a unit from another, so with 10 against
    // 10 both units stay where they are.
    EXPECT_EQ(a->mc_id, low.id);
    EXPECT_EQ(equal.unit_count, 0);
    pjednotka c = world_.person(7, 5, 1);
    ASSERT_TRUE(mc_add_unit(slot(equal), c->id, 0));
    // c belongs to nobody and joins as a member. It is listed before b and a, which were
    // remembered earlier but are not members.
    EXPECT_EQ(ids(equal), (std::vector<int32_t>{c->id, b->id, a->id}));
    EXPECT_FALSE(mc_can_take_unit(equal.id, a));

    // A higher priority takes it; killing that command gives it back, to the lower slot on a tie.
    tmc& high = make(mc_kind_custom, 20, {a});
    EXPECT_TRUE(mc_can_take_unit(high.id, b));
    EXPECT_EQ(a->mc_id, high.id);
    EXPECT_EQ(ids(low), (std::vector<int32_t>{b->id, a->id}));  // remembered by the loser
    // Both low and equal remember a with priority 10. Slot 0 wins over slot 1, and low drops its
    // remember entry because a is a member again.
    EXPECT_TRUE(free_mc(high.id));
    EXPECT_EQ(a->mc_id, low.id);
    EXPECT_EQ(ids(low), (std::vector<int32_t>{b->id, a->id}));
    EXPECT_EQ(low.remember_count, 0);
    EXPECT_EQ(ids(equal), (std::vector<int32_t>{c->id, b->id, a->id}));  // still remembers

    // Removing a member releases it to the remembering command; removing a remembered unit only
    // drops the entry.
    ASSERT_TRUE(mc_remove_unit(slot(low), a->id, 0));
    // The release looks for another command that remembers a, and only equal does. There a becomes
    // the second member, ahead of b, which is still just remembered.
    EXPECT_EQ(a->mc_id, equal.id);
    EXPECT_EQ(ids(equal), (std::vector<int32_t>{c->id, a->id, b->id}));
    ASSERT_TRUE(mc_remove_unit(slot(equal), b->id, 0));
    EXPECT_EQ(b->mc_id, low.id);
    EXPECT_EQ(ids(equal), (std::vector<int32_t>{c->id, a->id}));
    // b is by now neither a member nor remembered here, so there is nothing to remove.
    EXPECT_FALSE(mc_remove_unit(slot(equal), b->id, 0));

    // Priority -128 never gets a unit back.
    pjednotka d = world_.person(8, 5, 1);
    tmc& lowest = make(mc_kind_custom, -128, {d});
    tmc& taker = make(mc_kind_custom, 0, {d});
    EXPECT_EQ(d->mc_id, taker.id);
    EXPECT_EQ(ids(lowest), (std::vector<int32_t>{d->id}));
    free_mc(taker.id);
    // The lowest command still remembered d when the taker was freed, yet d ends up without a
    // command.
    EXPECT_EQ(d->mc_id, 0);
}

TEST_F(GroupCommandTest, CrewsJoinAMoveAndEmptyManualVehiclesDoNot) {
    pjednotka driven = world_.vehicle(10, 10, 0, 1);
    pjednotka driver = world_.driver_for(driven);
    pjednotka empty = world_.vehicle(14, 10, 0, 1);
    pjednotka other = world_.vehicle(18, 10, 0, 1);
    pjednotka other_driver = world_.driver_for(other);
    const int32_t id = alloc_mc();
    tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
    mc.id = id;
    mc.kind = mc_kind_move;
    ZuveValueHolder list;
    set_var_empty_list(list.v);
    tzuvelistitem* tail = nullptr;
    // Covers a vehicle with a driver, one without, a driver listed instead of his vehicle, and a
    // repeated entry.
    for (pjednotka u : {driven, empty, other_driver, driven}) list_append_int(list.v, tail, u->id);
    list_append_int(list.v, tail, 1999);  // names no unit
    mc_set_units(mc, list.v.payload.first, true);
    // A vehicle brings its driver in behind it, and a driver brings his vehicle. The empty
    // vehicle, the second mention of `driven` and the unknown number are passed over.
    EXPECT_EQ(ids(mc), (std::vector<int32_t>{driven->id, driver->id, other_driver->id, other->id}));
    // Without crews the listed units alone join, empty vehicles too.
    tmc& plain = make(mc_kind_custom, 100, {empty, driven});
    EXPECT_EQ(ids(plain), (std::vector<int32_t>{empty->id, driven->id}));
}

TEST_F(GroupCommandTest, AFullUnitListRefusesTheNextMember) {
    std::vector<pjednotka> units;
    // Thirty units to a row give each its own hex: unit 0 stands at 2,2 and unit 200 at 22,8.
    for (int32_t i = 0; i < 201; ++i) units.push_back(world_.person(2 + i % 30, 2 + i / 30, 1));
    tmc& mc = make(mc_kind_custom, 1);
    for (int32_t i = 0; i < 200; ++i) ASSERT_TRUE(mc_add_unit(slot(mc), units[static_cast<size_t>(i)]->id, 0));
    // The list holds 200 members. A refused claim returns 0 and leaves the unit without a command,
    // so it is not half joined.
    EXPECT_EQ(mc_claim_unit(units[200], mc), 0);
    EXPECT_EQ(mc.unit_count, 200);
    EXPECT_EQ(units[200]->mc_id, 0);
}

// A kind whose hooks note what the pool asks of them.
struct Spy {
    // Static because the hooks capture nothing and need a fixed place to write to. It outlives a
    // single test, so a test that reads the log clears it first.
    static inline std::vector<std::string> log;
    // Heads of the candidate lists that the spy kind owns. A test that fills one must free it, or
    // its entries stay for the next test.
    static inline tzuvelistitem* candidates[3] = {};
};

// With `candidates` set, the kind names units in lists of its own instead of taking them as
// members, and it keeps no remember list.
tmckind spy_kind(bool candidates) {
    tmckind k;
    k.step = [](int32_t slot) { Spy::log.push_back("step " + std::to_string(slot)); };
    k.release = [](int32_t slot) { Spy::log.push_back("release " + std::to_string(slot)); };
    // Positions count from 1, so the first member of a command is reported as 1.
    k.member_joined = [](int32_t slot, int32_t unit, int32_t position) {
        Spy::log.push_back("joined " + std::to_string(slot) + " " + std::to_string(unit) + " " + std::to_string(position));
    };
    k.member_left = [](int32_t slot, int32_t unit) {
        Spy::log.push_back("left " + std::to_string(slot) + " " + std::to_string(unit));
    };
    if (candidates) {
        // Hands out the address of the list head, so that the pool can put entries in front or
        // remove the first one. A null result means there is no such list.
        k.candidates = [](tmc&, int32_t which) -> tzuvelistitem** {
            return which >= 0 && which <= 2 ? &Spy::candidates[which] : nullptr;
        };
        k.has_remember = false;
    }
    return k;
}

TEST_F(GroupCommandTest, StepOrderRegistriesFirstThenByPriority) {
    register_mc_kind(mc_kind_attack, spy_kind(false));
    register_mc_kind(mc_kind_registry, spy_kind(false));
    Spy::log.clear();
    make(mc_kind_attack, 5);    // slot 0
    make(mc_kind_registry, 0);  // 1
    make(mc_kind_attack, 9);    // 2
    make(mc_kind_attack, 5);    // 3
    make(mc_kind_registry, 0);  // 4
    make(mc_kind_custom, 50);   // 5: never stepped
    // The cast gives -128, the lowest priority. The registries still step first, so their place
    // comes from the kind and not from the priority.
    mc_pool[1].priority = mc_pool[4].priority = static_cast<int8_t>(128);
    mc_step_all();
    // Among equals the higher slot steps first: registry 4 before 1, and the two attacks of
    // priority 5 in the order 3, 0. Attack 2 leads the attacks with priority 9.
    EXPECT_EQ(Spy::log, (std::vector<std::string>{"step 4", "step 1", "step 2", "step 3", "step 0"}));
}

TEST_F(GroupCommandTest, KindRulesOfAddRemoveAndRelease) {
    register_mc_kind(mc_kind_attack, spy_kind(false));
    register_mc_kind(mc_kind_defend, spy_kind(true));
    tmckind move = spy_kind(false);
    // Members of such a kind keep their positions: a removed one leaves a 0 in the list, and the
    // others do not move up.
    move.blanks_members = true;
    register_mc_kind(mc_kind_move, move);
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(6, 5, 1);
    Spy::log.clear();

    tmc& attack = make(mc_kind_attack, 5);
    ASSERT_TRUE(mc_add_unit(slot(attack), a->id, 0));
    // b comes in through mc_set_units, which does not call member_joined. That is why the log
    // below has no "joined" entry for it.
    tmc& m = make(mc_kind_move, 7, {b});
    // Priority 7 beats 5. The Attack's member_left runs before the Move's member_joined, and a
    // gets position 2 behind b.
    ASSERT_TRUE(mc_add_unit(slot(m), a->id, 0));  // taken from the Attack
    EXPECT_EQ(ids(m), (std::vector<int32_t>{b->id, a->id}));
    ASSERT_TRUE(mc_remove_unit(slot(m), b->id, 0));  // blanked, not closed
    // The count includes the blank, so a is still found at position 2.
    EXPECT_EQ(m.unit_count, 2);
    EXPECT_EQ((*m.units)[0], 0);
    EXPECT_TRUE(free_mc(m.id));  // a goes back to the Attack
    EXPECT_EQ(a->mc_id, attack.id);
    // Freeing the Move reports a's return to the Attack before its own release hook, and without a
    // "left" entry for a.
    EXPECT_EQ(Spy::log, (std::vector<std::string>{"joined 0 " + std::to_string(a->id) + " 1", "left 0 " + std::to_string(a->id),
                                                  "joined 1 " + std::to_string(a->id) + " 2", "left 1 " + std::to_string(b->id),
                                                  "joined 0 " + std::to_string(a->id) + " 1", "release 1"}));

    // Candidate kinds only name units: in front of the list chosen by `which`.
    tmc& defend = make(mc_kind_defend, 3);
    EXPECT_TRUE(mc_add_unit(slot(defend), a->id, 1));
    EXPECT_TRUE(mc_add_unit(slot(defend), b->id, 1));
    // Adding a again moves it to the front instead of listing it twice: after a and b the list is
    // b, a, and now it is a, b.
    EXPECT_TRUE(mc_add_unit(slot(defend), a->id, 1));
    EXPECT_TRUE(mc_add_unit(slot(defend), a->id, 7));  // no such list: nothing, true
    EXPECT_EQ(mc_unit_ids(slot(defend), 1), (std::vector<int32_t>{a->id, b->id}));
    // Being named as a candidate does not change who owns the unit.
    EXPECT_EQ(a->mc_id, attack.id);
    EXPECT_TRUE(mc_remove_unit(slot(defend), b->id, 1));
    EXPECT_FALSE(mc_remove_unit(slot(defend), b->id, 1));
    // Adding to a list that does not exist counts as done, but removing from one reports false.
    EXPECT_FALSE(mc_remove_unit(slot(defend), a->id, 7));
    // The list is static and would otherwise carry a into later tests.
    free_list_elements(Spy::candidates[1]);

    // Registry and free slots take nobody.
    const int32_t reg = alloc_mc();
    mc_pool[static_cast<size_t>(reg % 256)].id = reg;
    mc_pool[static_cast<size_t>(reg % 256)].kind = mc_kind_registry;
    EXPECT_FALSE(mc_add_unit(reg % 256, a->id, 0));
    EXPECT_FALSE(mc_add_unit(100, a->id, 0));
    EXPECT_FALSE(mc_remove_unit(100, a->id, 0));
}

// Defend, Repair and Withdraw refresh their members each step: the units taken raise the kind's
// take event, those not taken again leave with its return event.
TEST_F(GroupCommandTest, MembershipRefreshRaisesTheKindsEvents) {
    tmckind defend = spy_kind(true);
    // These numbers raise the two script handlers below, which log 1 for a unit taken and 2 for
    // one returned.
    defend.take_event = 33;
    defend.return_event = 34;
    register_mc_kind(mc_kind_defend, defend);
    register_mc_kind(mc_kind_attack, spy_kind(false));
    ScriptRunner runner;
    runner.load(R"(
var log;
on McDefendTakesUnit(mc, u) do log := log ^ [[1, mc, u]];
on McDefendReturnsUnit(mc, u) do log := log ^ [[2, mc, u]];
)");
    runner.run_ticks(1);
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(6, 5, 1);
    pjednotka c = world_.person(7, 5, 1);
    tmc& attack = make(mc_kind_attack, 50, {c});
    tmc& d = make(mc_kind_defend, 1);
    alloc_unit_id_list(d.units);
    // mc_take_unit receives no slot, so the command being refreshed is shared state between this
    // call and mc_drop_released_units. The three calls must run in this order, for one command at
    // a time.
    mc_begin_take(slot(d));
    mc_take_unit(a);
    // The Defend has priority 1 against the Attack's 50 and gets c all the same, unlike with
    // mc_add_unit.
    mc_take_unit(c);  // no priority check here
    mc_drop_released_units(slot(d));
    EXPECT_EQ(c->mc_id, d.id);
    EXPECT_EQ(ids(attack), (std::vector<int32_t>{c->id}));  // remembered by the Attack
    // The second pass names b and a but not c, so c counts as released when the pass ends.
    mc_begin_take(slot(d));
    mc_take_unit(b);
    mc_take_unit(a);  // kept: no second event
    mc_drop_released_units(slot(d));
    // With the pass over, no command is being refreshed any more.
    EXPECT_EQ(mc_setup_slot, -1);
    EXPECT_EQ(c->mc_id, attack.id);  // back where it came from
    const std::string i = std::to_string(d.id);
    // The return is logged last because releases are found only after all units of the pass are
    // taken. No tick runs before this read, so the handlers have already run.
    EXPECT_EQ(runner.text("log"), "[[1," + i + "," + std::to_string(a->id) + "],[1," + i + "," + std::to_string(c->id) +
                                      "],[1," + i + "," + std::to_string(b->id) + "],[2," + i + "," +
                                      std::to_string(c->id) + "]]");
    EXPECT_EQ(d.unit_count, 2);
}

using test::read_mc_section;
using test::write_mc_section;


TEST_F(GroupCommandTest, SectionTextForm) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(6, 5, 1);
    tmc& gone = make(mc_kind_custom, 0);
    tmc& mc = make(mc_kind_custom, -3, {a});
    // Priority -5 is below -3, so a stays with the command in slot 1 while b, which is free, joins
    // this one.
    make(mc_kind_custom, -5, {a, b});  // remembers a
    // The freed slot is still written, as its id with kind 0. Without that line a loaded game
    // would hand out id 256 a second time.
    free_mc(gone.id);
    // Options count from 1 and are written up to the last one that is not zero, so 2, 0, -1 gives
    // a count of 3.
    mc.params[1] = 2;
    mc.params[3] = -1;
    EXPECT_EQ(write_mc_section(false),
              "MC_COMMANDS\r\n"
              "  IDENT 256 0\r\n"
              "  IDENT 1 8\r\n"
              "  IMPORTANCE -3\r\n"
              "  UNITS 1\r\n"
              "  1\r\n"
              "  PARAMS 3\r\n"
              "  2 0 -1\r\n"
              "  LAST\r\n"
              "  IDENT 2 8\r\n"
              "  IMPORTANCE -5\r\n"
              "  UNITS 1\r\n"
              "  2\r\n"
              "  REMEMBER 1\r\n"
              "  1\r\n"
              "  LAST\r\n"
              "END_OF_MC_COMMANDS\r\n");
}

TEST_F(GroupCommandTest, SectionRoundTripsInBothForms) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(6, 5, 1);
    pjednotka enemy = world_.person(9, 9, 2);
    // Marks the enemy as seen, so that the registry step below can find it.
    enemy->seen_by.fill(1);
    tmc& gone = make(mc_kind_custom, 0);
    // Option 10 is the last one, so the longest option list is saved and read as well.
    make(mc_kind_custom, 4, {a, b}).params[10] = 5;
    // b already belongs to the command of priority 4, so this one has a remember entry to save.
    make(mc_kind_custom, 2, {b});
    // A Registry with every item: options, places, lists and a registered unit.
    const int32_t rid = alloc_mc();
    tmc& reg = mc_pool[static_cast<size_t>(rid % 256)];
    reg.id = rid;
    reg.kind = mc_kind_registry;
    reg.priority = static_cast<int8_t>(128);
    mc_registry_create(rid % 256, 1, nullptr);
    tmcregistry& r = *reg.registry;
    r.area_to_guard = {place_circle, 0, 9, 9, 3};
    r.area_to_protect = {place_area, 2, 0, 0, 0};
    intlist_add(r.units_to_protect, a->id);
    intlist_add(r.dead_units, 77);
    r.count_buildings = true;
    r.defend_users = 2;
    // The step registers the enemy in the guarded circle, which gives the section a registered
    // unit with an expiry value.
    mc_registry_step(rid % 256);
    ASSERT_EQ(r.found_count, 1);
    // Freed only now, since an earlier free would have let a later command reuse slot 0.
    free_mc(gone.id);
    for (bool binary : {false, true}) {
        const std::string first = write_mc_section(binary);
        // Emptying the pool first makes sure that what is compared comes from the section alone.
        // The second round writes in binary what the first one loaded from text.
        init_mc_pool();
        read_mc_section(binary, first);
        EXPECT_EQ(write_mc_section(binary), first) << binary;
        EXPECT_EQ(mc_high_water, 4);
        EXPECT_EQ(mc_pool[0].kind, 0);
        EXPECT_EQ(mc_pool[0].id, 256);
        ASSERT_NE(mc_pool[3].registry, nullptr);
        EXPECT_EQ(mc_pool[3].registry->expiry[static_cast<size_t>(enemy->id)], 70);
        EXPECT_EQ(alloc_mc(), 512);  // the freed slot's next id is a new one
    }
    // The Registry is written first.
    const std::string text = write_mc_section(false);
    // The Registry sits in slot 3 and still comes before slot 0, so the order of writing is not
    // the slot order.
    EXPECT_LT(text.find("IDENT 3 3"), text.find("IDENT 256 0"));
}

TEST_F(GroupCommandTest, DamagedSectionsAreRefusedAndLeaveThePoolEmpty) {
    // All 201 numbers are present, so the refusal comes from the count and not from the end of the
    // data.
    std::string units201 = "IDENT 1 8 UNITS 201";
    for (int32_t i = 0; i < 201; ++i) units201 += " 1";
    struct Case {
        std::string body;
        std::string error;
    };
    // Each error text is a part of the message, enough to show which check refused the section. Id
    // 384 is 256 + 128, so its low byte lies just past the last slot.
    const Case cases[] = {
        {units201 + " LAST", "Unit count 201 outside 0..200"},
        {"IDENT 1 8 REMEMBER 1 2001 LAST", "Unit number 2001 outside 0..2000"},
        {"IDENT 128 8 LAST", "Group command id 128 names no slot"},
        {"IDENT 1 8 LAST IDENT 384 0", "Group command id 384 names no slot"},
        {"IDENT 1 8 BOGUS LAST", "Unknown keyword found"},
        {"IDENT 1 8 SIDE 1 LAST", "Unexpected keyword 'SIDE'"},
        {"IDENT 1 8 SPECS END_OF_SPECS LAST", "Unexpected keyword 'SPECS'"},
        {"IDENT 1 8 PARAMS 11", "Option count 11 outside 0..10"},
        {"IDENT 1 3 UNITS 1 5 LAST", "Unexpected keyword 'UNITS'"},  // a Registry has no members
        {"IDENT 1 11 LAST", "Group command kind 11 unknown"},
        {"IDENT 1 8 LAST IDENT 1 8 LAST", "Group command slot 1 given twice"},
        {"IDENT 1 3 SPECS IDENT 1 UNITS 1 2001 1 END_OF_SPECS LAST", "Registered unit 2001 outside 1..2000"},
        {"IDENT 1 3 SPECS UNITS_TO_PROTECT 201", "List count 201 outside 0..200"},
        {"IDENT 1 3 SPECS AREA_TO_GUARD 7", "Place kind 7 outside 0..2"},
        {"IDENT 1 8 UNITS 2 1", "Unexpected end of file"},
        {"IDENT 1 8 IMPORTANCE 2", "Group-command section ends early"},
        {"IDENT 1 3 SPECS SIDE 2", "Group-command section ends early"},
    };
    for (const Case& c : cases) {
        init_mc_pool();
        make(mc_kind_custom, 1);  // the pool was not empty before
        try {
            read_mc_section(false, "MC_COMMANDS " + c.body);
            ADD_FAILURE() << "accepted: " << c.body.substr(0, 60);
        } catch (const ESaveStreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Neither the old command nor any read before the error may remain. In the "given twice"
        // case slot 1 had already been read in full when the error came.
        EXPECT_EQ(mc_high_water, 0) << c.error;
        for (const tmc& mc : mc_pool) EXPECT_TRUE(mc.kind == 0 && mc.id == 0 && !mc.registry);
    }
}

// The fuzz target's seeds reach every item of the section: the full ones are taken in both forms,
// the damaged one is refused.
TEST_F(GroupCommandTest, FuzzSeedsAreReadAsIntended) {
    // Three steps up from this source file lead to the project root, so the test does not depend
    // on the directory it is started in.
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" / "mc_commands";
    for (const char* name : {"binary_full.bin", "text_full.txt", "text_damaged.txt"}) {
        const std::string bytes = platform::read_file(corpus / name).value_or("");
        // Guards the read of bytes[0] below and stops a missing seed from passing unnoticed.
        ASSERT_FALSE(bytes.empty()) << name;
        init_mc_pool();
        const bool damaged = std::string(name).find("damaged") != std::string::npos;
        try {
            // The first byte of a seed picks the form, even for binary and odd for text. The rest
            // is the section without its opening keyword, which is added here: one byte in binary,
            // a word and a space in text.
            const bool binary = bytes[0] % 2 == 0;
            read_mc_section(binary, (binary ? std::string(1, static_cast<char>(kw("MC_COMMANDS"))) : "MC_COMMANDS ") +
                                     bytes.substr(1));
            // Reached only when the section was accepted, which must not happen for the damaged
            // seed.
            EXPECT_FALSE(damaged) << name;
            ASSERT_NE(mc_pool[3].registry, nullptr) << name;
            // Both full seeds describe the same pool, so one set of expected values serves the
            // binary and the text form.
            const tmcregistry& r = *mc_pool[3].registry;
            EXPECT_EQ(r.found_count, 2);
            EXPECT_EQ(r.expiry[3], 70);
            EXPECT_EQ(r.strength.sum, 45);
            EXPECT_TRUE(r.count_buildings);
            EXPECT_EQ(mc_pool[1].remember_count, 1);
            EXPECT_EQ(mc_pool[1].params[3], -1);
            EXPECT_EQ(mc_pool[0].id, 256);
        } catch (const ESaveStreamError& e) {
            // A load error is right for the damaged seed alone; for a full one it fails the test
            // and shows the message.
            EXPECT_TRUE(damaged) << name << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace vnta
