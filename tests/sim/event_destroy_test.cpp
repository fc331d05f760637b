// A script handler may destroy, kill or take off the map the unit its event names, or the other
// unit it names, while the code that raised the event still holds both: every row raises its
// event through the rules with such a handler and must neither touch a freed record (the
// sanitizers watch) nor lose a destruction, which takes place at the next safe point.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/script_runner.hpp"
#include "sim/action_completion.hpp"
#include "sim/action_ticks.hpp"
#include "sim/animal_behaviour.hpp"
#include "sim/building_occupants.hpp"
#include "sim/cargo_drops.hpp"
#include "sim/dead_units.hpp"
#include "sim/health.hpp"
#include "sim/hits.hpp"
#include "sim/instant_tasks.hpp"
#include "sim/journeys.hpp"
#include "sim/sight.hpp"
#include "sim/terrain_data.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_removal.hpp"
#include "sim/unit_tasks.hpp"
#include "sim/work_effects.hpp"
#include "support/box_area.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/bases.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "groups/group_commands.hpp"
#include "groups/group_defend.hpp"
#include "groups/group_repair.hpp"
#include "groups/group_withdraw.hpp"
#include "path/search_state.hpp"
#include "world/task_list.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"
#include "zuve/event_table.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// One way of raising one event. The test calls make in a fresh world, loads the handler, and then
// calls raise with the same units. The list in named decides which of the event's parameters the
// handler turns against.
struct Row {
    const char* event;
    const char* how;  // which rule raises it, where one event has several
    // The handler's parameters (counted from 1) that name units; with a single one, the handler
    // also gets the other unit involved (the second unit made) through a module variable.
    std::vector<int32_t> named;
    // Makes the units; the first one is the event's unit, the second the other unit involved.
    std::function<std::vector<pjednotka>(TestWorld&)> make;
    // The handler runs inside this call and may free any of the units, so a row must not read them
    // once the rule has returned.
    std::function<void(const std::vector<pjednotka>&)> raise;
};

// The next tick on which the animal weighs the units around it.
void survey_tick_of(pjednotka animal) { game_tick = (10 - animal->id % 10) % 10; }

// The person is taming the animal: its taming action aims at it.
void tamer_at_work(pjednotka person, pjednotka animal) {
    // Task and action are written directly, so the animal's survey finds the taming under way
    // without the person having to walk up and start it.
    ttasknode* t = append_task(person, 1);
    t->letter = 'T';
    t->target = animal;
    person->action = 35;
    person->action_ref = animal;
}

void run_hits(int32_t ticks) {
    for (int32_t i = 0; i < ticks; ++i) {
        // Hits are handled before the clock moves. With game_tick at 1, run_hits(1) handles what
        // is due on tick 1 and leaves the clock at 2.
        process_pending_hits();
        ++game_tick;
    }
}

// A unit in the middle of an action that completes now.
void acting(pjednotka u, int32_t action, pjednotka ref = nullptr) {
    u->action = static_cast<uint8_t>(action);
    u->action_ref = ref;
    u->action_started = 1;
    // Progress equal to duration marks the action as finished, so a row can go straight to the
    // completion code without running ticks.
    u->action_progress = 1;
    u->action_duration = 1;
}

// One journey step with the credits of a fresh tick.
void journey(pjednotka u) {
    // The credits are a global, so they are set for each step; what an earlier row left over must
    // not decide how this journey goes.
    search_credits = 2000;
    journey_step(u);
}

ttasknode* order(pjednotka u, uint8_t letter, int32_t x = 0, int32_t y = 0, pjednotka target = nullptr) {
    // Tasks that need more than a hex and a target, such as 'j', 'i' or 'B', get their param1 and
    // param2 through the returned node.
    ttasknode* t = test::add_task(u, letter, target);
    t->x = x;
    t->y = y;
    return t;
}

// A laboratory of side 1 researching `tech` (0: the special research).
pjednotka researching_lab(TestWorld& w, int32_t tech) {
    pjednotka lab = w.building(20, 20, 0, 1, b_lab);
    // The special research has the laboratory itself as the action's reference, while a numbered
    // tech has none.
    acting(lab, 26, tech == 0 ? lab : nullptr);
    lab->research = static_cast<int16_t>(tech);
    // acting left the action at 1 of 1; this turns it into research half done, 50 of 100. The
    // cancel rows need work still in progress, and the completion rows call complete_unit_action
    // directly, which does not depend on the ticks having run.
    lab->action_duration = 100;
    lab->action_progress = 50;
    return lab;
}

// Adds a unit that the event does not involve, so that the handler has some `other` to act on. It
// becomes the second unit, which is the one the test hands to the script.
std::vector<pjednotka> with_bystander(TestWorld& w, std::vector<pjednotka> units) {
    units.push_back(w.person(5, 5, 1));
    return units;
}

// A group command of the kind made as the creating built-ins do; its pool slot.
int32_t group_command(uint8_t kind) {
    // The table of command kinds is a global that may not know this kind yet, so the rules are
    // registered before a command of that kind is made. The test puts the former table back at the
    // end.
    if (kind == mc_kind_defend) register_mc_kind(kind, mc_defend_rules());
    if (kind == mc_kind_repair) register_mc_kind(kind, mc_repair_rules());
    if (kind == mc_kind_withdraw) register_mc_kind(kind, mc_withdraw_rules());
    const int32_t id = alloc_mc();
    // The id is not the index: the slot is its remainder by 256, so an id of 259 would live in
    // slot 3.
    const int32_t slot = id % 256;
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    mc.id = id;
    mc.kind = kind;
    mc.priority = 1;
    alloc_unit_id_list(mc.units);
    return slot;
}

// The command takes the unit; with `back`, a second round takes nobody and the unit goes back.
void take_into(uint8_t kind, pjednotka unit, bool back) {
    const int32_t slot = group_command(kind);
    // One round is begin, take and drop, in that order. A unit the command held before begin and
    // did not take again goes back in the drop, which is why the second round below, having no
    // take, returns the unit.
    mc_begin_take(slot);
    mc_take_unit(unit);
    mc_drop_released_units(slot);
    if (!back) return;
    mc_begin_take(slot);
    mc_drop_released_units(slot);
}

const std::vector<Row>& rows() {
    // Built once and reused for each combination of action and target, so the rows hold only names
    // and functions; units are made anew by each call of make.
    static const std::vector<Row> table = {
        // ---- Hits ----
        {"UnitKamikazed", "", {1},
         [](TestWorld& w) {
             pjednotka a = w.person(20, 20, 1);
             a->attack = {0, 10, 10, 10};
             return std::vector<pjednotka>{a, w.person(21, 20, 2)};
         },
         [](const std::vector<pjednotka>& u) {
             // Queued for the current tick, so one round of run_hits reaches it. The person
             // travels with the hit and is also the unit the event names, so the handler can
             // destroy a record that the hit being processed still refers to.
             queue_hit(game_tick, 19, u[0], {0, 10, 10, 10}, u[0]->x, u[0]->y, 0);
             run_hits(1);
         }},
        {"UnitDestroyed", "xenorite ring", {1},
         [](TestWorld& w) {
             pjednotka v = w.vehicle(22, 20, 0, 2);
             w.driver_for(v);
             return std::vector<pjednotka>{v, w.person(20, 20, 2)};
         },
         [](const std::vector<pjednotka>& u) {
             // The hit is centred on the person, and its coordinates are copied when it is queued.
             // The loop starts at tick 1 and handles every tick up to duration + 2, so it passes
             // the tick given here.
             queue_hit(def_game.xenoriteexplosion_duration, 24, nullptr, {0, 0, 0, 0}, u[1]->x, u[1]->y, 6);
             run_hits(def_game.xenoriteexplosion_duration + 2);
         }},
        {"XenoriteRocketExploded", "", {1},
         [](TestWorld& w) {
             return std::vector<pjednotka>{w.vehicle(10, 10, 0, 1), w.person(30, 30, 1)};
         },
         [](const std::vector<pjednotka>& u) {
             // Both are globals, saved around the hit so that whatever it does to them cannot
             // reach the rows that follow.
             const int32_t speed = game_speed;
             const bool video = ingame_video;
             queue_hit(game_tick, 23, u[0], {0, 0, 0, 0}, 25, 25, 0);
             run_hits(1);
             game_speed = speed;
             ingame_video = video;
         }},
        // ---- Removal of the dead ----
        {"HumanDestroyed", "", {1},
         [](TestWorld& w) {
             pjednotka p = w.person(20, 20, 1);
             p->hp = 0;
             // A person has no burning time, so with -1 the very first pass removes him and raises
             // the event.
             p->dying = -1;
             return with_bystander(w, {p});
         },
         [](const std::vector<pjednotka>&) { process_dead_units(); }},
        {"VehicleDestroyed", "", {1},
         [](TestWorld& w) {
             pjednotka v = w.vehicle(20, 20, 0, 1);
             pjednotka d = w.driver_for(v);
             v->hp = 0;
             // A destroyed vehicle stays while dying is -20 and goes at -21, so -25 is past that
             // wait and a single pass removes it.
             v->dying = -25;
             return std::vector<pjednotka>{v, d};
         },
         [](const std::vector<pjednotka>&) { process_dead_units(); }},
        {"UnitDestroyed", "burnt-out vehicle and its driver", {1},
         [](TestWorld& w) {
             pjednotka v = w.vehicle(20, 20, 0, 1);
             pjednotka d = w.driver_for(v);
             v->hp = 0;
             // The same state as in the row above, but this event is raised for the vehicle and
             // again for its driver. The handler can therefore destroy the driver while his own
             // removal is still to come.
             v->dying = -25;
             return std::vector<pjednotka>{v, d};
         },
         [](const std::vector<pjednotka>&) { process_dead_units(); }},
        // ---- Health ----
        {"UnitGoesToRed", "person", {1},
         [](TestWorld& w) {
             pjednotka p = w.person(20, 20, 1);
             // Low enough for a single health step to put the person into red.
             p->hp = 100;
             return std::vector<pjednotka>{p};
         },
         [](const std::vector<pjednotka>&) { update_health(); }},
        {"UnitGoesToSleep", "", {1},
         [](TestWorld& w) {
             pjednotka p = w.person(20, 20, 1);
             // At 600 the person is well out of red, so it is the stun that puts him down and
             // raises this event.
             p->hp = 600;
             p->stun_ticks = 5;
             return std::vector<pjednotka>{p};
         },
         [](const std::vector<pjednotka>&) { update_health(); }},
        {"UnitGoesFromRed", "person stands up", {1},
         [](TestWorld& w) {
             pjednotka p = w.person(20, 20, 1);
             p->hp = 600;
             // A positive dying count means the person is lying in red. With hp at 600 the next
             // health step lets him stand up.
             p->dying = 5;
             return with_bystander(w, {p});
         },
         [](const std::vector<pjednotka>&) { update_health(); }},
        {"UnitGoesToRed", "vehicle with a driver", {1},
         [](TestWorld& w) {
             pjednotka v = w.vehicle(20, 20, 0, 1);
             // The driver is the other unit here, so the handler can also take him out of the
             // vehicle whose health step is still running.
             pjednotka d = w.driver_for(v);
             v->hp = 200;
             return std::vector<pjednotka>{v, d};
         },
         [](const std::vector<pjednotka>&) { update_health(); }},
        {"SpontaneousTeleported", "", {1},
         [](TestWorld& w) {
             TestWorld::research(1, tech_LimTeleport);
             // The depot stands far from the vehicle, at 8,8 against 32,32, and is also the other
             // unit, so the handler can remove a building of the vehicle's own side in the middle
             // of the teleport.
             pjednotka depot = w.building(8, 8, 0, 1, b_depot);
             pjednotka v = w.vehicle(32, 32, 0, 1);
             v->nation = 3;
             v->hp = 200;
             return std::vector<pjednotka>{v, depot};
         },
         [](const std::vector<pjednotka>&) { update_health(); }},
        {"UnitGoesToRed", "building", {1},
         [](TestWorld& w) {
             pjednotka b = w.building(20, 20, 0, 1, b_workshop);
             b->hp = 200;
             return with_bystander(w, {b});
         },
         [](const std::vector<pjednotka>&) { update_health(); }},
        {"UnitGoesFromRed", "building", {1},
         [](TestWorld& w) {
             pjednotka b = w.building(20, 20, 0, 1, b_workshop);
             // The counterpart of the row above: 200 sends a building into red, while 800 together
             // with a positive dying count brings it out again.
             b->hp = 800;
             b->dying = 5;
             return with_bystander(w, {b});
         },
         [](const std::vector<pjednotka>&) { update_health(); }},
        {"UnitGoesFromRed", "repaired vehicle", {1},
         [](TestWorld& w) {
             pjednotka v = w.vehicle(20, 20, 0, 1);
             v->hp = 240;
             v->dying = 1;
             pjednotka m = w.person(21, 20, 1, class_mechanic);
             // So large a work value lets one call of repair_vehicle lift the vehicle from 240 out
             // of red, and no ticks have to run.
             m->work_value = 100000;
             return std::vector<pjednotka>{v, m};
         },
         [](const std::vector<pjednotka>& u) { repair_vehicle(u[1], u[0]); }},
        {"EvacuateVehicle", "", {1, 2},
         [](TestWorld& w) {
             pjednotka v = w.vehicle(20, 20, 0, 1);
             pjednotka d = w.driver_for(v);
             v->dying = 1;
             v->hp = 200;
             // The driver comes first because he is the event's unit, although raise passes the
             // vehicle, u[1]. Both are named parameters, so the handler is tried on each of them.
             return std::vector<pjednotka>{d, v};
         },
         [](const std::vector<pjednotka>& u) { eject_driver(u[1]); }},
        {"ArtifactUnloaded", "", {1},
         [](TestWorld& w) {
             pjednotka p = w.person(20, 20, 1);
             p->cargo_kind = mat_artefact;
             p->cargo_amount = cargo_unit;
             return with_bystander(w, {p});
         },
         [](const std::vector<pjednotka>& u) { unload_cargo(u[0]); }},
        // ---- Completed actions ----
        {"BuildingComplete", "", {1},
         [](TestWorld& w) {
             pjednotka b = w.building(20, 20, 0, 1, b_barracks);
             acting(b, 18);
             pjednotka p = w.person(24, 24, 1, class_engineer);
             // The building keeps a pointer to its builder. Making him the other unit lets the
             // handler destroy the person that the completion code may still reach through the
             // building.
             b->builder = p;
             return std::vector<pjednotka>{b, p};
         },
         [](const std::vector<pjednotka>& u) { complete_unit_action(u[0]); }},
        {"UpgradeComplete", "", {1},
         [](TestWorld& w) {
             pjednotka b = w.building(20, 20, 0, 1, b_barracks);
             acting(b, 18);
             pjednotka p = w.person(24, 24, 1, class_engineer);
             b->builder = p;
             return std::vector<pjednotka>{b, p};
         },
         [](const std::vector<pjednotka>& u) {
             // The barracks counts as an upgrade of another building for this completion only.
             tdefbuilding& def = def_buildings.buildings[u[0]->btype];
             // def refers to the table of building kinds and not to the building's record, so
             // writing the old value back stays valid even when the handler has destroyed u[0].
             const int32_t was = def.upgraded_from;
             def.upgraded_from = 0;
             complete_unit_action(u[0]);
             def.upgraded_from = was;
         }},
        {"WeaponPlaced", "", {1, 2},
         [](TestWorld& w) {
             pjednotka turret = w.building(10, 10, 0, 1, b_turret);
             pjednotka f = w.building(25, 25, 0, 1, b_factory);
             acting(f, 23, turret);
             // The last entry is the weapon. Number 3 counts as defined because the test raises
             // def_weapons_max to at least 3 before it goes through the rows.
             f->construct = {0, 0, 0, 0, 3};
             return std::vector<pjednotka>{turret, f};
         },
         [](const std::vector<pjednotka>& u) { complete_unit_action(u[1]); }},
        {"ArtifactResearchComplete", "", {1},
         [](TestWorld& w) { return with_bystander(w, {researching_lab(w, 24)}); },
         [](const std::vector<pjednotka>& u) { complete_unit_action(u[0]); }},
        {"ResearchComplete", "", {2},
         [](TestWorld& w) { return with_bystander(w, {researching_lab(w, 5)}); },
         [](const std::vector<pjednotka>& u) { complete_unit_action(u[0]); }},
        {"SpecResearchComplete", "", {1},
         [](TestWorld& w) { return with_bystander(w, {researching_lab(w, 0)}); },
         [](const std::vector<pjednotka>& u) { complete_unit_action(u[0]); }},
        {"ResearchCancel", "", {2},
         [](TestWorld& w) {
             pjednotka lab = researching_lab(w, 5);
             // The 'x' order is what ends the work: run_action_work meets it with the research at
             // 50 of 100 and cancels instead of going on.
             order(lab, 'x');
             return with_bystander(w, {lab});
         },
         [](const std::vector<pjednotka>& u) { run_action_work(u[0]); }},
        {"SpecResearchCancel", "", {1},
         [](TestWorld& w) {
             pjednotka lab = researching_lab(w, 0);
             order(lab, 'x');
             return with_bystander(w, {lab});
         },
         [](const std::vector<pjednotka>& u) { run_action_work(u[0]); }},
        {"VehicleConstructed", "", {1, 2},
         [](TestWorld& w) {
             pjednotka f = w.building(12, 12, 0, 1, b_factory);
             // The row makes only the factory; the vehicle is created inside raise. The event
             // names both, so the handler can destroy a unit that the releasing code has only just
             // made and still holds.
             f->construct = {0, 1, engine_combustion, control_computer, 0};
             return std::vector<pjednotka>{f};
         },
         [](const std::vector<pjednotka>& u) { release_built_vehicle(u[0]); }},
        {"BehemothConstructed", "", {1},
         [](TestWorld& w) {
             def_vehicles.chassis[5].vehicle_type = vehicle_type_behemoth;  // restored with the world
             pjednotka b = w.building(20, 20, 0, 1, b_behemoth);
             // Progress is already 1 of 1, so the one call of run_action_work below finishes the
             // behemoth.
             acting(b, 53);
             return with_bystander(w, {b});
         },
         [](const std::vector<pjednotka>& u) { run_action_work(u[0]); }},
        {"BuildingCaptured", "", {1, 3},
         [](TestWorld& w) {
             pjednotka b = w.building(20, 20, 0, 2, b_warehouse);
             // The items are offsets from the building's position. The first one puts the engineer
             // on a hex right beside it, where his capture can be completed.
             const tshapeitem o = b->surroundings->items[0];
             pjednotka e = w.person(b->x + o.x, b->y + o.y, 1, class_engineer);
             acting(e, 36, b);
             return std::vector<pjednotka>{b, e};
         },
         [](const std::vector<pjednotka>& u) { complete_unit_action(u[1]); }},
        {"Deinvisibled", "", {1},
         [](TestWorld& w) {
             pjednotka p = w.person(20, 20, 1);
             acting(p, 43);
             return with_bystander(w, {p});
         },
         [](const std::vector<pjednotka>& u) { complete_unit_action(u[0]); }},
        {"VehicleCaptured", "hacked", {1, 4},
         [](TestWorld& w) {
             test::VehicleMake make;
             make.control = control_computer;
             pjednotka v = w.vehicle(21, 20, 0, 2, make);
             pjednotka h = w.person(20, 20, 1, class_scientistic);
             // Worked out from the two hexes, so the hacker faces the vehicle next to him whatever
             // number that direction has.
             h->dir = static_cast<uint8_t>(hex_direction_to(20, 20, 21, 20));
             acting(h, 44, v);
             h->nostop = 30000;
             return std::vector<pjednotka>{v, h};
         },
         [](const std::vector<pjednotka>& u) { complete_unit_action(u[1]); }},
        {"VehicleCaptured", "boarded", {1, 3},
         [](TestWorld& w) {
             // The vehicle belongs to side 2 and has no driver, so the mechanic of side 1 captures
             // it by boarding, without a fight.
             return std::vector<pjednotka>{w.vehicle(21, 20, 0, 2), w.person(20, 20, 1, class_mechanic)};
         },
         [](const std::vector<pjednotka>& u) { capture_unit(u[1], u[0]); }},
        {"McRepairCapturedVehicle", "boarded by a member", {2},
         [](TestWorld& w) {
             pjednotka v = w.vehicle(21, 20, 0, 2);
             pjednotka m = w.person(20, 20, 1, class_mechanic);
             // The mechanic joins the command in make, before the script is loaded. The handler
             // therefore hears only the event that the capture raises.
             take_into(mc_kind_repair, m, false);
             return std::vector<pjednotka>{v, m};
         },
         [](const std::vector<pjednotka>& u) { capture_unit(u[1], u[0]); }},
        {"McRepairSavedVehicle", "repaired by a member", {2},
         [](TestWorld& w) {
             pjednotka v = w.vehicle(20, 20, 0, 1);
             v->hp = 240;
             v->dying = 1;
             pjednotka m = w.person(21, 20, 1, class_mechanic);
             m->work_value = 100000;
             // The repair is the same as in the UnitGoesFromRed row; being a member of a repair
             // command is what adds this event to it.
             take_into(mc_kind_repair, m, false);
             return std::vector<pjednotka>{v, m};
         },
         [](const std::vector<pjednotka>& u) { repair_vehicle(u[1], u[0]); }},
        {"SibDepositContaminated", "", {1},
         [](TestWorld& w) {
             pjednotka p = w.person(20, 20, 1, class_scientistic);
             order(p, 'G', 25, 25);
             acting(p, 47);
             p->nostop = 30000;
             return with_bystander(w, {p});
         },
         [](const std::vector<pjednotka>& u) { complete_unit_action(u[0]); }},
        // ---- Tasks done at once ----
        {"ResearchStarted", "", {2},
         [](TestWorld& w) {
             pjednotka lab = w.building(20, 20, 0, 1, b_lab);
             // param1 is the tech. Number 5 is the one that the test opens to any laboratory and
             // gives a time of 10, so the order is accepted here.
             order(lab, 'i')->param1 = 5;
             return with_bystander(w, {lab});
         },
         [](const std::vector<pjednotka>& u) { run_instant_task(u[0]); }},
        {"VehicleConstructionStarted", "turret weapon", {1},
         [](TestWorld& w) {
             pjednotka f = w.building(25, 25, 0, 1, b_factory);
             // Material is held by the base and not by the factory, so the factory has to belong
             // to one before there is a pool to pay from.
             f->base = static_cast<int16_t>(w.base(1, 100, 100, nullptr));
             tpool* pool = base_pool(f->base);
             pool->cans = pool->oil = pool->xenorium = 1000;  // pays for the weapon
             pjednotka turret = w.building(10, 10, 0, 1, b_turret);
             ttasknode* t = order(f, 'j', 0, 0, turret);
             t->param1 = 0;
             // The weapon sits in the high byte, so 3 << 8, which is 768, orders weapon 3 and
             // leaves the control in the low byte at zero.
             t->param2 = 3 << 8;
             return std::vector<pjednotka>{f, turret};
         },
         [](const std::vector<pjednotka>& u) { run_instant_task(u[0]); }},
        {"VehicleConstructionStarted", "whole vehicle", {1},
         [](TestWorld& w) {
             pjednotka f = w.building(25, 25, 0, 1, b_factory);
             f->base = static_cast<int16_t>(w.base(1, 100, 100, nullptr));
             tpool* pool = base_pool(f->base);
             pool->cans = pool->oil = pool->xenorium = 10000;  // pays for every part
             ttasknode* t = order(f, 'j');
             // Two parts share one parameter, a byte each. The shift binds tighter than the or, so
             // the value is 1 + 256 = 257.
             t->param1 = 1 | 1 << 8;  // chassis 1, engine 1
             t->param2 = 1 | 1 << 8;  // control 1, weapon 1
             return with_bystander(w, {f});
         },
         [](const std::vector<pjednotka>& u) {
             // One engine and one control defined for this order only.
             const int32_t engines = def_engines_max, controls = def_controls_max;
             // std::max raises the limit only where nothing is defined, so that part number 1
             // counts as existing; larger tables keep their own limit.
             def_engines_max = std::max(engines, 1);
             def_controls_max = std::max(controls, 1);
             run_instant_task(u[0]);
             def_engines_max = engines;
             def_controls_max = controls;
         }},
        {"LeaveBuilding", "", {1, 2},
         [](TestWorld& w) {
             pjednotka b = w.building(20, 20, 0, 1, b_barracks);
             // Made as an occupant and not as a person beside the barracks, because the 'u' order
             // is handled by choose_action_in_building.
             pjednotka p = w.occupant_for(b);
             order(p, 'u');
             return std::vector<pjednotka>{b, p};
         },
         [](const std::vector<pjednotka>& u) { choose_action_in_building(u[1]); }},
        // ---- Journeys ----
        {"DestinationUnreachable", "", {1},
         [](TestWorld& w) {
             // With the target hex and its six neighbours closed, no route can end there. The map
             // is indexed by row first, so y comes before x.
             for (int32_t d = 0; d < 6; ++d) hex_rows[30 + hex_dy[d]][30 + hex_dx[d]].closed = 1;
             hex_rows[30][30].closed = 1;
             pjednotka p = w.person(10, 10, 1);
             p->speed = 10;
             p->plan_flag = 1;
             order(p, 'M', 30, 30);
             p->expire_stops_to_attack = 1;  // searching in vain long enough to give up
             return with_bystander(w, {p});
         },
         [](const std::vector<pjednotka>& u) {
             // The person's count began at tick 1, so tick 500 stands for 499 ticks of searching.
             // It is set just before the step, as the test starts each row at tick 1.
             game_tick = 500;
             journey(u[0]);
         }},
        {"StartHeal", "", {1, 2},
         [](TestWorld& w) {
             pjednotka patient = w.person(21, 20, 1);
             patient->hp = 600;
             pjednotka healer = w.person(20, 20, 1, class_scientistic);
             // The patient is on the very next hex, so the first journey step can start the
             // healing without any walking.
             order(healer, 'l', 0, 0, patient);
             return std::vector<pjednotka>{patient, healer};
         },
         [](const std::vector<pjednotka>& u) { journey(u[1]); }},
        {"EnterBuilding", "", {1, 2},
         [](TestWorld& w) {
             pjednotka b = w.building(20, 20, 0, 1, b_barracks);
             // The person already stands on the first entrance hex, given as an offset from the
             // building, so a single step takes him inside.
             const tshapeitem e = b->entrances->items[0];
             pjednotka p = w.person(b->x + e.x, b->y + e.y, 1);
             order(p, 'e', 0, 0, b);
             return std::vector<pjednotka>{b, p};
         },
         [](const std::vector<pjednotka>& u) { journey(u[1]); }},
        {"UnitTeleported", "", {1, 2},
         [](TestWorld& w) {
             pjednotka tp = w.building(20, 20, 0, 1, b_teleport);
             // The exit is written straight into the building, which gives the person on its
             // entrance somewhere to go in this one step.
             tp->teleport_exit_x = 30;
             tp->teleport_exit_y = 30;
             const tshapeitem e = tp->entrances->items[0];
             pjednotka p = w.person(tp->x + e.x, tp->y + e.y, 1);
             order(p, 'q', 0, 0, tp);
             return std::vector<pjednotka>{tp, p};
         },
         [](const std::vector<pjednotka>& u) { journey(u[1]); }},
        {"BuildingStarted", "", {1, 2},
         [](TestWorld& w) {
             pjednotka e = w.person(35, 30, 1, class_engineer);
             e->plan_flag = 1;
             // The site is the hex beside the engineer, so building starts in the first step. The
             // new building is made inside that step and named together with him, and with two
             // named parameters the bystander is never a target.
             order(e, 'B', 36, 30)->param1 = test::test_btype(b_depot);
             return with_bystander(w, {e});
         },
         [](const std::vector<pjednotka>& u) { journey(u[0]); }},
        {"ArtifactLoaded", "", {1},
         [](TestWorld& w) {
             pjednotka eng = w.person(10, 10, 1, class_engineer);
             eng->dir = 1;
             // Placed one hex away in direction 1, which the engineer already faces, so he can
             // load it without moving or turning.
             pjednotka crate = w.crate(10 + hex_dx[1], 10 + hex_dy[1], mat_artefact, 1);
             ttasknode* t = order(eng, 'C', crate->x, crate->y);
             t->param1 = mat_artefact;
             return std::vector<pjednotka>{eng, crate};
         },
         [](const std::vector<pjednotka>& u) { journey(u[0]); }},
        // ---- Group commands ----
        {"McDefendTakesUnit", "", {2},
         [](TestWorld& w) { return with_bystander(w, {w.person(20, 20, 1)}); },
         [](const std::vector<pjednotka>& u) { take_into(mc_kind_defend, u[0], false); }},
        {"McDefendReturnsUnit", "", {2},
         [](TestWorld& w) { return with_bystander(w, {w.person(20, 20, 1)}); },
         [](const std::vector<pjednotka>& u) { take_into(mc_kind_defend, u[0], true); }},
        {"McRepairTakesUnit", "", {2},
         [](TestWorld& w) { return with_bystander(w, {w.person(20, 20, 1)}); },
         [](const std::vector<pjednotka>& u) { take_into(mc_kind_repair, u[0], false); }},
        {"McRepairReturnsUnit", "", {2},
         [](TestWorld& w) { return with_bystander(w, {w.person(20, 20, 1)}); },
         [](const std::vector<pjednotka>& u) { take_into(mc_kind_repair, u[0], true); }},
        {"McWithdrawTakesUnit", "", {2},
         [](TestWorld& w) { return with_bystander(w, {w.person(20, 20, 1)}); },
         [](const std::vector<pjednotka>& u) { take_into(mc_kind_withdraw, u[0], false); }},
        {"McWithdrawReturnsUnit", "", {2},
         [](TestWorld& w) { return with_bystander(w, {w.person(20, 20, 1)}); },
         [](const std::vector<pjednotka>& u) { take_into(mc_kind_withdraw, u[0], true); }},
        // ---- Taming: the animal joins (or follows) its tamer inside the animal's survey, and
        // the code goes on with both after the event.
        {"ApemanTamed", "", {1, 2},
         [](TestWorld& w) {
             pjednotka a = w.person(20, 20, 0, class_apeman, 0);
             a->speed = 10;
             pjednotka s = w.person(22, 20, 1, class_scientistic);
             s->skills[4] = 5;
             tamer_at_work(s, a);
             // Nine short of complete, so the row counts on one survey to finish the taming and
             // raise the event.
             tame_progress(a) = tame_complete - 9;
             return std::vector<pjednotka>{a, s};
         },
         [](const std::vector<pjednotka>& u) {
             // The survey comes when tick plus id is divisible by ten. For an animal with id 23
             // the chosen tick is 7, and for id 30 it is 0; on other ticks the step would pass
             // without weighing the tamer.
             survey_tick_of(u[0]);
             apeman_step(u[0]);
         }},
        {"MastodonTamed", "", {1, 2},
         [](TestWorld& w) {
             test::VehicleMake make;
             make.chassis = chassis_mastodont;
             make.vehicle_type = vehicle_type_mastodont;
             // The mastodont is a vehicle record, unlike the apeman and the tiger, which are
             // persons. It is therefore made through VehicleMake, while its taming counter is
             // reached in the same way as theirs.
             make.control = control_rider;
             pjednotka m = w.vehicle(20, 20, 0, 0, make);
             m->nation = 0;
             pjednotka d = w.person(22, 20, 1, class_engineer);  // frightens it less than a soldier
             tamer_at_work(d, m);
             tame_progress(m) = tame_complete - 9;
             return std::vector<pjednotka>{m, d};
         },
         [](const std::vector<pjednotka>& u) {
             survey_tick_of(u[0]);
             mastodont_step(u[0]);
         }},
        {"TigerTamed", "", {1, 2},
         [](TestWorld& w) {
             pjednotka t = w.person(20, 20, 0, class_tiger, 0);
             t->speed = 10;
             t->aggressivity = 50;
             pjednotka d = w.person(22, 20, 1, class_desert_warior);
             tamer_at_work(d, t);
             tame_progress(t) = tame_complete - 9;
             return std::vector<pjednotka>{t, d};
         },
         [](const std::vector<pjednotka>& u) {
             survey_tick_of(u[0]);
             tiger_step(u[0]);
         }},
    };
    return table;
}

// The handler's parameter list for the event, p1 .. pN.
std::string parameters_of(const char* event) {
    int32_t number = 0;
    // Event numbers count from 1, hence the - 1 in the table lookup below. An unknown name gives
    // an empty list and never indexes the table.
    if (!find_event_name(event, number)) return "";
    std::string list;
    // The handler has to declare as many parameters as the event passes, even those it ignores. An
    // event with three gives "p1, p2, p3".
    for (int32_t k = 1; k <= zuve_event_param_counts[static_cast<size_t>(number - 1)]; ++k) {
        list += (k > 1 ? ", p" : "p") + std::to_string(k);
    }
    return list;
}

// Tries three built-ins on each target of a row. A row with one named parameter and a second unit
// makes 3 x 2 = 6 runs, and so does a row with two named parameters.
TEST(EventHandlers, DestroyingTheUnitsOfTheirEventIsSafe) {
    // A copy of the whole tech table, put back at the end, because the next lines change an entry
    // that other tests share.
    const auto saved_techs = std::make_unique<decltype(def_techs)>(def_techs);
    def_techs[5].lab = 9;  // any laboratory researches it
    def_techs[5].time = 10;
    const auto saved_kinds = mc_kinds;
    const int32_t saved_weapons_max = def_weapons_max;
    def_weapons_max = std::max(def_weapons_max, 3);  // the turret weapon the rows build and place
    for (const Row& r : rows()) {
        // Every unit the event names, and with a single one the other unit involved.
        std::vector<std::string> targets;
        for (int32_t k : r.named) targets.push_back("p" + std::to_string(k));
        if (r.named.size() == 1) targets.push_back("other");
        for (const std::string action : {"DestroyUnit", "KillUnit", "RemoveUnit"})
        for (const std::string& target : targets) {
            SCOPED_TRACE(std::string(r.event) + " (" + r.how + "): " + action + " of " + target);
            TestWorld w;
            // Pending hits and group commands are globals that can refer to units of an earlier
            // world, so they are emptied before this row makes its own.
            free_pending_hits();
            init_mc_pool();
            prepare_map_terrain();
            game_tick = 1;
            std::vector<pjednotka> units = r.make(w);
            // Some rows, such as the person going into red, make a single unit, and then there is
            // no other to aim at.
            if (target == "other" && units.size() < 2) continue;
            ScriptRunner runner;
            // For UnitDestroyed and target p1 the handler reads: on UnitDestroyed(p1) do begin
            // hits := hits + 1; doomed := p1; DestroyUnit(p1); end. The id goes into doomed before
            // the action, so the test can look the unit up afterwards.
            runner.load("var other, hits, doomed;\non " + std::string(r.event) + "(" + parameters_of(r.event) +
                        ") do begin hits := hits + 1; doomed := " + target + "; " + action + "(" + target + "); end;\n");
            // Set before raise, since the handler reads it while the rule is still running.
            runner.set_integer("other", units.size() > 1 ? units[1]->id : 0);
            runner.set_integer("hits", 0);
            runner.set_integer("doomed", 0);
            r.raise(units);
            // At least one and not exactly one, because a rule may raise its event for several
            // units, as the removal of a vehicle and its driver does.
            EXPECT_GE(runner.integer("hits"), 1) << "the event was raised";
            // Each handler that was entered must also have been left. A depth stuck above zero
            // would make later destructions look as if they came from inside a handler.
            EXPECT_EQ(zuve_event_depth, 0);
            carry_out_deferred_destroys();
            // Only DestroyUnit is held to the record being gone; the other two built-ins just have
            // to get through without an error. The lookup goes by id, because the pointers in
            // units may refer to freed records.
            if (action == "DestroyUnit") {
                EXPECT_EQ(unit_by_id(runner.integer("doomed")), nullptr) << "destroyed by the next safe point";
            }
            EXPECT_TRUE(runner.errors().empty()) << (runner.errors().empty() ? "" : runner.errors()[0]);
            // Emptied while w still exists, since hits and commands can hold pointers to its
            // units.
            free_pending_hits();
            clear_sight_sources();
            delete_all_areas();
            init_mc_pool();
            game_tick = 0;
        }
    }
    // A failing EXPECT does not leave the test, so these lines are reached and the shared tables
    // restored even after a row has failed.
    mc_kinds = saved_kinds;
    def_weapons_max = saved_weapons_max;
    def_techs = *saved_techs;
}

// Outside a handler the built-in destroys at once, and a unit the rules destroy meanwhile is
// skipped by the deferred list.
TEST(EventHandlers, DeferredDestructionsOnlyInsideHandlers) {
    TestWorld w;
    pjednotka p = w.person(20, 20, 1);
    const int32_t id = p->id;
    ScriptRunner runner;
    // The call sits in the starting block and not in an event handler, so the unit has to be gone
    // once the tick has run, without any call of carry_out_deferred_destroys.
    runner.load("var r;\nstarting\nbegin\n  r := DestroyUnit(" + std::to_string(id) + ");\nend;\n");
    runner.run_ticks(1);
    EXPECT_EQ(unit_by_id(id), nullptr);

    pjednotka q = w.person(22, 20, 1);
    // Entered twice and then destroyed directly, so the list has a double entry for a unit that no
    // longer exists. Working the list off must not destroy it again.
    defer_destroy_unit(q);
    defer_destroy_unit(q);
    destroy_unit(q, false);
    carry_out_deferred_destroys();  // nothing left to do, nothing touched
    // A unit made afterwards must not be struck by an entry left over from the earlier one.
    pjednotka kept = w.person(24, 20, 1);
    EXPECT_EQ(unit_by_id(kept->id), kept);
}

// A handler that empties the crate being loaded (an amount of 0 destroys it) leaves it to the
// next safe point: the loading goes on with the crate's record.
TEST(EventHandlers, EmptyingTheCrateBeingLoadedIsSafe) {
    // The two built-ins reach the same crate by different ways, one by its hex and the other
    // through the area laid on it.
    for (const char* call : {"ChangeResourceAmountXY(x, y, 0)", "EraseResourceArea(1, 4)"}) {
        SCOPED_TRACE(call);
        TestWorld w;
        pjednotka eng = w.person(10, 10, 1, class_engineer);
        eng->dir = 1;
        pjednotka crate = w.crate(10 + hex_dx[1], 10 + hex_dy[1], mat_artefact, 1);
        // Kept apart from the pointer, because the last check looks the crate up after its record
        // is gone.
        const int32_t crate_id = crate->id;
        test::make_box_area(crate->x, crate->y, 1, 1);
        ttasknode* t = test::add_task(eng, 'C');
        t->x = crate->x;
        t->y = crate->y;
        t->param1 = mat_artefact;
        ScriptRunner runner;
        runner.load("var x, y, loaded;\non ArtifactLoaded(u, n) do begin loaded := loaded + 1; " + std::string(call) +
                    "; end;\n");
        // The event does not pass the crate's hex, so the script gets it through module variables,
        // filled in after loading and before the step.
        runner.set_integer("x", crate->x);
        runner.set_integer("y", crate->y);
        runner.set_integer("loaded", 0);
        search_credits = 2000;
        journey_step(eng);
        // Exactly one: emptying the crate inside the handler must not make the loading start over
        // or raise the event again.
        EXPECT_EQ(runner.integer("loaded"), 1);
        EXPECT_EQ(eng->cargo_kind, mat_artefact);
        // The engineer already has his cargo at this point, so the loading was finished from a
        // crate the handler had doomed; its record goes only now.
        carry_out_deferred_destroys();
        EXPECT_EQ(unit_by_id(crate_id), nullptr) << "emptied by the handler";
        EXPECT_TRUE(runner.errors().empty()) << (runner.errors().empty() ? "" : runner.errors()[0]);
        delete_all_areas();
    }
}

}  // namespace
}  // namespace vnta
