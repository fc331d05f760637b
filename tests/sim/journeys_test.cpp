// Journey tasks: planning within the search credits, stepping through a plan, giving up, and the
// arrival checks and working actions that end a journey.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/language_texts.hpp"
#include "sim/job_search.hpp"
#include "path/search_state.hpp"
#include "world/game_screen_state.hpp"
#include "game/headless_run.hpp"
#include "sim/journeys.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/terrain_data.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "sim/weapon_links.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_tuning.hpp"
#include "world/unit_predicates.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {
namespace {

using test::add_task;
using test::task_letters;
using test::TestWorld;

// Side texts shown to the player, by number.
constexpr int32_t watched_texts[] = {445, 446, 449, 455, 456, 457, 458, 459};

// Fixture for the journey tests. It tunes globals for the test's length and records the messages
// shown. The member w is declared first, so the world exists before the saved copies are taken,
// and the destructor's body puts the globals back while that world still stands. Tests give a unit
// an order, run a step and then read the unit's fields.
class Journeys : public ::testing::Test {
protected:
    Journeys() : saved_micrologic_(def_micrologic), saved_overrides_(lang_overrides) {
        def_micrologic.searching.max_job = 500;
        def_micrologic.searching.subst_target_count = 0;
        def_micrologic.searching.min_plan = 65536;
        // The three waits get different lengths, so a waiting unit's action_duration tells which
        // one was used: the attack test reads 7 as "cannot" and 11 as "attack".
        def_micrologic.waiting.cannot = 7;
        def_micrologic.waiting.attack = 11;
        def_micrologic.waiting.follow = 13;
        search_credits = 2000;
        credits_out_unit = 0;
        game_tick = 1;
        prepare_map_terrain();
        // Each watched text is replaced by a marker such as "T457", which lets shown() recognise
        // it by number whatever the real wording is.
        for (int32_t n : watched_texts) lang_overrides.items.push_back({n, u"T" + to_u16(n)});
        // The hook holds a pointer to this fixture, so the destructor has to clear it; a message
        // sent later would otherwise write into a destroyed vector.
        game_message_hook = [this](std::u16string_view text, int32_t, int32_t) { texts_.emplace_back(text); };
    }
    ~Journeys() override {
        def_micrologic = saved_micrologic_;
        lang_overrides = saved_overrides_;
        game_message_hook = nullptr;
        // Tests may swap single entries of this table, as the attack test does with
        // can_attack_target; the whole table is rebuilt so that no replacement reaches the next
        // test.
        all_unit_steps = default_all_unit_steps();
        game_tick = 0;
    }

    // Widens the decimal digits one by one, which is enough because they are plain ASCII: 457
    // becomes u"457".
    static std::u16string to_u16(int32_t n) {
        std::u16string s;
        for (char c : std::to_string(n)) s += static_cast<char16_t>(c);
        return s;
    }
    // Compares the whole text, not a part of it. The list is never emptied during a test, so a
    // text once shown stays "shown" and a later check cannot tell which step sent it.
    bool shown(int32_t n) const {
        for (const auto& t : texts_)
            if (t == u"T" + to_u16(n)) return true;
        return false;
    }

    // A person who can walk (the unit statistics would give it its speed).
    pjednotka person(int32_t x, int32_t y, uint8_t side, uint8_t cls = class_soldier) {
        pjednotka p = w.person(x, y, side, cls);
        p->speed = 10;
        return p;
    }

    // Writes x and y after the task is added, so an order given only a target holds 0, 0 as its
    // hex. The node is returned for callers that must also set param1, as building and crate
    // orders do.
    static ttasknode* order(pjednotka u, uint8_t letter, int32_t x = 0, int32_t y = 0, pjednotka target = nullptr) {
        ttasknode* t = add_task(u, letter, target);
        t->x = x;
        t->y = y;
        return t;
    }
    // One journey step with the credits of a fresh tick.
    static void step(pjednotka u) {
        // Refilled on each call, so an expensive search in one step cannot starve the next. Tests
        // about the credits themselves call journey_step directly instead.
        search_credits = 2000;
        journey_step(u);
    }
    // The step in progress is done: the unit stands on its move hex, idle.
    static void finish_step(pjednotka u) {
        // Comes before x, y and dir change, while the unit's fields still describe the hexes it
        // holds; Place_unit then enters it at the new position.
        vacate_hexes_at_position(u, false);
        // A unit that is not moving keeps its position, and only its action is cleared.
        if (u->moving) {
            u->x = u->move_x;
            u->y = u->move_y;
            u->dir = u->move_dir;
            u->moving = 0;
        }
        u->action = 0;
        Place_unit(u, false);
    }

    TestWorld w;
    tmicrologic saved_micrologic_;
    TLang saved_overrides_;
    std::vector<std::u16string> texts_;
};

// With the credits at -1, a unit without a plan cannot search: it waits one tick (action 9) and
// its id goes into credits_out_unit. A unit with plan digits left still walks, since that needs no
// search.
TEST_F(Journeys, NegativeCreditsMakeAPlanlessUnitWaitAndServeItFirst) {
    pjednotka a = person(5, 5, 1);
    pjednotka b = person(8, 5, 1);
    order(a, 'M', 20, 5);
    order(b, 'M', 20, 8);
    b->plan = 0x22;  // still has steps of an earlier plan
    search_credits = -1;
    // Called directly, because step() would refill the credits and the shortage would be gone.
    journey_step(a);
    EXPECT_EQ(a->action, 9);
    EXPECT_EQ(a->action_duration, 1);
    EXPECT_EQ(credits_out_unit, a->id);
    EXPECT_EQ(search_credits, -1);  // no search was run
    journey_step(b);
    EXPECT_GE(b->action, 1);
    EXPECT_LE(b->action, 6);
    // One hex digit of 0x22 was used up, which leaves 0x2.
    EXPECT_EQ(b->plan, 0x2);
    EXPECT_EQ(credits_out_unit, a->id);  // the first unit keeps its turn
}

// A plan is a number whose lowest hex digit is the next step: 0x0321 gives 1 and leaves 0x032,
// then 2 and leaves 0x03, then 3 and leaves 0. At 0 the next call has to search again.
TEST_F(Journeys, PlanDigitsAreTakenOneStepAtATimeThenSearchedAgain) {
    pjednotka u = person(10, 10, 1);
    order(u, 'M', 30, 10);
    u->plan = 0x0321;
    const std::vector<int32_t> plans{0x032, 0x03, 0};
    for (int32_t expected : plans) {
        const int32_t credits = search_credits;
        journey_step(u);
        EXPECT_EQ(u->plan, expected);
        EXPECT_GE(u->action, 1);
        EXPECT_EQ(search_credits, credits);  // walking a plan costs no search
        // Clears the action and moves the unit, so the next round's check on action sees a newly
        // started step and not the one left over.
        finish_step(u);
    }
    // The target lies 20 columns away and only three steps were walked, so the order is still open
    // when the plan runs out.
    const int32_t credits = search_credits;
    journey_step(u);
    EXPECT_LT(search_credits, credits);  // used up: planned again
    EXPECT_GT(u->action, 0);
    EXPECT_EQ(task_letters(u), "M");
}

// The first failure stores its tick, 100, in expire_stops_to_attack. At tick 240 exactly 140 ticks
// have passed and the order is kept; at 241 it is 141, so the order is dropped and the field goes
// back to 0.
TEST_F(Journeys, FailedSearchesAreGivenUpAfter140Ticks) {
    pjednotka u = person(10, 10, 1);
    // Closes the six hexes around the target, and then the target itself, so no search can reach
    // it. The table is indexed by row first, then column.
    for (int32_t d = 0; d < 6; ++d) hex_rows[30 + hex_dy[d]][30 + hex_dx[d]].closed = 1;
    hex_rows[30][30].closed = 1;
    order(u, 'M', 30, 30);
    u->plan_flag = 1;
    game_tick = 100;
    step(u);
    EXPECT_EQ(task_letters(u), "M");
    EXPECT_EQ(u->expire_stops_to_attack, 100);
    EXPECT_TRUE(shown(457));
    game_tick = 240;
    step(u);
    EXPECT_EQ(task_letters(u), "M");
    game_tick = 241;
    step(u);
    EXPECT_EQ(task_letters(u), "");
    EXPECT_EQ(u->expire_stops_to_attack, 0);
}

TEST_F(Journeys, FailedJobSearches) {
    // '~' that finds nothing is dropped and counted; '^' becomes 'a' and walks the ordinary way.
    pjednotka seeker = person(10, 10, 1);
    // The order has neither a target nor a hex, so once the search comes back empty there is
    // nothing left to walk to.
    order(seeker, '~');
    step(seeker);
    EXPECT_EQ(task_letters(seeker), "");
    EXPECT_EQ(seeker->failed_seeks, 1);

    pjednotka mover = person(10, 14, 1);
    // Unlike the order above, this one carries a hex, so the unit still has somewhere to go after
    // the search fails.
    order(mover, '^', 20, 14);
    step(mover);
    EXPECT_EQ(task_letters(mover), "a");
    EXPECT_GT(mover->action, 0);
}

// The engineer is put on the first hex of the building's surroundings, already within reach, so a
// single step must start action 20, the repair. The unchanged column shows that it did not walk
// first.
TEST_F(Journeys, EngineerRepairsAtOnceBesideADamagedBuilding) {
    pjednotka b = w.building(20, 20, 0, 1, b_workshop);
    b->hp = 600;
    const tshapeitem o = b->surroundings->items[0];
    pjednotka eng = person(b->x + o.x, b->y + o.y, 1, class_engineer);
    order(eng, '~');
    step(eng);
    EXPECT_EQ(eng->action, 20);
    EXPECT_EQ(eng->x, b->x + o.x);
}

TEST_F(Journeys, ASmallBuilderVehicleWorksFromBesideItsTarget) {
    // A one-hex site and a damaged one-hex building: nothing of them lies two or three hexes
    // from a vehicle standing beside them.
    def_buildings.buildings[test::test_btype(b_oil_mine)].shape.items = {{0, 0}};
    // Without this the building would still have entrance hexes outside its single hex, and a
    // vehicle could find its place through them.
    def_buildings.buildings[test::test_btype(b_oil_mine)].entrances.items.clear();
    struct Case {
        const char* what;
        uint8_t letter;
        uint8_t size;      // footprint kind of the crane
        int32_t distance;  // hexes east of the building, facing it
        int32_t action;    // the work it starts: 19 help to build, 20 repair
    };
    const Case cases[] = {{"one hex, beside the site", 'h', 1, 1, 19},
                          {"two hexes, beside the site", 'h', 2, 1, 19},
                          {"two hexes, away from the site", 'h', 2, 4, 19},
                          {"two hexes, beside a damaged building", 'o', 2, 1, 20}};
    int32_t x = 8;
    for (const Case& c : cases) {
        pjednotka b = w.building(x, 12, 0, 1, b_oil_mine);
        if (c.letter == 'h') {
            // Makes the building a site at the very start of its construction: action 18, progress
            // 1 of 1000 and one hit point. The long duration keeps it from being finished while
            // the crane approaches.
            b->action = 18;
            b->action_duration = 1000;
            b->action_progress = 1;
            b->hp = 1;
            b->max_hp = 1;
        } else {
            b->hp = 600;
        }
        test::VehicleMake make;
        make.weapon = us_crane;
        make.control = control_computer;
        make.size = c.size;
        // Direction 4 is opposite to 1, which is east, so the crane looks west at the building and
        // the second hex of a two-hex crane lies behind it, away from the target.
        pjednotka crane = w.vehicle(x + c.distance, 12, 4, 1, make);
        crane->speed = 10;
        crane->speed_constant = 5;
        add_task(crane, c.letter, b);
        // Ends when the work starts or the task is gone, and after 20 steps at the latest, so a
        // crane that never arrives fails the checks below instead of hanging the test. Only
        // actions 1 to 8 are moves that have to be finished by hand; finishing others would wipe
        // out the work just started.
        for (int32_t i = 0; i < 20 && crane->action != c.action && crane->tasks; ++i) {
            step(crane);
            if (crane->action >= 1 && crane->action <= 8) finish_step(crane);
        }
        EXPECT_EQ(crane->action, c.action) << c.what;
        EXPECT_EQ(crane->action_ref, b) << c.what;
        EXPECT_EQ(task_letters(crane), std::string(1, static_cast<char>(c.letter))) << c.what;
        EXPECT_EQ(hex_distance(crane->x, crane->y, b->x, b->y), 1) << c.what;
        // Nine columns keep the cases apart: the crane that starts farthest stands four columns
        // east of its building with its second hex at five, still short of the next one.
        x += 9;
    }
}

TEST_F(Journeys, APersonWalksUpToASmallVehicleAndStepsIntoIt) {
    struct Case {
        uint8_t size;   // footprint kind of the vehicle, which faces east
        int32_t from;   // the person's column, on the vehicle's row
    };
    int32_t y = 10;
    // Both people start six columns from the vehicle, the first to its west on row 10 and the
    // second to its east on row 20.
    for (const Case c : {Case{1, 14}, Case{2, 26}}) {
        // The loop below ends when driver_tick equals this tick, so the value must differ from
        // what a vehicle holds before anyone gets in.
        game_tick = 50;
        pjednotka v = w.vehicle(20, y, 1, 1);
        // The vehicle was already placed with its default footprint, so its hexes are given up and
        // taken again to make the map agree with the new size.
        v->footprint_kind = c.size;
        vacate_hexes_at_position(v, false);
        Place_unit(v, false);
        pjednotka p = person(c.from, y, 1, class_mechanic);
        add_task(p, 'E', v);
        for (int32_t i = 0; i < 20 && v->driver_tick != game_tick; ++i) {
            step(p);
            // The step that gets in is left unfinished on purpose: the person must still stand
            // beside the vehicle, with move_x and move_y pointing at it, for the checks that
            // follow.
            if (v->driver_tick != game_tick && p->action >= 1 && p->action <= 8) finish_step(p);
        }
        // The step that gets in has begun: from beside the vehicle's own hex, towards it.
        EXPECT_EQ(v->driver_tick, game_tick) << "size " << int(c.size) << " " << task_letters(p);
        EXPECT_EQ(hex_distance(p->x, p->y, v->x, v->y), 1) << "size " << int(c.size);
        EXPECT_EQ(p->move_x, v->x) << "size " << int(c.size);
        EXPECT_EQ(p->move_y, v->y) << "size " << int(c.size);
        y += 10;
    }
}

TEST_F(Journeys, AttackWaitsByWhetherTheTargetCanBeAttacked) {
    pjednotka enemy = person(12, 10, 2);
    pjednotka soldier = person(11, 10, 1);
    test::VehicleMake armed;
    armed.weapon = 2;
    pjednotka tank = w.vehicle(11, 14, 0, 1, armed);
    w.driver_for(tank);
    // Neither search finds a way to stand on (the enemy is beside them or unreachable): they wait.
    for (bool can : {false, true}) {
        // Neither lambda captures anything, so both convert to the same plain function pointer
        // type, which the conditional needs to have a common type.
        all_unit_steps.can_attack_target = can ? [](pjednotka, pjednotka) { return true; }
                                               : [](pjednotka, pjednotka) { return false; };
        // The second round starts from the same state as the first: no old order, no plan and no
        // action.
        free_unit_tasks(tank);
        order(tank, 'A', 0, 0, enemy);
        tank->plan = 0;
        tank->action = 0;
        step(tank);
        // The duration is checked only if the tank waits; another action gives action_duration a
        // different meaning.
        if (tank->action == 9) {
            EXPECT_EQ(tank->action_duration, can ? 11 : 7);
        }
    }
    all_unit_steps.can_attack_target = [](pjednotka, pjednotka) { return false; };
    order(soldier, 'A', 0, 0, enemy);
    step(soldier);
    EXPECT_EQ(soldier->action, 9);
    // The soldier stands right beside the enemy, but the replaced check says it cannot attack, so
    // it gets the "cannot" wait of 7.
    EXPECT_EQ(soldier->action_duration, 7);
    EXPECT_EQ(soldier->state, 2);
}

// With room for one person, the first enters and its order ends. The second is refused with text
// 456, loses its order as well and stays outside.
TEST_F(Journeys, EnteringABuilding) {
    def_buildings.buildings[test::test_btype(b_barracks)].persons = 1;
    pjednotka b = w.building(20, 20, 0, 1, b_barracks);
    const tshapeitem e = b->entrances->items[0];
    pjednotka first = person(b->x + e.x, b->y + e.y, 1);
    order(first, 'e', 0, 0, b);
    step(first);
    ASSERT_EQ(b->occupant_count, 1);
    // Occupants are counted from 1, so the first person is at index 1, not 0.
    EXPECT_EQ(b->occupants[1], first);
    EXPECT_EQ(first->inside, b);
    EXPECT_EQ(task_letters(first), "");

    pjednotka second = person(b->x + e.x, b->y + e.y, 1);
    order(second, 'e', 0, 0, b);
    step(second);
    EXPECT_EQ(b->occupant_count, 1);
    EXPECT_TRUE(shown(456));
    EXPECT_EQ(task_letters(second), "");
    EXPECT_EQ(second->inside, nullptr);
}

TEST_F(Journeys, EnteringADoubleLaserBuildingLinksItsBeams) {
    def_buildings.buildings[test::test_btype(b_barracks)].persons = 1;
    pjednotka b = w.building(20, 20, 0, 1, b_barracks);
    b->turret_weapon = us_double_laser;
    test::VehicleMake make;
    make.weapon = us_double_laser;
    pjednotka v = w.vehicle(20, 30, 0, 1, make);
    w.driver_for(v);
    link_double_lasers(v);  // the building is not crewed yet
    // Partner 0 means no link. As linking has just been tried without success, the link found at
    // the end must come from the person entering.
    EXPECT_EQ(b->laser_links[0].partner, 0);
    const tshapeitem e = b->entrances->items[0];
    pjednotka p = person(b->x + e.x, b->y + e.y, 1);
    order(p, 'e', 0, 0, b);
    step(p);
    ASSERT_EQ(p->inside, b);
    EXPECT_EQ(b->laser_links[0].partner, v->id);  // kept by the lower id
}

// The person is not kept as an occupant although the building has room for five: it is taken off
// the map, its hex becomes free, and the building starts action 56.
TEST_F(Journeys, AnEonTakesThePersonOffTheMap) {
    def_buildings.buildings[test::test_btype(b_eon)].persons = 5;
    pjednotka eon = w.building(20, 20, 0, 0, b_eon);
    const tshapeitem e = eon->entrances->items[0];
    pjednotka p = person(eon->x + e.x, eon->y + e.y, 1);
    order(p, 'e', 0, 0, eon);
    step(p);
    EXPECT_EQ(p->placed, 0);
    EXPECT_EQ(eon->action, 56);
    EXPECT_EQ(eon->action_duration, 50);
    EXPECT_EQ(eon->occupant_count, 0);
    EXPECT_EQ(unit_on_hex(eon->x + e.x, eon->y + e.y), nullptr);
}

TEST_F(Journeys, TeleportingAPerson) {
    pjednotka tp = w.building(20, 20, 0, 1, b_teleport);
    const tshapeitem e = tp->entrances->items[0];
    pjednotka p = person(tp->x + e.x, tp->y + e.y, 1);
    order(p, 'q', 0, 0, tp);
    step(p);
    EXPECT_TRUE(shown(449));  // no exit yet
    EXPECT_NE(p->action, 46);

    tp->teleport_exit_x = 30;
    tp->teleport_exit_y = 30;
    // No new order is given: the one refused for lack of an exit was kept, and it works as soon as
    // the exit is set.
    step(p);
    EXPECT_EQ(p->action, 46);
    EXPECT_EQ(tp->action, 48);
    // The teleport stays busy longer than the person's own action, by 35 for each point of the
    // upgrade value: a value of 2 would add 70.
    EXPECT_EQ(tp->action_duration, upgrade_value(41, 1) * 35 + p->action_duration);
    EXPECT_EQ(task_letters(p), "");
}

// A task goes only if both its letter is 't' and its target is this vehicle. So 'M' aimed at v and
// 't' aimed at the other vehicle stay. The tasks removed are the first in one list and the last in
// the other, which covers relinking at both ends.
TEST_F(Journeys, PushingTasksAimedAtATeleportedVehicleAreCleared) {
    pjednotka v = w.vehicle(10, 10, 0, 1);
    pjednotka other = w.vehicle(20, 10, 0, 1);
    pjednotka a = person(14, 14, 1);
    pjednotka b = person(16, 16, 1);
    order(a, 't', 0, 0, v);
    order(a, 'M', 0, 0, v);
    order(a, 't', 0, 0, other);
    order(b, 'M', 3, 3);
    order(b, 't', 0, 0, v);
    clear_push_tasks_aimed_at(v);
    EXPECT_EQ(task_letters(a), "Mt");
    EXPECT_EQ(a->tasks->target, v);
    EXPECT_EQ(a->tasks->next->target, other);
    EXPECT_EQ(task_letters(b), "M");
}

TEST_F(Journeys, CratesAreTakenAndDelivered) {
    pjednotka eng = person(10, 10, 1, class_engineer);
    eng->dir = 1;
    pjednotka crate = w.crate(10 + hex_dx[1], 10 + hex_dy[1], mat_cans, 2);
    // For a crate order, param1 names the material wanted.
    order(eng, 'C', crate->x, crate->y)->param1 = mat_cans;
    step(eng);
    EXPECT_EQ(eng->cargo_kind, mat_cans);
    // One crate holds 10 units: the cargo gains 10 while the pile goes from 2 to 1.
    EXPECT_EQ(eng->cargo_amount, 10);
    EXPECT_EQ(crate->amount, 1);
    EXPECT_EQ(eng->action, 9);
    EXPECT_EQ(eng->action_duration, 10);

    pjednotka depot = w.building(20, 20, 0, 1, b_depot);
    const int32_t base = w.base(1, 100, 100, depot);
    const tshapeitem e = depot->entrances->items[0];
    // Standing on the entrance, the carrier can deliver within a single step. All 10 units go into
    // the base's pool, its hands are empty and the order ends.
    pjednotka carrier = person(depot->x + e.x, depot->y + e.y, 1, class_engineer);
    carrier->cargo_kind = mat_oil;
    carrier->cargo_amount = 10;
    order(carrier, 'v', 0, 0, depot);
    step(carrier);
    EXPECT_EQ(base_pool(base)->oil, 10);
    EXPECT_EQ(carrier->cargo_kind, mat_none);
    EXPECT_EQ(carrier->action_duration, 20);
    EXPECT_EQ(task_letters(carrier), "");
}

// Loading moves 10 of the 35 cans to the carrier and leaves 25. The carrier remembers the depot it
// loaded at in transport and gets a 'v' order for the depot at the other end of the route.
TEST_F(Journeys, LoadingAtADepotFollowsItsRoute) {
    pjednotka depot = w.building(20, 20, 0, 1, b_depot);
    pjednotka other = w.building(30, 20, 0, 1, b_depot);
    const int32_t base = w.base(1, 100, 100, depot);
    base_pool(base)->cans = 35;
    depot->transport = other;
    depot->cargo_kind = 5;
    const tshapeitem e = depot->entrances->items[0];
    pjednotka carrier = person(depot->x + e.x, depot->y + e.y, 1, class_engineer);
    order(carrier, '<', 0, 0, depot);
    step(carrier);
    EXPECT_EQ(carrier->cargo_kind, mat_cans);
    EXPECT_EQ(carrier->cargo_amount, 10);
    EXPECT_EQ(base_pool(base)->cans, 25);
    EXPECT_EQ(carrier->transport, depot);
    // Only the first letter is compared, since other orders may follow the delivery.
    ASSERT_EQ(task_letters(carrier).substr(0, 1), "v");
    EXPECT_EQ(carrier->tasks->target, other);
}

// Where a vehicle of one or two hexes stands in reach of a depot: on its entrance or on a hex
// beside it, the way the search sends it there; two hexes out it is not.
TEST(JourneysReach, SmallVehiclesLoadAndRefuelOnTheEntranceOrBesideADepot) {
    enum Where { entrance, beside, two_out };
    struct Case {
        uint8_t size;
        Where where;
        uint8_t letter;
        bool reached;
    };
    const std::vector<Case> cases = {
        {1, entrance, '<', true}, {2, entrance, '<', true}, {1, beside, '<', true},  {2, beside, '<', true},
        {1, two_out, '<', false}, {1, entrance, 'X', true}, {2, beside, 'X', true}, {2, two_out, 'X', false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(1, static_cast<char>(c.letter)) + " size " + std::to_string(c.size) +
                                 " where " + std::to_string(c.where);
        // Each case has a world of its own, so a depot's stock or a vehicle from one case cannot
        // affect another. Outside the fixture, the terrain, tick and credits have to be set here
        // by hand.
        TestWorld w;
        prepare_map_terrain();
        game_tick = 1;
        pjednotka depot = w.building(20, 20, 0, 1, b_depot);
        const int32_t base = w.base(1, 100, 100, depot);
        // There is stock for both letters, so a vehicle that gets nothing was out of reach and not
        // facing an empty depot.
        base_pool(base)->cans = 50;
        base_pool(base)->oil = 5;
        depot->cargo_kind = mat_cans;
        const tshapeitem e = depot->entrances->items[0];
        // Counts the entrances as well as the hexes the depot occupies, because an entrance can be
        // free on the map and still belong to it.
        const auto depot_hex = [&](int32_t x, int32_t y) {
            if (unit_on_hex(x, y) == depot) return true;
            for (const tshapeitem& i : depot->entrances->items)
                if (depot->x + i.x == x && depot->y + i.y == y) return true;
            return false;
        };
        // The vehicle's hex, and a facing that keeps a second hex off the depot.
        int32_t vx = 0, vy = 0, dir = -1;
        // Tries the six directions around the depot until a hex and a facing fit. For the entrance
        // case the hex is the same each time and only the facing is searched.
        for (size_t d = 0; d < 6 && dir < 0; ++d) {
            int32_t x = depot->x + e.x, y = depot->y + e.y;
            if (c.where == beside) {
                x = depot->x + hex_dx[d];
                y = depot->y + hex_dy[d];
                if (depot_hex(x, y)) continue;
            } else if (c.where == two_out) {
                x = depot->x + 2 * hex_dx[d];
                y = depot->y + 2 * hex_dy[d];
                // Two hexes out in a straight line can still touch a depot of several hexes or its
                // entrance, so a hex is rejected if it or one of its neighbours belongs to the
                // depot.
                bool near = depot_hex(x, y);
                for (size_t k = 0; k < 6; ++k) near = near || depot_hex(x + hex_dx[k], y + hex_dy[k]);
                if (near) continue;
            }
            for (int32_t f = 0; f < 6 && dir < 0; ++f) {
                // The second hex lies opposite the facing: facing 0 puts it in direction 3, facing
                // 4 in direction 1. A facing that would lay it on the depot is skipped.
                const int32_t b = (f + 3) % 6;
                if (c.size == 2 && depot_hex(x + hex_dx[static_cast<size_t>(b)], y + hex_dy[static_cast<size_t>(b)])) continue;
                vx = x;
                vy = y;
                dir = f;
            }
        }
        // Stops here if no spot was found, since dir would then still be -1 and the vehicle's
        // position meaningless.
        ASSERT_GE(dir, 0) << what;
        pjednotka v = w.vehicle(vx, vy, static_cast<uint8_t>(dir), 1, {.weapon = us_cargo_bay, .size = c.size});
        ASSERT_EQ(unit_on_hex(vx, vy), v) << what;
        w.driver_for(v);
        // Starts empty, so fuel above 0 after the step can only have come from the depot.
        v->fuel = 0;
        ttasknode* t = add_task(v, c.letter, depot);
        t->x = depot->x;
        t->y = depot->y;
        search_credits = 2000;
        // A single step is enough for a vehicle in reach; one that has to drive first gets nothing
        // yet.
        journey_step(v);
        if (c.letter == '<') {
            EXPECT_EQ(v->cargo[mat_cans] > 0, c.reached) << what;
        }
        else EXPECT_EQ(v->fuel > 0, c.reached) << what;
        game_tick = 0;
    }
}

TEST_F(Journeys, RefuellingFromADepotAndFromAVehicle) {
    pjednotka depot = w.building(20, 20, 0, 1, b_depot);
    const int32_t base = w.base(1, 100, 100, depot);
    base_pool(base)->oil = 5;
    const tshapeitem e = depot->entrances->items[0];
    pjednotka car = w.vehicle(depot->x + e.x, depot->y + e.y, 0, 1);  // on the entrance
    w.driver_for(car);
    car->fuel = 0;
    car->out_of_fuel = 1;
    order(car, 'X', 0, 0, depot);
    step(car);
    // One unit of oil gives 3334 fuel: the pool drops from 5 to 4 here, and the engineer's cargo
    // from 10 to 9 below.
    EXPECT_EQ(car->fuel, 3334);
    EXPECT_EQ(car->out_of_fuel, 0);
    EXPECT_EQ(base_pool(base)->oil, 4);

    test::VehicleMake seven;
    seven.size = 3;
    pjednotka stranded = w.vehicle(5, 5, 0, 1, seven);
    stranded->fuel = 0;
    stranded->out_of_fuel = 1;
    // Footprint kind 3 covers more than the vehicle's own hex, so the place beside it is two rows
    // from (5, 5) and not next to it.
    pjednotka giver = person(6, 7, 1, class_engineer);  // beside it, where a person boards
    giver->cargo_kind = mat_oil;
    giver->cargo_amount = 10;
    order(giver, 'O', 0, 0, stranded);
    step(giver);
    EXPECT_EQ(stranded->fuel, 3334);
    EXPECT_EQ(stranded->out_of_fuel, 0);
    EXPECT_EQ(giver->cargo_amount, 9);
}

TEST_F(Journeys, BuildingADepotKeepsItsDistanceAndUsesTheCrates) {
    tdefbuilding& def = def_buildings.buildings[test::test_btype(b_depot)];
    // The depot costs 20 cans, exactly what two crates of 10 hold, so the site can be paid for
    // from the ground alone.
    def.costs = {0, 20, 0, 0};
    def.build_time = 10;
    pjednotka old_depot = w.building(10, 10, 0, 1, b_depot);
    w.base(1, 100, 100, old_depot);
    // The builders stand beside the planned footprint (the site's hex, east and south-east of it).
    pjednotka near = person(19, 12, 1, class_engineer);
    ttasknode* t = order(near, 'B', 20, 12);
    t->param1 = test::test_btype(b_depot);
    step(near);
    // The site at (20, 12) is too close to the depot at (10, 10): text 458 is shown, and the order
    // is dropped rather than kept for another try.
    EXPECT_TRUE(shown(458));
    EXPECT_EQ(task_letters(near), "");

    // Far away, paid by the two crates lying on the site.
    w.crate(37, 30, mat_cans, 1);
    w.crate(36, 31, mat_cans, 1);
    pjednotka builder = person(35, 30, 1, class_engineer);
    builder->plan_flag = 1;
    t = order(builder, 'B', 36, 30);
    t->param1 = test::test_btype(b_depot);
    step(builder);
    const pjednotka site = unit_on_hex(36, 30);
    ASSERT_TRUE(is_building(site)) << task_letters(builder);
    EXPECT_EQ(site->action, 18);
    EXPECT_EQ(site->hp, 1);
    // The builder's 'B' order has turned into 'h', help to build, aimed at the new site.
    EXPECT_EQ(task_letters(builder), "h");
    EXPECT_EQ(builder->tasks->target, site);
    EXPECT_EQ(unit_on_hex(35, 30), builder);  // it keeps its place beside the new building
    // A new depot makes a base of its own; another building joins the base it is built in.
    EXPECT_GT(site->base, 0);
    EXPECT_NE(site->base, old_depot->base);
    pjednotka worker = person(13, 12, 1, class_engineer);
    t = order(worker, 'B', 14, 12);
    t->param1 = test::test_btype(b_workshop);
    step(worker);
    const pjednotka workshop = unit_on_hex(14, 12);
    ASSERT_TRUE(is_building(workshop)) << task_letters(worker);
    EXPECT_EQ(workshop->base, old_depot->base);
}

TEST_F(Journeys, TakingACrateClearsAVehiclesTaskSource) {
    test::VehicleMake make;
    make.weapon = us_cargo_bay;
    make.size = 3;  // takes crates from behind its rear
    pjednotka v = w.vehicle(20, 20, 0, 1, make);
    v->plan_flag = 1;
    // The vehicle faces direction 0, so its rear is direction 3. The crates lie two hexes out
    // because its own footprint covers the first. With five of them one step cannot use up the
    // pile, so the order stays.
    pjednotka crate = w.crate(20 + 2 * hex_dx[3], 20 + 2 * hex_dy[3], mat_cans, 5);
    order(v, 'C', crate->x, crate->y)->param1 = mat_cans;
    v->tree = 1;
    step(v);
    EXPECT_EQ(v->cargo[mat_cans], 10);
    EXPECT_EQ(task_letters(v), "C");  // it goes on taking
    EXPECT_EQ(v->tree, 0);
}

// The builder's reserved number is used only if it is within the table and no unit has it.
// Otherwise the site gets the next number after the highest in use, with no error.
TEST_F(Journeys, ABuildingTakesItsBuildersReservedNumberWhileFree) {
    tdefbuilding& def = def_buildings.buildings[test::test_btype(b_depot)];
    def.costs = {0, 10, 0, 0};
    def.build_time = 10;
    struct Case {
        const char* what;
        int32_t reserved;  // 0: none; -1: the number of a unit that exists
        bool gets_it;
    };
    const Case cases[] = {{"free", 700, true}, {"none", 0, false}, {"taken", -1, false}, {"past the table", 2500, false},
                          {"negative", -7, false}};
    const int32_t x = 20;
    for (const Case& c : cases) {
        w.crate(x + 1, 30, mat_cans, 1);
        pjednotka builder = person(x - 1, 30, 1, class_engineer);  // beside the footprint
        builder->reserved_building_id = c.reserved == -1 ? builder->id : c.reserved;
        ttasknode* t = order(builder, 'B', x, 30);
        t->param1 = test::test_btype(b_depot);
        // Read after the crate and the builder are made, as they take numbers too, and before the
        // step that creates the site.
        const int32_t next = jednotky_max_id + 1;
        step(builder);
        const pjednotka site = unit_on_hex(x, 30);
        ASSERT_TRUE(is_building(site)) << c.what << " " << task_letters(builder);
        EXPECT_EQ(site->id, c.gets_it ? c.reserved : next) << c.what;
        // All cases build on the same hex, so the site and its builder must be gone before the
        // next one.
        destroy_unit(site, false);
        destroy_unit(builder, false);
    }
}

// Values that name nothing usable must end the order without harm to the unit: a building type
// that does not exist, a unit number that does not exist (with text 446), and a unit of the wrong
// kind.
TEST_F(Journeys, MalformedTaskValuesAreRefused) {
    pjednotka eng = person(10, 10, 1, class_engineer);
    ttasknode* t = order(eng, 'B', 10, 10);
    t->param1 = 250;  // no such building
    step(eng);
    EXPECT_EQ(task_letters(eng), "");

    pjednotka sci = person(12, 12, 1, class_scientistic);
    sci->nation = 3;
    t = order(sci, 'L', 12, 12);
    t->param1 = 30000;  // no such unit
    step(sci);
    EXPECT_TRUE(shown(446));
    EXPECT_EQ(task_letters(sci), "");
    // Clears whatever the refused order left behind, so the next step deals with the new one.
    sci->action = 0;
    t = order(sci, 'L', 12, 12);
    t->param1 = eng->id;  // a unit, but no teleport
    step(sci);
    EXPECT_EQ(task_letters(sci), "");
}

// Two runs with the same seed and length must agree tick by tick; an empty comparison result means
// no difference was found.
TEST(JourneysDeterminism, MixedUnitsLookingForWorkGiveTheSameChecksums) {
    const theadlessscenario* jobs = find_headless_scenario("jobs");
    ASSERT_NE(jobs, nullptr);
    theadlessoptions options;
    options.seed = 77;
    options.ticks = 3000;
    const std::vector<theadlesstick> first = record_headless(*jobs, options);
    const std::vector<theadlesstick> second = record_headless(*jobs, options);
    ASSERT_EQ(first.size(), 3000u);
    EXPECT_EQ(compare_headless_runs(first, second), "");
    // Guards against an empty success: checksums that never changed would also match between the
    // runs.
    EXPECT_NE(first[100].checksum, first[101].checksum);  // the units are at work
}

}  // namespace
}  // namespace vnta
