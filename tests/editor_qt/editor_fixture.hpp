#pragma once
// The editor in process on a copy of the demo data: the data start-up of the editor profile runs
// once for the test program, every test gets recorded boxes, a replaced screen width and an exit
// that throws. Helpers answer the modal windows the editor shows, as a user would, from the event
// loop they run in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "base/settings_tree.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/editor_main.hpp"
#include "game/program_start.hpp"
#include "platform/dialogs.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "platform/window.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta::test {

// What the exit hook throws: the process would have ended with this code.
struct Ended {
    int code;
};

class EditorInProcess : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        folder_ = new TempDir();
        game_ = folder_->path() / "game";
        copy_demo_data(game_);
        ::setenv("VNTA_CONFIG_HOME", (folder_->path() / "config").c_str(), 1);
        std::vector<std::string> args{"--program-dir", game_.string()};
        ASSERT_EQ(handle_common_switches(ProgramProfile::editor, args), -1);
        backends::install_headless_backend(backends::MemoryWindowOptions{.is_565 = false});
        program_start_up(ProgramProfile::editor);
    }
    static void TearDownTestSuite() {
        program_clean_up(ProgramProfile::editor);
        platform::set_window_backend(nullptr);
        set_program_arguments({});
        delete folder_;
        folder_ = nullptr;
    }

protected:
    void SetUp() override {
        boxes.clear();
        editor::reset_editor_state();
        platform::set_exit_hook([](int code) { throw Ended{code}; });
        platform::set_message_box_hook([this](std::u16string_view text, std::u16string_view caption, platform::BoxKind) {
            boxes.push_back(platform::utf16_to_utf8(caption) + ": " + platform::utf16_to_utf8(text));
        });
        editor::set_primary_screen_width_hook([] { return 1280; });
    }
    void TearDown() override {
        platform::set_exit_hook({});
        platform::set_message_box_hook({});
        editor::set_primary_screen_width_hook({});
    }

    // Runs `step` from the event loop whenever the loop turns, until it answers true.
    static void whenever(std::function<bool()> step) {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
            if (!step()) return;
            timer->stop();
            timer->deleteLater();
        });
        timer->start();
    }
    // The modal window of that object name, once it is shown.
    static QWidget* shown_modal(const char* name) {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == name && modal->isVisible() ? modal : nullptr;
    }
    // Clicks the child button of that name in the modal window of that name once it is shown.
    static void click_when_shown(const char* window, const char* button) {
        whenever([window, button] {
            QWidget* modal = shown_modal(window);
            if (!modal) return false;
            QWidget* target = modal->findChild<QWidget*>(button);
            if (!target) return false;
            QTest::mouseClick(target, Qt::LeftButton);
            return true;
        });
    }
    // editor_main to its end: the exit code when it ended the process, -1 when it returned.
    static int run_editor_main() {
        try {
            editor::editor_main();
        } catch (const Ended& ended) {
            return ended.code;
        }
        return -1;
    }
    // The editor settings' file, or "" without one.
    static std::string editor_settings_text() {
        if (!editor_settings) return "";
        return platform::read_file(editor_settings->file()).value_or("");
    }

    static inline TempDir* folder_ = nullptr;
    static inline std::filesystem::path game_;
    std::vector<std::string> boxes;
};

}  // namespace vnta::test
