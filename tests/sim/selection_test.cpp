// The player's selection on a small world: own soldiers, an enemy, a driven vehicle, a factory, a
// bunker and an armoury with a soldier inside. One table of click, double-click, box, group and
// history scenarios, each checking what ends up selected and which unit leads.
#include "sim/selection.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/game_strings.hpp"
#include "sim/unit_removal.hpp"
#include "sim/view_scroll.hpp"
#include "support/fake_clock.hpp"
#include "support/test_world.hpp"
#include "world/input_state.hpp"
#include "world/multi_def.hpp"

namespace vnta {
namespace {

using test::TestWorld;

constexpr uint32_t shift = input_shift, ctrl = input_ctrl, dbl = input_double;

// Fixture for one scenario. The selection state it exercises (info_unit, the groups, the history,
// the view) lives in globals that outlast the object, so a test builds its own World instead of
// sharing one, and nothing may rely on what an earlier test left behind.
struct World {
    // Declared before the unit pointers and destroyed after the body of ~World has run, so the
    // reset of the groups there still happens while the units exist.
    TestWorld world{60, 40};
    pjednotka a, b, c, enemy, vehicle, driver, factory, bunker, armoury, inside;

    World() {
        // The player is side 1, the side passed for a, b, c, the vehicle and the three buildings.
        // Only enemy is created with side 2, so it alone takes the foreign-unit path of a click.
        your_side = 1;
        a = world.person(5, 5, 1);
        b = world.person(8, 5, 1);
        c = world.person(30, 30, 1);
        enemy = world.person(12, 5, 2);
        vehicle = world.vehicle(15, 10, 0, 1);
        driver = world.driver_for(vehicle);
        factory = world.building(20, 10, 0, 1, b_factory);
        bunker = world.building(25, 10, 0, 1, b_bunker);
        armoury = world.building(30, 10, 0, 1, b_armoury);
        inside = world.occupant_for(armoury);
        inside->placed = 1;  // persons inside buildings keep their placed flag
        // Attitude is stored per direction, so both entries are set to make the hostility mutual.
        side_attitudes[1][2] = side_attitudes[2][1] = att_enemy;
        // Screen positions: a and b in the view, c far outside it.
        for (pjednotka u : {a, b, c, enemy, vehicle, factory, bunker, armoury, inside}) {
            // Each hex row shifts x by half a column. a at hex (5, 5) lands on (70, 90) and b at
            // (8, 5) on (154, 90), while c at (30, 30) lands on (420, 540), beyond the 400 by 300
            // set below. The driver is not in the list and gets no position here.
            u->screen_x = u->x * 28 - u->y * 14;
            u->screen_y = u->y * 18;
        }
        view.x = 0;
        view.y = 0;
        view.width2 = 400;
        view.height2 = 300;
        init_selection_groups();
        init_input_state();
        // An x of -1 stands for no scroll request. The group key test relies on it to tell a press
        // that centres from one that only selects.
        scroll_to_hex = thexpos{-1, 0};
    }
    ~World() { init_selection_groups(); }

    // Walks the ids upwards, skipping those without a unit, so the result is sorted and can be
    // compared directly with ids_of. Only the low bit of the selected field is tested.
    std::vector<int32_t> selected() const {
        std::vector<int32_t> ids;
        for (int32_t id = 1; id <= jednotky_max_id; ++id)
            if (pjednotka u = unit_by_id(id); u && (u->selected & 1)) ids.push_back(id);
        return ids;
    }
    // Follows the selection with record_selection, so two clicks can leave two history entries to
    // undo. Whether an entry is really made depends on what ended up selected: a driven vehicle
    // with its driver adds none.
    void click(pjednotka u, uint32_t flags = 0, bool all_of_map = false) {
        select_unit(u, flags, all_of_map);
        record_selection();
    }
};

// The expectations are functions rather than values because the table is built before any World
// exists; the unit pointers are known only once the row's own World is passed in.
struct Scenario {
    const char* name;
    std::function<void(World&)> act;
    // The units selected, the info unit and main_selected_unit afterwards.
    std::function<std::vector<pjednotka>(World&)> selected;
    std::function<pjednotka(World&)> info;
    std::function<pjednotka(World&)> main;
    // Optional extra checks, run after the three common ones. Rows that leave it out keep the null
    // default, which the loop tests before calling.
    std::function<void(World&)> more = nullptr;
};

// Sorting lets a row name its units in any order, as the one that lists inside before armoury
// does.
std::vector<int32_t> ids_of(const std::vector<pjednotka>& units) {
    std::vector<int32_t> ids;
    for (pjednotka u : units) ids.push_back(u->id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

pjednotka none(World&) { return nullptr; }

TEST(Selection, Scenarios) {
    const std::vector<Scenario> rows = {
        {"an enemy clicked is held as the main selected unit, never the info unit",
         [](World& w) { w.click(w.a); w.click(w.enemy); },
         [](World& w) { return std::vector{w.enemy}; }, none, [](World& w) { return w.enemy; }},
        {"Shift on an enemy clears the selection and selects nothing",
         [](World& w) { w.click(w.a); w.click(w.enemy, shift); },
         [](World&) { return std::vector<pjednotka>{}; }, none, none},
        {"Shift on an own unit while an enemy is selected drops the enemy first",
         [](World& w) { w.click(w.enemy); w.click(w.a, shift); },
         [](World& w) { return std::vector{w.a}; }, [](World& w) { return w.a; }, [](World& w) { return w.a; }},
        {"a double click from a panel selects every similar unit of the map, inside buildings too",
         [](World& w) { w.click(w.a); w.click(w.b, dbl, true); },
         [](World& w) { return std::vector{w.a, w.b, w.c, w.inside, w.armoury}; }, [](World& w) { return w.b; }, none},
        {"a double click on the map takes only the units in view and not inside anything",
         [](World& w) { w.click(w.a); w.click(w.b, dbl); },
         [](World& w) { return std::vector{w.a, w.b}; }, [](World& w) { return w.b; }, none},
        {"Shift on an own factory is ignored",
         [](World& w) { w.click(w.a); w.click(w.factory, shift); },
         [](World& w) { return std::vector{w.a}; }, [](World& w) { return w.a; }, [](World& w) { return w.a; }},
        {"Shift on an own bunker adds it",
         [](World& w) { w.click(w.a); w.click(w.bunker, shift); },
         [](World& w) { return std::vector{w.a, w.bunker}; }, [](World& w) { return w.a; }, none},
        {"Shift on an own bunker twice removes it again",
         [](World& w) { w.click(w.a); w.click(w.bunker, shift); w.click(w.bunker, shift); },
         [](World& w) { return std::vector{w.a}; }, [](World& w) { return w.a; }, none},
        {"Shift on a selected own unit deselects it and keeps the info unit",
         [](World& w) { w.click(w.a); w.click(w.b, shift); w.click(w.b, shift); },
         [](World& w) { return std::vector{w.a}; }, [](World& w) { return w.a; }, none},
        {"Shift on the info unit itself hands the lead to another selected unit",
         [](World& w) { w.click(w.a); w.click(w.b, shift); w.click(w.a, shift); },
         [](World& w) { return std::vector{w.b}; }, [](World& w) { return w.b; }, none},
        {"Ctrl on an unselected unit does nothing",
         [](World& w) { w.click(w.a); w.click(w.b, ctrl); },
         [](World& w) { return std::vector{w.a}; }, [](World& w) { return w.a; }, [](World& w) { return w.a; }},
        {"a driven vehicle selects its driver too and is not recorded",
         [](World& w) { w.click(w.vehicle); },
         [](World& w) { return std::vector{w.vehicle, w.driver}; }, [](World& w) { return w.vehicle; }, none,
         [](World&) {
             EXPECT_EQ(selection_history.current, 0);
             EXPECT_EQ(last_info_unit, nullptr) << "no ActiveUnitChanged for an unrecorded selection";
         }},
        {"a box over two units selects both and is not recorded",
         [](World& w) {
             // With a at (70, 90) and b at (154, 90) the 20 pixel margin gives a box from (50, 70)
             // to (174, 110). The enemy at x 266 and the vehicle at (280, 180) stay outside it.
             pointer_state.box_x1 = w.a->screen_x - 20;
             pointer_state.box_y1 = w.a->screen_y - 20;
             pointer_state.box_x2 = w.b->screen_x + 20;
             pointer_state.box_y2 = w.b->screen_y + 20;
             deselect_all();
             box_select();
             record_selection();
         },
         [](World& w) { return std::vector{w.a, w.b}; }, [](World& w) { return w.a; }, none,
         [](World&) { EXPECT_EQ(selection_history.current, 0); }},
        {"a single click is recorded and names its unit to the scripts",
         [](World& w) { w.click(w.a); },
         [](World& w) { return std::vector{w.a}; }, [](World& w) { return w.a; }, [](World& w) { return w.a; },
         [](World& w) {
             EXPECT_EQ(selection_history.current, 1);
             EXPECT_EQ(last_info_unit, w.a);
         }},
        {"a group assigned while a building leads holds only buildings",
         [](World& w) {
             w.click(w.bunker);
             // The flags are written directly because a Shift click on a factory is ignored, so
             // clicks could not produce this mix of a person and two buildings. The bunker,
             // clicked first, keeps the lead that decides what the group accepts.
             w.a->selected = 1;
             w.factory->selected = 1;
             assign_group(2);
         },
         [](World& w) { return std::vector{w.a, w.bunker, w.factory}; }, [](World& w) { return w.bunker; },
         [](World& w) { return w.bunker; },
         [](World& w) {
             // The comparison depends on order: the bunker is expected before the factory. The
             // person is left out of the group but stays selected.
             EXPECT_EQ(selection_groups[2].ids, (std::vector<uint16_t>{static_cast<uint16_t>(w.bunker->id),
                                                                       static_cast<uint16_t>(w.factory->id)}));
         }},
        {"undo goes back one selection and redo forward again",
         [](World& w) {
             w.click(w.a);
             w.click(w.b);
             selection_undo();
             // Checked in the middle of the action, since the redo that follows moves the lead
             // back to b and would hide a failed undo.
             EXPECT_EQ(info_unit, w.a);
             selection_redo();
         },
         [](World& w) { return std::vector{w.b}; }, [](World& w) { return w.b; }, [](World& w) { return w.b; }},
        {"undo before the first selection leaves nothing selected, redo brings it back",
         [](World& w) {
             w.click(w.a);
             selection_undo();
             EXPECT_EQ(w.selected(), std::vector<int32_t>{});
             EXPECT_EQ(selection_history.current, 0);
             // A second undo at position 0 must not move further back. If it went to -1, the
             // single redo below would only return to the empty position 0 and a would not be
             // selected again.
             selection_undo();
             selection_redo();
         },
         [](World& w) { return std::vector{w.a}; }, [](World& w) { return w.a; }, [](World& w) { return w.a; }},
        {"removing the info unit picks another",
         [](World& w) {
             w.click(w.a);
             w.click(w.b, shift);
             destroy_unit(w.a, false, true);
         },
         [](World& w) { return std::vector{w.b}; }, [](World& w) { return w.b; }, none},
    };
    for (const Scenario& row : rows) {
        SCOPED_TRACE(row.name);
        World w;
        // Lets the removal of a unit reach the selection code; the last row needs it for b to take
        // over when a is destroyed.
        unit_removed_hook = forget_info_unit;
        row.act(w);
        EXPECT_EQ(w.selected(), ids_of(row.selected(w)));
        EXPECT_EQ(info_unit, row.info(w));
        EXPECT_EQ(main_selected_unit, row.main(w));
        if (row.more) row.more(w);
        // Cleared before w goes out of scope, so tearing the world down does not call into the
        // selection code. The checks above are EXPECTs, which do not return on failure, so this
        // line is still reached.
        unit_removed_hook = nullptr;
    }
}

TEST(Selection, GroupKeyTwiceWithinHalfASecondCentres) {
    World w;
    test::FakeClock clock;
    w.click(w.a);
    w.click(w.b, shift);
    assign_group(1);
    // Emptied so that the selection seen after the key press can only have come from the stored
    // group.
    deselect_all();
    group_key(1);
    EXPECT_EQ(scroll_to_hex.x, -1) << "the first press only selects";
    EXPECT_EQ(w.selected(), ids_of({w.a, w.b}));
    clock.advance_ms(400);
    group_key(1);
    // The members stand at x 5 and 8, both with y 5. The mean x is 6.5 and the expected hex uses
    // 6.
    EXPECT_EQ(scroll_to_hex, (thexpos{6, 5})) << "the second press within 500 ms centres on the group";
    // Put back to the no-request value, otherwise the centring of the second press would still
    // show after the third.
    scroll_to_hex = thexpos{-1, 0};
    // 600 ms after the second press, which is the one that counts; a press is measured against the
    // previous press, not the first.
    clock.advance_ms(600);
    group_key(1);
    EXPECT_EQ(scroll_to_hex.x, -1) << "a third press after 500 ms only selects again";
    EXPECT_EQ(w.selected(), ids_of({w.a, w.b}));
}

// While mp_selectmsg is set a changed flag goes out as a select ('1') or deselect ('0') string
// of the unit; a flag that does not change sends nothing.
TEST(Selection, SelectStringsWhileSelectMessagesAreOn) {
    World w;
    clear_game_strings();
    mp_selectmsg = true;
    set_unit_selected(w.a, true);
    set_unit_selected(w.a, true);
    set_unit_selected(w.a, false);
    mp_selectmsg = false;
    // This flag does change, but messages are off again, so it must add no third string to the
    // queue.
    set_unit_selected(w.b, true);
    std::vector<std::string> letters;
    // Keeps two characters from offset 6 of each string, the '>' and the digit after it. They are
    // copies, so the queue can be emptied before the comparison.
    for (const tgamestringitem* item = order_queue_head; item; item = item->next) letters.push_back(item->text.substr(6, 2));
    clear_game_strings();
    EXPECT_EQ(letters, (std::vector<std::string>{">1", ">0"}));
}

TEST(Selection, CommandPriorityPicksTheLead) {
    World w;
    w.a->importance = 5;
    w.b->importance = 9;
    // Flags are set without clicking, so no lead has been chosen yet and pick_main_selected_unit
    // has to decide by importance alone, 9 over 5.
    w.a->selected = w.b->selected = 1;
    pick_main_selected_unit();
    EXPECT_EQ(info_unit, w.b);
    w.vehicle->selected = 1;
    pick_main_selected_unit();
    EXPECT_EQ(info_unit, w.vehicle) << "an armed-or-plain vehicle outranks people";
    w.vehicle->weapon = 12;  // a cargo bay
    EXPECT_EQ(command_priority(w.vehicle), -2);
    EXPECT_EQ(command_priority(w.bunker), -10);
    EXPECT_EQ(command_priority(nullptr), -10);
}

TEST(Selection, SimilarityByWeaponFamily) {
    World w;
    struct Row { uint8_t clicked, candidate; bool similar; };
    const Row rows[] = {
        {3, 46, true},   // light gun and heavy gun: guns
        {3, 2, false},   // gun and machine gun
        {12, 51, true},  // cargo bays
        {8, 48, false},  // xenorium rockets never go together
        {10, 10, true},  // the double laser only with itself
    };
    pjednotka v2 = w.world.vehicle(17, 10, 0, 1);
    // Both vehicles get a driver and the same side, leaving the weapon as the difference each row
    // varies.
    w.world.driver_for(v2);
    for (const Row& r : rows) {
        w.vehicle->weapon = r.clicked;
        v2->weapon = r.candidate;
        EXPECT_EQ(units_similar(w.vehicle, v2), r.similar) << int(r.clicked) << " / " << int(r.candidate);
    }
    w.vehicle->weapon = 99;  // no family: by whether both have a range
    v2->weapon = 98;
    w.vehicle->fire_max_range = 5;
    // Ranges 5 and 0 make the two unlike, while 5 and 3 below make them similar: the lengths need
    // not match, only both be above zero.
    v2->fire_max_range = 0;
    EXPECT_FALSE(units_similar(w.vehicle, v2));
    v2->fire_max_range = 3;
    EXPECT_TRUE(units_similar(w.vehicle, v2));
}

TEST(Selection, FormationTurnsBySixths) {
    World w;
    w.click(w.a);
    w.b->selected = 1;
    build_formation();
    ASSERT_EQ(formation.size(), 2u);
    // Offsets are in hexes from the lead: b at (8, 5) less a at (5, 5) is (3, 0).
    EXPECT_EQ(formation[1].dx, 3);
    EXPECT_EQ(formation[1].dy, 0);
    rotate_formation(1);
    EXPECT_EQ(formation[1].dx, 3);
    // One sixth of a turn on the slanted grid takes (3, 0) to (3, 3). By the pixel formula in
    // World that is a move from (84, 0) to (42, 54), so the unchanged dx is not a missed rotation.
    EXPECT_EQ(formation[1].dy, 3);
    // The opposite turn must restore the offset exactly, with no rounding left over from the
    // first.
    rotate_formation(-1);
    EXPECT_EQ(formation[1].dx, 3);
    EXPECT_EQ(formation[1].dy, 0);
    EXPECT_EQ(formation[0].unit, w.a);
}

}  // namespace
}  // namespace vnta
