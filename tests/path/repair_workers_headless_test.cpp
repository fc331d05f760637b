// The workers of a Repair command through the whole game tick, in small layouts that once left a
// patient unserved: the healer standing behind the first patient of a row, the healer sent on to a
// second patient while it heals the first, and a mechanic a few hexes from its vehicle. The world
// keeps the test world's waits of 0 ticks (a worker whose way is blocked waits that long); every
// patient must be served past its limit, and a worker holding the command's heal or repair order
// must work on that order's target only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_runner.hpp"
#include "world/task_list.hpp"
#include "support/test_world.hpp"
#include "game/headless_run.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {
namespace {

constexpr int32_t run_ticks = 900;

struct tplaced {
    int32_t x, y;
    uint8_t cls;  // 0 for a vehicle
    int32_t hp;
};

struct tlayout {
    const char* what;
    std::vector<tplaced> workers;
    std::vector<tplaced> patients;
};

test::TestWorld* world = nullptr;
const tlayout* current = nullptr;
std::vector<int32_t> worker_ids, patient_ids;

int32_t place(const tplaced& p) {
    if (p.cls == 0) {
        pjednotka v = world->vehicle(p.x, p.y, 0, 1);
        v->hp = p.hp;
        return v->id;
    }
    pjednotka u = world->person(p.x, p.y, 1, p.cls);
    u->hp = p.hp;
    u->skills = {0, 5, 5, 5, 5};
    update_unit_stats(u);
    u->speed = 10;
    return u->id;
}

void layout_setup() {
    make_flat_map(30, 30);
    def_micrologic.searching.max_job = 500;
    def_micrologic.searching.min_plan = 65536;
    // Workers stray from their guard posts; with a distance and delay of 0 the guard return would
    // call them back at every choice, in front of the command's order.
    def_micrologic.homesickness.distance = 5;
    def_micrologic.homesickness.delay = 20;
    worker_ids.clear();
    patient_ids.clear();
    for (const tplaced& p : current->workers) worker_ids.push_back(place(p));
    for (const tplaced& p : current->patients) patient_ids.push_back(place(p));
}

std::string id_list(const std::vector<int32_t>& ids) {
    std::string s;
    for (int32_t id : ids) s += (s.empty() ? "" : ",") + std::to_string(id);
    return "[" + s + "]";
}

struct tresult {
    std::vector<int32_t> end_health;
    std::vector<std::string> stray_work;  // work on another unit than the held order's target
};

// The order a worker holds: its heal or repair task anywhere in its list.
pjednotka order_target(pjednotka u) {
    for (const ttasknode* t = u->tasks; t; t = t->next)
        if (t->letter == 'l' || t->letter == 'r') return t->target;
    return nullptr;
}

tresult run_layout(const tlayout& layout) {
    tresult result;
    ScriptRunner runner;
    test::TestWorld w(30, 30);
    world = &w;
    current = &layout;
    const tdefupgrade saved_heal_time = def_upgrades[46];
    def_upgrades[46].levels[0] = 10;
    theadlessoptions options;
    options.seed = 5;
    options.ticks = run_ticks;
    options.before_tick = [&runner](int32_t tick) {
        if (tick == 0) runner.load("var rep;\nstarting rep := McRepair(10, " + id_list(worker_ids) + ", " + id_list(patient_ids) + ", []);\n");
    };
    const theadlessscenario scenario{"repair workers", &layout_setup, nullptr, nullptr};
    run_headless(scenario, options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
        for (int32_t id : worker_ids) {
            const pjednotka u = Jednotky[static_cast<size_t>(id)];
            const bool starts_work = (u->action == 14 || u->action == 15) && u->action_progress == 1;
            const pjednotka ordered = order_target(u);
            if (starts_work && ordered && u->action_ref != ordered)
                result.stray_work.push_back("tick " + std::to_string(tick) + ": unit " + std::to_string(id) + " works on " +
                                            std::to_string(u->action_ref ? u->action_ref->id : 0) + ", ordered " +
                                            std::to_string(ordered->id));
        }
        if (tick != run_ticks) return;
        for (int32_t id : patient_ids) result.end_health.push_back(Jednotky[static_cast<size_t>(id)]->hp);
    });
    def_upgrades[46] = saved_heal_time;
    world = nullptr;
    current = nullptr;
    return result;
}

TEST(RepairWorkersHeadless, EveryPatientIsServedAndWorkersKeepToTheirOrders) {
    constexpr uint8_t healer = class_scientistic, mechanic = class_mechanic, soldier = class_soldier;
    const tlayout layouts[] = {
        // Healer, first and second patient in one row: the healer must get past the first.
        {"row", {{12, 12, healer, 1000}}, {{12, 11, soldier, 300}, {12, 10, soldier, 450}}},
        {"row east", {{12, 12, healer, 1000}}, {{13, 12, soldier, 300}, {14, 12, soldier, 450}}},
        // Sent on to the second patient while it heals the first beside it.
        {"second patient", {{12, 12, healer, 1000}}, {{13, 12, soldier, 300}, {12, 15, soldier, 400}}},
        // A mechanic four hexes from the damaged vehicle, among other units.
        {"mechanic",
         {{14, 14, healer, 1000}, {10, 14, mechanic, 1000}},
         {{10, 11, soldier, 500}, {14, 17, soldier, 500}, {13, 10, 0, 447}}},
    };
    for (const tlayout& layout : layouts) {
        const tresult r = run_layout(layout);
        ASSERT_EQ(r.end_health.size(), layout.patients.size()) << layout.what;
        // Served past the command's limits: people 600, vehicles 1000.
        for (size_t i = 0; i < r.end_health.size(); ++i) {
            const int32_t limit = layout.patients[i].cls == 0 ? 1000 : 601;
            EXPECT_GE(r.end_health[i], limit) << layout.what << ", patient " << i;
        }
        EXPECT_TRUE(r.stray_work.empty()) << layout.what << ": " << r.stray_work.front();
    }
}

}  // namespace
}  // namespace vnta
