// The compile progress window TFProgress on Qt's offscreen platform: its counters, bar, modules and
// pages, Cancel hiding it at once; and the editor's start-up with the editor's build of the script
// runtime behind it, compiling Demo1 with the window shown and its errors in boxes.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include <cstdlib>
#include <optional>

#include "base/data_files.hpp"
#include "editor/compile_progress.hpp"
#include "editor/fedmain.hpp"
#include "editor/form_registry.hpp"
#include "editor/mod_forms.hpp"
#include "editor_fixture.hpp"
#include "platform/files.hpp"
#include "save/mission_loader.hpp"
#include "world/mission_state.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/compile_driver.hpp"
#include "zuve/lexer.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"

namespace vnta::editor {
namespace {

namespace fs = std::filesystem;

TEST(TFProgressWindow, CountersBarModulesPagesAndCancel) {
    test::TempDir dir;
    TFProgress form;
    EXPECT_EQ(form.windowTitle(), "ZUVE Compile Progress");
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(form.ButCancel->text(), "&Cancel");
    EXPECT_TRUE(QFontInfo(form.TSCompile->font()).fixedPitch());
    EXPECT_NE(form.findChild<QWidget*>("TSLinker"), nullptr);

    form.Start();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.PCProgress->currentWidget(), form.TSCompile);
    form.AddModule("main", dir.write("main.src", std::string(10, '\n')));
    form.AddModule("lib", dir.write("lib.src", std::string(110, '\n')));
    EXPECT_EQ(form.LBModules->count(), 2);
    EXPECT_EQ(form.LBModules->item(1)->text(), "lib");
    EXPECT_EQ(form.PBComp->maximum(), 120);
    form.BeginModule("main");
    EXPECT_EQ(form.LBModules->currentRow(), 0);
    EXPECT_EQ(form.LabModLines->text(), "    0/   10");
    form.EndModule();
    form.BeginModule("lib");
    EXPECT_EQ(form.LBModules->currentRow(), 1);
    EXPECT_EQ(form.LabModLines->text(), "    0/  110");
    EXPECT_EQ(form.LabTotLines->text(), "   10/  120");
    form.ShowProgress(30);
    EXPECT_EQ(form.LabTotLines->text(), "   40/  120");
    EXPECT_EQ(form.PBComp->value(), 40);
    form.BeginLinking();
    EXPECT_EQ(form.PCProgress->currentWidget(), form.TSLinker);
    form.Finish();
    EXPECT_FALSE(form.isVisible());

    // Cancel, clicked while ShowProgress handles the window's events, hides the window at once.
    form.Start();
    EXPECT_EQ(form.LBModules->count(), 0);
    EXPECT_EQ(form.PCProgress->currentWidget(), form.TSCompile);
    QTimer::singleShot(0, &form, [&form] { QTest::mouseClick(form.ButCancel, Qt::LeftButton); });
    form.ShowProgress(0);
    EXPECT_TRUE(form.cancelled());
    EXPECT_FALSE(form.isVisible());
    // A window closed by its user stays closed while the compile goes on.
    form.Start();
    form.close();
    form.ShowProgress(10);
    EXPECT_FALSE(form.isVisible());
}

class EditorCompiles : public test::EditorInProcess {
protected:
    static void select_test_mod() {
        whenever([] {
            auto* picker = qobject_cast<TFrmSelectMod*>(shown_modal("FrmSelectMod"));
            if (!picker) return false;
            picker->ModBox->setCurrentIndex(picker->ModBox->findText("Test Mod"));
            QTest::mouseClick(picker->LaunchButton, Qt::LeftButton);
            return true;
        });
    }
};

// Demo1 opened as the editor keeps it (its sources loose in the chosen mod's mission folder),
// compiled with the progress window on the screen; then a syntax error in main.src.
TEST_F(EditorCompiles, DemoOneWithTheProgressWindowAndAnErrorBox) {
    bool checked = false;
    whenever([&] {
        if (!FEdMain || !FEdMain->isVisible()) return false;
        checked = true;
        auto* progress = dynamic_cast<TFProgress*>(editor_form("TFProgress"));
        EXPECT_NE(progress, nullptr);
        EXPECT_TRUE(zuve_debug_enabled);
        EXPECT_EQ(zuve_compile_hooks.progress, progress);
        EXPECT_TRUE(mission_loader_hooks.compile_mission_scripts_hook);
        LoadMission("Demo1", false);
        const fs::path mission_dir = game_ / "mods" / "testmod" / "Missions" / "Demo1";
        std::string main_source;
        for (const std::string name : {"main", "debug"}) {
            const std::optional<std::string> text = load_data_file("Missions\\Demo1\\" + name + ".src");
            EXPECT_TRUE(text) << name;
            if (name == "main") main_source = text.value_or("");
            platform::write_file_atomic(mission_dir / (name + ".src"), text.value_or(""));
        }
        // What the window shows the first time the lexer reports lines.
        bool seen = false;
        std::string seen_modules;
        const auto reported = zuve_lexer_progress_hook;
        zuve_lexer_progress_hook = [&, progress](int32_t line) {
            reported(line);
            if (seen || !progress) return;
            seen = progress->isVisible();
            seen_modules = progress->LabModLines->text().toStdString();
            if (const char* dump = std::getenv("VNTA_DUMP_FRAMES")) progress->grab().save(QString(dump) + "/compile_progress.png");
        };
        EXPECT_TRUE(editor_compile_mission_scripts());
        zuve_lexer_progress_hook = reported;
        EXPECT_TRUE(seen);
        EXPECT_EQ(seen_modules.substr(0, 6), "   10/");
        EXPECT_FALSE(progress && progress->isVisible());
        // The code, where the editor writes its data, loads again.
        const fs::path code = local_data_path("Missions\\Demo1\\code.bin");
        EXPECT_EQ(code.string().rfind(game_.string(), 0), 0u) << code;
        const std::optional<std::string> written = platform::read_file(code);
        EXPECT_TRUE(written);
        load_code_bin("Missions\\Demo1\\code.bin");
        EXPECT_EQ(written.value_or(""), code_bin_data());

        // A syntax error on main.src's line 3: a box names the module and line, the code stays.
        std::string broken = main_source;
        broken.insert(broken.find('\n', broken.find('\n') + 1) + 1, "var ; var z;\n");
        platform::write_file_atomic(mission_dir / "main.src", broken);
        LoadMission("Demo1", false);  // the loaded code took the lists with it
        EXPECT_FALSE(editor_compile_mission_scripts());
        EXPECT_EQ(boxes.size(), 1u);
        if (!boxes.empty()) EXPECT_EQ(boxes[0].rfind("Error: Compiling error at main line 3: ", 0), 0u) << boxes[0];
        EXPECT_EQ(platform::read_file(code), written);
        EXPECT_FALSE(progress && progress->isVisible());
        zuve_module_lists = {};
        mission_path.clear();
        fs::remove_all(mission_dir);
        FEdMain->close();
        return true;
    });
    select_test_mod();
    EXPECT_EQ(run_editor_main(), -1);
    EXPECT_TRUE(checked);
    // The editor's end takes its build out again.
    EXPECT_FALSE(zuve_debug_enabled);
    EXPECT_FALSE(mission_loader_hooks.compile_mission_scripts_hook);
}

}  // namespace
}  // namespace vnta::editor
