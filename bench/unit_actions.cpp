// The step of all units with 2000 units at work: factories whose mechanics build vehicles,
// laboratories whose scientists research, mines and power plants feeding their pools, barracks
// whose soldiers train, and persons and vehicles repeating waits and animations. The units belong
// to eight sides, each the enemy of the others, so the armed persons and vehicles among them also
// look for targets on their staggered ticks and shoot at those in reach. Reported in the thread's
// CPU time as the share of the 10 ms a game tick may take, microseconds a tick and ticks a second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "sim/base_rules.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "world/def_techs.hpp"
#include "tick_share.hpp"

namespace {

using namespace vnta;
using test::TestWorld;

constexpr int32_t unit_target = 2000;
constexpr int32_t sites = 30;  // of each building kind below
constexpr int32_t crew = 5;

void cyclic_task(pjednotka u, uint8_t letter, int32_t param1, int32_t param2 = 0) {
    ttasknode* t = append_task(u, 0);
    t->letter = letter;
    t->param1 = param1;
    t->param2 = param2;
    t->cycle = 1;
}

void staff(TestWorld& w, pjednotka b, uint8_t cls) {
    for (int32_t i = 0; i < crew; ++i) w.occupant_for(b, cls)->placed = 1;
}

void BM_UnitActions(benchmark::State& state) {
    TestWorld w(150, 180);
    const auto saved_upgrades = def_upgrades;
    const auto saved_techs = def_techs;
    const auto saved_vehicles = std::make_unique<tdefvehicles>(def_vehicles);
    def_upgrades[8].levels[0] = 2000;
    def_vehicles.chassis[1].build_time = 20;
    def_vehicles.chassis[1].costs = {0, 10, 0, 0};
    def_techs[6].lab = 9;
    def_techs[6].time = 40;
    def_engines_max = 1;
    def_controls_max = control_computer;
    def_weapons_max = 2;

    int32_t slot = 0;
    auto next_place = [&slot](int32_t& x, int32_t& y) {
        y = 2 + (slot / 36) * 3;
        x = (y + 1) / 2 + 2 + (slot % 36) * 4;
        ++slot;
    };
    for (int32_t i = 0; i < sites; ++i) {
        const auto side = static_cast<uint8_t>(1 + i % 8);
        int32_t x = 0, y = 0;
        next_place(x, y);
        pjednotka depot = w.building(x, y, 0, side, b_depot);
        w.base(side, 100, 1000, depot);
        tpool* pool = base_pool(depot->base);
        pool->cans = 1000000;
        pool->oil = 1000000;
        const int32_t base = depot->base;
        auto site = [&](int32_t kind) {
            next_place(x, y);
            pjednotka b = w.building(x, y, 3, side, kind);
            b->base = static_cast<int16_t>(base);
            return b;
        };
        pjednotka factory = site(b_factory);
        staff(w, factory, class_mechanic);
        cyclic_task(factory, 'j', 1 + engine_combustion * 256, control_computer + 2 * 256);
        pjednotka lab = site(b_lab);
        staff(w, lab, class_scientistic);
        cyclic_task(lab, 'i', 6);
        site(b_oil_mine);
        pjednotka plant = site(b_oil_power);
        plant->action = 28;
        plant->action_progress = 1;
        plant->action_duration = 40;
        staff(w, site(b_barracks), class_soldier);
    }
    int32_t n = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) n += Jednotky[static_cast<size_t>(id)] != nullptr;
    while (n < unit_target) {
        int32_t x = 0, y = 0;
        next_place(x, y);
        const auto side = static_cast<uint8_t>(1 + n % 8);
        if (n % 4 == 0) {
            pjednotka v = w.vehicle(x, y, 0, side, {.control = control_computer});
            cyclic_task(v, '-', 4);
        } else {
            pjednotka p = w.person(x, y, side, static_cast<uint8_t>(1 + n % 4));
            if (n % 2) cyclic_task(p, 'S', 7);
            else cyclic_task(p, '-', 2);
        }
        ++n;
    }
    reset_unit_stepping();
    game_tick = 1;
    for (int32_t i = 0; i < 50; ++i, ++game_tick) StepAllUnits();  // past the first choices
    double total = 0;
    for (auto _ : state) {
        const double start = bench::thread_seconds();
        StepAllUnits();
        total += bench::thread_seconds() - start;
        ++game_tick;
    }
    const double per_call = total / static_cast<double>(state.iterations());
    bench::report_share_of_tick(state, per_call);
    state.counters["ticks_per_second"] = per_call > 0 ? 1.0 / per_call : 0.0;
    state.counters["units"] = n;
    def_upgrades = saved_upgrades;
    def_techs = saved_techs;
    def_vehicles = *saved_vehicles;
}
BENCHMARK(BM_UnitActions)->Unit(benchmark::kMicrosecond);

}  // namespace
