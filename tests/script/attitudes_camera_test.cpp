// Attitudes, allied victory and centring the view from a script.
#include <gtest/gtest.h>

#include <string>

#include "../support/test_world.hpp"
#include "script/script_runner.hpp"
#include "world/game_globals.hpp"
#include "world/side_tables.hpp"
#include "sim/view_scroll.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {
namespace {

TEST(ScriptAttitudes, SetAndGetBothWaysOrOne) {
    test::TestWorld world;
    side_attitudes[2][1] = 1;
    side_attitudes[3][4] = 0;
    side_attitudes[4][3] = 0;
    ScriptRunner runner;
    runner.load(R"(
var set, got, victory;
starting
begin
  set := [SetAttitude(1, 2, 2, false), SetAttitude(3, 4, 300, true), SetAttitude(9, 1, 1, true), SetAttitude(0, -1, 1, true)];
  got := [GetAttitude(1, 2), GetAttitude(2, 1), GetAttitude(4, 3), GetAttitude(9, 1), GetAttitude(1, -1)];
  victory := [SetAlliedVictory(5, false), GetAlliedVictory(5), GetAlliedVictory(6), SetAlliedVictory(9, true),
              GetAlliedVictory(9), SetAlliedVictory(0, false), GetAlliedVictory(0)];
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("set"), "[1,1,0,0]");
    EXPECT_EQ(runner.text("got"), "[2,1,44,0,0]");  // 300 kept as a byte
    EXPECT_EQ(runner.text("victory"), "[1,0,1,0,0,1,0]");
    EXPECT_EQ(side_attitudes[3][4], 44);
    EXPECT_EQ(allied_victory[5], 0);
    EXPECT_EQ(allied_victory[0], 0);
}

struct CentringWorld {
    test::TestWorld world{60, 60};
    CentringWorld() {
        view.width2 = 640;
        view.height2 = 480;
        view.x = 0;
        view.y = 0;
        scroll_to_hex = {-1, -1};
        scroll_travelled = 7;
    }
};

int32_t run_call(const std::string& call) {
    ScriptRunner runner;
    runner.load("var r; starting begin r := " + call + "; end;");
    runner.run_ticks(1);
    return runner.integer("r");
}

// The glide target is the truncated mean of the listed units that exist, are placed and are not
// inside anything; a call that finds nothing to centre on leaves the target as it was.
TEST(ScriptCentring, GlideTargets) {
    CentringWorld w;
    w.world.person(10, 20, 1);                            // 1
    w.world.person(13, 20, 1);                            // 2
    w.world.person(40, 40, 1, class_soldier, 1, false);   // 3, not placed
    const pjednotka car = w.world.vehicle(30, 31, 0, 1);  // 4
    w.world.driver_for(car);                              // 5, inside the car
    struct Case {
        const char* call;
        int32_t result;
        thexpos target;  // {3, 3}: unchanged
    };
    const Case cases[] = {
        {"CenterOnUnits([])", 0, {3, 3}},
        {"CenterOnUnits([1, 2])", 1, {11, 20}},
        {"CenterOnUnits([1, 2, 3, 5, 2001, 0, -4])", 1, {11, 20}},
        {"CenterOnUnits([1, 4])", 1, {20, 25}},
        {"CenterOnUnits([3, 5])", 0, {3, 3}},
        {"CenterOnUnits(2)", 1, {13, 20}},
        {"CenterOnXY(7, 8)", 1, {7, 8}},
        {"CenterOnXY(-1, 8)", 0, {3, 3}},
        {"CenterOnXY(8, 500)", 0, {3, 3}},
    };
    for (const Case& c : cases) {
        scroll_to_hex = {3, 3};
        scroll_travelled = 7;
        EXPECT_EQ(run_call(c.call), c.result) << c.call;
        EXPECT_EQ(scroll_to_hex.x, c.target.x) << c.call;
        EXPECT_EQ(scroll_to_hex.y, c.target.y) << c.call;
        EXPECT_EQ(scroll_travelled, c.result ? 0 : 7) << c.call;
    }
}

// Centring at once puts the hex in the middle of the view (held inside the map at its edges) and
// leaves no glide pending.
TEST(ScriptCentring, CentreNow) {
    CentringWorld w;
    w.world.person(28, 30, 1);
    w.world.person(33, 30, 1);
    int32_t sx = 0, sy = 0;
    hex_screen_xy(30, 30, sx, sy);

    scroll_to_hex = {3, 3};
    EXPECT_EQ(run_call("CenterNowOnUnits([1, 2])"), 1);
    EXPECT_EQ(sx - view.x, 320);
    EXPECT_EQ(sy - view.y, 240);
    EXPECT_EQ(scroll_to_hex.x, -1);
    EXPECT_EQ(scroll_to_hex.y, -1);

    view.x = view.y = 0;
    EXPECT_EQ(run_call("CenterNowOnXY(30, 30)"), 1);
    EXPECT_EQ(sx - view.x, 320);
    EXPECT_EQ(sy - view.y, 240);

    int32_t cx = 0, cy = 0;
    hex_screen_xy(1, 1, cx, cy);
    EXPECT_EQ(run_call("CenterNowOnXY(1, 1)"), 1);
    EXPECT_GT(view.x, cx - 320) << "held inside the map";

    // Nothing to centre on: the view and a pending target stay.
    view.x = 100;
    view.y = 50;
    scroll_to_hex = {3, 3};
    EXPECT_EQ(run_call("CenterNowOnUnits([])"), 0);
    EXPECT_EQ(run_call("CenterNowOnXY(-5, 0)"), 0);
    EXPECT_EQ(view.x, 100);
    EXPECT_EQ(view.y, 50);
    EXPECT_EQ(scroll_to_hex.x, 3);
}

}  // namespace
}  // namespace vnta
