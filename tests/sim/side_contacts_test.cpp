// Side contacts, the xenorite rocket blast and random hexes.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "base/random_streams.hpp"
#include "sim/side_contacts.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/areas.hpp"
#include "world/def_sides.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Checks how repeated contacts raise and time lowers the hostility between two sides, then the
// xenorite rocket rings and the random hex pickers. Contact levels are kept per direction, while
// the contact tick and the combat flag are stored once per pair under the lower side. All of this
// and game_tick are globals, so this guard empties the tables on entry and exit, limits the sides
// to 0 to 8 and puts the old limit back. Tests set game_tick before recording or decaying, because
// the gap to the stored tick decides the result.
struct ContactWorld {
    ContactWorld() : saved_sides(def_sides_max) {
        clear_side_contacts();
        def_sides_max = 8;
    }
    ~ContactWorld() {
        clear_side_contacts();
        def_sides_max = saved_sides;
        game_tick = 0;
    }
    int32_t saved_sides;
};

TEST(SideContacts, LevelsRiseByTheTimeBetweenContacts) {
    ContactWorld guard;
    struct Step {
        int32_t tick;
        int32_t a;
        int32_t b;
        int32_t level_ab;  // after the contact
        int32_t level_ba;
        bool combat;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The gap to the pair's previous contact picks the change: 30 ticks add 2, 41 and 100 add 1,
    // 150 adds nothing, and 500 or more restart at 2. Combat needs levels both ways: 8 against 6
    // starts it, while 10 against 0 does not.
    const Case cases[] = {
        {"first, then 30 ticks later", {{1000, 1, 2, 2, 0, false}, {1030, 1, 2, 4, 0, false}}},
        {"both ways within 40 ticks",
         {{100, 1, 2, 2, 0, false}, {101, 2, 1, 2, 2, false}, {102, 1, 2, 4, 2, false}, {103, 2, 1, 4, 4, false},
          {104, 1, 2, 6, 4, false}, {105, 2, 1, 6, 6, false}, {106, 1, 2, 8, 6, true}}},
        {"41 to 100 ticks add one", {{100, 3, 4, 2, 0, false}, {141, 3, 4, 3, 0, false}, {241, 3, 4, 4, 0, false}}},
        {"150 ticks leave it", {{100, 3, 4, 2, 0, false}, {130, 3, 4, 4, 0, false}, {280, 3, 4, 4, 0, false}}},
        {"500 ticks start again", {{100, 3, 4, 2, 0, false}, {130, 3, 4, 4, 0, false}, {630, 3, 4, 2, 0, false}}},
        {"1000 ticks start again", {{100, 3, 4, 2, 0, false}, {130, 3, 4, 4, 0, false}, {1130, 3, 4, 2, 0, false}}},
        {"the cap stops rises only",
         {{10, 5, 6, 2, 0, false}, {11, 5, 6, 4, 0, false}, {12, 5, 6, 6, 0, false}, {13, 5, 6, 8, 0, false},
          {14, 5, 6, 10, 0, false}, {15, 5, 6, 10, 0, false}}},
        {"the lower side first", {{50, 7, 0, 2, 0, false}, {60, 7, 0, 4, 0, false}}},
    };
    for (const Case& c : cases) {
        // Cases reuse pairs with earlier ticks. The first ends at tick 1030 for sides 1 and 2, and
        // the second starts at tick 100 for the same pair, so old ticks must be gone.
        clear_side_contacts();
        for (const Step& s : c.steps) {
            game_tick = s.tick;
            record_side_contact(s.a, s.b);
            EXPECT_EQ(side_contact_level[s.a][s.b], s.level_ab) << c.what << " @" << s.tick;
            EXPECT_EQ(side_contact_level[s.b][s.a], s.level_ba) << c.what << " @" << s.tick;
            EXPECT_EQ(sides_in_combat(s.a, s.b), s.combat) << c.what << " @" << s.tick;
            // Asked with the sides swapped, since the pair shares one contact tick.
            EXPECT_EQ(ticks_since_contact(s.b, s.a), 0);
        }
    }
    // A level of 9 may become 11.
    clear_side_contacts();
    // The cap is tested before the rise and does not trim the result. At 9 the gap of 10 ticks
    // still adds the full 2, whereas a level of 10 stays at 10.
    side_contact_level[1][2] = 9;
    side_contact_tick[1][2] = 100;
    game_tick = 110;
    record_side_contact(1, 2);
    EXPECT_EQ(side_contact_level[1][2], 11);
}

TEST(SideContacts, CombatDecaysInItsWindows) {
    ContactWorld guard;
    side_combat[2][5] = 1;
    side_contact_level[2][5] = 2;
    side_contact_level[5][2] = 2;
    side_contact_tick[2][5] = 1000;
    // Nine ticks after the contact nothing has decayed yet. At ten ticks both levels drop from 2
    // to 1, and that ends the combat.
    game_tick = 1009;
    decay_side_contacts();
    EXPECT_TRUE(sides_in_combat(5, 2));
    game_tick = 1010;
    decay_side_contacts();
    EXPECT_EQ(side_contact_level[2][5], 1);
    EXPECT_EQ(side_contact_level[5][2], 1);
    EXPECT_FALSE(sides_in_combat(2, 5));
    // High levels fall in every tick of the windows and stay in combat past 200.
    side_combat[2][5] = 1;
    side_contact_level[2][5] = 11;
    side_contact_level[5][2] = 11;
    // The contact tick stays at 1000, so the gap runs from 11 to 300. Gaps 50 to 54 take the level
    // from 11 to 6, and gaps 100 to 104 take it from 6 to 1.
    for (game_tick = 1011; game_tick <= 1300; ++game_tick) decay_side_contacts();
    EXPECT_EQ(side_contact_level[2][5], 11 - 5 - 5 - 0);  // 50..54 and 100..104; 1 x 1 ends it
    EXPECT_FALSE(sides_in_combat(2, 5));
}

TEST(SideContacts, Queries) {
    ContactWorld guard;
    game_tick = 500;
    // A side paired with itself, a negative side and side 9, one past the limit of 8, give the
    // same answer as a pair that never met.
    EXPECT_EQ(ticks_since_contact(3, 3), no_contact_ticks);
    EXPECT_EQ(ticks_since_contact(-1, 3), no_contact_ticks);
    EXPECT_EQ(ticks_since_contact(3, 9), no_contact_ticks);
    EXPECT_EQ(ticks_since_any_contact(2), no_contact_ticks);
    side_contact_tick[2][5] = 400;
    side_contact_tick[1][2] = 450;
    EXPECT_EQ(ticks_since_contact(5, 2), 100);
    EXPECT_EQ(ticks_since_contact(2, 5), 100);
    // Side 2 is the second index in one entry and the first in the other, so both have to be
    // searched. The ages are 50 and 100, and the most recent wins.
    EXPECT_EQ(ticks_since_any_contact(2), 50);
    // Contact ticks alone are not enough here; the combat flag set next is what turns the answer
    // to true.
    EXPECT_FALSE(side_has_contact(2));
    side_combat[2][5] = 1;
    EXPECT_TRUE(side_has_contact(5));
    EXPECT_TRUE(sides_in_combat(5, 2));
    EXPECT_FALSE(sides_in_combat(5, 20));
    def_sides_max = 4;  // side 5 is beyond the last side
    EXPECT_FALSE(side_has_contact(2));
}

TEST(RocketBlast, TheFirstRingDestroysAndLaterUnitsAreSpared) {
    TestWorld w(60, 60);
    pjednotka person = w.person(30, 30, 1);
    pjednotka vehicle = w.vehicle(32, 30, 0, 1);      // two steps along the row: band 1
    pjednotka building = w.building(30, 28, 0, 1, b_depot);
    pjednotka band2 = w.person(27, 30, 1);            // three steps: band 2
    pjednotka crate = w.crate(31, 31, 1, 5);
    // The ids are copied first because the blast destroys these units, and their pointers must not
    // be read afterwards.
    const int32_t ids[] = {person->id, vehicle->id, building->id};
    // Fixes which units the blast may hit, so it has to run after they are placed. The later
    // person stands in band 1 and would otherwise die with the rest.
    prepare_xenorite_rocket();
    pjednotka late = w.person(29, 30, 1);
    ASSERT_EQ(rocket_band(-1, 0), 1);
    ASSERT_EQ(rocket_band(-3, 0), 2);
    xenorite_rocket_ring(30, 30, 1);
    for (int32_t id : ids) EXPECT_EQ(unit_by_id(id), nullptr) << id;
    EXPECT_EQ(late->hp, 1000);
    EXPECT_EQ(band2->hp, 1000);
    EXPECT_EQ(crate->hp, 200);
    const int32_t band2_id = band2->id;
    xenorite_rocket_ring(30, 30, 2);
    EXPECT_EQ(unit_by_id(band2_id), nullptr);  // a person is destroyed in ring 2 too
    // A ring outside the tables reaches nobody.
    pjednotka far = w.person(50, 30, 1);
    // Prepared again so that the person just added counts as a target; without it the unit would
    // be spared as a latecomer.
    prepare_xenorite_rocket();
    xenorite_rocket_units(30, 30, 11);
    xenorite_rocket_units(30, 30, 0);
    EXPECT_EQ(far->hp, 1000);
    xenorite_rocket_units(30, 30, 8);  // band 7 at 20 steps, reached by ring 8: 60 * 10
    EXPECT_EQ(far->hp, 400);
}

TEST(RocketBlast, BurnedForms) {
    // Types without a burned form come back unchanged, as 4 does. So does 33, which is itself the
    // burned form of 2.
    const std::array<std::pair<int32_t, int32_t>, 7> forms{{{2, 33}, {3, 34}, {27, 30}, {28, 31}, {29, 32}, {4, 4}, {33, 33}}};
    for (const auto& [before, after] : forms) EXPECT_EQ(burned_element_type(before), after);
}

TEST(RandomHexes, NearAHex) {
    TestWorld w;
    for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(random_hex_near(7, 9, 0), (std::pair<int32_t, int32_t>{7, 9}));
    // Every ring equally likely, and every hex of a ring.
    std::array<int32_t, 4> rings{};
    // Ring 2 has six sides of two hexes, hence 12 counters.
    std::array<int32_t, 12> ring2{};
    constexpr int32_t n = 60000;
    for (int32_t i = 0; i < n; ++i) {
        const auto [x, y] = random_hex_near(20, 20, 3);
        const int32_t d = hex_distance(20, 20, x, y);
        ASSERT_LE(d, 3);
        ++rings[static_cast<size_t>(d)];
        if (d == 2) {
            // Its place along the ring walk that starts at (-2, 0).
            int32_t cx = 18, cy = 20, k = 0;
            for (size_t side = 0; side < 6; ++side) {
                for (int32_t s = 0; s < 2; ++s, ++k) {
                    // The hex is compared before the step, so k = 0 is the start of the walk and k
                    // = 11 the last hex before it closes.
                    if (cx == x && cy == y) ++ring2[static_cast<size_t>(k)];
                    cx += hex_dx[side];
                    cy += hex_dy[side];
                }
            }
        }
    }
    // The ring is drawn first: the single centre hex gets 15000 of 60000 draws, as many as the 18
    // hexes of ring 3. The tolerance is 750.
    for (int32_t count : rings) EXPECT_NEAR(count, n / 4, n / 4 / 20);
    // Each hex of ring 2 expects 15000 / 12 = 1250 hits, give or take 208.
    for (int32_t count : ring2) EXPECT_NEAR(count, n / 4 / 12, n / 4 / 12 / 6);
}

TEST(RandomHexes, OnTheMapAndInAreas) {
    {
        TestWorld w(20, 20);
        for (int32_t i = 0; i < 500; ++i) {
            const auto [x, y] = random_map_hex();
            ASSERT_FALSE(hex_outside_map(x, y));
            // The bounds are strict because the outermost row and column on each side are never
            // picked.
            EXPECT_GT(y, map_geometry->first_hex_row);
            EXPECT_LT(y, map_geometry->last_hex_row);
            EXPECT_GT(x, map_geometry->hex_first_col[static_cast<size_t>(y)]);
            EXPECT_LT(x, map_geometry->hex_last_col[static_cast<size_t>(y)]);
        }
    }
    {
        TestWorld tiny(2, 2);  // too small for a border: Random(0), never a negative bound
        const auto [x, y] = random_map_hex();
        EXPECT_EQ(y, map_geometry->first_hex_row + 1);
        (void)x;
    }
    TestWorld w;
    auto make_area = [](std::vector<uint8_t> cells) {
        areas[1] = std::make_unique<tarea>();
        areas[1]->bitmap = std::make_unique<thexmask>();
        *areas[1]->bitmap = thexmask{5, 6, 3, 2, std::move(cells)};
        area_count = 1;
    };
    make_area({0, 0, 0, 0, 0, 0});
    // A call that finds no hex must leave the random stream untouched, or every later draw from it
    // would shift.
    const uint32_t before = random_seeds[12];
    // An area with no set cell, a number above area_count and number 0 all give (-1, -1).
    EXPECT_EQ(random_hex_in_area(1), (std::pair<int32_t, int32_t>{-1, -1}));
    EXPECT_EQ(random_hex_in_area(2), (std::pair<int32_t, int32_t>{-1, -1}));
    EXPECT_EQ(random_hex_in_area(0), (std::pair<int32_t, int32_t>{-1, -1}));
    EXPECT_EQ(random_seeds[12], before);
    // The mask starts at (5, 6) and is 3 wide, so index 4 is row 1, column 1, which is hex (6, 7).
    make_area({0, 0, 0, 0, 1, 0});
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(random_hex_in_area(1), (std::pair<int32_t, int32_t>{6, 7}));
    delete_all_areas();
}

}  // namespace
}  // namespace vnta
