// The Registry group command: its refresh period, the expiry of registered enemies, its options,
// the change rule of its event and the end of the commands built on it.
#include "groups/group_registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_runner.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Every unit counts 10 against persons at full health.
tunitproperties ten_against_persons(pjednotka) { return {20, 10, 10, 10, {0, 1, 0, 0}}; }

// The command pool, the table of command kinds and the strength hook are global, so this fixture
// empties, saves or replaces them and puts them back after each test. Without that, the kinds
// registered in FreeingEndsTheDependants would stay in the table for later tests.
class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() : saved_kinds_(mc_kinds) {
        init_mc_pool();
        unit_properties_hook = ten_against_persons;
    }
    ~RegistryTest() override {
        // The body of the destructor runs before world_ is destroyed, so the commands go while the
        // units still exist. The pool is emptied first, with the kinds of the test still in the
        // table.
        init_mc_pool();
        mc_kinds = saved_kinds_;
        unit_properties_hook = get_unit_properties;
    }

    // A Registry of side 1 made as McRegistry does, with options as [option, value] pairs and
    // single integers.
    static int32_t registry(std::initializer_list<std::vector<int32_t>> options = {}, int32_t side = 1) {
        // The slot in the pool is the id modulo 256, while the record keeps the full id. Mixing
        // the two up works only as long as ids stay below 256.
        const int32_t id = alloc_mc();
        tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
        mc.id = id;
        mc.kind = mc_kind_registry;
        // 128 does not fit into int8_t, so the priority is stored as -128.
        mc.priority = static_cast<int8_t>(128);
        ZuveValueHolder list;
        set_var_empty_list(list.v);
        tzuvelistitem* tail = nullptr;
        for (const std::vector<int32_t>& o : options) {
            // An option of one number goes into the list bare and a longer one as a nested list,
            // so {{1, 20}, {7}} becomes [[1, 20], 7].
            if (o.size() == 1) {
                list_append_int(list.v, tail, o[0]);
                continue;
            }
            ZuveValueHolder pair;
            set_var_empty_list(pair.v);
            tzuvelistitem* pair_tail = nullptr;
            for (int32_t v : o) list_append_int(pair.v, pair_tail, v);
            list_append_copy(list.v, tail, pair.v);
        }
        mc_registry_create(id % 256, side, list.v.payload.first);
        return id;
    }
    // The registry pointer is followed without a check, so the command must have been created and
    // not yet freed. References from here must not be used after the command ends.
    static tmcregistry& rec(int32_t id) { return *mc_pool[static_cast<size_t>(id % 256)].registry; }
    static void step(int32_t id) { mc_registry_step(id % 256); }
    // An enemy of side 1 that side 1 sees.
    pjednotka enemy(int32_t x, int32_t y) {
        pjednotka u = world_.person(x, y, 2);
        // All entries of seen_by are set, not just the one of side 1.
        u->seen_by.fill(1);
        return u;
    }

    TestWorld world_;

private:
    std::array<tmckindentry, mc_kind_max + 1> saved_kinds_;
};

TEST_F(RegistryTest, ScansEveryPeriodFromTheFirstStep) {
    const int32_t id = registry();
    // No options are given, so this is the default period; the later scans follow from it as 1 +
    // 35 = 36 and 36 + 35 = 71.
    EXPECT_EQ(rec(id).refresh_time, 35);
    std::vector<int32_t> scans;
    for (int32_t tick = 1; tick <= 80; ++tick) {
        step(id);
        // A scan sets the counter back to 1, so reading 1 right after a step tells that this step
        // scanned.
        if (rec(id).refresh_counter == 1) scans.push_back(tick);
    }
    EXPECT_EQ(scans, (std::vector<int32_t>{1, 36, 71}));
    // Lowering the period below the running counter makes the next step scan.
    ZuveValueHolder options;
    set_var_empty_list(options.v);
    ZuveValueHolder pair;
    set_var_empty_list(pair.v);
    tzuvelistitem* t = nullptr;
    list_append_int(pair.v, t, 1);
    list_append_int(pair.v, t, 5);
    tzuvelistitem* ot = nullptr;
    list_append_copy(options.v, ot, pair.v);
    // The last scan was at tick 71, so after tick 80 the counter stands at 10, above the new
    // period of 5.
    mc_registry_change_options(rec(id), options.v.payload.first);
    step(id);
    EXPECT_EQ(rec(id).refresh_counter, 1);
}

TEST_F(RegistryTest, Options) {
    // Options with a value are pairs, switches are bare numbers and a negative number clears its
    // switch. The order counts: -8 comes after 8 and wins. Options 11 and 12 leave the fields
    // checked below as the others set them.
    const int32_t id = registry({{1, 20}, {2, 4}, {4, 7}, {5, 50}, {6, 30}, {10, 8}, {7}, {8}, {9}, {-8}, {3}, {11, 1}, {12}});
    const tmcregistry& r = rec(id);
    EXPECT_EQ(r.refresh_time, 20);
    // The counter of a new command starts at its period, which is why the first step already
    // scans.
    EXPECT_EQ(r.refresh_counter, 20);
    EXPECT_EQ(r.area_to_guard.kind, place_area);
    EXPECT_EQ(r.area_to_guard.area, 4);
    EXPECT_EQ(r.area_to_protect.kind, place_none);  // [3] without a value is ignored
    EXPECT_EQ(r.units_to_protect.count, 1);
    // The values of these lists start at index 1, so the first entry is values[1].
    EXPECT_EQ(r.units_to_protect.values[1], 7);
    EXPECT_EQ(r.dead_units.values[1], 8);
    EXPECT_EQ(r.expire_stops_to_attack, 50);
    EXPECT_EQ(r.expire_leaves_area, 30);
    EXPECT_TRUE(r.ignore_fog);
    EXPECT_FALSE(r.only_important);  // 8, then -8
    EXPECT_TRUE(r.count_buildings);
}

TEST_F(RegistryTest, ExpiryOfAttackersAndGuardedPlaces) {
    pjednotka guarded = world_.person(5, 5, 1);
    const int32_t id = registry({{4, guarded->id}});
    pjednotka attacker = enemy(20, 20);
    pjednotka both = enemy(30, 30);
    pjednotka idle = enemy(25, 20);
    attacker->attack_target = guarded;
    both->attack_target = guarded;
    // The circle takes in only the enemy at (30, 30), who now has two reasons to be registered.
    // The attacker at (20, 20) has one and the idle enemy at (25, 20) has none.
    rec(id).area_to_guard = {place_circle, 0, 30, 30, 1};
    step(id);
    tmcregistry& r = rec(id);
    EXPECT_EQ(r.expiry[static_cast<size_t>(attacker->id)], 105);
    EXPECT_EQ(r.expiry[static_cast<size_t>(both->id)], 105);  // the larger of 105 and 70
    EXPECT_EQ(r.expiry[static_cast<size_t>(idle->id)], 0);
    EXPECT_EQ(r.found_count, 2);
    // Two registered enemies count 10 each through the hook of the fixture.
    EXPECT_EQ(r.strength.sum, 20);
    // Once it stops it stays for two more scans (70, 35) and leaves on the third.
    attacker->attack_target = nullptr;
    std::vector<int32_t> left;
    for (int32_t scan = 0; scan < 3; ++scan) {
        // 35 steps are one full period, so each pass holds exactly one scan.
        for (int32_t i = 0; i < 35; ++i) step(id);
        left.push_back(r.expiry[static_cast<size_t>(attacker->id)]);
    }
    EXPECT_EQ(left, (std::vector<int32_t>{70, 35, 0}));
    EXPECT_EQ(r.found_count, 1);
    // Unlike the integer lists, found starts at index 0. This enemy stays because it still attacks
    // the guarded unit.
    EXPECT_EQ(r.found[0], both->id);
}

TEST_F(RegistryTest, FogBuildingsAndSides) {
    const int32_t id = registry();
    tmcregistry& r = rec(id);
    r.area_to_guard = {place_circle, 0, 20, 20, 10};
    pjednotka unseen = world_.person(20, 20, 2);
    unseen->seen_by.fill(0);
    pjednotka depot = world_.building(22, 20, 0, 2, b_depot);
    depot->seen_by.fill(1);
    // The person is inside the circle but unseen, and the depot is seen but buildings are not
    // counted yet.
    EXPECT_FALSE(mc_registry_scan(r));  // nothing found, nothing changed
    EXPECT_EQ(r.found_count, 0);
    r.ignore_fog = true;
    mc_registry_scan(r);
    EXPECT_EQ(r.found_count, 1);  // the person; the unarmed building does not count
    r.ignore_fog = false;
    r.count_buildings = true;
    mc_registry_scan(r);  // the unseen person stays registered while its expiry lasts
    EXPECT_EQ(r.found_count, 2);
    // Standing in the guarded circle gave 70 at the scan that ignored fog. This scan takes off one
    // period of 35, and the next one brings it to 0.
    EXPECT_EQ(r.expiry[static_cast<size_t>(unseen->id)], 35);
    mc_registry_scan(r);
    EXPECT_EQ(r.found_count, 1);
    EXPECT_EQ(r.found[0], depot->id);
    // A side outside 0..8 finds nothing.
    r.side = 9;
    // With fog ignored the seen marks hide nobody, so the zero counts below come from the side
    // alone.
    r.ignore_fog = true;
    mc_registry_scan(r);
    EXPECT_EQ(r.found_count, 0);
    r.side = -1;
    mc_registry_scan(r);
    EXPECT_EQ(r.found_count, 0);
}

TEST_F(RegistryTest, ChangeRuleWithAndWithoutOnlyImportant) {
    struct Case {
        int32_t before, after;
        bool only_important, changed;
    };
    // With only_important set, a change is reported only between none and some: 0 to 1 and 2 to 0
    // count, 3 to 4 does not. Without it 3 to 4 counts as well.
    const Case cases[] = {
        {3, 4, true, false}, {0, 1, true, true}, {2, 0, true, true}, {2, 2, true, false},
        {3, 4, false, true}, {2, 2, false, false}, {0, 0, false, false},
    };
    std::vector<pjednotka> enemies;
    for (int32_t i = 0; i < 4; ++i) enemies.push_back(enemy(10 + 2 * i, 20));
    const int32_t id = registry({{7}});
    tmcregistry& r = rec(id);
    for (const Case& c : cases) {
        r.only_important = c.only_important;
        // The previous result is written by hand, with the sum kept at 10 for each unit so that
        // count and sum describe the same earlier scan.
        r.last_count = c.before;
        r.last_sum = 10 * c.before;
        // 1000 is far above one period, so these enemies are still registered after the scan. The
        // others have 0 and neither attack nor stand in a guarded place, so exactly c.after
        // enemies are found.
        for (int32_t i = 0; i < 4; ++i) r.expiry[static_cast<size_t>(enemies[static_cast<size_t>(i)]->id)] = i < c.after ? 1000 : 0;
        EXPECT_EQ(mc_registry_scan(r), c.changed) << c.before << " -> " << c.after << " " << c.only_important;
        EXPECT_EQ(r.last_count, c.after);
        EXPECT_EQ(r.last_sum, 10 * c.after);
    }
}

// Two dependants built on a Registry end with it, McDone -2 each, in slot order.
tmcregistry* dependant_links[mc_pool_size] = {};

TEST_F(RegistryTest, FreeingEndsTheDependants) {
    tmckind attack;
    // The link is handed out by address, so that the end of the Registry can clear it as well as
    // read it. The index comes from the position of mc in mc_pool, so mc must be the pool's own
    // record and not a copy.
    attack.registry_link = [](tmc& mc) { return &dependant_links[&mc - mc_pool.data()]; };
    register_mc_kind(mc_kind_attack, attack);
    register_mc_kind(mc_kind_defend, attack);
    ScriptRunner runner;
    runner.load("var done; on McDone(mc, how) do done := done ^ [[mc, how]];");
    runner.run_ticks(1);
    const int32_t other = registry();
    const auto dependant = [](uint8_t kind) {
        const int32_t id = alloc_mc();
        mc_pool[static_cast<size_t>(id % 256)].id = id;
        mc_pool[static_cast<size_t>(id % 256)].kind = kind;
        return id;
    };
    // One dependant is made before the Registry and one after it, so both sides of its slot are
    // covered. They are also of different kinds.
    const int32_t first = dependant(mc_kind_defend);
    const int32_t id = registry();
    const int32_t second = dependant(mc_kind_attack);
    const int32_t unrelated = dependant(mc_kind_attack);
    dependant_links[first % 256] = mc_pool[static_cast<size_t>(id % 256)].registry;
    dependant_links[second % 256] = mc_pool[static_cast<size_t>(id % 256)].registry;
    // This dependant hangs on the other Registry and must survive, which shows that the link
    // decides and not the kind.
    dependant_links[unrelated % 256] = mc_pool[static_cast<size_t>(other % 256)].registry;
    EXPECT_TRUE(free_mc(id));
    EXPECT_EQ(runner.text("done"), "[[" + std::to_string(first) + ",-2],[" + std::to_string(second) + ",-2]]");
    EXPECT_FALSE(mc_exists(first));
    EXPECT_FALSE(mc_exists(second));
    EXPECT_TRUE(mc_exists(unrelated));
    EXPECT_EQ(dependant_links[first % 256], nullptr);
    // The array outlives the test, and the unrelated entry still points to a Registry that goes
    // away with the pool.
    for (tmcregistry*& link : dependant_links) link = nullptr;
}

}  // namespace
}  // namespace vnta
