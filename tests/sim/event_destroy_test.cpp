// A script handler may destroy, kill or take off the map the unit its event names, or the other
// unit it names, while the code that raised the event still holds both: every row raises its
// event through the rules with such a handler and must neither touch a freed record (the
// sanitizers watch) nor lose a destruction, which takes place at the next safe point.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "script/script_runner.hpp"
#include "sim/animal_behaviour.hpp"
#include "sim/health.hpp"
#include "sim/hits.hpp"
#include "sim/journeys.hpp"
#include "sim/sight.hpp"
#include "sim/unit_removal.hpp"
#include "sim/work_effects.hpp"
#include "support/box_area.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "path/search_state.hpp"
#include "world/task_list.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {
namespace {

using test::TestWorld;

struct Row {
    const char* event;
    int32_t params;  // the handler's parameters
    int32_t victim;  // the parameter (1 or 2) naming the unit the handler destroys
    // Makes the units; the first two are the event's units in its parameter order.
    std::function<std::vector<pjednotka>(TestWorld&)> make;
    std::function<void(const std::vector<pjednotka>&)> raise;
};

// The next tick on which the animal weighs the units around it.
void survey_tick_of(pjednotka animal) { game_tick = (10 - animal->id % 10) % 10; }

// The person is taming the animal: its taming action aims at it.
void tamer_at_work(pjednotka person, pjednotka animal) {
    ttasknode* t = append_task(person, 1);
    t->letter = 'T';
    t->target = animal;
    person->action = 35;
    person->action_ref = animal;
}

void run_hits(int32_t ticks) {
    for (int32_t i = 0; i < ticks; ++i) {
        process_pending_hits();
        ++game_tick;
    }
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"UnitKamikazed", 1, 1,
         [](TestWorld& w) {
             pjednotka a = w.person(20, 20, 1);
             a->attack = {0, 10, 10, 10};
             return std::vector<pjednotka>{a, w.person(21, 20, 2)};
         },
         [](const std::vector<pjednotka>& u) {
             queue_hit(game_tick, 19, u[0], {0, 10, 10, 10}, u[0]->x, u[0]->y, 0);
             run_hits(1);
         }},
        {"UnitDestroyed", 1, 1,
         [](TestWorld& w) {
             pjednotka v = w.vehicle(22, 20, 0, 2);
             w.driver_for(v);
             return std::vector<pjednotka>{v, w.person(20, 20, 2)};
         },
         [](const std::vector<pjednotka>& u) {
             queue_hit(def_game.xenoriteexplosion_duration, 24, nullptr, {0, 0, 0, 0}, u[1]->x, u[1]->y, 6);
             run_hits(def_game.xenoriteexplosion_duration + 2);
         }},
        {"UnitGoesToRed", 1, 1,
         [](TestWorld& w) {
             pjednotka p = w.person(20, 20, 1);
             p->hp = 100;
             return std::vector<pjednotka>{p};
         },
         [](const std::vector<pjednotka>&) { update_health(); }},
        {"UnitGoesToSleep", 1, 1,
         [](TestWorld& w) {
             pjednotka p = w.person(20, 20, 1);
             p->hp = 600;
             p->stun_ticks = 5;
             return std::vector<pjednotka>{p};
         },
         [](const std::vector<pjednotka>&) { update_health(); }},
        {"UnitGoesFromRed", 1, 1,
         [](TestWorld& w) {
             pjednotka v = w.vehicle(20, 20, 0, 1);
             v->hp = 240;
             v->dying = 1;
             pjednotka m = w.person(21, 20, 1, class_mechanic);
             m->work_value = 100000;
             return std::vector<pjednotka>{v, m};
         },
         [](const std::vector<pjednotka>& u) { repair_vehicle(u[1], u[0]); }},
        // Taming: the animal joins (or follows) its tamer inside the animal's survey, and the
        // code goes on with both after the event.
        {"ApemanTamed", 2, 1,
         [](TestWorld& w) {
             pjednotka a = w.person(20, 20, 0, class_apeman, 0);
             a->speed = 10;
             pjednotka s = w.person(22, 20, 1, class_scientistic);
             s->skills[4] = 5;
             tamer_at_work(s, a);
             tame_progress(a) = tame_complete - 9;
             return std::vector<pjednotka>{a, s};
         },
         [](const std::vector<pjednotka>& u) {
             survey_tick_of(u[0]);
             apeman_step(u[0]);
         }},
        {"MastodonTamed", 2, 1,
         [](TestWorld& w) {
             test::VehicleMake make;
             make.chassis = chassis_mastodont;
             make.vehicle_type = vehicle_type_mastodont;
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
        {"TigerTamed", 2, 1,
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

TEST(EventHandlers, DestroyingTheUnitsOfTheirEventIsSafe) {
    for (const Row& r : rows()) {
        // The named unit, and where the row has one, the other unit involved.
        for (const std::string action : {"DestroyUnit", "KillUnit", "RemoveUnit"})
        for (int32_t target : {1, 2}) {
            SCOPED_TRACE(std::string(r.event) + ": " + action + " of unit " + std::to_string(target));
            TestWorld w;
            free_pending_hits();
            std::vector<pjednotka> units = r.make(w);
            if (target > static_cast<int32_t>(units.size())) continue;
            const pjednotka doomed = units[static_cast<size_t>(target - 1)];
            const int32_t doomed_id = doomed->id;
            // A handler with the event's parameters that destroys the chosen unit; the second
            // unit of a one-parameter event is passed through a module variable.
            std::string params = "a";
            if (r.params == 2) params = "a, b";
            ScriptRunner runner;
            runner.load("var other, hits;\non " + std::string(r.event) + "(" + params + ") do begin hits := hits + 1; " +
                        action + (target == 1 ? "(a)" : "(other)") + "; end;\n");
            runner.set_integer("other", units.size() > 1 ? units[1]->id : 0);
            runner.set_integer("hits", 0);
            game_tick = 1;
            r.raise(units);
            EXPECT_GE(runner.integer("hits"), 1) << "the event was raised";
            EXPECT_EQ(zuve_event_depth, 0);
            carry_out_deferred_destroys();
            if (action == "DestroyUnit") {
                EXPECT_NE(unit_by_id(doomed_id), doomed) << "destroyed by the next safe point";
            }
            EXPECT_TRUE(runner.errors().empty()) << (runner.errors().empty() ? "" : runner.errors()[0]);
            free_pending_hits();
            clear_sight_sources();
            game_tick = 0;
        }
    }
}

// Outside a handler the built-in destroys at once, and a unit the rules destroy meanwhile is
// skipped by the deferred list.
TEST(EventHandlers, DeferredDestructionsOnlyInsideHandlers) {
    TestWorld w;
    pjednotka p = w.person(20, 20, 1);
    const int32_t id = p->id;
    ScriptRunner runner;
    runner.load("var r;\nstarting\nbegin\n  r := DestroyUnit(" + std::to_string(id) + ");\nend;\n");
    runner.run_ticks(1);
    EXPECT_EQ(unit_by_id(id), nullptr);

    pjednotka q = w.person(22, 20, 1);
    defer_destroy_unit(q);
    defer_destroy_unit(q);
    destroy_unit(q, false);
    carry_out_deferred_destroys();  // nothing left to do, nothing touched
    pjednotka kept = w.person(24, 20, 1);
    EXPECT_EQ(unit_by_id(kept->id), kept);
}

// A handler that empties the crate being loaded (an amount of 0 destroys it) leaves it to the
// next safe point: the loading goes on with the crate's record.
TEST(EventHandlers, EmptyingTheCrateBeingLoadedIsSafe) {
    for (const char* call : {"ChangeResourceAmountXY(x, y, 0)", "EraseResourceArea(1, 4)"}) {
        SCOPED_TRACE(call);
        TestWorld w;
        pjednotka eng = w.person(10, 10, 1, class_engineer);
        eng->dir = 1;
        pjednotka crate = w.crate(10 + hex_dx[1], 10 + hex_dy[1], mat_artefact, 1);
        const int32_t crate_id = crate->id;
        test::make_box_area(crate->x, crate->y, 1, 1);
        ttasknode* t = test::add_task(eng, 'C');
        t->x = crate->x;
        t->y = crate->y;
        t->param1 = mat_artefact;
        ScriptRunner runner;
        runner.load("var x, y, loaded;\non ArtifactLoaded(u, n) do begin loaded := loaded + 1; " + std::string(call) +
                    "; end;\n");
        runner.set_integer("x", crate->x);
        runner.set_integer("y", crate->y);
        runner.set_integer("loaded", 0);
        search_credits = 2000;
        journey_step(eng);
        EXPECT_EQ(runner.integer("loaded"), 1);
        EXPECT_EQ(eng->cargo_kind, mat_artefact);
        carry_out_deferred_destroys();
        EXPECT_EQ(unit_by_id(crate_id), nullptr) << "emptied by the handler";
        EXPECT_TRUE(runner.errors().empty()) << (runner.errors().empty() ? "" : runner.errors()[0]);
        delete_all_areas();
    }
}

}  // namespace
}  // namespace vnta
