// The largest states a script can give the group commands round-trip through a saved game:
// every kind that keeps unit lists gets more than 200 units, each named twice, and a Skirmish
// command a strategy beyond what a saved game holds; what is written must read back the same,
// in both forms.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "groups/group_attack.hpp"
#include "groups/group_defend.hpp"
#include "groups/group_patrol.hpp"
#include "groups/group_repair.hpp"
#include "groups/group_skirmish.hpp"
#include "groups/group_withdraw.hpp"
#include "support/service_commands.hpp"

namespace vnta {
namespace {

class LargeGroupStates : public ::testing::Test {
protected:
    LargeGroupStates() { init_mc_pool(); }
    ~LargeGroupStates() override { init_mc_pool(); }
    test::TestWorld world_{80, 80};
};

// Script text that makes `name` the list of the ids first..last, each twice.
std::string doubled_ids(const std::string& name, int32_t first, int32_t last) {
    return "  " + name + " := []; for i := " + std::to_string(first) + " to " + std::to_string(last) + " do " + name +
           " := " + name + " ^ [i, i];\n";
}

TEST_F(LargeGroupStates, LargestListsRoundTrip) {
    constexpr int32_t per_set = 210;
    std::array<int32_t, 3> first{}, last{};
    for (int32_t set = 0; set < 3; ++set) {
        for (int32_t i = 0; i < per_set; ++i) {
            const int32_t n = set * per_set + i;
            pjednotka u = world_.person(2 + n % 70, 2 + n / 70, 1);
            ASSERT_NE(u, nullptr);
            if (i == 0) first[static_cast<size_t>(set)] = u->id;
            last[static_cast<size_t>(set)] = u->id;
        }
    }
    ScriptRunner runner;
    runner.load("var reg, a, p, d, r, w, sk, L1, L2, L3, S, i;\nstarting\nbegin\n" + doubled_ids("L1", first[0], last[0]) +
                doubled_ids("L2", first[1], last[1]) + doubled_ids("L3", first[2], last[2]) +
                "  reg := McRegistry(1, []);\n"
                "  a := McAttack(7, reg, L1, []);\n"
                "  p := McPatrol(7, reg, L2, []);\n"
                "  d := McDefend(7, reg, L3, []);\n"
                "  r := McRepair(3, L3, L3, []);\n"
                "  w := McWithdraw(3, r, L3, []);\n"
                "  AddMcUnits(r, L3);\n"
                "  sk := McSkirmish(5, [], []);\n"
                "  S := [[mcs_Tech, 5]];\n"
                "  for i := 1 to 14 do S := S ^ S;\n"  // 16,384 items
                "  McSSetStrategy(sk, S);\n"
                "end;\n");
    runner.run_ticks(1);
    EXPECT_EQ(runner.errors(), std::vector<std::string>{});
    const auto slot = [&](const char* name) { return runner.integer(name) % 256; };
    const tmc& attack = mc_pool[static_cast<size_t>(slot("a"))];
    ASSERT_NE(attack.attack, nullptr);
    // A command leads at most 200 members; each is listed once however often it was named.
    EXPECT_EQ(list_length(attack.attack->attackers), 200);
    const tmc& patrol = mc_pool[static_cast<size_t>(slot("p"))];
    ASSERT_NE(patrol.patrol, nullptr);
    EXPECT_EQ(list_length(patrol.patrol->patrollers), 200);
    const tmc& defend = mc_pool[static_cast<size_t>(slot("d"))];
    ASSERT_NE(defend.defend, nullptr);
    EXPECT_EQ(list_length(defend.defend->units), per_set);
    const tmc& repair = mc_pool[static_cast<size_t>(slot("r"))];
    ASSERT_NE(repair.repair, nullptr);
    EXPECT_GT(list_length(repair.repair->workers), 200);
    const tmc& withdraw = mc_pool[static_cast<size_t>(slot("w"))];
    ASSERT_NE(withdraw.withdraw, nullptr);
    EXPECT_GT(list_length(withdraw.withdraw->candidates), 200);
    ASSERT_NE(skirmish_of(slot("sk")), nullptr);
    EXPECT_EQ(skirmish_of(slot("sk"))->strategy.size(), 10000u) << "cut to what a saved game holds";

    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const std::string saved = test::write_mc_section(binary);
        init_mc_pool();
        ASSERT_NO_THROW(test::read_mc_section(binary, saved));
        EXPECT_TRUE(test::write_mc_section(binary) == saved) << "the state read back is written differently";
    }
}

}  // namespace
}  // namespace vnta
