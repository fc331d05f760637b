// Derived unit values over a small world built in code: the worked examples of the factor tables,
// persons, vehicles and buildings, and the clamps that keep bad data inside the tables.
#include <gtest/gtest.h>

#include <cmath>

#include "world/side_tables.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"
#include "sim/unit_stats.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

// The constructor copies the whole upgrade table and the destructor writes it back, so values set
// in one test do not reach the next. The guard must exist before the first call of set, or the
// copy would already hold the changed values.
struct UpgradeGuard {
    std::array<tdefupgrade, def_upgrades_last + 1> saved = def_upgrades;
    ~UpgradeGuard() { def_upgrades = saved; }
    // Only level 0 is written, the value that holds while nothing is researched; levels 1 to 3
    // keep what they held. n is used as an index without a check, so it must lie within the table.
    static void set(int32_t n, int32_t value) { def_upgrades[static_cast<size_t>(n)].levels[0] = value; }
};

// Returns a reference into the shared definitions, so an assignment through it changes what later
// stat updates read.
tdefclass& class_of(int32_t c) { return def_human.classes[static_cast<size_t>(c)]; }

TEST(UnitStats, FactorTableAndClamps) {
    EXPECT_DOUBLE_EQ(F108(0), 1.0);
    EXPECT_NEAR(F108(20), 4.66096, 1e-5);
    EXPECT_NEAR(F102(-10), 1.0 / std::pow(1.02, 10), 1e-12);
    // The base number counts steps of 0.02 above 1: 6 stands for 1.12, 4 for 1.08.
    EXPECT_NEAR(power_factor(6, 50), std::pow(1.12, 50), 1e-6);
    // Base number 0 is an exception: the factor is 0, not 1.00^5 = 1.
    EXPECT_EQ(power_factor(0, 5), 0.0);
    struct Case {
        int32_t b, n, same_b, same_n;
    };
    // Each row pairs arguments outside the table with the pair they must act like: the exponent is
    // held to -10..50 and the base number to 0..6.
    const Case clamps[] = {{4, 60, 4, 50}, {4, -20, 4, -10}, {9, 3, 6, 3}, {-1, 3, 0, 3}};
    for (const Case& c : clamps) EXPECT_EQ(scale_by_power(1000, c.b, c.n), scale_by_power(1000, c.same_b, c.same_n));
    EXPECT_EQ(scale_by_power(100, 4, 20), 466);
}

TEST(UnitStats, PersonWorkAttackAndArmour) {
    TestWorld w;
    class_of(class_soldier).attack_count = 1;
    class_of(class_soldier).attacks[1].damage = {0, 100, 50, 10};
    class_of(class_soldier).attacks[1].anim = {0, 0, 2, 0};
    class_of(class_soldier).attacks[1].max_range = 6;
    class_of(class_soldier).armor_bonus = 3;
    // A mechanic with mechanical skill 5 (effective 10): work nearest(1.08^10 * 245) = 529.
    pjednotka mechanic = w.person(5, 5, 1, class_mechanic);
    mechanic->skills[3] = 5;
    update_human_stats(mechanic);
    EXPECT_EQ(mechanic->work_value, 529);
    // A soldier with combat 10 (effective 20): attack nearest(DAMAGE * 4.66096).
    pjednotka soldier = w.person(7, 5, 1, class_soldier);
    soldier->skills[1] = 10;
    soldier->attributes = {0, 10, 4};
    update_human_stats(soldier);
    EXPECT_EQ(soldier->attack[1], 466);
    EXPECT_EQ(soldier->attack[2], 233);
    // 10 * 4.66096 = 46.6 gives 47, which shows rounding to nearest; cutting off would give 46.
    EXPECT_EQ(soldier->attack[3], 47);
    // The mechanic's formula does not apply here, since even a factor of 1 would give 245.
    EXPECT_EQ(soldier->work_value, 1);
    EXPECT_EQ(soldier->speed, 4);
    EXPECT_EQ(soldier->fire_max_range, 6);
    // 10 * 1.04^20 = 21.9 rounds to 22, and the class bonus of 3 is added after rounding, outside
    // the power: 25.
    EXPECT_EQ(soldier->armour, static_cast<int32_t>(std::nearbyint(10 * std::pow(1.04, 20))) + 3);
    // The armour exponent stops at 50 however high the skills.
    soldier->skills = {0, 40, 40, 40, 40};
    update_human_stats(soldier);
    EXPECT_EQ(soldier->armour, static_cast<int32_t>(std::nearbyint(10 * std::pow(1.04, 50))) + 3);
    // No attacks: unarmed, speed at least 1.
    soldier->active_attack = 2;
    soldier->attributes = {0, 10, -5};
    update_human_stats(soldier);
    EXPECT_EQ(soldier->fire_max_range, 0);
    EXPECT_EQ(soldier->attack[1], 0);
    EXPECT_EQ(soldier->speed, 1);
}

TEST(UnitStats, PersonSight) {
    UpgradeGuard upgrades;
    TestWorld w;
    struct Case {
        int32_t base_sight;
        bool crawl;
        int32_t hp;
        int32_t stun;
        int32_t sight;
    };
    // Crawling cuts a sight of 3 to 1 but leaves 2 as it is. Low health or a running stun gives
    // -1, not 0, whatever the base is.
    const Case cases[] = {{2, true, 1000, 0, 2}, {3, true, 1000, 0, 1}, {8, false, 1000, 0, 8},
                          {8, false, 250, 0, -1}, {8, false, 1000, 5, -1}};
    for (const Case& c : cases) {
        // Upgrade 30 supplies a person's base sight, so it has to be set before the update.
        UpgradeGuard::set(30, c.base_sight);
        pjednotka p = w.person(5, 5, 1, class_soldier, 1, false);
        p->crawl = c.crawl;
        p->hp = c.hp;
        p->stun_ticks = c.stun;
        update_human_stats(p);
        EXPECT_EQ(p->sight_range, c.sight) << c.base_sight << " " << c.crawl;
        EXPECT_EQ(p->stealth, c.crawl ? 255 : 0);
        destroy_unit(p, false);
    }
}

TEST(UnitStats, NothingWhileLoading) {
    TestWorld w;
    pjednotka p = w.person(5, 5, 1, class_mechanic);
    // 77 is a marker: if it survives, the update returned without writing. The flag is global and
    // is lowered again before the check, so that later tests calculate normally.
    p->work_value = 77;
    world_loading = true;
    update_unit_stats(p);
    world_loading = false;
    EXPECT_EQ(p->work_value, 77);
}

TEST(UnitStats, Vehicles) {
    UpgradeGuard upgrades;
    TestWorld w;
    tdefchassis& ch = def_vehicles.chassis[1];
    ch.speed = 100;
    ch.defence = 41;
    tdefweapon& gun = def_vehicles.weapons[20];
    gun.has_attack = true;
    gun.attack.damage = {0, 200, 100, 50};
    gun.attack.max_range = 8;
    gun.sight = 7;
    UpgradeGuard::set(5, 90);  // combustion engines: 90 %
    VehicleMake make;
    make.weapon = 20;
    // A manual vehicle without driver: half its DEFEND as armour, attack 0, sight -1.
    pjednotka v = w.vehicle(10, 10, 0, 1, make);
    update_vehicle_stats(v);
    // Half of 41 is 20.5, stored as 20.
    EXPECT_EQ(v->armour, 20);
    EXPECT_EQ(v->attack[1], 0);
    EXPECT_EQ(v->sight_range, -1);
    EXPECT_EQ(v->speed, 90);
    // With a driver of mechanical skill 5 (effective 10 for a mechanic).
    pjednotka d = w.driver_for(v);
    d->skills[3] = 5;
    update_vehicle_stats(v);
    // The same operator level of 10 enters with different bases: speed grows by 1.02 per step (90
    // to 110), armour and attack by 1.06 (41 to 73, 200 to 358).
    EXPECT_EQ(v->speed, static_cast<int32_t>(std::nearbyint(90 * std::pow(1.02, 10))));
    EXPECT_EQ(v->armour, static_cast<int32_t>(std::nearbyint(41 * std::pow(1.06, 10))));
    EXPECT_EQ(v->attack[1], static_cast<int32_t>(std::nearbyint(200 * std::pow(1.06, 10))));
    EXPECT_EQ(v->sight_range, 7);
    EXPECT_EQ(v->fire_max_range, 8);
    EXPECT_EQ(vehicle_operator_level(v), 10);
    // Out of fuel: no fire, speed by footprint.
    v->out_of_fuel = 1;
    update_vehicle_stats(v);
    EXPECT_EQ(v->speed, 0);
    EXPECT_EQ(v->fire_max_range, 0);
    v->out_of_fuel = 0;
}

TEST(UnitStats, RemoteOperatorWithManyVehiclesStaysInsideTheTable) {
    UpgradeGuard upgrades;
    UpgradeGuard::set(5, 100);
    TestWorld w;
    def_vehicles.chassis[1].speed = 100;
    VehicleMake make;
    make.control = control_remote;
    pjednotka op = w.person(3, 3, 1, class_mechanic);
    pjednotka v = w.vehicle(10, 10, 0, 1, make);
    v->remote_driver = op;
    // The link and the count are written directly, so one vehicle is enough to test a load of 200.
    // The exponent must stop at -10, the low end of the table: speed 100 becomes 82 and work 30
    // becomes 14.
    op->remote_count = 200;
    update_vehicle_stats(v);
    EXPECT_EQ(v->speed, static_cast<int32_t>(std::nearbyint(100 * std::pow(1.02, -10))));
    EXPECT_EQ(vehicle_work(v), static_cast<int32_t>(std::nearbyint(30 * std::pow(1.08, -10))));
}

TEST(UnitStats, BuildingArmourPeriodsAndSight) {
    UpgradeGuard upgrades;
    TestWorld w;
    def_buildings.buildings[test::test_btype(b_oil_mine)].defence = 100;
    pjednotka mine = w.building(10, 10, 0, 1, b_oil_mine);
    pjednotka xmine = w.building(20, 10, 0, 1, b_xenorite_mine);
    pjednotka plant = w.building(10, 20, 0, 1, b_oil_power);
    UpgradeGuard::set(3, 80);
    UpgradeGuard::set(7, 1);
    UpgradeGuard::set(22, 3);
    for (pjednotka b : {mine, xmine, plant}) update_building_stats(b);
    // Level 1 + upgrade 7 while computing; the level is given back afterwards.
    EXPECT_EQ(mine->armour, static_cast<int32_t>(std::nearbyint(100 * std::pow(1.08, 2))));
    // If the raised level were kept, every further update would raise it again, and this test
    // updates the mine three times.
    EXPECT_EQ(mine->level, 1);
    EXPECT_EQ(mine->action_duration, 10000);  // upgrade 1 of 0 counts as 1
    EXPECT_EQ(xmine->action_duration, 13333);
    EXPECT_EQ(plant->action_duration, 100);
    // An empty building sees 0, unlike a driverless vehicle, which has -1.
    EXPECT_EQ(mine->sight_range, 0);
    w.occupant_for(mine);
    update_building_stats(mine);
    EXPECT_EQ(mine->sight_range, 7);
    mine->action = 56;
    update_building_stats(mine);
    // Action 56 lowers the sight even though the occupant is still inside.
    EXPECT_EQ(mine->sight_range, 3);
}

TEST(UnitStats, StrengthsSurviveZeroFrequencies) {
    UpgradeGuard upgrades;
    TestWorld w;
    for (const uint8_t weapon : {2, 6}) {
        tdefweapon& gun = def_vehicles.weapons[weapon];
        gun.has_attack = true;
        gun.attack.eff = {0, 500, 300, 2000};
        gun.attack.frequency = {0, 0, 0};
        VehicleMake make;
        make.weapon = weapon;
        make.control = control_computer;
        pjednotka v = w.vehicle(10, 10, 0, 1, make);
        // Zeroed upgrades: the heavy gun keeps its value (+100 - 100), the machine gun loses it;
        // a zero frequency sum divides by 1.
        EXPECT_EQ(vehicle_attack_strength(v, 1), weapon == 6 ? 500 : 0);
        EXPECT_EQ(vehicle_attack_strength(v, 3), weapon == 6 ? 2000 : 0);
        // Both weapons give 700 from 500 + 300 + 2000 = 2800, so the total uses the plain eff
        // values and not the upgraded strengths, which are 0 for weapon 2.
        EXPECT_EQ(vehicle_strength(v), 700);  // 2800 >= 2100: div 4
        // Frees the hex, since the next pass puts its vehicle on the same spot.
        destroy_unit(v, false);
    }
    class_of(class_apeman_kamikaze).attacks[1].eff = {0, 11, 0, 0};
    // 11 comes out as 5, the half cut off and not rounded.
    EXPECT_EQ(class_strength(class_apeman_kamikaze, 0), 5);
    // Without a unit the function still returns a usable table.
    EXPECT_EQ(charge_damage(nullptr)[1], 1000);
}

}  // namespace
}  // namespace vnta
