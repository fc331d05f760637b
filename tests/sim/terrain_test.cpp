// Cost tables, derived hex terrain, terrain costs and the debug display.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "path/search_state.hpp"
#include "sim/grass.hpp"
#include "sim/map_test_support.hpp"
#include "world/move_costs.hpp"
#include "sim/terrain_data.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

// Round half to even of num / den (num >= 0, den > 0), in integers.
int32_t exact_round(int64_t num, int64_t den) {
    // Comparing twice the remainder with the divisor finds the half without floating point. 5 / 2
    // leaves a tie with an even quotient and stays 2; 7 / 2 ties with an odd quotient and becomes
    // 4.
    const int64_t q = num / den;
    const int64_t r2 = 2 * (num % den);
    if (r2 > den || (r2 == den && q % 2 == 1)) return static_cast<int32_t>(q + 1);
    return static_cast<int32_t>(q);
}

TEST(CostTables, PersonTableEqualsExactFractions) {
    // Slope factors in tenths: a row for each slope class, a column for the number of sixth-turns
    // away from straight uphill. Column 0 is the climb and column 3 the descent. The rows of zeros
    // make classes 5 and 6 impassable.
    constexpr int32_t factors[7][4] = {{10, 10, 10, 10}, {13, 12, 10, 7}, {16, 14, 12, 9}, {20, 18, 14, 12},
                                       {24, 21, 16, 14}, {0, 0, 0, 0},     {0, 0, 0, 0}};
    // Folds the difference of two directions, 0 to 5, into a distance round the hex: a difference
    // of 5 is one step the other way, so it counts as 1.
    constexpr int32_t fold[6] = {0, 1, 2, 3, 2, 1};
    int32_t checked = 0;
    for (int32_t i = 0; i < 6; ++i) {
        // The last slope byte is 53 = 6 * 8 + 5, class 6 facing direction 5. The bytes between
        // whose low three bits are 6 or 7 name no direction and must cost 0.
        for (int32_t s = 0; s <= 53; ++s) {
            const int32_t j = s / 8;
            const int32_t k = s % 8;
            for (int32_t mix = 0; mix <= 64; ++mix) {
                int32_t expected = 0;
                // Mixes 0 to 63 pack l in the low four bits and m above them; 64 lies outside that
                // range and expects cost 0.
                if (k <= 5 && mix < 64) {
                    const int32_t l = mix % 16;
                    const int32_t m = mix / 16;
                    // G = (3 (100 + 2l) + 4lm) / 3, T = G F / 40.
                    const int64_t g3 = 3 * (100 + 2 * l) + 4 * l * m;
                    // Multiplying by 3 keeps the numerator whole, and the divisor grows to 120 to
                    // match. On the flat with mix 0 this is 300 * 10 / 120 = 25. Adding 6 before
                    // the modulo keeps the index from going negative when i is less than k.
                    expected = exact_round(g3 * factors[j][fold[(i - k + 6) % 6]], 120);
                }
                ASSERT_EQ(person_cost_entry(i, s, mix), expected) << "dir " << i << " slope " << s << " mix " << mix;
                ++checked;
            }
        }
    }
    // Guards the loops themselves: if a bound shrank, the comparisons would still pass but the
    // count would not.
    EXPECT_EQ(checked, 6 * 54 * 65);
    EXPECT_EQ(person_cost_entry(0, 0, 0), 25);
    // An index just past the end, direction 6 or slope 54, must give 0 and not read the
    // neighbouring entry.
    EXPECT_EQ(person_cost_entry(6, 0, 0), 0);
    EXPECT_EQ(person_cost_entry(0, 54, 0), 0);
}

TEST(CostTables, VehicleTableEqualsExactFractions) {
    constexpr int32_t wheels[19] = {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0};
    // One row for each move type, one column for each climb or descent level. Row 0 is empty
    // because the move types start at 1. A zero means that this type cannot take that level.
    constexpr int32_t c[8][19] = {
        {},
        {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0},
        {100, 110, 130, 130, 150, 150, 200, 200, 250, 0, 90, 120, 80, 130, 90, 150, 110, 180, 0},
        {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0},
        {100, 110, 130, 130, 150, 150, 200, 170, 250, 0, 90, 120, 80, 130, 90, 150, 110, 180, 0},
        {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0},
        {130, 150, 170, 170, 200, 200, 270, 270, 330, 0, 120, 160, 110, 170, 120, 200, 150, 240, 0},
        {100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0},
    };
    // The first row with values is written out twice; this catches a slip in one of the two copies
    // before the table is used.
    for (int32_t s = 0; s < 19; ++s) ASSERT_EQ(c[1][s], wheels[s]);
    for (int32_t t = 1; t <= 7; ++t) {
        for (int32_t s = 0; s <= 18; ++s) {
            EXPECT_EQ(vehicle_cost_entry(t, s, 0), 0);
            for (int32_t g = 1; g <= 20; ++g) {
                // The ground factor g counts in sixteenths: a value of 100 with g = 4 gives 400 /
                // 16 = 25, and 130 with g = 4 gives 32.5, which the tie rule turns into 32.
                ASSERT_EQ(vehicle_cost_entry(t, s, g), exact_round(int64_t{c[t][s]} * g, 16)) << t << " " << s << " " << g;
                // Level and ground factor are packed into one index as s * 64 + g, so g has to
                // stay below 64.
                ASSERT_EQ(vehicle_index_cost(t, s * 64 + g), vehicle_cost_entry(t, s, g));
            }
        }
        EXPECT_EQ(vehicle_index_cost(t, vehicle_index_blocked), 0);
    }
    // Move types on either side of 1 to 7 cost 0.
    EXPECT_EQ(vehicle_cost_entry(0, 0, 4), 0);
    EXPECT_EQ(vehicle_cost_entry(8, 0, 4), 0);
}

TEST(CostTables, GroundMultipliersAndStepDuration) {
    constexpr int32_t expected[20] = {4, 1, 1, 0, 0, 2, 0, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int32_t g = 0; g < 20; ++g) EXPECT_EQ(ground_multiplier(g), expected[g]) << g;
    // A ground type beyond the twenty listed ones falls back to multiplier 1.
    EXPECT_EQ(ground_multiplier(200), 1);
    struct Case {
        // The rows with a speed above 0 fit (7 * cost - 1) cut to 16 bits, divided by the speed,
        // plus 1, which rounds up: speed 10 and cost 25 give 174 / 10 + 1 = 18. Cost 9363 at speed
        // 1 wraps to 4 + 1 = 5, cost 0 wraps to 65535 before the division, speed 0 gives 65535,
        // and a speed of 65546 counts as 10.
        int32_t speed, cost, duration;
    } cases[] = {{7, 1, 1}, {10, 25, 18}, {25, 25, 7}, {3, 1, 3}, {100, 100, 7}, {1, 9362, 65534}, {1, 9363, 5},
                 {1, 0, 0}, {2, 0, 32768}, {0, 25, 65535}, {65536 + 10, 25, 18}};
    for (const Case& c : cases) EXPECT_EQ(step_duration(c.speed, c.cost), c.duration) << c.speed << " " << c.cost;
}

// A map whose ground, slopes and grass the test sets before preparing the terrain.
class TerrainMap : public ::testing::Test {
protected:
    // Ground type 1 has multiplier 1, so an untouched map gives the plain cost of 25. Tests change
    // hexes first and then call prepare_map_terrain, since most costs are read from the fields it
    // derives.
    TerrainMap() : map_(20, 16) {
        for (int32_t y = map_->first_hex_row; y <= map_->last_hex_row; ++y) {
            for (int32_t x = map_->hex_first_col[y]; x <= map_->hex_last_col[y]; ++x) hex_rows[y][x].ground_type = 1;
        }
        saved_destroy_ = def_enviroments.elements[1].destroy;
        def_enviroments.elements[1].destroy = true;
        def_enviroments.elements[2].destroy = false;
        // The set is the index into def_enviroments.elements, so the two destroy flags above
        // decide which object can be crushed.
        tree_.set = 1;
        rock_.set = 2;
    }
    // Tests hang local units and the fixture's own objects into the map. The pointers are cleared
    // before the members are destroyed, so the map does not go down with pointers to objects that
    // no longer exist.
    ~TerrainMap() override {
        for (int32_t y = map_->first_hex_row; y <= map_->last_hex_row; ++y) {
            for (int32_t x = map_->hex_first_col[y]; x <= map_->hex_last_col[y]; ++x) {
                hex_rows[y][x].occupant = nullptr;
                hex_rows[y][x].env_object = nullptr;
            }
        }
        def_enviroments.elements[1].destroy = saved_destroy_;
        // The crate test switches this global on; reset here, it does not leak into the next test
        // even if that one stopped early.
        world_loading = false;
    }
    static thex& hex(int32_t x, int32_t y) { return hex_rows[y][x]; }
    static void step(int32_t& x, int32_t& y, int32_t dir) {
        x += hex_dx[static_cast<size_t>(dir)];
        y += hex_dy[static_cast<size_t>(dir)];
    }

    // Declared before the objects, so it is built first and destroyed last.
    test::ScopedMap map_;
    tenvironment_object tree_;  // destructible
    tenvironment_object rock_;  // not destructible
    bool saved_destroy_ = false;
};

TEST_F(TerrainMap, FlatGroundCosts) {
    prepare_map_terrain();
    const int32_t x = 12, y = 8;
    for (int32_t d = 0; d < 6; ++d) {
        EXPECT_EQ(hex_terrain_cost(x, y, d), 25) << d;
        EXPECT_EQ(hex_move_cost(x, y, d), 25) << d;
        EXPECT_EQ(vehicle_terrain_cost(x, y, d, move_wheeled), 25) << d;
        // Special tracks have the table value 130 on level ground: 130 * 4 / 16 = 32.5, rounded to
        // the even 32.
        EXPECT_EQ(vehicle_terrain_cost(x, y, d, move_special_tracks), 32) << d;
        EXPECT_EQ(vehicle_terrain_cost(x, y, d, move_hover), 25) << d;
    }
    // Direction 6 stands for staying on the hex itself instead of entering it from a side.
    EXPECT_EQ(hex_move_cost(x, y, 6), 25);
    EXPECT_EQ(hex_move_cost(-5, y, 0), 0);
    tclovek someone;
    hex(x, y).occupant = &someone;
    // An occupied hex gives -1, different from the 0 of an impassable one, so a caller can tell a
    // unit in the way from closed terrain. The pure terrain cost on the next line ignores the
    // occupant.
    EXPECT_EQ(hex_move_cost(x, y, 6), -1);
    EXPECT_EQ(hex_terrain_cost(x, y, 0), 25);
    hex(x, y).occupant = nullptr;
    hex(x, y).closed = 1;
    EXPECT_EQ(hex_terrain_cost(x, y, 0), 0);
    // The two families take different hexes: the person functions get the hex being entered, the
    // vehicle function gets the hex being left. Entering (x, y) in direction 1 therefore starts
    // from x - 1.
    EXPECT_EQ(vehicle_terrain_cost(x - 1, y, 1, move_wheeled), 0);
}

TEST_F(TerrainMap, SteepSlopesStopPersonsAndWheels) {
    const int32_t x = 12, y = 8;
    for (int32_t cls : {5, 6}) {
        for (int32_t k = 0; k < 6; ++k) {
            // The slope byte is class * 8 + direction, and the direction is the one that leads
            // straight uphill.
            hex(x, y).slope = static_cast<uint8_t>(cls * 8 + k);
            prepare_map_terrain();
            for (int32_t d = 0; d < 6; ++d) EXPECT_EQ(hex_terrain_cost(x, y, d), 0) << cls << " " << k << " " << d;
        }
    }
    // Class 3 straight up is climb level 5: too steep for wheels, not for tracks. Class 2 up is
    // level 3; across class 3 is level 6; down class 1 is descent level 1 (slope index 10).
    struct Case {
        // With ground factor 4 the costs follow from the vehicle table: tracks on level 5 take 150
        // * 4 / 16 = 37.5, rounded to 38; wheels on level 3 take 160 * 4 / 16 = 40; wheels going
        // down, index 10, take 90 * 4 / 16 = 22.5, rounded to 22.
        int32_t slope, move_type, cost;
    } cases[] = {{3 * 8 + 1, move_wheeled, 0}, {3 * 8 + 1, move_tracked, 38}, {2 * 8 + 1, move_wheeled, 40},
                 {3 * 8 + 2, move_tracked, 50}, {1 * 8 + 4, move_wheeled, 22}, {1 * 8 + 1, move_special_tracks, 38}};
    for (const Case& c : cases) {
        hex(x, y).slope = static_cast<uint8_t>(c.slope);
        prepare_map_terrain();
        // Entering (x, y) in direction 1 from its neighbour in direction 4.
        EXPECT_EQ(vehicle_terrain_cost(x - 1, y, 1, c.move_type), c.cost) << c.slope << " " << c.move_type;
    }
    // Persons: up a class 1 slope 13 * 25 / 10 rounds to 32, down it 7 * 25 / 10 to 18.
    hex(x, y).slope = 8 + 1;
    // Costs come from derived fields, so a changed slope has no effect until the terrain is
    // prepared again.
    prepare_map_terrain();
    EXPECT_EQ(hex_terrain_cost(x, y, 1), 32);
    EXPECT_EQ(hex_terrain_cost(x, y, 4), 18);
    // Direction 0 is one step from straight uphill, so the factor is 12: 12 * 25 / 10 = 30.
    EXPECT_EQ(hex_terrain_cost(x, y, 0), 30);
}

TEST_F(TerrainMap, HovercraftOverWaterAndBanks) {
    const int32_t wx = 12, wy = 8;
    // Ground type 4 has multiplier 0, which is what makes the hex impassable for persons and
    // wheels.
    hex(wx, wy).ground_type = 4;
    prepare_map_terrain();
    EXPECT_EQ(hex(wx, wy).ground_mix, ground_mix_impassable);
    // Onto the water from the west; onto the bank east of it.
    EXPECT_EQ(vehicle_terrain_cost(wx - 1, wy, 1, move_hover), 25);
    EXPECT_EQ(vehicle_terrain_cost(wx - 1, wy, 1, move_wheeled), 0);
    EXPECT_EQ(hex_terrain_cost(wx, wy, 1), 0);
    const int32_t bx = wx + 1, by = wy;
    // A vehicle also covers the ring of hexes around its centre. The water west of the bank lies
    // in that ring, so the stored index is blocked, and the hovercraft gets through only by its
    // own rule, at twice the normal cost.
    EXPECT_EQ(hex(bx, by).vehicle_terrain[1], vehicle_index_blocked);
    EXPECT_EQ(vehicle_terrain_cost(wx, wy, 1, move_hover), 50);
    EXPECT_EQ(vehicle_terrain_cost(wx, wy, 1, move_wheeled), 0);
    // A person stands on one hex only, so water next to the bank does not matter.
    EXPECT_EQ(hex_terrain_cost(bx, by, 1), 25);
    tclovek someone;
    // Neither the unit nor the rock below is followed by a new preparation, so the bank rule has
    // to look at the surrounding hexes at the moment of the call.
    hex(bx + 1, by).occupant = &someone;
    EXPECT_EQ(vehicle_terrain_cost(wx, wy, 1, move_hover), 0);
    hex(bx + 1, by).occupant = nullptr;
    hex(bx, by + 1).env_object = &rock_;
    EXPECT_EQ(vehicle_terrain_cost(wx, wy, 1, move_hover), 0);
}

TEST_F(TerrainMap, ObjectsBlockVehiclesBesideThemAndCrushingCosts) {
    const int32_t ox = 12, oy = 8;
    hex(ox, oy).env_object = &tree_;
    prepare_map_terrain();
    // 10 is 8 + 2: bit 2 closes the hex to vehicles and bit 8 to persons as well. The neighbour
    // checked next has only bit 2.
    EXPECT_EQ(hex(ox, oy).blocking_flags, 10);
    // The hex east of the tree: blocked for vehicles, open to persons.
    const int32_t ex = ox + 1, ey = oy;
    EXPECT_EQ(hex(ex, ey).blocking_flags, 2);
    EXPECT_EQ(hex_terrain_cost(ex, ey, 1), 25);
    EXPECT_EQ(hex_terrain_cost(ox, oy, 1), 0);
    // Direction 6 asks about standing on the hex, the next line about entering it from the east;
    // both must fail.
    EXPECT_EQ(vehicle_terrain_cost(ex - 0, ey + 0, 6, move_tracked), 0);
    EXPECT_EQ(vehicle_terrain_cost(ex + 1, ey, 4, move_tracked), 0);
    // The crusher is a bulldozer (fire kind 12); a cargo bay (weapon 12) crushes nothing.
    tclovek tank;
    tank.kind = kind_vehicle;
    tank.weapon = 60;
    tank.fire_kind = 12;
    tank.footprint_kind = 3;
    EXPECT_TRUE(crushes_objects(tank));
    tclovek cargo;
    cargo.kind = kind_vehicle;
    // The same number as the bulldozer's fire kind but in the weapon field; mixing up the two
    // fields would turn every cargo bay into a crusher.
    cargo.weapon = us_cargo_bay;
    cargo.footprint_kind = 3;
    EXPECT_FALSE(crushes_objects(cargo));
    // Onto the tree: 25. Beside it: 35 ahead, 50 turning, the walker 75.
    EXPECT_EQ(crushing_terrain_cost(&tank, ox - 1, oy, move_tracked, 1, 1), 25);
    EXPECT_EQ(crushing_terrain_cost(&tank, ex + 1, ey, move_tracked, 4, 4), 35);
    // The last argument is the direction of the step and the one before it the heading. Heading 3
    // with step 4 is a turn, while equal values mean straight ahead. Staying in place, step 6
    // below, is charged as straight ahead.
    EXPECT_EQ(crushing_terrain_cost(&tank, ex + 1, ey, move_tracked, 3, 4), 50);
    EXPECT_EQ(crushing_terrain_cost(&tank, ex, ey, move_tracked, 3, 6), 35);
    EXPECT_EQ(walker_terrain_cost(&tank, ex + 1, ey, move_tracked, 4), 75);
    // Open ground: the table's cost.
    EXPECT_EQ(crushing_terrain_cost(&tank, 10, 12, move_tracked, 1, 1), 25);
    // A rock beside the destination makes it impassable.
    hex(ex + 1, ey + 1).env_object = &rock_;
    // Refreshes only the surroundings of the new rock, so the rest of the prepared map stays as it
    // was.
    compute_square_hex_passability(ex + 1, ey + 1, 1);
    EXPECT_EQ(crushing_terrain_cost(&tank, ex + 1, ey, move_tracked, 4, 4), 0);
    // The tree is swapped for a rock on the same hex with no refresh afterwards, so the result
    // depends on the object found there during the call.
    hex(ox, oy).env_object = &rock_;
    EXPECT_EQ(crushing_terrain_cost(&tank, ox - 1, oy, move_tracked, 1, 1), 0);
    // The map border: never.
    EXPECT_EQ(crushing_terrain_cost(&tank, 1, 1, move_tracked, 5, 5), 0);
    EXPECT_EQ(unit_terrain_cost(&tank, ex + 1, ey, 4), 0);
}

TEST_F(TerrainMap, UnitCostsFootprintsAndCrates) {
    prepare_map_terrain();
    tclovek car;
    car.kind = kind_vehicle;
    car.move_class = move_wheeled;
    car.footprint_kind = 5;
    const int32_t x = 12, y = 8;
    EXPECT_EQ(unit_hex_move_cost(&car, x, y, 1, x + 1, y), 25);
    // A start hex off the map gives 0 even though the destination is valid.
    EXPECT_EQ(unit_hex_move_cost(&car, -3, y, 1, x + 1, y), 0);
    EXPECT_EQ(wide_unit_area_cost(&car, x, y, 6, x, y), 25);
    EXPECT_EQ(unit_terrain_cost(&car, x, y, 1), 25);
    tclovek someone;
    // No occupant is set here: the occupied_dirs bits alone are enough to report the hex as taken.
    // The second check stays centred on (x, y) and still gives -1, because the wide footprint
    // reaches x + 1.
    hex(x + 1, y).occupied_dirs = 4;
    EXPECT_EQ(unit_hex_move_cost(&car, x, y, 1, x + 1, y), -1);
    EXPECT_EQ(wide_unit_area_cost(&car, x, y, 6, x, y), -1);
    hex(x + 1, y).occupied_dirs = 0;
    hex(x - 1, y).slope = 6 * 8;  // steep under one footprint hex: the footprint cannot stand
    prepare_map_terrain();
    EXPECT_EQ(wide_unit_area_cost(&car, x, y, 6, x, y), 0);
    tclovek walker;
    walker.kind = kind_vehicle;
    walker.move_class = move_wheeled;
    walker.vehicle_type = vehicle_type_behemoth;
    // Measured four rows away, where the steep hex prepared above has no influence.
    EXPECT_EQ(unit_hex_move_cost_long(&walker, x + 4, y + 4, 1, x + 5, y + 4), 25);
    tclovek person;
    person.kind = kind_person;
    person.footprint_kind = 1;
    EXPECT_EQ(unit_terrain_cost(&person, x + 3, y, 6), 25);
    // Crates: not on a unit, an object or ground persons cannot cross, unless a world is loading.
    EXPECT_TRUE(crate_hex_free(x + 3, y));
    hex(x + 3, y).occupant = &someone;
    EXPECT_FALSE(crate_hex_free(x + 3, y));
    hex(x + 3, y).occupant = nullptr;
    hex(x + 3, y).env_object = &rock_;
    EXPECT_FALSE(crate_hex_free(x + 3, y));
    hex(x + 3, y).env_object = nullptr;
    hex(x + 3, y).closed = 1;
    EXPECT_FALSE(crate_hex_free(x + 3, y));
    // Loading lifts the check of the ground, here for a closed hex, but not the check of the map
    // bounds, as the last line shows.
    world_loading = true;
    EXPECT_TRUE(crate_hex_free(x + 3, y));
    EXPECT_FALSE(crate_hex_free(-1, y));
}

TEST_F(TerrainMap, DerivedFieldsFollowTheRules) {
    // Grass on the nodes of one hex: centre level 15 and uprightness level 3, neighbours level
    // 6 and uprightness level 1 -> l = (45 + 36) div 9 = 9, m = (9 + 6) div 9 = 1.
    const int32_t x = 12, y = 8;
    // Step 6 is the node at the centre of the hex, 0 to 5 are its corners. The levels are the raw
    // values divided by 8: 127 gives 15, 48 gives 6, 31 gives 3 and 8 gives 1.
    for (int32_t k = 0; k <= 6; ++k) {
        int32_t nx = 0, ny = 0;
        hex_to_node_with_dir(x, y, k, nx, ny);
        tnode& n = node_rows[ny][nx];
        set_node_grass_amount(n, k == 6 ? 127 : 48);
        set_node_uprightness(n, k == 6 ? 31 : 8);
    }
    hex(x + 4, y).ground_type = 8;  // multiplier 3
    hex(x - 5, y).hex_kind = 3;     // withdraw zones stay
    hex(x - 5, y + 2).hex_kind = 5;
    prepare_map_terrain();
    // The packing that the person table unpacks: l in the low four bits, m times 16 on top, here
    // 25.
    EXPECT_EQ(hex(x, y).ground_mix, 9 + 16);
    // Preparation assigns hex kinds by distance from the edge, but kinds 3 and 5 set beforehand
    // must survive it, each with its own flags.
    EXPECT_EQ(hex(x - 5, y).hex_kind, 3);
    EXPECT_EQ(hex(x - 5, y).blocking_flags, 1);
    EXPECT_EQ(hex(x - 5, y + 2).blocking_flags, 5);
    // Edge kinds on row 8 (columns 4..23) and column 12 (rows 0..15).
    EXPECT_EQ(hex(4, 8).hex_kind, 4);
    EXPECT_EQ(hex(5, 8).hex_kind, 2);
    EXPECT_EQ(hex(6, 8).hex_kind, 1);
    EXPECT_EQ(hex(23, 8).hex_kind, 4);
    EXPECT_EQ(hex(22, 8).hex_kind, 2);
    EXPECT_EQ(hex(12, 0).hex_kind, 4);
    EXPECT_EQ(hex(12, 1).hex_kind, 2);
    EXPECT_EQ(hex(12, 15).hex_kind, 4);
    EXPECT_EQ(hex(12, 14).blocking_flags, 2);
    EXPECT_EQ(hex(12, 15).blocking_flags, 10);
    // Ground factor: 4 * (3 + 6) div 7 = 5 around the multiplier-3 hex.
    EXPECT_EQ(hex(x + 4, y).vehicle_terrain[6], 5);
    EXPECT_EQ(hex(x + 5, y).vehicle_terrain[0], 5);
    EXPECT_EQ(hex(x + 6, y).vehicle_terrain[0], 4);
    // A slope of class 2 facing direction 1 east of (x, y - 4): climbing it in direction 1 is
    // level 3, across (direction 0 or 2) level 4, descending (direction 4) 9 + 3.
    hex(x + 1, y - 4).slope = 2 * 8 + 1;
    // Only this one hex is recomputed after the slope was set; the fields of its neighbours are
    // out of date from here on and must not be checked.
    compute_hex_ground(x, y - 4);
    const auto& vt = hex(x, y - 4).vehicle_terrain;
    // Dividing by 64 drops the ground factor and leaves the level. Descents are stored from 9
    // upwards, so they cannot be confused with the climbs.
    EXPECT_EQ(vt[1] / 64, 3);
    EXPECT_EQ(vt[0] / 64, 4);
    EXPECT_EQ(vt[2] / 64, 4);
    EXPECT_EQ(vt[3] / 64, 9 + 4);
    EXPECT_EQ(vt[4] / 64, 9 + 3);
    EXPECT_EQ(vt[6] / 64, 3);
}

// The golden folder beside this file: __FILE__ may be relative to the build folder, so the
// folders above the working folder are tried too.
std::filesystem::path golden_file(const std::string& name) {
    const std::filesystem::path relative = std::filesystem::path(__FILE__).parent_path() / "golden";
    // An absolute path needs no search.
    if (relative.is_absolute()) return relative / name;
    // Climbs from the working folder to the root, where a path is its own parent. Without that
    // test the loop would not end. If nothing is found, the relative path is returned, so that the
    // failing open reports a name.
    for (std::filesystem::path p = std::filesystem::current_path();; p = p.parent_path()) {
        if (std::filesystem::is_directory(p / relative)) return p / relative / name;
        if (std::filesystem::is_directory(p / "tests/sim/golden")) return p / "tests/sim/golden" / name;
        if (p == p.parent_path()) return relative / name;
    }
}

// Every derived field of a fixture with all slope classes and directions, water of the three
// kinds, trees, grass and both map edges.
std::string terrain_dump() {
    std::ostringstream out;
    const tmapgeometry* m = map_geometry;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[y]; x <= m->hex_last_col[y]; ++x) {
            const thex& h = hex_rows[y][x];
            // Widened to int so that byte-sized fields are printed as numbers and not as
            // characters.
            out << x << ',' << y << ": k" << int{h.hex_kind} << " b" << int{h.blocking_flags} << " m" << int{h.ground_mix} << " v";
            for (int16_t v : h.vehicle_terrain) out << ' ' << v;
            out << '\n';
        }
    }
    return out.str();
}

TEST_F(TerrainMap, GoldenDumpOfDerivedFields) {
    int32_t n = 0;
    for (int32_t y = map_->first_hex_row; y <= map_->last_hex_row; ++y) {
        for (int32_t x = map_->hex_first_col[y]; x <= map_->hex_last_col[y]; ++x, ++n) {
            thex& h = hex(x, y);
            // A block of seven rows by six columns, starting two hexes inside each row. The row
            // gives the class and the column the direction: the third column of y = 4 gets 2 * 8 +
            // 2 = 18.
            if (y >= 2 && y <= 8 && x >= map_->hex_first_col[y] + 2 && x < map_->hex_first_col[y] + 8) {
                h.slope = static_cast<uint8_t>((y - 2) * 8 + (x - map_->hex_first_col[y] - 2));  // classes 0..6, directions 0..5
            }
            if (y == 11) h.ground_type = static_cast<uint8_t>(x % 3 == 0 ? 4 : x % 3 == 1 ? 5 : 8);
            if (y == 12) h.ground_type = static_cast<uint8_t>(x % 20);
        }
    }
    hex(16, 5).env_object = &tree_;
    hex(18, 13).env_object = &rock_;
    const tmapgeometry* m = map_geometry;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int32_t c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c) {
            // The modulo keeps amounts within 0 to 127 and uprightness within 0 to 31. The values
            // depend on the position alone, so each run produces the same dump.
            set_node_grass_amount(node_rows[r][c], (c * 7 + r * 13) % 128);
            set_node_uprightness(node_rows[r][c], (c * 3 + r * 5) % 32);
        }
    }
    prepare_map_terrain();
    const std::string dump = terrain_dump();
    const std::filesystem::path file = golden_file("terrain_fields.expected");
    // With this variable set, the expected file is overwritten first and then compared with
    // itself, so the test passes whatever the dump holds. The change in the file has to be read by
    // hand.
    if (std::getenv("VNTA_UPDATE_GOLDEN")) {
        // The temporary stream closes at the end of the statement, so the data is on file before
        // it is opened for reading below. Binary mode on both sides keeps line ends identical on
        // each platform.
        std::ofstream(file, std::ios::binary) << dump;
    }
    std::ifstream in(file, std::ios::binary);
    // Stops here when the file cannot be opened and shows the path that was tried.
    ASSERT_TRUE(in) << file;
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(dump, expected.str());
}

TEST_F(TerrainMap, DebugValues) {
    hex(12, 8).ground_type = 8;
    hex(10, 6).slope = 2 * 8 + 3;
    hex(14, 9).env_object = &tree_;
    tree_.variant = 3;
    tclovek someone;
    someone.id = 17;
    someone.x = 11;
    someone.y = 10;
    hex(11, 10).occupant = &someone;
    // The same unit sits on a second hex that is not its own position. Mode 4 shows the id
    // negated, -17, where the unit's x and y match the hex, and plain 17 elsewhere.
    hex(12, 10).occupant = &someone;
    prepare_map_terrain();
    struct Case {
        // Some values can be traced: mode 11 shows the slope byte 2 * 8 + 3 = 19, and mode 8 the
        // wheeled cost 100 * 5 / 16, about 31, next to the multiplier-3 hex. The order of the last
        // two rows matters, since mode -1 repeats the mode used before it, 16.
        int32_t mode, dir, x, y, value;
    } cases[] = {
        {0, 0, 13, 9, 2},   {1, 0, 12, 8, 48},         {2, 0, 10, 6, 12},  {3, 0, 12, 8, 0},
        {4, 0, 11, 10, -17}, {4, 0, 12, 10, 17},       {4, 0, 14, 9, 19}, {4, 0, 13, 13, 0},
        {5, 0, 12, 8, 0},   {7, 1, 12, 8, 75},         {7, 6, 12, 8, 75}, {8, 1, 11, 8, 31},
        {10, 0, 12, 8, 8},  {11, 0, 10, 6, 19},        {17, 0, 4, 8, 4},  {16, 0, 12, 8, 130},
        {-1, 0, 12, 8, 130},
    };
    for (const Case& c : cases) {
        // Each mode writes into the same debug_value field, so a value has to be read before the
        // next call.
        compute_hex_debug_values(c.mode, c.dir);
        EXPECT_EQ(hex(c.x, c.y).debug_value, c.value) << c.mode << " at " << c.x << "," << c.y;
    }
    // The request with -1 does not replace the remembered mode.
    EXPECT_EQ(last_hex_debug_mode(), 16);
    // The search state through its hooks: reached, goal reached, goal unreached.
    search_debug_hooks.plain_goal = [](int32_t x, int32_t) { return x == 12 ? 255 : x == 13 ? 2 : 4; };
    search_debug_hooks.plain_best = [](int32_t x, int32_t) { return x == 14 ? 32767 : 40; };
    compute_hex_debug_values(5, 0);
    EXPECT_EQ(hex(12, 8).debug_value, 40);
    EXPECT_EQ(hex(13, 8).debug_value, -50);
    EXPECT_EQ(hex(14, 8).debug_value, -21);
    compute_hex_debug_values(14, 0);
    EXPECT_EQ(hex(12, 8).debug_value, 0);
    EXPECT_EQ(hex(13, 8).debug_value, 1);
    // The hooks are global; left in place, they would change the values of modes 5 and 14 in tests
    // that run later.
    search_debug_hooks = {};
}

}  // namespace
}  // namespace vnta
