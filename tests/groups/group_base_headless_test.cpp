// A Base command made by a mission script runs in the whole game tick: its first engineer walks
// beside the listed depot's site and lays it out, all three help to build it while the workshop
// waits for the depot, the workshop follows in the depot's base, and once both stand complete the
// command ends with McDone (id, 0). Two runs give the same synchronisation checksum on every tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "groups/group_base.hpp"
#include "groups/group_commands.hpp"
#include "world/task_list.hpp"
#include "script/script_runner.hpp"
#include "support/test_world.hpp"
#include "game/headless_run.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {
namespace {

constexpr int32_t base_ticks = 1000;

test::TestWorld* world = nullptr;
std::unique_ptr<ScriptRunner> runner;

void base_setup() {
    make_flat_map(30, 30);
    std::string ids;
    for (int32_t i = 0; i < 3; ++i) {
        pjednotka eng = world->person(4 + i, 4, 1, class_engineer);
        eng->speed = 10;
        eng->unitmode = 0;  // no post to return to
        eng->skills = {0, 5, 5, 5, 5};
        ids += (i ? "," : "") + std::to_string(eng->id);
    }
    runner = std::make_unique<ScriptRunner>();
    runner->load("var base, done;\n"
                 "starting begin base := McBase(0, [" + ids + "], [[b_depot, 10, 10, 0], [b_workshop, 16, 10, -1]], [], [], []); end;\n"
                 "on McDone(mc, how) do done := [mc, how];\n");
}

void base_teardown() { runner.reset(); }

// When a listed building appeared and when its construction ended (-1: not yet), and the most
// engineers helping to build it at once.
struct tsitewatch {
    int32_t x = 0, y = 0, kind = 0;
    int32_t started = -1, complete = -1, most_helpers = 0, base = 0;

    void look(int32_t tick) {
        const pjednotka b = unit_on_hex(x, y);
        if (unit_building_kind(b) != kind) return;
        if (started < 0) started = tick;
        if (complete < 0 && b->action != 18) complete = tick;
        base = b->base;
        int32_t helpers = 0;
        for (int32_t id = 1; id <= 3; ++id) {
            const pjednotka eng = Jednotky[static_cast<size_t>(id)];
            helpers += eng && eng->tasks && eng->tasks->letter == 'h' && eng->tasks->target == b ? 1 : 0;
        }
        most_helpers = std::max(most_helpers, helpers);
    }
};

TEST(BaseCommandHeadless, ThreeEngineersBuildTheListedBaseAndTheCommandEnds) {
    test::TestWorld w(30, 30);
    world = &w;
    const tmicrologic saved_micrologic = def_micrologic;
    // The shipped unit behaviour, but plans to the goal in one search.
    def_micrologic.nervousness = {.base = 100, .incr = 40, .koef_moving = 2, .koef_free = 1, .koef_waiting = 3};
    def_micrologic.searching = {.subst_target_count = 3, .subst_target_incr = 6, .min_plan = 65536, .max_job = 500};
    def_micrologic.waiting = {.cannot = 20, .someone = 35, .attack = 15, .follow = 10};
    // Construction at the plain speed: TIME 10 takes 200 ticks of work.
    int32_t& build_speed = def_upgrades[6].levels[0];  // the building speed
    const int32_t saved_build_speed = build_speed;
    build_speed = 100;
    for (int32_t kind : {b_depot, b_workshop}) {
        tdefbuilding& def = def_buildings.buildings[test::test_btype(kind)];
        def.build_time = 10;
        def.defence = 10;  // repairable
    }
    const theadlessscenario scenario{"base", &base_setup, nullptr, &base_teardown};
    theadlessoptions options;
    options.ticks = base_ticks;
    tsitewatch depot{10, 10, b_depot}, workshop{16, 10, b_workshop};
    std::string done;
    int32_t done_tick = -1, mc_id = 0;
    bool on_footprint = false;
    std::vector<theadlesstick> first;
    run_headless(scenario, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>&) {
        first.push_back({tick, checksum, {}});
        mc_id = runner->integer("base");
        depot.look(tick);
        workshop.look(tick);
        if (done_tick < 0 && runner->text("done") != "") {
            done = runner->text("done");
            done_tick = tick;
        }
        for (int32_t id = 1; id <= 3; ++id) {
            const pjednotka eng = Jednotky[static_cast<size_t>(id)];
            if (!eng || !eng->placed || eng->inside) continue;
            for (const tsitewatch* site : {&depot, &workshop}) {
                const pjednotka b = unit_on_hex(site->x, site->y);
                if (!is_building(b)) continue;
                for (const tshapeitem& h : b->shape->items) on_footprint |= b->x + h.x == eng->x && b->y + h.y == eng->y;
            }
        }
    });
    const std::vector<theadlesstick> second = record_headless(scenario, options);
    world = nullptr;
    def_micrologic = saved_micrologic;
    build_speed = saved_build_speed;

    ASSERT_GT(depot.started, 0);
    EXPECT_GT(depot.complete, depot.started);
    EXPECT_EQ(depot.most_helpers, 3);
    EXPECT_GT(depot.base, 0);
    EXPECT_GT(workshop.started, depot.complete);  // the workshop waits for the depot
    EXPECT_GT(workshop.complete, workshop.started);
    EXPECT_EQ(workshop.most_helpers, 3);
    EXPECT_EQ(workshop.base, depot.base);
    EXPECT_FALSE(on_footprint);  // builders work from beside the site
    EXPECT_GE(done_tick, workshop.complete);
    EXPECT_EQ(done, "[" + std::to_string(mc_id) + ",0]");
    ASSERT_EQ(first.size(), static_cast<size_t>(base_ticks));
    EXPECT_TRUE(compare_headless_runs(first, second).empty()) << compare_headless_runs(first, second);
}

}  // namespace
}  // namespace vnta
