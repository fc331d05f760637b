/*
 * Drives process_dead_units directly and checks what a dead unit leaves behind: whether its record
 * goes, and which script events, explosions, corpses, crates and ground dents appear. Each test
 * builds a Fixture with its own world, puts units into the dying state by writing their fields,
 * and then steps the removal through run or a direct call. Explosions arrive through a replaced
 * hook in a vector shared by the whole file, which the fixture empties on construction. Events are
 * collected by a small script and compared as text, so their order is tested along with their
 * values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/script_runner.hpp"
#include "sim/dead_units.hpp"
#include "sim/grass.hpp"
#include "sim/health.hpp"
#include "sim/hits.hpp"
#include "sim/side_statistics.hpp"
#include "support/test_world.hpp"
#include "world/bases.hpp"
#include "world/corpses.hpp"
#include "world/def_buildings.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::test_btype;
using test::VehicleMake;

// The explosion effects shown, as (x, y, type).
std::vector<std::array<int32_t, 3>> explosions;

// Records every removal event with its values, in order.
constexpr const char* event_script = R"(
var events;
on UnitDestroyed(u) do events := events ^ [[2, u]];
on HumanDestroyed(id, s, n, x, y, d, sex, c) do events := events ^ [[26, id, s, n, x, y, d, sex, c]];
on VehicleDestroyed(id, s, n, x, y, d, ch, co, en, w) do events := events ^ [[27, id, s, n, x, y, d, ch, co, en, w]];
)";

struct Fixture {
    TestWorld world;
    ScriptRunner runner;
    // Copied by the member initialiser, so before the constructor body swaps in the recording
    // hook; the destructor puts this copy back for whatever runs next in the process.
    thithooks saved_hooks = hit_hooks;

    Fixture() {
        runner.load(event_script);
        // The kill counters are globals. They are cleared here so that each case of a looped test
        // counts from zero and can expect exactly 1.
        clear_side_statistics();
        explosions.clear();
        // The lambda captures nothing, so it records into the file-level vector and not into the
        // fixture.
        hit_hooks.create_explosion = [](int32_t x, int32_t y, int32_t /*sub*/, int32_t type, int32_t, bool) {
            explosions.push_back({x, y, type});
        };
    }
    ~Fixture() { hit_hooks = saved_hooks; }

    // The tick of destruction has set dying to -1; this is that tick's removal step, then
    // `more` further ticks of the health step followed by the removal step.
    void run(int32_t more) {
        // run(0) is a single removal pass; run(19) makes twenty passes with nineteen health steps
        // between them.
        process_dead_units();
        for (int32_t i = 0; i < more; ++i) {
            update_health();
            process_dead_units();
        }
    }
    std::string events() const { return runner.text("events"); }
};

// Material in crates on the map by kind (1 cans, 2 oil, 3 xenorite), and the farthest crate.
struct Crates {
    std::array<int32_t, 4> amounts{};
    int32_t count = 0;
    int32_t farthest = 0;
};
Crates crates_about(int32_t x, int32_t y) {
    Crates c;
    for (tunlistednode* n = unlisted_units; n; n = n->next) {
        const pjednotka u = n->unit;
        // The range check also keeps crate_type a valid index into amounts, whose slot 0 stays
        // zero.
        if (!u || u->kind != kind_crate || u->crate_type < 1 || u->crate_type > 3) continue;
        // Crates hold their amount in tens: an amount of 4 counts as 40 units of material.
        c.amounts[u->crate_type] += u->amount * 10;
        ++c.count;
        c.farthest = std::max(c.farthest, hex_distance(x, y, u->x, u->y));
    }
    return c;
}

// The bump of the ground node at the hex's centre; an explosion dents it by three.
int32_t bump_at(int32_t x, int32_t y) {
    const tnode* centre = ground_node(2 * x - y + 1, x + y + 1);
    return centre ? centre->bump : 99;
}

int32_t corpse_count() {
    int32_t n = 0;
    for (tcorpse* c = corpses; c; c = c->next) ++n;
    return n;
}

void kill(pjednotka u, int8_t by_side) {
    // Only the final state is written and no hit is queued, so hit_side is what credits the kill
    // to a side.
    u->hp = 0;
    u->dying = -1;
    u->hit_side = by_side;
}

TEST(DeadUnits, PersonsLeaveAtOnceWithTheirEvents) {
    struct Case {
        const char* what;
        bool in_vehicle;
        int32_t corpses;
    };
    // A person on foot leaves a corpse. A driver dies inside his vehicle and leaves none, and the
    // vehicle must stay on the map with its driver pointer cleared.
    for (const Case& c : {Case{"on foot", false, 1}, Case{"driving", true, 0}}) {
        Fixture f;
        pjednotka p = nullptr;
        pjednotka v = nullptr;
        if (c.in_vehicle) {
            v = f.world.vehicle(12, 8, 0, 1);
            p = f.world.driver_for(v);
        } else {
            p = f.world.person(12, 8, 1, class_soldier);
        }
        p->dir = 4;
        const int32_t id = p->id;
        const int32_t cls = p->class_;
        kill(p, 2);
        f.run(0);
        EXPECT_EQ(unit_by_id(id), nullptr) << c.what;
        EXPECT_EQ(corpse_count(), c.corpses) << c.what;
        EXPECT_EQ(persons_killed_by[2], 1) << c.what;
        // id, side, nation, x, y, dir, sex, class
        EXPECT_EQ(f.events(), "[[26," + std::to_string(id) + ",1,1,12,8,4,1," + std::to_string(cls) + "],[2," +
                                  std::to_string(id) + "]]")
            << c.what;
        if (v) {
            EXPECT_EQ(v->driver, nullptr);
            EXPECT_EQ(unit_by_id(v->id), v);
        }
    }
}

// A positive dying count is left alone by the removal pass, even with hp at zero.
TEST(DeadUnits, PersonNotYetAtTheEndStays) {
    Fixture f;
    pjednotka p = f.world.person(12, 8, 1);
    p->hp = 0;
    p->dying = 20;  // still counting towards his end
    f.run(0);
    EXPECT_EQ(unit_by_id(p->id), p);
    EXPECT_EQ(f.events(), "");
}

TEST(DeadUnits, BurningVehicleExplodesOnceAndLeavesAfterTwentyTicks) {
    Fixture f;
    VehicleMake make;
    make.chassis = 3;
    make.weapon = 5;
    pjednotka v = f.world.vehicle(15, 10, 2, 1, make);
    pjednotka d = f.world.driver_for(v);
    const int32_t vid = v->id, did = d->id;
    kill(v, 2);
    f.run(19);  // the tick of destruction and 19 more: dying -20
    EXPECT_EQ(unit_by_id(vid), v);
    // Each health step takes one off dying, so nineteen steps lead from -1 to -20. The next step
    // makes it -21, and the pass after that removes the vehicle.
    EXPECT_EQ(v->dying, -20);
    EXPECT_EQ(f.events(), "");
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0], (std::array<int32_t, 3>{15, 10, 1}));
    const int32_t bump = bump_at(15, 10);
    update_health();
    process_dead_units();
    EXPECT_EQ(unit_by_id(vid), nullptr);
    EXPECT_EQ(explosions.size(), 1u);
    // An explosion lowers the bump by three but never below -3: 0 becomes -3, and -1 ends at -3 as
    // well.
    EXPECT_EQ(bump_at(15, 10), std::max(-3, bump - 3));
    // The driver goes with his vehicle and gets only a UnitDestroyed, without a HumanDestroyed.
    // The vehicle's own two events come first.
    EXPECT_EQ(f.events(), "[[27," + std::to_string(vid) + ",1,1,15,10,2,3," + std::to_string(control_manual) + "," +
                              std::to_string(engine_combustion) + ",5],[2," + std::to_string(vid) + "],[2," +
                              std::to_string(did) + "]]");
}

TEST(DeadUnits, MastodontLeavesACarcassAtOnce) {
    Fixture f;
    VehicleMake make;
    make.chassis = chassis_mastodont;
    make.vehicle_type = vehicle_type_mastodont;
    pjednotka v = f.world.vehicle(15, 10, 0, 0, make);
    v->nation = 0;
    const int32_t vid = v->id;
    kill(v, 1);
    f.run(0);
    EXPECT_EQ(unit_by_id(vid), nullptr);
    EXPECT_TRUE(explosions.empty());
    ASSERT_EQ(corpse_count(), 1);
    EXPECT_EQ(corpses->kind_value, 12);
    // With a start position of 0, rfind can match only at the front, so this compares the
    // beginning of the text and leaves everything after the chassis number unchecked.
    EXPECT_EQ(f.events().rfind("[[27," + std::to_string(vid) + ",0,0,15,10,0," + std::to_string(chassis_mastodont), 0), 0u)
        << f.events();
}

TEST(DeadUnits, BuildingsCollapseAndScatterTheirMaterial) {
    struct Case {
        const char* what;
        int32_t kind;
        int32_t ground_spot;
        bool dismantled;
        int32_t shown_hp;
        int32_t ticks_to_end;            // further ticks until it is removed
        std::vector<std::array<int32_t, 3>> effects;  // relative x, y and type
        std::array<int32_t, 4> scattered;
        int32_t radius;
        bool ground_damage;
    };
    const std::vector<Case> cases = {
        // A depot of a base with 400 cans, 30 oil, 120 xenorium leaves 200, 30 and 60.
        {"depot", b_depot, 1, false, 0, 20, {{0, 0, 10}}, {0, 200, 30, 60}, 2, true},
        {"factory, spot 2", b_factory, 2, false, 0, 20, {{0, 0, 8}}, {0, 0, 0, 0}, 0, true},
        {"factory, spot 3", b_factory, 3, false, 0, 20, {}, {0, 0, 0, 0}, 0, true},
        // Cost 70 cans: half of it plus 5.
        {"dismantled at full", b_factory, 1, true, 1000, 0, {}, {0, 40, 0, 0}, 1, false},
        {"dismantled, damaged", b_factory, 1, true, 999, 0, {{0, 0, 10}}, {0, 40, 0, 0}, 1, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        def_buildings.buildings[test_btype(c.kind)].ground_spot_type = c.ground_spot;
        def_buildings.buildings[test_btype(c.kind)].costs = {0, 70, 0, 0};
        pjednotka depot = f.world.building(20, 20, 0, 1, b_depot);
        const int32_t base = f.world.base(1, 100, 100, depot);
        *base_pool(base) = tpool{1, 400, 30, 120};
        // The first row kills the depot itself. The other rows kill a factory of the same base
        // while the depot stands, so any crates there come from the factory's cost and not from
        // the pool.
        pjednotka b = c.kind == b_depot ? depot : f.world.building(20, 12, 0, 1, c.kind);
        b->base = static_cast<int16_t>(base);
        if (c.dismantled) b->dismantle = 1;
        b->shown_hp = c.shown_hp;
        // Copied now, because the record is gone by the time effects, crates and ground are
        // compared.
        const int32_t id = b->id, x = b->x, y = b->y;
        const int32_t bump = bump_at(x, y);
        kill(b, 2);
        if (c.ticks_to_end > 0) {
            // Stops one tick short to show that the building is still there after 19 further
            // ticks; the twentieth is then made by hand.
            f.run(c.ticks_to_end - 1);
            EXPECT_EQ(unit_by_id(id), b) << c.what;
            update_health();
            process_dead_units();
        } else {
            f.run(0);
        }
        EXPECT_EQ(unit_by_id(id), nullptr) << c.what;
        std::vector<std::array<int32_t, 3>> effects;
        for (const auto& e : explosions) effects.push_back({e[0] - x, e[1] - y, e[2]});
        EXPECT_EQ(effects, c.effects) << c.what;
        EXPECT_EQ(f.events(), "[[2," + std::to_string(id) + "]]") << c.what;
        const Crates crates = crates_about(x, y);
        EXPECT_EQ(crates.amounts, c.scattered) << c.what;
        EXPECT_LE(crates.farthest, c.radius) << c.what;
        EXPECT_EQ(bump_at(x, y), c.ground_damage ? std::max(-3, bump - 3) : bump) << c.what;
    }
}

TEST(DeadUnits, UnlistedUnitsEndBelowMinusFifteen) {
    struct Case {
        int32_t dying;
        bool survives;
        int32_t after;
    };
    // The limit lies between -15 and -16: -15 is counted down to -16 and stays, while -16 is
    // removed. Zero means not dying, so it is not counted at all.
    for (const Case& c : {Case{-1, true, -2}, Case{-15, true, -16}, Case{-16, false, 0}, Case{0, true, 0}}) {
        Fixture f;
        pjednotka crate = f.world.crate(5, 5);
        pjednotka other = f.world.crate(7, 5);
        crate->dying = c.dying;
        other->dying = -16;  // taken in the same pass; the walk goes on past a removed node
        process_dead_units();
        bool found = false;
        int32_t left = 0;
        for (tunlistednode* n = unlisted_units; n; n = n->next) {
            ++left;
            if (n->unit == crate) found = true;
        }
        EXPECT_EQ(found, c.survives) << c.dying;
        // The other crate goes in all four cases, so the only node that can be left is the one
        // under test.
        EXPECT_EQ(left, c.survives ? 1 : 0) << c.dying;
        if (found) {
            EXPECT_EQ(crate->dying, c.after) << c.dying;
        }
    }
}

}  // namespace
}  // namespace vnta
