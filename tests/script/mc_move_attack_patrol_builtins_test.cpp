// McMove, McAttack and McPatrol from a script: the commands they make, the Registry check of the
// two built on a Registry, and a script that leads a group along waypoints to its McDone.
#include <gtest/gtest.h>

#include <string>

#include "groups/group_attack.hpp"
#include "groups/group_commands.hpp"
#include "groups/group_patrol.hpp"
#include "script/script_runner.hpp"
#include "world/task_list.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

using test::TestWorld;

class MoveAttackPatrolBuiltins : public ::testing::Test {
protected:
    MoveAttackPatrolBuiltins() { init_mc_pool(); }
    ~MoveAttackPatrolBuiltins() override { init_mc_pool(); }
    void ticks(ScriptRunner& runner, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            runner.run_ticks(1);
            mc_step_all();
        }
    }
    static const tmc& rec(int32_t id) { return mc_pool[static_cast<size_t>(id % 256)]; }
    TestWorld world_;
};

TEST_F(MoveAttackPatrolBuiltins, CreatingTheCommands) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 7, 1);
    pjednotka c = world_.person(5, 9, 1);
    pjednotka v = world_.vehicle(8, 8, 0, 1);
    pjednotka driver = world_.driver_for(v);
    ScriptRunner runner;
    runner.load(R"(
var move, reg, att, pat, custom, refused;
starting
begin
  move := McMove(3, [1, 4], [[20, 5], [30], 7], [[mc_move_wait, 2], mc_move_agressive]);
  reg := McRegistry(1, [[mc_reg_area_to_guard, [20, 20, 4]]]);
  att := McAttack(4, reg, [2], [mc_no_stop, [mc_out_of_fuel, 10]]);
  pat := McPatrol(2, reg, [3], [mc_pat_aggresive]);
  custom := McCustom(1, []);
  refused := [McAttack(1, custom, [2], []), McPatrol(1, att, [3], []), McAttack(1, reg + 256, [2], []),
              McPatrol(1, 0, [3], [])];
end;
)");
    ticks(runner, 1);
    EXPECT_EQ(runner.text("refused"), "[-1,-1,-1,-1]");
    const int32_t move = runner.integer("move");
    const tmc& m = rec(move);
    EXPECT_EQ(m.kind, mc_kind_move);
    EXPECT_EQ(m.priority, 3);
    // The vehicle's driver joins with it; the move set out on the first step.
    EXPECT_EQ(m.unit_count, 3);
    EXPECT_EQ(driver->mc_id, move);
    ASSERT_EQ(m.waypoints.size(), 3u);
    EXPECT_EQ(m.waypoints[1][0], 30);
    EXPECT_EQ(m.waypoints[1][1], -1);
    EXPECT_EQ(m.waypoints[2][0], 7);
    EXPECT_EQ(m.params[1], 2);
    EXPECT_EQ(m.params[3], 1);  // forced by option 1
    EXPECT_EQ(m.spread, 2);
    ASSERT_TRUE(a->tasks);
    EXPECT_EQ(a->tasks->letter, 'a');
    const tmc& at = rec(runner.integer("att"));
    ASSERT_TRUE(at.attack);
    EXPECT_EQ(at.kind, mc_kind_attack);
    EXPECT_EQ(at.attack->no_stop, 1);
    EXPECT_EQ(at.attack->settings.fuel_limit, 10);
    EXPECT_EQ(b->mc_id, at.id);
    const tmc& pt = rec(runner.integer("pat"));
    ASSERT_TRUE(pt.patrol);
    EXPECT_EQ(pt.patrol->aggressive, 1);
    ASSERT_TRUE(pt.patrol->map);
    EXPECT_EQ(pt.patrol->map->width, 9);
    EXPECT_EQ(c->mc_id, pt.id);
    // Killing the Registry ends both commands built on it.
    int32_t live = 0;
    for (const tmc& mc : mc_pool) live += mc.kind != 0;
    EXPECT_EQ(live, 5);
    free_mc(runner.integer("reg"));
    EXPECT_FALSE(mc_exists(at.id));
    EXPECT_FALSE(mc_exists(pt.id));
}

TEST_F(MoveAttackPatrolBuiltins, AScriptWaitsForItsGroupToArrive) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 7, 1);
    ScriptRunner runner;
    runner.load(R"(
var move, arrived, how;
starting
begin
  move := McMove(1, [1, 2], [[10, 5], [15, 5]], []);
  WaitForMc(move);
  arrived := 1;
end;
on McDone(id, h) do how := [id, h];
)");
    ticks(runner, 2);
    // The units are put where they were sent (distances are all the command measures).
    a->x = 10;
    b->x = 10;
    ticks(runner, 2);
    EXPECT_EQ(runner.variable("arrived").type, zuve_empty);
    a->x = 15;
    b->x = 15;
    b->y = 6;
    ticks(runner, 5);
    EXPECT_EQ(runner.text("how"), "[" + std::to_string(runner.integer("move")) + ",1]");
    EXPECT_NE(runner.variable("arrived").type, zuve_empty);
}

}  // namespace
}  // namespace vnta
