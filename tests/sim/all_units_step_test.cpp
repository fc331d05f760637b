// The step of all units: credits, the per-side census, arrivals, the rotating order of unit
// steps, the weapon decisions and the fuel use of vehicles.
#include <gtest/gtest.h>

#include <vector>

#include "zuve/mission_variables.hpp"
#include "sim/building_occupants.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Filled by the spies below in call order, so a test can compare the exact sequence of ids. The
// lists outlive a single test, and SetUp empties these three before each one.
std::vector<int32_t> stepped;
std::vector<int32_t> aimed;
std::vector<int32_t> weapon_steps;
// Ids that make spy_step act. Unit ids start at 1 in these worlds, so 0 matches no unit and
// switches the trigger off.
int32_t refuse_search_at = 0;
int32_t stop_at = 0;

void spy_step(pjednotka u) {
    stepped.push_back(u->id);
    // Writes only while no refusal is recorded, so the first refused unit of a pass keeps its
    // place.
    if (u->id == refuse_search_at && credits_out_unit == 0) credits_out_unit = u->id;
    if (u->id == stop_at) stop_action = true;
}
void spy_choose(pjednotka u, int32_t) { aimed.push_back(u->id); }
void spy_weapon(pjednotka u) { weapon_steps.push_back(u->id); }

// One record type for both display hooks: what is 1 for the materialisation effect and 2 for a
// dialog line, and value holds the visible flag or the text number. A single list also fixes the
// order between the two kinds of call.
struct tshown {
    int32_t what, x, y, value;
    friend bool operator==(const tshown&, const tshown&) = default;
};
std::vector<tshown> shown;
void spy_materialise(int32_t x, int32_t y, bool visible) { shown.push_back({1, x, y, visible}); }
void spy_dialog(int32_t text, int32_t, int32_t, int32_t x, int32_t y) { shown.push_back({2, x, y, text}); }

// Swaps the per-unit callbacks of the pass for spies, so StepAllUnits runs its own bookkeeping
// while unit steps, aiming and weapon steps are merely recorded. What SetUp replaces or saves in
// globals, TearDown puts back.
class AllUnitsStep : public ::testing::Test {
protected:
    void SetUp() override {
        stepped.clear();
        aimed.clear();
        weapon_steps.clear();
        refuse_search_at = 0;
        stop_at = 0;
        all_unit_steps.step_unit = &spy_step;
        all_unit_steps.choose_attack = &spy_choose;
        all_unit_steps.person_weapon_step = &spy_weapon;
        all_unit_steps.vehicle_weapon_step = &spy_weapon;
        all_unit_steps.building_weapon_step = &spy_weapon;
        // Some tests overwrite upgrade levels in this global table to get round fuel costs, so a
        // copy is kept for TearDown.
        saved_upgrades_ = def_upgrades;
        stop_action = false;
        reset_unit_stepping();
    }
    void TearDown() override {
        all_unit_steps = default_all_unit_steps();
        def_upgrades = saved_upgrades_;
        stop_action = false;
        reset_unit_stepping();
    }
    decltype(def_upgrades) saved_upgrades_{};
};

TEST_F(AllUnitsStep, CreditsAreCappedThenRefilled) {
    TestWorld world;
    struct Case {
        // Each row fits a cap at 2000 followed by a gain of 2000: 3500 drops to 2000 and ends at
        // 4000, while a debt of -3000 is only partly repaid, to -1000. The world has no units, so
        // nothing spends credits in between.
        int32_t before, after;
    } cases[] = {{3500, 4000}, {-3000, -1000}, {0, 2000}, {2000, 4000}};
    for (const Case& c : cases) {
        search_credits = c.before;
        StepAllUnits();
        EXPECT_EQ(search_credits, c.after) << c.before;
    }
}

TEST_F(AllUnitsStep, RotatingOrderStartsAtTheFirstSteppedUnit) {
    struct Case {
        int32_t first;
        // With 8 units, a start of 12 wraps to 12 - 8 = 4.
        std::vector<int32_t> order;
    } cases[] = {
        {5, {5, 6, 7, 8, 1, 2, 3, 4}},
        {1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {12, {4, 5, 6, 7, 8, 1, 2, 3}},    // beyond the last id: still every id once
        {5000, {1, 2, 3, 4, 5, 6, 7, 8}},  // outside the table (a save): counts as 1
    };
    for (const Case& c : cases) {
        // A fresh world for each case makes the ids run from 1 to 8 again, which the expected
        // orders rely on.
        TestWorld world;
        for (int32_t i = 0; i < 8; ++i) world.person(5 + 2 * i, 5, 1);
        stepped.clear();
        first_stepped_unit = c.first;
        StepAllUnits();
        EXPECT_EQ(stepped, c.order) << c.first;
    }
}

TEST_F(AllUnitsStep, UnitRefusedASearchIsServedFirstNextTick) {
    TestWorld world;
    game_tick = 1;
    for (int32_t i = 0; i < 8; ++i) world.person(5 + 2 * i, 5, 1);
    world.person(30, 30, 1, class_soldier, 1, false);  // not placed: never stepped
    refuse_search_at = 6;
    StepAllUnits();
    EXPECT_EQ(credits_out_unit, 6);
    EXPECT_EQ(first_stepped_unit, 6);
    refuse_search_at = 0;
    stepped.clear();
    StepAllUnits();
    // The spy never writes 0, so the pass itself must have cleared the refusal left by the tick
    // before.
    EXPECT_EQ(credits_out_unit, 0);
    EXPECT_EQ(first_stepped_unit, 6) << "no refusal: the start stays";
    EXPECT_EQ(stepped, (std::vector<int32_t>{6, 7, 8, 1, 2, 3, 4, 5}));
}

TEST_F(AllUnitsStep, StopActionSetDuringThePass) {
    TestWorld world;
    game_tick = 1;
    // Sets the fuel burnt per step by this vehicle's engine to 5, the amount the last check
    // expects.
    def_upgrades[3].levels[0] = 5;
    pjednotka a = world.person(5, 5, 1);
    pjednotka v = world.vehicle(10, 10, 0, 1);
    world.driver_for(v);
    v->action = 1;
    pjednotka b = world.person(15, 5, 1);
    // The first unit in the order raises the flag, so it is already set when the vehicle and the
    // second person get their turn. The driver inside the vehicle appears in neither the step list
    // nor the weapon list.
    stop_at = a->id;
    StepAllUnits();
    EXPECT_EQ(stepped, (std::vector<int32_t>{a->id, v->id, b->id})) << "the pass goes on";
    EXPECT_TRUE(aimed.empty()) << "nobody aims";
    EXPECT_EQ(weapon_steps.size(), 3u) << "the weapon steps still run";
    EXPECT_EQ(v->fuel, v->fuel_capacity) << "no fuel burnt";

    // The control run: with the flag down, the same moving vehicle does burn fuel, so the
    // unchanged tank above was due to the flag.
    stop_action = false;
    stop_at = 0;
    StepAllUnits();
    EXPECT_EQ(v->fuel, v->fuel_capacity - 5);
}

TEST_F(AllUnitsStep, CensusOfSides) {
    TestWorld world;
    world.person(5, 5, 1, class_sniper);
    // A class change under way counts with the class it goes to.
    TestWorld::research(1, tech_LasSight);
    pjednotka changing = world.occupant_for(world.building(30, 30, 0, 1, b_barracks));
    // Nobody else placed on side 1 is given nation 2, so the nation check below depends on this
    // person alone.
    changing->nation = 2;
    changing->placed = 1;
    test::add_task(changing, '!')->param1 = class_sniper;
    choose_action_in_building(changing);
    // Without a class change really under way, the count of two specialists would test nothing.
    ASSERT_EQ(changing->action, 22);
    world.person(9, 5, 1, class_mortar, 3, false);  // off the map: not counted
    pjednotka sel = world.person(11, 5, 2);
    sel->selected = 1;
    sel->unitmode = 1;
    world.vehicle(13, 5, 0, 2, test::VehicleMake{.control = control_remote});
    world.vehicle(15, 5, 0, 2, test::VehicleMake{.control = control_computer});
    world.building(20, 20, 0, 2, b_turret);
    pjednotka lab = world.building(25, 20, 0, 1, b_lab);
    lab->extension_kinds = {0, test::test_btype(b_lab_opto), test::test_btype(b_lab_computer)};  // types
    world.occupant_for(lab, class_scientistic);
    StepAllUnits();
    const tsidestate& s1 = side_state[1];
    const tsidestate& s2 = side_state[2];
    EXPECT_EQ(s1.specialists, 2);
    EXPECT_EQ(s1.nations_present[1], 1);
    EXPECT_EQ(s1.nations_present[2], 1);
    EXPECT_EQ(s1.nations_present[3], 0);
    EXPECT_EQ(s1.has_opto_lab, 1);
    EXPECT_EQ(s1.has_computer_lab, 1);
    EXPECT_EQ(s1.has_xenorium_lab, 0);
    EXPECT_EQ(s2.selected_mode_set, 1);
    EXPECT_EQ(s2.selected_mode_clear, 0);
    EXPECT_EQ(s2.remote_vehicles, 1);
    EXPECT_EQ(s2.computer_vehicles, 2) << "the computer vehicle and the turret";
}

TEST_F(AllUnitsStep, OnlyFiftyDoubleLasersAreListed) {
    TestWorld world;
    std::vector<pjednotka> lasers;
    for (int32_t i = 0; i < 60; ++i) {
        // Rows of 12, three hexes apart: i = 13 lands at (5, 5).
        lasers.push_back(world.vehicle(2 + (i % 12) * 3, 2 + (i / 12) * 3, 0, 3, test::VehicleMake{.weapon = us_double_laser}));
    }
    StepAllUnits();
    EXPECT_TRUE(any_double_laser);
    ASSERT_EQ(side_state[3].double_laser_count, 50);
    // The list is filled from index 1, and the first 50 vehicles created keep their places; the
    // last ten are left out.
    for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(side_state[3].double_lasers[static_cast<size_t>(i + 1)], lasers[static_cast<size_t>(i)]);
}

TEST_F(AllUnitsStep, DoubleLaserAimsOnlyOnItsTick) {
    TestWorld world;
    pjednotka v = world.vehicle(10, 10, 0, 1, test::VehicleMake{.weapon = us_double_laser});
    world.driver_for(v);
    def_vehicles.weapons[us_double_laser].has_attack = true;
    def_vehicles.weapons[us_double_laser].attack.eff = {0, 10, 10, 10};
    // Guards the empty results below: a vehicle unable to attack would never aim, whatever the
    // tick.
    ASSERT_TRUE(unit_can_attack(v));
    std::vector<int32_t> ticks;
    for (int32_t tick = 0; tick < 50; ++tick) {
        game_tick = tick;
        aimed.clear();
        StepAllUnits();
        if (!aimed.empty()) ticks.push_back(tick);
    }
    // Aiming falls where tick + id is divisible by 25, so id 1 would aim at ticks 24 and 49.
    EXPECT_EQ(ticks, (std::vector<int32_t>{25 - v->id, 50 - v->id}));
    v->reload_left = 5;
    // A tick on which it aimed in the loop, so reload_left is the only thing that can hold it
    // back.
    game_tick = 25 - v->id;
    aimed.clear();
    StepAllUnits();
    EXPECT_TRUE(aimed.empty()) << "still reloading";
}

TEST_F(AllUnitsStep, FuelRunsOutAndSolarRecharges) {
    TestWorld world;
    def_upgrades[3].levels[0] = 5;
    def_upgrades[2].levels[0] = 3;
    pjednotka v = world.vehicle(10, 10, 0, 1);
    world.driver_for(v, class_mechanic);
    v->action = 2;
    // Less than the 5 burnt per step, so the tank must stop at 0 and not go negative.
    v->fuel = 4;
    // An order already queued shows that the new ones go in front of it and do not replace it.
    append_task(v, 1)->letter = 'M';
    game_tick = 1;
    vehicle_fuel_step(v);
    EXPECT_EQ(v->fuel, 0);
    EXPECT_EQ(v->out_of_fuel, 1);
    ASSERT_NE(v->tasks, nullptr);
    ASSERT_NE(v->tasks->next, nullptr);
    EXPECT_EQ(v->tasks->letter, 'U');
    EXPECT_EQ(v->tasks->next->letter, 't');
    EXPECT_EQ(v->tasks->next->target, v);
    EXPECT_EQ(v->tasks->next->next->letter, 'M');

    // A driver who is no mechanic gets only the order to get out.
    pjednotka w = world.vehicle(20, 10, 0, 1);
    world.driver_for(w, class_soldier);
    w->action = 2;
    w->fuel = 1;
    vehicle_fuel_step(w);
    ASSERT_NE(w->tasks, nullptr);
    EXPECT_EQ(w->tasks->letter, 'U');
    EXPECT_EQ(w->tasks->next, nullptr);

    struct Case {
        int32_t tick;
        int32_t fuel_before, fuel_after;
        bool moving;
        uint8_t out_after;
    } cases[] = {
        {0, 995, 1005, false, 0},  // (tick + id) divisible by 4: +10, above 1000 the flag clears
        {1, 995, 995, false, 1},
        {0, 9995, 10000, false, 0},  // not above the capacity
        {0, 500, 507, true, 1},      // burns 3, then gains 10
    };
    for (const Case& c : cases) {
        pjednotka s = world.vehicle(30, 30, 0, 1, test::VehicleMake{.engine = engine_solar});
        world.driver_for(s);
        s->fuel = c.fuel_before;
        // Raised beforehand so that each row shows whether the step clears the flag or leaves it.
        // In the last row 507 is a gain, yet still too little to clear it.
        s->out_of_fuel = 1;
        s->action = c.moving ? 2 : 0;
        // Cancels the id's remainder so that c.tick alone decides: for id 6 the addend is 2, and
        // tick 0 gives 2 + 6 = 8, divisible by 4.
        game_tick = c.tick + (4 - s->id % 4) % 4;
        vehicle_fuel_step(s);
        EXPECT_EQ(s->fuel, c.fuel_after) << c.fuel_before;
        EXPECT_EQ(s->out_of_fuel, c.out_after) << c.fuel_before;
        // Frees the hexes, since the next case puts its vehicle on the same spot.
        vacate_hexes_at_position(s, true);
        s->placed = 0;
    }
}

TEST_F(AllUnitsStep, Arrivals) {
    TestWorld world;
    game_tick = 100;
    // A crate landing in 60 ticks is put on the map; one that cannot be placed is destroyed.
    pjednotka crate = world.crate(10, 10);
    // The helper creates the crate on the map, so it is lifted off again to act as one still on
    // its way.
    vacate_hexes_at_position(crate, false);
    crate->placed = 0;
    crate->arrival_tick = 160;
    pjednotka lost = world.crate(12, 12);
    vacate_hexes_at_position(lost, false);
    lost->placed = 0;
    lost->x = -50;
    lost->y = -50;
    lost->arrival_tick = 150;
    // A person arrives on his tick; one who cannot be placed stays off the map.
    pjednotka p = world.person(20, 20, 1, class_soldier, 1, false);
    p->arrival_tick = 100;
    pjednotka q = world.person(-40, -40, 1, class_soldier, 1, false);
    q->arrival_tick = 100;
    pjednotka later = world.person(25, 25, 1, class_soldier, 1, false);
    later->arrival_tick = 101;
    pjednotka landed = world.crate(30, 30);  // landing on this very tick
    landed->arrival_tick = 100;
    // SetUp does not empty this list.
    shown.clear();
    unit_step_hooks.materialization_effect = &spy_materialise;
    unit_step_hooks.dialog_log_line = &spy_dialog;
    StepAllUnits();
    // TearDown restores only all_unit_steps, so these hooks are reset here, before any check can
    // end the test.
    unit_step_hooks = {};
    // With fog off every arrival is seen: the effect starts 60 ticks ahead, the log line on the
    // tick itself.
    EXPECT_EQ(shown, (std::vector<tshown>{{2, 30, 30, 381}, {1, crate->x, crate->y, 1}}));
    EXPECT_EQ(crate->placed, 1);
    EXPECT_EQ(unit_on_hex(crate->x, crate->y), crate);
    int32_t unlisted = 0;
    for (tunlistednode* n = unlisted_units; n; n = n->next) ++unlisted;
    EXPECT_EQ(unlisted, 2) << "the crate that could not land is gone";
    EXPECT_EQ(p->placed, 1);
    EXPECT_EQ(unit_on_hex(p->x, p->y), p);
    EXPECT_EQ(q->placed, 0);
    // Unlike the crate, a person who finds no place still exists and can be found by id.
    EXPECT_EQ(unit_by_id(q->id), q);
    EXPECT_EQ(later->placed, 0);
}

}  // namespace
}  // namespace vnta
