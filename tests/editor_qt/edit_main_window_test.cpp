// The edit commands in the running editor's main window: the Selection and Edit items with their
// undo steps and captions, the areas page on its first page, and the undo lists that a new map
// and an opened mission empty.
#include <QAction>

#include "editor/areas_page.hpp"
#include "editor/core/edit_state.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/fedmain.hpp"
#include "editor/mod_forms.hpp"
#include "editor_fixture.hpp"
#include "save/game_start.hpp"
#include "world/areas.hpp"
#include "world/map_geometry.hpp"

namespace vnta::editor {
namespace {

class EditMainWindow : public test::EditorInProcess {
protected:
    void SetUp() override {
        EditorInProcess::SetUp();
        set_program_arguments({"-S"});
    }
    void TearDown() override {
        set_program_arguments({});
        EditorInProcess::TearDown();
    }
};

int32_t selected_count() {
    int32_t n = 0;
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; ++y)
        for (int32_t x = map_geometry->hex_first_col[size_t(y)]; x <= map_geometry->hex_last_col[size_t(y)]; ++x)
            n += hex_rows[y][x].selection & 1;
    return n;
}

TEST_F(EditMainWindow, UndoAfterANewMapOrAnOpenIsDisabledAndChangesNothing) {
    bool checked = false;
    whenever([] {
        auto* picker = qobject_cast<TFrmSelectMod*>(shown_modal("FrmSelectMod"));
        if (!picker) return false;
        picker->ModBox->setCurrentIndex(picker->ModBox->findText("Test Mod"));
        QTest::mouseClick(picker->LaunchButton, Qt::LeftButton);
        return true;
    });
    whenever([&checked]() -> bool {
        if (!FEdMain || !FEdMain->isVisible()) return false;
        TFEdMain& main = *FEdMain;
        checked = true;
        QAction* undo = main.menu_item("IUndo");
        // The start-up's empty map: nothing to undo; the edit state's start values.
        EXPECT_FALSE(undo->isEnabled());
        EXPECT_EQ(editor_state.current_tool, 1);
        EXPECT_TRUE(edit_state.undo_list.empty());
        main.menu_item("ISelectAll")->trigger();
        EXPECT_EQ(selected_count(), 60 * 60);
        EXPECT_TRUE(undo->isEnabled());
        EXPECT_EQ(undo->text().toStdString(), "&Undo Select All");
        EXPECT_FALSE(main.menu_item("ISelectAll")->isEnabled());
        // The areas page's "Create" over that selection adds a row (the page works once a mission
        // is open, as the open command leaves it).
        editor_state.current_mission = "_default\\Editor1";
        main.UpdateMapControls();
        EXPECT_EQ(main.AreasPage, main.PageControl->widget(0)->findChild<TAreasPage*>());
        EXPECT_EQ(main.AreasPage->parentWidget(), main.PageControl->widget(0));
        EXPECT_TRUE(main.AreasPage->ButCreateArea->isEnabled());
        main.AreasPage->ButCreateArea->click();
        EXPECT_EQ(area_count, 1);
        EXPECT_EQ(main.AreasPage->SG->item(0, 1)->text().toStdString(), "Area01");
        EXPECT_TRUE(main.menu_item("IDeleteArea")->isEnabled());
        // A new map (the game closed, an empty map started, as the new-map command does): the
        // old map's steps are gone, and so are its areas from the page.
        close_game();
        start_empty_map(30, 20);
        main.update_editor_menus();
        EXPECT_FALSE(undo->isEnabled());
        EXPECT_EQ(undo->text().toStdString(), "&Undo");
        undo->trigger();
        EXPECT_EQ(selected_count(), 0);
        EXPECT_EQ(main.AreasPage->SG->item(0, 1)->text().toStdString(), "");
        // An opened mission likewise.
        main.menu_item("ISelectAll")->trigger();
        EXPECT_TRUE(undo->isEnabled());
        start_mission("__Am\\01");
        main.update_editor_menus();
        EXPECT_FALSE(undo->isEnabled());
        const int32_t loaded = selected_count();
        undo->trigger();
        EXPECT_EQ(selected_count(), loaded);
        editor_state.current_mission.clear();
        main.close();
        return true;
    });
    EXPECT_EQ(run_editor_main(), -1);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
}  // namespace vnta::editor
