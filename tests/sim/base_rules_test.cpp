// Bases, pools, payments and the power balance over a small world built in code.
#include <gtest/gtest.h>

#include "base/random_streams.hpp"
#include "sim/base_rules.hpp"
#include "world/map_marks.hpp"
#include "world/side_tables.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::test_btype;

// Returns a reference into the global table, so an assignment through it changes the costs or
// power of every building of that type at once.
tdefbuilding& def_of(int32_t kind) { return def_buildings.buildings[test_btype(kind)]; }

// Keeps the upgrade table as it was.
struct UpgradeGuard {
    // The copy is taken when the guard is created and written back by the destructor, so the table
    // is restored even when a failed assertion leaves the test early.
    std::array<tdefupgrade, def_upgrades_last + 1> saved = def_upgrades;
    ~UpgradeGuard() { def_upgrades = saved; }
};

// Places the building and then registers it, so bases are numbered in the order of the calls: the
// first depot owns bases[1]. Passing b_warehouse as the kind gives a base with a longer reach.
pjednotka depot(TestWorld& w, int32_t x, int32_t y, uint8_t side = 1, int32_t kind = b_depot) {
    pjednotka d = w.building(x, y, 0, side, kind);
    create_base(d);
    return d;
}

TEST(Bases, EachDepotMakesABaseAndPoolUnlessPoolsAreShared) {
    for (const bool own_pools : {true, false}) {
        TestWorld w(60, 60);
        one_pool_per_base = own_pools;
        pjednotka a = depot(w, 10, 10);
        pjednotka b = depot(w, 25, 30);
        ASSERT_EQ(base_count, 2);
        EXPECT_EQ(a->base, 1);
        EXPECT_EQ(b->base, 2);
        EXPECT_EQ(pool_count, own_pools ? 2 : 1);
        // With shared pools both bases point at the same pool object, so pool_index gives 1 for
        // the second base as well.
        EXPECT_EQ(bases[1]->pool == bases[2]->pool, !own_pools);
        EXPECT_EQ(pool_index(bases[2]->pool), own_pools ? 2 : 1);
    }
    // With one base per side, a second depot joins the first base.
    TestWorld w(60, 60);
    one_base_per_depot = false;
    depot(w, 10, 10);
    pjednotka second = depot(w, 10, 20);
    EXPECT_EQ(base_count, 1);
    EXPECT_EQ(second->base, 1);
}

TEST(Bases, ReachOfDepotsAndWarehouses) {
    struct Case {
        int32_t depot_kind;
        int32_t distance;
        bool attached;
    };
    // The limits are inclusive: a depot reaches 26 hexes and a warehouse 34, and one hex more
    // leaves the laboratory with base 0.
    const Case cases[] = {{b_depot, 26, true}, {b_depot, 27, false}, {b_warehouse, 34, true}, {b_warehouse, 35, false}};
    for (const Case& c : cases) {
        TestWorld w(80, 60);
        depot(w, 10, 10, 1, c.depot_kind);
        pjednotka lab = w.building(10 + c.distance, 10, 0, 1, b_lab);
        link_buildings_to_bases();
        EXPECT_EQ(lab->base, c.attached ? 1 : 0) << c.depot_kind << " " << c.distance;
        // The distance is reported even when it is beyond reach, so callers have to compare it
        // with the limit themselves.
        EXPECT_EQ(nearest_depot_distance(1, lab->x, lab->y), c.distance);
    }
    // A depot being built or dying reaches nothing.
    TestWorld w(60, 60);
    pjednotka d = depot(w, 10, 10);
    d->action = 18;
    EXPECT_EQ(depot_distance(d, 12, 10), 999);
    d->action = 0;
    d->hp = 250;
    EXPECT_EQ(depot_distance(d, 12, 10), 999);
    // Side 2 has no depot at all, which gives 9999. That differs from the 999 of a single depot
    // that cannot serve; both lie far above any reach.
    EXPECT_EQ(nearest_depot_distance(2, 0, 0), 9999);
}

TEST(Bases, NearerBaseWinsOnlyWithAsManyCansOrWhenTheFirstIsOutOfReach) {
    TestWorld w(80, 60);
    depot(w, 10, 10);
    depot(w, 30, 10);
    bases[1]->pool->cans = 100;
    // (25, 10): base 1 is 15 away, base 2 is 5 away.
    bases[2]->pool->cans = 99;
    // More cans beat a shorter way: 100 against 99 keeps base 1 although it is three times as far.
    // With equal cans the nearer base wins.
    EXPECT_EQ(nearest_base(1, 25, 10), 1);
    bases[2]->pool->cans = 100;
    EXPECT_EQ(nearest_base(1, 25, 10), 2);
    // Base 1 out of reach: the nearer base wins whatever its cans.
    bases[2]->pool->cans = 0;
    // Column 40 is 30 hexes from base 1, beyond its reach of 26, and 10 from base 2.
    EXPECT_EQ(nearest_base(1, 40, 10), 2);
    // Out of reach of both.
    EXPECT_EQ(nearest_base(1, 70, 10), 0);
    // The hex is 60 and 40 from the two depots, out of reach of both. Without a base per depot the
    // reach no longer matters and the nearest base is taken; a side without bases still gets 0.
    one_base_per_depot = false;
    EXPECT_EQ(nearest_base(1, 70, 10), 2);
    EXPECT_EQ(nearest_base(2, 25, 10), 0);
}

TEST(Bases, RemovingABaseRenumbersLaterBasesPoolsAndBuildings) {
    TestWorld w(80, 60);
    pjednotka d1 = depot(w, 10, 10);
    pjednotka d2 = depot(w, 30, 40);
    pjednotka d3 = depot(w, 50, 10);
    pjednotka near1 = w.building(14, 10, 0, 1, b_lab);
    pjednotka near3 = w.building(54, 10, 0, 1, b_lab);
    link_buildings_to_bases();
    ASSERT_EQ(near1->base, 1);
    ASSERT_EQ(near3->base, 3);
    // The pointer is kept to show that the pool object itself survives the removal. Only its
    // number moves, from 3 to 2, so pointers to it stay valid while stored base numbers must be
    // shifted.
    tpool* pool3 = bases[3]->pool;
    remove_base(d1);
    EXPECT_EQ(base_count, 2);
    EXPECT_EQ(pool_count, 2);
    EXPECT_EQ(d1->base, 0);
    // The laboratory that hung on the removed base drops to 0 and is not handed to another base,
    // whereas buildings of later bases follow the new numbers.
    EXPECT_EQ(near1->base, 0);
    EXPECT_EQ(d2->base, 1);
    EXPECT_EQ(d3->base, 2);
    EXPECT_EQ(near3->base, 2);
    EXPECT_EQ(bases[2]->pool, pool3);
    EXPECT_EQ(pool_index(pool3), 2);
    // Not a depot: nothing.
    remove_base(near3);
    EXPECT_EQ(base_count, 2);
}

TEST(Bases, ASharedPoolStaysUntilItsLastBaseGoes) {
    TestWorld w(60, 60);
    one_pool_per_base = false;
    pjednotka a = depot(w, 10, 10);
    pjednotka b = depot(w, 30, 40);
    remove_base(a);
    EXPECT_EQ(pool_count, 1);
    remove_base(b);
    EXPECT_EQ(pool_count, 0);
    EXPECT_EQ(base_count, 0);
    // A null pool has no number, and asking for one throws instead of returning 0.
    EXPECT_THROW(pool_index(nullptr), Exception);
}

TEST(Bases, TheFiftyFirstDepotStaysWithoutABase) {
    TestWorld w(100, 100);
    // Ten depots go in each of the rows 1, 3, 5, 7 and 9, six columns apart, with each row moved
    // one column on. The first stands at (5, 1) and the last at (63, 9), so no two share a hex.
    for (int32_t i = 0; i < max_bases; ++i) depot(w, 5 + (i % 10) * 6 + (2 * (i / 10) + 1) / 2, 2 * (i / 10) + 1);
    ASSERT_EQ(base_count, max_bases);
    pjednotka extra = w.building(60, 80, 0, 1, b_depot);
    EXPECT_NO_THROW(create_base(extra));
    EXPECT_EQ(base_count, max_bases);
    EXPECT_EQ(extra->base, 0);
    // Linking must also cope with a depot that has no base, since such a building stays on the
    // map.
    EXPECT_NO_THROW(link_buildings_to_bases());
}

TEST(Bases, ExtensionsJoinTheBaseOfTheBuildingAhead) {
    TestWorld w(60, 60);
    depot(w, 10, 10);
    pjednotka factory = w.building(14, 10, 0, 1, b_factory);
    link_buildings_to_bases();
    ASSERT_EQ(factory->base, 1);
    // Two steps in direction 1 (one column each) from (12, 10) is the factory.
    EXPECT_EQ(base_number_at_hex(test_btype(b_ext_track), 1, 1, 10, 12), 1);
    // The last two arguments are the row and then the column, the reverse of w.building. No
    // building stands two steps ahead here, so the result is 0, the number for no base.
    EXPECT_EQ(base_number_at_hex(test_btype(b_ext_track), 3, 1, 20, 20), 0);
    EXPECT_EQ(base_number_at_hex(test_btype(b_ext_track), 4, 1, 10, 6), 0);  // outside the map
}

TEST(Bases, ExtensionSlotsAndLinks) {
    // Slot positions from a factory at (20, 20) facing 0.
    struct Slot {
        int32_t slot, x, y, dir;
    };
    const Slot slots[] = {{1, 23, 23, 5}, {2, 17, 20, 1}, {3, 24, 20, 4}, {4, 16, 16, 2}, {5, 20, 24, 0}};
    for (const Slot& s : slots) {
        int32_t x = 20, y = 20, d = 0;
        // The position and direction are both input and output: they hold the factory's on entry
        // and the slot's on return. They are therefore set afresh for each slot.
        extension_position(x, y, d, s.slot);
        EXPECT_EQ(x, s.x) << s.slot;
        EXPECT_EQ(y, s.y) << s.slot;
        EXPECT_EQ(d, s.dir) << s.slot;
    }
    TestWorld w(60, 60);
    pjednotka factory = w.building(20, 20, 0, 1, b_factory);
    pjednotka ext = w.building(24, 20, 4, 1, b_ext_track + 2);
    // It stands exactly on slot 4 and faces the right way, but belongs to side 2, so no link may
    // be made in either direction.
    pjednotka foreign = w.building(16, 16, 2, 2, b_ext_track + 3);
    link_factory_extensions(0);
    // Links go both ways. The factory stores the extension under its slot number, here 3, and the
    // extension stores its factory under index 1.
    EXPECT_EQ(factory->extensions[3], ext);
    EXPECT_EQ(ext->extensions[1], factory);
    EXPECT_EQ(factory->extensions[4], nullptr);
    EXPECT_EQ(foreign->extensions[1], nullptr);
    EXPECT_TRUE(factory_has_extension(factory, b_ext_track + 2));
    // The factory itself satisfies a demand for a depot, a workshop or a factory, without any
    // extension. An extension asked the same question does not, as the check on ext shows.
    EXPECT_TRUE(factory_has_extension(factory, b_depot));
    EXPECT_TRUE(factory_has_extension(factory, b_workshop));
    EXPECT_TRUE(factory_has_extension(factory, b_factory));
    EXPECT_FALSE(factory_has_extension(factory, b_ext_track + 3));
    EXPECT_FALSE(factory_has_extension(ext, b_depot));
    // With action 18 the extension no longer counts, although the link to it is still in place.
    ext->action = 18;
    EXPECT_FALSE(factory_has_extension(factory, b_ext_track + 2));

    // Snapping: the nearest slot within 10 hexes; nothing farther.
    int32_t x = 22, y = 23, d = 3;
    pjednotka f = nullptr;
    EXPECT_TRUE(snap_to_extension_slot(x, y, d, f, 1, 1));
    EXPECT_EQ(f, factory);
    EXPECT_EQ(x, 23);
    EXPECT_EQ(y, 23);
    EXPECT_EQ(d, 5);
    x = 45;
    y = 20;
    // The closest slot is 21 hexes away. The position is left alone, but the factory pointer is
    // cleared, so the value from the earlier call does not linger.
    EXPECT_FALSE(snap_to_extension_slot(x, y, d, f, 1, 0));
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(x, 45);
}

TEST(Bases, CostsRefundsAndPayments) {
    TestWorld w(60, 60);
    def_vehicles.chassis[1].costs = {0, 5, 3, 7};
    def_vehicles.engines[1].costs = {0, 0, 0, 0};
    def_vehicles.weapons[20].costs = {0, 0, 0, 2};
    const tmaterials5 parts = vehicle_cost_parts(1, 1, 0, 20, 0.5);
    // Values 1 and 3 scaled with halves to even (2.5 -> 2, 4.5 -> 4); value 2 and the total not.
    EXPECT_EQ(parts, (tmaterials5{17, 2, 3, 4, 0}));

    def_of(b_armoury).costs = {0, 30, 20, 10};
    pjednotka armoury = w.building(30, 30, 0, 1, b_armoury);
    // Only cans are refunded: half of 30 is 15, while the 20 oil and 10 xenorium give nothing. The
    // first element keeps the unscaled 30.
    EXPECT_EQ(building_refund_value(armoury, 0.5), (tmaterials5{30, 15, 0, 0, 0}));
    // An upgraded building also returns half the cans of what it was built from.
    def_of(b_barracks).costs = {0, 40, 0, 0};
    def_of(b_barracks).upgraded_from = b_armoury;
    pjednotka barracks = w.building(40, 30, 0, 1, b_barracks);
    // Half of its own 40 cans plus half of the armoury's 30 make 20 + 15 = 35.
    EXPECT_EQ(building_refund_value(barracks, 0.5)[1], 35);
    EXPECT_EQ(building_refund_value(w.person(5, 5, 1), 0.5), tmaterials5{});

    depot(w, 10, 10);
    tpool& pool = *bases[1]->pool;
    pool.cans = 6;
    pool.oil = 3;
    pool.xenorium = 9;
    // The fourth argument is the base. Base 0 has no pool to draw on, so a vehicle that costs
    // anything cannot be afforded.
    EXPECT_FALSE(can_afford_vehicle(1, 1, 0, 0, 20));
    EXPECT_TRUE(can_afford_vehicle(1, 1, 0, 1, 20));
    EXPECT_TRUE(pay_vehicle(1, 1, 0, 1, 20));
    EXPECT_EQ(pool.cans, 1);
    EXPECT_EQ(pool.oil, 0);
    EXPECT_EQ(pool.xenorium, 0);
    // A payment is all or nothing: with 1 can left against a cost of 5 it fails and the pool keeps
    // that can.
    EXPECT_FALSE(pay_vehicle(1, 1, 0, 1, 20));
    EXPECT_EQ(pool.cans, 1);

    // The site's material first, then the pool; nothing taken when short.
    pool.cans = 25;
    pool.oil = 20;
    pool.xenorium = 5;
    // The armoury needs 30 cans, 20 oil and 10 xenorium. The site covers 10 cans and all the
    // xenorium, so the pool gives 20 cans and 20 oil and keeps its 5 xenorium.
    tmaterials site{0, 10, 0, 10};
    EXPECT_TRUE(try_pay_building(test_btype(b_armoury), 1, site, false));
    // The trial call only answers whether payment is possible; neither the site nor the pool
    // changes, as the real payment after it relies on.
    EXPECT_EQ(site, (tmaterials{0, 10, 0, 10}));
    EXPECT_TRUE(pay_building(test_btype(b_armoury), 1, site));
    EXPECT_EQ(site, (tmaterials{0, 0, 0, 0}));
    EXPECT_EQ(pool.cans, 5);
    EXPECT_EQ(pool.oil, 0);
    EXPECT_EQ(pool.xenorium, 5);
    EXPECT_FALSE(pay_building(test_btype(b_armoury), 1, site));
    EXPECT_EQ(pool.cans, 5);
    EXPECT_FALSE(try_pay_building(test_btype(b_armoury), 0, site, false));
    EXPECT_TRUE(try_pay_building(test_btype(b_lab), 0, site, false));  // costs nothing
}

// A pool with one consumer of `demand` and the given plants; returns the base number.
struct PowerWorld {
    // Declared first, so the table is saved before the constructor body changes it and is restored
    // only after the world has been destroyed.
    UpgradeGuard upgrades;
    TestWorld w{60, 60};
    pjednotka consumer = nullptr;
    PowerWorld(int32_t demand, int32_t oil, int32_t solar) {
        // Consumption is positive and production negative. The solar plant's output comes from the
        // upgrade table, not from its -1: the tests expect a capacity of 50 + 30.
        def_of(b_armoury).power = demand;
        def_of(b_oil_power).power = -oil;
        def_of(b_solar_power).power = -1;
        def_upgrades[50].levels[0] = solar;
        depot(w, 10, 10);
        consumer = w.building(14, 10, 0, 1, b_armoury);
        consumer->action = 23;
        if (oil) w.building(10, 14, 0, 1, b_oil_power);
        if (solar) w.building(14, 14, 0, 1, b_solar_power);
        // Linking comes last, because the plants and the consumer must all carry base 1 before
        // update_bases adds them up.
        link_buildings_to_bases();
    }
};

TEST(BasePower, PlantsSwitchOnUntilTheDemandIsMet) {
    // Demand 120 against an oil plant of 50 and a solar plant of 30: both go on, 66 %.
    struct Case {
        int32_t demand, supply, percent;
        bool oil_on;
    };
    // The solar plant goes on first. Its 30 cover a demand of 20, so the oil plant stays off; for
    // 60 the oil plant joins and supply jumps to 80. For 120 both run, and 80 * 100 / 120 gives
    // 66.
    const Case cases[] = {{120, 80, 66, true}, {20, 30, 100, false}, {60, 80, 100, true}};
    for (const Case& c : cases) {
        PowerWorld pw(c.demand, 50, 30);
        // Both ways of calling must reach the base: 0, which names no single base, and its own
        // number 1.
        update_bases(c.demand == 120 ? 0 : 1);
        const tpool& pool = *bases[1]->pool;
        EXPECT_EQ(pool.power_demand, c.demand);
        EXPECT_EQ(pool.power_need, c.demand);
        // Capacity counts plants that are switched off too, so it is 80 in every case while the
        // supply varies.
        EXPECT_EQ(pool.power_capacity, 80);
        EXPECT_EQ(pool.power_supply, c.supply);
        EXPECT_EQ(pool.power_percent, c.percent);
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = Jednotky[static_cast<size_t>(id)];
            if (!u) continue;
            if (unit_building_kind(u) == b_oil_power) {
                EXPECT_EQ(u->action, c.oil_on ? 28 : 31) << c.demand;
            }
            if (unit_building_kind(u) == b_solar_power) {
                EXPECT_EQ(u->action, 28) << c.demand;
                EXPECT_EQ(u->action_duration, 44);  // switched on at level 1: (1 + 10) * 4
            }
        }
    }
}

TEST(BasePower, NothingWhileLoadingOrForAnUnknownBase) {
    PowerWorld pw(120, 50, 30);
    world_loading = true;
    update_bases(0);
    // An update would have set the capacity to 80, so a zero proves that the call did nothing.
    EXPECT_EQ(bases[1]->pool->power_capacity, 0);
    world_loading = false;
    update_bases(2);
    EXPECT_EQ(bases[1]->pool->power_capacity, 0);
}

TEST(BasePower, FactoryConsumesAllExtensionsButTheSmallest) {
    TestWorld w(60, 60);
    def_of(b_factory).power = 100;
    pjednotka factory = w.building(20, 20, 0, 1, b_factory);
    int32_t expected = 100;
    for (int32_t slot = 1; slot <= 5; ++slot) {
        int32_t x = 20, y = 20, d = 0;
        extension_position(x, y, d, slot);
        def_of(b_ext_track + slot).power = 10 * slot;
        w.building(x, y, static_cast<uint8_t>(d), 1, b_ext_track + slot);
        expected += 10 * slot;
    }
    link_factory_extensions(1);
    // Five extensions add 150, of which the smallest 10 is left out, making 240. Without that one
    // the other four all count and the sum is still 240; without slot 2 as well it is 220. So at
    // most four extensions draw power.
    EXPECT_EQ(building_power_consumption(factory), expected - 10);
    factory->extensions[1] = nullptr;
    EXPECT_EQ(building_power_consumption(factory), expected - 10);
    factory->extensions[2] = nullptr;
    EXPECT_EQ(building_power_consumption(factory), expected - 30);
}

TEST(BasePower, RollDrawsOnlyBetweenTheEnds) {
    TestWorld w;
    depot(w, 10, 10);
    tpool& pool = *bases[1]->pool;
    init_random_streams(7);
    for (const int32_t pct : {0, 100}) {
        pool.power_percent = static_cast<uint8_t>(pct);
        // At 0 and 100 percent the answer is certain, and the seeds must not move. A needless draw
        // would shift every later random result.
        const auto before = random_seeds;
        for (int i = 0; i < 20; ++i) EXPECT_EQ(base_power_roll(1), pct == 100);
        EXPECT_EQ(random_seeds, before);
    }
    EXPECT_FALSE(base_power_roll(0));
    pool.power_percent = 50;
    int32_t yes = 0;
    for (int i = 0; i < 200; ++i) yes += base_power_roll(1);
    // Half of 200 rolls is 100; the wide margin only rules out a roll that ignores the percentage.
    EXPECT_GT(yes, 60);
    EXPECT_LT(yes, 140);
}

TEST(BasePower, WarningsFollowThePowerPercentage) {
    struct Case {
        uint8_t pct;
        int32_t kind;  // 0: no warning
        bool low;
    };
    // The cases sit on both sides of each limit: kind 6 below 25 percent, 5 below 60, 4 below 85
    // and 3 below 100. The low power flag goes with the first two kinds only.
    const Case cases[] = {{0, 6, true}, {24, 6, true}, {25, 5, true}, {59, 5, true},
                          {60, 4, false}, {84, 4, false}, {85, 3, false}, {99, 3, false}, {100, 0, false}};
    for (const Case& c : cases) {
        TestWorld w(60, 60);
        def_of(b_factory).power = 10;
        pjednotka factory = w.building(20, 20, 0, 1, b_factory);
        w.occupant_for(factory, class_mechanic);
        factory->action = 23;
        w.base(1, c.pct, 100, nullptr);
        factory->base = 1;
        refresh_map_marks();
        const int32_t found = map_mark_kind_at(20, 20, -1);
        // The lookup returns -1 where there is no mark, so the table's 0 is translated before the
        // comparison.
        EXPECT_EQ(found, c.kind == 0 ? -1 : c.kind) << int(c.pct);
        EXPECT_EQ(factory->low_power_flag != 0, c.low) << int(c.pct);
    }
}

TEST(BasePower, CrewWarnings) {
    TestWorld w(60, 60);
    pjednotka lab = w.building(20, 20, 0, 1, b_lab);
    lab->action = 26;
    pjednotka workshop = w.building(30, 20, 0, 1, b_workshop);
    workshop->action = 23;
    pjednotka tower = w.building(40, 20, 0, 1, b_control_tower);
    w.occupant_for(tower, class_mechanic);
    pjednotka teleport = w.building(20, 30, 0, 1, b_teleport);
    refresh_map_marks();
    EXPECT_EQ(map_mark_kind_at(20, 20, -1), 7);   // laboratory without a scientist
    EXPECT_EQ(map_mark_kind_at(30, 20, -1), 8);   // workshop without a mechanic
    EXPECT_EQ(map_mark_kind_at(40, 20, -1), 6);   // manned tower without power
    EXPECT_EQ(map_mark_kind_at(20, 30, -1), 11);  // teleport without an exit
    // The tower was never linked to a base, which counts as having no power.
    EXPECT_TRUE(tower->low_power_flag);
    // A refresh rebuilds the warnings instead of adding them again.
    const int32_t count = map_mark_count;
    refresh_map_marks();
    EXPECT_EQ(map_mark_count, count);
    (void)teleport;
}

TEST(BasePower, NoWarningBeyondFourHundredMarks) {
    TestWorld w(60, 60);
    pjednotka lab = w.building(20, 20, 0, 1, b_lab);
    lab->action = 26;
    map_mark_count = max_map_marks;
    // The list is filled from index 1 with marks of another kind than the warnings, which a
    // refresh has to keep. The laboratory would add one more, so an unchanged count shows that the
    // limit holds.
    for (int32_t n = 1; n <= max_map_marks; ++n) map_marks[static_cast<size_t>(n)].kind = 1;
    refresh_map_marks();
    EXPECT_EQ(map_mark_count, max_map_marks);
    // The count is global, so it is reset for the tests that follow.
    map_mark_count = 0;
}

TEST(BasePower, ZeroedDefinitionsRunClean) {
    TestWorld w(60, 60);
    // The table keeps its size, so the type indexes stay valid while costs, power and the rest are
    // zero. Only kind and nation are filled in again.
    def_buildings.buildings.assign(def_buildings.buildings.size(), tdefbuilding{});
    for (int32_t k = 0; k <= b_alien_tower; ++k) {
        def_buildings.buildings[test_btype(k)].kind = k;
        def_buildings.buildings[test_btype(k)].nation = 1;
    }
    w.base(1, 0, 0, nullptr);
    for (int32_t k = 0; k <= b_alien_tower; ++k) {
        pjednotka b = w.building(15 + (k % 8) * 5, 5 + (k / 8) * 5, 0, 1, k, false);
        // The building is created with the last argument false, and the test marks it as placed
        // and gives it a base by hand.
        b->placed = 1;
        b->base = 1;
        b->action = k % 2 ? 23 : 26;
        b->research = k;
    }
    update_bases(0);
    link_factory_extensions(0);
    link_buildings_to_bases();
    // The base starts at 0 percent and nothing consumes power, so a result of 100 shows that zero
    // demand counts as fully supplied and is not used as a divisor.
    EXPECT_EQ(bases[1]->pool->power_percent, 100);
}

}  // namespace
}  // namespace vnta
