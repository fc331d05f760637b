// Task list operations: replacing with the posture kept, copying and moving lists, repeat marks
// and the loop check of waypoint moves.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "world/task_list.hpp"
#include "world/def_tuning.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Flattens the task list into one string, so a single comparison checks order, letters and repeat
// marks together. A '*' belongs to the letter before it: "a*b" is a marked a followed by an
// unmarked b, and a unit without tasks gives "".
std::string letters(const tclovek* u) {
    std::string out;
    for (const ttasknode* n = u->tasks; n; n = n->next) {
        out += static_cast<char>(n->letter);
        if (n->cycle) out += '*';
    }
    return out;
}

// Appends at the tail and fills in only letter and hex. The node is returned so that a test can
// set target or cycle on it in the same statement.
ttasknode* add(pjednotka u, uint8_t letter, int32_t x = 0, int32_t y = 0) {
    ttasknode* n = append_task(u, 1);
    n->letter = letter;
    n->x = x;
    n->y = y;
    return n;
}

TEST(TaskList, SetSingleTaskKeepsPostureChangeFirst) {
    TestWorld world;
    pjednotka p = world.person(5, 5, 1);
    add(p, 'c');
    add(p, 'M', 9, 9);
    p->action = 33;
    // The unit is its own target merely to have a non-null pointer whose clearing can be seen.
    p->attack_target = p;
    ttasknode* node = set_single_task(p, 1);
    node->letter = 'A';
    EXPECT_EQ(letters(p), "cA") << "the lie-down stays first, the order second";
    EXPECT_EQ(p->action, 0);
    EXPECT_EQ(p->attack_target, nullptr);
    EXPECT_EQ(p->state, 1);

    set_single_task(p, 0)->letter = 'M';  // 'c' first again: kept again
    EXPECT_EQ(letters(p), "cM");
    // The counter-example: an 'H' at the front is not a posture change, so it goes with the rest
    // of the list and only the new order remains.
    free_unit_tasks(p);
    add(p, 'H');
    set_single_task(p, 1)->letter = 'M';
    EXPECT_EQ(letters(p), "M");
}

TEST(TaskList, CopyAndMoveTasks) {
    TestWorld world;
    pjednotka a = world.person(5, 5, 1);
    pjednotka b = world.person(7, 5, 1);
    add(a, 'M', 1, 2)->cycle = 1;
    // The target is b, which is also the unit that receives the copies. The pointer is taken over
    // as it stands, so b ends up with a task aimed at itself.
    add(a, 'A')->target = b;
    add(b, 'H');
    copy_tasks(a, b, false);
    EXPECT_EQ(letters(b), "HMA") << "copies come without repeat marks";
    EXPECT_EQ(b->tasks->next->next->target, b);
    // With the last argument true the receiver's list is emptied first, so "HMA" becomes "MA"
    // instead of "HMAMA".
    copy_tasks(a, b, true);
    EXPECT_EQ(letters(b), "MA");
    // Moving appends like a copy but leaves the source empty. A null source, tried below, changes
    // nothing.
    move_tasks(a, b);
    EXPECT_EQ(letters(b), "MAMA");
    EXPECT_EQ(a->tasks, nullptr);
    move_tasks(nullptr, b);
    EXPECT_EQ(letters(b), "MAMA");

    // Onto itself: a copy of the list as it was, once; with clearing nothing changes.
    EXPECT_TRUE(copy_tasks(b, b, false));
    EXPECT_EQ(letters(b), "MAMAMAMA");
    EXPECT_TRUE(copy_tasks(b, b, true));
    EXPECT_EQ(letters(b), "MAMAMAMA");
}

TEST(TaskList, ListsStopAtTheirMaximum) {
    TestWorld world;
    pjednotka a = world.person(5, 5, 1);
    pjednotka b = world.person(7, 5, 1);
    // Each task carries its index as x, so the x of the last node tells how far a cut-off copy
    // got.
    for (int32_t i = 0; i < 600; ++i) add(a, 'M', i, 0);
    EXPECT_EQ(task_count(a), 600);
    EXPECT_FALSE(task_list_full(a));
    EXPECT_FALSE(copy_tasks(a, a, false)) << "only 400 of the 600 copies fit";
    // The explicit limit INT32_MAX lets the count run past unit_task_max if the list had grown too
    // long; a smaller limit would hide that. The 600 originals plus copies 0 to 399 make 1000,
    // hence x = 399 at the end.
    EXPECT_EQ(task_count(a, INT32_MAX), unit_task_max);
    EXPECT_TRUE(task_list_full(a));
    EXPECT_EQ(last_task(a)->x, 399);
    add(b, 'H');
    // The 'H' already in b takes one place, so one of the 1000 tasks finds no room and the result
    // is false, although the list is filled to its maximum.
    EXPECT_FALSE(copy_tasks(a, b, false));
    EXPECT_EQ(task_count(b, INT32_MAX), unit_task_max);
    EXPECT_EQ(task_count(b, 10), 10) << "the count stops at its limit";
    EXPECT_TRUE(copy_tasks(a, b, true)) << "cleared first, the whole list fits";
    EXPECT_EQ(last_task(b)->x, 399);
}

TEST(TaskList, SetCyclesSkipsPersonInsideBuilding) {
    TestWorld world;
    pjednotka depot = world.building(10, 10, 0, 1, b_depot);
    pjednotka inside = world.occupant_for(depot);
    // The same call is made for a person inside a building and for one on the map; only the second
    // gets its tasks marked.
    add(inside, 'M');
    set_task_cycles(inside);
    EXPECT_EQ(letters(inside), "M");
    pjednotka p = world.person(5, 5, 1);
    add(p, 'M');
    add(p, 'a');
    set_task_cycles(p);
    EXPECT_EQ(letters(p), "M*a*");
    clear_task_cycles(p);
    EXPECT_EQ(letters(p), "Ma");
}

// "+" moves to A, B, A make a patrol of three; a further "+" move to C ends it.
TEST(TaskList, WaypointCycleClosedAndEnded) {
    TestWorld world;
    pjednotka p = world.person(5, 5, 1);
    // The move is appended before the check, so close_waypoint_cycle finds the new waypoint
    // already at the end of the list and has to match it against the earlier ones. The result is
    // true only for the move that closes a loop.
    const auto move_to = [&](int32_t x, int32_t y) {
        add(p, 'M', x, y);
        return close_waypoint_cycle(p, x, true, 'M', y);
    };
    EXPECT_FALSE(move_to(10, 10));
    EXPECT_FALSE(move_to(20, 10));
    EXPECT_TRUE(move_to(10, 10));
    // Closing the loop rewrites the letters as well: each 'M' of the loop becomes a marked 'a'.
    // Ending the patrol later removes the marks but leaves the letters as 'a'.
    EXPECT_EQ(letters(p), "a*a*a*");
    EXPECT_FALSE(move_to(30, 10));
    EXPECT_EQ(letters(p), "aaaM") << "appending to a patrol ends it";

    // A non-move task appended to a patrol clears the marks as well.
    free_unit_tasks(p);
    move_to(10, 10);
    move_to(20, 10);
    move_to(10, 10);
    add(p, 'A');
    EXPECT_FALSE(close_waypoint_cycle(p, 0, true, 'A', 0));
    EXPECT_EQ(letters(p), "aaaA");
}

TEST(TaskList, WaypointCycleFromTheMatchOn) {
    TestWorld world;
    pjednotka p = world.person(5, 5, 1);
    add(p, 'H');
    // The fourth move returns to the second hex, (20, 10). The 'H' and the move to (10, 10) lie
    // before the match and keep their letters unmarked; the three nodes from the match to the end
    // become the loop.
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{20, 10}, std::pair{30, 10}, std::pair{20, 10}}) {
        add(p, 'M', x, y);
        close_waypoint_cycle(p, x, true, 'M', y);
    }
    EXPECT_EQ(letters(p), "HMa*a*a*") << "the stretch from the matching hex on repeats";
    // x = 0 and no target: nothing matches.
    free_unit_tasks(p);
    add(p, 'M', 0, 0);
    add(p, 'M', 0, 0);
    EXPECT_FALSE(close_waypoint_cycle(p, 0, true, 'M', 0));
    EXPECT_EQ(letters(p), "MM");
}

TEST(TaskList, ReferencesToADeadUnitAreCleared) {
    TestWorld world;
    pjednotka dead = world.person(5, 5, 2);
    pjednotka a = world.person(10, 10, 1);
    pjednotka follower = world.person(12, 10, 1);
    ttasknode* attack = add(a, 'A');
    attack->target = dead;
    add(a, 'E')->target = dead;
    // This task has no target and so survives; the 'A' is removed because its target is the dead
    // unit, and the 'E' stays because its letter is in the string passed below.
    add(a, 'M');
    a->action_ref = dead;
    a->attack_target = dead;
    // A mode_x of -1 says that mode_y holds a unit id instead of a hex row. With no replacement to
    // follow, both fields must become a real hex again.
    follower->mode_x = -1;
    follower->mode_y = dead->id;
    dead->hp = 0;
    replace_unit_references(dead, nullptr, "E");
    EXPECT_EQ(letters(a), "EM") << "the kept letter stays";
    EXPECT_EQ(a->action_ref, nullptr);
    EXPECT_EQ(a->attack_target, nullptr);
    EXPECT_EQ(follower->mode_x, 12) << "guards its own hex";
    EXPECT_EQ(follower->mode_y, 10);
}

TEST(TaskList, ReferencesMoveToTheReplacement) {
    TestWorld world;
    pjednotka old_unit = world.person(5, 5, 1);
    pjednotka vehicle = world.vehicle(8, 8, 0, 1);
    pjednotka other = world.person(10, 10, 1);
    pjednotka tiger = world.person(14, 14, 0, class_tiger, 0);
    pjednotka follower = world.person(12, 10, 1);
    // One task for each letter, all aimed at the old unit, so the letters whose target was changed
    // can be read off afterwards.
    for (const char letter : std::string("AEOUXlrG")) add(other, static_cast<uint8_t>(letter))->target = old_unit;
    tiger->tamer = old_unit;
    follower->mode_x = -1;
    follower->mode_y = old_unit->id;
    replace_unit_references(old_unit, vehicle);
    std::string retargeted;
    for (const ttasknode* n = other->tasks; n; n = n->next) {
        if (n->target == vehicle) retargeted += static_cast<char>(n->letter);
    }
    EXPECT_EQ(retargeted, "AG") << "E, O, U, X, l and r keep their target";
    EXPECT_EQ(tiger->tamer, vehicle);
    // The follower keeps following: mode_y now carries the id of the replacement.
    EXPECT_EQ(follower->mode_y, vehicle->id);
}

TEST(TaskList, ClearWayRequestsLiveUntilTheLastHolderLetsGo) {
    TestWorld world;
    pjednotka owner = world.person(5, 5, 1);
    pjednotka a = world.person(7, 5, 1);
    pjednotka b = world.person(9, 5, 1);
    tclearwayrequest* first = new_request(owner);
    tclearwayrequest* second = new_request(owner);
    EXPECT_EQ(owner->request, second) << "linked at the front";
    EXPECT_EQ(second->next, first);
    // Holders are counted by hand here: each unit that points at the request through serve_for
    // must add one, or the request would be freed while still in use.
    for (pjednotka u : {a, b}) {
        u->serve_for = first;
        ++first->holders;
    }
    clear_unit_task_owners(owner);  // the owner goes; nobody holds the second one
    EXPECT_EQ(owner->request, nullptr);
    // Two holders remain, so the request outlives its owner and merely loses the pointer to it.
    EXPECT_EQ(first->owner, nullptr);
    release_request(a);
    EXPECT_EQ(a->serve_for, nullptr);
    EXPECT_EQ(first->holders, 1);
    // The pointer first is dangling after this call and must not be read again, which is why only
    // b is checked.
    release_request(b);  // the last holder frees it (the sanitizer checks)
    EXPECT_EQ(b->serve_for, nullptr);
}

TEST(TaskList, DropCurrentTask) {
    // Without force, a marked first task moves to the tail if its letter may repeat; with force it
    // is dropped in spite of its mark.
    struct Case {
        const char* list;  // letters; '*' after a letter marks it part of a cycle
        bool force;
        const char* after;
    } cases[] = {
        {"a*b*c*", false, "b*c*a*"},  // a patrol goes round
        {"a*b*c*", true, "b*c*"},
        {"a*", false, "a*"},           // alone it stays
        {"ab", false, "b"},
        {"^*b*", false, "b*"},         // one-shot letters never go round
        {"_*b*", false, "b*"},
        {"x*b*", false, "b*"},
        {"~*b*", false, "b*"},
        {"", false, ""},
    };
    // The tuning value is global and outlives each TestWorld, so it is put back after the loop for
    // the tests that follow.
    const int32_t saved_base = def_micrologic.nervousness.base;
    for (const Case& c : cases) {
        TestWorld world;
        def_micrologic.nervousness.base = 5;
        pjednotka v = world.vehicle(5, 5, 0, 1);
        for (const char* l = c.list; *l; ++l) {
            if (*l == '*') continue;
            // The mark is read from the character after the letter. For the last letter this reads
            // the terminating zero, which counts as unmarked.
            add(v, static_cast<uint8_t>(*l))->cycle = l[1] == '*';
        }
        // The fields start with values that differ from the expected ones, so a reset that did not
        // happen would show.
        v->state_tick = 300;
        v->task_memo = {4, 4};
        v->tree = 1;
        drop_current_task(v, c.force);
        EXPECT_EQ(letters(v), c.after) << c.list << " " << c.force;
        // For an empty list only the unchanged list is checked, not the resets.
        if (*c.list) {
            // The tick restarts from the nervousness base set above, 5, and not from 0.
            EXPECT_EQ(v->state_tick, 5) << c.list;
            EXPECT_EQ(v->task_memo[0], -1);
            EXPECT_EQ(v->task_memo[1], -1);
            EXPECT_EQ(v->tree, 0);
        }
    }
    def_micrologic.nervousness.base = saved_base;
}

}  // namespace
}  // namespace vnta
