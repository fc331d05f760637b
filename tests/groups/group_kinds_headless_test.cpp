// A mission script with Registries, an Attack, a Patrol and a Move plays in the "combat" world of
// the determinism harness: the commands act over many ticks, and two runs give the same world
// hash on every tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/headless_run.hpp"
#include "groups/group_commands.hpp"
#include "script/script_runner.hpp"

namespace vnta {
namespace {

constexpr const char* combat_script = R"(
var reg1, reg2, att, pat, mv, seen, ended, fuel;
starting
begin
  seen := 0;
  ended := 0;
  fuel := 0;
  reg1 := McRegistry(1, [[mc_reg_refresh_time, 20], [mc_reg_area_to_guard, [22, 20, 12]]]);
  reg2 := McRegistry(2, [[mc_reg_refresh_time, 25], [mc_reg_area_to_guard, [22, 20, 12]]]);
  att := McAttack(5, reg1, FilterAllUnits([f_and, [f_side, 1], [f_type, unit_human], [f_placed]]),
                  [[mc_retreat_lives_people, 400], [mc_retreat_area_people, [15, 8, 3]]]);
  pat := McPatrol(5, reg2, FilterAllUnits([f_and, [f_side, 2], [f_type, unit_vehicle]]),
                  [mc_pat_aggresive, [mc_out_of_fuel, 100]]);
  mv := McMove(3, FilterAllUnits([f_and, [f_side, 2], [f_type, unit_human], [f_placed]]),
               [[22, 26], [22, 18]], [[mc_move_wait, 1], mc_move_agressive]);
end;
on McPatrolSeesEnemy(reg, unit) do seen := seen + 1;
on McPatrolOutOfFuel(reg, unit) do fuel := fuel + 1;
on McAttackDone(reg, able) do ended := ended + 1;
)";

struct CombatRun {
    std::vector<theadlesstick> ticks;
    std::vector<int32_t> live_by_kind = std::vector<int32_t>(mc_kind_max + 1, 0);  // at tick 1
    int32_t seen = 0;
};

CombatRun run_combat() {
    CombatRun run;
    ScriptRunner runner;
    theadlessoptions options;
    options.seed = 11;
    options.ticks = 600;
    options.before_tick = [&runner](int32_t tick) {
        if (tick == 0) runner.load(combat_script);
    };
    const theadlessscenario* combat = find_headless_scenario("combat");
    EXPECT_NE(combat, nullptr);
    if (!combat) return run;
    run_headless(*combat, options, [&run, &runner](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        run.ticks.push_back({tick, checksum, lines});
        if (tick == 1)
            for (const tmc& mc : mc_pool) ++run.live_by_kind[mc.kind];
        run.seen = runner.integer("seen");
    });
    return run;
}

TEST(GroupKindsHeadless, CombatWithGroupCommandsIsDeterministic) {
    const CombatRun first = run_combat();
    const CombatRun second = run_combat();
    ASSERT_EQ(first.ticks.size(), 600u);
    EXPECT_EQ(compare_headless_runs(first.ticks, second.ticks), "");
    EXPECT_EQ(first.live_by_kind[mc_kind_registry], 2);
    EXPECT_EQ(first.live_by_kind[mc_kind_attack], 1);
    EXPECT_EQ(first.live_by_kind[mc_kind_patrol], 1);
    EXPECT_EQ(first.live_by_kind[mc_kind_move], 1);
    // The sides meet: side 2's Registry reports side 1's units to the patrol.
    EXPECT_GT(first.seen, 0);
    EXPECT_EQ(first.seen, second.seen);
}

}  // namespace
}  // namespace vnta
