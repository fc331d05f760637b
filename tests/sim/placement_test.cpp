// Putting units on and off the hex map, environment objects and map marks.
#include <gtest/gtest.h>

#include <map>

#include "base/random_streams.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_marks.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Every hex of the map with a non-zero ring byte, as (x, y) -> bits.
std::map<std::pair<int32_t, int32_t>, uint8_t> ring_bits() {
    std::map<std::pair<int32_t, int32_t>, uint8_t> out;
    const tmapgeometry* m = map_geometry;
    // Rows and columns are bounded by the geometry's own limits, because each row has its own
    // first and last column. The hex array is indexed row first, while the keys of the result are
    // column first, so (10, 9) in an expected map is hex_rows[9][10].
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
            // Hexes without bits are left out, so an empty result means that no ring mark remains
            // anywhere on the map. The tests use that as their check after a unit is taken off.
            if (hex_rows[y][x].occupied_dirs) out[{x, y}] = hex_rows[y][x].occupied_dirs;
        }
    }
    return out;
}

int32_t occupied_hexes(pjednotka unit) {
    int32_t n = 0;
    const tmapgeometry* m = map_geometry;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
            // The whole map is searched, not just the surroundings of the unit, so a hex left
            // behind elsewhere would be counted too.
            if (hex_rows[y][x].occupant == unit) ++n;
        }
    }
    return n;
}

TEST(Placement, TwoHexUnitMarksEightRingHexes) {
    TestWorld world;
    pjednotka tiger = world.person(10, 10, 0, class_tiger, 0);
    ASSERT_EQ(tiger->footprint_kind, 2);
    EXPECT_EQ(hex_rows[10][10].occupant, tiger);
    EXPECT_EQ(hex_rows[11][10].occupant, tiger);
    EXPECT_EQ(hex_rows[10][10].anchor_flags & 3, 3);
    // Bit k says that one step in direction k leads to a covered hex. The covered hexes are (10,
    // 10) and (10, 11), so (10, 9) carries bit 3 for the step down. (9, 10) touches both, by
    // directions 1 and 2, yet carries just bit 2, pointing to (10, 11).
    const std::map<std::pair<int32_t, int32_t>, uint8_t> expected{
        {{10, 9}, 1 << 3},  {{11, 10}, 1 << 4}, {{11, 11}, 1 << 5}, {{9, 9}, 1 << 2},
        {{11, 12}, 1 << 5}, {{10, 12}, 1 << 0}, {{9, 11}, 1 << 1},  {{9, 10}, 1 << 2},
    };
    EXPECT_EQ(ring_bits(), expected);
    // (11, 11) touches both covered hexes but carries only the bit pointing to (10, 10).
    EXPECT_EQ(hex_rows[11][11].occupied_dirs, 1 << 5);
    vacate_hexes_at_position(tiger, true);
    EXPECT_TRUE(ring_bits().empty());
    EXPECT_EQ(occupied_hexes(tiger), 0);
    EXPECT_EQ(hex_rows[10][10].anchor_flags, 0);
}

TEST(Placement, EveryFootprintCoversItsHexesAndLeavesNothingBehind) {
    // Indexed by footprint kind; entry 0 is a filler because kinds start at 1. Kind 3 is a centre
    // with its six neighbours, 1 + 6 = 7, and kind 5 adds the next ring of twelve, 7 + 12 = 19.
    const int32_t hexes[] = {0, 1, 2, 7, 10, 19};
    for (uint8_t kind = 1; kind <= 5; ++kind) {
        for (uint8_t dir = 0; dir < 6; ++dir) {
            TestWorld world;
            test::VehicleMake make;
            make.size = kind;
            pjednotka v = world.vehicle(20, 20, dir, 1, make);
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " dir " << int(dir));
            EXPECT_EQ(occupied_hexes(v), hexes[kind]);
            // No covered hex is marked as a ring hex, and every ring bit points at a covered hex.
            for (const auto& [hex, bits] : ring_bits()) {
                EXPECT_NE(hex_rows[hex.second][hex.first].occupant, v);
                for (int32_t k = 0; k < 6; ++k) {
                    if (bits & (1 << k)) {
                        // The check runs from bit to covered hex, not the other way round: a ring
                        // hex that touches two covered hexes may carry one bit, as the two-hex
                        // footprint shows, so demanding a bit for each covered neighbour would
                        // fail.
                        EXPECT_EQ(hex_rows[hex.second + hex_dy[static_cast<size_t>(k)]][hex.first + hex_dx[static_cast<size_t>(k)]].occupant, v);
                    }
                }
            }
            // Distinct hexes around the footprint, again by kind: 6 around a single hex, 12 around
            // the seven of kind 3, 18 around the nineteen of kind 5. The turn of the vehicle must
            // not change the number.
            const size_t ring_sizes[] = {0, 6, 8, 12, 14, 18};
            EXPECT_EQ(ring_bits().size(), ring_sizes[kind]);
            vacate_hexes_at_position(v, true);
            EXPECT_EQ(occupied_hexes(v), 0);
            EXPECT_TRUE(ring_bits().empty());
            EXPECT_EQ(v->placement_count, 0);
        }
    }
}

TEST(Placement, BuildingShapeSetsRowAnchorsAndAllRingBits) {
    TestWorld world;
    pjednotka b = world.building(10, 10, 0, 1, b_depot);  // (10,10) (11,10) (10,11)
    EXPECT_EQ(occupied_hexes(b), 3);
    // Both low anchor bits sit on the building's own position. The first hex of the next row needs
    // the lowest bit, and (11, 10), second in its row, has no flag at all.
    EXPECT_EQ(hex_rows[10][10].anchor_flags & 3, 3);
    EXPECT_EQ(hex_rows[11][10].anchor_flags & 1, 1);  // first hex of row 1
    EXPECT_EQ(hex_rows[10][11].anchor_flags, 0);
    // (11, 11) neighbours (11, 10), (10, 11) and (10, 10) in directions 0, 4 and 5.
    EXPECT_EQ(hex_rows[11][11].occupied_dirs, (1 << 0) | (1 << 4) | (1 << 5));
    vacate_hexes_at_position(b, true);
    EXPECT_TRUE(ring_bits().empty());
    EXPECT_EQ(occupied_hexes(b), 0);
}

TEST(Placement, UnitWaitingOffTheMapIsLeftAlone) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1, class_soldier, 1, false);
    p->action = action_off_map;
    // While the action is action_off_map the call must change neither the hex nor the placement
    // count. The same call works as soon as the action is 0.
    Place_unit(p, true);
    EXPECT_EQ(hex_rows[10][10].occupant, nullptr);
    EXPECT_EQ(p->placement_count, 0);
    p->action = 0;
    Place_unit(p, true);
    p->action = action_off_map;
    // The guard holds for removal too: the unit was entered with action 0, so its hex and its
    // count of 1 stay when the action changes before the call. Code that sends a unit off the map
    // has to vacate its hexes first.
    vacate_hexes_at_position(p, true);
    EXPECT_EQ(hex_rows[10][10].occupant, p);
    EXPECT_EQ(p->placement_count, 1);
}

TEST(Placement, StealthDecidesWhoSeesTheUnit) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1, class_soldier, 1, false);
    p->stealth = 2;
    // Sight must exceed stealth, not just equal it: with stealth 2, a count of 2 leaves the unit
    // unseen by side 3, and the count of 3 set further down reveals it.
    hex_sight_count(10, 10, 3) = 2;
    Place_unit(p, false);
    EXPECT_EQ(p->seen_by[3], 0);
    EXPECT_EQ(p->seen_by[1], 1);  // its own side's sight group
    vacate_hexes_at_position(p, false);
    hex_sight_count(10, 10, 3) = 3;
    Place_unit(p, false);
    EXPECT_EQ(p->seen_by[3], 1);
    // Side 4 uses side 3's sight: its own mark goes to slot 3.
    vacate_hexes_at_position(p, false);
    // With side_fog[1] pointing at 3, the unit's own mark no longer goes to slot 1. Slot 3 gets
    // one for the sighting, since 3 is above stealth 2, and one for the own mark, which makes 2.
    side_fog[1] = 3;
    Place_unit(p, false);
    EXPECT_EQ(p->seen_by[3], 2);
    EXPECT_EQ(p->seen_by[1], 0);
    side_fog[1] = 1;
}

TEST(Placement, SeenByCountsEveryCoveredHexAgain) {
    TestWorld world;
    test::VehicleMake make;
    make.size = 3;
    pjednotka v = world.vehicle(20, 20, 0, 1, make, false);
    // Three of the seven covered hexes are in side 2's sight. Each adds one whatever its count is,
    // so 5, 5 and 1 give 3 and not 11.
    hex_sight_count(20, 20, 2) = 5;
    hex_sight_count(20, 19, 2) = 5;
    hex_sight_count(21, 20, 2) = 1;
    Place_unit(v, false);
    EXPECT_EQ(v->seen_by[2], 3);
    vacate_hexes_at_position(v, false);
    hex_sight_count(20, 19, 2) = 0;
    // Entering again starts from a fresh count: with one of the three hexes dark the result is 2.
    // Had the old 3 been kept, it would be 5.
    Place_unit(v, false);
    EXPECT_EQ(v->seen_by[2], 2);
}

TEST(Placement, MovingUnitIsEnteredAtBothHexes) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1, class_soldier, 1, false);
    p->moving = 1;
    p->move_x = 11;
    p->move_y = 10;
    p->move_dir = 1;
    // Direction 1 is one column to the right, so the move goes from (10, 10) to (11, 10). Both
    // hexes name the unit during the step, and the position itself must still be the starting hex
    // afterwards.
    occupy_unit_hexes(p, true);
    EXPECT_EQ(hex_rows[10][10].occupant, p);
    EXPECT_EQ(hex_rows[10][11].occupant, p);
    EXPECT_EQ(p->x, 10);
    vacate_unit_hexes(p, true);
    EXPECT_EQ(occupied_hexes(p), 0);
    EXPECT_TRUE(ring_bits().empty());
}

TEST(Placement, CanPlaceAndPlaceNear) {
    TestWorld world;
    pjednotka blocker = world.person(10, 10, 1);
    pjednotka p = world.person(10, 10, 1, class_soldier, 1, false);
    EXPECT_FALSE(can_place_unit(p));
    p->x = 12;
    EXPECT_TRUE(can_place_unit(p));
    hex_rows[10][12].closed = 1;
    EXPECT_FALSE(can_place_unit(p));
    hex_rows[10][12].closed = 0;
    // A vehicle's footprint may not touch a hex next to another unit.
    test::VehicleMake make;
    make.size = 3;
    pjednotka v = world.vehicle(11, 10, 0, 1, make, false);
    EXPECT_FALSE(can_place_unit(v));  // (11, 10) carries a ring bit of the blocker
    v->x = 20;
    EXPECT_TRUE(can_place_unit(v));

    // Back onto the blocker's hex, so the starting position cannot be taken and a free hex has to
    // be found around it.
    p->x = 10;
    EXPECT_TRUE(place_unit_near(p, 3));
    EXPECT_TRUE(p->placed);
    EXPECT_EQ(hex_rows[p->y][p->x].occupant, p);
    // Column and row may each differ by up to 3. When they differ in opposite directions no
    // diagonal step helps, so the distance can reach 3 + 3 = 6, twice the range passed in.
    EXPECT_LE(hex_distance(p->x, p->y, 10, 10), 6);
    (void)blocker;
}

TEST(Placement, PlaceNearGivesUpAfterItsAttempts) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1, class_soldier, 1, false);
    // Nothing can stand anywhere.
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; ++y) {
        for (int32_t x = map_geometry->hex_first_col[static_cast<size_t>(y)]; x <= map_geometry->hex_last_col[static_cast<size_t>(y)]; ++x) {
            hex_rows[y][x].closed = 1;
        }
    }
    set_random_stream_seed(15, 12345);
    EXPECT_FALSE(place_unit_near(p, 3));
    EXPECT_FALSE(p->placed);
    // The seed left behind serves as a count of the draws: replaying the same number from the same
    // start must end at this value, so one draw more or less would show.
    const uint32_t after = random_seeds[15];
    // 36 attempts of two draws each, column first.
    set_random_stream_seed(15, 12345);
    int32_t x = 0, y = 0;
    for (int32_t i = 0; i < 36; ++i) {
        // Seven values centred on the start give columns 10 - 3 = 7 up to 13, and the same for
        // rows.
        x = 10 - 3 + random_stream_15(7);
        y = 10 - 3 + random_stream_15(7);
    }
    EXPECT_EQ(random_seeds[15], after);
    // A failed search does not restore the position: the unit keeps the last hex tried although it
    // is not placed. A caller that needs the old position must save it.
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->y, y);
}

TEST(EnvironmentObjects, EnteredAndRemovedWithTheListKeptDense) {
    TestWorld world;
    auto* tree = new tenvironment_object{};
    tree->x = 10;
    tree->y = 10;
    tree->type = 3;  // centre and six neighbours
    auto* stone = new tenvironment_object{};
    stone->x = 20;
    stone->y = 20;
    stone->type = 1;
    ASSERT_TRUE(add_env_object(tree));
    ASSERT_TRUE(add_env_object(stone));
    EXPECT_EQ(tree->index, 1);
    EXPECT_EQ(stone->index, 2);
    EXPECT_EQ(hex_rows[10][10].env_object, tree);
    // Objects use anchor bits 4 and 8, apart from the low two that units use, so the two kinds of
    // anchor can share one byte.
    EXPECT_EQ(hex_rows[10][10].anchor_flags & 12, 12);
    EXPECT_EQ(hex_rows[10][10].object_ground, 10);
    EXPECT_EQ(hex_rows[9][10].env_object, tree);
    EXPECT_EQ(hex_rows[8][10].object_ground & 2, 2);   // two steps away
    EXPECT_EQ(hex_rows[19][20].object_ground & 2, 2);  // ring of a single-hex object
    EXPECT_FALSE(hex_free_for_placement(10, 9));
    remove_env_object(tree);
    // The list is numbered from 1 and has no gaps: stone moves from 2 to 1 when tree leaves, and
    // its own index must follow or a later removal would hit the wrong entry. Removal does not
    // free the object; the test deletes it.
    EXPECT_EQ(environment_count, 1);
    EXPECT_EQ(environment_objects[1], stone);
    EXPECT_EQ(stone->index, 1);
    EXPECT_EQ(hex_rows[10][10].env_object, nullptr);
    EXPECT_EQ(hex_rows[9][10].env_object, nullptr);
    EXPECT_EQ(hex_rows[10][10].anchor_flags & 12, 0);
    EXPECT_EQ(hex_rows[10][10].object_ground, 10);  // ground marks stay
    delete tree;
}

// Burning changes an object's element and picture in place, and with them its shape: taking it
// off clears the hexes its shape covered when it was put there, so that none names it after.
TEST(EnvironmentObjects, AnObjectBurntToAnotherShapeLeavesNoHexNamingIt) {
    TestWorld world;
    constexpr uint8_t wide = 3, burnt = 4;
    struct tkeepdefs {
        // The definitions are global, so both elements are copied before the test alters them and
        // put back by the destructor, which also runs when an ASSERT leaves the test early.
        tdefenviroment wide = def_enviroments.elements[3], burnt = def_enviroments.elements[4];
        ~tkeepdefs() {
            def_enviroments.elements[3] = wide;
            def_enviroments.elements[4] = burnt;
        }
    } keep;
    // Shape items are offsets from the object's position, in addition to its own hex: at (10, 10)
    // they cover (11, 10) and (12, 10). The burnt picture has none and covers one hex.
    def_enviroments.elements[wide].pictures[1].shape.items = {{1, 0}, {2, 0}};
    def_enviroments.elements[burnt].pictures[1].shape.items = {};
    auto* obj = new tenvironment_object{};
    obj->x = 10;
    obj->y = 10;
    obj->set = wide;
    obj->variant = 1;
    ASSERT_TRUE(add_env_object(obj));
    for (int32_t x : {10, 11, 12}) EXPECT_EQ(hex_rows[10][x].env_object, obj) << x;
    obj->set = burnt;
    env_object_changed_in_place(obj);
    for (int32_t x : {10, 11, 12}) EXPECT_EQ(hex_rows[10][x].env_object, obj) << "burnt, still on " << x;
    // By now the current shape names (10, 10) alone. Removal that went by it would leave (11, 10)
    // and (12, 10) pointing at an object that is deleted next.
    remove_env_object(obj);
    for (int32_t x : {10, 11, 12}) EXPECT_EQ(hex_rows[10][x].env_object, nullptr) << "taken off " << x;
    delete obj;
}

TEST(EnvironmentObjects, ListRefusesThe1501st) {
    TestWorld world;
    std::vector<std::unique_ptr<tenvironment_object>> objects;
    for (int32_t i = 0; i < max_environment_objects; ++i) {
        objects.push_back(std::make_unique<tenvironment_object>());
        objects.back()->x = 10;
        objects.back()->y = 10;
        objects.back()->type = 2;
        ASSERT_TRUE(add_env_object(objects.back().get()));
    }
    tenvironment_object extra;
    extra.x = 20;
    extra.y = 20;
    EXPECT_FALSE(add_env_object(&extra));
    EXPECT_EQ(environment_count, max_environment_objects);
    // A refused object must leave no trace on the map, since it has no place in the list from
    // which it could be removed later.
    EXPECT_EQ(hex_rows[20][20].env_object, nullptr);
    while (environment_count > 0) remove_env_object(environment_objects[static_cast<size_t>(environment_count)]);
}

TEST(MapMarks, ChargesGoFirstAndRenumberTheRest) {
    TestWorld world;
    ASSERT_TRUE(add_map_mark(5, 5, mark_oil, -1));
    ASSERT_TRUE(add_map_mark(7, 5, mark_xenorium, 2));
    EXPECT_EQ(hex_rows[5][5].mark_index, 1);
    EXPECT_EQ(hex_rows[5][7].mark_index, 2);
    EXPECT_EQ(map_marks[2].seen_by, (std::array<uint8_t, 9>{0, 0, 1, 0, 0, 0, 0, 0, 0}));

    pjednotka a = world.person(10, 10, 2, class_soldier, 2);
    pjednotka b = world.person(12, 10, 2, class_soldier, 2);
    place_remote_charge(a);
    EXPECT_EQ(a->charge, 1);
    EXPECT_EQ(map_marks[1].owner_id, a->id);
    // A new charge enters at number 1 and pushes the others up: a's charge goes from 1 to 2, the
    // deposits from 2 and 3 to 3 and 4. Unit links and hex numbers must both follow.
    place_remote_charge(b);
    EXPECT_EQ(b->charge, 1);
    EXPECT_EQ(a->charge, 2);
    EXPECT_EQ(hex_rows[5][5].mark_index, 3);
    EXPECT_EQ(hex_rows[5][7].mark_index, 4);
    // A new charge moves both links on.
    ASSERT_TRUE(add_remote_charge_mark(30, 30, 1));
    EXPECT_EQ(b->charge, 2);
    EXPECT_EQ(a->charge, 3);
    EXPECT_EQ(map_marks[1].seen_by, (std::array<uint8_t, 9>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
    // Removing entry 2 drops b's link and renumbers the deposits in their hexes.
    remove_map_mark_entry(2);
    EXPECT_EQ(b->charge, 0);
    EXPECT_EQ(a->charge, 2);
    EXPECT_EQ(map_mark_count, 4);
    EXPECT_EQ(hex_rows[5][5].mark_index, 3);
    EXPECT_EQ(hex_rows[5][7].mark_index, 4);
    // Deposits and numbers beyond the list are not removed this way.
    remove_map_mark_entry(3);
    remove_map_mark_entry(9);
    remove_map_mark_entry(0);
    EXPECT_EQ(map_mark_count, 4);
    // A permanent mark leaves; the one after it moves down in its hex too.
    remove_map_mark(5, 5, mark_oil);
    EXPECT_EQ(hex_rows[5][5].mark_index, 0);
    EXPECT_EQ(hex_rows[5][7].mark_index, 3);
    // The xenorium was added for side 2, so side 2 finds it and side 1 gets -1 for nothing.
    // Passing -1 as the side asks without regard to who sees the mark.
    EXPECT_EQ(map_mark_kind_at(7, 5, 2), mark_xenorium);
    EXPECT_EQ(map_mark_kind_at(7, 5, 1), -1);
    EXPECT_EQ(map_mark_kind_at(7, 5, -1), mark_xenorium);
}

TEST(MapMarks, TimedChargeRefusedOnAChargeOfTheLeadingRun) {
    TestWorld world;
    ASSERT_TRUE(add_timed_charge_mark(10, 10, 1, mark_timed_charge));
    EXPECT_FALSE(add_timed_charge_mark(10, 10, 1, mark_timed_charge));
    // Just the timed kind is refused on a hex that already has a charge; a remote charge may share
    // it.
    EXPECT_TRUE(add_remote_charge_mark(10, 10, 1));
    EXPECT_EQ(map_mark_count, 2);
    while (map_mark_count < max_map_marks) ASSERT_TRUE(add_remote_charge_mark(1, 1, 1));
    EXPECT_FALSE(add_remote_charge_mark(1, 1, 1));
    EXPECT_FALSE(add_timed_charge_mark(2, 2, 1, mark_timed_charge));
}

TEST(MapMarks, PermanentMarksNeverPassNumber255) {
    TestWorld world;
    // 254 charges, then a deposit as number 255.
    for (int32_t i = 0; i < 254; ++i) ASSERT_TRUE(add_remote_charge_mark(1, 1, 1));
    // add_map_mark keeps the leading charges and appends after them.
    ASSERT_TRUE(add_map_mark(5, 5, mark_oil, -1));
    EXPECT_EQ(hex_rows[5][5].mark_index, 255);
    // One more charge would move it to 256: refused, nothing changes.
    EXPECT_FALSE(add_remote_charge_mark(1, 1, 1));
    EXPECT_EQ(map_mark_count, 255);
    EXPECT_EQ(hex_rows[5][5].mark_index, 255);
    EXPECT_FALSE(add_map_mark(6, 6, mark_oil, -1));
    // Removing a charge moves the deposit down to 254, which makes room again: the next charge
    // pushes it back to 255, still within the limit.
    remove_map_mark_entry(1);
    EXPECT_EQ(hex_rows[5][5].mark_index, 254);
    EXPECT_TRUE(add_remote_charge_mark(1, 1, 1));
}

TEST(MapMarks, DroppingTransientMarksKeepsTheLeadingOnes) {
    TestWorld world;
    ASSERT_TRUE(add_map_mark(5, 5, mark_oil, -1));
    map_marks[2] = tmapmark{};
    map_marks[2].kind = 5;  // a building warning
    map_mark_count = 2;
    ASSERT_TRUE(add_remote_charge_mark(8, 8, 1));
    // After the remote charge went in front, the order is charge, oil, warning. Dropping cuts the
    // list behind the oil, so the first two keep their numbers.
    drop_transient_map_marks();
    EXPECT_EQ(map_mark_count, 2);
    EXPECT_EQ(map_marks[1].kind, mark_remote_charge);
    EXPECT_EQ(map_marks[2].kind, mark_oil);
}

TEST(Sight, ReachAndNearestSpeaker) {
    TestWorld world;
    pjednotka near = world.person(10, 10, 1);
    pjednotka far = world.person(20, 10, 1);
    pjednotka enemy = world.person(12, 10, 2);
    near->sight_range = 3;
    far->sight_range = 12;
    enemy->sight_range = 10;
    EXPECT_TRUE(sight_reaches_hex(near, 13, 10, 0));
    EXPECT_FALSE(sight_reaches_hex(near, 14, 10, 0));
    // The last argument extends the range: the hex is 4 away, and 3 + 1 reaches it.
    EXPECT_TRUE(sight_reaches_hex(near, 14, 10, 1));
    hex_rows[10][10].height = 3;  // looking down reaches further
    EXPECT_TRUE(sight_reaches_hex(near, 14, 10, 0));
    EXPECT_FALSE(sight_reaches_hex(near, 200, 10, 500));
    // The enemy is as close as far, 4 hexes, but of another side. From (13, 10) he is the closest
    // of the three, and near is still chosen over him.
    EXPECT_EQ(nearest_speaker(16, 10, 1), far);
    EXPECT_EQ(nearest_speaker(13, 10, 1), near);
    EXPECT_EQ(nearest_speaker(13, 10, 3), nullptr);
    set_unit_timestamp(near);
    EXPECT_EQ(near->sort_num, game_tick - near->importance);
}

}  // namespace
}  // namespace vnta
