#pragma once
// The battle the combat benchmarks run: units in two blocks facing each other across the middle
// of a 160 x 200 map (persons with rifles, vehicles with machine guns and turning guns, turrets on
// powered bases), so that every unit has enemies in reach. The weapons do no damage, so nobody
// dies, but the targets taken and let go change from tick to tick. With `walkers`, every fifth
// person walks along its row and back (a journey task each way), so the battle also moves.
// time_battle_ticks steps the fixed sequence of ticks the benchmarks time.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "tick_share.hpp"
#include "sim/base_rules.hpp"
#include "sim/game_session.hpp"
#include "sim/unit_stats.hpp"
#include "sim/weapon_use.hpp"
#include "world/def_techs.hpp"
#include "world/task_list.hpp"

namespace vnta::bench {

inline constexpr int32_t combat_map_width = 160;  // the widest map with 200 rows
inline constexpr int32_t combat_map_rows = 200;
inline constexpr int32_t combat_columns = 50;

// The weapons of the battle; the upgrades they change are restored by the caller.
inline void combat_definitions() {
    tdefclass& soldier = def_human.classes[class_soldier];
    soldier.attack_count = 1;
    soldier.attacks[1] = tdefattack{};
    soldier.attacks[1].max_range = 6;
    soldier.attacks[1].frequency = {0, 9, 6};
    soldier.attacks[1].anim[2] = 1;
    for (uint8_t w : {uint8_t{2}, uint8_t{3}}) {
        tdefweapon& def = def_vehicles.weapons[w];
        def.has_attack = true;
        def.attack = tdefattack{};
        def.attack.max_range = w == 2 ? 7 : 8;
        def.attack.frequency = {0, w == 2 ? 5 : 1, w == 2 ? 8 : 15};
        def.attack.anim[2] = w == 2 ? 1 : 2;
        def.rotate_type = w == 2 ? 1 : 3;
        def.sight = 9;
    }
    def_upgrades[30].levels[0] = 8;
    def_upgrades[23].levels[0] = 1000;  // the output of a xenorite power plant
    def_buildings.buildings[test::test_btype(b_xenorite_power)].power = -1;
}

// Unit i of `per_side` of the side: row by row away from the front line at the middle of the
// map; of the side's units with its power plant 70 % are persons, 25 % vehicles, the rest turrets.
inline pjednotka combat_unit(test::TestWorld& w, int32_t i, int32_t per_side, uint8_t side, int32_t base, bool walkers) {
    const int32_t persons = (per_side + 1) * 70 / 100;
    const int32_t vehicles = (per_side + 1) / 4;
    const int32_t depth = i / combat_columns;
    const int32_t y = side == 1 ? combat_map_rows / 2 - 2 - depth : combat_map_rows / 2 + 2 + depth;
    const int32_t x = (y + 1) / 2 + 2 + (i % combat_columns) * 3 + (side == 2 ? 1 : 0);
    const auto dir = static_cast<uint8_t>(side == 1 ? 2 : 5);
    pjednotka u = nullptr;
    if (i < persons) {
        u = w.person(x, y, side, class_soldier, 1, false);
        u->dir = dir;
        if (walkers && i % 5 == 0) {
            // Along the row and back, again and again.
            const int32_t far_x = (y + 1) / 2 + 2 + ((i + combat_columns / 2) % combat_columns) * 3;
            for (const int32_t to : {far_x, x}) {
                ttasknode* t = append_task(u, 0);
                t->letter = 'M';
                t->x = to;
                t->y = y;
                t->cycle = 1;
            }
        }
    } else if (i < persons + vehicles) {
        test::VehicleMake parts;
        parts.weapon = static_cast<uint8_t>(2 + i % 2);
        parts.control = control_computer;
        parts.engine = engine_xenorite;
        u = w.vehicle(x, y, dir, side, parts, false);
        u->weapon_rotation = def_vehicles.weapons[u->weapon].rotate_type;
    } else {
        u = w.building(x, y, 0, side, b_turret, false);
        u->turret_weapon = 2;
        u->base = static_cast<int16_t>(base);
    }
    update_unit_stats(u);
    test::TestWorld::put_on_map(u);
    return u;
}

// The whole battle: a power plant a side and `per_side` - 1 fighting units a side; then 20 ticks
// for the first volleys and searches.
inline void make_battle(test::TestWorld& w, int32_t per_side, bool walkers) {
    combat_definitions();
    const int32_t bases[3] = {0, w.base(1), w.base(2)};
    for (uint8_t side = 1; side <= 2; ++side) {
        pjednotka plant = w.building(10, side == 1 ? 5 : combat_map_rows - 6, 0, side, b_xenorite_power);
        plant->base = static_cast<int16_t>(bases[side]);
    }
    update_bases(0);
    for (int32_t i = 0; i < per_side - 1; ++i) {
        for (uint8_t side = 1; side <= 2; ++side) combat_unit(w, i, per_side - 1, side, bases[side], walkers);
    }
    game_tick = 1;
    for (int32_t t = 0; t < 20; ++t) GameTick();
}

// The searches for targets of the tick just stepped, again on the state after it: the units
// whose staggered search falls on that tick (a kept target every tenth tick, else every eighth).
inline void searches_of_last_tick() {
    const int32_t tick = game_tick - 1;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed) continue;
        const bool due = u->attack_target_id != 0 ? (id + tick) % 10 == 0 : (id + tick) % 8 == 0;
        if (due) benchmark::DoNotOptimize(nearest_target(u));
    }
}

// The battle changes as it runs (targets are taken and let go, walkers move), so the benchmarks
// time one fixed sequence of ticks: after make_battle's ticks, `battle_warm_up_ticks` more
// untimed, then `battle_timed_ticks` timed, one a benchmark iteration (the benchmarks fix their
// iterations to it). Every run steps the same ticks of the same world.
inline constexpr int32_t battle_warm_up_ticks = 100;
inline constexpr int32_t battle_timed_ticks = 1000;

// The thread CPU time of the timed ticks and, timed apart, of their searches for targets.
struct tbattletimes {
    double tick = 0;    // seconds a tick
    double search = 0;  // seconds of the searches a tick
};

// Steps the warm-up ticks, then a tick an iteration, timing each tick and then its searches again
// on the state after it (outside the iteration's timing); reports the units on the map and those
// with a target after the last tick, which two runs of one build report alike.
inline tbattletimes time_battle_ticks(benchmark::State& state) {
    for (int32_t t = 0; t < battle_warm_up_ticks; ++t) GameTick();
    double tick_total = 0, search_total = 0;
    for (auto _ : state) {
        const double start = thread_seconds();
        GameTick();
        tick_total += thread_seconds() - start;
        state.PauseTiming();
        const double search_start = thread_seconds();
        searches_of_last_tick();
        search_total += thread_seconds() - search_start;
        state.ResumeTiming();
    }
    int32_t placed = 0, firing = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        placed += u && u->placed;
        firing += u && u->attack_target_id != 0;
    }
    state.counters["placed_units"] = placed;
    state.counters["units_with_target"] = firing;
    const auto ticks = static_cast<double>(state.iterations());
    return {tick_total / ticks, search_total / ticks};
}

}  // namespace vnta::bench
