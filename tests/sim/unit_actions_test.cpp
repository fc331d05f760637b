// Unit actions from tasks: getting into and out of vehicles, taking over a vehicle, the action
// starters, exit hexes, the fall of a wounded person and the animation starters.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "sim/action_completion.hpp"
#include "sim/action_ticks.hpp"
#include "world/bases.hpp"
#include "world/selection_state.hpp"
#include "world/task_list.hpp"
#include "sim/unit_actions.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_grid.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Appends to the end of u's list, so the order of the calls is the order of the tasks. The node
// comes back with only letter and target set here; x and y keep what append_task gave them.
ttasknode* add(pjednotka u, uint8_t letter, pjednotka target = nullptr) {
    ttasknode* n = append_task(u, 1);
    n->letter = letter;
    n->target = target;
    return n;
}

// Follows one boarding through everything it touches: the vehicle's side, id and table slot, the
// person's place on the map, both task lists, the orders a third unit holds, and the selection.
// The vehicle starts on side 2 and the person on side 1, which is what makes this a take-over and
// not a plain boarding.
TEST(UnitActions, GettingIntoAnEnemyVehicleTakesItOver) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1, class_mechanic);
    pjednotka v = world.vehicle(11, 10, 0, 2);
    pjednotka watcher = world.person(20, 20, 1);
    add(watcher, 'A', v);          // an order on the vehicle goes
    add(watcher, 'G', p);          // an order on the person moves to the vehicle
    add(p, 'E', v);
    add(p, 'M');
    p->selected = 1;
    info_unit = p;
    // Both numbers must be read before the call, since boarding gives the vehicle a new id. The
    // new id is one above the highest in use, so any id remembered from before no longer finds the
    // vehicle.
    const int32_t old_id = v->id;
    const int32_t old_max = jednotky_max_id;
    get_in_vehicle(p, v);
    EXPECT_EQ(v->side, 1);
    EXPECT_EQ(unit_grid_mismatch(), "") << "the grid follows the new side";
    EXPECT_EQ(v->id, old_max + 1);
    EXPECT_EQ(unit_by_id(old_id), nullptr) << "the old slot is empty";
    EXPECT_EQ(unit_by_id(v->id), v);
    EXPECT_EQ(p->inside, v);
    EXPECT_EQ(v->driver, p);
    EXPECT_EQ(p->placed, 0);
    EXPECT_EQ(unit_on_hex(10, 10), nullptr);
    // The same boarding with a vehicle of the person's own side leaves this at 0, see
    // OwnVehicleKeepsItsId.
    EXPECT_EQ(p->experience[3], 3000) << "mechanical experience for an enemy vehicle";
    for (const int16_t u : v->unsuitable) EXPECT_EQ(u, -1);
    EXPECT_EQ(v->unitmode, 1);
    ASSERT_NE(v->tasks, nullptr) << "the person's tasks move to the vehicle, 'E' dropped";
    EXPECT_EQ(v->tasks->letter, 'M');
    EXPECT_EQ(v->tasks->next, nullptr);
    EXPECT_EQ(p->tasks, nullptr);
    // The watcher began with 'A' on the vehicle and 'G' on the person. The first is removed, the
    // second survives with its target changed to v, so exactly one task is left.
    ASSERT_NE(watcher->tasks, nullptr);
    EXPECT_EQ(watcher->tasks->letter, 'G');
    EXPECT_EQ(watcher->tasks->target, v);
    EXPECT_EQ(watcher->tasks->next, nullptr);
    EXPECT_EQ(v->selected, 1);
    EXPECT_EQ(info_unit, v);
    EXPECT_TRUE(selection_changed);
}

// A take-over normally hands out the id after jednotky_max_id. With that already at max_units
// there is no next id, so the side still changes but the vehicle keeps its id and slot. Only the
// counter is raised here; the table itself is not filled with units.
TEST(UnitActions, TakeOverAtAFullTableKeepsTheId) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    pjednotka v = world.vehicle(11, 10, 0, 2);
    const int32_t id = v->id;
    jednotky_max_id = max_units;
    capture_unit(p, v);
    EXPECT_EQ(v->side, 1);
    EXPECT_EQ(unit_grid_mismatch(), "");
    EXPECT_EQ(v->id, id);
    EXPECT_EQ(unit_by_id(id), v);
    EXPECT_EQ(jednotky_max_id, max_units);
}

// Boarding a vehicle of the same side involves no take-over: no new id and no experience. The task
// lists are still handled as usual, so the vehicle's 'M' is lost even though the person brings
// nothing to put in its place.
TEST(UnitActions, OwnVehicleKeepsItsId) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    pjednotka v = world.vehicle(11, 10, 0, 1);
    add(v, 'M');
    const int32_t id = v->id;
    get_in_vehicle(p, v);
    EXPECT_EQ(v->id, id);
    EXPECT_EQ(p->experience[3], 0);
    EXPECT_EQ(v->tasks, nullptr) << "the vehicle's own tasks are replaced by the person's (none)";
}

// Runs the exit twice with nearly the same list. Without towing the vehicle holds U, M: 'U' is
// used up and 'M' goes to the person. With towing it holds U, t, M: only 't' goes to the person,
// and 'M' stays with the vehicle.
TEST(UnitActions, GettingOutTakesTasksOrOnlyTheTowingOrder) {
    for (const bool towing : {false, true}) {
        TestWorld world;
        pjednotka v = world.vehicle(10, 10, 0, 1);
        pjednotka p = world.driver_for(v);
        add(v, 'U');
        if (towing) add(v, 't', p);
        add(v, 'M');
        v->selected = 1;
        info_unit = v;
        get_out_of_vehicle(p, 12, 10);
        EXPECT_EQ(p->inside, nullptr);
        EXPECT_EQ(v->driver, nullptr);
        EXPECT_EQ(p->placed, 1);
        EXPECT_EQ(unit_on_hex(12, 10), p);
        // The person ends up facing away from the vehicle, along the line from its hex (10, 10) to
        // the exit hex.
        EXPECT_EQ(p->dir, hex_direction_to(10, 10, 12, 10));
        EXPECT_EQ(p->selected, 1);
        EXPECT_EQ(v->selected, 0);
        EXPECT_EQ(info_unit, p);
        if (towing) {
            ASSERT_NE(p->tasks, nullptr);
            EXPECT_EQ(p->tasks->letter, 't');
            // The order was given with the person as its target. Once it is the person's own task
            // it has to name the vehicle instead, so the target is swapped during the move.
            EXPECT_EQ(p->tasks->target, v);
            EXPECT_EQ(p->tasks->next, nullptr);
            ASSERT_NE(v->tasks, nullptr);
            EXPECT_EQ(v->tasks->letter, 'M') << "the vehicle keeps the rest";
        } else {
            ASSERT_NE(p->tasks, nullptr);
            EXPECT_EQ(p->tasks->letter, 'M');
            EXPECT_EQ(v->tasks, nullptr);
        }
    }
    // Not in a vehicle: nothing.
    TestWorld world;
    // With inside null the call must leave the person at (5, 5) and not place him on the requested
    // hex (7, 7).
    pjednotka p = world.person(5, 5, 1);
    get_out_of_vehicle(p, 7, 7);
    EXPECT_EQ(p->x, 5);
}

// Differs from get_in_vehicle in two ways, although the sides differ here too: the vehicle changes
// side without getting a new id, and the person keeps his tasks. Selection and info_unit still
// pass to the vehicle.
TEST(UnitActions, BoardingANewVehicleInPlace) {
    TestWorld world;
    pjednotka v = world.vehicle(10, 10, 0, 2);
    // The last argument leaves the person off the map, so he can share (10, 10) with the vehicle.
    pjednotka p = world.person(10, 10, 1, class_mechanic, 1, false);  // leaving a factory
    add(p, 'M');
    p->selected = 1;
    info_unit = p;
    const int32_t id = v->id;
    board_vehicle_in_place(p, v);
    EXPECT_EQ(v->side, 1) << "the vehicle takes the person's side";
    EXPECT_EQ(unit_grid_mismatch(), "");
    EXPECT_EQ(v->id, id) << "no take-over";
    EXPECT_EQ(v->driver, p);
    EXPECT_EQ(p->inside, v);
    EXPECT_EQ(p->selected, 0);
    EXPECT_EQ(v->selected, 1);
    EXPECT_EQ(info_unit, v);
    EXPECT_EQ(p->tasks->letter, 'M') << "the tasks stay with the person";
    EXPECT_EQ(v->tasks, nullptr);
}

// A found letter either starts an action at once or pushes a task, and the choice depends on
// whether the unit is a person or a vehicle. For example 'l' starts action 14 on a person but does
// nothing on a vehicle, while 'C' pushes a task on both.
TEST(UnitActions, FoundActions) {
    struct Case {
        uint8_t letter;
        bool vehicle;
        int32_t cargo_kind;
        int32_t action;      // started on the unit, 0 none
        uint8_t pushed;      // task pushed on the unit, ' ' none
    } cases[] = {
        {'A', false, 0, 32, ' '}, {'<', false, 0, 0, '<'}, {'C', false, 0, 0, 'C'}, {'l', false, 0, 14, ' '},
        {'r', false, 0, 15, ' '}, {'o', false, 0, 20, ' '}, {'v', true, 0, 0, 'v'},   {'C', true, 0, 0, 'C'},
        {'o', true, 0, 20, ' '},  {'A', true, 0, 32, ' '},  {'l', true, 0, 0, ' '},
    };
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka u = c.vehicle ? world.vehicle(10, 10, 1, 1) : world.person(10, 10, 1, class_engineer);
        // The target at (11, 10) lies in direction 1. Facing it beforehand lets 'A' start action
        // 32 directly; a standing person facing elsewhere would first get a turning action.
        u->dir = 1;
        u->cargo_kind = c.cargo_kind;
        pjednotka target = world.person(11, 10, 2);
        start_found_action(u, c.letter, target);
        EXPECT_EQ(u->action, c.action) << c.letter << " vehicle " << c.vehicle;
        if (c.pushed == ' ') {
            EXPECT_EQ(u->tasks, nullptr) << c.letter;
        } else {
            ASSERT_NE(u->tasks, nullptr) << c.letter;
            EXPECT_EQ(u->tasks->letter, c.pushed);
            // 'C' is the one pushed letter here that records the target's hex; the others point at
            // the unit itself.
            if (c.pushed == 'C') {
                EXPECT_EQ(u->tasks->x, 11);
                EXPECT_EQ(u->tasks->y, 10);
            } else {
                EXPECT_EQ(u->tasks->target, target);
            }
        }
    }
}

// More skill shortens the capture, but by an amount that depends on the building: a depot drops
// from 54 to 51 over ten points, a lab from 51 to 29 over six. A negative skill is accepted as
// well.
TEST(UnitActions, CaptureDurations) {
    struct Case {
        int32_t kind, skill, duration;
    } cases[] = {{b_depot, 0, 54},     {b_depot, 10, 51},    {b_warehouse, 0, 62}, {b_warehouse, 15, 56},
                 {b_factory, 8, 50},   {b_barracks, 2, 51},  {b_lab, 3, 51},       {b_lab, 9, 29},
                 {b_bunker, -4, 51}};
    for (const Case& c : cases) EXPECT_EQ(building_capture_duration(c.kind, c.skill), c.duration) << c.kind << " " << c.skill;
}

// Each starter is checked for the action number, its duration and the unit it refers to. The pairs
// stand well apart on one map, so they do not get in each other's way.
TEST(UnitActions, Starters) {
    TestWorld world;
    // The healing time is read from this table entry, so the 33 set here must come back as the
    // medic's action_duration.
    def_upgrades[46].levels[0] = 33;
    pjednotka medic = world.person(10, 10, 1, class_scientistic);
    pjednotka patient = world.person(10, 12, 1);
    patient->crawl = 1;
    start_heal(medic, patient);
    EXPECT_EQ(medic->action, 14);
    EXPECT_EQ(medic->action_duration, 33);
    EXPECT_EQ(medic->action_ref, patient);
    EXPECT_EQ(medic->action_par[0], 1);
    EXPECT_EQ(medic->dir, hex_direction_to(10, 10, 10, 12));
    EXPECT_EQ(medic->state, 4);
    EXPECT_EQ(medic->action_started, 1);
    // Cleared before the other starters run, so the 33 applies to the healing alone.
    def_upgrades[46].levels[0] = 0;

    pjednotka mech = world.person(20, 10, 1, class_mechanic);
    pjednotka car = world.vehicle(22, 10, 0, 1);
    start_repair_vehicle(mech, car);
    EXPECT_EQ(mech->action, 15);
    EXPECT_EQ(mech->action_duration, 40);
    EXPECT_EQ(mech->action_ref, car);

    pjednotka eng = world.person(20, 20, 1, class_engineer);
    // Skill 4 gives a depot capture of 52, between the 54 for skill 0 and the 51 for skill 10 in
    // CaptureDurations.
    eng->skills[2] = 4;
    pjednotka depot = world.building(23, 20, 0, 2, b_depot);
    start_building_capture(eng, depot);
    EXPECT_EQ(eng->action, 36);
    EXPECT_EQ(eng->action_duration, 52);
    EXPECT_EQ(eng->action_ref, depot);
    // The engineer is still in action 36 at this point. The starter does not wait for it to end
    // but replaces action, duration and reference.
    start_repair_building(eng, depot);
    EXPECT_EQ(eng->action, 20);
    EXPECT_EQ(eng->action_duration, 50);
    EXPECT_EQ(eng->action_ref, depot);

    // A helper's first tick adds his work to the site he helps.
    pjednotka site = world.building(40, 20, 1, 2, b_depot);
    // The site is put into its building action by hand with no progress and a long duration, so a
    // single tick of help shows as progress without completing the building.
    site->action = 18;
    site->action_progress = 0;
    site->action_duration = 1000;
    pjednotka helper = world.person(40, 22, 1, class_engineer);
    helper->skills[2] = 5;
    start_help_build(helper, site);
    ASSERT_EQ(helper->action, 19);
    EXPECT_EQ(helper->action_ref, site);
    run_action_work(helper);
    EXPECT_GT(site->action_progress, 0);

    pjednotka leader = world.person(30, 30, 1);
    leader->dir = 4;
    pjednotka follower = world.person(31, 30, 1);
    // The follower heads for the leader's own hex, stored in move_x and move_y. Direction 4 is the
    // leader's heading and also the way from (31, 30) to (30, 30). Progress starts at 1, not 0.
    start_follow_into(follower, leader);
    EXPECT_EQ(follower->action, 38);
    EXPECT_EQ(follower->action_duration, 100);
    EXPECT_EQ(follower->action_progress, 1);
    EXPECT_EQ(follower->dir, 4);
    EXPECT_EQ(follower->move_x, 30);
    EXPECT_EQ(follower->move_y, 30);
}

// A standing soldier must face the target before action 32 can start, otherwise he gets a turn.
// Counting steps to the right up to direction 1, facing 0 needs one, giving the right turn 34;
// facing 3 needs four, so the left turn 33 is shorter. Crawling soldiers and the ordinary vehicle
// attack without turning.
TEST(UnitActions, AttackStarters) {
    struct Case {
        const char* name;
        uint8_t cls;        // 0: a vehicle
        uint8_t chassis;
        uint8_t dir;        // the target stands in direction 1
        bool crawl;
        int32_t action, duration;
        bool on_hex;        // what start_attack_hex answers
    } cases[] = {
        {"facing soldier", class_soldier, 0, 1, false, 32, 2, true},
        {"soldier turning right", class_soldier, 0, 0, false, 34, 4, false},
        {"soldier turning left", class_soldier, 0, 3, false, 33, 4, false},
        {"crawling soldier need not face", class_soldier, 0, 3, true, 32, 2, true},
        {"tiger waits", class_tiger, 0, 1, false, 9, 2, false},
        {"apeman", class_apeman, 0, 1, false, 0, 0, false},
        {"vehicle", 0, 1, 0, false, 32, 2, true},
        {"mastodont", 0, chassis_mastodont, 1, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Every case runs through both starters, which must agree on action and duration. This
        // on_hex picks the starter, while c.on_hex is the expected answer of start_attack_hex:
        // true only when action 32 really began, not for a turn or a wait.
        for (const bool on_hex : {false, true}) {
            TestWorld world;
            pjednotka target = world.person(11, 10, 2);
            pjednotka u = c.cls ? world.person(10, 10, 1, c.cls) : world.vehicle(10, 10, c.dir, 1, test::VehicleMake{.chassis = c.chassis});
            u->dir = c.dir;
            u->crawl = c.crawl;
            // Zeroed so that the cases that start nothing can expect a duration of 0.
            u->action_duration = 0;
            if (on_hex) {
                EXPECT_EQ(start_attack_hex(u, 11, 10), c.on_hex) << c.name;
                EXPECT_EQ(u->action_ref, nullptr) << c.name;
            } else {
                start_attack(u, target);
                // Leaves out the cases expecting action 9 or 0, in which no attack or turn towards
                // the target has begun.
                if (c.action == 32 || c.action >= 33) {
                    EXPECT_EQ(u->action_ref, target) << c.name;
                }
            }
            EXPECT_EQ(u->action, c.action) << c.name;
            EXPECT_EQ(u->action_duration, c.duration) << c.name;
        }
    }
}

// The steps share one depot and its pool, so the expected amounts build on each other, and the
// carrier's load of 10 is carried on through the refusals.
TEST(UnitActions, CargoGoesIntoThePool) {
    TestWorld world;
    pjednotka depot = world.building(10, 10, 0, 1, b_depot);
    const int32_t base = world.base(1, 100, 100, depot);
    pjednotka carrier = world.person(13, 10, 1, class_engineer);
    carrier->cargo_kind = mat_oil;
    carrier->cargo_amount = 10;
    carrier->transport = depot;
    // A delivery empties the load, adds it to the pool of the depot's base and ends the transport
    // order.
    deliver_cargo(carrier, depot);
    EXPECT_EQ(base_pool(base)->oil, 10);
    EXPECT_EQ(carrier->cargo_amount, 0);
    EXPECT_EQ(carrier->transport, nullptr);

    carrier->cargo_kind = mat_artefact;
    carrier->cargo_amount = 10;
    deliver_cargo(carrier, depot);
    EXPECT_EQ(carrier->cargo_amount, 10) << "an artefact is kept";

    pjednotka lone = world.building(20, 20, 0, 1, b_depot);
    carrier->cargo_kind = mat_cans;
    deliver_cargo(carrier, lone);
    EXPECT_EQ(carrier->cargo_amount, 10) << "no base: the load stays";

    pjednotka truck = world.vehicle(15, 15, 0, 1, test::VehicleMake{.weapon = us_cargo_bay});
    // The slots are indexed by material: 1 is cans, 2 oil and 3 xenorium. Oil ends at 30 because
    // the carrier's 10 is already in the pool and 20 is added; cans end at exactly 30 because the
    // carrier's cans were refused.
    truck->cargo = {0, 30, 20, 10, 0};
    drop_vehicle_cargo(truck, depot);
    EXPECT_EQ(base_pool(base)->cans, 30);
    EXPECT_EQ(base_pool(base)->oil, 30);
    EXPECT_EQ(base_pool(base)->xenorium, 10);
    EXPECT_EQ(truck->cargo[1] + truck->cargo[2] + truck->cargo[3], 0);
    // A base without a pool (none at all, or one without its pool) takes nothing: the load stays.
    truck->cargo[1] = 5;
    truck->transport = lone;
    EXPECT_NO_THROW(drop_vehicle_cargo(truck, lone));
    EXPECT_EQ(truck->cargo[1], 5);
    // The transport order is cleared even when nothing could be unloaded.
    EXPECT_EQ(truck->transport, nullptr);
    pjednotka poolless = world.building(25, 20, 0, 1, b_depot);
    // Here the base exists and only its pool is missing, a separate case from the depot above that
    // has no base at all.
    bases[static_cast<size_t>(world.base(1, 100, 100, poolless))]->pool = nullptr;
    EXPECT_NO_THROW(drop_vehicle_cargo(truck, poolless));
    EXPECT_EQ(truck->cargo[1], 5);
}

// A depot naming a base that is not there is captured without touching one.
TEST(UnitActions, CapturingADepotWithoutItsBase) {
    TestWorld world;
    pjednotka depot = world.building(10, 10, 0, 1, b_depot);
    depot->base = 7;
    pjednotka captor = world.person(13, 10, 2, class_engineer);
    // The capture is set up as already finished and completed directly, without running ticks. The
    // depot's base number 7 matches no base in this world, so the change of side must not depend
    // on finding one.
    captor->action = 36;
    captor->action_ref = depot;
    captor->action_duration = 0;
    complete_unit_action(captor);
    EXPECT_EQ(depot->side, 2);
}

TEST(UnitActions, ExitHexPrefersTheRearAtEqualCost) {
    // Around a vehicle at (10, 10) facing 0, the candidates by exit direction e.
    const std::pair<int32_t, int32_t> hexes[6] = {{9, 8}, {11, 9}, {12, 11}, {11, 12}, {9, 11}, {8, 9}};
    struct Case {
        std::set<int32_t> free;  // exit directions left free
        int32_t expected;        // -1: none
    } cases[] = {
        {{0, 3}, 3},        // equal terrain: the rear wins over the front
        {{0, 1, 2, 3, 4, 5}, 2},  // the cost of i = 2 is halved
        {{0, 1}, 1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka v = world.vehicle(10, 10, 0, 1);
        // A person is placed on each exit hex that the case does not leave free, so occupation
        // alone decides which candidates remain.
        for (int32_t e = 0; e < 6; ++e) {
            if (!c.free.count(e)) world.person(hexes[e].first, hexes[e].second, 1);
        }
        int32_t x = 0, y = 0;
        const bool found = find_exit_hex(v, x, y);
        // Has to stop the test on a mismatch, because expected is -1 when no exit is wanted and
        // would otherwise be used as an index into hexes.
        ASSERT_EQ(found, c.expected >= 0) << c.expected;
        if (found) {
            EXPECT_EQ(x, hexes[c.expected].first) << c.expected;
            EXPECT_EQ(y, hexes[c.expected].second) << c.expected;
        }
    }
}

// The search begins with the current direction and then tries the neighbours, left before right:
// 1, then 0, then 2 as the hexes fill up.
TEST(UnitActions, FreeDirection) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    p->dir = 1;
    EXPECT_EQ(find_free_direction(p), 1);
    world.person(11, 10, 1);  // direction 1
    EXPECT_EQ(find_free_direction(p), 0);
    world.person(10, 9, 1);  // direction 0
    EXPECT_EQ(find_free_direction(p), 2);
}

TEST(UnitActions, FallSlidesToTheDrawnSideFirst) {
    TestWorld world;
    def_human.classes[class_soldier].fall_directions[1][1] = 0;
    pjednotka p = world.person(10, 10, 1);
    p->dir = 0;
    // Rows are indexed by y first, so this is (10, 9), the hex in direction 0 from the person.
    hex_rows[9][10].blocking_flags = 0x0C;  // the hex ahead is a wall
    random_seeds[6] = 12345;
    // Rehearses the draw that fall_turn will make: take a value, note the seed it leaves, then put
    // the old seed back. The call must then draw the same value and leave the same seed, which
    // also shows that it draws just once.
    const uint32_t before = random_seeds[6];
    const int32_t d = random_stream_6(2) * 2 - 1;
    const uint32_t after_one = random_seeds[6];
    random_seeds[6] = before;
    fall_turn(p);
    EXPECT_EQ(random_seeds[6], after_one) << "one draw on stream 6";
    // d is -1 or 1, and adding 6 keeps the remainder from going negative. With -1 the side is 5
    // and the person slides to (9, 9); with 1 it is 1 and he slides to (11, 10). move_step records
    // that side while dir stays 0.
    const int32_t side = (6 + d) % 6;
    EXPECT_EQ(p->x, 10 + hex_dx[static_cast<size_t>(side)]);
    EXPECT_EQ(p->y, 10 + hex_dy[static_cast<size_t>(side)]);
    EXPECT_EQ(p->move_step, side);
    EXPECT_EQ(p->dir, 0);
    EXPECT_EQ(unit_on_hex(p->x, p->y), p);
    EXPECT_EQ(unit_on_hex(10, 10), nullptr);

    // Fall direction 6: no move at all.
    def_human.classes[class_soldier].fall_directions[1][1] = 6;
    const int32_t x = p->x;
    fall_turn(p);
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->move_step, 6);
    // Without a move there is nothing to choose, so the seed is the same as after the first fall.
    EXPECT_EQ(random_seeds[6], after_one);
}

// Answers true only when the unit already faces the other one. Otherwise it answers false and, if
// the unit is idle, starts a turn with the duration passed in: 7 to the left, 8 to the right.
TEST(UnitActions, TurnToUnit) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    pjednotka other = world.person(11, 10, 1);  // direction 1
    p->dir = 1;
    EXPECT_TRUE(turn_to_unit(p, other, 9));
    p->dir = 3;
    EXPECT_FALSE(turn_to_unit(p, other, 9));
    EXPECT_EQ(p->action, 7) << "two steps back to the left is the turn of k > 2";
    EXPECT_EQ(p->action_duration, 9);
    // The turn just started would count as being busy, so it is cleared before the next turn is
    // tried.
    p->action = 0;
    p->dir = 0;
    EXPECT_FALSE(turn_to_unit(p, other, 9));
    EXPECT_EQ(p->action, 8);
    p->action = 5;
    p->dir = 4;
    EXPECT_FALSE(turn_to_unit(p, other, 9));
    EXPECT_EQ(p->action, 5) << "a busy unit does not turn";
}

// Animation 13 can only follow 11, so the order of the calls matters: the first start_anim_13 on
// an idle unit changes nothing.
TEST(UnitActions, AnimationStarters) {
    TestWorld world;
    pjednotka m = world.vehicle(10, 10, 0, 1, test::VehicleMake{.chassis = chassis_mastodont});
    start_anim_13(m);
    EXPECT_EQ(m->action, 0) << "not in action 11";
    start_anim_11(m);
    EXPECT_EQ(m->action, 11);
    EXPECT_EQ(m->anim_state, 11);
    EXPECT_EQ(m->action_duration, 20);
    EXPECT_EQ(m->action_progress, 1);
    // Any value other than the starting 1 will do: it shows that a repeated start_anim_11 does not
    // restart the animation, whereas the change to 13 below sets progress back to 1.
    m->action_progress = 7;
    start_anim_11(m);
    EXPECT_EQ(m->action_progress, 7) << "already in it";
    start_anim_13(m);
    EXPECT_EQ(m->anim_state, 13);
    EXPECT_EQ(m->action_duration, 20);
    EXPECT_EQ(m->action_progress, 1);
}

}  // namespace
}  // namespace vnta
