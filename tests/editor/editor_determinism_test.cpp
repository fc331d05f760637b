// With the editor's build of the script runtime installed and no breakpoint set, the demo
// missions play as in the game: the same world hash on every tick, although the editor's runner
// steps every thread instruction by instruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/editor_script_build.hpp"
#include "game/headless_run.hpp"
#include "platform/dialogs.hpp"

namespace vnta {
namespace {

TEST(EditorDeterminism, TheDemoMissionsGiveTheGamesHashEveryTick) {
    // The editor's boxes answer their default without a display.
    platform::set_message_box_hook([](std::u16string_view, std::u16string_view, platform::BoxKind) {});
    platform::set_query_hook([](std::u16string_view, std::u16string_view, const std::vector<std::u16string>&, int d) { return d; });
    for (const char* name : {"demo1", "battle", "skirmish_demo"}) {
        const theadlessscenario* scenario = find_headless_scenario(name);
        ASSERT_NE(scenario, nullptr) << name;
        theadlessoptions options;
        options.seed = 4711;
        options.ticks = 3000;
        const std::vector<theadlesstick> game = record_headless(*scenario, options);
        install_editor_script_build();
        const std::vector<theadlesstick> editor = record_headless(*scenario, options);
        clear_editor_script_build();
        ASSERT_EQ(game.size(), static_cast<size_t>(options.ticks)) << name;
        const std::string report = compare_headless_runs(game, editor);
        EXPECT_TRUE(report.empty()) << name << ": " << report;
    }
    platform::set_message_box_hook(nullptr);
    platform::set_query_hook(nullptr);
}

}  // namespace
}  // namespace vnta
