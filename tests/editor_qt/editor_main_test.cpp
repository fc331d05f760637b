// The editor's program block in process: the mod picker's way out, the main window after its
// start-up (the empty map, the caption, the menus, the layers, the error bar), its close with the
// five settings, the start-up's switches and the screen it needs.
#include <QAction>
#include <QComboBox>
#include <QMenuBar>

#include "base/main_ini.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/edform.hpp"
#include "editor/fedmain.hpp"
#include "editor/mod_forms.hpp"
#include "editor/form_registry.hpp"
#include "editor_fixture.hpp"
#include "gfx/ui_definitions.hpp"
#include "sim/unit_creation.hpp"
#include "sound/sound_system.hpp"
#include "ui/screen_modes.hpp"
#include "world/map_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta::editor {
namespace {

namespace fs = std::filesystem;

class EditorMain : public test::EditorInProcess {
protected:
    void SetUp() override {
        EditorInProcess::SetUp();
        set_program_arguments({});
    }
    void TearDown() override {
        set_program_arguments({});
        EditorInProcess::TearDown();
    }
    // Chooses "Test Mod" in the picker once it shows.
    static void select_test_mod() {
        whenever([] {
            auto* picker = qobject_cast<TFrmSelectMod*>(shown_modal("FrmSelectMod"));
            if (!picker) return false;
            picker->ModBox->setCurrentIndex(picker->ModBox->findText("Test Mod"));
            QTest::mouseClick(picker->LaunchButton, Qt::LeftButton);
            return true;
        });
    }
    // Runs `check` on the main window once it is shown, then closes it.
    static void with_main_window(std::function<void(TFEdMain&)> check) {
        whenever([check] {
            if (!FEdMain || !FEdMain->isVisible()) return false;
            check(*FEdMain);
            FEdMain->close();
            return true;
        });
    }
};

TEST_F(EditorMain, CloseEditorEndsTheProgramWithZeroAndWritesNoSetting) {
    const std::string settings_before = editor_settings_text();
    click_when_shown("FrmSelectMod", "Button1");
    EXPECT_EQ(run_editor_main(), 0);
    EXPECT_EQ(editor_settings_text(), settings_before);
    EXPECT_EQ(FEdMain, nullptr);
    EXPECT_EQ(editor_form("TFrmWizard"), nullptr);  // the forms made went with it
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorMain, AfterStartUpAnEmptyMapNoMissionAndCloseWritesTheFiveSettings) {
    set_program_arguments({"map.txt"});  // a word without a dash changes nothing
    editor_settings->WriteInteger("game_difficulty", 2);
    editor_settings->WriteString("akt_camp", "Am");
    for (const char* name : {"export_bitmaps_path", "last_map", "profile"}) editor_settings->WriteString(name, "old");
    editor_settings->WriteString("export_bitmaps_path", "/exports");
    std::string caption;
    bool checked = false;
    select_test_mod();
    with_main_window([&](TFEdMain& main) {
        checked = true;
        caption = main.windowTitle().toStdString();
        // The empty map of the start-up.
        ASSERT_NE(map_geometry, nullptr);
        EXPECT_EQ(map_geometry->hex_last_col[0] - map_geometry->hex_first_col[0] + 1, 60);
        EXPECT_EQ(map_geometry->last_hex_row - map_geometry->first_hex_row + 1, 60);
        EXPECT_EQ(game_tick, 0);
        EXPECT_EQ(fog_mode, 2);
        EXPECT_EQ(screen_width, 1024);
        EXPECT_EQ(screen_height, 768);
        EXPECT_TRUE(windowed);
        EXPECT_NE(main.game_screen_form, nullptr);
        // The menus without a mission.
        for (const char* hidden : {"MTesting", "MZuveSupport", "MView", "MMission", "MMode", "MEdit", "MLayers", "MHidden"})
            EXPECT_FALSE(main.menu_item(hidden)->isVisible()) << hidden;
        for (const char* shown : {"MFiles", "MPanels", "MHelp"}) EXPECT_TRUE(main.menu_item(shown)->isVisible()) << shown;
        EXPECT_FALSE(main.menu_item("ISave")->isEnabled());
        EXPECT_TRUE(main.menu_item("IOpen")->isEnabled());
        EXPECT_FALSE(main.LeftPanel->isEnabled());
        // The components as the form has them.
        EXPECT_EQ(main.StatusInfo->text(), "Info");
        EXPECT_EQ(main.PageControl->count(), 6);
        for (int page : {2, 3, 4, 5}) EXPECT_FALSE(main.PageControl->isTabVisible(page)) << page;
        EXPECT_TRUE(main.tool_buttons[1]->isChecked());
        EXPECT_FALSE(main.tool_buttons[8]->isVisible());
        EXPECT_EQ(main.tool_buttons[10]->toolTip(), "Raise Hex");
        EXPECT_TRUE(main.ErrorTimer->isActive());
        EXPECT_EQ(main.ToolTimer->interval(), 55);
        EXPECT_FALSE(main.GameTimer->isActive());
        // F7: the water layer current and visible, its item never checked; Shift+F1 hides heights.
        main.menu_item("ILayer7")->trigger();
        EXPECT_EQ(editor_state.current_layer, layer_water);
        EXPECT_TRUE(editor_state.layer_visible[layer_water]);
        EXPECT_FALSE(main.menu_item("ILayer7")->isChecked());
        EXPECT_EQ(main.ImActive->parentWidget(), main.layer_boxes[7]);
        main.menu_item("ILayerVisibility1")->trigger();
        EXPECT_FALSE(editor_state.layer_visible[layer_height]);
        main.menu_item("IShowAll")->trigger();
        EXPECT_TRUE(editor_state.layer_visible[layer_height]);
        // A tool command shows its page and hides the other tool pages.
        main.menu_item("ICreateUnit")->trigger();
        EXPECT_EQ(editor_state.current_tool, 5);
        EXPECT_TRUE(main.tool_buttons[5]->isChecked());
        EXPECT_TRUE(main.PageControl->isTabVisible(3));
        EXPECT_FALSE(main.PageControl->isTabVisible(5));
        EXPECT_EQ(main.PageControl->currentIndex(), 3);
        // The error bar: a refusal blinks ten times and stays; a passing check clears it; "nil" waits.
        last_placement_error = "Cannot create on another object!";
        int red = 0;
        for (int tick = 0; tick < 12; ++tick) {
            main.ErrorTimerTimer();
            if (main.ErrorBar->palette().color(QPalette::Window) == QColor(Qt::red)) ++red;
        }
        EXPECT_EQ(red, 5);
        EXPECT_EQ(main.ErrorPanel->text(), "Last Error: Cannot create on another object!");
        main.ErrorTimerTimer();  // "nil": nothing changes
        EXPECT_EQ(main.ErrorPanel->text(), "Last Error: Cannot create on another object!");
        last_placement_error.clear();
        main.ErrorTimerTimer();
        EXPECT_EQ(main.ErrorPanel->text(), "Last Error: None");
        editor_state.difficulty = 3;
        editor_state.campaign_letters = "Ru";
        editor_state.export_folder = "/new exports";
    });
    EXPECT_EQ(run_editor_main(), -1);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(caption.starts_with(" Vantorra Ed v" + program_version + " - [Mod: testmod Profile: ")) << caption;
    EXPECT_TRUE(caption.ends_with(" - Am medium: No Map Loaded]")) << caption;
    EXPECT_EQ(FEdMain, nullptr);
    // The five values of the close.
    EXPECT_EQ(editor_settings->ReadString("export_bitmaps_path", "?"), "/new exports");
    EXPECT_EQ(editor_settings->ReadString("last_map", "?"), "");
    EXPECT_EQ(editor_settings->ReadInteger("game_difficulty", 0), 3);
    EXPECT_EQ(editor_settings->ReadString("akt_camp", "?"), "Ru");
    EXPECT_EQ(editor_settings->ReadStringW("profile", u"?"), current_profile_path());
    EXPECT_EQ(map_geometry, nullptr);  // the game closed with the window
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(EditorMain, SwitchesGiveAnEightHundredScreenFullScreenStyleFourAndNoSound) {
    set_program_arguments({"-1F", "-S"});
    bool checked = false;
    select_test_mod();
    with_main_window([&](TFEdMain&) {
        checked = true;
        EXPECT_EQ(screen_width, 800);
        EXPECT_EQ(screen_height, 600);
        EXPECT_FALSE(windowed);
        EXPECT_EQ(interface_style, 4);
        EXPECT_TRUE(editor_state.sound_off);
        EXPECT_EQ(sound_system, nullptr);  // never started
    });
    EXPECT_EQ(run_editor_main(), -1);
    EXPECT_TRUE(checked);
}

TEST_F(EditorMain, AScreenNarrowerThan1024EndsWithTheMessageAndExitCode1) {
    set_primary_screen_width_hook([] { return 1000; });
    select_test_mod();
    EXPECT_EQ(run_editor_main(), 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: This program requires display resolution 1024x768 or higher"}));
    EXPECT_EQ(FEdMain, nullptr);
}

// A tool window takes the place stored for it once it is loaded; only what is stored moves.
TEST_F(EditorMain, AToolWindowTakesItsStoredPlace) {
    TEdForm form;
    form.setObjectName("FProbe");
    form.setGeometry(100, 120, 300, 200);
    const QPoint at = form.pos();
    const QSize size = form.size();
    form.Loaded();
    EXPECT_EQ(form.pos(), at);  // nothing stored
    EXPECT_EQ(form.size(), size);
    editor_settings->WriteInteger("FProbeLeft", 250);
    form.Loaded();
    EXPECT_EQ(form.pos(), QPoint(250, at.y()));
    EXPECT_EQ(form.size(), size);
    editor_settings->WriteInteger("FProbeLeft", -10000);
    editor_settings->WriteInteger("FProbeWidth", 500);
    form.Loaded();
    EXPECT_EQ(form.size(), size);
    EXPECT_EQ(form.pos(), QPoint(250, at.y()));
}

}  // namespace
}  // namespace vnta::editor
