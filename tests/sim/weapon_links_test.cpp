/*
 * Checks the links that leave state behind on the map: beams between double lasers and the slowing
 * fields of time lapsers, then upgrade values and the choice of remote operators and apemen. A
 * test places units through a world fixture, calls the linking or processing function and reads
 * the counters in the global hex rows. The two fixtures also install hooks and take them off again
 * in their destructors. Definitions of upgrades are global, so the values overwritten here are
 * saved first and put back at the end.
 */
#include "sim/weapon_links.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "base/random_streams.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_stats.hpp"
#include "support/test_world.hpp"
#include "world/def_environment.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Turns the shape into plain pairs, which the test macros can compare and print as one list,
// keeping the order of the hexes.
std::vector<std::pair<int32_t, int32_t>> items(const tshape& s) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const tshapeitem& i : s.items) out.emplace_back(i.x, i.y);
    return out;
}

std::vector<std::pair<int32_t, int32_t>> beam(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    tshape s;
    make_laser_beam(x1, y1, x2, y2, s);
    return items(s);
}

// Consecutive hexes of a beam touch, and it lies strictly between its ends.
void expect_connected(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const auto hexes = beam(x1, y1, x2, y2);
    // Starts at the second hex and compares backwards, so a beam of no hex or one hex passes
    // without reading outside the list.
    for (size_t i = 1; i < hexes.size(); ++i) {
        EXPECT_EQ(hex_distance(hexes[i - 1].first, hexes[i - 1].second, hexes[i].first, hexes[i].second), 1)
            << "(" << x1 << "," << y1 << ")->(" << x2 << "," << y2 << ") at " << i;
    }
    for (const auto& [x, y] : hexes) {
        EXPECT_FALSE(x == x1 && y == y1);
        EXPECT_FALSE(x == x2 && y == y2);
    }
}

TEST(LaserBeam, HexesBetweenTheEnds) {
    using V = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(beam(10, 10, 14, 10), (V{{11, 10}, {12, 10}, {13, 10}}));
    EXPECT_EQ(beam(14, 10, 10, 10), (V{{13, 10}, {12, 10}, {11, 10}}));  // from the first end
    EXPECT_EQ(beam(10, 10, 13, 13), (V{{11, 11}, {12, 12}}));            // along direction 2
    // Neighbouring ends have no hex between them, and neither has a beam from a hex to itself;
    // both give an empty list, not an error.
    EXPECT_TRUE(beam(10, 10, 11, 10).empty());
    EXPECT_TRUE(beam(10, 10, 10, 10).empty());
    // Equal x: built from the second end.
    const V up = beam(10, 10, 10, 14);
    ASSERT_FALSE(up.empty());
    // The last hex touches the first end, which shows that the list runs backwards here: with
    // equal x the order is the reverse of the one asked for.
    EXPECT_EQ(up.back(), (std::pair<int32_t, int32_t>{10, 11}));
    // Ends off the six straight directions, on several sides of the start, where the beam has to
    // step between rows and could leave gaps.
    for (auto [x2, y2] : std::vector<std::pair<int32_t, int32_t>>{{20, 13}, {17, 4}, {3, 9}, {12, 30}, {25, 15}, {4, 2}}) {
        expect_connected(10, 10, x2, y2);
    }
    // There are 199 hexes between these ends, but a beam holds no more than 50.
    EXPECT_EQ(beam(0, 0, 200, 0).size(), 50u);
}

// A world for laser links that records each beam shown or hidden, so tests can count the effects
// as well as the hexes. One such world may live at a time, as the hooks are global.
struct LaserWorld : TestWorld {
    LaserWorld() : TestWorld(60, 30) {
        static std::vector<std::pair<int32_t, int32_t>>* shown_out = &shown;
        static std::vector<std::pair<int32_t, int32_t>>* hidden_out = &hidden;
        // A function's static is initialised only once, by the first world built. Without this
        // assignment the hooks of a second world would write into the vectors of the destroyed
        // first one.
        shown_out = &shown;
        hidden_out = &hidden;
        // The lambda has no captures, so it reaches the vectors through the static pointers.
        // Showing hands over the units themselves, hiding only their ids.
        laser_link_hooks.show = [](pjednotka a, pjednotka b) { shown_out->emplace_back(a->id, b->id); };
        laser_link_hooks.hide = [](int32_t a, int32_t b) { hidden_out->emplace_back(a, b); };
    }
    // Runs before the vectors and the base world are destroyed, so nothing that happens during
    // their teardown can reach the vectors through the hooks.
    ~LaserWorld() { laser_link_hooks = {}; }

    pjednotka laser(int32_t x, int32_t y, uint8_t side = 1) {
        test::VehicleMake make;
        make.weapon = us_double_laser;
        pjednotka v = vehicle(x, y, 0, side, make);
        // A link needs a fit crew at both ends, so the laser gets its driver at once.
        driver_for(v);
        return v;
    }
    // Moves a unit without any of the game's movement steps. The coordinates change between
    // leaving and entering, so the old hexes are given up under the old position. Tests call the
    // linking afterwards themselves.
    static void move_to(pjednotka u, int32_t x, int32_t y) {
        vacate_unit_hexes(u, false);
        u->x = x;
        u->y = y;
        occupy_unit_hexes(u, false);
    }
    // Rows come first: the index is y, then x.
    static int32_t beams(int32_t x, int32_t y) { return hex_rows[y][x].laser_beams; }

    std::vector<std::pair<int32_t, int32_t>> shown;
    std::vector<std::pair<int32_t, int32_t>> hidden;
};

TEST(DoubleLaser, LinksWithin35HexesAndUnlinksBeyond) {
    LaserWorld w;
    pjednotka a = w.laser(10, 10);
    pjednotka b = w.laser(45, 10);
    // Called for the partner with the higher id, to show that the link is still stored with the
    // lower one.
    link_double_lasers(b);
    EXPECT_EQ(a->laser_links[0].partner, b->id);  // kept by the lower id
    EXPECT_EQ(b->laser_links[0].partner, 0);
    ASSERT_TRUE(a->laser_links[0].beam);
    // The ends are 35 hexes apart, the longest link allowed, so the beam covers the 34 hexes from
    // x = 11 to x = 44.
    EXPECT_EQ(a->laser_links[0].beam->count(), 34);
    EXPECT_EQ(LaserWorld::beams(11, 10), 1);
    EXPECT_EQ(LaserWorld::beams(44, 10), 1);
    EXPECT_EQ(w.shown.size(), 1u);
    // Refreshing keeps one beam.
    link_double_lasers(a);
    // The count would be 2 if a refresh added the beam without first taking the old one away.
    EXPECT_EQ(LaserWorld::beams(30, 10), 1);

    // Now 36 hexes apart, one more than a link allows.
    LaserWorld::move_to(b, 46, 10);
    link_double_lasers(a);
    EXPECT_EQ(a->laser_links[0].partner, 0);
    EXPECT_EQ(LaserWorld::beams(30, 10), 0);
    EXPECT_EQ(w.hidden, (std::vector<std::pair<int32_t, int32_t>>{{a->id, b->id}}));

    // A partner without a fit crew is not linked either.
    LaserWorld::move_to(b, 20, 10);
    // Low health makes the driver unfit, though the distance of ten would allow the link; with
    // 1000 again below, the same call links.
    b->driver->hp = 100;
    link_double_lasers(a);
    EXPECT_EQ(a->laser_links[0].partner, 0);
    b->driver->hp = 1000;
    link_double_lasers(a);
    EXPECT_EQ(a->laser_links[0].partner, b->id);
    // Called on the end that does not store the link, it still finds and removes it. True tells
    // that hexes were freed, so the second call further down, with nothing left to remove, gives
    // false.
    EXPECT_TRUE(unlink_double_laser(b, nullptr, true));
    EXPECT_EQ(a->laser_links[0].partner, 0);
    EXPECT_EQ(LaserWorld::beams(15, 10), 0);
    EXPECT_FALSE(unlink_double_laser(b, nullptr, true));
}

TEST(DoubleLaser, NeighboursLinkWithoutHexesAndAFifthPartnerIsRefused) {
    LaserWorld w;
    pjednotka a = w.laser(20, 10);
    std::vector<pjednotka> partners;
    // The partners stand 1, 3, 5, 7 and 9 hexes from the first laser, all within range, so only
    // the number of four slots can refuse the last.
    for (int32_t k = 0; k < 5; ++k) partners.push_back(w.laser(21 + 2 * k, 10 + (k % 2)));
    link_double_lasers(a);
    EXPECT_EQ(a->laser_links[0].partner, partners[0]->id);
    EXPECT_FALSE(a->laser_links[0].beam);  // neighbours: no hexes, no effect
    for (size_t s = 0; s < 4; ++s) EXPECT_EQ(a->laser_links[s].partner, partners[s]->id);
    for (pjednotka p : partners) {
        for (const tlaserlink& l : p->laser_links) EXPECT_NE(l.partner, partners[4]->id);
    }
    // Four links were made, but the one between neighbours has no beam to show.
    EXPECT_EQ(w.shown.size(), 3u);
    // The result tells about hexes and not about the link: it is false here, yet the slot is empty
    // afterwards.
    EXPECT_FALSE(unlink_double_laser(a, partners[0], true));  // no beam count went down
    EXPECT_EQ(a->laser_links[0].partner, 0);
}

TEST(DoubleLaser, EnemiesUnderABeamAreFound) {
    LaserWorld w;
    pjednotka a = w.laser(10, 10);
    pjednotka b = w.laser(16, 10);
    link_double_lasers(a);
    // The search for beams goes through this list of the side's lasers, filled by hand here with
    // entries counted from 1.
    side_state[1].double_laser_count = 2;
    side_state[1].double_lasers[1] = a;
    side_state[1].double_lasers[2] = b;
    pjednotka enemy = w.person(12, 10, 2);
    // Stands on the beam as well, which covers x = 11 to 15, but belongs to the side that owns it.
    pjednotka own = w.person(15, 10, 1);
    pjednotka aside = w.person(13, 12, 2);
    const tbeamunits hit = enemy_beam_on_unit(enemy);
    EXPECT_EQ(hit.laser, a);
    EXPECT_EQ(hit.partner, b);
    EXPECT_EQ(enemy_beam_on_unit(own).laser, nullptr);
    EXPECT_EQ(enemy_beam_on_unit(aside).laser, nullptr);
    test::VehicleMake big;
    // With this size a vehicle covers hexes around its centre, so one on row 11 can be under a
    // beam on row 10.
    big.size = 3;
    pjednotka tank = w.vehicle(14, 11, 0, 3, big);  // covers (14, 10) with a neighbour
    EXPECT_EQ(enemy_beam_on_unit(tank).laser, nullptr);  // an empty vehicle is nobody's enemy
    w.driver_for(tank);
    EXPECT_EQ(enemy_beam_on_unit(tank).laser, a);
    // The link and its beam were not removed, so a null answer now shows that the search starts
    // from the side's list.
    side_state[1] = {};
    EXPECT_EQ(enemy_beam_on_unit(enemy).laser, nullptr);  // the side lists are empty
}

// ---- Time lapser ----

struct LapserWorld : TestWorld {
    // The saved copies are made in the initialisers, before the body overwrites the upgrades. The
    // range is written here too, so that it is set before a test puts a lapser on the map and its
    // field is laid.
    explicit LapserWorld(int32_t range) : TestWorld(40, 40), saved_38(def_upgrades[38]), saved_37(def_upgrades[37]) {
        def_vehicles.weapons[ru_time_lapser].attack.max_range = range;
        def_upgrades[38].levels = {100, 150, 150, 150};
        def_upgrades[37].levels = {100, 100, 100, 100};
    }
    ~LapserWorld() {
        time_shift_effects_hook = nullptr;
        def_upgrades[38] = saved_38;
        def_upgrades[37] = saved_37;
    }
    // The vehicle is made off the map and gets its driver before it is placed. A unit that cannot
    // act has no field, so placing it without a crew would lay none.
    pjednotka lapser(int32_t x, int32_t y, uint8_t side = 1) {
        test::VehicleMake make;
        make.weapon = ru_time_lapser;
        pjednotka v = vehicle(x, y, 0, side, make, false);
        driver_for(v);
        put_on_map(v);
        return v;
    }
    // The summed magnitude of every hex's slowing value.
    static int64_t total() {
        int64_t magnitude = 0;
        for (int32_t y = 0; y < 40; ++y) {
            // Rows are slanted: their first x grows by one every two rows, so row 0 runs from 0 to
            // 39 and row 5 from 3 to 42. Magnitudes are summed so that leftovers of opposite sign
            // cannot cancel to zero.
            for (int32_t x = (y + 1) / 2; x < 40 + (y + 1) / 2; ++x) magnitude += std::abs(hex_rows[y][x].lapser_value);
        }
        return magnitude;
    }
    tdefupgrade saved_38;
    tdefupgrade saved_37;
};

TEST(TimeLapser, FieldsAreLaidFromRingTwoAndTakenBackExactly) {
    {
        LapserWorld w(1);
        pjednotka v = w.lapser(20, 20);
        EXPECT_EQ(v->lapser_field_x, 20);
        // With a range of 1 the field has a position but no hex, because the rings start at 2. The
        // block ends this world before the next one is built.
        EXPECT_EQ(LapserWorld::total(), 0);
    }
    LapserWorld w(8);
    pjednotka v = w.lapser(20, 20);
    EXPECT_EQ(hex_rows[20][21].lapser_value, 0);  // ring 1 left out
    // The value falls with the square of the distance: ring 8 is four times as far as ring 2, so
    // it gets 2500 / 16 = 156.25, rounded to 156. Ring 9 lies past the range and gets nothing.
    EXPECT_EQ(hex_rows[20][22].lapser_value, 2500);  // 1000 * 73960 / 172^2
    EXPECT_EQ(hex_rows[20][28].lapser_value, 156);   // rnd(73960000 / 688^2) = rnd(156.25)
    EXPECT_EQ(hex_rows[20][29].lapser_value, 0);
    // Its field overlaps the first one, so the values on shared hexes are sums, and taking back
    // one field must leave the other intact.
    pjednotka other = w.lapser(24, 21);
    vacate_unit_hexes(v, false);
    v->x = 18;
    occupy_unit_hexes(v, false);
    EXPECT_EQ(v->lapser_field_x, 20);  // the field stays until the lapser is processed
    // Notices that the unit is no longer where its field was laid and moves the field. The old one
    // can only be taken back from the remembered position, which is why that is kept apart from
    // the unit's own.
    Process_TimeLapser(v);
    EXPECT_EQ(v->lapser_field_x, 18);
    rebuild_time_lapser_fields();
    remove_time_lapser_field(v);
    remove_time_lapser_field(other);
    // Zero after a move, a rebuild and two removals: each field is subtracted with exactly the
    // values it was added with.
    EXPECT_EQ(LapserWorld::total(), 0);
    EXPECT_EQ(v->lapser_field_x, 0);
    // A unit that cannot act keeps no field; a building needs a powered base.
    v->driver->hp = 100;
    Process_TimeLapser(v);
    EXPECT_EQ(v->lapser_field_x, 0);
    // Made off the map, so that its weapon and base are set by the time it is placed. This base
    // gives it no power, so placing it lays no field.
    pjednotka tower = w.building(10, 30, 0, 1, b_turret, false);
    tower->turret_weapon = ru_time_lapser;
    tower->base = static_cast<int16_t>(w.base(1, 100, 0));
    TestWorld::put_on_map(tower);
    EXPECT_EQ(tower->lapser_field_x, 0);
    EXPECT_EQ(LapserWorld::total(), 0);
}

TEST(TimeLapser, UnitsOnADefaultFieldActOnThreeTicksInTen) {
    LapserWorld w(8);
    w.lapser(20, 20);
    pjednotka slowed = w.person(22, 20, 2);
    pjednotka immune = w.person(20, 22, 3);
    // The technology frees the whole side from the slowing; the unit stands on ring 2 like the
    // slowed one.
    TestWorld::research(3, tech_Lapser);
    std::vector<int32_t> acts, immune_acts;
    for (int32_t tick = 1; tick <= 20; ++tick) {
        // Passing true spends the allowance, so there must be one such call per unit and tick. The
        // expected ticks fit a gain of 0.3 a tick with 1 spent per action: 1.2 on tick 4 leaves
        // 0.2, then 1.1 on tick 7 and 1.0 on tick 10.
        if (time_lapse_allows_action(slowed, true)) acts.push_back(tick);
        if (time_lapse_allows_action(immune, true)) immune_acts.push_back(tick);
    }
    EXPECT_EQ(acts, (std::vector<int32_t>{4, 7, 10, 14, 17, 20}));
    EXPECT_EQ(immune_acts.size(), 20u);
    EXPECT_EQ(immune->action_allowance, 1.0f);
    // Reading does not change the allowance.
    time_lapse_allows_action(slowed, true);
    const float allowance = slowed->action_allowance;
    EXPECT_FALSE(time_lapse_allows_action(slowed, false));
    EXPECT_EQ(slowed->action_allowance, allowance);
    // Leaving the field: the slowing does not carry over.
    vacate_unit_hexes(slowed, false);
    // Fifteen hexes from the lapser, past its range of eight. The allowance returns to 1 at once
    // instead of growing from what was left.
    slowed->x = 35;
    occupy_unit_hexes(slowed, false);
    EXPECT_TRUE(time_lapse_allows_action(slowed, true));
    EXPECT_EQ(slowed->action_allowance, 1.0f);
}

TEST(TimeLapser, TimeShiftSlowsAndSurvivesAnUndefinedUpgrade) {
    LapserWorld w(8);
    pjednotka p = w.person(20, 20, 2);
    hex_rows[20][20].time_shift = 1;
    // Static, so that the lambda without captures can see it and the span it returns stays valid
    // after the call.
    static std::vector<ttimeshifteffect> effects;
    effects = {{21, 20, 1, 200}};
    time_shift_effects_hook = [] { return std::span<const ttimeshifteffect>(effects); };
    // F = 100: rnd((5 - 1 + 1) * rnd(900 * 200 / 200) / 6) = 750: acts every fourth tick.
    std::vector<int32_t> acts;
    for (int32_t tick = 1; tick <= 8; ++tick) {
        if (time_lapse_allows_action(p, true)) acts.push_back(tick);
    }
    // A slowing of 750 in 1000 leaves a quarter of an action per tick, hence one action in four.
    EXPECT_EQ(acts, (std::vector<int32_t>{4, 8}));
    TestWorld::research(2, tech_TauRad);
    EXPECT_TRUE(time_lapse_allows_action(p, true));
    // Takes the protecting technology away again, so that the call below is slowed and reads the
    // upgrade.
    side_techs[tech_TauRad][2].researched = 0;
    def_upgrades[37].levels = {0, 0, 0, 0};
    time_lapse_allows_action(p, true);  // a finite slowing
    // The slowing is now larger than a whole tick, which brings the allowance below zero. A result
    // that is not a number would fail this comparison.
    EXPECT_LT(p->action_allowance, 0.0f);
    effects = {{30, 20, 1, 200}};  // out of range
    // The effect is ten hexes away, and the negative allowance from the call before does not hold
    // the unit back.
    EXPECT_TRUE(time_lapse_allows_action(p, true));
}

TEST(Upgrades, ValueByResearchedTechnologyAndLevelZeroOutsideSides) {
    TestWorld w;
    const tdefupgrade saved = def_upgrades[9];
    def_upgrades[9].levels = {3, 4, 5, 6};
    def_upgrades[9].techs = {0, 10, 11, 12};
    EXPECT_EQ(upgrade_value(9, 1), 3);
    // The second technology alone is enough for its level; the first was not researched for this
    // side.
    TestWorld::research(1, 11);
    EXPECT_EQ(upgrade_value(9, 1), 5);
    TestWorld::research(1, 12);
    EXPECT_EQ(upgrade_value(9, 1), 6);
    // Side 0 gets all three technologies and still has the value of level 0, as have the side
    // numbers 9 and -1, which lie outside the table.
    for (int32_t t = 10; t <= 12; ++t) TestWorld::research(0, t);
    EXPECT_EQ(upgrade_value(9, 0), 3);
    EXPECT_EQ(upgrade_value(9, 9), 3);
    EXPECT_EQ(upgrade_value(9, -1), 3);
    EXPECT_EQ(upgrade_value(0, 1), 0);
    def_upgrades[9] = saved;
}

TEST(RemoteControl, OperatorsByRoomAndSkill) {
    TestWorld w;
    pjednotka tower = w.building(10, 10, 0, 1, b_control_tower);
    pjednotka busy = w.occupant_for(tower, class_mechanic);
    busy->skills[3] = 5;
    busy->remote_count = 2;  // score 1
    pjednotka fresh = w.occupant_for(tower, class_mechanic);
    fresh->skills[3] = 3;  // score 3
    pjednotka full = w.occupant_for(tower, class_mechanic);
    full->skills[3] = 3;
    full->remote_count = 3;  // no room
    w.occupant_for(tower, class_soldier);
    // The free operator wins with score 3 over the more skilled one with score 1, who already
    // controls two.
    EXPECT_EQ(remote_operator_for(tower), fresh);
    // The opposite question: who is controlling something already. An operator with a count of 0
    // is never the answer, as the check on the fresh one shows.
    EXPECT_EQ(active_remote_operator(tower), busy);
    EXPECT_EQ(remote_operator_for(busy), busy);
    EXPECT_EQ(remote_operator_for(full), nullptr);
    EXPECT_EQ(active_remote_operator(fresh), nullptr);

    test::VehicleMake make;
    make.weapon = ar_control_tower;
    pjednotka car = w.vehicle(20, 20, 0, 1, make);
    pjednotka driver = w.driver_for(car);
    driver->skills[3] = 2;
    EXPECT_EQ(remote_operator_for(car), driver);
    EXPECT_EQ(active_remote_operator(car), nullptr);
    // Two is all that a skill of 2 allows. The driver stops being an available operator and
    // becomes the active one by the same change.
    driver->remote_count = 2;
    EXPECT_EQ(remote_operator_for(car), nullptr);
    EXPECT_EQ(active_remote_operator(car), driver);
    EXPECT_EQ(remote_operator_for(w.vehicle(25, 20, 0, 1)), nullptr);
}

// Nobody leaves the building, so each answer is a choice among all who have entered so far. The
// human soldier does not count, and a plain apeman ranks above the engineer, who ranks above the
// soldier and the kamikaze.
TEST(Apemen, BestApemanInside) {
    TestWorld w;
    pjednotka b = w.building(10, 10, 0, 1, b_barracks);
    EXPECT_EQ(best_apeman_inside(b), nullptr);
    w.occupant_for(b, class_soldier);
    pjednotka soldier = w.occupant_for(b, class_apeman_soldier);
    EXPECT_EQ(best_apeman_inside(b), soldier);
    w.occupant_for(b, class_apeman_kamikaze);
    pjednotka engineer = w.occupant_for(b, class_apeman_engineer);
    EXPECT_EQ(best_apeman_inside(b), engineer);
    pjednotka ape = w.occupant_for(b, class_apeman);
    EXPECT_EQ(best_apeman_inside(b), ape);
}

// The derived-value updates renew the beam links, and the rebuild after loading applies all sight
// again.
TEST(DoubleLaser, StatsUpdatesRenewLinksAndTheRebuildAppliesSight) {
    LaserWorld w;
    pjednotka a = w.laser(10, 10);
    pjednotka b = w.laser(20, 10);
    // Any link made while the lasers were set up is removed, so that the link found later can only
    // come from the update.
    unlink_double_laser(a, nullptr, true);
    ASSERT_EQ(a->laser_links[0].partner, 0);
    update_vehicle_stats(b);
    EXPECT_EQ(a->laser_links[0].partner, b->id);
    EXPECT_EQ(LaserWorld::beams(15, 10), 1);

    // A viewer's sight, spoilt on one hex, comes back whole.
    a->sight_range = 5;
    recompute_sight();
    int32_t seen_x = -1;
    // Looks along one row for the first hex that side 1 sees, so the test does not depend on the
    // exact shape of the sight area; -1 means none was found.
    for (int32_t x = 8; x <= 22 && seen_x < 0; ++x) {
        if (hex_sight_count(x, 11, 1) > 0) seen_x = x;
    }
    ASSERT_GE(seen_x, 0);
    const int32_t seen = hex_sight_count(seen_x, 11, 1);
    // The function gives a reference to the count, so the count can be spoilt directly. The
    // rebuild must bring back the same number, neither less nor doubled.
    hex_sight_count(seen_x, 11, 1) = 0;
    rebuild_bases();
    EXPECT_EQ(hex_sight_count(seen_x, 11, 1), seen);
}

}  // namespace
}  // namespace vnta
