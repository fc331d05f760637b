// Truth tables of the unit predicates over a small world built in code.
#include <gtest/gtest.h>

#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "world/def_buildings.hpp"
#include "world/def_techs.hpp"
#include "world/unit_predicates.hpp"
#include "support/test_world.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

// The weapon id used below wherever a unit must be able to attack; us_crane and ru_time_lapser
// serve as the weapons that cannot.
constexpr uint8_t combat_weapon = 20;

// With the tech, a person of nation 0 or 2 still acts at hp 100, while nations 1 and 3 do not. The
// ordinary limit shows in the last two rows: 251 acts, 250 does not. Stun or hp 0 stops even a
// stimulated person.
TEST(Predicates, StimulatedPersonsCountAsFit) {
    TestWorld world;
    TestWorld::research(1, tech_StimDrugs);
    struct Case {
        uint8_t nation;
        int32_t hp;
        int32_t stun;
        bool can_act;
    };
    const Case cases[] = {
        {2, 100, 0, true}, {0, 100, 0, true}, {1, 100, 0, false}, {3, 100, 0, false},
        {2, 100, 5, false}, {2, 0, 0, false}, {1, 251, 0, true}, {1, 250, 0, false},
    };
    for (const Case& c : cases) {
        pjednotka p = world.person(10, 10, 1, class_soldier, c.nation, false);
        p->hp = c.hp;
        p->stun_ticks = c.stun;
        EXPECT_EQ(unit_can_act(p), c.can_act) << int(c.nation) << " " << c.hp << " " << c.stun;
        // Each person is removed before the next row places another on the same cell.
        destroy_unit(p, false);
    }
    // Side 0 and vehicles are never kept up.
    pjednotka wild = world.person(10, 10, 0, class_soldier, 2, false);
    // The same nation and hp as the first row, which could act, but of side 0.
    wild->hp = 100;
    EXPECT_FALSE(stim_keeps_up(wild));
    pjednotka car = world.vehicle(20, 20, 0, 1);
    car->hp = 100;
    // The driver is put in so that the refusal below comes from the car's low hp and not from an
    // empty seat.
    world.driver_for(car);
    EXPECT_FALSE(stim_keeps_up(car));
    EXPECT_FALSE(unit_can_act(car));
}

// Acting and attacking look at the driver's health as well as the car's, fighting does not: the
// car itself is never damaged here, yet two of the three answers change.
TEST(Predicates, WeakDriverStopsActingAndAttackingButNotFighting) {
    TestWorld world;
    VehicleMake make;
    make.weapon = combat_weapon;
    pjednotka car = world.vehicle(20, 20, 0, 1, make);
    pjednotka driver = world.driver_for(car);
    EXPECT_TRUE(unit_can_act(car));
    EXPECT_TRUE(unit_can_attack(car));
    // 200 is below the limit of 250 at which a person stops being fit.
    driver->hp = 200;
    EXPECT_FALSE(unit_can_act(car));
    EXPECT_FALSE(unit_can_attack(car));
    EXPECT_TRUE(unit_can_fight(car));
    // A non-combat weapon never attacks.
    driver->hp = 1000;
    // The driver is healthy again by now, so the refusal to attack is due to the crane alone.
    car->weapon = us_crane;
    EXPECT_FALSE(unit_can_attack(car));
    EXPECT_TRUE(unit_can_act(car));
}

// A driver is not enough once the fuel is gone. A person with action 38 whose action_ref is the
// car makes it act again, and vehicle_out_of_fuel then answers false although the out_of_fuel flag
// is still 1.
TEST(Predicates, OutOfFuelVehicleNeedsAPusher) {
    TestWorld world;
    pjednotka car = world.vehicle(20, 20, 0, 1);
    world.driver_for(car);
    car->out_of_fuel = 1;
    EXPECT_FALSE(unit_can_act(car));
    EXPECT_TRUE(vehicle_out_of_fuel(car));
    pjednotka pusher = world.person(20, 23, 1);
    pusher->action = 38;
    pusher->action_ref = car;
    EXPECT_EQ(pusher_of(car), pusher);
    EXPECT_TRUE(unit_can_act(car));
    EXPECT_FALSE(vehicle_out_of_fuel(car));
    // A pusher that is not placed on the map no longer counts, though its action and action_ref
    // still name the car.
    pusher->placed = 0;
    EXPECT_FALSE(unit_can_act(car));
    car->out_of_fuel = 0;
    EXPECT_EQ(pusher_of(car), nullptr);
}

// The link is built up one condition at a time: an operator, then a base, then power in that base.
// Being an operator does not depend on power, so is_remote_operator is already true while the link
// still fails.
TEST(Predicates, RemoteLinkNeedsAnOperatorAtAPoweredPost) {
    TestWorld world;
    VehicleMake make;
    make.control = control_remote;
    pjednotka car = world.vehicle(20, 20, 0, 1, make);
    EXPECT_FALSE(remote_link_ok(car));
    pjednotka tower = world.building(10, 10, 0, 1, b_control_tower);
    pjednotka op = world.occupant_for(tower, class_mechanic);
    car->remote_driver = op;
    EXPECT_TRUE(is_remote_operator(op));
    EXPECT_FALSE(remote_link_ok(car));  // no base: no power
    tower->base = static_cast<int16_t>(world.base(1, 0));
    EXPECT_FALSE(remote_link_ok(car));
    // Partial power is enough: the link holds at 50 percent. The index is valid because
    // tower->base was assigned just above.
    bases[static_cast<size_t>(tower->base)]->pool->power_percent = 50;
    EXPECT_TRUE(remote_link_ok(car));
    EXPECT_TRUE(unit_can_act(car));
    // An operator in a control-tower vehicle keeps the link without any base.
    VehicleMake post;
    post.weapon = ar_control_tower;
    // This vehicle gets no base, so the link through its driver cannot rest on base power.
    pjednotka control_car = world.vehicle(30, 30, 0, 1, post);
    pjednotka op2 = world.driver_for(control_car);
    car->remote_driver = op2;
    EXPECT_TRUE(remote_link_ok(car));
    // A soldier is no operator.
    op2->class_ = class_soldier;
    EXPECT_FALSE(remote_link_ok(car));
    // Room for one more vehicle: fewer than the mechanical skill.
    op->skills[3] = 2;
    // With a skill of 2, one linked vehicle leaves room (1 < 2) and two do not (2 < 2 is false).
    op->remote_count = 1;
    EXPECT_TRUE(is_remote_operator_with_room(op));
    op->remote_count = 2;
    EXPECT_FALSE(is_remote_operator_with_room(op));
}

// Having a combat weapon is not enough; the kind of building decides what else is needed. A turret
// needs power, a bunker also someone inside, and a depot does not attack even with a weapon set.
TEST(Predicates, ArmedBuildings) {
    TestWorld world;
    pjednotka turret = world.building(10, 10, 0, 1, b_turret);
    pjednotka bunker = world.building(20, 10, 0, 1, b_bunker);
    pjednotka depot = world.building(30, 10, 0, 1, b_depot);
    // One base serves all three buildings, so cutting its power later affects each of them.
    const int32_t base = world.base(1);
    for (pjednotka b : {turret, bunker, depot}) {
        b->base = static_cast<int16_t>(base);
        b->turret_weapon = combat_weapon;
    }
    EXPECT_TRUE(unit_can_attack(turret));
    EXPECT_FALSE(unit_can_attack(bunker));
    EXPECT_FALSE(unit_can_attack(depot));
    world.occupant_for(bunker);
    EXPECT_TRUE(unit_can_attack(bunker));
    turret->turret_weapon = ru_time_lapser;
    EXPECT_FALSE(unit_can_attack(turret));
    turret->turret_weapon = combat_weapon;
    // The weapon was restored first, so the lost power alone explains why the turret stops
    // attacking.
    bases[static_cast<size_t>(base)]->pool->power_capacity = 0;
    EXPECT_FALSE(unit_can_attack(turret));
    // Action 18 is the state that is_under_construction recognises.
    turret->action = 18;
    EXPECT_FALSE(unit_can_act(turret));
    EXPECT_TRUE(is_under_construction(turret));
    // A barracks attacks through its occupants; a person inside may attack from it.
    pjednotka barracks = world.building(10, 20, 0, 1, b_barracks);
    EXPECT_FALSE(unit_can_attack(barracks));
    pjednotka soldier = world.occupant_for(barracks);
    EXPECT_TRUE(unit_can_attack(barracks));
    EXPECT_TRUE(unit_can_attack(soldier));
    // A person inside a building cannot act yet can still attack, so unit_can_attack must not
    // simply rely on unit_can_act for occupants.
    EXPECT_FALSE(unit_can_act(soldier));
    EXPECT_TRUE(unit_is_ready(soldier));
    pjednotka clerk = world.occupant_for(depot);
    // The building decides: an occupant of a depot has no attack from inside, unlike the soldier
    // in the barracks.
    EXPECT_FALSE(unit_can_attack(clerk));
}

// Sides 3 and 4 start as enemies here. Relations depend on more than the attitude table: the kind
// of unit, whether a vehicle is driven and whom an animal is attacking can each change the answer.
TEST(Predicates, SideRelations) {
    TestWorld world;
    pjednotka ours = world.person(10, 10, 3);
    pjednotka theirs = world.person(12, 10, 4);
    pjednotka animal = world.person(14, 10, 0, class_tiger, 0);
    VehicleMake mastodont_make;
    mastodont_make.chassis = chassis_mastodont;
    mastodont_make.vehicle_type = vehicle_type_mastodont;
    mastodont_make.control = control_rider;
    pjednotka mastodont = world.vehicle(20, 20, 0, 3, mastodont_make);
    pjednotka eon = world.building(30, 30, 0, 4, b_eon);
    pjednotka empty_car = world.vehicle(25, 10, 0, 4);

    EXPECT_TRUE(is_enemy_of(ours, theirs));
    EXPECT_FALSE(is_enemy_of(ours, eon));
    // The eon counts as friendly although it belongs to side 4, whose person is an enemy at this
    // point.
    EXPECT_TRUE(is_friendly_to(ours, eon));
    EXPECT_FALSE(is_enemy_of(ours, empty_car));  // a manual vehicle only while driven
    world.driver_for(empty_car);
    EXPECT_TRUE(is_enemy_of(ours, empty_car));
    EXPECT_FALSE(is_enemy_of(ours, animal));
    // Attacking one unit makes the animal an enemy of that unit's whole side, 3, but not of side
    // 4.
    animal->attack_target = ours;
    EXPECT_TRUE(is_enemy_of(ours, animal));
    EXPECT_TRUE(is_enemy_of_side(3, animal));
    EXPECT_FALSE(is_enemy_of(mastodont, animal));  // a mastodont does not take it as an enemy
    EXPECT_FALSE(is_enemy_of(theirs, animal));
    // The answers are not exclusive: the attacking animal is an enemy of this person and still
    // neutral to it.
    EXPECT_TRUE(is_neutral_to(ours, animal));
    // The first index is the side of the unit asking, 3, and the second that of the other unit, 4.
    side_attitudes[3][4] = att_friend;
    EXPECT_TRUE(is_friendly_to(ours, theirs));
    EXPECT_TRUE(friendly_unit_check(ours, theirs));
    // friendly_unit_check wants a fit unit besides a friendly one: the attitude is unchanged and
    // hp 100 alone makes it fail.
    theirs->hp = 100;
    EXPECT_FALSE(friendly_unit_check(ours, theirs));
    your_side = 4;
    EXPECT_TRUE(player_is_friend_of(ours));
    side_attitudes[3][4] = att_enemy;
    EXPECT_FALSE(player_is_friend_of(ours));
    // A unit of the player's own side remains a friend after side 3 has turned hostile.
    EXPECT_TRUE(player_is_friend_of(theirs));
}

// The warehouse at x 15 and the depot at x 25 are both 5 away from x 20, so the lower id decides.
// A warehouse thus counts as a depot, and the two nearer buildings must be skipped for their side
// or kind.
TEST(Predicates, NearestDepotLowestIdWinsTies) {
    TestWorld world;
    pjednotka p = world.person(20, 20, 1);
    pjednotka first = world.building(15, 20, 0, 1, b_warehouse);
    pjednotka second = world.building(25, 20, 0, 1, b_depot);
    world.building(21, 21, 0, 2, b_depot);  // another side's
    world.building(20, 24, 0, 1, b_factory);  // not a depot
    EXPECT_EQ(nearest_own_depot(p), first);
    destroy_unit(first, false);
    EXPECT_EQ(nearest_own_depot(p), second);
}

// The wanted class is passed by reference and may be rewritten: an apeman asking for soldier gets
// class_apeman_soldier, even when the answer is false. It is therefore set again before the
// apeman's second request.
TEST(Predicates, ClassChangeInBuildings) {
    TestWorld world;
    pjednotka armoury = world.building(10, 10, 0, 1, b_armoury);
    // The mortar class needs nation 2, and the engineer is of nation 1, so it is the armoury's
    // nation that meets this condition.
    armoury->nation = 2;
    pjednotka lab = world.building(20, 10, 0, 1, b_lab);
    pjednotka ape = world.person(30, 30, 1, class_apeman, 2);
    pjednotka engineer = world.person(30, 32, 1, class_engineer, 1);
    int32_t wanted = class_soldier;
    EXPECT_FALSE(can_change_class_in(ape, armoury, wanted));  // tech_ApeAgres missing
    EXPECT_EQ(wanted, class_apeman_soldier);
    TestWorld::research(1, tech_ApeAgres);
    wanted = class_soldier;
    EXPECT_TRUE(can_change_class_in(ape, armoury, wanted));
    EXPECT_EQ(wanted, class_apeman_soldier);
    wanted = class_soldier;
    EXPECT_TRUE(can_change_class_in(engineer, armoury, wanted));
    wanted = class_scientistic;
    EXPECT_FALSE(can_change_class_in(engineer, armoury, wanted));
    // The same request that the armoury has just refused: the scientist class is given in the lab.
    EXPECT_TRUE(can_change_class_in(engineer, lab, wanted));
    wanted = class_mortar;  // nation 2 and tech_Mortar
    EXPECT_FALSE(can_change_class_in(engineer, armoury, wanted));
    TestWorld::research(1, tech_Mortar);
    EXPECT_TRUE(can_change_class_in(engineer, armoury, wanted));
    wanted = class_engineer;
    EXPECT_FALSE(can_change_class_in(engineer, lab, wanted));  // the same class
}

// Who may build and who may work depends on the building. A depot takes the engineer and the crane
// as builders and the soldier as a worker; a behemoth accepts none of the three tried as builders,
// but takes a mechanic as a worker.
TEST(Predicates, BuildersAndWorkers) {
    TestWorld world;
    pjednotka engineer = world.person(10, 10, 1, class_engineer);
    pjednotka mechanic = world.person(12, 10, 1, class_mechanic);
    pjednotka soldier = world.person(14, 10, 1, class_soldier);
    pjednotka ape = world.person(16, 10, 1, class_apeman);
    VehicleMake crane_make;
    crane_make.weapon = ru_crane;
    pjednotka crane = world.vehicle(30, 30, 0, 1, crane_make);
    world.driver_for(crane);
    pjednotka depot = world.building(20, 20, 0, 1, b_depot);
    pjednotka behemoth = world.building(25, 20, 0, 1, b_behemoth);
    EXPECT_TRUE(is_ready_builder(engineer, depot));
    EXPECT_TRUE(is_ready_builder(crane, depot));
    EXPECT_FALSE(is_ready_builder(mechanic, depot));
    for (pjednotka u : {engineer, crane, mechanic}) EXPECT_FALSE(is_ready_builder(u, behemoth));
    EXPECT_TRUE(is_ready_worker(soldier, depot));
    EXPECT_FALSE(is_ready_worker(ape, depot));
    EXPECT_TRUE(is_ready_worker(mechanic, behemoth));
    EXPECT_FALSE(is_ready_worker(engineer, behemoth));
    EXPECT_TRUE(is_builder_kind(crane));
    // The skill must exceed the level: at level 3 a skill of 3 gives the engineer nothing to do,
    // while 4 does.
    depot->level = 3;
    engineer->skills[2] = 3;
    EXPECT_FALSE(building_needs_engineer(depot, engineer));
    engineer->skills[2] = 4;
    EXPECT_TRUE(building_needs_engineer(depot, engineer));
    engineer->skills[2] = 0;
    // One missing hit point is enough to need an engineer, even one whose skill of 0 could not
    // raise the level.
    depot->hp = 999;
    EXPECT_TRUE(building_needs_engineer(depot, engineer));
    // With the arguments swapped the first unit is a person, and the answer must be a plain false.
    EXPECT_FALSE(building_needs_engineer(engineer, depot));
}

// Each step changes one or two inputs and keeps the rest, so the order matters. In unitmode 0 the
// result follows stand_ground: 0 when off, 2 when on. In unitmode 1 a recent hit gives 0 at 20
// ticks, and 1 is reached at 31.
TEST(Predicates, IdleState) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    stand_ground[1] = 0;
    p->idle_ticks = 20;  // hit 20 ticks ago
    p->unitmode = 0;
    EXPECT_EQ(unit_idle_state(p), 0);
    stand_ground[1] = 1;
    EXPECT_EQ(unit_idle_state(p), 2);
    p->unitmode = 1;
    EXPECT_EQ(unit_idle_state(p), 0);
    p->idle_ticks = 31;
    EXPECT_EQ(unit_idle_state(p), 1);
    p->unitmode = 0;
    EXPECT_EQ(unit_idle_state(p), 2);
    stand_ground[1] = 0;
    p->unitmode = 1;
    ttasknode* t = append_task(p, 1);
    // A pending 'M' task makes the unit busy, while a '[' task leaves it idle.
    t->letter = 'M';
    EXPECT_EQ(unit_idle_state(p), 0);
    t->letter = '[';
    EXPECT_EQ(unit_idle_state(p), 1);
    // A running action also ends the idle state, though the task list is the one that gave 1 just
    // before.
    p->action = 9;
    EXPECT_EQ(unit_idle_state(p), 0);
    EXPECT_EQ(unit_idle_state(nullptr), 0);
}

// An engineer carries up to 10 and the truck up to 100. Artefacts are kept apart from ordinary
// cargo: has_cargo counts them when its second argument is true.
TEST(Predicates, CargoCarriers) {
    TestWorld world;
    pjednotka engineer = world.person(10, 10, 1, class_engineer);
    pjednotka soldier = world.person(12, 10, 1, class_soldier);
    VehicleMake bay;
    bay.weapon = us_cargo_bay;
    pjednotka truck = world.vehicle(30, 30, 0, 1, bay);
    EXPECT_TRUE(is_cargo_carrier(engineer));
    EXPECT_FALSE(is_cargo_carrier(soldier));
    EXPECT_TRUE(is_cargo_carrier(truck));
    EXPECT_TRUE(can_load_cargo(engineer, 10));
    EXPECT_FALSE(can_load_cargo(engineer, 11));
    engineer->cargo_kind = mat_artefact;
    EXPECT_FALSE(has_cargo(engineer, false));
    EXPECT_TRUE(has_cargo(engineer, true));
    EXPECT_FALSE(cargo_is_ordinary(engineer));
    EXPECT_TRUE(carries_material(engineer, mat_artefact));
    // An artefact in hand blocks even a single unit of other cargo.
    EXPECT_FALSE(can_load_cargo(engineer, 1));
    truck->cargo = {0, 30, 0, 0, 60};
    // Slot 0 holds the total and stays stale until recount_cargo sums the others: 30 + 60 = 90,
    // which leaves room for 10 but not for 11.
    recount_cargo(truck);
    EXPECT_EQ(truck->cargo[0], 90);
    EXPECT_TRUE(can_load_cargo(truck, 10));
    EXPECT_FALSE(can_load_cargo(truck, 11));
    EXPECT_TRUE(has_cargo(truck, false));
    // The artefacts in the last slot make the load not ordinary, although cans are aboard too.
    EXPECT_FALSE(cargo_is_ordinary(truck));
    EXPECT_TRUE(carries_material(truck, mat_cans));
    EXPECT_FALSE(carries_material(truck, mat_oil));
    truck->cargo = {0, 0, 0, 0, 60};
    // With artefacts alone, the load is seen when they are asked for and not otherwise.
    recount_cargo(truck);
    EXPECT_FALSE(has_cargo(truck, false));
    EXPECT_TRUE(has_cargo(truck, true));
}

// The control and the class have to match: a mechanic boards the manual car but not the mastodont,
// which takes a desert warrior. The apeman is refused the car.
TEST(Predicates, VehiclesBoardingAndHealing) {
    TestWorld world;
    pjednotka car = world.vehicle(30, 30, 0, 1);
    pjednotka mechanic = world.person(10, 10, 1, class_mechanic);
    pjednotka warrior = world.person(12, 10, 1, class_desert_warior);
    pjednotka ape = world.person(14, 10, 1, class_apeman);
    EXPECT_TRUE(can_board_vehicle(car, mechanic));
    EXPECT_FALSE(can_board_vehicle(car, ape));
    EXPECT_TRUE(vehicle_lacks_driver(car));
    EXPECT_TRUE(vehicle_free_to_board(car));
    // A driver_tick this far ahead of game_tick closes the car to boarding although its seat is
    // empty; setting it back to 0 below opens it again.
    car->driver_tick = game_tick + 101;
    EXPECT_FALSE(can_board_vehicle(car, mechanic));
    EXPECT_FALSE(vehicle_free_to_board(car));
    car->driver_tick = 0;
    VehicleMake rider;
    rider.chassis = chassis_mastodont;
    rider.vehicle_type = vehicle_type_mastodont;
    rider.control = control_rider;
    pjednotka mastodont = world.vehicle(20, 30, 0, 1, rider);
    EXPECT_TRUE(can_board_vehicle(mastodont, warrior));
    EXPECT_FALSE(can_board_vehicle(mastodont, mechanic));
    // The same warrior was accepted a moment ago, so the refusal comes from the mastodont being of
    // side 0.
    mastodont->side = 0;
    EXPECT_FALSE(can_board_vehicle(mastodont, warrior));
    EXPECT_FALSE(unit_can_board(mechanic, car));
    world.driver_for(car);
    EXPECT_TRUE(vehicle_is_driven(car));
    EXPECT_FALSE(can_board_vehicle(car, mechanic));

    EXPECT_TRUE(is_machine(car));
    // A mastodont is made as a vehicle but counts as a living being, which keeps it out of the
    // machine predicates.
    EXPECT_FALSE(is_machine(mastodont));
    EXPECT_TRUE(is_human_or_mastodont(mastodont));
    // The two limits differ: at 600 the car can be repaired but is not yet called damaged. In the
    // same way a person at 999 can be healed but is not wounded.
    car->hp = 600;
    EXPECT_TRUE(is_repairable_machine(car));
    EXPECT_FALSE(is_damaged_machine(car));
    mechanic->hp = 999;
    EXPECT_TRUE(is_healable(mechanic));
    EXPECT_FALSE(is_wounded_living(mechanic));
    // The pointer is set by hand without seating the mechanic in the car, so it must be cleared
    // again before the test goes on.
    mechanic->inside = car;
    EXPECT_FALSE(is_healable(mechanic));
    mechanic->inside = nullptr;
    car->engine = engine_combustion;
    // One unit of fuel below capacity is enough for a combustion engine to refuel.
    car->fuel = car->fuel_capacity - 1;
    EXPECT_TRUE(vehicle_can_refuel(car));
}

// A person becomes invisible either by action 43 with its first parameter 1, which also counts as
// hiding, or through the side's opto lab together with tech_PartInvis, which does not.
TEST(Predicates, InvisibilityAndVisibility) {
    TestWorld world;
    pjednotka scout = world.person(10, 10, 2, class_soldier, 2);
    EXPECT_FALSE(is_invisible_person(scout));
    scout->action = 43;
    scout->action_par[0] = 1;
    EXPECT_TRUE(is_invisible_person(scout));
    EXPECT_TRUE(is_hiding(scout));
    // Cleared so that stun cannot be the reason for the refusal to attack.
    scout->stun_ticks = 0;
    EXPECT_FALSE(unit_can_attack(scout));  // hiding
    scout->action = 0;
    side_state[2].has_opto_lab = 1;
    // The lab alone is not enough; the tech has to be researched as well.
    EXPECT_FALSE(is_invisible_person(scout));
    TestWorld::research(2, tech_PartInvis);
    EXPECT_TRUE(is_invisible_person(scout));
    EXPECT_FALSE(is_hiding(scout));
    pjednotka ape = world.person(12, 10, 2, class_apeman, 2);
    EXPECT_FALSE(is_invisible_person(ape));

    your_side = 1;
    fog_mode = 0;
    scout->seen_by.fill(0);
    EXPECT_FALSE(visible_to_player(scout));
    // seen_by is indexed by side, so this marks the scout as seen by the player's side 1.
    scout->seen_by[1] = 1;
    EXPECT_TRUE(visible_to_player(scout));
    scout->action = 43;
    scout->action_par[0] = 1;
    // Hiding wins over the seen_by mark, which is still 1.
    EXPECT_FALSE(visible_to_player(scout));
    // In fog mode 2 the scout shows with no seen_by mark at all, as long as it is not hiding.
    fog_mode = 2;
    scout->action = 0;
    scout->seen_by.fill(0);
    EXPECT_TRUE(visible_to_player(scout));
    EXPECT_FALSE(visible_to_player(nullptr));
}

// Each tamer has its own creatures: the scientist takes the apeman once tech_ApeLang is known, the
// desert warrior takes the tiger. With a null target the question is whether the person can tame
// at all.
TEST(Predicates, TamingAndCreatures) {
    TestWorld world;
    pjednotka scientist = world.person(10, 10, 1, class_scientistic);
    pjednotka warrior = world.person(12, 10, 1, class_desert_warior);
    pjednotka ape = world.person(14, 10, 0, class_apeman, 0);
    pjednotka tiger = world.person(16, 10, 0, class_tiger, 0);
    EXPECT_TRUE(can_tame(scientist, nullptr));
    EXPECT_FALSE(can_tame(scientist, ape));
    TestWorld::research(1, tech_ApeLang);
    EXPECT_TRUE(can_tame(scientist, ape));
    EXPECT_FALSE(can_tame(scientist, tiger));
    EXPECT_TRUE(can_tame(warrior, tiger));
    // A creature that already has a tamer is refused, even to that same tamer.
    tiger->tamer = warrior;
    EXPECT_FALSE(can_tame(warrior, tiger));
    // At 250 the apeman is no longer fit, which rules out taming despite the tech.
    ape->hp = 250;
    EXPECT_FALSE(can_tame(scientist, ape));
    EXPECT_TRUE(is_wild_creature(tiger));
    EXPECT_TRUE(is_wild_creature(ape));
    EXPECT_FALSE(is_wild_creature(warrior));
    EXPECT_FALSE(is_wild_creature(nullptr));
    EXPECT_EQ(unit_body_class(tiger), 1);
    EXPECT_EQ(human_class_type(tiger), classtype_tiger);
    EXPECT_EQ(human_class(nullptr), 0);
}

// Occupants sit in places 1 to occupant_count without gaps. When b leaves the middle, c moves from
// place 3 to 2. When the last one leaves, the tasks 'M' and 'e' are dropped and 'x' is kept.
TEST(Predicates, LeavingABuildingAndPurgingEnterTasks) {
    TestWorld world;
    pjednotka barracks = world.building(10, 10, 0, 1, b_barracks);
    pjednotka a = world.occupant_for(barracks);
    pjednotka b = world.occupant_for(barracks);
    pjednotka c = world.occupant_for(barracks);
    for (uint8_t letter : {'M', 'x', 'e'}) append_task(barracks, 1)->letter = letter;
    leave_building(barracks, b);
    EXPECT_EQ(b->inside, nullptr);
    ASSERT_EQ(barracks->occupant_count, 2);
    EXPECT_EQ(barracks->occupants[1], a);
    EXPECT_EQ(barracks->occupants[2], c);
    EXPECT_EQ(barracks->tasks->letter, 'M');  // still occupied: tasks stay
    // Leaving a building one is not in throws instead of removing somebody else.
    EXPECT_THROW(leave_building(barracks, b), Exception);
    leave_building(barracks, a);
    leave_building(barracks, c);
    // A fatal check, because the next lines read through this pointer.
    ASSERT_NE(barracks->tasks, nullptr);
    EXPECT_EQ(barracks->tasks->letter, 'x');
    EXPECT_EQ(barracks->tasks->next, nullptr);
    // A vehicle's single place.
    pjednotka car = world.vehicle(30, 30, 0, 1);
    pjednotka driver = world.driver_for(car);
    leave_building(car, driver);
    EXPECT_EQ(car->driver, nullptr);
    EXPECT_EQ(driver->inside, nullptr);
}

TEST(Predicates, BuildingDefinitionLookups) {
    TestWorld world;
    EXPECT_EQ(find_building_def(b_factory, 1), test::test_btype(b_factory));
    // Index 0 means that no such definition exists for the nation; here the factory belongs to
    // nation 1.
    EXPECT_EQ(find_building_def(b_factory, 2), 0);
    // The table's blank entries beyond the defined buildings are no depot of nation 0.
    EXPECT_EQ(find_building_def(b_depot, 0), 0);
    EXPECT_EQ(find_building_def(b_depot, 1), test::test_btype(b_depot));
    EXPECT_EQ(building_kind(test::test_btype(b_turret)), b_turret);
    // An index beyond the table gives -1 instead of reading past its end.
    EXPECT_EQ(building_kind(5000), -1);
}

// The walks down "built from" kinds and research requirements end on a cycle in the definitions.
TEST(Predicates, DefinitionWalksEndOnCycles) {
    TestWorld world;
    auto& buildings = def_buildings.buildings;
    const int32_t factory = test::test_btype(b_factory);
    const int32_t workshop = test::test_btype(b_workshop);
    buildings[static_cast<size_t>(factory)].upgraded_from = b_workshop;
    // The factory is made an upgrade of the workshop, so the walk goes one step down and ends
    // there.
    EXPECT_EQ(base_building_def(factory, 1), workshop);
    EXPECT_EQ(base_building_def(factory, 2), 0);  // no workshop of nation 2
    EXPECT_EQ(base_building_def(0, 1), 0);
    buildings[static_cast<size_t>(workshop)].upgraded_from = b_factory;
    // The two kinds now point at each other. Where the walk stops is left open; it must return,
    // and with one of the two.
    const int32_t looped = base_building_def(factory, 1);
    EXPECT_TRUE(looped == factory || looped == workshop);
    // def_buildings is a global table, so both links are cut again after use.
    buildings[static_cast<size_t>(factory)].upgraded_from = -1;
    buildings[static_cast<size_t>(workshop)].upgraded_from = -1;

    const auto saved = def_techs;
    def_techs[10].required = {0, 11, 12};
    def_techs[11].required = {0, 0, 0};
    def_techs[12].required = {0, 13, 0};
    // The walk goes depth first: 10 needs 11 and 12, and 11 needs nothing, so 11 comes first. With
    // 11 known it goes to 12 and on to 13, then back to 12, and last to 10 itself.
    EXPECT_EQ(first_missing_requirement(1, 10), 11);
    TestWorld::research(1, 11);
    EXPECT_EQ(first_missing_requirement(1, 10), 13);
    TestWorld::research(1, 13);
    EXPECT_EQ(first_missing_requirement(1, 10), 12);
    TestWorld::research(1, 12);
    EXPECT_EQ(first_missing_requirement(1, 10), 10);
    def_techs[20].required = {0, 21, 0};
    def_techs[21].required = {0, 20, 0};
    // Side 2 was given neither tech, so nothing but the cycle guard can end this walk.
    const int32_t cycle = first_missing_requirement(2, 20);
    EXPECT_TRUE(cycle == 20 || cycle == 21);
    // The checks above are non-fatal, so the table is restored even when one of them fails.
    def_techs = saved;
}

}  // namespace
}  // namespace vnta
