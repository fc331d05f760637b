// One Skirmish planning step (pools, crate bookkeeping, survey, strategy walk, planning counts,
// assignment and orders) with 150 members, 20 demands and 30 strategy items, reported in
// microseconds a step and as its share of the 10 ms a game tick may take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "groups/group_commands.hpp"
#include "groups/group_skirmish.hpp"
#include "groups/group_skirmish_planner.hpp"
#include "world/def_techs.hpp"

namespace {

using vnta::test::TestWorld;

constexpr double tick_seconds = 0.010;

// Measures repeated planning passes for one group. The setup fills a world, a group slot and a
// 30-item strategy. The loop then calls the planner on that same group without rebuilding it, so
// each pass after the first starts from the state the one before it left.
void BM_SkirmishPlanningStep(benchmark::State& state) {
    TestWorld w(120, 120);
    vnta::init_mc_pool();
    // A full copy, because the research items below overwrite the lab of entries 40 to 49 in this
    // global table. It is written back at the end, so code run later in the process sees the
    // original values.
    const auto saved_techs = vnta::def_techs;
    vnta::pjednotka depot = w.building(20, 20, 0, 1, vnta::b_depot);
    w.base(1, 100, 100, depot);
    vnta::pools[1]->cans = 5000;
    vnta::pools[1]->oil = 5000;
    for (int32_t i = 0; i < 2; ++i) w.building(30 + 4 * i, 20, 0, 1, vnta::b_factory)->base = depot->base;
    w.building(30, 26, 0, 1, vnta::b_lab)->base = depot->base;
    // 150 members: 80 workers of class types 1..4, 20 apemen and 50 nobles (no pool).
    const int32_t id = vnta::alloc_mc();
    vnta::tmc& mc = vnta::mc_pool[static_cast<size_t>(id % 256)];
    mc.id = id;
    mc.kind = vnta::mc_kind_skirmish;
    vnta::ZuveValueHolder members;
    vnta::set_var_empty_list(members.v);
    vnta::tzuvelistitem* tail = nullptr;
    for (int32_t i = 0; i < 150; ++i) {
        // The first 80 cycle through classes 1 to 4, 20 of each, the next 20 are apemen and the
        // last 50 have class 10. For example, i = 5 gives 1 + 5 % 4 = 2.
        const uint8_t cls = i < 80 ? static_cast<uint8_t>(1 + i % 4) : i < 100 ? vnta::class_apeman : uint8_t{10};
        // Rows of 30, two hex rows apart, with x shifted by half of y: i = 65 gives y = 44 and x =
        // 10 + 10 + 22 = 42.
        const int32_t y = 40 + (i / 30) * 2;
        vnta::list_append_int(members.v, tail, w.person(10 + (i % 30) * 2 + (y + 1) / 2, y, 1, cls)->id);
    }
    vnta::mc_set_units(mc, members.v.payload.first, false);
    // Has to precede the next line, which dereferences mc.skirmish.
    vnta::mc_skirmish_create(id % 256);
    vnta::tmcskirmish& s = *mc.skirmish;
    s.depot = depot->id;
    // 30 items: 10 buildings at free sites, 10 research items, 5 vehicle items, 5 reserves.
    for (int32_t p = 0; p < 10; ++p) {
        // Two rows of five sites, 4 hexes apart: p = 7 gives (68, 84).
        s.positions[2][static_cast<size_t>(p)] = {static_cast<int16_t>(60 + 4 * (p % 5)), static_cast<int16_t>(80 + 4 * (p / 5)), 0};
        vnta::tmcsitem it;
        it.type = vnta::mcs_item_building;
        it.byte_value = vnta::b_workshop;
        // Counted from 1, while the site above is stored at index p, counted from 0.
        it.int16_value = static_cast<int16_t>(p + 1);
        s.strategy.push_back(it);
    }
    for (int32_t t = 0; t < 10; ++t) {
        vnta::def_techs[static_cast<size_t>(40 + t)].lab = vnta::b_lab;
        vnta::tmcsitem it;
        it.type = vnta::mcs_item_research;
        it.int16_value = static_cast<int16_t>(40 + t);
        s.strategy.push_back(it);
    }
    vnta::ZuveValueHolder parts;
    vnta::set_var_empty_list(parts.v);
    vnta::tzuvelistitem* parts_tail = nullptr;
    // One list of 1, 2, 3 serves as all four list arguments for each of the five vehicle sets
    // below.
    for (int32_t n = 1; n <= 3; ++n) vnta::list_append_int(parts.v, parts_tail, n);
    for (int32_t t = 1; t <= 5; ++t) {
        vnta::mc_skirmish_set_vehicles(id % 256, t, parts.v.payload.first, parts.v.payload.first, parts.v.payload.first,
                                       parts.v.payload.first, -1);
        vnta::tmcsitem veh;
        veh.type = vnta::mcs_item_vehicles;
        veh.int32_value = t;
        veh.int16_value2 = 3;
        s.strategy.push_back(veh);
        vnta::tmcsitem reserve;
        reserve.type = vnta::mcs_item_reserve;
        reserve.int32_value = 100;
        s.strategy.push_back(reserve);
    }
    double total = 0;
    int32_t demands = 0;
    for (auto _ : state) {
        // Reset for each pass, so no result carries over from the last one.
        int32_t worker = 0;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(vnta::mc_skirmish_plan(id % 256, worker));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        demands = vnta::mcs_work_area().demand_count;
    }
    const double per_step = total / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = per_step * 1e6;
    // A step of 200 microseconds gives 0.0002 / 0.010 = 0.02.
    state.counters["share_of_tick"] = per_step / tick_seconds;
    state.counters["demands_kept"] = demands;
    vnta::init_mc_pool();
    vnta::def_techs = saved_techs;
}
BENCHMARK(BM_SkirmishPlanningStep)->Unit(benchmark::kMicrosecond);

}  // namespace
