#pragma once
// A program folder of its own with a current profile "Player", so that campaign saves land in
// <temp>/UserProfiles/normal/Player/CampaignSaves; the campaign table, the save tree and both
// campaign-state slots start empty and are emptied again afterwards.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/data_files.hpp"
#include "base/settings_tree.hpp"
#include "save/campaign.hpp"
#include "save/campaign_state.hpp"
#include "platform/program_dir.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta::test {

class CampaignFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("VNTA_CONFIG_HOME")) old_home_ = old;
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        old_profiles_ = user_profiles_dir;
        user_profiles_dir = dir_.path() / "UserProfiles";
        select_profile(u"Player");
        reset();
        campaign_code = "Am";
    }
    void TearDown() override {
        reset();
        select_profile(u"");
        user_profiles_dir = old_profiles_;
        if (old_home_)
            ::setenv("VNTA_CONFIG_HOME", old_home_->c_str(), 1);
        else
            ::unsetenv("VNTA_CONFIG_HOME");
    }
    static void reset() {
        free_campaign_saves();
        campaign = empty_campaign_table();
        campaign_code.clear();
        campaign_answer = 1;
        pending_answer_flag = false;
        pending_answer = 0;
        clear_campaign_state(0);
        clear_campaign_state(1);
    }
    std::filesystem::path saves() const {
        return dir_.path() / "UserProfiles" / "normal" / "Player" / "CampaignSaves";
    }
    // Writes a file in the CampaignSaves folder.
    std::filesystem::path save_file(const std::string& name, std::string_view bytes = "x") const {
        return dir_.write("UserProfiles/normal/Player/CampaignSaves/" + name, bytes);
    }

    TempDir dir_{true};

private:
    std::optional<std::string> old_home_;
    std::filesystem::path old_profiles_;
};

// The same with a copy of the built demo data as the program folder and its paks open: the
// profiles lie inside the program folder, as in the game, so saved games link from there.
class DemoCampaignFolder : public CampaignFolder {
protected:
    void SetUp() override {
        CampaignFolder::SetUp();
        ASSERT_TRUE(std::filesystem::exists(demo_data_folder() / "Data1.vtp")) << "no demo data at " << demo_data_folder();
        copy_demo_data(dir_.path());
        data_ = dir_.path();
        previous_ = platform::program_dir();
        platform::set_program_dir(data_);
        open_data_paks();
    }
    void TearDown() override {
        free_data_files();
        platform::set_program_dir(previous_);
        CampaignFolder::TearDown();
    }
    std::filesystem::path data_, previous_;
};

}  // namespace vnta::test
