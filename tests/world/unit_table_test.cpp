// The unit table, its id rules, removal of units (deferred, with occupants, dead-unit records),
// shapes, battle flags and corpses.
#include <gtest/gtest.h>

#include "world/task_list.hpp"
#include "support/test_world.hpp"
#include "world/battle_flags.hpp"
#include "world/corpses.hpp"
#include "world/def_tuning.hpp"
#include "world/shape.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Builds a creation request for one hex with 1000 hit points; fields not set here keep the
// defaults of tunitcreate, so a test sets only what it checks.
tunitcreate at(int32_t x, int32_t y) {
    tunitcreate r;
    r.x = x;
    r.y = y;
    r.hp = 1000;
    return r;
}

// Walks the chain from its head, so the result shows the order of the links as well as the
// members. A test can then compare it with a plain vector.
std::vector<pjednotka> unlisted_in_order() {
    std::vector<pjednotka> out;
    for (tunlistednode* n = unlisted_units; n; n = n->next) out.push_back(n->unit);
    return out;
}

TEST(UnitTable, NumbersRunUpTo2000AndNoFurther) {
    TestWorld world;
    // Setting the counter by hand brings the limit within reach: from 1998 two units get 1999 and
    // 2000, and the third request is refused without 1998 units having to be made first.
    jednotky_max_id = 1998;
    pjednotka a = create_unit_structure(at(10, 10), kind_person, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, 1999);
    pjednotka b = create_unit_structure(at(11, 10), kind_person, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->id, 2000);
    EXPECT_EQ(Jednotky[2000], b);
    EXPECT_EQ(create_unit_structure(at(12, 10), kind_person, 0), nullptr);
    EXPECT_EQ(jednotky_max_id, 2000);
    // An explicit number beyond the table is refused and leaves the counter alone.
    jednotky_max_id = 10;
    // 2001 is the first number past the table. It is asked for with the counter at 10, so the
    // refusal comes from the number itself and not from a full table.
    EXPECT_EQ(create_unit_structure(at(12, 10), kind_person, 2001), nullptr);
    EXPECT_EQ(create_unit_structure(at(12, 10), kind_person, 30000), nullptr);
    EXPECT_EQ(jednotky_max_id, 10);
    // The counter alone decides that the table is full: slots 1 to 1998 are still empty here, yet
    // neither a new number nor a dead-unit record is to be had.
    jednotky_max_id = 2000;
    // The table is full: nothing may push the counter further.
    EXPECT_EQ(take_next_unit_id(), 0);
    EXPECT_EQ(create_dead_unit(a), nullptr);
    EXPECT_EQ(jednotky_max_id, 2000);
}

TEST(UnitTable, ExplicitNumbersRaiseTheCounterAndFillFreeSlots) {
    TestWorld world;
    jednotky_max_id = 10;
    // An explicit number may leap ahead. The counter goes from 10 straight to 1500, and the next
    // request with number 0 gets 1501 rather than one of the skipped numbers.
    pjednotka u = create_unit_structure(at(10, 10), kind_vehicle, 1500);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(jednotky_max_id, 1500);
    EXPECT_EQ(create_unit_structure(at(10, 11), kind_person, 0)->id, 1501);
    // A taken number is refused; a freed lower one may be filled again explicitly.
    EXPECT_EQ(create_unit_structure(at(10, 12), kind_person, 1500), nullptr);
    destroy_unit(u, false);
    EXPECT_EQ(Jednotky[1500], nullptr);
    pjednotka again = create_unit_structure(at(10, 12), kind_person, 1500);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Jednotky[1500], again);
    // Still 1501: neither the removal of unit 1500 nor the refilling of its slot moves the
    // counter, which follows the highest number given and not the number of living units.
    EXPECT_EQ(jednotky_max_id, 1501);
    // Another kind is refused.
    EXPECT_EQ(create_unit_structure(at(10, 13), 5, 0), nullptr);
}

TEST(UnitTable, FreshRecordHasTheStartValues) {
    TestWorld world;
    // A value unlike the other start values, so that state_tick can be traced back to this
    // constant.
    def_micrologic.nervousness.base = 77;
    tunitcreate r = at(12, 14);
    r.ident = "ABCDEFGHIJKLMNOP";
    r.dir = 2;
    r.side = 3;
    pjednotka u = create_unit_structure(r, kind_person, 0);
    // The 16 letters given are cut to the first 12.
    EXPECT_EQ(u->ident, "ABCDEFGHIJKL");
    EXPECT_EQ(u->state_tick, 77);  // the tuning constant, never a frame counter
    EXPECT_EQ(u->mode_x, 12);
    EXPECT_EQ(u->move_y, 14);
    EXPECT_EQ(u->move_step, 6);
    EXPECT_EQ(u->move_dir, 2);
    EXPECT_EQ(u->aim_dir, 12);
    EXPECT_EQ(u->state, 4);
    EXPECT_EQ(u->action_duration, 1);
    EXPECT_EQ(u->unsuitable[8], -1);
    EXPECT_EQ(u->hit_info[0], -1);
    EXPECT_EQ(u->hit_side, -1);
    EXPECT_EQ(u->spare_long_minus_1000, -1000);
    EXPECT_TRUE(u->plan_flag && u->unitmode && u->action_started);
    // def_micrologic is global, so the constant is put back for the tests that follow.
    def_micrologic.nervousness.base = 0;
}

TEST(UnitTable, NegativeIdsStayOutOfTheTable) {
    TestWorld world;
    pjednotka a = world.crate(10, 10);
    pjednotka b = world.crate(12, 10);
    pjednotka c = world.crate(14, 10);
    EXPECT_EQ(jednotky_max_id, 0);
    // ASSERT stops at the first filled slot; EXPECT could report up to 2000 failures for a single
    // fault.
    for (int32_t i = 1; i <= max_units; ++i) ASSERT_EQ(Jednotky[static_cast<size_t>(i)], nullptr);
    // New crates go in at the head of the chain, hence the reverse of the order of creation.
    EXPECT_EQ(unlisted_in_order(), (std::vector<pjednotka>{c, b, a}));
    // The middle crate is the telling one to remove: c has to be linked on to a, which removing
    // the head would not show.
    destroy_unit(b);
    EXPECT_EQ(unlisted_in_order(), (std::vector<pjednotka>{c, a}));
    // hex_rows is indexed by row first, then column, so the crate made at (12, 10) stands in
    // hex_rows[10][12].
    EXPECT_EQ(hex_rows[10][12].occupant, nullptr);
    EXPECT_EQ(hex_rows[10][14].occupant, c);
}

TEST(UnitTable, DestroyDuringOwnStepIsDeferred) {
    TestWorld world;
    your_side = 1;
    game_running = true;
    pjednotka p = world.person(10, 10, 1);
    // The number is kept apart because p must not be read once the second call has removed the
    // unit.
    const int32_t id = p->id;
    // Marks p as the unit whose step is running. destroy_unit then only notes the number in
    // deferred_destroy_id; the table slot and the hex keep pointing at p, so code still working on
    // the unit in that step finds it whole.
    stepping_unit_id = id;
    destroy_unit(p);
    EXPECT_EQ(Jednotky[static_cast<size_t>(id)], p);
    EXPECT_EQ(deferred_destroy_id, id);
    EXPECT_EQ(hex_rows[10][10].occupant, p);
    // The step ends: the unit goes, leaving a dead-unit record under a number of its own.
    stepping_unit_id = 0;
    destroy_unit(p, true, false);
    EXPECT_EQ(Jednotky[static_cast<size_t>(id)], nullptr);
    EXPECT_EQ(hex_rows[10][10].occupant, nullptr);
    // The record of the dead takes the next free number, so it is found at the counter and not in
    // the slot of the unit that died. Its nostop field holds the old number.
    pjednotka dead = Jednotky[static_cast<size_t>(jednotky_max_id)];
    ASSERT_NE(dead, nullptr);
    EXPECT_TRUE(dead->dead_unit);
    EXPECT_EQ(dead->nostop, id);
    EXPECT_EQ(dead->side, 1);
}

TEST(UnitTable, MultiplayerDeathOfAnotherSideSkipsANumber) {
    TestWorld world;
    your_side = 1;
    game_running = true;
    multiplayer = true;
    pjednotka enemy = world.person(10, 10, 2);
    // The killed unit is of side 2 while your_side is 1. The counter still goes up by one, but the
    // slot of that number stays empty: with before at 1, the counter becomes 2 and Jednotky[2] is
    // null.
    const int32_t before = jednotky_max_id;
    destroy_unit(enemy);
    EXPECT_EQ(jednotky_max_id, before + 1);
    EXPECT_EQ(Jednotky[static_cast<size_t>(before + 1)], nullptr);
    multiplayer = false;
}

TEST(UnitTable, DestroyedBuildingReleasesItsOccupants) {
    TestWorld world;
    pjednotka depot = world.building(10, 10, 0, 1, b_depot);
    pjednotka p1 = world.occupant_for(depot);
    pjednotka p2 = world.occupant_for(depot);
    pjednotka p3 = world.occupant_for(depot);
    // The car is put into the depot by hand and needs both ends of the link: its own inside
    // pointer and its entry among the occupants of the depot.
    pjednotka car = world.vehicle(20, 20, 0, 1, {}, false);
    car->inside = depot;
    add_occupant(depot, car);
    // The car goes down with the depot, unlike the persons, so its number has to be read while it
    // still exists.
    const int16_t car_id = car->id;
    destroy_unit(depot, false);
    EXPECT_EQ(Jednotky[static_cast<size_t>(car_id)], nullptr);
    // Persons are set down in occupant order on neighbours 1, 2 and 3 of the building's hex. With
    // offsets (1,0), (1,1) and (0,1) from (10,10) that gives (11,10), (11,11) and (10,11).
    EXPECT_EQ(p1->x, 11);
    EXPECT_EQ(p1->y, 10);
    EXPECT_EQ(p2->x, 11);
    EXPECT_EQ(p2->y, 11);
    for (pjednotka p : {p1, p2}) {
        EXPECT_TRUE(p->placed);
        EXPECT_EQ(p->hp, 800);
        EXPECT_EQ(p->inside, nullptr);
        // The hex must point back at the person: a unit that is placed but missing from its hex
        // would not be found through the map.
        EXPECT_EQ(hex_rows[p->y][p->x].occupant, p);
    }
    // Neighbours 1 and 3 were under the building: free once it has gone.
    EXPECT_TRUE(p3->placed);
    EXPECT_EQ(p3->x, 10);
    EXPECT_EQ(p3->y, 11);
    EXPECT_EQ(hex_rows[10][10].occupant, nullptr);
}

TEST(UnitTable, PersonThatCannotStandBesideTheBuildingIsDestroyed) {
    TestWorld world;
    pjednotka depot = world.building(10, 10, 3, 1, b_depot);  // footprint (10,10) (9,10) (10,9)
    pjednotka p1 = world.occupant_for(depot);
    pjednotka p2 = world.occupant_for(depot);
    const int16_t id = p1->id;
    world.person(11, 10, 1);  // neighbour 1 of the building is taken
    // Each occupant has one neighbour of its own and does not look further. p1 is lost because
    // (11,10) is taken, although (10,11) is free, and p2 still gets neighbour 2 at (11,11).
    destroy_unit(depot, false);
    EXPECT_EQ(Jednotky[static_cast<size_t>(id)], nullptr);
    EXPECT_TRUE(p2->placed);
    EXPECT_EQ(hex_rows[11][11].occupant, p2);
}

TEST(UnitTable, ReferencesToADestroyedUnitAreCleared) {
    TestWorld world;
    pjednotka target = world.person(10, 10, 2);
    pjednotka hunter = world.person(12, 10, 1);
    pjednotka follower = world.person(14, 10, 2);
    hunter->attack_target = target;
    hunter->action_ref = target;
    ttasknode* attack = append_task(hunter, 1);
    attack->letter = 'A';
    attack->target = target;
    ttasknode* move = append_task(hunter, 1);
    move->letter = 'M';
    // With mode_x at -1, mode_y holds a unit number instead of a row. Once that unit has gone the
    // number would name nobody, or later a stranger, so both fields fall back to the follower's
    // own hex (14,10).
    follower->mode_x = -1;
    follower->mode_y = target->id;
    destroy_unit(target, false);
    EXPECT_EQ(hunter->attack_target, nullptr);
    EXPECT_EQ(hunter->action_ref, nullptr);
    // Only the task aimed at the destroyed unit is taken out of the chain. The move task behind it
    // becomes the head, and the ASSERT guards the two reads that follow.
    ASSERT_NE(hunter->tasks, nullptr);
    EXPECT_EQ(hunter->tasks->letter, 'M');
    EXPECT_EQ(hunter->tasks->next, nullptr);
    EXPECT_EQ(follower->mode_x, 14);
    EXPECT_EQ(follower->mode_y, 10);
}

TEST(UnitTable, VehicleDeathFreesItsDriverAndLink) {
    TestWorld world;
    pjednotka car = world.vehicle(10, 10, 0, 1);
    pjednotka driver = world.driver_for(car);
    destroy_unit(car, false);
    EXPECT_EQ(driver->inside, nullptr);
    // The driver outlives the car but is not set down on the map, so the test has to remove him
    // itself.
    EXPECT_FALSE(driver->placed);
    destroy_unit(driver, false);
}

TEST(UnitTable, RemoteControlLinks) {
    TestWorld world;
    test::VehicleMake remote;
    remote.control = control_remote;
    pjednotka car = world.vehicle(20, 20, 0, 1, remote);
    pjednotka other = world.vehicle(26, 20, 0, 1, remote);
    pjednotka tower = world.building(10, 10, 0, 1, b_control_tower);
    pjednotka op = world.occupant_for(tower, class_mechanic);
    pjednotka soldier = world.person(30, 30, 1);
    EXPECT_FALSE(link_vehicle_to_human(car, soldier));  // not an operator
    EXPECT_EQ(car->remote_driver, nullptr);
    EXPECT_EQ(hex_rows[20][20].occupant, car);          // put back on the map in any case
    // op passes where the soldier failed: he is a mechanic and sits in a control tower. One
    // operator may hold several vehicles, and remote_count keeps their number.
    EXPECT_TRUE(link_vehicle_to_human(car, op));
    EXPECT_TRUE(link_vehicle_to_human(other, op));
    EXPECT_EQ(op->remote_count, 2);
    EXPECT_TRUE(unlink_remote_vehicle(other));
    EXPECT_EQ(op->remote_count, 1);
    // A second unlink finds no link and says so with false; the count of the operator is not
    // lowered again.
    EXPECT_FALSE(unlink_remote_vehicle(other));
    // The car went through two link calls, one refused and one accepted, and each put it back on
    // the map. The count of 1 shows that it was not entered twice.
    EXPECT_EQ(car->placement_count, 1);
    // The operator dies: his vehicles are let go.
    destroy_unit(op, false);
    EXPECT_EQ(car->remote_driver, nullptr);
    EXPECT_EQ(tower->occupant_count, 0);
    EXPECT_EQ(hex_rows[20][20].occupant, car);
}

TEST(UnitTable, FreeWorldEmptiesEverything) {
    auto world = std::make_unique<TestWorld>();
    pjednotka depot = world->building(10, 10, 0, 1, b_depot);
    world->occupant_for(depot);
    world->person(20, 20, 1);
    world->crate(22, 20);
    create_battle_flag(1, 5, 5);
    create_battle_flag(2, 6, 5);
    tcorpserequest corpse;
    create_corpse_record(corpse);
    // Called directly while the TestWorld object is still alive. The checks below read the global
    // tables only, as the unit pointers made above are no longer valid.
    free_world();
    EXPECT_EQ(jednotky_max_id, 0);
    EXPECT_EQ(unlisted_units, nullptr);
    EXPECT_EQ(battle_flag_count, 0);
    EXPECT_EQ(corpses, nullptr);
    EXPECT_EQ(map_geometry, nullptr);
    for (int32_t i = 1; i <= max_units; ++i) ASSERT_EQ(Jednotky[static_cast<size_t>(i)], nullptr);
}

// Taking the whole world down leaves references between units unscrubbed: units that point at
// units taken down before them (by every kind of link a removal follows) must still go cleanly.
TEST(UnitTable, FreeWorldWithUnitsPointingAtEachOther) {
    auto world = std::make_unique<TestWorld>();
    // Made first, so it has the lowest number. hunter and late come after it and point at it
    // through a target, a task, a tamer and an action partner.
    pjednotka target = world->person(10, 10, 2);
    pjednotka car = world->vehicle(20, 20, 0, 1);
    world->driver_for(car);
    pjednotka depot = world->building(30, 30, 0, 1, b_depot);
    world->occupant_for(depot);
    pjednotka hunter = world->person(12, 10, 1);
    hunter->attack_target = target;
    hunter->action_ref = car;
    hunter->tamer = target;
    ttasknode* attack = append_task(hunter, 1);
    attack->letter = 'A';
    attack->target = target;
    pjednotka late = world->person(14, 12, 1);
    late->action = 52;  // a unit whose removal takes its partner with it
    late->action_ref = target;
    free_world();
    EXPECT_EQ(jednotky_max_id, 0);
    EXPECT_EQ(map_geometry, nullptr);
    for (int32_t i = 1; i <= max_units; ++i) ASSERT_EQ(Jednotky[static_cast<size_t>(i)], nullptr);
    // The next world starts as before.
    world = std::make_unique<TestWorld>();
    pjednotka p = world->person(5, 5, 1);
    // Number 1 shows that the counter started again from 0 and that nothing of the old world holds
    // a slot.
    EXPECT_EQ(p->id, 1);
    destroy_unit(p, false);
    EXPECT_EQ(Jednotky[1], nullptr);
}

TEST(Shapes, Operations) {
    tshape up;
    up.items = {{0, -1}};
    // Three of the six directions make a half turn, so the hex above becomes the hex below.
    EXPECT_EQ(rotate_shape(up, 3)->items, (std::vector<tshapeitem>{{0, 1}}));
    // Turning the direction-0 neighbour to d gives the direction-d neighbour.
    const std::vector<tshapeitem> neighbours{{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}};
    for (int32_t d = 0; d < 6; ++d) EXPECT_EQ(rotate_shape(up, d)->items[0], neighbours[static_cast<size_t>(d)]);

    tshape one;
    one.items = {{0, 0}};
    // The border leaves out the shape itself and lists the six neighbours in direction order, 0 to
    // 5.
    EXPECT_EQ(shape_border(one)->items, neighbours);

    tshape a, b;
    a.items = {{0, 0}, {1, 0}};
    b.items = {{1, 0}, {2, 0}, {2, 0}};
    // A hex is kept once, whether it is shared by both shapes, as (1,0) is, or repeated inside
    // one, as (2,0) is in b.
    EXPECT_EQ(shape_union(a, b)->items, (std::vector<tshapeitem>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(translate_shape(a, 5, -2)->items, (std::vector<tshapeitem>{{5, -2}, {6, -2}}));

    EXPECT_TRUE(in_shape(pack_hex(1, 0), &a));
    EXPECT_FALSE(in_shape(pack_hex(0, 1), &a));
    tshape empty;
    // A missing, empty or oversized shape raises an exception and does not answer false, so a
    // caller cannot take a bad shape for a plain miss.
    EXPECT_THROW(in_shape(0, &empty), Exception);
    EXPECT_THROW(in_shape(0, nullptr), Exception);
    pshape big = new_shape(1001);
    EXPECT_THROW(in_shape(0, big.get()), Exception);
    // free_shape also clears the pointer handed to it, so no stale one is left behind.
    free_shape(big);
    EXPECT_EQ(big, nullptr);
}

TEST(BattleFlags, CreateAndRemoveKeepIds) {
    TestWorld world;
    EXPECT_EQ(create_battle_flag(1, 5, 5), 1);
    EXPECT_EQ(create_battle_flag(2, 6, 5), 2);
    EXPECT_EQ(create_battle_flag(3, 7, 5), 3);
    // f refers to the slot and not to the flag: after the removal below, slot 1 holds flag 2. Its
    // values are therefore checked first.
    const tbattleflag& f = battle_flags[1];
    EXPECT_EQ(f.defend_people, 56);
    EXPECT_EQ(f.defend_vehicles, 71);
    EXPECT_EQ(f.defend_buildings, 100);
    EXPECT_EQ(f.range, 17);
    EXPECT_EQ(f.height, 100);
    // The later flags move down to close the gap, so a slot number is no lasting name for a flag;
    // the id is.
    remove_battle_flag(1);
    ASSERT_EQ(battle_flag_count, 2);
    EXPECT_EQ(battle_flags[1].id, 2);
    EXPECT_EQ(battle_flags[2].id, 3);
    EXPECT_EQ(battle_flags[2].side, 3);
    EXPECT_EQ(create_battle_flag(4, 8, 5), 4);  // ids are never handed out twice
    EXPECT_EQ(clamp_flag_height(150), 100);
    EXPECT_EQ(clamp_flag_height(-3), 0);
    EXPECT_EQ(flag_defend_factor(0), 100);
    EXPECT_EQ(flag_defend_factor(78), 56);
    // Fills the table to its limit. The next request returns 0, which is therefore never a valid
    // id, and leaves the count alone.
    for (int32_t i = battle_flag_count; i < max_battle_flags; ++i) create_battle_flag(1, 1, 1);
    EXPECT_EQ(create_battle_flag(1, 1, 1), 0);
    EXPECT_EQ(battle_flag_count, max_battle_flags);
}

TEST(Corpses, MadeFromDeadUnitsNewestFirst) {
    TestWorld world;
    pjednotka tiger = world.person(10, 10, 0, class_tiger, 0);
    tiger->move_step = 2;  // it was stepping in direction 2
    pjednotka car = world.vehicle(14, 10, 0, 1, {.chassis = 7});
    tcorpse* c1 = create_corpse(tiger);
    tcorpse* c2 = create_wreck(car);
    // A new corpse goes in at the head, so the wreck made second leads to the tiger made first.
    EXPECT_EQ(corpses, c2);
    EXPECT_EQ(c2->next, c1);
    EXPECT_EQ(c1->kind_value, 5);
    EXPECT_EQ(c1->step_dir, 2);
    EXPECT_EQ(c2->kind_value, 12);
    EXPECT_EQ(c2->chassis, 7);
    EXPECT_GE(c1->variant, 1);
    EXPECT_LE(c1->variant, 4);
    // The hex it came from lies one step back along its step direction.
    EXPECT_EQ(c1->from_screen_x - c1->screen_x, -28 + 14);
    tcorpse stranger;
    destroy_corpse(&stranger);  // not in the list: left alone
    // c1 is the tail of the chain, so its removal has to clear the next pointer of c2.
    destroy_corpse(c1);
    EXPECT_EQ(corpses, c2);
    EXPECT_EQ(c2->next, nullptr);
    destroy_all_corpses();
    EXPECT_EQ(corpses, nullptr);
}

}  // namespace
}  // namespace vnta
