// Built-ins on task lists, target priorities, shots taken and multiplayer scores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_world.hpp"
#include "script/script_runner.hpp"
#include "sim/game_strings.hpp"
#include "sim/task_list.hpp"

namespace vnta {
namespace {

class UnitsSidesBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override { clear_game_strings(); }
    void TearDown() override { clear_game_strings(); }
    test::TestWorld world;
};

TEST_F(UnitsSidesBuiltinsTest, TaskListsRoundTrip) {
    const pjednotka a = world.person(3, 3, 1);
    const pjednotka b = world.person(5, 5, 1);
    const pjednotka target = world.person(9, 9, 2);
    ttasknode* first = append_task(a, 1);
    *first = ttasknode{'A', 9, 9, target, 3, -4, nullptr, 1};
    ttasknode* second = append_task(a, 1);
    second->letter = 'M';
    second->x = 10;
    second->y = 12;
    ScriptRunner runner;
    runner.load(R"(
var t, set_ok, again, bad, bad_tasks, copied, none, removed, activity;
starting
begin
  t := GetTaskList(1);
  set_ok := SetTaskList(2, t);
  again := GetTaskList(2);
  bad := SetTaskList(2, [['M', 1, 1, 0, 0, 0, 0], ['MM', 2, 2, 0, 0, 0, 0]]);
  bad_tasks := GetTaskList(2);
  copied := [CopyTasks(2, 1), CopyTasks(2, 3), AddCopyTasks(2, 1), CopyTasks(99, 1)];
  none := GetTaskList(2001);
  removed := [RemoveTasks([3, 1]), RemoveTasks([1, 0])];
  activity := GetUnitActivity(1) + GetUnitActivity(0);
end;
)");
    runner.run_ticks(1);
    const std::string t = std::to_string(target->id);
    EXPECT_EQ(runner.text("t"), "[[A,9,9," + t + ",3,-4,1],[M,10,12,0,0,0,0]]");
    EXPECT_EQ(runner.integer("set_ok"), 1);
    EXPECT_EQ(runner.text("again"), runner.text("t"));
    EXPECT_EQ(runner.integer("bad"), 0);
    EXPECT_EQ(runner.text("bad_tasks"), "[[M,1,1,0,0,0,0],[ ,0,0,0,0,0,0]]");
    EXPECT_EQ(runner.text("copied"), "[1,0,1,0]");
    EXPECT_EQ(runner.text("none"), "[]");
    EXPECT_EQ(runner.text("removed"), "[1,0]");
    EXPECT_EQ(runner.integer("activity"), 0);
    EXPECT_EQ(a->tasks, nullptr);
    ASSERT_NE(b->tasks, nullptr);  // copied twice: four tasks
    int count = 0;
    for (const ttasknode* n = b->tasks; n; n = n->next) ++count;
    EXPECT_EQ(count, 4);
    free_unit_tasks(b);
}

TEST_F(UnitsSidesBuiltinsTest, PrioritiesShotsScoresAndForcedInvisibility) {
    const pjednotka u = world.person(3, 3, 1);
    u->hit_side = 4;
    u->hit_info[0] = 17;
    ScriptRunner runner;
    runner.load(R"(
var p, shots, scores;
starting
begin
  p := [PriorityAttack(2, 1), DoNotAttack(3, 1), NormalAttack(4, 1), DoNotAttack(9, 1), DoNotAttack(2, 2001)];
  shots := [SideShoot(1), UnitShoot(1), SideShoot(0), UnitShoot(2001)];
  SetMultiScore(0, 10); SetMultiScore(3, 7); SetMultiScore(9, 5);
  scores := [GetMultiScore(3), GetMultiScore(0), GetMultiScore(9)];
  ResetMultiScore;
  scores := scores ^ [GetMultiScore(3)];
  ComForceInvisible([1]);
  AddComForceInvisible([1, 2001]);
  ComForceInvisible([]);
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("p"), "[1,1,1,0,0]");
    EXPECT_EQ(u->unsuitable[2], 0);
    EXPECT_EQ(u->unsuitable[3], -2);
    EXPECT_EQ(u->unsuitable[4], -1);
    EXPECT_EQ(runner.text("shots"), "[4,17,-1,-1]");
    EXPECT_EQ(runner.text("scores"), "[7,0,0,0]");
    std::vector<std::string> strings;
    for (tgamestringitem* i = order_queue_head; i; i = i->next) strings.push_back(i->text.substr(6));
    EXPECT_EQ(strings, (std::vector<std::string>{">\x8E" "0001:0001", "+\x8E" "0001:0001"}));
}

}  // namespace
}  // namespace vnta
