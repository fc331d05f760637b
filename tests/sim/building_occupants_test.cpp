// People inside buildings: getting out through the entrances, class changes and their limit,
// and the tasks that send a person out first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/action_choice.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/side_tables.hpp"
#include "sim/tick_steps.hpp"
#include "sim/building_occupants.hpp"
#include "sim/step_setup.hpp"
#include "sim/unit_removal.hpp"
#include "world/task_list.hpp"
#include "sim/unit_step.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::add_task;
using test::task_letters;

// The hook lambda captures nothing, so its count has to live in static storage; the test sets it
// back to 0 before use.
struct NoExit {
    static inline int32_t said = 0;
};

// The same 'u' task is tried three times against one entrance at (11, 11): held by a unit in state
// 4, held by one in state 1, then free. A failed try must leave both the person inside and the
// task queued, or he would never come out later.
TEST(BuildingOccupants, GettingOutTakesTheFreeEntranceOrWaits) {
    TestWorld world;
    NoExit::said = 0;
    // Only exclamation 29 is counted, so other messages raised on the way cannot upset the counts.
    unit_step_hooks.exclamation = [](int32_t, pjednotka, int32_t number, int32_t, int32_t) {
        if (number == 29) ++NoExit::said;
    };
    pjednotka b = world.building(10, 10, 0, 1, b_barracks);
    pjednotka p = world.occupant_for(b);
    pjednotka blocker = world.person(11, 11, 1);  // stands on the entrance
    // State 4 is the case that brings the complaint; the same blocker in state 1 later blocks just
    // as well but silently.
    blocker->state = 4;
    add_task(p, 'u');
    choose_unit_action(p);
    EXPECT_EQ(p->inside, b) << "no free entrance";
    EXPECT_EQ(task_letters(p), "u") << "the task stays for the next try";
    EXPECT_EQ(NoExit::said, 1);

    blocker->state = 1;  // a busy unit on the entrance: no complaint
    choose_unit_action(p);
    // The count staying at 1 shows that the second failed try added nothing to the first.
    EXPECT_EQ(NoExit::said, 1);

    // Removing the blocker frees the hex. The crawl mark is set only now, so that the successful
    // exit has to clear it and queue a 'c' task in its place.
    destroy_unit(blocker, false, true);
    p->crawl = 1;
    choose_unit_action(p);
    EXPECT_EQ(p->inside, nullptr);
    EXPECT_EQ(b->occupant_count, 0);
    EXPECT_EQ(p->x, 11);
    EXPECT_EQ(p->y, 11);
    EXPECT_EQ(p->placed, 1);
    EXPECT_EQ(unit_on_hex(11, 11), p);
    EXPECT_EQ(p->crawl, 0);
    EXPECT_EQ(task_letters(p), "c") << "a crawling person lies down again outside";
    // The hooks are global, so they are emptied before another test runs with this counter still
    // attached.
    unit_step_hooks = {};
}

// The letters left behind tell how a task was treated: "uM" means a way out was put in front of
// the kept task, "" that it was dropped, and an unchanged letter that it stays as it was.
TEST(BuildingOccupants, OtherTasksSendThePersonOutFirst) {
    struct Case {
        uint8_t letter;
        // Decides between the two 'e' rows: entering the building he is already in is dropped,
        // while 'e' without a target becomes "ue", out first and then in.
        bool aimed_at_building;
        const char* left;
    };
    const std::vector<Case> cases = {
        {'M', false, "uM"}, {'e', true, ""}, {'e', false, "ue"}, {'^', false, ""}, {'H', false, ""}, {'[', false, "["},
    };
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka b = world.building(10, 10, 0, 1, b_barracks);
        pjednotka p = world.occupant_for(b);
        add_task(p, c.letter, c.aimed_at_building ? b : nullptr);
        choose_action_in_building(p);
        EXPECT_EQ(task_letters(p), c.left) << c.letter;
    }
}

// Two soldiers ask for the sniper class under a limit of 1. The specialist is counted when the
// change starts, not when it ends, so the second is refused although the first is still a soldier
// at that moment.
TEST(BuildingOccupants, ClassChangesCountSpecialistsAtOnce) {
    TestWorld world;
    special_soldier_limit_hook = [](int32_t) { return 1; };
    TestWorld::research(1, tech_LasSight);
    pjednotka b = world.building(10, 10, 0, 1, b_barracks);
    pjednotka first = world.occupant_for(b);
    pjednotka second = world.occupant_for(b);
    // The '!' task carries the wanted class in param1.
    add_task(first, '!')->param1 = class_sniper;
    add_task(second, '!')->param1 = class_sniper;
    choose_action_in_building(first);
    choose_action_in_building(second);
    EXPECT_EQ(first->action, 22);
    EXPECT_EQ(first->action_duration, 100);
    EXPECT_EQ(second->action, 0) << "the first change already fills the limit";
    EXPECT_EQ(side_state[1].specialists, 1);
    // An accepted and a refused change both use up their task, so a refusal is not tried again by
    // itself.
    EXPECT_EQ(first->tasks, nullptr);
    EXPECT_EQ(second->tasks, nullptr);

    // Progress is set to the full duration of 100 by hand, so the change can be finished without
    // running ticks. Only this finish writes the new class.
    first->action_progress = 100;
    finish_unit_action(first);
    EXPECT_EQ(first->class_, class_sniper);
    EXPECT_EQ(first->action, 0);
    special_soldier_limit_hook = nullptr;
}

// A refused change drops its task and starts no action. The class is still soldier in the accepted
// row too, since action 22 has merely begun.
TEST(BuildingOccupants, ClassChangeValuesAndPlacesChecked) {
    struct Case {
        const char* what;
        int32_t kind;
        int32_t param1;
        uint8_t cargo;
        int32_t action;
        const char* left;
    };
    // The values 200 and -1 probe both ends of the class table. In the last row the '!' stays
    // queued behind 'u' and 'e', so the change is taken up again after he has been outside.
    const std::vector<Case> cases = {
        {"soldier to engineer in a depot", b_depot, class_engineer, 0, 22, ""},
        {"engineer in a barracks", b_barracks, class_engineer, 0, 0, ""},
        {"class outside the table", b_barracks, 200, 0, 0, ""},
        {"negative class", b_barracks, -1, 0, 0, ""},
        {"carrying an artefact goes out and back first", b_depot, class_engineer, 4, 0, "ue!"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka b = world.building(10, 10, 0, 1, c.kind);
        pjednotka p = world.occupant_for(b);
        p->cargo_kind = c.cargo;
        add_task(p, '!')->param1 = c.param1;
        choose_action_in_building(p);
        EXPECT_EQ(p->action, c.action) << c.what;
        EXPECT_EQ(task_letters(p), c.left) << c.what;
        EXPECT_EQ(p->class_, class_soldier) << c.what;
    }
}

// The sign of the limit picks the hint, 415 for 1 and 416 for -1, while the number passed to the
// message is 1 in both cases.
TEST(BuildingOccupants, OverTheSpecialistLimitThePlayerIsToldTheLimit) {
    struct Case {
        int32_t limit;
        int32_t text;
    };
    for (const Case& c : std::vector<Case>{{1, 415}, {-1, 416}}) {
        TestWorld world;
        // Static variables are initialised once only, so limit, hints and values are set afresh
        // below for each row.
        static int32_t limit;
        static std::vector<int32_t> hints;
        static std::vector<int32_t> values;
        limit = c.limit;
        hints.clear();
        values.clear();
        your_side = 1;
        special_soldier_limit_hook = [](int32_t) { return limit; };
        presentation_hooks.add_hint_message = [](pjednotka, int32_t text, int32_t, int32_t, int32_t) { hints.push_back(text); };
        game_message_hook = [](std::u16string_view, int32_t, int32_t v2) { values.push_back(v2); };
        // One specialist already fills a limit of 1 or -1, so the sniper change must be refused.
        side_state[1].specialists = 1;
        TestWorld::research(1, tech_LasSight);
        pjednotka p = world.occupant_for(world.building(10, 10, 0, 1, b_barracks));
        add_task(p, '!')->param1 = class_sniper;
        choose_action_in_building(p);
        EXPECT_EQ(p->action, 0);
        EXPECT_EQ(hints, std::vector<int32_t>{c.text});
        EXPECT_EQ(values, std::vector<int32_t>{1}) << "the limit's absolute value";
        special_soldier_limit_hook = nullptr;
        presentation_hooks.add_hint_message = nullptr;
        game_message_hook = nullptr;
    }
}

// Firing out of a building: a breastwork turns its shooter first, other buildings let him face
// the hex at once; out of reach the task goes.
TEST(BuildingOccupants, FiringOutOfABuilding) {
    // '|' aims at a hex and 'A' at a unit. The reach value answers both range hooks, so neither
    // weapon nor distance plays a part here.
    struct Case {
        const char* what;
        int32_t kind;
        uint8_t letter;
        bool reach;
        int32_t action;
        const char* left;
    };
    const std::vector<Case> cases = {
        {"breastwork, hex behind: turn first", b_breastwork, '|', true, 33, "|"},
        {"bunker, hex behind: face it and fire", b_bunker, '|', true, 32, "|"},
        {"breastwork, out of reach", b_breastwork, '|', false, 0, ""},
        {"attack a unit from a barracks", b_barracks, 'A', true, 32, "A"},
        {"attack a unit out of reach", b_barracks, 'A', false, 0, ""},
    };
    for (const Case& c : cases) {
        TestWorld world;
        static bool reach;
        reach = c.reach;
        action_choice_hooks.can_fire_at_hex = [](pjednotka, int32_t, int32_t) { return reach; };
        all_unit_steps.can_attack_target = [](pjednotka, pjednotka) { return reach; };
        pjednotka b = world.building(10, 10, 0, 1, c.kind);
        pjednotka p = world.occupant_for(b, class_soldier);
        // A fixed start direction makes the turn known: from 0 the breastwork shooter needs a turn
        // of duration 3 towards (10, 16).
        p->dir = 0;
        pjednotka enemy = world.person(10, 16, 2);
        // For 'A' only the target is given; the task's hex is left for the code under test to fill
        // in, which is checked further down.
        ttasknode* t = add_task(p, c.letter, c.letter == 'A' ? enemy : nullptr);
        if (c.letter != 'A') {
            t->x = 10;
            t->y = 16;
        }
        choose_action_in_building(p);
        EXPECT_EQ(p->action, c.action) << c.what;
        EXPECT_EQ(task_letters(p), c.left) << c.what;
        if (c.action == 33) {
            EXPECT_EQ(p->action_duration, 3) << c.what;
        }
        if (c.action == 32) {
            EXPECT_EQ(p->dir, hex_direction_to(p->x, p->y, 10, 16)) << c.what;
        }
        if (c.letter == 'A' && c.reach) {
            EXPECT_EQ(t->y, 16) << c.what << ": the task's hex is the target's";
        }
        action_choice_hooks = {};
        // This table is put back to its defaults rather than emptied, unlike the hooks above.
        all_unit_steps = default_all_unit_steps();
    }
}

// Calls the class change directly, without task or action. Cargo and volley start above zero and
// both flags start false, so that each effect can be seen.
TEST(BuildingOccupants, ClassChangeRebuildsPicturesAndAsksForRefresh) {
    TestWorld world;
    static std::vector<pjednotka> rebuilt;
    rebuilt.clear();
    class_change_hooks.rebuild_person_pictures = [](pjednotka p) { rebuilt.push_back(p); };
    pjednotka p = world.occupant_for(world.building(10, 10, 0, 1, b_barracks));
    p->cargo_kind = 1;
    p->volley_left = 3;
    units_changed = false;
    unit_panel_refresh_requested = false;
    change_human_class(p, class_engineer);
    EXPECT_EQ(p->class_, class_engineer);
    EXPECT_EQ(p->cargo_kind, 0);
    EXPECT_EQ(p->volley_left, 0);
    EXPECT_EQ(rebuilt, std::vector<pjednotka>{p});
    EXPECT_TRUE(units_changed);
    EXPECT_TRUE(unit_panel_refresh_requested);
    class_change_hooks = {};
}

}  // namespace
}  // namespace vnta
