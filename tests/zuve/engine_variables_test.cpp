// The engine-variable table: lookup by name, the special writes, read-only and empty numbers,
// and the values a script sees through the interpreter.
#include <gtest/gtest.h>

#include <string>

#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/name_hooks.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

std::string read_text(int32_t number) {
    ZuveValueHolder v;
    GetSystemVariable(number, v.v);
    return v.v.type == zuve_empty ? "<empty>" : var_to_text(v.v);
}

void write_int(int32_t number, int32_t value) {
    ZuveValueHolder v;
    set_var_int(v.v, value);
    SetSystemVariable(number, v.v);
}

void write_list(int32_t number, std::initializer_list<int32_t> values) {
    ZuveValueHolder v;
    set_var_empty_list(v.v);
    tzuvelistitem* tail = nullptr;
    for (int32_t x : values) list_append_int(v.v, tail, x);
    SetSystemVariable(number, v.v);
}

class EngineVariables : public ::testing::Test {
protected:
    void SetUp() override {
        saved_hooks_ = zuve_name_hooks;
        zuve_name_hooks = {};
        saved_side_ = your_side;
        saved_fog_mode_ = fog_mode;
        saved_tick_ = game_tick;
    }
    void TearDown() override {
        zuve_name_hooks = saved_hooks_;
        your_side = saved_side_;
        fog_mode = saved_fog_mode_;
        game_tick = saved_tick_;
        tick_offset = 0;
        zuve_engine_variable_hooks = {};
        difficulty = 1;
        hc_request = thumancreate{};
        arrival_prediction = true;
    }
    ZuveNameHooks saved_hooks_;
    uint8_t saved_side_ = 0;
    uint8_t saved_fog_mode_ = 0;
    int32_t saved_tick_ = 0;
};

TEST_F(EngineVariables, NamesAreFoundInAnyCase) {
    const struct {
        const char* name;
        int32_t number;
    } cases[] = {{"tick", 1}, {"TICK", 1}, {"Your_Side", 2}, {"hc_skills", 31}, {"zuve_randseed", 66},
                 {"pausemusic", 77}, {"mp_names", 10}};
    for (const auto& c : cases) {
        int32_t n = 0;
        EXPECT_TRUE(find_engine_variable(c.name, n)) << c.name;
        EXPECT_EQ(n, c.number) << c.name;
    }
    int32_t n = 0;
    EXPECT_FALSE(find_engine_variable("ticks", n));
    // The writable ones are the 57 the state file keeps.
    int32_t writable = 0;
    for (bool ro : zuve_variable_read_only) writable += ro ? 0 : 1;
    EXPECT_EQ(writable, 57);
}

TEST_F(EngineVariables, WritesAsTheTableSays) {
    // The tick offset: 1000 written at game tick 400 reads 1000, and 1001 a tick later.
    game_tick = 400;
    write_int(1, 1000);
    EXPECT_EQ(read_text(1), "1000");
    game_tick = 401;
    EXPECT_EQ(read_text(1), "1001");

    const struct {
        int32_t written;
        const char* stored;
    } difficulties[] = {{0, "1"}, {2, "2"}, {7, "3"}, {259, "3"}, {256, "1"}};
    for (const auto& c : difficulties) {
        write_int(67, c.written);
        EXPECT_EQ(read_text(67), c.stored) << c.written;
    }

    // Attributes and basic skills take the leading elements; effective skills store what lies
    // above the basic skills and end the experience mode.
    hc_request.attributes = {10, 11};
    write_list(29, {7});
    EXPECT_EQ(read_text(29), "[7,11]");
    write_list(30, {3, 4, 5, 6});
    hc_request.experience = 1;
    write_list(31, {1, 9, 5});
    EXPECT_EQ(read_text(31), "[3,9,5,6]");
    EXPECT_EQ(hc_request.skill_extra[1], 5);
    EXPECT_EQ(hc_request.experience, 0);

    write_int(50, 1);  // disable_prediction is kept as its inverse
    EXPECT_FALSE(arrival_prediction);
    EXPECT_EQ(read_text(50), "1");
}

TEST_F(EngineVariables, LocalSideWrites) {
    int32_t refreshes = 0;
    zuve_engine_variable_hooks.local_side_changed = [&refreshes] { ++refreshes; };
    your_side = 2;
    fog_mode = 1;
    const struct {
        int32_t written;
        uint8_t side;
        uint8_t fog;
        int32_t refreshes;
    } cases[] = {
        {9, 2, 1, 0},   // above 8: ignored
        {-1, 2, 1, 0},  // below 0: ignored as well
        {2, 2, 1, 0},   // the current side: nothing, not even a refresh
        {5, 5, 0, 1},
        {0, 0, 2, 2},
    };
    for (const auto& c : cases) {
        write_int(2, c.written);
        EXPECT_EQ(your_side, c.side) << c.written;
        EXPECT_EQ(fog_mode, c.fog) << c.written;
        EXPECT_EQ(refreshes, c.refreshes) << c.written;
    }
}

TEST_F(EngineVariables, ReadOnlyAndEmptyNumbers) {
    end_of_mission = 4;
    write_int(63, 9);  // end_of_mission is read-only
    EXPECT_EQ(read_text(63), "4");
    end_of_mission = 0;
    for (int32_t n : {0, 10, 68, 69, 70, 78, -3}) {
        write_int(n, 5);
        EXPECT_EQ(read_text(n), "<empty>") << n;
    }
    EXPECT_TRUE(engine_variable_read_only(3));
    EXPECT_FALSE(engine_variable_read_only(2));
}

TEST_F(EngineVariables, ScriptsReadAndWriteThem) {
    ScriptRunner runner;
    runner.load(R"(
var d, name, skipped;
starting begin
  difficulty := 5; d := difficulty;
  hc_name := 42; name := hc_name;
  dialogue_skipped := [1]; skipped := dialogue_skipped;
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("d"), 3);
    EXPECT_EQ(runner.text("name"), "42");  // strings are stored through their text form
    EXPECT_EQ(runner.integer("skipped"), 1);
    EXPECT_TRUE(runner.errors().empty());
    dialogue_skipped = false;
}

}  // namespace
}  // namespace vnta
