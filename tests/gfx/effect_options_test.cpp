#include "gfx/effect_options.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/settings_tree.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// A private settings home with a profile tree and a product tree.
class EffectOptions : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("VNTA_CONFIG_HOME");
        had_home_ = old != nullptr;
        old_home_ = old ? old : "";
        ::setenv("VNTA_CONFIG_HOME", home_.path().c_str(), 1);
        product_settings = open_reg_tree(u"Vantorra");
        registry_settings = open_reg_tree(u"Vantorra\\test profile");
        init_effect_options();
    }
    void TearDown() override {
        product_settings.reset();
        registry_settings.reset();
        if (had_home_)
            ::setenv("VNTA_CONFIG_HOME", old_home_.c_str(), 1);
        else
            ::unsetenv("VNTA_CONFIG_HOME");
        init_effect_options();
        reduced_animation = false;
    }
    test::TempDir home_;
    bool had_home_ = false;
    std::string old_home_;
};

TEST_F(EffectOptions, WritingKeepsTheFirstThreeOnAndReadingTakesTheStoredOnes) {
    effect_options.fill(false);
    write_effect_options();
    for (const char* name : {"EO_GroundAnimations", "EO_WaterAnimations", "EO_Shadows"})
        EXPECT_EQ(registry_settings->ReadString(name, "?"), "1") << name;
    for (const char* name : {"EO_Birds", "EO_Flyes", "EO_ColdMeats", "EO_Subtitles"})
        EXPECT_EQ(registry_settings->ReadString(name, "?"), "0") << name;
    EXPECT_EQ(registry_settings->ReadString("EO_FluentAnim", "?"), "?");
    EXPECT_EQ(product_settings->ReadString("EO_FluentAnim", "?"), "?");

    product_settings->WriteBool("EO_FluentAnim", false);
    effect_options[6] = false;
    read_effect_options();
    EXPECT_EQ(effect_options, (std::array<bool, effect_option_count>{true, true, true, false, false, false, false, false, false}));
    EXPECT_TRUE(reduced_animation);
}

TEST_F(EffectOptions, MissingValuesReadAsOn) {
    effect_options.fill(false);
    effect_options[6] = true;
    read_effect_options();
    for (const bool on : effect_options) EXPECT_TRUE(on);
    EXPECT_FALSE(reduced_animation);
}

}  // namespace
}  // namespace vnta
