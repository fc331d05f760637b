// The Patrol group command: the patrol map of a named area or a circle, its ageing by the side's
// sight, the threshold schedule that picks the hexes longest unseen, the orders to idle
// patrollers, its events and its kind block.
#include "groups/group_patrol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/random_streams.hpp"
#include "group_kind_support.hpp"
#include "groups/group_registry.hpp"
#include "script/script_runner.hpp"
#include "world/areas.hpp"
#include "world/map_geometry.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {
namespace {

using test::ScriptList;
using test::TestWorld;
using test::VehicleMake;
using test::read_mc_section;
using test::write_mc_section;

// Every test starts with a Registry of side 1 that its patrols refer to. The Registry is not
// stepped by the helpers: pass() writes its findings by hand, so a test decides which enemies are
// reported and when a scan takes place.
class PatrolTest : public ::testing::Test {
protected:
    PatrolTest() {
        init_mc_pool();
        // The three events go into one list, told apart by the number in front, so log() shows
        // their order among each other as well.
        runner_.load(R"(
var log;
on McDone(mc, how) do log := log ^ [[24, mc, how]];
on McPatrolOutOfFuel(reg, unit) do log := log ^ [[37, reg, unit]];
on McPatrolSeesEnemy(reg, unit) do log := log ^ [[38, reg, unit]];
)");
        runner_.run_ticks(1);
        // This has to come after init_mc_pool, which would otherwise wipe the Registry out of the
        // pool again.
        registry_ = test::make_registry(1);
    }
    ~PatrolTest() override {
        init_mc_pool();
        delete_all_areas();
        save_binary_mode = false;
    }
    // The record is looked up anew on every call, so reg() still finds the Registry after the pool
    // was cleared and read back from a save.
    tmcregistry& reg() const { return *mc_pool[static_cast<size_t>(registry_ % 256)].registry; }

    int32_t patrol(const std::vector<pjednotka>& units, const std::string& options = "[]") {
        const int32_t slot = test::make_mc(mc_kind_patrol, 0, units);
        // registry_ is the script-side id, not a slot. The area to guard must be set in the
        // Registry before this call, because the patrol's map is built from it here.
        mc_patrol_create(slot, test::unit_list(units).first(), registry_, ScriptList(options).first());
        return mc_pool[static_cast<size_t>(slot)].id;
    }
    static tmcpatrol& rec(int32_t id) { return *mc_pool[static_cast<size_t>(id % 256)].patrol; }
    // A scan tick of the Registry reporting these enemies.
    void pass(int32_t id, const std::vector<pjednotka>& enemies = {}) {
        tmcregistry& r = reg();
        r.found_count = 0;
        for (pjednotka e : enemies) r.found[static_cast<size_t>(r.found_count++)] = e->id;
        // The patrol acts only on a scan tick, which it recognises by this counter. Without the
        // line the step would neither age the map nor give orders.
        r.refresh_counter = 1;
        mc_patrol_step(id % 256);
    }
    // Area 1: the hexes of the list, in a bitmap box of the given corner and size.
    static void make_area(int32_t left, int32_t top, int32_t width, int32_t height,
                          const std::vector<std::pair<int32_t, int32_t>>& hexes, uint8_t other_bits = 0) {
        delete_all_areas();
        areas[1] = std::make_unique<tarea>();
        area_count = 1;
        auto m = std::make_unique<thexmask>();
        m->left = left;
        m->top = top;
        m->width = width;
        m->height = height;
        m->data.assign(static_cast<size_t>(width * height), other_bits);
        // Cells are stored row by row: in a box at (1, 3) that is 3 wide, hex (3, 4) has index 1 *
        // 3 + 2 = 5. Bit 0 marks the area and is added to other_bits, which fill the box.
        for (const auto& [x, y] : hexes) m->data[static_cast<size_t>((y - top) * width + (x - left))] |= 1;
        areas[1]->bitmap = std::move(m);
    }
    std::string log() const { return runner_.text("log"); }

    TestWorld world_{30, 30};
    ScriptRunner runner_;
    int32_t registry_ = 0;
};

TEST_F(PatrolTest, TheMapOfANamedAreaOrACircle) {
    // Cells on the map keep bit 0 only; a cell off the map keeps its byte.
    // (Rows 3 and 4 of the map begin at column 2.)
    make_area(1, 3, 3, 2, {{2, 3}, {3, 4}}, 2);
    auto m = make_patrol_map({place_area, 1, 0, 0, 0});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->x0, 1);
    EXPECT_EQ(m->y0, 3);
    // With other_bits 2, an area hex holds 3 and becomes 1, and other hexes on the map hold 2 and
    // become 0. Column 1 lies off the map in both rows, so its cells keep the 2.
    EXPECT_EQ(m->cells, (std::vector<uint8_t>{2, 1, 0, 2, 0, 1}));
    // A circle: the box of its hexes on the map (rows 9 and 10 begin at column 5, row 11 at 6).
    m = make_patrol_map({place_circle, 0, 5, 10, 1});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->x0, 5);
    EXPECT_EQ(m->y0, 9);
    EXPECT_EQ(m->width, 2);
    EXPECT_EQ(m->height, 3);
    // The zeros have two reasons: (6, 9) is on the map but outside the circle, and (5, 11) would
    // be in the circle but lies off the map.
    EXPECT_EQ(m->cells, (std::vector<uint8_t>{1, 0, 1, 1, 0, 1}));
    // Nothing on the map, an unknown area: empty maps; no place: no map.
    EXPECT_EQ(make_patrol_map({place_circle, 0, -50, -50, 3})->width, 0);
    EXPECT_EQ(make_patrol_map({place_area, 7, 0, 0, 0})->width, 0);
    EXPECT_FALSE(make_patrol_map({}));
}

TEST_F(PatrolTest, TheThresholdSchedule) {
    // Every area hex was seen at the last scan (1); the other cells are 0. The first 53 draws
    // fail, from the 54th one an area cell is taken, from the 60th any cell.
    const int32_t w = 6;
    const int32_t h = 5;
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> area;
        int32_t first_draw;  // the first draw that may take a cell of the area
    };
    // The area hex (12, 12) is cell (2, 2) of the box. Without an area no cell reaches the
    // threshold, so only the sixtieth draw, which takes anything, ends the search.
    const Case cases[] = {{{{12, 12}}, 54}, {{}, 60}};
    for (uint32_t seed : {1u, 77u, 123456u}) {
        for (const Case& c : cases) {
            tpatrolmap m;
            m.x0 = 10;
            m.y0 = 10;
            m.width = w;
            m.height = h;
            m.cells.assign(static_cast<size_t>(w * h), 0);
            for (const auto& [x, y] : c.area) m.at(x - 10, y - 10) = 1;
            // The draws the schedule will see.
            set_random_stream_seed(12, static_cast<int32_t>(seed));
            int32_t k = 0;
            std::pair<int32_t, int32_t> expected;
            for (;;) {
                ++k;
                // One draw is two numbers, column first and then row. The order and the ranges
                // must match choose_patrol_hex, or the prediction runs through the stream
                // differently.
                const int32_t x = random_stream_12(w);
                const int32_t y = random_stream_12(h);
                if (k >= 60 || (k >= c.first_draw && m.at(x, y) >= 1)) {
                    expected = {10 + x, 10 + y};
                    break;
                }
            }
            // The next number serves as a mark of the stream's position. If the function took one
            // number more or fewer, its own next number would differ from this one.
            const int32_t after = random_stream_12(1000000);
            set_random_stream_seed(12, static_cast<int32_t>(seed));
            EXPECT_EQ(choose_patrol_hex(m), expected) << seed;
            EXPECT_EQ(random_stream_12(1000000), after) << seed;  // exactly those draws
        }
    }
    // An empty map draws nothing.
    tpatrolmap empty;
    // Only the height is set, so the width of 0 makes the map empty. The result is (-1, -1), and
    // the stream must still stand at its start.
    empty.height = 3;
    set_random_stream_seed(12, 5);
    EXPECT_EQ(choose_patrol_hex(empty), std::make_pair(-1, -1));
    const int32_t next = random_stream_12(1000000);
    set_random_stream_seed(12, 5);
    EXPECT_EQ(random_stream_12(1000000), next);
}

TEST_F(PatrolTest, AgeingStopsAt255AndSightResetsTo1) {
    reg().area_to_guard = {place_circle, 0, 10, 10, 1};
    pjednotka p = world_.person(2, 2, 1);
    const int32_t id = patrol({p});
    tpatrolmap& m = *rec(id).map;
    // The map is indexed from its own corner, so the lambda lets the test name cells by their map
    // coordinates.
    const auto cell = [&m](int32_t x, int32_t y) -> uint8_t& { return m.at(x - m.x0, y - m.y0); };
    for (int32_t x = 0; x < m.width; ++x)
        for (int32_t y = 0; y < m.height; ++y)
            hex_sight_count(m.x0 + x, m.y0 + y, 1) = 0;
    // The cells are bytes: one more than 255 would wrap to 0, the value of a hex outside the area,
    // and the hex would drop out of the patrol. So 254 goes to 255 and stays there.
    cell(10, 10) = 254;
    cell(11, 10) = 255;
    hex_sight_count(9, 10, 1) = 2;
    pass(id);
    EXPECT_EQ(cell(10, 10), 255);
    EXPECT_EQ(cell(11, 10), 255);
    EXPECT_EQ(cell(9, 10), 1);
    // This hex began at 1, as area hexes do, and gains 1 with each scan tick on which it is not
    // seen: 2 now, 3 after the second pass.
    EXPECT_EQ(cell(10, 9), 2);
    EXPECT_EQ(cell(11, 9), 0);  // outside the circle
    pass(id);
    EXPECT_EQ(cell(10, 10), 255);
    EXPECT_EQ(cell(10, 9), 3);
}

TEST_F(PatrolTest, IdlePatrollersGetAMoveInsideTheArea) {
    reg().area_to_guard = {place_circle, 0, 15, 15, 2};
    pjednotka idle = world_.person(2, 2, 1);
    pjednotka busy = world_.person(2, 4, 1);
    pjednotka sharp = world_.person(4, 6, 1);
    const int32_t plain_id = patrol({idle, busy});
    const int32_t sharp_id = patrol({sharp}, "[11]");
    // Any waiting task makes a patroller busy; the made-up letter X lets the test see that it was
    // neither replaced nor added to.
    ttasknode* t = append_task(busy, 0);
    t->letter = 'X';
    mc_patrol_step(plain_id % 256);  // not a scan tick
    EXPECT_EQ(test::task_letters(idle), "");
    pass(plain_id);
    pass(sharp_id);
    ASSERT_EQ(test::task_letters(idle), "M");
    EXPECT_LE(hex_distance(idle->tasks->x, idle->tasks->y, 15, 15), 2);
    EXPECT_EQ(test::task_letters(busy), "X");
    // With option 11 the order carries the letter "a" in place of "M".
    EXPECT_EQ(test::task_letters(sharp), "a");
    EXPECT_EQ(log(), "");
}

TEST_F(PatrolTest, AnEnemyStopsTheOrdersAndFuelIsReported) {
    reg().area_to_guard = {place_circle, 0, 15, 15, 2};
    pjednotka tank = world_.vehicle(2, 2, 0, 1, VehicleMake{.control = 3});
    // The fuel of 10 is below the limit of 20 set by option 9, so the tank is due for a report
    // from the start. The enemy holds it back for two passes.
    tank->fuel = 10;
    const int32_t id = patrol({tank}, "[[9, 20]]");
    pjednotka e = world_.person(25, 25, 2);
    pass(id, {e});
    pass(id, {e});
    EXPECT_EQ(test::task_letters(tank), "");
    const std::string r = std::to_string(registry_);
    // The events name the Registry, not the patrol. The same enemy is logged again on each scan
    // tick that reports it.
    const std::string seen = "[38," + r + "," + std::to_string(e->id) + "]";
    EXPECT_EQ(log(), "[" + seen + "," + seen + "]");
    // With no enemy found, the same step reports the fuel and gives the move: low fuel alone does
    // not stop the orders.
    pass(id);
    EXPECT_EQ(log(), "[" + seen + "," + seen + ",[37," + r + "," + std::to_string(tank->id) + "]]");
    EXPECT_EQ(test::task_letters(tank), "M");
}

TEST_F(PatrolTest, ARegistryThatIsGoneEndsThePatrol) {
    pjednotka p = world_.person(2, 2, 1);
    const int32_t id = patrol({p});
    EXPECT_EQ(reg().patrol_users, 1);
    // Adding 256 keeps the slot, since ids are taken modulo 256, but no longer matches the id
    // stored there. The patrol must notice this and not work with whatever now holds the slot.
    rec(id).registry_id += 256;
    mc_patrol_step(id % 256);
    EXPECT_EQ(log(), "[[24," + std::to_string(id) + ",-1]]");
    EXPECT_FALSE(mc_exists(id));
    // The patrol signs off from the Registry it was linked to, even though the id no longer fits,
    // so the count does not stay at 1.
    EXPECT_EQ(reg().patrol_users, 0);
    EXPECT_EQ(p->mc_id, 0);
}

TEST_F(PatrolTest, ASavedPatrolKeepsItsMapButNotItsAggressiveFlag) {
    make_area(3, 4, 3, 2, {{3, 4}, {5, 5}});
    reg().area_to_guard = {place_area, 1, 0, 0, 0};
    pjednotka p = world_.person(2, 2, 1);
    const int32_t id = patrol({p}, "[11, [2, 4], [5, 300], [9, 15]]");
    // This value has letters among its hex digits and is no ordinary 0 or 1. Each cell takes two
    // digits and each row a line, so the first row of three cells reads AB0000.
    rec(id).map->at(0, 0) = 0xAB;
    const std::string text = write_mc_section(false);
    EXPECT_NE(text.find("    AREAS\r\n    3 4 3 2\r\n    AB0000\r\n    000001\r\n    END_OF_AREAS\r\n"), std::string::npos)
        << text;
    for (bool binary : {false, true}) {
        const std::string first = write_mc_section(binary);
        // Clearing the pool destroys the Registry too, so the section has to restore both records.
        init_mc_pool();
        read_mc_section(binary, first);
        EXPECT_EQ(write_mc_section(binary), first) << binary;
        EXPECT_EQ(rec(id).map->cells, (std::vector<uint8_t>{0xAB, 0, 0, 0, 0, 1}));
        EXPECT_EQ(rec(id).aggressive, 0);
        // The pointer cannot be stored in a save, so reading has to link the patrol to the
        // Registry's new record through its id.
        EXPECT_EQ(rec(id).registry, &reg());
        EXPECT_EQ(rec(id).settings.fuel_limit, 15);
    }
    // Lower-case digits read too.
    init_mc_pool();
    std::string lower = text;
    // Only the map row is changed, at equal length, so the rest of the section stays as it was
    // written.
    lower.replace(lower.find("AB0000"), 6, "ab0000");
    read_mc_section(false, lower);
    EXPECT_EQ(rec(id).map->cells[0], 0xAB);
}

TEST_F(PatrolTest, DamagedMapsAreRefused) {
    struct Case {
        std::string areas, error;
    };
    // An empty error means that the map is accepted. A row needs two digits per cell, so width 2
    // takes exactly 4, and a map of width 0 has no rows to read in spite of its height of 3.
    const Case cases[] = {
        {"AREAS 0 0 2 1 0101 END_OF_AREAS", ""},
        {"AREAS 0 0 2 1 010 END_OF_AREAS", "Patrol map row of 3 digits, 4 expected"},
        {"AREAS 0 0 2 1 0101 LAST", "Keyword 'END_OF_AREAS' expected"},
        {"AREAS 0 0 262 1", "Patrol map 262 x 1 out of range"},
        {"AREAS 0 0 1 -1", "Patrol map 1 x -1 out of range"},
        {"AREAS 0 0 0 3 END_OF_AREAS", ""},
        {"BOGUS", "Unknown keyword found"},
    };
    for (const Case& c : cases) {
        init_mc_pool();
        try {
            read_mc_section(false, "MC_COMMANDS IDENT 1 6 SPECS IDENT 1 " + c.areas + " END_OF_SPECS LAST END_OF_MC_COMMANDS");
            EXPECT_EQ(c.error, "") << c.areas;
        } catch (const ESaveStreamError& e) {
            // This check is needed beside the next one: find("") succeeds on any message, so a
            // refused map that should be accepted would otherwise pass.
            EXPECT_NE(c.error, "") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vnta
