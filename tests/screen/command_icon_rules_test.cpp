// The command icons' availability rules over a small world: one scenario table with the states,
// reasons and checked flags each case must give, and the task path lists of queued tasks.
#include "screen/command_icon_rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/language_texts.hpp"
#include "screen/command_icons.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"
#include "world/game_globals.hpp"
#include "world/input_state.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/unit_constants.hpp"

namespace vnta {
namespace {

using test::add_task;
using test::TestWorld;

// Puts units into a small world, runs the icon rules over it and compares the results left in
// global state: the icon table, the command category, the imagined unit copies and the task path.
// A scenario sets the unit to show and the input state first, then calls update_command_icons, and
// only then reads results, since nothing is recomputed on reading. The Rules fixture installs the
// globals that the rules read and puts them back afterwards. Shift is simulated by this flag,
// which the installed hook reads at each call, so a scenario may change it between two updates.
bool shift_now = false;

// Fixture for one scenario. Members initialise in declaration order, so the world exists before
// the technology table is copied. On destruction the destructor body runs first and the world goes
// last, so the global unit pointers are cleared while their units still exist.
struct Rules {
    TestWorld world{40, 40};
    // This copy is taken before the constructor body blanks def_techs. It lives on the heap and is
    // written back by the destructor, so later tests see the table as it was.
    std::unique_ptr<std::array<tdeftech, def_techs_last + 1>> saved_techs =
        std::make_unique<std::array<tdeftech, def_techs_last + 1>>(def_techs);
    uint8_t saved_techs_max = def_techs_max;

    Rules() {
        your_side = 1;
        side_attitudes[1][2] = side_attitudes[2][1] = att_enemy;
        init_input_state();
        shift_now = false;
        // The lambda captures nothing and reads the global flag, so the hook stays correct when a
        // setup changes shift_now after this line.
        command_icons_shift_held = [] { return shift_now; };
        def_techs_max = 72;
        // Every technology is reset and then allowed for nation 1, and side 1 is given that nation
        // below. An icon's state therefore depends on what the scenario researches, not on the
        // loaded definitions.
        for (tdeftech& t : def_techs) {
            t = tdeftech{};
            t.nations[1] = true;
        }
        side_state[1].nations_present[1] = 1;
        factory_choices = tfactorychoices{};
    }
    ~Rules() {
        def_techs = *saved_techs;
        def_techs_max = saved_techs_max;
        command_icons_shift_held = nullptr;
        // These globals may point at units owned by the world member, which is destroyed right
        // after this body, so they must not keep their values.
        info_unit = main_selected_unit = command_unit = nullptr;
        init_input_state();
        command_category = 0;
    }
    // Returns a reference into the live table, so the values change with the next update. The code
    // must exist: find_icon gives -1 for an unknown one, and the cast would turn that into a huge
    // index.
    static const TIconState& st(int32_t code) { return icon_table[static_cast<size_t>(find_icon(code))].state; }
    // Clears side 1's state for the technology. RuleOperations uses it to move an unresearched
    // technology from state 2 to state 0.
    static void no_state_byte(int32_t t) { side_techs[static_cast<size_t>(t)][1].state = 0; }
};

// One icon's expected result. State 0 is hidden, 1 is offered, and 2 goes with a reason why the
// command is unavailable. {7, 1, -1, 1} skips the reason and checks the flag, while {79, 1} checks
// the state alone.
struct Expect {
    int32_t code;
    int32_t state;
    int32_t reason = -1;   // language text of the reason, -1 not checked
    int32_t checked = -1;  // -1 not checked
};

// The setup runs after the Rules constructor and may override anything set there. A category of -1
// skips that check, which leaves 0 usable as a real expectation.
struct Case {
    const char* name;
    std::function<void(Rules&)> setup;
    int32_t category;  // -1 not checked
    std::vector<Expect> expect;
};

TEST(CommandIconRules, ScenarioTable) {
    const std::vector<Case> cases = {
        {"scientist outside with a queued enter into a laboratory",
         [](Rules& r) {
             pjednotka lab = r.world.building(20, 20, 0, 1, b_lab);
             info_unit = r.world.person(10, 10, 1, class_scientistic);
             // With Shift held the rules work from where the queue will lead. The scientist still
             // stands outside, yet the category is 18, the same one a laboratory shows, and attack
             // (code 5) is hidden.
             add_task(info_unit, 'e', lab);
             shift_now = true;
         },
         18,
         {{79, 1}, {46, 1}, {5, 0}}},
        {"driver shown gives the vehicle's icons",
         [](Rules& r) {
             pjednotka v = r.world.vehicle(10, 10, 0, 1, {.control = control_manual});
             // The unit shown is the driver, but the category is the vehicle's 9.
             info_unit = r.world.driver_for(v);
         },
         9,
         {{9, 1}, {12, 0}, {238, 1}}},
        {"target mode leaves only Stop and FortStop",
         [](Rules& r) {
             info_unit = r.world.person(10, 10, 1);
             input_mode = input_mode_target;
         },
         -1,
         {{3, 1}, {4, 1}, {2, 0}, {5, 0}, {18, 0}}},
        {"sniper and bazooker in an armoury with technologies 13 and 28",
         [](Rules& r) {
             pjednotka a = r.world.building(20, 20, 0, 1, b_armoury);
             // Both occupants and both technologies are set up together, and the building itself
             // is the unit shown, so the icons come from the armoury and not from one soldier.
             r.world.occupant_for(a, class_sniper);
             r.world.occupant_for(a, class_bazooker);
             TestWorld::research(1, 13);
             TestWorld::research(1, 28);
             info_unit = a;
         },
         16,
         {{17, 1}, {13, 0}, {16, 0}, {3, 1}, {5, 1}}},
        {"second level of a chain hidden, the third shown by its own state",
         [](Rules& r) {
             info_unit = r.world.building(20, 20, 0, 1, b_lab);
             // Researching 48 and 49 hides icons 126 and 127, while 128 ends at 1. The chain must
             // not hide its third level along with the second.
             TestWorld::research(1, 48);
             TestWorld::research(1, 49);
         },
         18,
         {{126, 0}, {127, 0}, {128, 1}}},
        {"technology 24 without the artefact flag",
         [](Rules& r) {
             info_unit = r.world.building(20, 20, 0, 1, b_lab);
             side_artefact_flag[1] = 0;
         },
         -1,
         {{102, 2, 464}}},
        {"bunker placing its current weapon",
         [](Rules& r) {
             pjednotka b = r.world.building(20, 20, 0, 1, b_bunker);
             b->turret_weapon = 5;
             // The chosen design equals the weapon already in the turret, 5 in both places, so
             // icon 217 gets state 2 with text 440 instead of being offered.
             factory_choices.design[4] = 5;
             info_unit = b;
         },
         30,
         {{217, 2, 440}, {4, 1}, {218, 0}}},
        {"enemy selected alone",
         [](Rules& r) {
             // The enemy is set as the main selected unit and not as info_unit. Icons 7 and 8 are
             // both offered, and the checked flag tells them apart.
             main_selected_unit = r.world.person(10, 10, 2);
             main_selected_unit->unsuitable[1] = 0;
         },
         1,
         {{7, 1, -1, 1}, {8, 1, -1, 0}, {3, 0}}},
        {"C2: a fighting person, its ground attack",
         [](Rules& r) {
             info_unit = r.world.person(10, 10, 1);
             info_unit->fire_kind = 4;
         },
         2,
         {{5, 1}, {6, 1}, {3, 1}, {46, 0}, {234, 0}}},
        {"C2: queueing shows Patrol instead of Stop",
         [](Rules& r) {
             info_unit = r.world.person(10, 10, 1);
             // Two conditions meet here: a queued task marked as a cycle, and Shift held. Icon 234
             // then takes the place of Stop (code 3) and is checked.
             add_task(info_unit, 'M')->cycle = 1;
             shift_now = true;
         },
         -1,
         {{234, 1, -1, 1}, {3, 0}}},
        {"C4: laboratory research sub-menus by its slots",
         [](Rules& r) {
             pjednotka lab = r.world.building(20, 20, 0, 1, b_lab);
             // Slot 1 holds extension kind 15, the kind that icon 165 places. It brings up
             // sub-menu 184, while 185 and 186 stay hidden.
             lab->extension_kinds[1] = 15;
             info_unit = lab;
         },
         -1,
         {{184, 1}, {185, 0}, {186, 0}, {182, 1}, {206, 1}}},
        {"C5: a mechanic in barracks may become a soldier",
         [](Rules& r) {
             pjednotka b = r.world.building(20, 20, 0, 1, b_barracks);
             // The mechanic is the unit shown, yet the category is the barracks' 17, because he is
             // inside the building.
             info_unit = r.world.occupant_for(b, class_mechanic);
         },
         17,
         {{148, 1}, {149, 0}, {152, 0}, {46, 1}}},
        {"C7: laboratory extensions of nation 1",
         [](Rules& r) { info_unit = r.world.building(20, 20, 0, 1, b_lab); },
         -1,
         {{160, 1}, {161, 1}, {162, 1}, {163, 0}, {164, 0}, {165, 1}}},
        {"C8: a building without a base cannot be rebuilt to a bunker",
         [](Rules& r) {
             pjednotka b = r.world.building(20, 20, 0, 1, b_barracks);
             r.world.occupant_for(b);
             info_unit = b;
         },
         -1,
         {{72, 2, 459}, {45, 1}, {210, 0}, {198, 0}}},
        {"C9: a crane vehicle builds and repairs",
         [](Rules& r) {
             pjednotka v = r.world.vehicle(10, 10, 0, 1, {.control = control_manual, .weapon = 13});
             // The vehicle is under manual control, so it is given a driver. The vehicle itself is
             // shown here, unlike in the driver scenario, and the category is 9 both ways.
             r.world.driver_for(v);
             info_unit = v;
         },
         9,
         {{201, 1}, {39, 1}, {197, 0}, {57, 1}}},
        {"C10: a foreign cargo vehicle offers the second unload",
         [](Rules& r) {
             // Side 2 is an enemy of the player's side 1, but the vehicle still gets category 9.
             pjednotka v = r.world.vehicle(10, 10, 0, 2, {.control = control_remote, .weapon = 12});
             v->cargo[0] = 10;
             info_unit = v;
         },
         9,
         {{52, 1}, {51, 0}, {212, 1}, {211, 0}}},
        {"C11: an engineer's building placement",
         [](Rules& r) { info_unit = r.world.person(10, 10, 1, class_engineer); },
         7,
         {{57, 1}, {70, 2}, {170, 2}, {172, 0}, {173, 0}, {204, 1}}},
        {"C12: a crawling soldier carrying material, invisibility without an opto laboratory",
         [](Rules& r) {
             // Several independent rules share one soldier. The checks fall on one icon of each
             // pair, 19 and not 18, 11 and not 10. Technology 16 is researched, so what icon 215
             // still lacks is the laboratory, reported by text 437.
             info_unit = r.world.person(10, 10, 1);
             info_unit->crawl = 1;
             info_unit->cargo_kind = 1;
             info_unit->unitmode = 0;  // not free
             TestWorld::research(1, 16);
         },
         -1,
         {{19, 1, -1, 1}, {18, 1, -1, 0}, {53, 1}, {215, 2, 437}, {12, 0}, {10, 1, -1, 0}, {11, 1, -1, 1}}},
        {"C12: a queued take of a crate's material offers PutDown",
         [](Rules& r) {
             info_unit = r.world.person(10, 10, 1);
             r.world.crate(12, 12, 2);
             ttasknode* t = add_task(info_unit, 'C');
             // The task must point at the crate's own cell, 12,12, for the rules to find the
             // material that the soldier would be carrying after the take.
             t->x = t->y = 12;
             shift_now = true;
         },
         -1,
         {{53, 1}}},
        {"C12: without Shift the queued take changes nothing",
         [](Rules& r) {
             info_unit = r.world.person(10, 10, 1);
             r.world.crate(12, 12, 2);
             ttasknode* t = add_task(info_unit, 'C');
             t->x = t->y = 12;
         },
         -1,
         {{53, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each scenario, destroyed at the end of the pass, keeps units, research
        // and input modes from leaking into the next one.
        Rules r;
        c.setup(r);
        update_command_icons();
        if (c.category >= 0) {
            EXPECT_EQ(command_category, c.category);
        }
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(e.code);
            const TIconState& s = Rules::st(e.code);
            EXPECT_EQ(s.state, e.state);
            // The reason is compared as text looked up by number, so the check holds whatever
            // language is loaded.
            if (e.reason >= 0) {
                EXPECT_EQ(s.reason, get_lang_text(e.reason));
            }
            if (e.checked >= 0) {
                EXPECT_EQ(s.checked, e.checked);
            }
        }
    }
}

// The imagined laboratory of the queued 'e': a copy holding the copied scientist alone; the real
// records are untouched, and no scratch record keeps a task list.
TEST(CommandIconRules, QueuedEnterBuildsTheImaginedGraph) {
    Rules r;
    pjednotka lab = r.world.building(20, 20, 0, 1, b_lab);
    pjednotka scientist = r.world.person(10, 10, 1, class_scientistic);
    add_task(scientist, 'e', lab);
    info_unit = scientist;
    shift_now = true;
    update_command_icons();
    // The rules work on scratch copies, so command_unit points at the copied building and not at
    // lab. This is an ASSERT because the checks below make no sense for another unit.
    ASSERT_EQ(command_unit, &icon_scratch_building);
    EXPECT_EQ(icon_scratch_building.id, lab->id);
    EXPECT_EQ(icon_scratch_building.occupant_count, 1);
    // Occupant slots count from 1, so the single occupant is in slot 1. The links must run both
    // ways between the two copies, never from a copy to a real record.
    EXPECT_EQ(icon_scratch_building.occupants[1], &icon_scratch_person);
    EXPECT_EQ(icon_scratch_person.inside, &icon_scratch_building);
    EXPECT_EQ(lab->occupant_count, 0);
    EXPECT_EQ(scientist->inside, nullptr);
    EXPECT_NE(scientist->tasks, nullptr);
    EXPECT_EQ(icon_scratch_person.tasks, nullptr);
    EXPECT_EQ(icon_scratch_building.tasks, nullptr);
    // Without Shift the scientist stays outside.
    shift_now = false;
    // The second update must drop the imagined entry. The command unit is still a copy, now of the
    // scientist alone, and no task path is collected.
    update_command_icons();
    EXPECT_EQ(command_unit, &icon_scratch_person);
    EXPECT_EQ(task_path_count, 0);
}

TEST(CommandIconRules, TaskPathOfQueuedTasksAndOtherUnits) {
    Rules r;
    pjednotka soldier = r.world.person(10, 10, 1);
    pjednotka enemy = r.world.person(30, 30, 2);
    pjednotka depot = r.world.building(20, 20, 0, 1, b_barracks);
    pjednotka mate = r.world.person(12, 10, 1);
    pjednotka idle = r.world.person(14, 10, 1);
    pjednotka lone = r.world.person(16, 10, 1);
    ttasknode* m = add_task(soldier, 'M');
    m->x = 5;
    m->y = 6;
    add_task(soldier, 'A', enemy);
    add_task(soldier, 'B')->x = 7;
    add_task(soldier, 'S');  // no path item
    add_task(soldier, 'e', depot);
    // The cycle mark closes the soldier's run: after the depot the path returns to the soldier
    // with a second {-1, id} item.
    soldier->tasks->cycle = 1;
    ttasknode* mm = add_task(mate, 'M');
    mm->x = 3;
    mm->y = 4;
    mate->selected = 1;
    add_task(idle, 'g');
    add_task(lone, 'S');  // a run without items is dropped
    enemy->tasks = nullptr;
    add_task(enemy, 'M');  // another fog side: not shown
    info_unit = soldier;
    shift_now = true;
    update_command_icons();
    // An item with a negative first value names a unit, otherwise it is a cell. Here -1 starts the
    // shown unit's run and also marks unit targets, -2 starts a selected unit's run (mate) and -3
    // an unselected one's (idle).
    std::vector<std::pair<int32_t, int32_t>> path;
    // The loop includes task_path_count because it is the index of the last item, not the number
    // of items. The ten items expected below use indices 0 to 9.
    for (int32_t i = 0; i <= task_path_count; ++i) path.emplace_back(task_path[size_t(i)].a, task_path[size_t(i)].b);
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {-1, soldier->id}, {5, 6}, {-1, enemy->id}, {7, 0}, {-1, depot->id}, {-1, soldier->id},
        {-2, mate->id},    {3, 4}, {-3, idle->id},  {0, 0}};
    EXPECT_EQ(path, want);
    // The soldier's own run takes indices 0 to 5, its header included, so the own count is 5.
    EXPECT_EQ(task_path_own_count, 5);
    // A destroyed unit drops the pending targets through the core's hook.
    install_command_icon_rules();
    ASSERT_NE(unit_hooks.clear_order_targets, nullptr);
    unit_hooks.clear_order_targets();
    EXPECT_EQ(task_path_count, 0);
    clear_command_icon_rules();
    EXPECT_EQ(unit_hooks.clear_order_targets, nullptr);
}

TEST(CommandIconRules, PathKeepsAHundredItems) {
    task_path_count = 0;
    // The count rises before an item is stored, so the first call fills index 1. The 101st call is
    // dropped without overwriting index 100, which still holds 100. The count is reset afterwards
    // because the path is global.
    for (int32_t i = 1; i <= 101; ++i) add_task_path_item(i, -i);
    EXPECT_EQ(task_path_count, 100);
    EXPECT_EQ(task_path[100].a, 100);
    task_path_count = 0;
}

// The operations on their own: the technology rules, the flag rule's empty reason, the link rule
// texts and the artefact rule's places.
TEST(CommandIconRules, RuleOperations) {
    Rules r;
    // One state object is reused throughout, so each operation has to overwrite what the previous
    // one left.
    TIconState s;
    tech_icon_state(5, false, 1, s);
    EXPECT_EQ(s.state, 0);
    // Technology 5 goes through the cases in order: condition true but not researched gives 2, a
    // cleared state byte gives 0, researched gives 1.
    tech_icon_state(5, true, 1, s);
    EXPECT_EQ(s.state, 2);
    Rules::no_state_byte(5);
    tech_icon_state(5, true, 1, s);
    EXPECT_EQ(s.state, 0);
    TestWorld::research(1, 5);
    tech_icon_state(5, true, 1, s);
    EXPECT_EQ(s.state, 1);
    // Clearing entry 17 for side 1 hides the icon, although technology 5 is researched by now.
    side_restrictions[17][1] = 0;
    tech_icon_state_restricted(5, true, 17, 1, s);
    EXPECT_EQ(s.state, 0);
    two_tech_icon_state(22, 23, true, 1, s);
    EXPECT_EQ(s.state, 2);
    TestWorld::research(1, 22);
    TestWorld::research(1, 23);
    two_tech_icon_state(22, 23, true, 1, s);
    EXPECT_EQ(s.state, 1);
    // A leftover text is planted first: with text number 0 the flag rule must empty the reason,
    // not leave the old one standing.
    s.reason = u"x";
    flag_icon_state(true, false, 0, s);
    EXPECT_EQ(s.state, 2);
    EXPECT_TRUE(s.reason.empty());
    link_to_tower_state(true, s);
    EXPECT_EQ(s.state, 2);
    EXPECT_EQ(s.reason, get_lang_text(467));
    pjednotka lab = r.world.building(20, 20, 0, 1, b_lab_half);
    lab->extension_kinds[1] = 13;
    // The second value is a negated extension kind, so -13 matches the lab's slot of kind 13. With
    // 2 as the first value the icon is offered, with 1 it gets state 2 and text 465. For -12 the
    // lab has no such extension and the icon is hidden.
    artefact_slots[1][3] = {2, -13};
    artefact_icon_state(3, lab, s);
    EXPECT_EQ(s.state, 1);
    artefact_slots[1][3] = {1, -13};
    artefact_icon_state(3, lab, s);
    EXPECT_EQ(s.state, 2);
    EXPECT_EQ(s.reason, get_lang_text(465));
    artefact_slots[1][3] = {2, -12};
    artefact_icon_state(3, lab, s);
    EXPECT_EQ(s.state, 0);
    // The slot table is global and the fixture's destructor does not reset it, so the entry is
    // emptied here.
    artefact_slots[1][3] = {0, 0};
}

}  // namespace
}  // namespace vnta
