// 2000 units fighting on a 160 x 200 map, 1000 a side (persons with rifles, vehicles with
// machine guns and turning guns, turrets on powered bases), in two blocks facing each other so
// that every unit has enemies in reach. The weapons do no damage, so nobody dies and every tick
// does the same work. Reports the game ticks per second, the tick's share of the 10 ms a tick may
// take, and the share of the tick's time spent in the searches for targets (nearest_target for
// the units whose staggered search falls on the tick, timed again on the state after the tick).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "sim/base_rules.hpp"
#include "sim/game_session.hpp"
#include "sim/weapon_use.hpp"
#include "tick_share.hpp"
#include "world/def_techs.hpp"
#include "sim/unit_stats.hpp"

namespace {

using vnta::pjednotka;
using vnta::test::TestWorld;

constexpr int32_t map_width = 160;  // the widest map with 200 rows
constexpr int32_t map_size = 200;
constexpr int32_t per_side = 999;  // and its power plant: 1000 units a side
constexpr int32_t persons = 700;
constexpr int32_t vehicles = 250;
constexpr int32_t columns = 50;

void definitions() {
    vnta::tdefclass& soldier = vnta::def_human.classes[vnta::class_soldier];
    soldier.attack_count = 1;
    soldier.attacks[1] = vnta::tdefattack{};
    soldier.attacks[1].max_range = 6;
    soldier.attacks[1].frequency = {0, 9, 6};
    soldier.attacks[1].anim[2] = 1;
    for (uint8_t w : {uint8_t{2}, uint8_t{3}}) {
        vnta::tdefweapon& def = vnta::def_vehicles.weapons[w];
        def.has_attack = true;
        def.attack = vnta::tdefattack{};
        def.attack.max_range = w == 2 ? 7 : 8;
        def.attack.frequency = {0, w == 2 ? 5 : 1, w == 2 ? 8 : 15};
        def.attack.anim[2] = w == 2 ? 1 : 2;
        def.rotate_type = w == 2 ? 1 : 3;
        def.sight = 9;
    }
    vnta::def_upgrades[30].levels[0] = 8;
    vnta::def_upgrades[23].levels[0] = 1000;  // the output of a xenorite power plant
    vnta::def_buildings.buildings[vnta::test::test_btype(vnta::b_xenorite_power)].power = -1;
}

// Unit i of the side: row by row away from the front line at the middle of the map.
void make_unit(TestWorld& w, int32_t i, uint8_t side, int32_t base) {
    const int32_t depth = i / columns;
    const int32_t y = side == 1 ? map_size / 2 - 2 - depth : map_size / 2 + 2 + depth;
    const int32_t x = (y + 1) / 2 + 2 + (i % columns) * 3 + (side == 2 ? 1 : 0);
    const auto dir = static_cast<uint8_t>(side == 1 ? 2 : 5);
    pjednotka u = nullptr;
    if (i < persons) {
        u = w.person(x, y, side, vnta::class_soldier, 1, false);
        u->dir = dir;
    } else if (i < persons + vehicles) {
        vnta::test::VehicleMake parts;
        parts.weapon = static_cast<uint8_t>(2 + i % 2);
        parts.control = vnta::control_computer;
        parts.engine = vnta::engine_xenorite;
        u = w.vehicle(x, y, dir, side, parts, false);
        u->weapon_rotation = vnta::def_vehicles.weapons[u->weapon].rotate_type;
    } else {
        u = w.building(x, y, 0, side, vnta::b_turret, false);
        u->turret_weapon = 2;
        u->base = static_cast<int16_t>(base);
    }
    vnta::update_unit_stats(u);
    TestWorld::put_on_map(u);
}

void BM_CombatTick(benchmark::State& state) {
    TestWorld w(map_width, map_size);
    const auto saved_upgrades = vnta::def_upgrades;
    definitions();
    const int32_t bases[3] = {0, w.base(1), w.base(2)};
    for (uint8_t side = 1; side <= 2; ++side) {
        pjednotka plant = w.building(10, side == 1 ? 5 : map_size - 6, 0, side, vnta::b_xenorite_power);
        plant->base = static_cast<int16_t>(bases[side]);
    }
    vnta::update_bases(0);
    for (int32_t i = 0; i < per_side; ++i) {
        for (uint8_t side = 1; side <= 2; ++side) make_unit(w, i, side, bases[side]);
    }
    vnta::game_tick = 1;
    for (int32_t t = 0; t < 20; ++t) vnta::GameTick();  // the first volleys and searches
    double tick_total = 0, search_total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        vnta::GameTick();
        tick_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        const int32_t tick = vnta::game_tick - 1;
        const auto search_start = std::chrono::steady_clock::now();
        for (int32_t id = 1; id <= vnta::jednotky_max_id; ++id) {
            const pjednotka u = vnta::Jednotky[static_cast<size_t>(id)];
            if (!u || !u->placed) continue;
            const bool due = u->attack_target_id != 0 ? (id + tick) % 10 == 0 : (id + tick) % 8 == 0;
            if (due) benchmark::DoNotOptimize(vnta::nearest_target(u));
        }
        search_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - search_start).count();
        state.ResumeTiming();
    }
    const double per_tick = tick_total / static_cast<double>(state.iterations());
    state.counters["ticks_per_second"] = 1.0 / per_tick;
    state.counters["share_of_tick"] = per_tick / vnta::bench::tick_seconds;
    state.counters["nearest_target_share"] = tick_total > 0 ? search_total / tick_total : 0;
    int32_t placed = 0, firing = 0;
    for (int32_t id = 1; id <= vnta::jednotky_max_id; ++id) {
        const pjednotka u = vnta::Jednotky[static_cast<size_t>(id)];
        placed += u && u->placed;
        firing += u && u->attack_target_id != 0;
    }
    state.counters["placed_units"] = placed;
    state.counters["units_with_target"] = firing;
    vnta::def_upgrades = saved_upgrades;
}
BENCHMARK(BM_CombatTick)->Unit(benchmark::kMillisecond);

}  // namespace
