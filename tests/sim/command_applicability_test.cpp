// Command applicability over a small world: a truth table of the rules with a threshold or a
// friendship mark, the default command's ladder rung by rung (rows where an earlier rung also
// holds show the order), and the remembered-object tests of the fog.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sim/command_applicability.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "sim/unit_placement.hpp"
#include "support/test_world.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

// The numbers also serve as indexes into the side tables, such as attitudes, sight counts and
// artefact slots.
constexpr uint8_t own = 1, enemy_side = 2, friend_side = 3;
// The rows change this element's definition, so it is saved and restored around each world.
constexpr uint8_t env_element = 7;  // the environment element of the fixtures

// Own side 1, friendly side 3, enemy side 2, neutral side 0.
struct World {
    TestWorld world{70, 40};
    // Copied while the fixture is being built, before a row can switch on flags such as camera or
    // destroy; the destructor writes it back.
    tdefenviroment saved_env = def_enviroments.elements[env_element];
    // Stays empty in the plain world. The fog fixture fills it, and the fog hook hands it out as a
    // view.
    std::vector<tfogobject> fog;

    pjednotka soldier, friend_soldier, enemy_soldier, neutral, enemy_bunker, in_bunker, own_bunker, in_own_bunker;
    pjednotka cans, oil, artefact, engineer, cargo_vehicle, enemy_cargo_vehicle, refuel_3333, refuel_3334, depot,
        enemy_depot, mechanic, enemy_vehicle, empty_vehicle, scientist, friend_vehicle, teleport, tower, remote_vehicle,
        enemy_remote_vehicle;

    // Sets up a neutral starting state in which the units stand apart from each other. A row then
    // changes just the one or two values its rule depends on, so new defaults here can shift the
    // result of many rows.
    World() {
        // Attitudes are kept per direction, so friendship is entered both ways.
        side_attitudes[own][friend_side] = side_attitudes[friend_side][own] = att_friend;
        soldier = world.person(25, 5, own);
        friend_soldier = world.person(27, 5, friend_side);
        enemy_soldier = world.person(29, 5, enemy_side);
        neutral = world.person(31, 5, 0, class_apeman);
        enemy_bunker = world.building(25, 10, 0, enemy_side, b_bunker);
        in_bunker = world.occupant_for(enemy_bunker);
        // Without the mark he would count as an unplaced target and be refused for that reason,
        // before the rule about persons inside was reached.
        in_bunker->placed = 1;  // persons inside keep their placed flag
        own_bunker = world.building(30, 10, 0, own, b_bunker);
        in_own_bunker = world.occupant_for(own_bunker);
        in_own_bunker->placed = 1;
        cans = world.crate(35, 5, mat_cans, 3);
        oil = world.crate(37, 5, mat_oil, 3);
        // An amount of 2 is too much for a person but not for a vehicle; one row lowers it to 1 to
        // show the change.
        artefact = world.crate(39, 5, mat_artefact, 2);
        engineer = world.person(25, 15, own, class_engineer);
        VehicleMake bay;
        bay.weapon = us_cargo_bay;
        cargo_vehicle = world.vehicle(28, 15, 0, own, bay);
        // A driver keeps the vehicle from being offered for boarding, so the rows on repair and
        // cargo reach their own rules.
        world.driver_for(cargo_vehicle);
        enemy_cargo_vehicle = world.vehicle(31, 15, 0, enemy_side, bay);
        world.driver_for(enemy_cargo_vehicle);
        refuel_3333 = world.vehicle(34, 15, 0, own);
        // The two refuelling vehicles lie on either side of the threshold: 3333 missing is not
        // enough to refuel at a depot, 3334 is.
        refuel_3333->fuel = refuel_3333->fuel_capacity - 3333;
        world.driver_for(refuel_3333);
        refuel_3334 = world.vehicle(37, 15, 0, own);
        refuel_3334->fuel = refuel_3334->fuel_capacity - 3334;
        world.driver_for(refuel_3334);
        depot = world.building(40, 15, 0, own, b_depot);
        enemy_depot = world.building(44, 15, 0, enemy_side, b_depot);
        mechanic = world.person(45, 5, own, class_mechanic);
        enemy_vehicle = world.vehicle(47, 5, 0, enemy_side);
        // Damaged enough to be repaired and above 250, so that it can also be boarded. It has no
        // driver, which the boarding rows depend on.
        enemy_vehicle->hp = 800;
        // Left without a driver on purpose: it is the vehicle to board and, once out of fuel, to
        // push.
        empty_vehicle = world.vehicle(50, 5, 0, own);
        scientist = world.person(50, 10, own, class_scientistic);
        friend_vehicle = world.vehicle(53, 10, 0, friend_side);
        // Leaves a little room in the tank, or there would be nothing to refuel.
        friend_vehicle->fuel -= 10;
        world.driver_for(friend_vehicle);
        teleport = world.building(50, 20, 0, own, b_teleport);
        // A control tower with a remote operator who has room for more vehicles.
        tower = world.building(55, 30, 0, own, b_control_tower);
        // The operator's skill gives the tower room for a further vehicle. Without him the link
        // and take-over rows could fail for lack of room instead of by their own rule.
        world.occupant_for(tower, class_mechanic)->skills[3] = 3;
        VehicleMake remote;
        remote.control = control_remote;
        remote_vehicle = world.vehicle(59, 30, 0, own, remote);
        enemy_remote_vehicle = world.vehicle(62, 30, 0, enemy_side, remote);
        // Starts with no remembered objects; the fog fixture sets the hook again after this
        // constructor has run.
        fog_objects_hook = nullptr;
    }
    // Definition, hook and pending choice are globals. Since a new world is built for each row, a
    // value left behind would decide the next row.
    ~World() {
        def_enviroments.elements[env_element] = saved_env;
        fog_objects_hook = nullptr;
        pending_command_choice = 0;
    }
    // Puts an object of the fixture's element on a hex. A failed ASSERT_TRUE leaves only this
    // helper, so the calling row would still go on to its own check.
    void env_object_at(int32_t x, int32_t y) {
        auto* obj = new tenvironment_object{};
        obj->x = x;
        obj->y = y;
        obj->type = 1;
        // Ties the object to the definition whose camera and destroy flags the rows switch.
        obj->set = env_element;
        ASSERT_TRUE(add_env_object(obj));
    }
};

// The fog hook takes no arguments, so it finds its fixture through this pointer. It must be set
// before the hook is first called.
World* current = nullptr;
// The view is made anew on each call, so entries added to the fixture's list later are seen too.
std::span<const tfogobject> fog_of_current() { return current->fog; }

// The function receives a fresh world, changes what its rule needs and returns the answer to
// compare.
struct TruthRow {
    const char* name;
    std::function<bool(World&)> test;
    bool expected;
};

// Most rules appear as pairs that differ in one value, so a failing row points to the threshold or
// mark that moved.
TEST(CommandApplies, TruthTable) {
    // The defaults are the strict case: persons inside may not be targets and only friends count.
    // Rows that pass false, false lift the friendship condition alone.
    auto at = [](pjednotka u, pjednotka t, int32_t kind, bool inside = false, bool friends = true) {
        return command_applies(u, t, kind, inside, friends);
    };
    // Health thresholds are strict: 251 passes and 250 fails for boarding, entering and unloading.
    // Where a row without the friendship condition is still false, as for the enemy depot, the
    // rule looks at the side by itself.
    const std::vector<TruthRow> rows = {
        {"attack a person in a bunker", [&](World& w) { return at(w.soldier, w.in_bunker, 2); }, false},
        {"attack a person in a bunker, inside allowed", [&](World& w) { return at(w.soldier, w.in_bunker, 2, true); }, true},
        {"heal an enemy, friends only", [&](World& w) { w.enemy_soldier->hp = 600; return at(w.scientist, w.enemy_soldier, 3); }, false},
        {"heal an enemy", [&](World& w) { w.enemy_soldier->hp = 600; return at(w.scientist, w.enemy_soldier, 3, false, false); }, true},
        {"heal a friend", [&](World& w) { w.friend_soldier->hp = 600; return at(w.scientist, w.friend_soldier, 3); }, true},
        {"repair an enemy vehicle, friends only", [&](World& w) { return at(w.mechanic, w.enemy_vehicle, 4); }, false},
        {"repair an enemy vehicle", [&](World& w) { return at(w.mechanic, w.enemy_vehicle, 4, false, false); }, true},
        {"cans crate for cans", [&](World& w) { return at(w.engineer, w.cans, 12); }, true},
        {"cans crate for oil", [&](World& w) { return at(w.engineer, w.cans, 13); }, false},
        {"oil crate for oil", [&](World& w) { return at(w.engineer, w.oil, 13); }, true},
        {"any crate for 15", [&](World& w) { return at(w.engineer, w.artefact, 15); }, true},
        {"own depot for transport", [&](World& w) { return at(w.engineer, w.depot, 14); }, true},
        {"enemy depot for transport, not friends only", [&](World& w) { return at(w.engineer, w.enemy_depot, 12, false, false); }, false},
        {"refuel a friend with oil", [&](World& w) { w.engineer->cargo_kind = mat_oil; return at(w.engineer, w.friend_vehicle, 18); }, true},
        {"refuel an enemy with oil, friends only", [&](World& w) {
             w.engineer->cargo_kind = mat_oil;
             // The enemy tank gets room as well, so only the friendship condition is left to
             // refuse the command.
             w.enemy_cargo_vehicle->fuel -= 10;
             return at(w.engineer, w.enemy_cargo_vehicle, 18);
         }, false},
        {"board at health 251", [&](World& w) { w.empty_vehicle->hp = 251; return at(w.soldier, w.empty_vehicle, 20); }, true},
        {"board at health 250", [&](World& w) { w.empty_vehicle->hp = 250; return at(w.soldier, w.empty_vehicle, 20); }, false},
        {"artefact crate of 2 by a person", [&](World& w) { return at(w.engineer, w.artefact, 22); }, false},
        {"artefact crate of 2 by a vehicle", [&](World& w) { return at(w.cargo_vehicle, w.artefact, 22); }, true},
        {"artefact crate of 1 by a person", [&](World& w) { w.artefact->amount = 1; return at(w.engineer, w.artefact, 22); }, true},
        {"enter a bunker at health 251", [&](World& w) { w.own_bunker->hp = 251; return at(w.soldier, w.own_bunker, 23); }, true},
        {"enter a bunker at health 250", [&](World& w) { w.own_bunker->hp = 250; return at(w.soldier, w.own_bunker, 23); }, false},
        {"enter an occupied enemy bunker", [&](World& w) { return at(w.soldier, w.enemy_bunker, 23, false, false); }, false},
        {"unload at a depot at health 251", [&](World& w) {
             w.engineer->cargo_kind = mat_cans;
             // One point above the limit; the next row differs only in having 250 and is refused.
             w.depot->hp = 251;
             return at(w.engineer, w.depot, 24);
         }, true},
        {"unload at a depot at health 250", [&](World& w) {
             w.engineer->cargo_kind = mat_cans;
             w.depot->hp = 250;
             return at(w.engineer, w.depot, 24);
         }, false},
        {"unload at an enemy depot, not friends only", [&](World& w) {
             w.engineer->cargo_kind = mat_cans;
             // Lifting the friendship condition does not open an enemy depot for unloading.
             return at(w.engineer, w.enemy_depot, 24, false, false);
         }, false},
        {"depot with its service flag", [&](World& w) { w.depot->service_flag = 1; return at(w.engineer, w.depot, 31); }, true},
        {"depot without its service flag", [&](World& w) { return at(w.engineer, w.depot, 31); }, false},
        {"refueller with exactly 3333 free", [&](World& w) { return at(w.refuel_3333, w.depot, 35); }, false},
        {"refueller with 3334 free", [&](World& w) { return at(w.refuel_3334, w.depot, 35); }, true},
        {"hand over cargo to an own carrier", [&](World& w) {
             w.engineer->cargo_kind = mat_cans;
             return at(w.engineer, w.cargo_vehicle, 42);
         }, true},
        {"hand over cargo to an enemy carrier, not friends only", [&](World& w) {
             w.engineer->cargo_kind = mat_cans;
             // Handing over stays refused although friends are not required, so the carrier's side
             // counts in its own right.
             return at(w.engineer, w.enemy_cargo_vehicle, 42, false, false);
         }, false},
        {"artefact type 4 at an enemy", [&](World& w) {
             // The pending choice picks the slot: the middle index of artefact_slots equals
             // pending_command_choice, here 1. Kind 48 then judges the target by the type stored
             // there, here 4.
             artefact_slots[own][1][0] = 4;
             pending_command_choice = 1;
             return at(w.soldier, w.enemy_soldier, 48, false, false);
         }, true},
        {"artefact type 12 at a friend", [&](World& w) {
             artefact_slots[own][2][0] = 12;
             pending_command_choice = 2;
             return at(w.soldier, w.friend_soldier, 48);
         }, true},
        {"artefact type 12 at an enemy, not friends only", [&](World& w) {
             // Type 12 wants a friend whatever the flag says: the row before accepts one, and this
             // row refuses an enemy even with the flag off.
             artefact_slots[own][2][0] = 12;
             pending_command_choice = 2;
             return at(w.soldier, w.enemy_soldier, 48, false, false);
         }, false},
        {"artefact type 10 at a friendly person", [&](World& w) {
             // The target is friendly and the slot is filled as for type 12, so the type alone
             // brings the refusal.
             artefact_slots[own][2][0] = 10;
             pending_command_choice = 2;
             return at(w.soldier, w.friend_soldier, 48);
         }, false},
        {"artefact type 5 never applies", [&](World& w) {
             artefact_slots[own][2][0] = 5;
             pending_command_choice = 2;
             return at(w.soldier, w.friend_soldier, 48);
         }, false},
        // Linking to a control tower counts only for a unit that is not on the map.
        {"link, no unit", [&](World& w) { return at(nullptr, w.tower, 9); }, true},
        {"link, an unplaced own vehicle", [&](World& w) { w.remote_vehicle->placed = 0; return at(w.remote_vehicle, w.tower, 9); }, true},
        {"link, an unplaced enemy vehicle, friends only", [&](World& w) {
             // Being unplaced meets the first condition for a link. What refuses it is the side,
             // as the next row shows by lifting only the friendship condition.
             w.enemy_remote_vehicle->placed = 0;
             return at(w.enemy_remote_vehicle, w.tower, 9);
         }, false},
        {"link, an unplaced enemy vehicle", [&](World& w) {
             w.enemy_remote_vehicle->placed = 0;
             return at(w.enemy_remote_vehicle, w.tower, 9, false, false);
         }, true},
        {"link, a placed vehicle", [&](World& w) { return at(w.remote_vehicle, w.tower, 9); }, false},
        {"take over an own remote vehicle", [&](World& w) { return at(w.tower, w.remote_vehicle, 46); }, true},
        {"take over an enemy remote vehicle, friends only", [&](World& w) { return at(w.tower, w.enemy_remote_vehicle, 46); }, false},
        {"take over an enemy remote vehicle", [&](World& w) { return at(w.tower, w.enemy_remote_vehicle, 46, false, false); }, true},
        // Hexes.
        {"move to a free hex", [&](World& w) { return command_applies_at(w.soldier, nullptr, 23, 20, false, true, 1); }, true},
        {"move to a hex off the map", [&](World& w) { return command_applies_at(w.soldier, nullptr, -5, 20, false, true, 1); }, false},
        {"move to a hex with an object", [&](World& w) {
             // The same hex (23, 20) is accepted for a move while it is empty, so the object is
             // what blocks it.
             w.env_object_at(23, 20);
             return command_applies_at(w.soldier, nullptr, 23, 20, false, true, 1);
         }, false},
        {"cans at the crate's hex", [&](World& w) { return command_applies_at(w.engineer, nullptr, 35, 5, false, true, 12); }, true},
        {"xenorium at the cans crate's hex", [&](World& w) { return command_applies_at(w.engineer, nullptr, 35, 5, false, true, 14); }, false},
        {"attack ground seen", [&](World& w) {
             // A sight count of 0 is still enough to attack the ground; only a negative count
             // forbids it, as the next row shows.
             hex_sight_count(23, 20, own) = 0;
             return command_applies_at(w.soldier, nullptr, 23, 20, false, true, 45);
         }, true},
        {"attack ground with a negative sight count", [&](World& w) {
             hex_sight_count(23, 20, own) = -1;
             return command_applies_at(w.soldier, nullptr, 23, 20, false, true, 45);
         }, false},
        {"hidden camera at an object that allows one", [&](World& w) {
             // The permission belongs to the definition of the element, not to the single object,
             // so it is switched on there.
             def_enviroments.elements[env_element].camera = true;
             w.env_object_at(23, 20);
             return command_applies_at(w.soldier, nullptr, 23, 20, false, true, 32);
         }, true},
        {"artefact type 3 at a hex", [&](World& w) {
             // No target unit is given: type 3 is accepted at a bare hex.
             artefact_slots[own][1][0] = 3;
             pending_command_choice = 1;
             return command_applies_at(w.soldier, nullptr, 23, 20, false, true, 48);
         }, true},
        // The unit itself and unplaced units.
        {"the unit itself", [&](World& w) { return at(w.soldier, w.soldier, 1); }, false},
        {"an unplaced target", [&](World& w) { w.friend_soldier->placed = 0; return at(w.soldier, w.friend_soldier, 1); }, false},
        {"no unit", [&](World& w) { return at(nullptr, w.friend_soldier, 1); }, false},
    };
    for (const TruthRow& row : rows) {
        // Built inside the loop, because the rows change health, cargo, placement and globals that
        // the next row expects untouched.
        World w;
        EXPECT_EQ(row.test(w), row.expected) << row.name;
    }
}

// Like the truth rows, but the answer is a command kind, with 0 for no command.
struct LadderRow {
    const char* name;
    std::function<int32_t(World&)> kind;
    int32_t expected;
};

// Asks about a target unit only: the coordinates -1, -1 lie off the map, so no hex takes part in
// the answer.
int32_t dck(pjednotka u, pjednotka t) { return default_command_kind(u, t, -1, -1, false); }

// Each row reaches one rung; where an earlier rung also holds, the row says which one wins.
TEST(DefaultCommand, Ladder) {
    // The number at the start of a row's name is the kind expected. Moving a rung changes the rows
    // marked "before", because there two rungs hold and only their order decides.
    const std::vector<LadderRow> rows = {
        {"no unit", [](World& w) { return dck(nullptr, w.enemy_soldier); }, 0},
        {"an unplaced unit", [](World& w) { w.soldier->placed = 0; return dck(w.soldier, w.enemy_soldier); }, 0},
        {"the unit itself", [](World& w) { return dck(w.soldier, w.soldier); }, 0},
        {"an unplaced target", [](World& w) { w.enemy_soldier->placed = 0; return dck(w.soldier, w.enemy_soldier); }, 1},
        {"an unplaced target for an empty building", [](World& w) {
             // An unplaced target leaves just the fallback, which depends on the asking unit: the
             // depot, with nobody inside, gets 0.
             w.enemy_soldier->placed = 0;
             return dck(w.depot, w.enemy_soldier);
         }, 0},
        {"an unplaced target for a building with occupants", [](World& w) {
             // The bunker has an occupant, so the same unplaced target gives 1 here.
             w.enemy_soldier->placed = 0;
             return dck(w.own_bunker, w.enemy_soldier);
         }, 1},
        {"30 a hiding enemy (before attack)", [](World& w) {
             // Action 43 with a first parameter of 1 is what makes the enemy count as hiding.
             // Without it the answer would be 2, as in the attack row below.
             w.enemy_soldier->action = 43;
             w.enemy_soldier->action_par[0] = 1;
             return dck(w.soldier, w.enemy_soldier);
         }, 30},
        {"18 refuel a friend", [](World& w) { w.engineer->cargo_kind = mat_oil; return dck(w.engineer, w.friend_vehicle); }, 18},
        {"19 push an out-of-fuel vehicle (before 4)", [](World& w) {
             // At 900 health the vehicle is damaged too, so repair would apply if pushing did not
             // come first.
             w.empty_vehicle->out_of_fuel = 1;
             w.empty_vehicle->hp = 900;
             return dck(w.mechanic, w.empty_vehicle);
         }, 19},
        {"3 heal", [](World& w) { w.friend_soldier->hp = 600; return dck(w.scientist, w.friend_soldier); }, 3},
        {"42 hand over cargo", [](World& w) { w.engineer->cargo_kind = mat_cans; return dck(w.engineer, w.cargo_vehicle); }, 42},
        {"20 board", [](World& w) { return dck(w.soldier, w.empty_vehicle); }, 20},
        {"4 repair an own vehicle", [](World& w) { w.cargo_vehicle->hp = 700; return dck(w.mechanic, w.cargo_vehicle); }, 4},
        {"21 help to build (before 6)", [](World& w) {
             // Action 18 marks the depot as under construction. Its health of 300 alone would lead
             // to repair, as the row with 500 shows.
             w.depot->action = 18;
             w.depot->hp = 300;
             return dck(w.engineer, w.depot);
         }, 21},
        {"22 pick up a crate", [](World& w) { return dck(w.engineer, w.cans); }, 22},
        {"24 unload (before 31)", [](World& w) {
             // The cargo makes unloading possible while the service flag alone would give 31, so
             // the answer 24 proves the order.
             w.engineer->cargo_kind = mat_cans;
             w.depot->service_flag = 1;
             return dck(w.engineer, w.depot);
         }, 24},
        {"35 refuel at a depot", [](World& w) { return dck(w.refuel_3334, w.depot); }, 35},
        {"exactly 3333 free: no refuelling", [](World& w) { return dck(w.refuel_3333, w.depot); }, 1},
        {"31 fetch from a serving depot", [](World& w) { w.depot->service_flag = 1; return dck(w.engineer, w.depot); }, 31},
        {"6 repair a building that holds nobody", [](World& w) { w.depot->hp = 500; return dck(w.engineer, w.depot); }, 6},
        {"6 repair a bunker below 250", [](World& w) { w.own_bunker->hp = 200; return dck(w.engineer, w.own_bunker); }, 6},
        {"23 enter a damaged bunker above 250 (before 6)", [](World& w) {
             // At 600 the bunker is damaged and can still be entered, so both rungs hold for the
             // engineer and entering wins.
             w.own_bunker->hp = 600;
             return dck(w.engineer, w.own_bunker);
         }, 23},
        {"23 when 50 applies: an empty enemy depot (before attack)", [](World& w) { return dck(w.engineer, w.enemy_depot); }, 23},
        {"28 teleport", [](World& w) { return dck(w.soldier, w.teleport); }, 28},
        {"2 attack an enemy", [](World& w) { return dck(w.soldier, w.enemy_soldier); }, 2},
        {"2 attack the bunker of a person inside", [](World& w) { return dck(w.soldier, w.in_bunker); }, 2},
        {"1 an enemy for a unit that cannot attack", [](World& w) {
             // The stun takes away the attack, and the answer falls through to 1 instead of 2.
             w.soldier->stun_ticks = 5;
             return dck(w.soldier, w.enemy_soldier);
         }, 1},
        {"0 an enemy for a building that cannot attack", [](World& w) { return dck(w.depot, w.enemy_soldier); }, 0},
        {"23 enter an own bunker", [](World& w) { return dck(w.soldier, w.own_bunker); }, 23},
        {"2 attack a neutral", [](World& w) { return dck(w.soldier, w.neutral); }, 2},
        {"1 a crate is not attacked", [](World& w) { return dck(w.soldier, w.cans); }, 1},
        // Above 250 health the mechanic would board it (20 comes first).
        {"4 repair a hostile driverless vehicle", [](World& w) {
             // At 200 boarding is ruled out, which lets the repair rung be reached. With the
             // fixture's 800 the same mechanic gets 20.
             w.enemy_vehicle->hp = 200;
             return dck(w.mechanic, w.enemy_vehicle);
         }, 4},
        {"20 board a hostile driverless vehicle (before 4)", [](World& w) { return dck(w.mechanic, w.enemy_vehicle); }, 20},
        {"1 a friend", [](World& w) { return dck(w.soldier, w.friend_soldier); }, 1},
        {"0 a person inside something", [](World& w) { return dck(w.soldier, w.in_own_bunker); }, 0},
    };
    for (const LadderRow& row : rows) {
        // Each row starts from the same units, so their order in the table does not matter.
        World w;
        EXPECT_EQ(row.kind(w), row.expected) << row.name;
    }
}

// A remembered enemy depot at (60, 20) covering (60, 20), (61, 20), (60, 21), and a remembered
// crate at (65, 25).
struct FogWorld : World {
    pjednotka remembered;
    // The base constructor has already run and cleared the hook, so setting it here holds. The
    // base destructor clears it again.
    FogWorld() {
        remembered = world.building(60, 20, 0, enemy_side, b_depot, false);
        // The building entry carries its main position and the unit, from which the covered hexes
        // and the side can be worked out. The crate entry has no unit and stands for its own hex
        // alone.
        fog.push_back({fog_object_building, 60, 20, remembered});
        fog.push_back({fog_object_crate, 65, 25, nullptr});
        // The marks are indexed row first. (66, 25) is marked although no entry covers it, which
        // lets a test tell a mark from an actual remembered object.
        for (auto [x, y] : {std::pair{60, 20}, {61, 20}, {60, 21}, {65, 25}, {66, 25}}) hex_rows[y][x].fog_object = 1;
        // Must be set together with the hook, which reads the list through this pointer.
        current = this;
        fog_objects_hook = fog_of_current;
    }
};

// No target unit is passed, so the coordinates alone lead to an answer: remembered objects and
// environment objects take the place of the unit rungs.
TEST(DefaultCommand, HexLadder) {
    const std::vector<LadderRow> rows = {
        {"22 a remembered crate for a carrier", [](World& w) { return default_command_kind(w.engineer, nullptr, 65, 25, false); }, 22},
        {"51 an engineer at a remembered enemy building", [](World& w) {
             // (61, 20) is a covered hex, not the building's main position, so the answer has to
             // come from its whole outline. The class decides between the rows: the engineer gets
             // 51 and the soldier 43.
             return default_command_kind(w.engineer, nullptr, 61, 20, false);
         }, 51},
        {"43 a remembered enemy building", [](World& w) { return default_command_kind(w.soldier, nullptr, 61, 20, false); }, 43},
        {"1 a plain hex", [](World& w) { return default_command_kind(w.soldier, nullptr, 23, 20, false); }, 1},
        {"0 a plain hex for an empty building", [](World& w) { return default_command_kind(w.depot, nullptr, 23, 20, false); }, 0},
        {"2 an object that the crane chassis may attack", [](World& w) {
             // Both the element's destroy flag and the shown chassis 12 are set. The next row
             // leaves out the flag alone and falls back to 1.
             def_enviroments.elements[env_element].destroy = true;
             w.env_object_at(23, 20);
             w.cargo_vehicle->shown_chassis = 12;
             return default_command_kind(w.cargo_vehicle, nullptr, 23, 20, false);
         }, 2},
        {"1 an object that may not be attacked", [](World& w) {
             w.env_object_at(23, 20);
             w.cargo_vehicle->shown_chassis = 12;
             return default_command_kind(w.cargo_vehicle, nullptr, 23, 20, false);
         }, 1},
    };
    for (const LadderRow& row : rows) {
        // Each row gets a fog world of its own and sees it as a plain one, so the remembered
        // objects are reached through the hook.
        FogWorld w;
        EXPECT_EQ(row.kind(w), row.expected) << row.name;
    }
}

TEST(FogObjects, RememberedBuildingsAndCrates) {
    FogWorld w;
    struct Case {
        const char* name;
        // Kind 1 asks for a hostile building, 2 for a crate and 51 for a building of another side.
        // The side is the one that asks.
        int32_t x, y, kind, side;
        bool expected;
        // The coordinates expected after the call, which may rewrite them to the building's main
        // position.
        int32_t moved_x, moved_y;
    };
    // A moved position does not mean success: kind 51 moves (60, 21) to (60, 20) even when it
    // answers false for the side's own building. Kind 1 leaves the position alone when it answers
    // false.
    const Case cases[] = {
        {"hostile building, moved to its position", 61, 20, 1, own, true, 60, 20},
        {"building seen by its own side", 61, 20, 1, enemy_side, false, 61, 20},
        {"building of a neutral side", 60, 21, 1, 0, false, 60, 21},
        {"crate exactly there", 65, 25, 2, own, true, 65, 25},
        {"crate asked as a building", 65, 25, 1, own, false, 65, 25},
        {"marked hex beside the crate", 66, 25, 2, own, false, 66, 25},
        {"no mark", 62, 20, 1, own, false, 62, 20},
        {"off the map", -3, 20, 1, own, false, -3, 20},
        {"51: a building of another side", 60, 21, 51, own, true, 60, 20},
        {"51: its own side's building", 60, 21, 51, enemy_side, false, 60, 20},
    };
    for (const Case& c : cases) {
        // The function writes to its coordinates, so it works on copies and the table keeps its
        // values.
        int32_t x = c.x, y = c.y;
        EXPECT_EQ(fog_object_at(x, y, c.kind, c.side), c.expected) << c.name;
        EXPECT_EQ(x, c.moved_x) << c.name;
        EXPECT_EQ(y, c.moved_y) << c.name;
    }
    // Kind 51: a later building covering the moved hex moves it again and decides; a bunker
    // counts for nothing.
    pjednotka bunker = w.world.building(60, 19, 0, enemy_side, b_bunker, false);
    // Added last, so it is looked at after the depot. The position goes from (60, 21) to the
    // depot's (60, 20), which the bunker also covers, and from there to (60, 19).
    w.fog.push_back({fog_object_building, 60, 19, bunker});
    int32_t x = 60, y = 21;
    EXPECT_FALSE(fog_object_at(x, y, 51, own));
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 19);
    // The previous call moved the position, so the start is set again before asking for kind 1.
    x = 60;
    y = 21;
    EXPECT_TRUE(fog_object_at(x, y, 1, own)) << "both are hostile buildings";
    EXPECT_EQ(y, 19);
    // Without the map view's list nothing is remembered.
    fog_objects_hook = nullptr;
    // The table above accepts this hex for kind 2, so only the missing hook can make the answer
    // false.
    x = 65;
    y = 25;
    EXPECT_FALSE(fog_object_at(x, y, 2, own));
}

// A unit counts as 1, an environment object as 2, and an empty hex as 0. A hex off the map also
// gives 0, so that result does not prove the hex exists.
TEST(CommandApplies, HexContentAndSign) {
    World w;
    w.env_object_at(23, 20);
    EXPECT_EQ(hex_content(25, 5), 1);
    EXPECT_EQ(hex_content(23, 20), 2);
    EXPECT_EQ(hex_content(23, 25), 0);
    EXPECT_EQ(hex_content(-1, 25), 0);
    EXPECT_EQ(sign(-7), -1);
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(sign(12), 1);
}

}  // namespace
}  // namespace vnta
