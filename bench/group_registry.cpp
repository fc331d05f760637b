// One Registry scan over 2000 placed units of eight sides (half of them enemies of the watching
// side, seen, some attacking protected units or standing in the guarded place), reported in
// microseconds a scan and as its share of the 10 ms a game tick may take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "groups/group_commands.hpp"
#include "groups/group_registry.hpp"

namespace {

using vnta::test::TestWorld;

constexpr double tick_seconds = 0.010;

vnta::tunitproperties fixed_properties(vnta::pjednotka) { return {20, 10, 10, 10, {0, 3, 2, 1}}; }

void BM_RegistryScan(benchmark::State& state) {
    TestWorld w(150, 150);
    vnta::init_mc_pool();
    vnta::unit_properties_hook = fixed_properties;
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t y = 2 + (i / 40) * 2;
        const int32_t x = (y + 1) / 2 + 2 + (i % 40) * 3;
        vnta::pjednotka u = w.person(x, y, static_cast<uint8_t>(1 + i % 8));
        u->seen_by.fill(1);
    }
    const int32_t id = vnta::alloc_mc();
    vnta::tmc& mc = vnta::mc_pool[static_cast<size_t>(id % 256)];
    mc.id = id;
    mc.kind = vnta::mc_kind_registry;
    vnta::mc_registry_create(id % 256, 1, nullptr);
    vnta::tmcregistry& r = *mc.registry;
    r.area_to_guard = {vnta::place_circle, 0, 40, 40, 15};
    for (int32_t n = 1; n <= 200; n += 8) vnta::intlist_add(r.units_to_protect, n);
    for (int32_t n = 2; n <= 2000; n += 16) vnta::Jednotky[static_cast<size_t>(n)]->attack_target = vnta::Jednotky[1];
    double total = 0;
    int32_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(vnta::mc_registry_scan(r));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        found = r.found_count;
    }
    const double per_scan = total / static_cast<double>(state.iterations());
    state.counters["us_per_scan"] = per_scan * 1e6;
    state.counters["share_of_tick"] = per_scan / tick_seconds;
    state.counters["found_units"] = found;
    vnta::init_mc_pool();
    vnta::unit_properties_hook = nullptr;
}
BENCHMARK(BM_RegistryScan)->Unit(benchmark::kMicrosecond);

}  // namespace
