// A Defend pass over 200 candidates (150 people and 50 bunkers) against 20 enemies, with its own
// strength counting nothing so that it commits everything, and a Repair action over 100 wounded
// people with 10 healers; each reported in microseconds and as its share of the 10 ms a game tick
// may take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "../tests/support/test_world.hpp"
#include "groups/group_commands.hpp"
#include "groups/group_defend.hpp"
#include "groups/group_registry.hpp"
#include "groups/group_repair.hpp"
#include "support/script_lists.hpp"

namespace {

using vnta::test::TestWorld;

// Times one step of two group commands in a small test world. Each benchmark places its units,
// takes a command from the global pool, hands it script lists of unit ids and then steps it by its
// slot, keeping its own clock around the step that matters. The pool and the unit property hook
// are global, so they are set before the commands are made and put back at the end for the
// benchmark that follows.
constexpr double tick_seconds = 0.010;

// Side 1 counts nothing, the enemies count.
vnta::tunitproperties by_side(vnta::pjednotka u) {
    const int32_t a = u->side == 1 ? 0 : 5;
    return {20, 10, 10, 10, {0, a, a, a}};
}

vnta::tmc& new_command(uint8_t kind, int32_t priority) {
    const int32_t id = vnta::alloc_mc();
    // The slot is the id modulo 256, so an id of 259 would lie in slot 3. Callers get the slot
    // back by subtracting the start of the pool from the returned reference.
    vnta::tmc& mc = vnta::mc_pool[static_cast<size_t>(id % 256)];
    mc.id = id;
    mc.kind = kind;
    mc.priority = static_cast<int8_t>(priority);
    if (kind != vnta::mc_kind_registry) vnta::alloc_unit_id_list(mc.units);
    return mc;
}

void report(benchmark::State& state, double total, const char* name) {
    // With 0.05 s over 1000 rounds this is 50 microseconds, a share of 0.005 of a tick.
    const double per = total / static_cast<double>(state.iterations());
    state.counters[name] = per * 1e6;
    state.counters["share_of_tick"] = per / tick_seconds;
}

void BM_DefendPass(benchmark::State& state) {
    TestWorld w(120, 120);
    vnta::init_mc_pool();
    vnta::unit_properties_hook = by_side;
    std::string units = "[";
    for (int32_t i = 0; i < 150; ++i) {
        vnta::pjednotka p = w.person(10 + (i % 30) * 2, 10 + (i / 30) * 2, 1, static_cast<uint8_t>(1 + i % 4));
        units += std::to_string(p->id) + ",";
    }
    for (int32_t i = 0; i < 50; ++i) {
        vnta::pjednotka b = w.building(10 + (i % 25) * 4, 40 + (i / 25) * 4, 0, 1, vnta::b_bunker);
        b->fire_kind = 4;
        b->fire_max_range = 60;
        // The last bunker closes the bracket in place of adding a comma, which ends the list text
        // begun with the people.
        units += std::to_string(b->id) + (i < 49 ? "," : "]");
    }
    for (int32_t i = 0; i < 20; ++i) w.person(20 + i * 3, 80, 2)->seen_by.fill(1);
    vnta::tmc& reg = new_command(vnta::mc_kind_registry, 0);
    vnta::mc_registry_create(static_cast<int32_t>(&reg - vnta::mc_pool.data()), 1, nullptr);
    reg.registry->ignore_fog = true;
    // Enemies count only while they threaten: here every one inside the guarded circle.
    reg.registry->area_to_guard = {vnta::place_circle, 0, 60, 60, 120};
    // The registry is filled here, before the Defend command that refers to it by id is created
    // and outside the timed loop.
    vnta::mc_registry_scan(*reg.registry);
    reg.registry->refresh_counter = 1;
    vnta::tmc& mc = new_command(vnta::mc_kind_defend, 10);
    const int32_t slot = static_cast<int32_t>(&mc - vnta::mc_pool.data());
    vnta::tzuvevalue list = vnta::test::script_list(units);
    vnta::mc_defend_create(slot, list.payload.first, reg.id, nullptr);
    // The list is released only after the create call that reads it has returned, and is not used
    // again.
    vnta::finalize_var(list);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        vnta::mc_defend_step(slot);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, total, "us_per_pass");
    state.counters["members"] = mc.unit_count;
    vnta::init_mc_pool();
    // The hook outlives this function, so the regular one goes back in; otherwise later code would
    // still get the made-up strengths.
    vnta::unit_properties_hook = vnta::get_unit_properties;
}
BENCHMARK(BM_DefendPass)->Unit(benchmark::kMicrosecond);

void BM_RepairAction(benchmark::State& state) {
    TestWorld w(120, 120);
    vnta::init_mc_pool();
    std::string workers = "[";
    for (int32_t i = 0; i < 10; ++i) workers += std::to_string(w.person(10 + i * 2, 10, 1, 4)->id) + (i < 9 ? "," : "]");
    std::string patients = "[";
    for (int32_t i = 0; i < 100; ++i) {
        vnta::pjednotka p = w.person(10 + (i % 20) * 2, 20 + (i / 20) * 2, 1);
        // Health runs from 100 to 595 in steps of 5, so no two patients are equally hurt.
        p->hp = 100 + i * 5;
        patients += std::to_string(p->id) + (i < 99 ? "," : "]");
    }
    vnta::tmc& mc = new_command(vnta::mc_kind_repair, 10);
    const int32_t slot = static_cast<int32_t>(&mc - vnta::mc_pool.data());
    vnta::tzuvevalue wl = vnta::test::script_list(workers);
    vnta::tzuvevalue pl = vnta::test::script_list(patients);
    vnta::mc_repair_create(slot, wl.payload.first, pl.payload.first);
    vnta::finalize_var(wl);
    vnta::finalize_var(pl);
    double total = 0;
    for (auto _ : state) {
        // Eight steps pass outside the clock. Each round must make exactly nine in all, or the
        // timed step would drift away from the one that acts. The library's own time covers all
        // nine, so us_per_action is the figure to read.
        for (int i = 0; i < 8; ++i) vnta::mc_repair_step(slot);
        const auto start = std::chrono::steady_clock::now();
        vnta::mc_repair_step(slot);  // the ninth step acts
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, total, "us_per_action");
    state.counters["members"] = mc.unit_count;
    vnta::init_mc_pool();
}
BENCHMARK(BM_RepairAction)->Unit(benchmark::kMicrosecond);

}  // namespace
