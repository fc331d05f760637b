// A Repair command made by a mission script runs in the whole game tick: its scientists heal the
// wounded soldiers and its mechanic repairs the damaged vehicles past the limits; workers and
// patients are held while they are served and given back after, with the take and return
// events, and two runs give the same synchronisation checksum on every tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "groups/group_commands.hpp"
#include "script/script_runner.hpp"
#include "support/event_log.hpp"
#include "support/test_world.hpp"
#include "game/headless_run.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {
namespace {

constexpr int32_t repair_ticks = 900;
constexpr int32_t people_limit = 600;  // the command's default limits
constexpr int32_t vehicle_limit = 1000;

test::TestWorld* world = nullptr;

struct tcast {
    std::vector<int32_t> workers, soldiers, vehicles;
};
tcast cast;

// Two scientists and a mechanic of side 1 near two wounded soldiers and two damaged vehicles.
void repair_setup() {
    make_flat_map(30, 30);
    def_micrologic.searching.max_job = 500;
    def_micrologic.searching.min_plan = 65536;
    cast = {};
    const auto person = [](int32_t x, int32_t y, uint8_t cls, int32_t hp) {
        pjednotka p = world->person(x, y, 1, cls);
        p->hp = hp;
        p->skills = {0, 5, 5, 5, 5};
        update_unit_stats(p);
        p->speed = 10;
        return p->id;
    };
    cast.workers = {person(4, 4, 4, 1000), person(6, 4, 4, 1000), person(4, 8, 3, 1000)};
    cast.soldiers = {person(12, 6, class_soldier, 300), person(8, 10, class_soldier, 450)};
    for (int32_t i = 0; i < 2; ++i) {
        pjednotka v = world->vehicle(12 + 3 * i, 12, 0, 1);
        v->hp = 400 + 300 * i;
        cast.vehicles.push_back(v->id);
    }
}

std::string id_list(const std::vector<int32_t>& a, const std::vector<int32_t>& b = {}) {
    std::string s;
    for (const auto* list : {&a, &b})
        for (int32_t id : *list) s += (s.empty() ? "" : ",") + std::to_string(id);
    return "[" + s + "]";
}

struct RepairRun {
    std::vector<theadlesstick> ticks;
    std::vector<test::tloggedevent> events;
    std::map<int32_t, std::vector<int32_t>> health;  // by unit, after every tick
    int32_t held = -1;                               // members at the end
};

RepairRun run_repair() {
    RepairRun run;
    ScriptRunner runner;
    test::TestWorld w(30, 30);
    world = &w;
    const tdefupgrade saved_heal_time = def_upgrades[46];
    def_upgrades[46].levels[0] = 10;  // a heal takes 10 ticks
    theadlessoptions options;
    options.seed = 3;
    options.ticks = repair_ticks;
    options.before_tick = [&runner](int32_t tick) {
        if (tick != 0) return;
        runner.load("var rep, log;\n"
                    "starting rep := McRepair(10, " + id_list(cast.workers) + ", " + id_list(cast.soldiers, cast.vehicles) +
                    ", []);\n"
                    "on McRepairTakesUnit(mc, u) do log := log ^ [[51, u, tick]];\n"
                    "on McRepairReturnsUnit(mc, u) do log := log ^ [[52, u, tick]];\n");
    };
    const theadlessscenario scenario{"repair", &repair_setup, nullptr, nullptr};
    run_headless(scenario, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>&) {
        run.ticks.push_back({tick, checksum, {}});
        for (const auto* list : {&cast.soldiers, &cast.vehicles})
            for (int32_t id : *list) run.health[id].push_back(Jednotky[static_cast<size_t>(id)]->hp);
        if (tick != repair_ticks) return;
        run.events = test::parse_event_log(runner.text("log"));
        const int32_t slot = mc_slot_of(runner.integer("rep"));
        run.held = slot < 0 ? -1 : mc_pool[static_cast<size_t>(slot)].unit_count;
    });
    def_upgrades[46] = saved_heal_time;
    world = nullptr;
    return run;
}

TEST(RepairHeadless, WoundedAndDamagedAreServedPastTheLimitsAndGivenBack) {
    const RepairRun first = run_repair();
    const RepairRun second = run_repair();
    ASSERT_EQ(first.ticks.size(), static_cast<size_t>(repair_ticks));
    EXPECT_TRUE(compare_headless_runs(first.ticks, second.ticks).empty()) << compare_headless_runs(first.ticks, second.ticks);
    EXPECT_EQ(first.events, second.events);

    // Every worker and patient is taken once at the first action (the ninth step) and given back
    // once; a patient when it is past its limit, the workers when nobody is left to serve.
    std::map<int32_t, std::vector<test::tloggedevent>> by_unit;
    for (const auto& e : first.events) by_unit[e.unit].push_back(e);
    int32_t last_patient_back = 0;
    for (const auto* list : {&cast.workers, &cast.soldiers, &cast.vehicles})
        for (int32_t id : *list) {
            const auto& events = by_unit[id];
            ASSERT_EQ(events.size(), 2u) << "unit " << id;
            EXPECT_EQ(events[0].event, 51) << id;
            EXPECT_EQ(events[0].tick, 8) << id;
            EXPECT_EQ(events[1].event, 52) << id;
            if (list == &cast.workers) {
                EXPECT_GE(events[1].tick, last_patient_back) << id;
                continue;
            }
            const int32_t limit = list == &cast.soldiers ? people_limit : vehicle_limit;
            const std::vector<int32_t>& health = first.health.at(id);
            const int32_t back = events[1].tick;
            // Given back on the first action after it passed the limit (health seen after the
            // tick before that action).
            EXPECT_LT(health.front(), limit) << id;
            EXPECT_GE(health[static_cast<size_t>(back - 1)], std::min(limit + 1, 1000)) << id;
            EXPECT_LT(health[static_cast<size_t>(back - 10)], std::min(limit + 1, 1000)) << id;
            EXPECT_EQ(health.back(), 1000) << id;  // the worker finishes the job
            last_patient_back = std::max(last_patient_back, back);
        }
    EXPECT_EQ(first.held, 0);
}

}  // namespace
}  // namespace vnta
