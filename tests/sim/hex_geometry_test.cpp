/*
 * Checks the arithmetic of the slanted hex grid, its node grid, the map bounds and the
 * neighbourhood queries between units. The first tests need no map and compare fixed tables,
 * random hexes and extreme values with results worked out by hand or by a second formula. Later
 * ones build a ScopedMap, whose rows start at different columns, and lay units on it by writing
 * the occupant of a hex. Program profile, unit table and game tick are globals shared by the
 * tests, so whatever a test changes there has to be put back before the next one runs.
 */
#include "world/hex_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "map_test_support.hpp"
#include "world/sim_globals.hpp"
#include "platform/program_profile.hpp"

namespace vnta {
namespace {

using test::ScopedMap;

// Switches the program to the editor profile for one scope. The destructor sets the game profile
// outright and does not return to an earlier one, so it fits only where the game profile was
// active before, and nesting two of them would end the editor profile early.
struct EditorProfile {
    EditorProfile() { set_program_profile(ProgramProfile::editor); }
    ~EditorProfile() { set_program_profile(ProgramProfile::game); }
};

// Offsets with equal signs cost the larger of the two, offsets with opposite signs cost their sum:
// (3, 1) is 3 steps away, but (1, -1) is 2, because no single step goes that way.
TEST(HexGeometry, DistanceAndDirectionTable) {
    struct Case {
        int32_t x1, y1, x2, y2, distance, direction;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 2},    // a hex to itself
        {5, 5, 5, 2, 3, 0},    // straight up
        {5, 5, 5, 9, 4, 3},    // straight down
        {0, 0, -1, 0, 1, 4},
        {0, 0, 1, 1, 1, 2},
        {0, 0, 1, -1, 2, 0},   // the exact diagonal between 0 and 1 gives 0
        {0, 0, 3, 1, 3, 1},
        {0, 0, 2, 1, 2, 2},    // lo >= hi - lo
        {0, 0, 1, 3, 3, 3},
        {0, 0, -1, -1, 1, 5},
        {0, 0, -3, -1, 3, 4},
        {0, 0, -1, 2, 3, 3},   // mirrored (1, -2): base 0, plus 3
        {10, 4, 7, 8, 7, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex_distance(c.x1, c.y1, c.x2, c.y2), c.distance) << c.x2 << "," << c.y2;
        EXPECT_EQ(hex_direction_to(c.x1, c.y1, c.x2, c.y2), c.direction) << c.x2 << "," << c.y2;
    }
    // Four steps along one offset must give back the same direction. In 36ths of a turn, each of
    // the six directions is worth 6, so direction 4 becomes 24.
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(hex_distance(3, 3, 3 + hex_dx[d], 3 + hex_dy[d]), 1);
        EXPECT_EQ(hex_direction_to(3, 3, 3 + 4 * hex_dx[d], 3 + 4 * hex_dy[d]), d);
        EXPECT_EQ(hex_direction36(3, 3, 3 + hex_dx[d], 3 + hex_dy[d]), 6 * d);
        // offset(d) + offset(d + 2) = offset(d + 1)
        EXPECT_EQ(hex_dx[d] + hex_dx[(d + 2) % 6], hex_dx[(d + 1) % 6]);
        EXPECT_EQ(hex_dy[d] + hex_dy[(d + 2) % 6], hex_dy[(d + 1) % 6]);
    }
    // All three kinds of neighbour lie 86 units away, so the slanted axes are not stretched; three
    // steps in a row give 3 * 86 = 258.
    EXPECT_EQ(hex_euclid_distance(1, 0), 86);
    EXPECT_EQ(hex_euclid_distance(0, 1), 86);
    EXPECT_EQ(hex_euclid_distance(1, 1), 86);
    EXPECT_EQ(hex_euclid_distance(3, 0), 258);
    EXPECT_EQ(hex_euclid_distance(0, 0), 0);
    // (2, -1): h = 50, v = -15, about 71 degrees from straight up.
    EXPECT_EQ(direction36_of_vector(50, -15), 4);
    // A zero vector has no direction of its own, yet the answer is a fixed 6 and not an error.
    EXPECT_EQ(direction36_of_vector(0, 0), 6);
    EXPECT_EQ(direction36_of_vector(-1, 0), 24);
}

// Checks the laws of a distance instead of single values: symmetry, the triangle inequality, and
// zero only between equal hexes. The generator has a fixed seed, so a failure comes back on the
// next run with the same library.
TEST(HexGeometry, AlgebraOnRandomHexes) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int32_t> coord(-300, 300);
    for (int i = 0; i < 20000; ++i) {
        const int32_t ax = coord(rng), ay = coord(rng), bx = coord(rng), by = coord(rng);
        const int32_t cx = coord(rng), cy = coord(rng);
        const int32_t ab = hex_distance(ax, ay, bx, by);
        ASSERT_EQ(ab, hex_distance(bx, by, ax, ay));
        ASSERT_LE(hex_distance(ax, ay, cx, cy), ab + hex_distance(bx, by, cx, cy));
        ASSERT_EQ(ab == 0, ax == bx && ay == by);
        const int32_t d = hex_direction_to(ax, ay, bx, by);
        ASSERT_TRUE(d >= 0 && d < 6);
        const int32_t d36 = hex_direction36(ax, ay, bx, by);
        ASSERT_TRUE(d36 >= 0 && d36 < 36);
        // The laws below do not hold from a hex to itself: its direction is 2 both ways, while the
        // opposite of 2 is 5, and no step can shorten a distance of 0.
        if (ab == 0) continue;
        // This also fixes how ties are broken. The diagonal (1, -1) gives 0, so the way back, (-1,
        // 1), has to give 3 and not the equally near 4.
        ASSERT_EQ(hex_direction_to(bx, by, ax, ay), (d + 3) % 6);
        // A step in the direction towards b shortens the way by one.
        ASSERT_EQ(hex_distance(ax + hex_dx[d], ay + hex_dy[d], bx, by), ab - 1)
            << ax << "," << ay << " -> " << bx << "," << by;
        // Euclidean length lies between 86 * cos 30 degrees and about 86.5 per hex step.
        const int32_t e = hex_euclid_distance(bx - ax, by - ay);
        // The bounds are whole numbers around 86.5 and 86 * 0.866 = 74.5, which leaves a little
        // room for rounding in the integer result.
        ASSERT_LE(e, 87 * ab);
        ASSERT_GE(e, 74 * ab);
    }
}

// The differences here do not fit in 32 bits. From -big to big is 4294967294, which would wrap to
// -2 and turn the direction round; the distance is expected to stop at the largest int32_t.
TEST(HexGeometry, ExtremeCoordinatesDoNotOverflow) {
    const int32_t big = 2147483647;
    EXPECT_EQ(hex_distance(-big, 0, big, 0), big);
    EXPECT_EQ(hex_direction_to(big, 0, -big, 0), 4);
    EXPECT_EQ(hex_direction_to(0, -big, 0, big), 3);

    // Hex and node conversions compute in 64 bits and keep the low 32 bits of the result.
    const int32_t small = -big - 1;
    // Going through uint32_t reduces the value modulo 2^32. For the hex (big, small), 2 * big -
    // small + 1 is 6442450943, and its low 32 bits are 2147483647.
    auto low32 = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    struct Case {
        int32_t a, b;
    };
    for (const Case& c : {Case{big, small}, Case{small, big}, Case{big, big}, Case{small, small}, Case{7, -3}}) {
        int32_t nx = 0, ny = 0;
        hex_to_node(c.a, c.b, nx, ny);
        EXPECT_EQ(nx, low32(2 * int64_t(c.a) - c.b + 1));
        EXPECT_EQ(ny, low32(int64_t(c.a) + c.b + 1));
        // Direction 0 moves the centre node up by one, so only the -1 is added; it has to be part
        // of the 64-bit sum before the low bits are taken.
        hex_to_node_with_dir(c.a, c.b, 0, nx, ny);
        EXPECT_EQ(ny, low32(int64_t(c.a) + c.b + 1 - 1));
        int32_t x = 0, y = 0;
        node_to_hex(c.a, c.b, x, y);
        // Integer division cuts towards zero, while the rounded variant below takes the nearest
        // hex. Node (7, -3) shows the difference: cut, it is hex (2 / 3, -14 / 3) = (0, -4);
        // rounded, it is (1, -5).
        EXPECT_EQ(x, low32((int64_t(c.a) + c.b - 2) / 3));
        EXPECT_EQ(y, low32((2 * int64_t(c.b) - c.a - 1) / 3));
        node_to_hex_rounded(c.a, c.b, x, y);
        const long double q = (static_cast<long double>(c.a) + c.b - 2) / 3;
        EXPECT_EQ(x, low32(static_cast<int64_t>(std::nearbyint(q))));
        // The row is computed from the unrounded quotient, since c.b - q - 1 equals (2 * c.b - c.a
        // - 1) / 3. Putting the already rounded x in place of q would carry its rounding error
        // into y.
        EXPECT_EQ(y, low32(static_cast<int64_t>(std::nearbyint(c.b - q - 1))));
    }
    // Rounding to the nearest hex around zero and below it (the quotient is never a half).
    for (int32_t nx = -7; nx <= 7; ++nx) {
        // Node (0, 0) already tells rounding from cutting: its quotient is -2 / 3, which rounds to
        // -1 but would be cut to 0.
        for (int32_t ny = -7; ny <= 7; ++ny) {
            int32_t x = 0, y = 0;
            node_to_hex_rounded(nx, ny, x, y);
            const long double q = static_cast<long double>(nx + ny - 2) / 3;
            ASSERT_EQ(x, static_cast<int32_t>(std::nearbyint(q))) << nx << " " << ny;
            ASSERT_EQ(y, static_cast<int32_t>(std::nearbyint(ny - q - 1))) << nx << " " << ny;
        }
    }
}

// Takes every hex of a 161 by 200 map to its centre node and back. For centre nodes both divisions
// by 3 come out even, so the cutting and the rounding conversion must agree.
TEST(HexGeometry, HexNodeRoundTripOnFullMap) {
    ScopedMap m(161, 200);
    int hexes = 0;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        // The columns of a row are read from the map, because the rows are shifted against each
        // other and a plain 0..160 would leave the map.
        for (int32_t x = m->hex_first_col[y]; x <= m->hex_last_col[y]; ++x) {
            int32_t nx = 0, ny = 0, bx = 0, by = 0;
            hex_to_node(x, y, nx, ny);
            ASSERT_FALSE(node_outside_map(nx, ny));
            ASSERT_EQ(node_rows[ny][nx].kind, node_centre);
            node_to_hex(nx, ny, bx, by);
            ASSERT_EQ(bx, x);
            ASSERT_EQ(by, y);
            node_to_hex_rounded(nx, ny, bx, by);
            ASSERT_EQ(bx, x);
            ASSERT_EQ(by, y);
            int32_t wx = 0, wy = 0;
            // Direction 6 stands for the centre, so it must give the same node as the call without
            // a direction.
            hex_to_node_with_dir(x, y, 6, wx, wy);
            ASSERT_EQ(wx, nx);
            ASSERT_EQ(wy, ny);
            // Each corner node rounds to a hex whose centre node is its neighbour.
            for (int d = 0; d < 6; ++d) {
                hex_to_node_with_dir(x, y, d, wx, wy);
                // The hex found here may lie off the map and is used for arithmetic only, never to
                // index hex_rows. Corner 0 of hex (0, 0) is node (1, 0); it rounds to hex (0, -1),
                // whose centre node (2, 0) is one step from the corner.
                node_to_hex_rounded(wx, wy, bx, by);
                int32_t cx = 0, cy = 0;
                hex_to_node(bx, by, cx, cy);
                // Nodes are neighbours by the same six offsets as hexes, so hex_distance also
                // measures node coordinates.
                ASSERT_EQ(hex_distance(wx, wy, cx, cy), 1);
            }
            ++hexes;
        }
    }
    // Proves that the loops really visited the whole map; with empty row limits all the checks
    // above would pass unseen.
    EXPECT_EQ(hexes, 161 * 200);
}

// The first checks must run before a map exists: then every position asked for counts as outside
// and blocked, and clamping leaves the coordinates as they were.
TEST(HexGeometry, MapBounds) {
    EXPECT_TRUE(hex_outside_map(0, 0));
    EXPECT_TRUE(node_outside_map(1, 1));
    EXPECT_TRUE(hex_blocked(0, 0));
    int32_t x = 7, y = 9;
    clamp_hex_to_map(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);

    ScopedMap m(4, 3);  // rows 0: 0..3, 1: 1..4, 2: 1..4
    EXPECT_FALSE(hex_outside_map(0, 0));
    EXPECT_TRUE(hex_outside_map(0, 1));
    EXPECT_FALSE(hex_outside_map(4, 2));
    EXPECT_TRUE(hex_outside_map(1, 3));
    EXPECT_TRUE(hex_outside_map(1, -1));
    EXPECT_FALSE(hex_blocked(2, 1));
    // Rows come first in hex_rows, so [1][2] is the hex x = 2, y = 1. Kinds 4 and 0 both block a
    // hex that lies inside the map.
    hex_rows[1][2].hex_kind = 4;
    EXPECT_TRUE(hex_blocked(2, 1));
    hex_rows[1][2].hex_kind = 0;
    EXPECT_TRUE(hex_blocked(2, 1));
    // Each case is x, y and the expected x, y. The column limits are those of the clamped row: (9,
    // 9) goes to row 2, whose columns are 1..4, and so to (4, 2), while (0, 1) keeps its row and
    // moves to column 1.
    const int32_t clamp_cases[][4] = {{-5, -5, 0, 0}, {9, 9, 4, 2}, {0, 1, 1, 1}, {2, 1, 2, 1}};
    for (const auto& c : clamp_cases) {
        x = c[0];
        y = c[1];
        clamp_hex_to_map(x, y);
        EXPECT_EQ(x, c[2]);
        EXPECT_EQ(y, c[3]);
    }
}

TEST(HexGeometry, SmallHelpers) {
    EXPECT_EQ(imax(-3, 2), 2);
    EXPECT_EQ(imin(-3, 2), -3);
    // Zero to the power of zero is 0 here, unlike std::pow, which returns 1.
    EXPECT_EQ(float_power(0, 0), 0);
    EXPECT_NEAR(static_cast<double>(float_power(2, 10)), 1024.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(float_power(1.02L, -10)), 0.820348, 1e-6);
}

// The same wrong calls are answered quietly in the game profile and with an Exception in the
// editor profile. The game half has to come first, outside the block that holds the EditorProfile.
TEST(HexGeometry, EditorChecksItsCallers) {
    int32_t a = 0, b = 0;
    hex_to_node_with_dir(2, 2, 9, a, b);  // game: taken as the centre
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    ScopedMap m(4, 4);
    tclovek car;
    car.kind = kind_vehicle;
    car.footprint_kind = 1;
    tclovek crate;
    crate.kind = kind_crate;
    EXPECT_FALSE(je_za(&crate, &car));
    {
        EditorProfile editor;
        // EXPECT_THROW looks only at the type, so the message is compared in a handler; its
        // leading space is part of the text.
        try {
            hex_to_node_with_dir(2, 2, 7, a, b);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), " hex_to_node_with_dir: sm not in [0..6]!");
        }
        EXPECT_THROW(node_to_hex(0, 0, a, b), Exception);  // a corner node
        // Node (1, 1) is the centre of hex (0, 0), so the editor accepts it without an exception.
        node_to_hex(1, 1, a, b);
        EXPECT_THROW(je_za(&crate, &car), Exception);
        EXPECT_THROW(je_presne_za(&crate, &car), Exception);
        EXPECT_THROW(je_ve_vchodu(&crate, &car), Exception);
    }
}

// A map with units laid on their hexes (one hex each).
class Footprints : public ::testing::Test {
protected:
    ScopedMap map{20, 20};
    // Owns the units; the map and Jednotky hold plain pointers to them. Through unique_ptr a unit
    // keeps its address when the vector grows, so the pointers returned by put stay valid for the
    // whole test.
    std::vector<std::unique_ptr<tclovek>> units;

    // Writes the occupant of the reference hex only, whatever the size, and does not enter the
    // unit in Jednotky. A second unit put on the same hex replaces the first as its occupant.
    pjednotka put(uint8_t kind, int32_t x, int32_t y, uint8_t dir = 0, uint8_t size = 1) {
        auto u = std::make_unique<tclovek>();
        u->kind = kind;
        u->x = x;
        u->y = y;
        u->dir = dir;
        u->footprint_kind = size;
        hex_rows[y][x].occupant = u.get();
        units.push_back(std::move(u));
        return units.back().get();
    }
    // The old hex is found through the unit's present coordinates, so it must be cleared before
    // they are overwritten. Both hexes are written without asking who stands there.
    void move(pjednotka u, int32_t x, int32_t y) {
        hex_rows[u->y][u->x].occupant = nullptr;
        u->x = x;
        u->y = y;
        hex_rows[y][x].occupant = u;
    }
    // Runs before the fixture's members are destroyed, so Jednotky no longer points to the units
    // when they are freed.
    void TearDown() override {
        Jednotky.fill(nullptr);
        jednotky_max_id = 0;
        game_tick = 0;
    }
};

TEST_F(Footprints, BesideAPersonAndBehindAVehicle) {
    pjednotka man = put(kind_person, 10, 10);
    pjednotka other = put(kind_person, 11, 11);  // direction 2
    EXPECT_TRUE(unit_beside_person_or_rear(man, other));
    EXPECT_TRUE(unit_beside_unit(man, other));
    EXPECT_FALSE(unit_beside_person_or_rear(man, nullptr));
    // (2, 1) away is two steps, one too many for being beside.
    move(other, 12, 11);
    EXPECT_FALSE(unit_beside_unit(man, other));

    // A two-hex-long vehicle facing direction 1: its rear neighbour is two steps in direction 4.
    pjednotka car = put(kind_vehicle, 12, 6, 1, 3);
    move(other, 10, 6);
    EXPECT_TRUE(unit_beside_person_or_rear(car, other));
    EXPECT_TRUE(unit_beside_unit(car, other));  // vehicles use the ring, which holds it too
    move(other, 11, 6);
    EXPECT_FALSE(unit_beside_person_or_rear(car, other));
    EXPECT_FALSE(unit_beside_person_or_rear(put(kind_building, 3, 3), other));
}

TEST_F(Footprints, VehicleRing) {
    pjednotka small = put(kind_vehicle, 10, 10, 0, 3);  // ring of radius 2 only
    pjednotka big = put(kind_vehicle, 15, 15, 0, 4);    // rings 2 and 3
    pjednotka man = put(kind_person, 0, 0);
    // Every hex at distance 2 (and 3 for the big one) is found; distance 1 is not.
    for (int32_t dy = -3; dy <= 3; ++dy) {
        for (int32_t dx = -3; dx <= 3; ++dx) {
            const int32_t d = hex_distance(0, 0, dx, dy);
            // Moving the man onto the vehicle's own hex would replace it as occupant there, and
            // the next move would leave that hex empty.
            if (d == 0) continue;
            move(man, 10 + dx, 10 + dy);
            EXPECT_EQ(unit_in_vehicle_ring(small, man), d == 2) << dx << "," << dy;
            move(man, 15 + dx, 15 + dy);
            EXPECT_EQ(unit_in_vehicle_ring(big, man), d == 2 || d == 3) << dx << "," << dy;
        }
    }
    EXPECT_FALSE(unit_in_vehicle_ring(man, small));
    // A vehicle at the map corner: ring hexes off the map are skipped.
    pjednotka corner = put(kind_vehicle, 0, 0, 0, 3);
    move(man, 2, 0);
    EXPECT_TRUE(unit_in_vehicle_ring(corner, man));
}

TEST_F(Footprints, CrateBeside) {
    pjednotka man = put(kind_person, 10, 10, 2);
    // Visit order for facing 2: directions 1, 2, 3, 4, 5, 0.
    pjednotka c_dir3 = put(kind_crate, 10, 11);  // direction 3
    pjednotka c_dir5 = put(kind_crate, 9, 9);    // direction 5
    c_dir3->crate_type = 2;
    c_dir5->crate_type = 3;
    // A missing material does not give nullptr: the search falls back to a crate of another kind.
    EXPECT_EQ(find_crate_beside(man, 1), c_dir5);  // none of material 1: the last visited
    EXPECT_EQ(find_crate_beside(man, 3), c_dir5);
    // Material 0 accepts any crate and ends at the first one visited, here in direction 3.
    EXPECT_EQ(find_crate_beside(man, 0), c_dir3);
    game_tick = 100;
    // A crate still in the air does not count even if it alone has the wanted material, so the
    // fallback is the one in direction 3. It counts from the tick equal to arrival_tick on.
    c_dir5->arrival_tick = 101;  // not landed yet
    EXPECT_EQ(find_crate_beside(man, 3), c_dir3);
    c_dir5->arrival_tick = 100;
    EXPECT_EQ(find_crate_beside(man, 3), c_dir5);

    // A three-hex-long vehicle facing 0 at (12, 4): R = (12, 6); probes (12, 7), R + dir 2,
    // R + dir 4.
    pjednotka truck = put(kind_vehicle, 12, 4, 0, 4);
    EXPECT_EQ(find_crate_beside(truck, 0), nullptr);
    pjednotka c_side = put(kind_crate, 11, 6);
    EXPECT_EQ(find_crate_beside(truck, 7), c_side);  // vehicles take any material
    pjednotka c_back = put(kind_crate, 12, 7);
    // The hex straight behind is probed before the two beside it, so the new crate wins over the
    // one at (11, 6).
    EXPECT_EQ(find_crate_beside(truck, 0), c_back);
    truck->footprint_kind = 2;
    EXPECT_EQ(find_crate_beside(truck, 0), nullptr);
}

// je_za accepts B and the two hexes beside it, here (8, 10), (9, 11) and (8, 9); je_presne_za
// accepts B alone. A larger footprint_kind moves B back by a hex.
TEST_F(Footprints, BehindALongVehicle) {
    // Size 3 facing 1 at (10, 10): B = (8, 10); beside it B + dir 2 and B + dir 0.
    pjednotka car = put(kind_vehicle, 10, 10, 1, 3);
    pjednotka man = put(kind_person, 8, 10);
    EXPECT_TRUE(je_za(man, car));
    EXPECT_TRUE(je_presne_za(man, car));
    move(man, 9, 11);
    EXPECT_TRUE(je_za(man, car));
    EXPECT_FALSE(je_presne_za(man, car));
    move(man, 8, 9);
    EXPECT_TRUE(je_za(man, car));
    move(man, 7, 9);
    EXPECT_FALSE(je_za(man, car));
    car->footprint_kind = 4;  // B = (7, 10)
    move(man, 7, 10);
    EXPECT_TRUE(je_presne_za(man, car));
    car->footprint_kind = 1;
    EXPECT_FALSE(je_za(man, car));
}

TEST_F(Footprints, EntrancesAndBuildingUnder) {
    pjednotka depot = put(kind_building, 10, 10);
    depot->shape = std::make_unique<tshape>();
    depot->shape->items = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    depot->entrances = std::make_unique<tshape>();
    depot->entrances->items = {{2, 1}};
    // The lookup below gets only the man, so the building has to be listed in Jednotky, at an id
    // not above jednotky_max_id.
    Jednotky[5] = depot;
    jednotky_max_id = 5;

    tclovek man;
    man.kind = kind_person;
    man.x = 12;
    man.y = 11;
    EXPECT_TRUE(je_ve_vchodu(&man, depot));
    EXPECT_EQ(building_entrance_under(&man), depot);
    // (11, 11) is offset (1, 1), part of the footprint. It counts as an entrance only once the
    // list of entrances is empty.
    man.x = 11;
    EXPECT_FALSE(je_ve_vchodu(&man, depot));  // footprint, but entrances exist
    depot->entrances->items.clear();
    EXPECT_TRUE(je_ve_vchodu(&man, depot));   // no entrances: the footprint counts
    EXPECT_EQ(building_entrance_under(&man), depot);
    // A reference hex 33 columns away is never an entrance.
    depot->entrances->items = {{33, 0}, {-33, 0}};
    man.x = 43;
    man.y = 10;
    EXPECT_FALSE(je_ve_vchodu(&man, depot));
    // 32 columns is the last offset that still counts, on the same row where 33 was refused.
    depot->entrances->items = {{32, 0}};
    man.x = 42;
    EXPECT_TRUE(je_ve_vchodu(&man, depot));

    // A three-hex-long vehicle facing 1 refers to the hex two steps behind it.
    depot->entrances->items = {{2, 1}};
    tclovek truck;
    truck.kind = kind_vehicle;
    truck.footprint_kind = 4;
    truck.dir = 1;
    truck.x = 14;
    truck.y = 11;
    // Two steps in direction 4 from (14, 11) is (12, 11), the entrance at offset (2, 1). With
    // footprint_kind 3 the truck at the same place no longer refers to it.
    EXPECT_TRUE(je_ve_vchodu(&truck, depot));
    truck.footprint_kind = 3;
    EXPECT_FALSE(je_ve_vchodu(&truck, depot));
    EXPECT_EQ(building_entrance_under(&truck), nullptr);
}

}  // namespace
}  // namespace vnta
