// McBase from a script: the command's shared fields, its members, the building and research lists
// as the kind reads them (the fifth list unread) and its options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "groups/group_base.hpp"
#include "groups/group_commands.hpp"
#include "script/script_runner.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

using test::TestWorld;

TEST(McBaseBuiltin, CreatesABaseCommandFromTheScriptsLists) {
    TestWorld world;
    init_mc_pool();
    pjednotka eng = world.person(2, 2, 1, class_engineer);
    pjednotka sci = world.person(3, 2, 1, class_scientistic);
    ScriptRunner runner;
    runner.load("var base, units;\n"
                "starting begin\n"
                "  base := McBase(-3, [" + std::to_string(eng->id) + ", 1999, " + std::to_string(sci->id) + "],\n"
                "                 [[b_depot, 10, 10, 2], 7, [b_lab_computer, 20, 21], [b_workshop, 5, 6, -1, 99]],\n"
                "                 [5, 300, 0], [[1, 2], 3], [[1, 0], [2, 4]]);\n"
                "  units := GetMcUnits(base);\n"
                "end;\n");
    runner.run_ticks(1);
    EXPECT_EQ(runner.errors(), std::vector<std::string>{});
    const int32_t id = runner.integer("base");
    ASSERT_TRUE(mc_exists(id));
    const tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
    EXPECT_EQ(mc.kind, mc_kind_base);
    EXPECT_EQ(mc.priority, -3);
    EXPECT_EQ(runner.text("units"), "[" + std::to_string(eng->id) + "," + std::to_string(sci->id) + "]");
    // A non-list element is passed over, a short entry reads 0 for what is missing.
    const std::vector<std::array<int16_t, 4>> buildings{{0, 10, 10, 2}, {12, 20, 21, 0}, {2, 5, 6, -1}};
    EXPECT_EQ(mc.base_buildings, buildings);
    EXPECT_EQ(mc.base_bytes, (std::vector<uint8_t>{5, 300 % 256, 0}));
    EXPECT_EQ(mc.params[1], 0);
    EXPECT_EQ(mc.params[2], 4);
    EXPECT_EQ(mc.base_nodes, nullptr);
    init_mc_pool();
}

}  // namespace
}  // namespace vnta
