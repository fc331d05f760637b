// Cargo put down as crates, scattered remains, side limits and the small unit tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/random_streams.hpp"
#include "sim/cargo_drops.hpp"
#include "sim/grass.hpp"
#include "sim/terrain_data.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// The crates lying on the map, by amount.
std::vector<int32_t> crate_amounts() {
    // Walks the list of unlisted units, passing over nodes without a unit. The amounts are sorted,
    // so tests can compare them without depending on the order in which crates were put down.
    std::vector<int32_t> out;
    for (tunlistednode* n = unlisted_units; n; n = n->next)
        if (n->unit && n->unit->kind == kind_crate) out.push_back(n->unit->amount);
    std::sort(out.begin(), out.end());
    return out;
}

// Gives null both for a free hex and for one held by something other than a crate.
pjednotka crate_at(int32_t x, int32_t y) {
    const pjednotka u = unit_on_hex(x, y);
    return u && u->kind == kind_crate ? u : nullptr;
}

// A side 1 vehicle facing direction 0, which fixes the place behind it where unloading begins.
pjednotka cargo_vehicle(TestWorld& w, int32_t x, int32_t y) {
    test::VehicleMake make;
    make.weapon = us_cargo_bay;
    return w.vehicle(x, y, 0, 1, make);
}

// Cargo leaves in tens, and 9 of a material makes none, even though the four together come to 36.
// Slot 0 of the cargo holds that total.
TEST(CargoDrops, VehicleWithNineOfEachUnloadsNothing) {
    TestWorld w;
    // Seeding the streams makes the random draws the same on every run.
    init_random_streams(5);
    pjednotka v = cargo_vehicle(w, 10, 10);
    v->cargo = {36, 9, 9, 9, 9};
    unload_cargo(v);
    EXPECT_TRUE(crate_amounts().empty());
    EXPECT_EQ(v->cargo[0], 36);
}

// One crate unit stands for 10 of cargo and a crate holds 5 units. The oil crate of 3 therefore
// takes 20 of the 120, and the other 100 fill two crates of 5.
TEST(CargoDrops, VehicleTopsUpACrateThenGoesOnBehindIt) {
    TestWorld w;
    init_random_streams(5);
    pjednotka v = cargo_vehicle(w, 10, 10);  // facing 0: behind it lies direction 3
    v->cargo = {120, 0, 120, 0, 0};
    // The first place tried lies two steps behind the vehicle, in direction 3, not on the
    // adjoining hex.
    const int32_t bx = 10 + 2 * hex_dx[3], by = 10 + 2 * hex_dy[3];
    pjednotka oil = w.crate(bx, by, mat_oil, 3);
    unload_cargo(v);
    EXPECT_EQ(oil->amount, 5);  // 20 went into it
    // The other 100 went into two new crates of 5 beside it; nothing is lost.
    EXPECT_EQ(crate_amounts(), (std::vector<int32_t>{5, 5, 5}));
    // The oil slot and the total in slot 0 have to go down together.
    EXPECT_EQ(v->cargo[mat_oil], 0);
    EXPECT_EQ(v->cargo[0], 0);
}

// 45 cans give a crate of 4 units and leave 5 aboard. The total drops to 5 as well.
TEST(CargoDrops, OnlyWholeTensLeaveAVehicle) {
    TestWorld w;
    init_random_streams(5);
    pjednotka v = cargo_vehicle(w, 10, 10);
    v->cargo = {45, 45, 0, 0, 0};
    unload_cargo(v);
    EXPECT_EQ(crate_amounts(), (std::vector<int32_t>{4}));
    EXPECT_EQ(v->cargo[mat_cans], 5);
    EXPECT_EQ(v->cargo[0], 5);
}

// A crate of another material is neither changed nor replaced: the oil crate ahead keeps its 2 and
// the artefact goes to the next direction. A load of 10 becomes a crate of amount 1.
TEST(CargoDrops, PersonWithArtefactSkipsAnOilCrate) {
    TestWorld w;
    init_random_streams(5);
    pjednotka p = w.person(10, 10, 1, class_engineer);
    p->dir = 0;
    p->cargo_kind = mat_artefact;
    p->cargo_amount = 10;
    pjednotka oil = w.crate(10 + hex_dx[0], 10 + hex_dy[0], mat_oil, 2);
    unload_cargo(p);
    EXPECT_EQ(oil->amount, 2);
    // The next place (direction 1) got the artefact.
    pjednotka art = crate_at(10 + hex_dx[1], 10 + hex_dy[1]);
    // An assertion that ends the test is needed here, because the lines below read through the
    // pointer.
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->crate_type, mat_artefact);
    EXPECT_EQ(art->amount, 1);
    EXPECT_EQ(p->cargo_kind, mat_none);
}

// The load of 10 raises the crate ahead from 4 to 5, its full size. The list of amounts proves
// that no second crate was made.
TEST(CargoDrops, PersonTopsUpACrateOfItsMaterial) {
    TestWorld w;
    pjednotka p = w.person(10, 10, 1, class_engineer);
    p->dir = 0;
    p->cargo_kind = mat_cans;
    p->cargo_amount = 10;
    pjednotka cans = w.crate(10 + hex_dx[0], 10 + hex_dy[0], mat_cans, 4);
    unload_cargo(p);
    EXPECT_EQ(cans->amount, 5);
    EXPECT_EQ(crate_amounts(), (std::vector<int32_t>{5}));
}

// 45 cans make one crate of 4 and the odd 5 are lost; 120 make 12 units, split as 5, 5 and 2; 9
// make nothing.
TEST(CargoDrops, ScatteredRemainsGoIntoCratesOfWholeTens) {
    struct Case {
        int32_t cans;
        std::vector<int32_t> crates;
    };
    for (const Case& c : {Case{45, {4}}, Case{120, {2, 5, 5}}, Case{9, {}}}) {
        TestWorld w;
        init_random_streams(11);
        // Slot 0, the total, is left at 0: scattering works from the amounts of the single
        // materials.
        tmaterialamounts remains{0, c.cans, 0, 0, 0};
        scatter_remains(remains, 20, 20, 3);
        EXPECT_EQ(crate_amounts(), c.crates) << c.cans;
        // Once something was scattered the material is set to 0, remainder included, whereas an
        // amount of 9 or less is left as it was.
        EXPECT_EQ(remains[mat_cans], c.cans > 9 ? 0 : c.cans) << c.cans;
        for (tunlistednode* n = unlisted_units; n; n = n->next) EXPECT_LE(hex_distance(20, 20, n->unit->x, n->unit->y), 3);
    }
}

// A crate takes the id of the unit that filled it last, or 0 if that unit is marked. Topping up
// counts as well as putting down a new crate.
TEST(CargoDrops, CratesRecordWhoPutThemDown) {
    struct Case {
        const char* what;
        bool vehicle;
        bool marked;
        bool crate_there;  // a cans crate of 2 lies where the load goes first
    };
    for (const Case& c : {Case{"person", false, false, false}, Case{"marked person", false, true, false},
                          Case{"vehicle topping up", true, false, true}, Case{"marked vehicle", true, true, true}}) {
        TestWorld w;
        init_random_streams(5);
        pjednotka u = nullptr;
        int32_t x = 0, y = 0;
        if (c.vehicle) {
            u = cargo_vehicle(w, 10, 10);
            u->cargo = {30, 30, 0, 0, 0};
            // The vehicle's first place is two steps behind it, the person's is the hex ahead of
            // him.
            x = 10 + 2 * hex_dx[3];
            y = 10 + 2 * hex_dy[3];
        } else {
            u = w.person(10, 10, 1, class_engineer);
            u->dir = 0;
            u->cargo_kind = mat_cans;
            u->cargo_amount = 10;
            x = 10 + hex_dx[0];
            y = 10 + hex_dy[0];
        }
        u->unloader_mark = c.marked ? 1 : 0;
        // The crate starts with id 0, so the unmarked vehicle's id can only have come from the
        // topping up.
        if (c.crate_there) w.crate(x, y, mat_cans, 2)->unloader_id = 0;
        unload_cargo(u);
        const pjednotka crate = crate_at(x, y);
        ASSERT_NE(crate, nullptr) << c.what;
        // 30 cans add 3 units to the crate of 2, giving 5; the person's 10 make a new crate of 1.
        EXPECT_EQ(crate->amount, c.crate_there ? 5 : 1) << c.what;
        EXPECT_EQ(crate->unloader_id, c.marked ? 0 : u->id) << c.what;
    }
}

// 300, 100 and 100 make 30, 10 and 10 units, hence 6 + 2 + 2 = 10 crates of 5, as materials are
// not mixed.
TEST(CargoDrops, NewCratesDrawTheirPictureVariant) {
    TestWorld w;
    init_random_streams(3);
    tmaterialamounts remains{0, 300, 100, 100, 0};
    scatter_remains(remains, 20, 20, 3);
    std::vector<int32_t> variants;
    for (tunlistednode* n = unlisted_units; n; n = n->next) variants.push_back(n->unit->crate_variant);
    ASSERT_EQ(variants.size(), 10u);
    EXPECT_LE(*std::max_element(variants.begin(), variants.end()), 5);
    // If all ten matched the first, the count would be 10; a single different one is enough to
    // pass.
    EXPECT_NE(std::count(variants.begin(), variants.end(), variants[0]), 10) << "all crates look alike";
    // An artefact dropped alone draws one too, from the same stream.
    init_random_streams(3);
    // The expected variant is drawn first and the streams are then seeded again, so the drop must
    // meet the same number. An additional earlier draw from stream 15 inside the drop would break
    // this.
    const int32_t expected = random_stream(15, 6);
    init_random_streams(3);
    drop_artefact_crate(5, 5, 2);
    ASSERT_NE(crate_at(5, 5), nullptr);
    EXPECT_EQ(crate_at(5, 5)->crate_variant, expected);
}

// Three amounts of 50 pass unchanged, while 51 of each is already cut to 25, 10 and 25. The large
// amounts end at 300, 110 and 500, and the last slot keeps its 3.
TEST(CargoDrops, RemainsAreLimited) {
    struct Case {
        tmaterialamounts in, out;
    };
    for (const Case& c : {Case{{0, 50, 50, 50, 0}, {0, 50, 50, 50, 0}}, Case{{0, 51, 51, 51, 0}, {0, 25, 10, 25, 0}},
                          Case{{0, 1000, 1000, 1000, 3}, {0, 300, 110, 500, 3}}}) {
        tmaterialamounts r = c.in;
        limit_remains(r);
        EXPECT_EQ(r, c.out);
    }
}

// The multiplayer flag and the campaign number are globals that outlive the world, so they are put
// back after each test of this fixture.
class SideLimits : public ::testing::Test {
protected:
    TestWorld w;
    void TearDown() override {
        multiplayer = false;
        mission_campaign = 0;
    }
};

// 50 remote vehicles are far above the reported limit of 12, yet another is allowed. The limit is
// enforced neither in single player nor in multiplayer with a campaign set.
TEST_F(SideLimits, SinglePlayerHasNoLimitsButReportsThem) {
    TestWorld::research(1, 61);  // second remote-control level
    side_state[1].remote_vehicles = 50;
    EXPECT_EQ(vehicle_limit(1, control_remote), 12);
    EXPECT_TRUE(vehicle_limit_allows(1, control_remote));
    EXPECT_EQ(side_special_soldier_limit(1), 100);
    multiplayer = true;
    mission_campaign = 2;  // a campaign mission: still no limits
    EXPECT_TRUE(vehicle_limit_allows(1, control_remote));
    EXPECT_EQ(side_special_soldier_limit(1), 100);
}

// A limit may be negative; its absolute value is what counts. With -15 a side holding 14 vehicles
// may have another and one holding 15 may not.
TEST_F(SideLimits, MultiplayerLimitsFollowTheHighestTechnology) {
    multiplayer = true;
    struct Case {
        int32_t tech;  // 0 none
        int32_t control, limit;
    };
    for (const Case& c : {Case{0, control_remote, 6}, Case{60, control_remote, 9}, Case{62, control_remote, -15},
                          Case{0, control_computer, 6}, Case{58, control_computer, 12}, Case{59, control_computer, -15},
                          Case{0, control_manual, 100}}) {
        // The tables are reset for each row, or a technology from an earlier row would still raise
        // the limit.
        init_side_tables();
        if (c.tech) TestWorld::research(2, c.tech);
        EXPECT_EQ(vehicle_limit(2, c.control), c.limit) << c.tech;
    }
    init_side_tables();
    TestWorld::research(2, 62);
    side_state[2].remote_vehicles = 14;
    EXPECT_TRUE(vehicle_limit_allows(2, control_remote));
    side_state[2].remote_vehicles = 15;
    EXPECT_FALSE(vehicle_limit_allows(2, control_remote));
    // Technology 62 raises only the remote limit. Computer vehicles keep their 6, so 5 allows one
    // more and 6 does not.
    side_state[2].computer_vehicles = 5;
    EXPECT_TRUE(vehicle_limit_allows(2, control_computer));
    side_state[2].computer_vehicles = 6;
    EXPECT_FALSE(vehicle_limit_allows(2, control_computer));
    EXPECT_EQ(side_special_soldier_limit(2), 2);
    TestWorld::research(2, 53);
    EXPECT_EQ(side_special_soldier_limit(2), -5);
}

// A healer is kept while he heals this patient or has an 'l' task aimed at him, and only for a
// patient not above 500 health.
TEST(SmallUnitTests, KeepsHealerForgetsAStaleOne) {
    TestWorld w;
    pjednotka patient = w.person(10, 10, 1);
    pjednotka healer = w.person(11, 10, 1, class_scientistic);
    patient->hp = 400;
    patient->healer = healer;
    healer->action = 14;
    healer->action_ref = patient;
    EXPECT_TRUE(keeps_healer(patient));
    healer->action = 0;  // stopped healing and not on the way either
    EXPECT_FALSE(keeps_healer(patient));
    // The question also changes the patient: a "no" clears the stale healer, which is why the link
    // is set again before the next case.
    EXPECT_EQ(patient->healer, nullptr);
    patient->healer = healer;
    ttasknode* t = push_task(healer, 0);
    t->letter = 'l';
    t->target = patient;
    EXPECT_TRUE(keeps_healer(patient));
    patient->hp = 600;
    // With the task gone, only the healing action could still hold the healer. His action_ref
    // still points to the patient, so the health of 600 alone decides.
    free_unit_tasks(healer);
    healer->action = 14;
    EXPECT_FALSE(keeps_healer(patient));  // healing a patient above 500 does not hold
}

TEST(SmallUnitTests, HexNodeSumWeighsTheCentreThreeTimes) {
    TestWorld w;
    int32_t nx = 0, ny = 0;
    for (int32_t d = 0; d < 6; ++d) {
        hex_to_node_with_dir(10, 10, d, nx, ny);
        // The six surrounding nodes get levels 1 to 6 in their low bits. If the high bits were
        // counted too, the sum would be far above the expected 21 + 15 = 36.
        ground_node(nx, ny)->grass1 = static_cast<uint8_t>(0xF0 | (d + 1));  // high bits are no level
    }
    hex_to_node(10, 10, nx, ny);
    ground_node(nx, ny)->grass1 = 5;
    EXPECT_EQ(hex_node_sum(10, 10), 1 + 2 + 3 + 4 + 5 + 6 + 3 * 5);
}

// From (20, 20) in direction 1 the site centre is (25, 20). Both the centre and its ring must be
// on the map and free, so a building at (26, 20) is enough to spoil it.
TEST(SmallUnitTests, ExtensionSiteNeedsRoomFiveHexesAhead) {
    TestWorld w;
    prepare_map_terrain();
    EXPECT_TRUE(extension_site_usable(20, 20, 1));   // (25, 20) and its ring are free
    EXPECT_FALSE(extension_site_usable(44, 20, 1));  // (49, 20) is the row's last hex
    w.building(26, 20, 0, 1, b_workshop);          // a neighbour of the site
    EXPECT_FALSE(extension_site_usable(20, 20, 1));
}

// The teleport's id comes back only when the side has exactly one; none and two both give 0.
TEST(SmallUnitTests, OnlyTeleportAndFlight) {
    TestWorld w;
    EXPECT_EQ(only_teleport_of(1), 0);
    pjednotka a = w.building(10, 10, 0, 1, b_teleport);
    EXPECT_EQ(only_teleport_of(1), a->id);
    w.building(20, 10, 0, 1, b_teleport);
    EXPECT_EQ(only_teleport_of(1), 0);

    pjednotka civ = w.person(5, 20, 1, class_engineer);
    pjednotka enemy = w.person(8, 20, 2);
    your_side = 1;
    civ->hp = 400;
    // Flight needs a recorded hit as well as an alarm. Clearing the hit at the end stops the
    // flight although both alarms are still on.
    civ->hit_info = {enemy->id, 0};
    EXPECT_FALSE(unit_wants_flight(civ));  // no alarm
    side_state[1].side_civil_alarm = 1;
    EXPECT_TRUE(unit_wants_flight(civ));
    // The civil alarm is still set here, so the refusal comes from the change of class alone.
    civ->class_ = class_soldier;  // a soldier only flees under the general alarm
    EXPECT_FALSE(unit_wants_flight(civ));
    side_state[1].side_alarm = 1;
    EXPECT_TRUE(unit_wants_flight(civ));
    civ->hit_info = {0, 0};
    EXPECT_FALSE(unit_wants_flight(civ));
}

}  // namespace
}  // namespace vnta
