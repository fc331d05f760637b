// The power balance of every base and the recomputation of every unit's derived values, each
// reported as its share of the 10 ms a game tick may take.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "tick_share.hpp"
#include "sim/base_rules.hpp"
#include "sim/unit_stats.hpp"

namespace {

using vnta::bench::run_against_tick;
using vnta::test::TestWorld;
using vnta::test::test_btype;

// 50 bases (sides 1..8) with 550 further buildings: plants, factories, labs and consumers.
void BM_UpdateBases(benchmark::State& state) {
    TestWorld w(150, 150);
    auto& defs = vnta::def_buildings.buildings;
    // Plants carry negative power and consumers positive, so one signed field holds both output
    // and demand.
    defs[test_btype(vnta::b_oil_power)].power = -50;
    defs[test_btype(vnta::b_solar_power)].power = -30;
    defs[test_btype(vnta::b_factory)].power = 40;
    defs[test_btype(vnta::b_lab)].power = 20;
    defs[test_btype(vnta::b_armoury)].power = 10;
    const int32_t kinds[] = {vnta::b_oil_power, vnta::b_solar_power, vnta::b_factory, vnta::b_lab, vnta::b_armoury};
    int32_t made = 0;
    for (int32_t b = 0; b < 50; ++b) {
        // Bases stand five to a row. The term (y0 + 1) / 2 shifts x by half the row number, which
        // keeps the columns of the hex map in line: base 7 gets y0 = 16 and x0 = 8 + 2 + 56 = 66.
        const int32_t y0 = 2 + (b / 5) * 14;
        const int32_t x0 = (y0 + 1) / 2 + 2 + (b % 5) * 28;
        const uint8_t side = static_cast<uint8_t>(1 + b % 8);
        vnta::pjednotka depot = w.building(x0, y0, 0, side, vnta::b_depot);
        vnta::create_base(depot);
        for (int32_t i = 0; i < 11; ++i, ++made) {
            // The count made runs on across bases, so with eleven buildings each, base b starts at
            // kind b % 5, and the 550 buildings hold 110 of each kind.
            vnta::pjednotka u = w.building(x0 + 3 + (i % 6) * 3, y0 + 3 + (i / 6) * 4, 0, side, kinds[made % 5]);
            u->action = 23;
        }
    }
    // Linking waits until the last building stands and stays outside the timing, so the measured
    // call works on finished bases.
    vnta::link_buildings_to_bases();
    run_against_tick(state, [] { vnta::update_bases(0); });
    state.counters["buildings"] = 50 + made;
}
BENCHMARK(BM_UpdateBases)->Unit(benchmark::kMicrosecond);

// 2000 units: 1200 persons, 500 vehicles, 300 buildings.
void BM_UpdateAllUnitStats(benchmark::State& state) {
    TestWorld w(150, 150);
    for (int32_t i = 0; i < 2000; ++i) {
        // Forty units a row, two rows apart: unit 85 lands at y = 6, x = 3 + 2 + 15 = 20.
        const int32_t y = 2 + (i / 40) * 2;
        const int32_t x = (y + 1) / 2 + 2 + (i % 40) * 3;
        // As 4 divides 8, all persons of a side share one class; sides 1 and 5 get class 1.
        if (i < 1200) w.person(x, y, static_cast<uint8_t>(1 + i % 8), static_cast<uint8_t>(1 + i % 4), 1, false);
        else if (i < 1700) w.vehicle(x, y, 0, static_cast<uint8_t>(1 + i % 8), {}, false);
        else w.building(x, y, 0, static_cast<uint8_t>(1 + i % 8), vnta::b_armoury + i % 3, false);
    }
    run_against_tick(state, [] { vnta::update_all_unit_stats(true, true, true, -1); });
}
BENCHMARK(BM_UpdateAllUnitStats)->Unit(benchmark::kMicrosecond);

}  // namespace
