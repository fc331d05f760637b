// Goal bytes that the marking of each task letter leaves, dumped over a small window of the test
// map for the plain family (values) and the oriented family (the layers marked).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "path/path_search.hpp"
#include "path/search_goals.hpp"
#include "path/search_state.hpp"
#include "world/game_globals.hpp"
#include "world/move_costs.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/terrain_data.hpp"
#include "support/test_world.hpp"
#include "world/areas.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_mask.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {
namespace {

// Values of the plain layout over columns x0..x1 and rows y0..y1: "." for no goal.
std::string plain_dump(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::string s;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            // The plain family is read through layer 0. The test is against no_goal and not
            // against 0, because 0 is itself a goal value and must show up in the dump.
            const int32_t g = search_goal(x, y, 0);
            char cell[8];
            // Four columns hold the largest value expected here, 250, with a blank before it. The
            // width is part of the expected text, so a change to it means rewriting the rows of
            // plain_cases as well.
            std::snprintf(cell, sizeof cell, "%4s", g == no_goal ? "." : std::to_string(g).c_str());
            s += cell;
        }
        s += '\n';
    }
    return s;
}

// Oriented layout: per cell the layers 0..6 that hold a goal (".": none), and the least value.
std::string oriented_dump(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::string s;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            std::string layers;
            int32_t least = no_goal;
            // Layers 0 to 5 are the directions a vehicle can face: 0 is up (0, -1), 1 is right
            // (+1, 0), and so on clockwise. In the expected dumps layer 6 is set on each hex that
            // has a goal in some direction.
            for (int32_t l = 0; l <= 6; ++l) {
                const int32_t g = search_goal(x, y, l);
                if (g != no_goal) {
                    layers += static_cast<char>('0' + l);
                    // One number stands for the whole hex, so layers with different values would
                    // show just the smallest. A hex with 5 in layers 2 and 6 prints as "26:5".
                    least = std::min(least, g);
                }
            }
            char cell[24];
            // The longest cell expected is "0123456:250" with 11 characters, which leaves one
            // blank at a width of 12. As in the plain dump, the padding is compared too.
            std::snprintf(cell, sizeof cell, "%12s", layers.empty() ? "." : (layers + ":" + std::to_string(least)).c_str());
            s += cell;
        }
        s += '\n';
    }
    return s;
}

// The variable only has to exist; its value is not looked at, so an empty one switches printing on
// too.
bool print_dumps() { return std::getenv("VNTA_PRINT_GOLDEN") != nullptr; }

// Compares a dump with its expected text, or prints it when new expected text is wanted. The
// printed rows are raw, without the quotes and \n that the tables need.
void expect_dump(const std::string& name, const std::string& got, const std::string& want) {
    if (print_dumps()) {
        std::printf("---- %s\n%s", name.c_str(), got.c_str());
        // Printing takes the place of the comparison, so a run in this mode says nothing about
        // whether the dumps match.
        return;
    }
    // A non-fatal check lets the remaining cases of the table run after a mismatch. The dump is
    // repeated in the message with real line breaks, so that the window can be read as a map.
    EXPECT_EQ(got, want) << name << "\n" << got;
}

using World = test::TestWorld;

// Gives the unit one task and fills in what the cases share. param1 and param2 are not touched
// here; cases that need them, such as a flight's ring count or an area number, set them through
// the returned pointer before marking.
ttasknode* order(pjednotka u, uint8_t letter, int32_t x, int32_t y, pjednotka target = nullptr) {
    ttasknode* t = set_single_task(u, 1);
    t->letter = letter;
    t->x = x;
    t->y = y;
    t->target = target;
    return t;
}

// Makes a vehicle of side 1. By default it has size class 3 and weapon rotation 1, which the cases
// use as a gun fixed to the hull; rotation 3 is their turret. Fire range and fire kind are not
// set, so an attack case sets what it needs itself.
pjednotka car(World& w, int32_t x, int32_t y, uint8_t dir, uint8_t size = 3, uint8_t rotation = 1) {
    test::VehicleMake make;
    make.size = size;
    pjednotka v = w.vehicle(x, y, dir, 1, make, false);
    v->weapon_rotation = rotation;
    v->state_tick = 0;
    return v;
}

struct DumpCase {
    const char* name;
    // A plain function pointer, so the lambdas in the tables cannot capture anything. They reach
    // the target through the constants tx and ty and get their world as the argument.
    std::string (*run)(World& t);
    const char* want;
};

// The dump windows cover columns 20 to 28 and rows 16 to 24, so the target is the fifth cell of
// the fifth row. The acting units start at (14, 20), ten hexes to the left and outside the window.
constexpr int32_t tx = 24, ty = 20;  // the target of every case

// A window of 9 x 9 hexes about the target.
std::string plain_window() { return plain_dump(tx - 4, ty - 4, tx + 4, ty + 4); }
std::string oriented_window() { return oriented_dump(tx - 4, ty - 4, tx + 4, ty + 4); }

// The soldier of side 1 that acts in the plain cases. With the default range of 1 its attacks are
// melee; a larger range makes the same attack order mark firing positions.
pjednotka walker(World& t, int32_t range = 1) {
    pjednotka p = t.person(14, 20, 1, class_soldier, 1, false);
    p->fire_max_range = static_cast<uint8_t>(range);
    p->fire_kind = 1;
    p->state_tick = 0;
    return p;
}

std::string mark_for(pjednotka u) {
    // EXPECT is used because the function returns a string, and a fatal ASSERT needs a void
    // function. After a failed marking the window is still dumped and compared.
    EXPECT_TRUE(mark_search_goals(u, 5));
    // The marking itself settles the family, so the dump must be chosen after it. A unit that
    // lands in the wrong family produces text of the other format and fails the comparison.
    return search_state.family == tsearchfamily::plain ? plain_window() : oriented_window();
}

// Rows are slanted: the neighbours of (24, 20) are (23, 19) and (24, 19) above, (23, 20) and (25,
// 20) beside, (24, 21) and (25, 21) below. A ring therefore appears as a hexagon leaning to the
// right on its way down.
const DumpCase plain_cases[] = {
    {"move to a busy hex: substitute rings",
     [](World& t) {
         // run_cases sets three substitute rings with a step of 6, so the rings get 6, 12 and 18
         // and the fourth ring is no goal. The busy hex itself keeps 0.
         pjednotka busy = t.person(tx, ty, 2);
         busy->state = 4;
         pjednotka u = walker(t);
         order(u, 'M', tx, ty);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .  18  18  18  18   .   .   .   .\n"
     "   .  18  12  12  12  18   .   .   .\n"
     "   .  18  12   6   6  12  18   .   .\n"
     "   .  18  12   6   0   6  12  18   .\n"
     "   .   .  18  12   6   6  12  18   .\n"
     "   .   .   .  18  12  12  12  18   .\n"
     "   .   .   .   .  18  18  18  18   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"move to a building: its border, entrance + 10",
     [](World& t) {
         // The test building covers (24, 20), (25, 20) and (24, 21), and its border has ten hexes.
         // The entrance (25, 21) is one of those ten, and it gets 10 where the other nine get 0.
         pjednotka b = t.building(tx, ty, 0, 2, 5);
         pjednotka u = walker(t);
         order(u, 'M', tx, ty, b);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   0   0   0   .   .   .\n"
     "   .   .   .   0   .   .   0   .   .\n"
     "   .   .   .   0   .  10   0   .   .\n"
     "   .   .   .   .   0   0   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"board a vehicle facing 1",
     [](World& t) {
         // The six goals are the hexes of ring 2 that lie between its corners. The corners are
         // left out, among them (26, 20) straight ahead of the vehicle and (22, 20) straight
         // behind it.
         pjednotka v = car(t, tx, ty, 1, 3);
         pjednotka u = walker(t);
         order(u, 'E', tx, ty, v);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   0   .   .   .   .   .\n"
     "   .   .   0   .   .   0   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   0   .   .   0   .   .\n"
     "   .   .   .   .   .   0   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"board a one-hex vehicle: from beside it",
     [](World& t) {
         pjednotka v = car(t, tx, ty, 1, 1);
         pjednotka u = walker(t);
         order(u, 'E', tx, ty, v);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   0   0   .   .   .   .\n"
     "   .   .   .   0   .   0   .   .   .\n"
     "   .   .   .   .   0   0   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"board a two-hex vehicle facing 1: from beside its own hex",
     [](World& t) {
         pjednotka v = car(t, tx, ty, 1, 2);
         // The one-hex case above marks all six neighbours; here (23, 20), straight behind the
         // vehicle, drops out and five remain. Hexes farther back, such as (22, 20), are no goals
         // either.
         World::put_on_map(v);
         pjednotka u = walker(t);
         order(u, 'E', tx, ty, v);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   0   0   .   .   .   .\n"
     "   .   .   .   .   .   0   .   .   .\n"
     "   .   .   .   .   0   0   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"push a vehicle facing 1",
     [](World& t) {
         // Facing 1 is to the right, so the pusher belongs behind at (22, 20), which gets 0. The
         // two ring 2 hexes next to it, (22, 19) and (23, 21), are allowed at 50.
         pjednotka v = car(t, tx, ty, 1, 3);
         pjednotka u = walker(t);
         order(u, 't', tx, ty, v);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .  50   .   .   .   .   .   .\n"
     "   .   .   0   .   .   .   .   .   .\n"
     "   .   .   .  50   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"flee three rings",
     [](World& t) {
         pjednotka u = walker(t);
         // The hex fled from gets 250 and each ring outwards 20 less: 230, 210, 190. With param1 =
         // 3 the marking ends after the ring of 190.
         order(u, '+', tx, ty)->param1 = 3;
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   . 190 190 190 190   .   .   .   .\n"
     "   . 190 210 210 210 190   .   .   .\n"
     "   . 190 210 230 230 210 190   .   .\n"
     "   . 190 210 230 250 230 210 190   .\n"
     "   .   . 190 210 230 230 210 190   .\n"
     "   .   .   . 190 210 210 210 190   .\n"
     "   .   .   .   . 190 190 190 190   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"melee at a person",
     [](World& t) {
         pjednotka enemy = t.person(tx, ty, 2);
         pjednotka u = walker(t);
         order(u, 'A', tx, ty, enemy);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   0   0   .   .   .   .\n"
     "   .   .   .   0   .   0   .   .   .\n"
     "   .   .   .   .   0   0   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"melee at a bare hex",
     [](World& t) {
         pjednotka u = walker(t);
         // With no target unit the hex itself is a goal at 0 and its six neighbours cost 20. In
         // the melee at a person above it is the other way round: the neighbours get 0 and the
         // occupied hex none.
         order(u, '|', tx, ty);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .  20  20   .   .   .   .\n"
     "   .   .   .  20   0  20   .   .   .\n"
     "   .   .   .   .  20  20   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"melee at a building: entrance + 5",
     [](World& t) {
         // The same ten border hexes as for a move to the building, but the entrance costs 5 here
         // instead of 10.
         pjednotka b = t.building(tx, ty, 0, 2, 5);
         pjednotka u = walker(t);
         order(u, 'A', tx, ty, b);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   0   0   0   .   .   .\n"
     "   .   .   .   0   .   .   0   .   .\n"
     "   .   .   .   0   .   5   0   .   .\n"
     "   .   .   .   .   0   0   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"fire over a hill and past a building, range 3: the edge of the range + 5",
     [](World& t) {
         pjednotka enemy = t.person(tx, ty, 2);
         // The hill at (23, 20) takes away the positions behind it: (22, 20), (21, 20), (21, 19)
         // and (22, 21) are no goals although they are within range 3. The hill's own hex stays a
         // goal at 0.
         hex_rows[ty][tx - 1].height = 40;          // a hill west of the target
         // The building cuts off (26, 23) and (27, 23) beyond it. Its own hex (25, 22) still holds
         // 0, so a marked hex is not necessarily one where a unit could stand.
         t.building(tx + 1, ty + 2, 0, 2, 5);  // a building south-east
         pjednotka u = walker(t, 3);
         order(u, 'A', tx, ty, enemy);
         return mark_for(u);
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   5   5   5   5   .   .   .   .\n"
     "   .   5   0   0   0   5   .   .   .\n"
     "   .   .   0   0   0   0   5   .   .\n"
     "   .   .   .   0   .   0   0   5   .\n"
     "   .   .   .   0   0   0   0   5   .\n"
     "   .   .   .   5   0   0   0   5   .\n"
     "   .   .   .   .   5   5   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
    {"an unseen target without fog is walked up to",
     [](World& t) {
         pjednotka enemy = t.person(tx, ty, 2);
         // With these settings the enemy counts as unseen, and the range of 3 is not used: the
         // goals are the six neighbours, just as in the melee case.
         fog_mode = 0;
         your_side = 1;
         enemy->seen_by.fill(0);
         pjednotka u = walker(t, 3);
         order(u, 'A', tx, ty, enemy);
         // The dump is taken while the changed fog and side settings are in force. Both are
         // globals, so they are set back before returning and do not carry over into later cases.
         std::string s = mark_for(u);
         fog_mode = 2;
         your_side = 0;
         return s;
     },
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   0   0   .   .   .   .\n"
     "   .   .   .   0   .   0   .   .   .\n"
     "   .   .   .   .   0   0   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"
     "   .   .   .   .   .   .   .   .   .\n"},
};

// A cell reads layers:value. "26:5" means that the vehicle may arrive there facing 2 at a value of
// 5, with layer 6 marked as well. Where several directions fit, all are listed, as in "236:5".
const DumpCase oriented_cases[] = {
    {"fixed gun, range 2: the layer facing the target",
     [](World& t) {
         pjednotka enemy = t.person(tx, ty, 2);
         // A fixed gun makes the facing part of the goal. At (23, 20), left of the target, only
         // layer 1 (to the right) is marked next to layer 6. Ring 1 gets 0, and ring 2, the edge
         // of the range, gets 5.
         pjednotka u = car(t, 14, 20, 1, 3, 1);
         u->fire_max_range = 2;
         u->fire_kind = 1;
         order(u, 'A', tx, ty, enemy);
         return mark_for(u);
     },
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .        26:5        26:5        36:5           .           .           .           .\n"
     "           .           .        26:5        26:0        36:0        36:5           .           .           .\n"
     "           .           .        16:5        16:0           .        46:0        46:5           .           .\n"
     "           .           .           .        06:5        06:0        56:0        56:5           .           .\n"
     "           .           .           .           .        06:5        56:5        56:5           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"},
    {"turret, range 2: all layers",
     [](World& t) {
         pjednotka enemy = t.person(tx, ty, 2);
         // Rotation 3 lets the gun turn by itself, so the same hexes with the same values as for
         // the fixed gun are marked in all seven layers.
         pjednotka u = car(t, 14, 20, 1, 3, 3);
         u->fire_max_range = 2;
         u->fire_kind = 1;
         order(u, 'A', tx, ty, enemy);
         return mark_for(u);
     },
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .   0123456:5   0123456:5   0123456:5           .           .           .           .\n"
     "           .           .   0123456:5   0123456:0   0123456:0   0123456:5           .           .           .\n"
     "           .           .   0123456:5   0123456:0           .   0123456:0   0123456:5           .           .\n"
     "           .           .           .   0123456:5   0123456:0   0123456:0   0123456:5           .           .\n"
     "           .           .           .           .   0123456:5   0123456:5   0123456:5           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"},
    {"melee vehicle at a person: two steps out, + 5 beside",
     [](World& t) {
         pjednotka enemy = t.person(tx, ty, 2);
         pjednotka u = car(t, 14, 20, 1, 3, 1);
         // The goals lie in ring 2, not beside the target. The six corners get 0 and one facing,
         // such as (22, 18) facing 2. The hexes between them get 5 and the two facings nearest to
         // the target, such as (23, 18) with 2 and 3.
         u->fire_max_range = 1;
         order(u, 'A', tx, ty, enemy);
         return mark_for(u);
     },
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .        26:0       236:5        36:0           .           .           .           .\n"
     "           .           .       126:5           .           .       346:5           .           .           .\n"
     "           .           .        16:0           .           .           .        46:0           .           .\n"
     "           .           .           .       016:5           .           .       456:5           .           .\n"
     "           .           .           .           .        06:0       056:5        56:0           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"},
    {"take a crate: rear to it",
     [](World& t) {
         pjednotka u = car(t, 14, 20, 1, 3);
         // The positions are those of the vehicle's melee, but turned by three directions: (22,
         // 18) wants facing 5 instead of 2, which puts the rear towards the crate. The hexes
         // between the corners cost 10 here, not 5.
         order(u, 'C', tx, ty);
         return mark_for(u);
     },
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .        56:0      056:10        06:0           .           .           .           .\n"
     "           .           .      456:10           .           .      016:10           .           .           .\n"
     "           .           .        46:0           .           .           .        16:0           .           .\n"
     "           .           .           .      346:10           .           .      126:10           .           .\n"
     "           .           .           .           .        36:0      236:10        26:0           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"},
    {"flee two rings, vehicle form",
     [](World& t) {
         pjednotka u = car(t, 14, 20, 1, 3);
         // The vehicle form marks one ring more than param1: a count of 2 gives 230, 210 and 190.
         // The facing runs clockwise along the ring instead of straight outwards: (24, 19), above
         // the target, holds layer 2, and (25, 20), to its right, holds layer 3.
         order(u, '+', tx, ty)->param1 = 2;
         return mark_for(u);
     },
     "           .           .           .           .           .           .           .           .           .\n"
     "           .      16:190      16:190      16:190      26:190           .           .           .           .\n"
     "           .      06:190      16:210      16:210      26:210      26:190           .           .           .\n"
     "           .      06:190      06:210      16:230      26:230      26:210      26:190           .           .\n"
     "           .      06:190      06:210      06:230 0123456:250      36:230      36:210      36:190           .\n"
     "           .           .      56:190      56:210      56:230      46:230      36:210      36:190           .\n"
     "           .           .           .      56:190      56:210      46:210      46:210      36:190           .\n"
     "           .           .           .           .      56:190      46:190      46:190      46:190           .\n"
     "           .           .           .           .           .           .           .           .           .\n"},
    {"melee vehicle at a building: facing it from two hexes",
     [](World& t) {
         // Each goal has a hex of the building exactly two steps ahead: from (22, 18) facing 2
         // that is (24, 20). A hex that touches the building is left out even if it meets this
         // rule, as (26, 21) does facing 4 with (24, 21) ahead of it.
         pjednotka b = t.building(tx, ty, 0, 2, 5);
         pjednotka u = car(t, 14, 20, 1, 3, 1);
         u->fire_max_range = 1;
         order(u, 'A', tx, ty, b);
         return mark_for(u);
     },
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .        26:0        26:0        36:0        36:0           .           .           .\n"
     "           .           .        26:0           .           .           .           .           .           .\n"
     "           .           .        16:0           .           .           .           .        46:0           .\n"
     "           .           .        16:0           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .        56:0        56:0           .\n"
     "           .           .           .           .        06:0           .        56:0           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"},
    {"melee vehicle at a ten-hex vehicle facing 1",
     [](World& t) {
         pjednotka big = car(t, tx, ty, 1, 4);
         // car() puts vehicles on side 1, which is also the attacker's side, so the target has to
         // be moved to side 2. Its body reaches farther to the rear than to the front: the goal
         // straight ahead is (27, 20), three hexes away, and the one straight behind is (20, 20),
         // four away.
         big->side = 2;
         pjednotka u = car(t, 14, 20, 1, 3, 1);
         u->fire_max_range = 1;
         order(u, 'A', tx, ty, big);
         return mark_for(u);
     },
     "           .           .           .           .           .           .           .           .           .\n"
     "        26:0       236:0       236:0       236:0        36:0           .           .           .           .\n"
     "       126:0           .           .           .           .       346:0           .           .           .\n"
     "       126:0           .           .           .           .           .       346:0           .           .\n"
     "        16:0           .           .           .           .           .           .        46:0           .\n"
     "           .       016:0           .           .           .           .           .       456:0           .\n"
     "           .           .       016:0           .           .           .           .       456:0           .\n"
     "           .           .           .        06:0       056:0       056:0       056:0        56:0           .\n"
     "           .           .           .           .           .           .           .           .           .\n"},
    {"service at a building: rear to it",
     [](World& t) {
         pjednotka b = t.building(tx, ty, 0, 1, 5);
         pjednotka u = car(t, 14, 20, 1, 3);
         // The hexes are the same as for the vehicle's melee at a building, with each facing
         // turned by three: (22, 18) holds layer 5 here and layer 2 there.
         order(u, 'h', tx, ty, b);
         return mark_for(u);
     },
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .        56:0        56:0        06:0        06:0           .           .           .\n"
     "           .           .        56:0           .           .           .           .           .           .\n"
     "           .           .        46:0           .           .           .           .        16:0           .\n"
     "           .           .        46:0           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .        26:0        26:0           .\n"
     "           .           .           .           .        36:0           .        26:0           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"},
    {"teleport positions",
     [](World& t) {
         pjednotka port = t.building(tx, ty, 0, 1, 5);
         pjednotka u = car(t, 14, 20, 1, 3);
         // Just the six corners of ring 2 are goals, each facing the building's hex. The hexes
         // between the corners, which the melee at a person allows at 5, are left out.
         order(u, 'q', tx, ty, port);
         return mark_for(u);
     },
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .        26:0           .        36:0           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .        16:0           .           .           .        46:0           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .        06:0           .        56:0           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"
     "           .           .           .           .           .           .           .           .           .\n"},
};

// Each case on a fresh world with the searching settings of the demo data but a longer plan.
void run_cases(const DumpCase* cases, size_t n) {
    // The tuning is a global shared with other tests. It is copied before the first change and put
    // back after the last case.
    const tmicrologic saved = def_micrologic;
    for (size_t k = 0; k < n; ++k) {
        World world;
        // The plain case with the busy hex depends on these two numbers: three rings with a step
        // of 6 give its 6, 12 and 18.
        def_micrologic.searching.subst_target_count = 3;
        def_micrologic.searching.subst_target_incr = 6;
        def_micrologic.searching.min_plan = 65536;
        prepare_map_terrain();
        // The case runs after the terrain has been prepared, so whatever it places or changes,
        // such as the hill, is added to the finished map and goes away with this world.
        expect_dump(cases[k].name, cases[k].run(world), cases[k].want);
    }
    def_micrologic = saved;
}

TEST(SearchGoals, PlainLetters) { run_cases(plain_cases, std::size(plain_cases)); }
TEST(SearchGoals, OrientedLetters) { run_cases(oriented_cases, std::size(oriented_cases)); }

// The values fall by 20 a ring from 250 and would go below zero after ring 12, which holds 250 -
// 240 = 10. From ring 13 on they stay at 1, so far rings remain goals up to the count of 14, and
// ring 15 is none.
TEST(SearchGoals, FarFlightRingsKeepValueOne) {
    World world;
    prepare_map_terrain();
    pjednotka u = world.person(14, 20, 1, class_soldier, 1, false);
    order(u, '+', tx, ty)->param1 = 14;
    ASSERT_TRUE(mark_search_goals(u, 5));
    struct Case {
        int32_t ring, value;
    } cases[] = {{0, 250}, {1, 230}, {12, 10}, {13, 1}, {14, 1}, {15, no_goal}};
    // Direction 0 goes straight up, so the hex c.ring rows above the target lies exactly in that
    // ring.
    for (const Case& c : cases) EXPECT_EQ(search_goal(tx, ty - c.ring, 0), c.value) << c.ring;
}

// A flight count far beyond the map (up to the largest int) stops at the last ring that reaches
// the map, and still every hex of the map is a goal, as with a count that just covers it.
TEST(SearchGoals, HugeFlightCountsStopAtTheMapsEdge) {
    for (const bool vehicle : {false, true}) {
        // 1000 is more rings than the map can hold. INT32_MAX also rules out counting rings up to
        // the number given, and adding even one to it would overflow.
        for (const int32_t count : {1000, INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << (vehicle ? "vehicle " : "person ") << count);
            World world;
            prepare_map_terrain();
            pjednotka u = vehicle ? car(world, 14, 20, 1, 3) : world.person(14, 20, 1, class_soldier, 1, false);
            order(u, '+', tx, ty)->param1 = count;
            ASSERT_TRUE(mark_search_goals(u, 5));
            // Layer 6 is marked wherever a vehicle has a goal in some direction, so a single look
            // answers for all facings. A person's goals are in layer 0.
            const int32_t layer = vehicle ? 6 : 0;
            int32_t missing = 0, hexes = 0;
            for (int32_t y = 0; y < map_hex_rows; ++y) {
                for (int32_t x = 0; x < map_hex_columns; ++x) {
                    // The loop runs over the full rectangle of rows and columns, and some of its
                    // positions are not part of the map. Those need no goal and are not counted.
                    if (hex_outside_map(x, y)) continue;
                    ++hexes;
                    // Adds 1 for a hex without a goal. The hex fled from is left out of the count,
                    // since the rule under test is about the hexes around it.
                    missing += search_goal(x, y, layer) == no_goal && !(x == tx && y == ty);
                }
            }
            // Without this check the test would also pass if the loop found no hexes at all,
            // because then none could lack a goal.
            EXPECT_GT(hexes, 100);
            EXPECT_EQ(missing, 0);
            // Ring 14 would come to 250 - 280 = -30, so it has to show the lower limit of 1 for
            // persons and vehicles alike.
            EXPECT_EQ(search_goal(tx, ty - 14, layer), 1);
        }
    }
}

// Where the plan leads: the hex after the digits of the plain family.
void follow_plain(int32_t plan, int32_t& x, int32_t& y) {
    // A plan packs one step into each four bits, the first step lowest, with digits 1 to 6 for
    // directions 0 to 5. The plan 0x21 goes up first (digit 1) and then right (digit 2), ending at
    // (x + 1, y - 1). A digit of 0 before the end would index outside the table.
    for (; plan > 0; plan >>= 4) {
        const size_t d = static_cast<size_t>((plan & 15) - 1);
        x += hex_dx[d];
        y += hex_dy[d];
    }
}

TEST(SearchGoals, PersonStepsAsideFartherForLargerUnits) {
    struct Case {
        uint8_t owner_size;
        // The distance the person must end up from the nearest listed hex. Sizes 1 and 2 ask for 1
        // hex, 3 and 4 for 2, and 5 for 3.
        int32_t away;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.owner_size});
        World world;
        def_micrologic.searching.min_plan = 65536;
        prepare_map_terrain();
        tclovek owner;
        owner.footprint_kind = c.owner_size;
        tclearwayrequest request;
        request.owner = &owner;
        request.values = {{20, 20}, {21, 20}, {22, 20}};  // the way the owner wants to take
        // The person stands on the middle one of the three listed hexes, so staying put is no
        // solution and the plan must have at least one step.
        pjednotka u = world.person(21, 20, 1, class_soldier, 1, false);
        u->state_tick = 0;
        u->serve_for = &request;
        order(u, '>', 21, 20);
        search_credits = 2000;
        const int32_t plan = search_path_short(u, 250);
        ASSERT_GT(plan, 0);
        int32_t x = u->x, y = u->y;
        follow_plain(plan, x, y);
        int32_t nearest = 1000;
        for (const auto& [lx, ly] : request.values) nearest = std::min(nearest, hex_distance(x, y, lx, ly));
        // The end of the plan must lie at exactly this distance: nearer would still block the
        // owner, and farther would be a longer detour than the rule asks for.
        EXPECT_EQ(nearest, c.away);
        // The listed and intermediate hexes are no goals once the marking is done.
        EXPECT_EQ(search_goal(21, 20, 0), no_goal);
        // (21, 19) is one hex from the way. It is a goal when a distance of 1 is enough; for
        // larger owners the person passes through it, and its mark must be gone after the marking.
        EXPECT_EQ(search_goal(21, 19, 0), c.away == 1 ? 0 : no_goal);
        // The request is declared after the world and is therefore destroyed first. Clearing the
        // pointer keeps the unit from holding the address of a dead object while the world is
        // taken down.
        u->serve_for = nullptr;
    }
}

TEST(SearchGoals, VehicleStepsAsideToARingByBothSizes) {
    struct Case {
        uint8_t size, owner_size;
        // The ring depends on both sizes. Compared with a person making way for the same owner,
        // size class 3 adds 1 and classes 4 and 5 add 2: for an owner of size 3 a person goes 2
        // hexes away and a vehicle of class 3 goes 3.
        int32_t away;
    } cases[] = {{3, 1, 2}, {3, 3, 3}, {4, 1, 3}, {4, 4, 4}, {5, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " for " + std::to_string(c.owner_size));
        World world;
        prepare_map_terrain();
        tclovek owner;
        owner.footprint_kind = c.owner_size;
        tclearwayrequest request;
        request.owner = &owner;
        request.values = {{24, 20}, {25, 20}};
        pjednotka v = car(world, 24, 20, 1, c.size);
        v->serve_for = &request;
        order(v, '>', 24, 20);
        ASSERT_TRUE(mark_search_goals(v, 5));
        int32_t goals = 0;
        // The window has room for the widest case: ring 5 around (24, 20) and (25, 20) spans
        // columns 19 to 30 and rows 15 to 25.
        for (int32_t y = 10; y <= 30; ++y) {
            for (int32_t x = 14; x <= 35; ++x) {
                int32_t nearest = 1000;
                for (const auto& [lx, ly] : request.values) nearest = std::min(nearest, hex_distance(x, y, lx, ly));
                const int32_t g = search_goal(x, y, 6);
                if (g == 0) ++goals;
                // Only the ring itself may be marked. Hexes inside it and hexes beyond it are both
                // required to be no goal.
                EXPECT_EQ(g, nearest == c.away ? 0 : no_goal) << x << "," << y;
                // Any facing will do when making way. Layer 2 stands in for the six directions and
                // must agree with layer 6 on every hex of the window.
                EXPECT_EQ(search_goal(x, y, 2), g);  // in every layer
            }
        }
        // Guards the loop above, which compares hex by hex and would not say by itself that a ring
        // was found within the window.
        EXPECT_GT(goals, 0);
        EXPECT_EQ(search_state.target_x, 24);
        // The target (24, 20) is the hex to be cleared and no goal, so the search must give no
        // weight to an estimate towards it.
        EXPECT_EQ(search_state.estimate_weight, 0);
        v->serve_for = nullptr;
    }
}

TEST(SearchGoals, AreaGoalMarksTheAreaOnly) {
    World world;
    prepare_map_terrain();
    areas[1] = std::make_unique<tarea>();
    areas[1]->bitmap = std::make_unique<thexmask>();
    thexmask& m = *areas[1]->bitmap;
    m.left = 30;
    m.top = 20;
    m.width = 2;
    m.height = 2;
    // The cells go row by row, with index (y - top) * width + (x - left). The 0 at index 1 is
    // therefore (31, 20), and the other three hexes belong to the area.
    m.data = {1, 0, 1, 1};
    area_count = 1;
    pjednotka u = world.person(14, 20, 1, class_soldier, 1, false);
    // The area is named by param2, its index in areas. The coordinates 0, 0 play no part, which
    // the untouched search target further down confirms.
    order(u, 'M', 0, 0)->param2 = 1;
    search_state.target_x = 7;  // an area goal leaves the target as it was
    search_state.target_y = 9;
    ASSERT_TRUE(mark_search_goals(u, 5));
    EXPECT_EQ(search_goal(30, 20, 0), 0);
    EXPECT_EQ(search_goal(31, 20, 0), no_goal);
    EXPECT_EQ(search_goal(30, 21, 0), 0);
    EXPECT_EQ(search_goal(31, 21, 0), 0);
    EXPECT_EQ(search_state.target_x, 7);
    EXPECT_EQ(search_state.target_y, 9);
    // The areas are globals, so slot and count are cleared again and later tests do not find this
    // area.
    areas[1].reset();
    area_count = 0;
}

TEST(SearchGoals, BuildingEntries) {
    World world;
    prepare_map_terrain();
    pjednotka b = world.building(24, 20, 0, 1, 5);  // entrance (25, 21)
    // A person enters by the entrance hex.
    pjednotka p = world.person(14, 20, 1, class_soldier, 1, false);
    order(p, 'e', 24, 20, b);
    ASSERT_TRUE(mark_search_goals(p, 5));
    EXPECT_EQ(search_goal(25, 21, 0), 0);
    EXPECT_EQ(search_goal(25, 22, 0), no_goal);
    // A vehicle of size class 3 stands one hex off the entrance with its rear to it.
    pjednotka v = car(world, 10, 20, 1);
    order(v, '<', 24, 20, b);
    v->tree = 0;
    // The limit is set beforehand so that the check below can tell that the marking leaves it
    // alone when the vehicle is far away.
    search_state.plan_limit = mixed_plan_limit;
    ASSERT_TRUE(mark_search_goals(v, 5));
    for (int32_t d = 0; d < 6; ++d) {
        // Direction d serves twice: it leads from the entrance to the goal hex, and it is the
        // facing wanted there, which turns the rear to the entrance. For d = 0 the hex is (25,
        // 20), part of the building itself, and it is marked like the others.
        const int32_t x = 25 + hex_dx[static_cast<size_t>(d)];
        const int32_t y = 21 + hex_dy[static_cast<size_t>(d)];
        EXPECT_EQ(search_goal(x, y, d), 0) << d;
        EXPECT_EQ(search_goal(x, y, 6), 0) << d;
        // The next direction clockwise must not be marked, which shows that the facing matters and
        // that not all layers were filled.
        EXPECT_EQ(search_goal(x, y, (d + 1) % 6), no_goal) << d;
    }
    EXPECT_EQ(search_state.plan_limit, mixed_plan_limit);  // 15 hexes from the entrance
    // Within 12 hexes the vehicle plans fully oriented.
    v->x = 14;
    // The column is changed in place from 10 to 14. That brings the vehicle from 15 to 11 hexes
    // from the entrance, within the limit of 12, and the second marking must now change the plan
    // limit.
    ASSERT_TRUE(mark_search_goals(v, 5));
    EXPECT_EQ(search_state.plan_limit, oriented_plan_limit);
}

TEST(SearchGoals, BuildSiteIsTheFootprintThePlacementCheckLaysOut) {
    // The test definitions give every building the footprint (0, 0), (1, 0), (0, 1); its border
    // ring has ten hexes. The site is marked whether the building could stand there or not.
    struct Case {
        const char* what;
        int32_t btype;
        int32_t param2;  // low byte: the direction
        bool water;      // the site's hex cannot be built on
        int32_t goals;
        bool west_goal;  // (23, 20): beside the site facing 0, under the footprint turned to 3
    };
    // 0x103 has 3 in its low byte and more above it, so it shows that only the low byte turns the
    // footprint. Turned to 3 the offsets point the other way, which puts (23, 20) under the
    // building. The ring keeps its ten hexes, as turning does not change the shape.
    const Case cases[] = {
        {"a free site", test::test_btype(b_depot), 0, false, 10, true},
        {"turned by the low byte", test::test_btype(b_depot), 0x103, false, 10, false},
        {"on water", test::test_btype(b_workshop), 0, true, 10, true},
        {"no such building", 250, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        World world;
        prepare_map_terrain();
        if (c.water) hex_rows[20][24].ground_type = 4;
        pjednotka p = world.person(14, 20, 1, class_engineer, 1, false);
        ttasknode* t = order(p, 'B', 24, 20);
        t->param1 = c.btype;
        t->param2 = c.param2;
        // The marking reports success even for type 250, where no hex becomes a goal. The return
        // value does not say whether there is anywhere to go.
        ASSERT_TRUE(mark_search_goals(p, 5)) << c.what;
        int32_t goals = 0;
        // The window is wide enough for the border ring in both directions tested, so the count is
        // that of the whole ring.
        for (int32_t y = 17; y <= 23; ++y)
            for (int32_t x = 20; x <= 28; ++x) goals += search_goal(x, y, 0) == 0 ? 1 : 0;
        EXPECT_EQ(goals, c.goals) << c.what;
        // The builder works from beside the site. The site's hex is no goal in any of the cases,
        // also where no footprint exists.
        EXPECT_EQ(search_goal(24, 20, 0), no_goal) << c.what;
        EXPECT_EQ(search_goal(23, 20, 0) == 0, c.west_goal) << c.what;
    }
}

TEST(SearchGoals, BuildSiteFromThePlacementCheck) {
    World world;
    prepare_map_terrain();
    // build_site_footprint is a replaceable global function. The one in place is kept so that it
    // can be put back at the end of the test.
    const auto planned_site = build_site_footprint;
    build_site_footprint = [](pjednotka, const ttasknode& task) {
        pshape site = new_shape(2);
        site->items[0] = {static_cast<int16_t>(task.x), static_cast<int16_t>(task.y)};
        site->items[1] = {static_cast<int16_t>(task.x + 1), static_cast<int16_t>(task.y)};
        return site;
    };
    pjednotka p = world.person(14, 20, 1, class_engineer, 1, false);
    order(p, 'B', 24, 20);
    ASSERT_TRUE(mark_search_goals(p, 5));
    int32_t goals = 0;
    for (int32_t y = 17; y <= 23; ++y)
        for (int32_t x = 20; x <= 28; ++x) goals += search_goal(x, y, 0) == 0 ? 1 : 0;
    EXPECT_EQ(goals, 8);  // the border ring of two hexes
    EXPECT_EQ(search_goal(24, 20, 0), no_goal);
    // (23, 19) touches the site's hex. It is a goal here so that the check after the next marking
    // can see it disappear.
    EXPECT_EQ(search_goal(23, 19, 0), 0);
    // Without a laid-out footprint nothing is marked.
    build_site_footprint = [](pjednotka, const ttasknode&) { return pshape(); };
    // The same order is marked again, now with an empty footprint. The marking still succeeds, and
    // the goals of the previous marking must be gone.
    ASSERT_TRUE(mark_search_goals(p, 5));
    EXPECT_EQ(search_goal(23, 19, 0), no_goal);
    // Later tests in the same program use the hook too and would get the empty footprint if it
    // stayed replaced.
    build_site_footprint = planned_site;
}

}  // namespace
}  // namespace vnta
