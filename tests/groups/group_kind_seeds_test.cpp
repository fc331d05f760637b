// The fuzz seeds of the group-command section that hold Move, Attack and Patrol blocks are read
// as intended, so that the fuzz target starts from every item of the three kind blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "group_kind_support.hpp"
#include "groups/group_attack.hpp"
#include "groups/group_patrol.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

std::string seed(const char* name) {
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" / "mc_commands";
    return platform::read_file(corpus / name).value_or("");
}

TEST(GroupKindSeeds, TheKindsSeedIsTakenAndTheDamagedOneRefused) {
    test::TestWorld world(20, 20);
    world.person(3, 3, 1);
    world.person(5, 5, 2);
    init_mc_pool();
    const std::string full = seed("text_move_attack_patrol.txt");
    ASSERT_FALSE(full.empty());
    test::read_mc_section(false, "MC_COMMANDS " + full.substr(1));
    const tmc& move = mc_pool[1];
    ASSERT_TRUE(move.move_members);
    EXPECT_EQ((*move.move_members)[1].state, 4);
    EXPECT_EQ(move.waypoints.size(), 2u);
    EXPECT_EQ(move.stuck_unit, 1);
    ASSERT_TRUE(mc_pool[4].attack);
    EXPECT_EQ(mc_pool[4].attack->registry, mc_pool[3].registry);
    EXPECT_EQ(mc_pool[4].attack->no_stop, 1);
    ASSERT_TRUE(mc_pool[5].patrol && mc_pool[5].patrol->map);
    EXPECT_EQ(mc_pool[5].patrol->map->cells, (std::vector<uint8_t>{1, 2, 3, 255, 0, 1}));
    for (int i = 0; i < 3; ++i) mc_step_all();
    free_all_mc();
    const std::string damaged = seed("text_patrol_damaged.txt");
    ASSERT_FALSE(damaged.empty());
    EXPECT_THROW(test::read_mc_section(false, "MC_COMMANDS " + damaged.substr(1)), ESaveStreamError);
    init_mc_pool();
}

}  // namespace
}  // namespace vnta
