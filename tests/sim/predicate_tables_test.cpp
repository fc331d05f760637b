// Truth tables of the predicates that decide who obeys the player, who may be hacked, who may
// lay a charge, which buildings can act with their crew and when a bunker or turret can fight.
#include <gtest/gtest.h>

#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "world/unit_predicates.hpp"
#include "support/test_world.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

// A remote vehicle whose link holds: an operator in a control tower of a powered base.
pjednotka linked_remote_vehicle(TestWorld& world, int32_t x, int32_t y, uint8_t side) {
    VehicleMake remote;
    remote.control = control_remote;
    pjednotka v = world.vehicle(x, y, 0, side, remote);
    pjednotka tower = world.building(x, y + 6, 0, side, b_control_tower);
    // The link depends on power from this base, given here as 100. The index is cast because the
    // unit's base field is an int16_t.
    tower->base = static_cast<int16_t>(world.base(side, 100));
    // This sets the vehicle's pointer to its operator and nothing else by hand; a caller that
    // needs a certain remote_count on the operator must set it itself.
    v->remote_driver = world.occupant_for(tower, class_mechanic);
    return v;
}

// The units are all of side 1 and differ in who controls them: a driver, a computer, a remote
// operator, a pusher, nobody, or, for the person and the building, no need of a controller.
TEST(PredicateTables, UnitObeysPlayer) {
    TestWorld world;
    pjednotka person = world.person(5, 5, 1);
    pjednotka driven = world.vehicle(10, 5, 0, 1);
    world.driver_for(driven);
    pjednotka empty = world.vehicle(15, 5, 0, 1);
    VehicleMake rider;
    rider.control = control_rider;
    pjednotka riderless = world.vehicle(20, 5, 0, 1, rider);
    pjednotka pushed = world.vehicle(25, 5, 0, 1);
    pushed->out_of_fuel = 1;
    pjednotka pusher = world.person(25, 8, 1);
    // Action 38 with action_ref naming the vehicle makes this person its pusher. The vehicle was
    // given no driver, so its row shows that a pusher is enough to make it obey, even without
    // fuel.
    pusher->action = 38;
    pusher->action_ref = pushed;
    VehicleMake computer;
    computer.control = control_computer;
    pjednotka robot = world.vehicle(30, 5, 0, 1, computer);
    pjednotka linked = linked_remote_vehicle(world, 20, 14, 1);
    VehicleMake remote;
    remote.control = control_remote;
    // Remote control with no remote_driver set: the counterpart of the linked vehicle, so the two
    // rows differ by the link.
    pjednotka unlinked = world.vehicle(30, 20, 0, 1, remote);
    pjednotka building = world.building(35, 25, 0, 1, b_depot);

    struct Row {
        pjednotka unit;
        bool obeys;  // for your_side 0 and 1 alike; never for your_side 2
    };
    const Row rows[] = {
        {person, true},    {driven, true},   {empty, false},  {riderless, false}, {pushed, true},
        {robot, true},     {linked, true},   {unlinked, false}, {building, true},
    };
    for (int32_t side : {0, 1, 2}) {
        your_side = side;
        // With your_side 0 or 1 the expected value is r.obeys itself; with 2 the second operand is
        // false, so even the driven vehicle must refuse.
        for (const Row& r : rows)
            EXPECT_EQ(unit_obeys_player(r.unit), r.obeys && side != 2) << "unit " << r.unit->id << " your_side " << side;
    }
    EXPECT_FALSE(unit_obeys_player(nullptr));
    // your_side is a global that the loop leaves at 2, so it is put back for whatever runs next.
    your_side = 0;
}

// Plays the vehicle limit: it refuses computer control and allows every other control, ignoring
// its first argument.
bool refuse_computer_vehicles(int32_t, int32_t control) { return control != control_computer; }

// The hacker is of side 2, the targets of side 1. In these rows the computer vehicle is hackable
// unless both sides are friends and the limit hook refuses it; the other targets are refused in
// every row.
TEST(PredicateTables, IsHackableBy) {
    TestWorld world;
    pjednotka hacker = world.person(5, 5, 2, class_scientistic, 2);
    VehicleMake computer;
    computer.control = control_computer;
    pjednotka robot = world.vehicle(10, 5, 0, 1, computer);
    // Copied from the computer vehicle with another type, so its refusal comes from the type and
    // not from the control.
    VehicleMake behemoth = computer;
    behemoth.vehicle_type = vehicle_type_behemoth;
    pjednotka big = world.vehicle(20, 5, 0, 1, behemoth);
    pjednotka manual = world.vehicle(30, 5, 0, 1);
    pjednotka person = world.person(5, 10, 1);

    struct Row {
        // Both directions matter: with enemy/friend and the refusing hook the robot is still
        // hackable, with friend/friend and the same hook it is not.
        uint8_t one_to_two, two_to_one;  // side_attitudes[1][2], [2][1]
        bool (*limit)(int32_t, int32_t);
        bool robot, big, manual, person;
    };
    const Row rows[] = {
        {att_enemy, att_enemy, nullptr, true, false, false, false},
        {att_friend, att_enemy, nullptr, true, false, false, false},
        {att_enemy, att_friend, refuse_computer_vehicles, true, false, false, false},
        {att_friend, att_friend, nullptr, true, false, false, false},
        {att_friend, att_friend, refuse_computer_vehicles, false, false, false, false},
    };
    for (const Row& r : rows) {
        side_attitudes[1][2] = r.one_to_two;
        side_attitudes[2][1] = r.two_to_one;
        vehicle_limit_allows_hook = r.limit;
        // The attitudes are cast to int because a uint8_t would be printed as a character.
        const auto where = ::testing::Message() << int(r.one_to_two) << "/" << int(r.two_to_one) << " limit "
                                                << (r.limit != nullptr);
        EXPECT_EQ(is_hackable_by(robot, hacker), r.robot) << where;
        EXPECT_EQ(is_hackable_by(big, hacker), r.big) << where;
        EXPECT_EQ(is_hackable_by(manual, hacker), r.manual) << where;
        EXPECT_EQ(is_hackable_by(person, hacker), r.person) << where;
    }
    // The hook is a global pointer; left set, it would go on refusing computer vehicles after this
    // test.
    vehicle_limit_allows_hook = nullptr;
}

// Once charge is non-zero the head task decides. With charge 3, a param3 of 0 allows another
// charge, while 1 refuses it, and so does having no task. With charge 0 the task makes no
// difference.
TEST(PredicateTables, CanLayCharge) {
    TestWorld world;
    struct Row {
        uint8_t cls;
        uint8_t nation;
        bool has_task;
        int32_t param3;
        int32_t charge;
        bool inside;
        bool can;
    };
    const Row rows[] = {
        {class_soldier, 2, false, 0, 0, false, true},   // no charge laid yet
        {class_soldier, 2, false, 0, 3, false, false},  // one laid, no task
        {class_soldier, 2, true, 0, 3, false, true},    // the head task allows another
        {class_soldier, 2, true, 1, 3, false, false},
        {class_soldier, 2, true, 1, 0, false, true},
        {7, 2, false, 0, 0, false, true},               // class 7 counts as a soldier
        {class_soldier, 1, false, 0, 0, false, false},  // only nation 2
        {class_soldier, 3, true, 0, 0, false, false},
        {class_engineer, 2, false, 0, 0, false, false},
        {class_soldier, 2, false, 0, 0, true, false},   // inside a building: cannot act
    };
    pjednotka depot = world.building(20, 20, 0, 1, b_depot);
    for (const Row& r : rows) {
        pjednotka p = r.inside ? world.occupant_for(depot, r.cls) : world.person(10, 10, 1, r.cls, r.nation);
        // occupant_for is given no nation, so the nation is set here for both ways of making the
        // person.
        p->nation = r.nation;
        p->charge = r.charge;
        if (r.has_task) append_task(p, 1)->param1 = r.param3;  // the remote-charge flag of the task
        EXPECT_EQ(can_lay_charge(p), r.can) << int(r.cls) << " nation " << int(r.nation) << " task " << r.has_task
                                            << " param3 " << r.param3 << " charge " << r.charge << " inside "
                                            << r.inside;
        p->charge = 0;  // no mark belongs to it
        destroy_unit(p, false);
    }
}

// An armoury fails with 0 occupants and passes with 1, while a depot passes empty. Construction or
// low hp fails a building whose crew would do, and a person needs no crew.
TEST(PredicateTables, UnitCanActCrewed) {
    TestWorld world;
    struct Row {
        int32_t kind;  // building kind, -1 a person
        int32_t occupants;
        int32_t action;
        int32_t hp;
        bool can;
    };
    const Row rows[] = {
        {b_armoury, 0, 0, 1000, false},  // needs people (HUMANS 6) and has none
        {b_armoury, 1, 0, 1000, true},
        {b_barracks, 2, 0, 1000, true},
        {b_bunker, 0, 0, 1000, false},
        {b_depot, 0, 0, 1000, true},     // HUMANS 0
        {b_armoury, 1, 18, 1000, false}, // under construction
        {b_depot, 0, 0, 250, false},     // not fit
        {-1, 0, 0, 1000, true},
        {-1, 0, 0, 200, false},
    };
    for (const Row& r : rows) {
        pjednotka u = r.kind < 0 ? world.person(10, 10, 1) : world.building(10, 10, 0, 1, r.kind);
        for (int32_t i = 0; i < r.occupants; ++i) world.occupant_for(u);
        u->action = r.action;
        u->hp = r.hp;
        EXPECT_EQ(unit_can_act_crewed(u), r.can) << r.kind << " occupants " << r.occupants << " action " << r.action
                                                 << " hp " << r.hp;
        while (u->occupant_count > 0) destroy_unit(u->occupants[1], false);
        // The building goes after its occupants. Their list counts from 1, so the loop above keeps
        // removing occupants[1] until the count is 0, and the next row can build on the same cell.
        destroy_unit(u, false);
    }
}

// A bunker or turret fights while it is finished and its base has power; other buildings need
// only be finished; all must be fit.
TEST(PredicateTables, BunkerAndTurretFightOnlyWithPower) {
    TestWorld world;
    // no_base leaves the building without any base, unpowered gives it one with power 0; either
    // must stop a bunker or turret.
    enum Power { no_base, unpowered, powered };
    struct Row {
        int32_t kind;
        Power power;
        int32_t action;
        int32_t hp;
        bool can;
    };
    // No row adds occupants, yet the powered bunker can fight: unit_can_fight does not ask for the
    // crew that unit_can_act_crewed wants.
    const Row rows[] = {
        {b_bunker, powered, 0, 1000, true},    {b_bunker, unpowered, 0, 1000, false},
        {b_bunker, no_base, 0, 1000, false},   {b_bunker, powered, 18, 1000, false},
        {b_turret, powered, 0, 1000, true},    {b_turret, unpowered, 0, 1000, false},
        {b_turret, no_base, 0, 1000, false},   {b_turret, powered, 18, 1000, false},
        {b_turret, powered, 0, 250, false},    {b_depot, no_base, 0, 1000, true},
        {b_depot, unpowered, 0, 1000, true},   {b_depot, powered, 18, 1000, false},
        {b_armoury, no_base, 0, 1000, true},
    };
    for (const Row& r : rows) {
        pjednotka b = world.building(10, 10, 0, 1, r.kind);
        if (r.power != no_base) b->base = static_cast<int16_t>(world.base(1, r.power == powered ? 100 : 0));
        b->action = r.action;
        b->hp = r.hp;
        EXPECT_EQ(unit_can_fight(b), r.can) << r.kind << " power " << r.power << " action " << r.action << " hp " << r.hp;
        destroy_unit(b, false);
    }
}

}  // namespace
}  // namespace vnta
