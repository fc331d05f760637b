// The choice of a unit's next action: which tasks fit which units, the filter, the rewrites of
// the head task, the standing, instant and journey tasks, and malformed task values.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "script/script_runner.hpp"
#include "sim/action_choice.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "sim/hits.hpp"
#include "world/side_tables.hpp"
#include "world/map_marks.hpp"
#include "sim/sight.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/task_list.hpp"
#include "sim/unit_step.hpp"
#include "sim/unit_actions.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/bases.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "world/def_buildings.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::add_task;
using test::task_letters;

// Records what the choice hands over.
struct Handoffs {
    // The hooks are lambdas without captures, so the records are static. The constructor empties
    // them, which lets a test build a new object in each turn of a loop and count from zero.
    static inline std::vector<pjednotka> journeys;
    static inline std::vector<pjednotka> ai;
    Handoffs() {
        journeys.clear();
        ai.clear();
        action_choice_hooks.journey_step = [](pjednotka u) { journeys.push_back(u); };
        action_choice_hooks.ai_step = [](pjednotka u) { ai.push_back(u); };
    }
    // The hooks are global; resetting them here keeps a later test from writing into these lists.
    ~Handoffs() { action_choice_hooks = {}; }
};

// One row of the fit table. The builder gets a fresh world and returns the unit to be asked, which
// may be an occupant and not the building made for it.
struct FitCase {
    const char* what;
    std::function<pjednotka(TestWorld&)> make;  // a unit with its head task
    bool fits;
};

// Returns the unit and not the new node, so that a row can be written as one expression. The task
// becomes the head only if the list was empty, since add_task appends.
pjednotka with_task(pjednotka u, uint8_t letter, pjednotka target = nullptr) {
    add_task(u, letter, target);
    return u;
}

TEST(TaskFits, TableOfLettersAndUnits) {
    // Many rows come in pairs that differ in one property, such as the weapon, the fire kind or
    // the side of the target, so a failing row points to the condition that changed.
    const std::vector<FitCase> cases = {
        {"no task", [](TestWorld& w) { return w.person(5, 5, 1); }, true},
        {"'u' person in a building", [](TestWorld& w) { return with_task(w.occupant_for(w.building(10, 10, 0, 1, b_barracks)), 'u'); }, true},
        {"'!' person on the map", [](TestWorld& w) { return with_task(w.person(5, 5, 1), '!'); }, false},
        {"'%' bazooker", [](TestWorld& w) { return with_task(w.person(5, 5, 1, class_bazooker), '%'); }, true},
        {"'&' soldier", [](TestWorld& w) { return with_task(w.person(5, 5, 1), '&'); }, false},
        {"'*' soldier of nation 2", [](TestWorld& w) { return with_task(w.person(5, 5, 1, class_soldier, 2), '*'); }, true},
        {"'*' soldier of nation 1", [](TestWorld& w) { return with_task(w.person(5, 5, 1), '*'); }, false},
        {"'2' breastwork", [](TestWorld& w) { return with_task(w.building(10, 10, 0, 1, b_breastwork), '2'); }, true},
        {"'3' depot", [](TestWorld& w) { return with_task(w.building(10, 10, 0, 1, b_depot), '3'); }, false},
        {"'4' untimed, last", [](TestWorld& w) { return with_task(w.person(5, 5, 1), '4'); }, true},
        {"'4' untimed, more follow",
         [](TestWorld& w) {
             // A standing task without a time fits as long as it is the last one. With 'M' behind
             // it, it no longer fits and so gives way; otherwise the tasks behind it would wait
             // for good.
             pjednotka u = with_task(w.person(5, 5, 1), '4');
             add_task(u, 'M');
             return u;
         },
         false},
        {"'A' vehicle with a crane", [](TestWorld& w) { return with_task(w.vehicle(5, 5, 0, 1, {.weapon = 13}), 'A'); }, false},
        {"'A' vehicle with a gun", [](TestWorld& w) { return with_task(w.vehicle(5, 5, 0, 1, {.weapon = 2}), 'A'); }, true},
        {"'A' building", [](TestWorld& w) { return with_task(w.building(10, 10, 0, 1, b_bunker), 'A'); }, true},
        {"'|' fire kind 6",
         [](TestWorld& w) {
             pjednotka u = with_task(w.person(5, 5, 1), '|');
             u->fire_kind = 6;
             return u;
         },
         true},
        {"'|' fire kind 5",
         [](TestWorld& w) {
             pjednotka u = with_task(w.person(5, 5, 1), '|');
             u->fire_kind = 5;
             return u;
         },
         false},
        {"'B' engineer", [](TestWorld& w) { return with_task(w.person(5, 5, 1, class_engineer), 'B'); }, true},
        {"'B' vehicle with weapon 52", [](TestWorld& w) { return with_task(w.vehicle(5, 5, 0, 1, {.weapon = 52}), 'B'); }, true},
        {"'D' remote vehicle", [](TestWorld& w) { return with_task(w.vehicle(5, 5, 0, 1, {.control = control_remote}), 'D'); }, true},
        {"'d' manual vehicle", [](TestWorld& w) { return with_task(w.vehicle(5, 5, 0, 1), 'd'); }, false},
        {"'M' building", [](TestWorld& w) { return with_task(w.building(10, 10, 0, 1, b_depot), 'M'); }, false},
        {"'M' person inside its target",
         [](TestWorld& w) {
             // The target is the building that the person is already in, so there is nowhere to
             // move to and the task does not fit.
             pjednotka b = w.building(10, 10, 0, 1, b_barracks);
             return with_task(w.occupant_for(b), 'M', b);
         },
         false},
        {"'Q' mastodont", [](TestWorld& w) { return with_task(w.vehicle(5, 5, 0, 1, {.vehicle_type = vehicle_type_mastodont}), 'Q'); }, false},
        {"'j' factory", [](TestWorld& w) { return with_task(w.building(10, 10, 0, 1, b_factory), 'j'); }, true},
        {"'j' person", [](TestWorld& w) { return with_task(w.person(5, 5, 1), 'j'); }, false},
        {"'[' mechanic in a busy workshop",
         [](TestWorld& w) {
             // For a workshop, busy means action 23, which the row sets by hand. The same mechanic
             // in a workshop without an action is refused in the next row.
             pjednotka b = w.building(10, 10, 0, 1, b_workshop);
             b->action = 23;
             return with_task(w.occupant_for(b, class_mechanic), '[');
         },
         true},
        {"'[' mechanic in an idle workshop",
         [](TestWorld& w) { return with_task(w.occupant_for(w.building(10, 10, 0, 1, b_workshop), class_mechanic), '['); },
         false},
        {"'[' scientist in a busy workshop",
         [](TestWorld& w) {
             pjednotka b = w.building(10, 10, 0, 1, b_workshop);
             b->action = 23;
             return with_task(w.occupant_for(b, class_scientistic), '[');
         },
         false},
        {"'[' scientist in a busy laboratory",
         [](TestWorld& w) {
             // A laboratory already counts as busy with an 'i' at the head of its list; no action
             // has to run yet.
             pjednotka b = w.building(10, 10, 0, 1, b_lab);
             add_task(b, 'i');
             return with_task(w.occupant_for(b, class_scientistic), '[');
         },
         true},
        {"'^' followed by a cycling task",
         [](TestWorld& w) {
             // add_task returns the node it appended, so the cycle flag lands on the 'M' and not
             // on the '^' before it.
             pjednotka u = with_task(w.person(5, 5, 1), '^');
             add_task(u, 'M')->cycle = 1;
             return u;
         },
         true},
        {"'~' followed by a plain task",
         [](TestWorld& w) {
             pjednotka u = with_task(w.person(5, 5, 1), '~');
             add_task(u, 'M');
             return u;
         },
         false},
        {"'g' engineer of nation 2 without the technology",
         [](TestWorld& w) { return with_task(w.person(5, 5, 1, class_engineer, 2), 'g'); }, false},
        {"'g' engineer of nation 2 with technology 17",
         [](TestWorld& w) {
             TestWorld::research(1, 17);
             return with_task(w.person(5, 5, 1, class_engineer, 2), 'g');
         },
         true},
        {"'k' scientist against his own side",
         [](TestWorld& w) {
             // The technology is present in both 'k' rows, so the refusal here can come only from
             // the target being on the scientist's own side.
             TestWorld::research(1, 33);
             return with_task(w.person(5, 5, 1, class_scientistic), 'k', w.vehicle(7, 7, 0, 1));
         },
         false},
        {"'k' scientist against another side",
         [](TestWorld& w) {
             TestWorld::research(1, 33);
             return with_task(w.person(5, 5, 1, class_scientistic), 'k', w.vehicle(7, 7, 0, 2));
         },
         true},
        {"'{' last with a plan",
         [](TestWorld& w) {
             pjednotka u = with_task(w.person(5, 5, 1), '{');
             u->plan = 3;
             return u;
         },
         true},
        {"'{' last without a plan", [](TestWorld& w) { return with_task(w.person(5, 5, 1), '{'); }, false},
        {"130 person aiming at a vehicle", [](TestWorld& w) { return with_task(w.person(5, 5, 1), 130, w.vehicle(7, 7, 0, 1)); }, true},
        {"131 vehicle", [](TestWorld& w) { return with_task(w.vehicle(5, 5, 0, 1), 131); }, false},
        {"'I' person ordered to hide",
         [](TestWorld& w) {
             // With param1 at 1 the hiding is an order and fits even for a side without
             // invisibility. The next row leaves param1 alone and is refused, and side 0 is
             // refused in spite of the order.
             pjednotka u = w.person(5, 5, 1);
             add_task(u, 'I')->param1 = 1;
             return u;
         },
         true},
        {"'I' person of a side without invisibility", [](TestWorld& w) { return with_task(w.person(5, 5, 1), 'I'); }, false},
        {"'I' person of side 0",
         [](TestWorld& w) {
             pjednotka u = w.person(5, 5, 0);
             add_task(u, 'I')->param1 = 1;
             return u;
         },
         false},
        {"'K' vehicle of nation 2",
         [](TestWorld& w) {
             pjednotka v = w.vehicle(5, 5, 0, 1);
             v->nation = 2;
             return with_task(v, 'K');
         },
         true},
        {"'K' vehicle of nation 2 already self-destructing",
         [](TestWorld& w) {
             // The flag marks a self-destruction that has begun. Refusing the task from then on is
             // what keeps a second 'K' from queueing another hit.
             pjednotka v = w.vehicle(5, 5, 0, 1);
             v->nation = 2;
             v->self_destructing = 1;
             return with_task(v, 'K');
         },
         false},
        {"'K' vehicle of nation 1", [](TestWorld& w) { return with_task(w.vehicle(5, 5, 0, 1), 'K'); }, false},
        {"other letter, building", [](TestWorld& w) { return with_task(w.building(10, 10, 0, 1, b_depot), 'E'); }, false},
        {"other letter, vehicle", [](TestWorld& w) { return with_task(w.vehicle(5, 5, 0, 1), 'E'); }, true},
    };
    // Each row gets its own world, so the technologies and units of one row cannot decide the
    // result of the next.
    for (const FitCase& c : cases) {
        TestWorld world;
        pjednotka u = c.make(world);
        EXPECT_EQ(task_fits_unit(u), c.fits) << c.what;
    }
}

// param1 holds the length and param2 the tick at which the task was first looked at as head. The
// check therefore writes to the task, and calling it early would start the clock.
TEST(TaskFits, TimedStandingTaskCountsFromTheTickItComesToTheHead) {
    TestWorld world;
    pjednotka u = world.person(5, 5, 1);
    ttasknode* t = add_task(u, '4');
    t->param1 = 10;
    // The task behind it matters: with nothing following, a standing task could fit merely by
    // being the last.
    add_task(u, 'M');
    game_tick = 100;
    EXPECT_TRUE(task_fits_unit(u));
    EXPECT_EQ(t->param2, 100);
    // Started at tick 100 with a length of 10, the task still fits at 109 and is over at 110, so
    // the end tick itself no longer counts.
    game_tick = 109;
    EXPECT_TRUE(task_fits_unit(u));
    game_tick = 110;
    EXPECT_FALSE(task_fits_unit(u));
}

TEST(TaskFits, UnseenAttackHexFitsAndASeenEmptyOneDoesNot) {
    TestWorld world;
    pjednotka u = world.person(5, 5, 1);
    ttasknode* t = add_task(u, '6');
    t->x = 30;
    t->y = 30;
    EXPECT_TRUE(task_fits_unit(u)) << "the side does not see the hex";
    // Sight is added by hand for side 1 on this one hex. An attack on a hex is dropped only when
    // the side can see it and finds nobody there; an unseen hex keeps its task.
    add_hex_sight(30, 30, side_fog[1], 1);
    EXPECT_FALSE(task_fits_unit(u)) << "seen and empty";
    world.person(30, 30, 2);
    EXPECT_TRUE(task_fits_unit(u)) << "a unit stands there";
}

TEST(TaskFits, ClearWayRequestEndsWithItsRequester) {
    TestWorld world;
    pjednotka owner = world.person(5, 5, 1);
    pjednotka helper = world.person(6, 5, 1);
    // The request is shared and counts its holders. The test attaches the helper directly, so it
    // has to raise the count as well, or the release later would not balance.
    tclearwayrequest* r = new_request(owner);
    helper->serve_for = r;
    ++r->holders;
    add_task(owner, 'M');
    add_task(helper, '>');
    EXPECT_TRUE(task_fits_unit(helper));
    // With its task list freed, the owner has nothing left to clear the way for. The helper's '>'
    // then stops fitting, and its pointer to the request must be null so that it does not keep a
    // request that has ended.
    free_unit_tasks(owner);
    EXPECT_FALSE(task_fits_unit(helper));
    EXPECT_EQ(helper->serve_for, nullptr) << "the request is withdrawn";
}

TEST(ChooseAction, FilterDropsUnfitTasksAndStopsAtACyclingOne) {
    TestWorld world;
    Handoffs hooks;
    pjednotka u = world.person(5, 5, 1);
    add_task(u, 'j');             // a building's task: dropped
    add_task(u, 'i')->cycle = 1;  // dropped by force, and the filter stops here
    add_task(u, '[');             // would not fit either, but stays
    add_task(u, 'M');
    // The plan belongs to the tasks that are about to be dropped; the test expects it to be 0
    // afterwards, so that what remains does not run under the old plan.
    u->plan = 7;
    choose_unit_action(u);
    EXPECT_EQ(task_letters(u), "[M");
    EXPECT_EQ(u->plan, 0);
    EXPECT_TRUE(hooks.journeys.empty()) << "the head is a standing task";
}

TEST(ChooseAction, StandingInstantAndJourneyLetters) {
    // Three groups of letters: standing tasks stay and start no journey, instant ones are used up
    // at once, and journey tasks stay on the list while the unit is handed to the journey hook.
    struct Case {
        uint8_t letter;
        const char* left;   // the task list afterwards
        bool journey;
    };
    const std::vector<Case> cases = {
        {'4', "4", false}, {'?', "?", false}, {'J', "J", false}, {'.', ".", false},
        {'_', "", false},  {'x', "", false},  {'F', "", false},  {'H', "", false},
        {'M', "M", true},  {'A', "A", true},  {'e', "e", true},  {'~', "~", true},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Handoffs hooks;
        // The vehicle carries weapon 2 because 'A' does not fit each kind of vehicle, and a task
        // dropped as unfit would look like an instant one.
        pjednotka u = world.vehicle(5, 5, 0, 1, {.weapon = 2});
        add_task(u, c.letter);
        choose_unit_action(u);
        EXPECT_EQ(task_letters(u), c.left) << c.letter;
        EXPECT_EQ(hooks.journeys.size(), c.journey ? 1u : 0u) << c.letter;
        // The AI hook gets the unit once for each letter, whether the task stays, is used up or
        // leads to a journey.
        EXPECT_EQ(hooks.ai.size(), 1u) << c.letter;
    }
}

TEST(ChooseAction, InstantTasksStartTheirActions) {
    TestWorld world;
    pjednotka u = world.person(5, 5, 1);
    add_task(u, 'S')->param1 = 0;
    choose_unit_action(u);
    EXPECT_EQ(u->action, 9);
    EXPECT_EQ(u->action_duration, 35) << "a wait below 1 becomes 35";
    EXPECT_EQ(u->tasks, nullptr);

    // No steps run between the parts of this test, so the running action is cleared by hand before
    // the next task is tried.
    u->action = 0;
    // param1 names the animation and lands in anim_state, while the action is 11 for this task.
    // Values outside the valid range are covered by the test of malformed values.
    add_task(u, '-')->param1 = 9;
    choose_unit_action(u);
    EXPECT_EQ(u->action, 11);
    EXPECT_EQ(u->anim_state, 9);
    EXPECT_EQ(u->action_duration, 65);

    u->action = 0;
    // The mode is set to 1 so that its return to 0 shows. The task also puts the unit in state 4
    // and notes its present column, 5, in mode_x.
    u->unitmode = 1;
    u->x = 5;
    add_task(u, 'H');
    choose_unit_action(u);
    EXPECT_EQ(u->unitmode, 0);
    EXPECT_EQ(u->state, 4);
    EXPECT_EQ(u->mode_x, 5);
}

// A charge number may point at a mark that is something else by now, or lie beyond the marks in
// use. In both cases the mark keeps its kind, but the unit's number is cleared and the task is
// used up.
TEST(ChooseAction, FiringAChargeOnlyTouchesAWaitingCharge) {
    struct Case {
        int32_t number;
        uint8_t kind;
        uint8_t after;
    };
    const std::vector<Case> cases = {{1, mark_remote_charge, 0}, {1, 200, 0}, {1, mark_xenorium, mark_xenorium}, {2, 200, 200}};
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka u = world.person(5, 5, 1, class_soldier, 2);
        map_mark_count = 1;
        map_marks[1].kind = c.kind;
        // Slot 2 is filled although the count is 1, so a lookup that ignored the count would
        // wrongly clear it, and the last case would show that.
        map_marks[2].kind = c.kind;
        u->charge = c.number;
        add_task(u, '*');
        choose_unit_action(u);
        EXPECT_EQ(map_marks[static_cast<size_t>(c.number)].kind, c.after) << c.number << " " << int(c.kind);
        EXPECT_EQ(u->charge, 0);
        EXPECT_EQ(u->tasks, nullptr);
    }
}

TEST(ChooseAction, RewritesOfTheHeadTask) {
    TestWorld world;
    Handoffs hooks;
    // '\' for a driver's vehicle: get out, walk to it, get in.
    pjednotka v = world.vehicle(5, 5, 0, 1);
    world.driver_for(v);
    // The escaped backslash is a single character, the task's letter. It is replaced by three
    // tasks on the vehicle's own list, and the middle one targets that same vehicle, so the driver
    // comes back to where he got out.
    add_task(v, '\\');
    choose_unit_action(v);
    EXPECT_EQ(task_letters(v), "U/E");
    EXPECT_EQ(v->tasks->next->target, v);

    // 's' with an unload further on becomes a pick-up.
    pjednotka p = world.person(8, 8, 1);
    // The pick-up depends on the 'm' further on; the expected list is 'C' followed by the
    // untouched 'm'.
    ttasknode* s = add_task(p, 's');
    s->x = 30;
    s->y = 30;
    add_task(p, 'm');
    choose_unit_action(p);
    EXPECT_EQ(task_letters(p), "Cm");

    // 131 on a building sends every occupant out.
    pjednotka b = world.building(15, 15, 0, 1, b_barracks);
    pjednotka o1 = world.occupant_for(b);
    pjednotka o2 = world.occupant_for(b);
    // The building's own task is used up while a 'u' is added to the list of each occupant, who
    // then leaves through his own choice of action.
    add_task(b, 131);
    choose_unit_action(b);
    EXPECT_EQ(task_letters(b), "");
    EXPECT_EQ(task_letters(o1), "u");
    EXPECT_EQ(task_letters(o2), "u");

    // '<' on a depot sets its route and is gone.
    pjednotka depot = world.building(20, 20, 0, 1, b_depot);
    pjednotka other = world.building(25, 25, 0, 1, b_warehouse);
    // The target becomes the depot's transport partner and param1 the kind of cargo. The 'y' that
    // follows takes the partner away again.
    ttasknode* r = add_task(depot, '<', other);
    r->param1 = 2;
    choose_unit_action(depot);
    EXPECT_EQ(depot->transport, other);
    EXPECT_EQ(depot->cargo_kind, 2);
    EXPECT_EQ(depot->tasks, nullptr);
    add_task(depot, 'y');
    choose_unit_action(depot);
    EXPECT_EQ(depot->transport, nullptr);
}

TEST(ChooseAction, MalformedValuesDropTheTaskAndChangeNothing) {
    // In a 'W' order the weapon stands in the upper part of param2: 300 * 256 asks for weapon 300
    // and -256 for weapon -1. Such numbers must be refused before they are used as an index.
    struct Case {
        uint8_t letter;
        int32_t kind;  // of the building given the task; -1 a person
        int32_t param1, param2;
    };
    const std::vector<Case> cases = {
        {'-', -1, 0, 0},       {'-', -1, 31, 0},      {'-', -1, -5, 0},          {'i', b_lab, 0, 0},
        {'i', b_lab, 73, 0},   {'i', b_lab, -1, 0},   {'i', b_lab, 1 << 20, 0},  {'W', b_turret, 0, 0},
        {'W', b_turret, 0, 300 * 256}, {'W', b_turret, 0, -256},
    };
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka u = c.kind < 0 ? world.person(5, 5, 1) : world.building(10, 10, 0, 1, c.kind);
        // The factory is built in each case, not just for 'W', so the last check can show that a
        // refused order left no task with it.
        pjednotka factory = world.building(20, 20, 0, 1, b_factory);
        ttasknode* t = add_task(u, c.letter, c.letter == 'W' ? factory : nullptr);
        t->param1 = c.param1;
        t->param2 = c.param2;
        choose_unit_action(u);
        EXPECT_EQ(u->tasks, nullptr) << c.letter << c.param1 << " " << c.param2;
        EXPECT_EQ(u->research, 0) << c.letter << c.param1;
        EXPECT_EQ(u->action, 0) << c.letter << c.param1;
        EXPECT_EQ(u->anim_state, 0) << c.letter << c.param1;
        EXPECT_EQ(factory->tasks, nullptr) << c.letter << c.param2 << ": no order passed on";
    }
}

TEST(ChooseAction, ResearchNeedsTheLaboratoryKindAndThePrerequisites) {
    // A technology names the kind of laboratory it needs, where 9 stands for the basic one, and
    // may need another technology first. The stored value is what the side had already reached,
    // and progress is what the action starts from.
    struct Case {
        const char* what;
        uint8_t lab;
        uint8_t required;
        bool owned;
        int32_t stored;
        bool starts;
        int32_t progress;
    };
    const std::vector<Case> cases = {
        {"basic laboratory, no prerequisite", 9, 0, false, 0, true, 1},
        {"stored progress is taken over", 9, 0, false, 40, true, 40},
        {"extension kind matches", b_lab_computer, 0, false, 0, true, 1},
        {"extension kind missing", b_lab_opto, 0, false, 0, false, 0},
        {"prerequisite missing", 9, 5, false, 0, false, 0},
        {"prerequisite owned", 9, 5, true, 0, true, 1},
    };
    // The table of technologies is global and entry 3 is rewritten in the loop, so a copy is kept
    // and put back at the end.
    const auto saved = def_techs;
    for (const Case& c : cases) {
        TestWorld world;
        // The entry is blanked first, so the laboratory kind and the single prerequisite set below
        // are the only conditions that can refuse it.
        def_techs[3] = tdeftech{};
        def_techs[3].lab = c.lab;
        def_techs[3].required[1] = c.required;
        def_techs[3].time = 4;
        if (c.owned) TestWorld::research(1, 5);
        side_techs[3][1].progress = c.stored;
        pjednotka lab = world.building(10, 10, 0, 1, b_lab);
        // The laboratory gets a computer extension and no other, so a technology for
        // b_lab_computer starts and one for b_lab_opto does not.
        lab->extension_kinds[1] = test::test_btype(b_lab_computer);
        add_task(lab, 'i')->param1 = 3;
        choose_unit_action(lab);
        // The task goes in either case: a research order that cannot start is dropped and not kept
        // for later.
        EXPECT_EQ(lab->tasks, nullptr) << c.what;
        EXPECT_EQ(lab->action, c.starts ? 26 : 0) << c.what;
        EXPECT_EQ(lab->research, c.starts ? 3 : 0) << c.what;
        if (c.starts) {
            // A time of 4 gives 200, which is 50 for each unit of time. Stored progress of 40 is
            // taken over as it is, while 0 becomes 1, and the side's table must agree with the
            // action.
            EXPECT_EQ(lab->action_duration, 200) << c.what;
            EXPECT_EQ(lab->action_progress, c.progress) << c.what;
            EXPECT_EQ(side_techs[3][1].progress, c.progress) << c.what << ": stored back";
        }
    }
    def_techs = saved;
}

// A factory of side 1 with a base whose pool holds `cans`; the test parts: chassis 1 (time 2,
// 10 cans), engine 1 (time 3), control 1 (time 4), weapon 2 (time 1).
struct FactoryFixture {
    TestWorld world;
    // The members are set before the constructor's body runs, so these copies hold the definitions
    // from before the body changes them. The destructor puts them back.
    tdefvehicles saved_defs = def_vehicles;
    int32_t saved_engines = def_engines_max, saved_controls = def_controls_max, saved_weapons = def_weapons_max;
    pjednotka factory;
    std::vector<int32_t> hints;
    // The hint lambda captures nothing and reaches the fixture through this pointer, so no more
    // than one fixture can be in use at a time.
    static inline FactoryFixture* current = nullptr;

    explicit FactoryFixture(int32_t cans, int32_t kind = b_factory) {
        def_engines_max = 3;
        def_controls_max = 3;
        def_weapons_max = 60;
        def_vehicles.chassis[1].build_time = 2;
        def_vehicles.chassis[1].costs = {0, 10, 0, 0};
        def_vehicles.engines[1].build_time = 3;
        def_vehicles.controls[1].build_time = 4;
        def_vehicles.weapons[2].build_time = 1;
        factory = world.building(10, 10, 0, 1, kind);
        // The base has to exist before its pool can be filled: the pool is reached through
        // pools[1], the entry of the base made here.
        world.base(1, 100, 100, factory);
        pools[1]->cans = cans;
        your_side = 1;
        current = this;
        presentation_hooks.add_hint_message = [](pjednotka, int32_t text, int32_t, int32_t ms, int32_t) {
            // Text number and time are packed into one integer: text 455 shown for 10000 ms
            // becomes 45510000. The two stay apart as long as the time is below 100000.
            current->hints.push_back(text * 100000 + ms);
        };
    }
    ~FactoryFixture() {
        presentation_hooks.add_hint_message = nullptr;
        def_vehicles = saved_defs;
        def_engines_max = saved_engines;
        def_controls_max = saved_controls;
        def_weapons_max = saved_weapons;
        current = nullptr;
    }
    // Two parts are packed into each parameter, the second one times 256. For the usual order (1,
    // 1, 1, 2) that gives 1 + 256 = 257 and 1 + 512 = 513.
    ttasknode* order(int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
        ttasknode* t = add_task(factory, 'j');
        t->param1 = chassis + engine * 256;
        t->param2 = control + weapon * 256;
        return t;
    }
};

TEST(ChooseAction, ProductionStartsWhenPaidWithTheBuildingsSpeed) {
    struct Case {
        int32_t kind;
        int32_t duration;
    };
    // The build times 2 + 3 + 4 + 1 make 10. The factory multiplies by 20 and the workshop by 30,
    // then by 100 and plus 1, so the durations are 20001 and 30001. The parts are paid at the
    // start: 25 - 10 leaves 15 cans.
    for (const Case& c : std::vector<Case>{{b_factory, 10 * 20 * 100 + 1}, {b_workshop, 10 * 30 * 100 + 1}}) {
        FactoryFixture f(25, c.kind);
        f.order(1, 1, 1, 2);
        choose_unit_action(f.factory);
        EXPECT_EQ(f.factory->action, 23);
        EXPECT_EQ(f.factory->action_progress, 1);
        EXPECT_EQ(f.factory->action_duration, c.duration) << "a production upgrade of 0 counts as 1";
        EXPECT_EQ(pools[1]->cans, 15);
        EXPECT_EQ(f.factory->tasks, nullptr);
        // The order is used up, so the parts must have been copied to the building by now: the
        // chassis is at index 1 and the weapon at index 4.
        EXPECT_EQ(f.factory->construct[1], 1);
        EXPECT_EQ(f.factory->construct[4], 2);
    }
}

TEST(ChooseAction, FactoryWithoutMoneySaysSoOnceAndRetriesAfter35Ticks) {
    // The pool holds 5 cans and the chassis costs 10, so the factory goes into the waiting action
    // 60 and spends nothing.
    FactoryFixture f(5);
    ttasknode* t = f.order(1, 1, 1, 2);
    choose_unit_action(f.factory);
    EXPECT_EQ(f.factory->action, 60);
    EXPECT_EQ(f.factory->action_duration, 35);
    // The task's x serves as the mark that the message was given. It stays with the order through
    // the retries, which is why the hint count is still 1 after the second attempt.
    EXPECT_EQ(t->x, 1);
    EXPECT_EQ(f.factory->tasks, t) << "the task stays";
    ASSERT_EQ(f.hints.size(), 1u);
    EXPECT_EQ(f.hints[0], 455 * 100000 + 10000);
    // After 34 steps the first wait is still running; the 35th ends it and the order is tried
    // again. As the pool is unchanged, that starts a new wait with the same action number.
    for (int32_t i = 0; i < 34; ++i) step_unit(f.factory);
    EXPECT_EQ(f.factory->action, 60);
    step_unit(f.factory);  // the wait completes and the order is tried again
    EXPECT_EQ(f.factory->action, 60);
    EXPECT_EQ(f.hints.size(), 1u) << "the message is not repeated";
    // Exactly the price is enough. The change is noticed when the running wait ends, so 35 more
    // steps are needed before production starts and the pool falls to 0.
    pools[1]->cans = 10;
    for (int32_t i = 0; i < 35; ++i) step_unit(f.factory);
    EXPECT_EQ(f.factory->action, 23);
    EXPECT_EQ(pools[1]->cans, 0);
    EXPECT_EQ(f.factory->tasks, nullptr);
}

TEST(ChooseAction, MalformedConstructOrdersAreDropped) {
    // The parts are read from the packed values: 41 + 256 is chassis 41 with engine 1, and 1 + 9 *
    // 256 is engine 9 where the fixture allows 3. The last case has valid numbers, but a weapon
    // alone has to be ordered for a turret.
    struct Case {
        const char* what;
        int32_t param1, param2;
    };
    const std::vector<Case> cases = {
        {"chassis beyond the definitions", 41 + 256, 1 + 2 * 256},
        {"engine beyond the definitions", 1 + 9 * 256, 1 + 2 * 256},
        {"engine missing", 1, 1 + 2 * 256},
        {"control beyond the definitions", 1 + 256, 200 + 2 * 256},
        {"weapon beyond the definitions", 1 + 256, 1 + 250 * 256},
        {"negative values", -1, -1},
        {"a weapon without chassis needs a turret", 0, 2 * 256},
    };
    for (const Case& c : cases) {
        FactoryFixture f(100);
        ttasknode* t = add_task(f.factory, 'j');
        t->param1 = c.param1;
        t->param2 = c.param2;
        // The cycle flag is set on purpose: a bad order that kept its place in a cycle would come
        // up again and again.
        t->cycle = 1;
        choose_unit_action(f.factory);
        EXPECT_EQ(f.factory->tasks, nullptr) << c.what << ": dropped, even from a cycle";
        EXPECT_EQ(f.factory->action, 0) << c.what;
        EXPECT_EQ(pools[1]->cans, 100) << c.what;
        EXPECT_EQ(f.factory->construct[1], 0) << c.what;
    }
}

// Rebuilding has to wait until the breastwork is empty, so its task stays while the occupants are
// sent out one at a time, beginning with the first.
TEST(ChooseAction, OccupiedBreastworkSendsItsFirstOccupantOutAndKeepsTheTask) {
    TestWorld world;
    pjednotka b = world.building(10, 10, 0, 1, b_breastwork);
    pjednotka first = world.occupant_for(b);
    pjednotka second = world.occupant_for(b);
    add_task(b, '2');
    choose_unit_action(b);
    EXPECT_EQ(task_letters(b), "2");
    EXPECT_EQ(task_letters(first), "u");
    EXPECT_EQ(task_letters(second), "");
    // While the exit stays blocked the building asks again each time, but the occupant's list
    // does not grow.
    for (int32_t i = 0; i < 50; ++i) choose_unit_action(b);
    EXPECT_EQ(task_letters(b), "2");
    EXPECT_EQ(task_letters(first), "u");
    // An occupant busy with something else gets the 'u' in front of it, once.
    add_task(second, 'M');
    // The occupants trade places, and the array counts from 1, so the one with the 'M' is now
    // first in line. Two calls must still give him a single 'u', put before his own task.
    b->occupants[1] = second;
    b->occupants[2] = first;
    choose_unit_action(b);
    choose_unit_action(b);
    EXPECT_EQ(task_letters(second), "uM");
}


// What the instant tasks show and hand over: hints by text number and time, side messages by
// their two values and the carriers told to set their load down.
struct Outputs {
    // The lists are static because the hooks capture nothing. Constructing an object empties them,
    // and tests may read them through the type, without an object at hand.
    static inline std::vector<std::pair<int32_t, int32_t>> hints;     // text, ms
    static inline std::vector<std::pair<int32_t, int32_t>> messages;  // the two values
    static inline std::vector<pjednotka> dropped_loads;
    static inline std::vector<std::pair<pjednotka, int32_t>> sounds;
    Outputs() {
        hints.clear();
        messages.clear();
        dropped_loads.clear();
        sounds.clear();
        your_side = 1;
        presentation_hooks.add_hint_message = [](pjednotka, int32_t text, int32_t, int32_t ms, int32_t) {
            hints.emplace_back(text, ms);
        };
        game_message_hook = [](std::u16string_view, int32_t v1, int32_t v2) { messages.emplace_back(v1, v2); };
        action_choice_hooks.drop_carried_material = [](pjednotka u) { dropped_loads.push_back(u); };
        hit_hooks.special_sound = [](pjednotka u, int32_t n) { sounds.emplace_back(u, n); };
    }
    // The vehicle limit hook is cleared here although the constructor does not set it: a test
    // installs it itself, and it must not stay behind for the next one.
    ~Outputs() {
        presentation_hooks.add_hint_message = nullptr;
        game_message_hook = nullptr;
        action_choice_hooks = {};
        hit_hooks.special_sound = nullptr;
        vehicle_limit_allows_hook = nullptr;
    }
};

TEST(InstantTasks, SelfDestructionQueuesOneHitForTheNextTick) {
    TestWorld world;
    Outputs out;
    pjednotka v = world.vehicle(7, 8, 0, 1);
    // Nation 2 is required for 'K', as the fit table shows, so the vehicle is changed before the
    // order is given.
    v->nation = 2;
    game_tick = 40;
    add_task(v, 'K');
    choose_unit_action(v);
    auto count_hits = [] {
        int32_t n = 0;
        for_each_pending_hit([&](const thit&) { ++n; });
        return n;
    };
    ASSERT_EQ(count_hits(), 1);
    // The reference is taken after the count has been asserted, since there would be nothing to
    // refer to in an empty queue. The hit is due one tick after the order, at 41.
    const thit& h = *pending_hits;
    EXPECT_EQ(h.due, 41);
    EXPECT_EQ(h.kind, 22);
    EXPECT_EQ(h.attacker, v);
    EXPECT_EQ(h.damage, (tdamage{0, 1500, 250, 187}));
    EXPECT_EQ(h.x, 7);
    EXPECT_EQ(h.y, 8);
    EXPECT_EQ(h.direction, 2);
    EXPECT_EQ(v->tasks, nullptr);
    // No tick has run, so the first hit is still waiting. The second order is dropped and adds
    // none, and the count stays at 1.
    add_task(v, 'K');
    choose_unit_action(v);
    EXPECT_EQ(count_hits(), 1) << "a vehicle destroys itself once";
    EXPECT_EQ(v->tasks, nullptr);
}

TEST(InstantTasks, HidingStartsForAPersonThatMayHide) {
    TestWorld world;
    Outputs out;
    pjednotka p = world.person(5, 5, 1);
    // param1 at 1 makes this an explicit order, which is valid without the side having
    // invisibility. The value is passed on as the first parameter of action 42.
    add_task(p, 'I')->param1 = 1;
    choose_unit_action(p);
    EXPECT_EQ(p->action, 42);
    EXPECT_EQ(p->action_par[0], 1);
    EXPECT_EQ(p->action_duration, def_game.invisibledelay);
    EXPECT_EQ(p->tasks, nullptr);
    ASSERT_EQ(out.sounds.size(), 1u);
    EXPECT_EQ(out.sounds[0].second, 0);
}

// A breastwork of side 1 (cost 20 cans, refund 10) in a base whose pool holds `cans`; a bunker
// and a turret cost 30 cans and take 5 time units.
struct BreastworkFixture {
    TestWorld world;
    Outputs out;
    pjednotka breastwork;
    explicit BreastworkFixture(int32_t cans) {
        def_buildings.buildings[test::test_btype(b_breastwork)].costs = {0, 20, 0, 0};
        // Both rebuilt kinds get the same price and time, so the cases differ just in the pool,
        // the letter and the limit.
        for (int32_t kind : {b_bunker, b_turret}) {
            def_buildings.buildings[test::test_btype(kind)].costs = {0, 30, 0, 0};
            def_buildings.buildings[test::test_btype(kind)].build_time = 5;
        }
        breastwork = world.building(10, 10, 0, 1, b_breastwork);
        // The base has to be made before the next line, because pools[1] is the pool of that base.
        breastwork->base = static_cast<int16_t>(world.base(1));
        pools[1]->cans = cans;
    }
};

TEST(InstantTasks, BreastworkRebuiltWithHalfItsCostCredited) {
    struct Case {
        const char* what;
        uint8_t letter;
        int32_t cans;
        bool limit_allows;
        int32_t kind_after;
        int32_t cans_after;
    };
    // With the refund of 10 counted in, 20 + 10 - 30 leaves 0 and 25 + 10 - 30 leaves 5. With 19
    // cans the sum is 29, one short of the price, so nothing is paid and no refund is given
    // either. The last case has the money and is stopped by the limit alone.
    const std::vector<Case> cases = {
        {"bunker, the refund makes up the rest", '2', 20, true, b_bunker, 0},
        {"turret", '3', 25, true, b_turret, 5},
        {"not enough even with the refund", '2', 19, true, b_breastwork, 19},
        {"turret over the computer-vehicle limit", '3', 25, false, b_breastwork, 25},
    };
    for (const Case& c : cases) {
        BreastworkFixture f(c.cans);
        // The variable is static because the hook lambda captures nothing. The hook is installed
        // anew in each turn, since the fixture of the turn before cleared it when it was
        // destroyed.
        static bool allows;
        allows = c.limit_allows;
        vehicle_limit_allows_hook = [](int32_t, int32_t) { return allows; };
        add_task(f.breastwork, c.letter);
        choose_unit_action(f.breastwork);
        pjednotka b = f.breastwork;
        EXPECT_EQ(b->tasks, nullptr) << c.what;
        EXPECT_EQ(unit_building_kind(b), c.kind_after) << c.what;
        EXPECT_EQ(pools[1]->cans, c.cans_after) << c.what;
        if (c.kind_after != b_breastwork) {
            // An accepted rebuild turns the breastwork into a building site at once: action 18
            // from progress 1, with health and maximum health at 1. The duration is 5 * 20 * 100 =
            // 10000.
            EXPECT_EQ(b->action, 18) << c.what;
            EXPECT_EQ(b->action_duration, 5 * 20 * 100) << c.what << ": an upgrade value of 0 counts as 1";
            EXPECT_EQ(b->action_progress, 1) << c.what;
            EXPECT_EQ(b->hp, 1) << c.what;
            EXPECT_EQ(b->max_hp, 1) << c.what;
            EXPECT_EQ(b->state, 4) << c.what;
        } else {
            EXPECT_EQ(b->action, 0) << c.what;
            EXPECT_EQ(b->hp, 1000) << c.what;
            // The two refusals report in different ways: the vehicle limit gives hint 411, while
            // too few cans give a side message with 3000 as its first value.
            ASSERT_EQ(Outputs::hints.size() + Outputs::messages.size() > 0, true) << c.what << ": the player is told";
            if (!c.limit_allows) {
                EXPECT_EQ(Outputs::hints.at(0).first, 411) << c.what;
            } else {
                EXPECT_EQ(Outputs::messages.at(0).first, 3000) << c.what;
            }
        }
    }
}

TEST(InstantTasks, UpgradeTakesTheNextKindOrTheLaboratoryKindAsked) {
    struct Case {
        const char* what;
        int32_t kind;
        int32_t param1;
        int32_t cans;
        int32_t kind_after;
    };
    // The depot ignores param1 and takes the kind from its definition, while a laboratory takes
    // the kind from param1. There 255, 4000 and -2 name no usable kind and must be turned away
    // before any table is read with them.
    const std::vector<Case> cases = {
        {"depot to warehouse", b_depot, 0, 10, b_warehouse},
        {"depot without the cans", b_depot, 0, 9, b_depot},
        {"laboratory to the kind asked", b_lab, b_lab_half, 10, b_lab_half},
        {"laboratory, 255 is none", b_lab, 255, 10, b_lab},
        {"laboratory, a kind beyond the table", b_lab, 4000, 10, b_lab},
        {"laboratory, a negative kind", b_lab, -2, 10, b_lab},
        {"a kind without an upgrade", b_barracks, 0, 10, b_barracks},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Outputs out;
        def_buildings.buildings[test::test_btype(b_depot)].upgraded_to = b_warehouse;
        // The laboratory has a default upgrade here, and still the cases with an unusable param1
        // expect it to stay b_lab: it does not fall back on this value.
        def_buildings.buildings[test::test_btype(b_lab)].upgraded_to = b_lab_full;
        for (int32_t kind : {b_warehouse, b_lab_half}) {
            def_buildings.buildings[test::test_btype(kind)].costs = {0, 10, 0, 0};
            def_buildings.buildings[test::test_btype(kind)].build_time = 4;
        }
        pjednotka b = world.building(10, 10, 0, 1, c.kind);
        b->base = static_cast<int16_t>(world.base(1));
        pools[1]->cans = c.cans;
        add_task(b, 'b')->param1 = c.param1;
        choose_unit_action(b);
        EXPECT_EQ(b->tasks, nullptr) << c.what;
        EXPECT_EQ(unit_building_kind(b), c.kind_after) << c.what;
        if (c.kind_after != c.kind) {
            EXPECT_EQ(b->action, 18) << c.what;
            // A build time of 4 gives 80, so 20 for each unit, and progress starts at 0. The
            // rebuild of a breastwork differs in both: it has a further factor of 100 and starts
            // at 1. The full price of 10 is taken, without a refund.
            EXPECT_EQ(b->action_duration, 80) << c.what;
            EXPECT_EQ(b->action_progress, 0) << c.what;
            EXPECT_EQ(pools[1]->cans, c.cans - 10) << c.what;
        } else {
            EXPECT_EQ(b->action, 0) << c.what;
            EXPECT_EQ(pools[1]->cans, c.cans) << c.what;
        }
    }
}

TEST(InstantTasks, TurretOrdersItsWeaponFromTheFactory) {
    FactoryFixture f(100);
    pjednotka turret = f.world.building(20, 20, 0, 1, b_turret);
    // The turret is put in the factory's base by hand, so the two belong together when the order
    // is passed on.
    turret->base = f.factory->base;
    ttasknode* t = add_task(turret, 'W', f.factory);
    // Weapon 2 stands in the upper part of param2, and param1 is left without a chassis or engine.
    t->param2 = 2 * 256;
    choose_unit_action(turret);
    EXPECT_EQ(turret->tasks, nullptr);
    EXPECT_EQ(turret->action, 37);
    EXPECT_EQ(turret->action_ref, f.factory);
    EXPECT_EQ(turret->action_duration, 35);
    EXPECT_EQ(turret->action_progress, 1);
    // The order reaches the factory as a 'j' with the turret as its target. That target is what
    // makes an order without a chassis valid; the same numbers without one are dropped as
    // malformed.
    ASSERT_EQ(task_letters(f.factory), "j");
    EXPECT_EQ(f.factory->tasks->target, turret);
    choose_unit_action(f.factory);
    EXPECT_EQ(f.factory->action, 23) << "the factory makes the weapon";
    EXPECT_EQ(f.factory->action_ref, turret);
    // Just the weapon's build time of 1 counts, as no other part is made: 1 * 20 * 100 + 1 = 2001.
    EXPECT_EQ(f.factory->action_duration, 1 * 20 * 100 + 1);
}

TEST(InstantTasks, DepotAttachesABuildingAndTheFactoryExtensions) {
    TestWorld world;
    pjednotka depot = world.building(10, 10, 0, 1, b_depot);
    const int32_t base = world.base(1, 100, 100, depot);
    pjednotka factory = world.building(14, 10, 0, 1, b_factory);
    pjednotka ext = world.building(18, 10, 0, 1, b_ext_track);
    // The extension gets no task of its own. It must follow its factory into the base, or the two
    // would belong to different bases.
    factory->extensions[2] = ext;
    pjednotka far = world.building(38, 38, 0, 1, b_barracks);
    // The depot receives two orders and each choice deals with one, so the factory is attached in
    // the first call and the distant barracks are tried in the second.
    for (pjednotka target : {factory, far}) add_task(depot, ']', target);
    choose_unit_action(depot);
    EXPECT_EQ(factory->base, base);
    EXPECT_EQ(ext->base, base);
    choose_unit_action(depot);
    EXPECT_EQ(far->base, 0) << "out of the depot's reach";
    EXPECT_EQ(depot->tasks, nullptr);

    // Only the depot of the base attaches.
    pjednotka lab = world.building(10, 16, 0, 1, b_lab);
    // The factory belongs to the base by now and still cannot attach the laboratory, so membership
    // alone is not enough.
    add_task(factory, ']', lab);
    choose_unit_action(factory);
    EXPECT_EQ(lab->base, 0);
}

TEST(InstantTasks, LyingDownStretchesOntoAFreeHex) {
    struct Case {
        const char* what;
        std::vector<int32_t> blocked;  // directions around (10, 10) held by other persons
        int32_t x, y;                  // the person's hex afterwards
        uint8_t dir;
        int32_t action;
    };
    // The person faces direction 0 at (10, 10) and needs a second hex for its body. Free hexes
    // ahead are taken first, then those one step off. If just direction 3 is free, it stays where
    // it is and its body covers the hex behind. With no free hex it waits 6 and keeps the task.
    const std::vector<Case> cases = {
        {"ahead is free: it moves onto it", {}, 10, 9, 0, 17},
        {"one step off the facing", {0, 5}, 11, 10, 1, 17},
        {"only behind is free: it turns its back to it", {0, 1, 2, 4, 5}, 10, 10, 0, 17},
        {"no free hex: wait and try again", {0, 1, 2, 3, 4, 5}, 10, 10, 0, 9},
    };
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka p = world.person(10, 10, 1);
        // The offsets of a neighbour depend on the direction alone, so the same two tables serve
        // to place the other persons here and to find the covered hex below.
        for (int32_t d : c.blocked) world.person(10 + hex_dx[static_cast<size_t>(d)], 10 + hex_dy[static_cast<size_t>(d)], 1);
        add_task(p, 'c');
        choose_unit_action(p);
        EXPECT_EQ(p->action, c.action) << c.what;
        EXPECT_EQ(p->x, c.x) << c.what;
        EXPECT_EQ(p->y, c.y) << c.what;
        if (c.action == 17) {
            EXPECT_EQ(p->dir, c.dir) << c.what;
            EXPECT_EQ(p->crawl, 1) << c.what;
            EXPECT_EQ(p->footprint_kind, 2) << c.what;
            EXPECT_EQ(p->tasks, nullptr) << c.what;
            // The person covers its hex and the one behind it.
            EXPECT_EQ(unit_on_hex(p->x, p->y), p) << c.what;
            // The opposite of a direction is three steps on, modulo 6: direction 1 has 4 behind
            // it. After a move onto the free hex, that is the hex the person came from, so both
            // must lead back to the same unit.
            const size_t back = (p->dir + 3) % 6;
            EXPECT_EQ(unit_on_hex(p->x + hex_dx[back], p->y + hex_dy[back]), p) << c.what;
        } else {
            EXPECT_EQ(p->action_duration, 6) << c.what;
            EXPECT_EQ(task_letters(p), "c") << c.what;
        }
    }
}

TEST(InstantTasks, TurningInPlaceKeepsALoneTask) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    pjednotka other = world.person(10, 14, 1);
    add_task(p, 'R', other);
    choose_unit_action(p);
    EXPECT_EQ(p->dir, hex_direction_to(10, 10, 10, 14));
    EXPECT_EQ(task_letters(p), "R") << "the last task stays";
    EXPECT_EQ(unit_on_hex(10, 10), p);
    // The order that stayed on the list is used again, now without a target, so the direction
    // comes from its hex (14, 10) instead of from a unit.
    ttasknode* t = p->tasks;
    t->target = nullptr;
    t->x = 14;
    t->y = 10;
    // With a task behind it the turn is no longer the last one. It is used up after the turn, and
    // the 'S' becomes the head without being started in the same call.
    add_task(p, 'S');
    choose_unit_action(p);
    EXPECT_EQ(p->dir, hex_direction_to(10, 10, 14, 10));
    EXPECT_EQ(task_letters(p), "S");
}

TEST(InstantTasks, GettingOutOfAVehicle) {
    TestWorld world;
    // A vehicle told to let its driver out.
    pjednotka v = world.vehicle(10, 10, 0, 1);
    pjednotka driver = world.driver_for(v);
    // The order is given to the vehicle and not to the driver. Both links have to be undone, the
    // vehicle's driver and the person's inside, and the driver stands on the map again.
    add_task(v, 'U');
    choose_unit_action(v);
    EXPECT_EQ(v->driver, nullptr);
    EXPECT_EQ(driver->inside, nullptr);
    EXPECT_EQ(driver->placed, 1);
    EXPECT_EQ(driver->tasks, nullptr) << "the order is done, not handed on";

    // A rider told to get off a mastodont that stands: the mastodont kneels first.
    pjednotka mastodont = world.vehicle(20, 20, 0, 1, {.chassis = chassis_mastodont, .control = control_rider});
    pjednotka rider = world.driver_for(mastodont, class_soldier);
    // Nobody gets off while the mastodont stands. The rider's order starts the kneeling on the
    // animal, action 11 with animation 11, and stays on his list so that it can be tried again
    // afterwards.
    add_task(rider, 'U');
    choose_unit_action(rider);
    EXPECT_EQ(mastodont->action, 11);
    EXPECT_EQ(mastodont->anim_state, 11);
    EXPECT_EQ(rider->inside, mastodont);
    EXPECT_EQ(task_letters(rider), "U");

    // A well driver of a vehicle that still has orders stays in.
    pjednotka busy = world.vehicle(30, 10, 0, 1);
    pjednotka d2 = world.driver_for(busy);
    // The vehicle's own task decides here: while it has orders, its driver's 'U' is dropped and he
    // keeps his seat.
    add_task(busy, 'M');
    add_task(d2, 'U');
    choose_unit_action(d2);
    EXPECT_EQ(d2->inside, busy);
    EXPECT_EQ(d2->tasks, nullptr);
}

TEST(InstantTasks, RemoteLinksFromTheTowerAndTheVehicle) {
    TestWorld world;
    pjednotka tower = world.building(10, 10, 0, 1, b_control_tower);
    pjednotka op = world.occupant_for(tower, class_mechanic);
    // With this skill at 2 the operator takes two vehicles and is refused for the third.
    op->skills[3] = 2;
    pjednotka v1 = world.vehicle(20, 20, 0, 1, {.control = control_remote});
    pjednotka v2 = world.vehicle(24, 20, 0, 1, {.control = control_remote});

    // The link can be made from both ends. The tower's order has the vehicle as target and the
    // operator's number in param1, while the vehicle's own 'd' has the operator as its target.
    ttasknode* link = add_task(tower, '7', v1);
    link->param1 = op->id;
    choose_unit_action(tower);
    EXPECT_EQ(v1->remote_driver, op);
    add_task(v2, 'd', op);
    choose_unit_action(v2);
    EXPECT_EQ(v2->remote_driver, op);
    EXPECT_EQ(op->remote_count, 2);

    // No room for a third.
    pjednotka v3 = world.vehicle(28, 20, 0, 1, {.control = control_remote});
    add_task(v3, 'd', op);
    choose_unit_action(v3);
    EXPECT_EQ(v3->remote_driver, nullptr);
    EXPECT_EQ(v3->tasks, nullptr);

    // The links are undone from both ends too, '8' at the tower and 'D' at the vehicle. The
    // operator's count has to go down each time, from 2 to 0, or his places would stay taken.
    add_task(tower, '8', v1);
    choose_unit_action(tower);
    EXPECT_EQ(v1->remote_driver, nullptr);
    info_unit = v2;
    add_task(v2, 'D');
    choose_unit_action(v2);
    EXPECT_EQ(v2->remote_driver, nullptr);
    EXPECT_EQ(info_unit, nullptr) << "the player can no longer command it";
    EXPECT_EQ(op->remote_count, 0);

    // A person id that names no person links nothing.
    link = add_task(tower, '7', v1);
    // The number comes from the task and may name nobody. The order is then dropped without
    // touching the vehicle.
    link->param1 = 1999;
    choose_unit_action(tower);
    EXPECT_EQ(v1->remote_driver, nullptr);
    EXPECT_EQ(tower->tasks, nullptr);
}

TEST(InstantTasks, ScriptCommandsReportTheirEntryAndHex) {
    struct Case {
        int32_t entry;
        int16_t kind;
        bool reported;
    };
    // Entries 1 to 15 exist, and 0, 16, -1 and 1 << 20 must be refused before the table is read.
    // For an entry that exists, kinds 2 and 4 are reported while 0 and 1 are not.
    const std::vector<Case> cases = {{3, 4, true}, {15, 2, true}, {3, 0, false}, {3, 1, false},
                                     {0, 4, false}, {16, 4, false}, {-1, 4, false}, {1 << 20, 4, false}};
    for (const Case& c : cases) {
        TestWorld world;
        ScriptRunner runner;
        // The script is loaded before the order is carried out, so a handler is there to receive
        // the report. It counts the calls and keeps the side, the entry and the hex.
        runner.load("var count, s, n, x, y;\non ArtifactUsed(a, b, c, d) do begin count := count + 1; s := a; n := b; x := c; y := d; end;\n");
        artefact_slots = {};
        // The kind is written just for entries that exist; for the others this line would itself
        // write outside the table.
        if (c.entry >= 1 && c.entry <= 15) artefact_slots[1][static_cast<size_t>(c.entry)][0] = static_cast<int16_t>(c.kind);
        pjednotka b = world.building(10, 10, 0, 1, b_depot);
        ttasknode* t = add_task(b, '9');
        t->param1 = c.entry;
        t->x = 17;
        t->y = 19;
        choose_unit_action(b);
        // The handler runs when the script gets its tick, so the variables are read after this
        // call and not directly after the choice.
        runner.run_ticks(1);
        EXPECT_EQ(b->tasks, nullptr) << c.entry;
        ASSERT_EQ(runner.integer("count"), c.reported ? 1 : 0) << c.entry << " " << c.kind;
        if (c.reported) {
            EXPECT_EQ(runner.integer("s"), 1);
            EXPECT_EQ(runner.integer("n"), c.entry);
            EXPECT_EQ(runner.integer("x"), 17);
            EXPECT_EQ(runner.integer("y"), 19);
        }
    }
}

TEST(InstantTasks, CarrierSetsItsLoadDown) {
    TestWorld world;
    Outputs out;
    pjednotka p = world.person(5, 5, 1, class_engineer);
    p->cargo_kind = 1;
    p->cargo_amount = 10;
    // The choice does not set the load down itself. It passes the carrier to the hook once and
    // uses up the task, and with the test's hook in place that handing over is all there is to
    // check.
    add_task(p, 'm');
    choose_unit_action(p);
    ASSERT_EQ(out.dropped_loads.size(), 1u);
    EXPECT_EQ(out.dropped_loads[0], p);
    EXPECT_EQ(p->tasks, nullptr);
}

}  // namespace
}  // namespace vnta
