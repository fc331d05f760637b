/*
 * Checks how the screen mode table is filled from defaults and profile, how a mode switch reaches
 * the display, and what loading the interface definitions leaves behind. The code under test works
 * on namespace-level variables and replaceable hooks, so the tests share state through them. The
 * fixture therefore points settings at a temporary folder before a test and empties sizes, tables
 * and hooks after it. A test that needs stored values selects a profile, writes them, and then
 * calls the load function.
 */
#include "ui/screen_modes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "gfx/display_gamma.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/dialogs.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// A private settings home (no profile open) and a program folder for one test; restores the
// state this file changes.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is copied into a string because setenv may invalidate the pointer getenv
        // returned. The flag keeps an unset variable apart from one set to an empty text.
        const char* old = std::getenv("VNTA_CONFIG_HOME");
        had_home_ = old != nullptr;
        old_home_ = old ? old : "";
        ::setenv("VNTA_CONFIG_HOME", home_.path().c_str(), 1);
        product_settings.reset();
        registry_settings.reset();
    }
    void TearDown() override {
        // Released while home_ still exists: the fixture's members are destroyed only after
        // TearDown.
        product_settings.reset();
        registry_settings.reset();
        if (had_home_)
            ::setenv("VNTA_CONFIG_HOME", old_home_.c_str(), 1);
        else
            ::unsetenv("VNTA_CONFIG_HOME");
        // The tests install lambdas that capture their own locals by reference, so no hook may
        // outlive its test.
        display_rebuild_routine = nullptr;
        ui_templates_loader = nullptr;
        pak_not_found_hook = nullptr;
        screen_modes = {};
        screen_width = screen_height = 0;
        gamma_setting = brightness_setting = 0;
        layout_table.clear();
        colour_table.clear();
        platform::set_query_hook(nullptr);
        platform::set_exit_hook(nullptr);
    }

    test::TempDir home_;
    test::TempDir program_{true};
    bool had_home_ = false;
    std::string old_home_;
};

using ScreenModes = Fixture;

TEST_F(ScreenModes, DefaultsWithoutProfileAndProfileValues) {
    load_screen_modes();
    EXPECT_EQ(screen_modes.current, 1);
    const tscreen_mode defaults[] = {{800, 600}, {640, 480}, {1024, 768}};
    // Modes are numbered from 1, hence the i - 1 into the local array.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(screen_modes.modes[size_t(i)].width, defaults[i - 1].width) << i;
        EXPECT_EQ(screen_modes.modes[size_t(i)].height, defaults[i - 1].height) << i;
    }
    select_profile(u"Player");
    registry_settings->WriteInteger(u"ScreenModeGameW", 1280);
    registry_settings->WriteInteger(u"ScreenModeGameH", 1024);
    // Only the height is stored for the menu, so mode 1 must become 800 x 768: each missing value
    // falls back on its own.
    registry_settings->WriteInteger(u"ScreenModeMenuH", 768);
    load_screen_modes();
    EXPECT_EQ(screen_modes.modes[3].width, 1280);
    EXPECT_EQ(screen_modes.modes[3].height, 1024);
    EXPECT_EQ(screen_modes.modes[1].width, 800);
    EXPECT_EQ(screen_modes.modes[1].height, 768);
}

TEST_F(ScreenModes, SwitchRebuildsTheDisplayAtTheNewSize) {
    load_screen_modes();
    std::vector<std::string> rebuilt;
    // Records the sizes as they are during the call, which proves they are set before the routine
    // runs.
    display_rebuild_routine = [&] { rebuilt.push_back(std::to_string(screen_width) + "x" + std::to_string(screen_height)); };
    set_screen_mode(3);
    set_screen_mode(2);
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"1024x768", "640x480"}));
    EXPECT_EQ(screen_modes.current, 2);
    // The numbers just outside 1 to 3 must be refused before anything changes; the checks below
    // find mode 2 and two rebuilds still in place.
    for (int32_t bad : {0, 4, -1}) EXPECT_THROW(set_screen_mode(bad), Exception) << bad;
    EXPECT_EQ(screen_modes.current, 2);
    EXPECT_EQ(rebuilt.size(), 2u);
    display_rebuild_routine = nullptr;
    set_screen_mode(1);  // no display yet: only the sizes change
    EXPECT_EQ(screen_width, 800);
}

TEST_F(ScreenModes, LoadUiDefinitionsAtStart) {
    program_.write("Interface/ui.txt", "Frame\n1\n1\n1 2 3 4\n");
    std::string colours;
    // These 256 lines of numbers have to precede the first named colour.
    for (int i = 0; i < 256; ++i) colours += "1 2 3 4\n";
    colours += "Text\n10 20 30 40\n\"a\"\n\"b\"\n\"c\"\n\"d\"\n";
    program_.write("Interface/UIColors.txt", colours);
    select_profile(u"Player");
    registry_settings->WriteInteger(u"Gamma", 7);
    registry_settings->WriteInteger(u"Brightness", -3);
    registry_settings.reset();  // opened again by the start-up
    // A value other than the expected 1, so the check below shows that loading sets it.
    interface_style = 5;
    int templates = 0;
    ui_templates_loader = [&] { ++templates; };

    load_ui_definitions();
    EXPECT_EQ(interface_style, 1);
    EXPECT_EQ(get_ui_parameter("frame").Slots[9].Width, 3);
    EXPECT_EQ(get_ui_color("TEXT"), 10);  // style 1: side 1, the first number
    EXPECT_EQ(templates, 1);
    ASSERT_TRUE(registry_settings);
    EXPECT_EQ(gamma_setting, 7);
    EXPECT_EQ(brightness_setting, -3);
    // The profile holds gamma and brightness but no modes, so the defaults apply.
    EXPECT_EQ(screen_modes.current, 1);
    EXPECT_EQ(screen_modes.modes[3].width, 1024);
    ASSERT_TRUE(pak_not_found_hook);

    // The installed hook asks; OK goes on, Cancel ends the program with exit code 1.
    std::vector<std::u16string> asked;
    // The answer is an index into the buttons: 0 is OK, 1 is Cancel.
    int answer = 0;
    platform::set_query_hook([&](std::u16string_view, std::u16string_view caption,
                                 const std::vector<std::u16string>& answers, int) {
        asked.emplace_back(caption);
        EXPECT_EQ(answers, (std::vector<std::u16string>{u"OK", u"Cancel"}));
        return answer;
    });
    struct Exited {
        int code;
    };
    platform::set_exit_hook([](int code) { throw Exited{code}; });
    // Must return normally; an exit here would throw Exited outside the try block and fail the
    // test.
    pak_not_found_hook("Data7");
    answer = 1;
    try {
        pak_not_found_hook("Data7");
        ADD_FAILURE() << "Cancel must end the program";
    } catch (const Exited& e) {
        EXPECT_EQ(e.code, 1);
    }
    // Two entries for the same name: the question is asked again on each call.
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"Information", u"Information"}));
}

TEST_F(ScreenModes, MissingLayoutFileFailsTheStart) {
    // Nothing was written to the program folder, so there is no Interface/ui.txt to read.
    EXPECT_THROW(load_ui_definitions(), EInOutError);
}

}  // namespace
}  // namespace vnta
