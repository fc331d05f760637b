#pragma once
// The editor's core on a copy of the demo data, with the test mod chosen: the data start-up of the
// editor profile, the definitions, and the mod's folder as the place everything is written (its
// "Missions\" holds the groups and "_default\Editor1"). Every box is recorded, the test-play
// timer's stops and starts are counted, and the file dialogs answer what a test scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/mod_state.hpp"
#include "base/random_streams.hpp"
#include "base/settings_tree.hpp"
#include "editor/core/editor_dialogs.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/file_commands.hpp"
#include "game/game_state_start.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "save/game_start.hpp"
#include "save/mission_loader.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "world/definition_loader.hpp"
#include "zuve/lexer.hpp"

namespace vnta::editor::test {

namespace fs = std::filesystem;

class EditorMissionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        vnta::test::copy_demo_data(dir_.path());
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        set_program_profile(ProgramProfile::editor);
        init_game_state();
        init_data_files();
        clear_game_definitions();
        load_game_definitions();
        select_editor_mod("testmod");
        editor_settings.reset();
        open_editor_settings();
        reset_editor_state();
        editor_state.selected_mod = "testmod";
        editor_state.mod_selected = true;
        init_random_streams(1);
        platform::set_message_box_hook([this](std::u16string_view text, std::u16string_view, platform::BoxKind) {
            boxes.push_back(platform::utf16_to_utf8(text));
        });
        editor_entries.stop_test_timer = [this] { ++stops; };
        editor_entries.start_test_timer = [this] { ++starts; };
        install_file_commands();
    }
    void TearDown() override {
        close_game();
        clear_file_commands();
        editor_entries = {};
        editor_dialog_hooks = {};
        platform::set_message_box_hook({});
        platform::set_query_hook({});
        free_data_files();
        set_data_write_root({});
        mod_active = false;
        mod_folder_name.clear();
        editor_settings.reset();
        clear_game_definitions();
        init_game_state();
        reset_editor_state();
        set_program_profile(ProgramProfile::game);
    }

    // The on-disk folders of the test mod's missions and of one mission.
    fs::path missions() const { return dir_.path() / "mods" / "testmod" / "Missions"; }
    fs::path mission(const std::string& group, const std::string& name) const { return missions() / group / name; }
    std::string text_of(const fs::path& file) const { return platform::read_file(file).value_or("<none>"); }
    // The boxes shown whose text holds `part`.
    int boxes_with(std::string_view part) const {
        int n = 0;
        for (const std::string& box : boxes)
            if (box.find(part) != std::string::npos) ++n;
        return n;
    }
    // The dialogs answer in turn what the test queued; an empty queue answers cancel.
    void answer_inputs(std::vector<std::u16string> answers) {
        auto queue = std::make_shared<std::vector<std::u16string>>(std::move(answers));
        editor_dialog_hooks.input_box = [this, queue](const std::u16string&, const std::u16string& prompt,
                                                      const std::u16string&) -> std::optional<std::u16string> {
            prompts.push_back(platform::utf16_to_utf8(prompt));
            if (queue->empty()) return std::nullopt;
            std::u16string answer = queue->front();
            queue->erase(queue->begin());
            return answer;
        };
    }
    // Opens the mission as "&Open" does with the dialog's answer 1.
    void open(const std::string& name) {
        file_dialogs.open_mission = [name](std::string& chosen) {
            chosen = name;
            return 1;
        };
        open_mission_command();
    }

    vnta::test::TempDir dir_{true};
    std::vector<std::string> boxes;
    std::vector<std::string> prompts;
    int stops = 0, starts = 0;
};

}  // namespace vnta::editor::test
