// The mission file commands' forms as a user works them: the new-map dialog's size rules, the
// question dialog's buttons, the open-mission dialog's keys, and, in the running editor, "&Open"
// of Editor1 through the dialog, "Save &As" into a new folder and the wizard's "Load a map".
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>

#include "base/data_files.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/ed_ask.hpp"
#include "editor/fedmain.hpp"
#include "editor/file_forms.hpp"
#include "editor/form_registry.hpp"
#include "editor/mod_forms.hpp"
#include "editor/new_map.hpp"
#include "editor/open_mission.hpp"
#include "editor/save_as.hpp"
#include "editor/wizard.hpp"
#include "editor_fixture.hpp"
#include "save/world_state_hooks.hpp"
#include "world/map_geometry.hpp"
#include "world/mission_state.hpp"

namespace vnta::editor {
namespace {

namespace fs = std::filesystem;

class FileForms : public test::EditorInProcess {
protected:
    void TearDown() override {
        editor_entries = {};
        set_program_arguments({});
        EditorInProcess::TearDown();
    }
    static QRgb preview_pixel(const TFNewMap& form, int x, int y) { return form.ImSize->pixmap().toImage().pixel(x, y); }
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
    // The steps run in turn from the event loop, each until it answers true.
    static void in_turn(std::vector<std::function<bool()>> steps) {
        auto queue = std::make_shared<std::vector<std::function<bool()>>>(std::move(steps));
        whenever([queue] {
            while (!queue->empty() && queue->front()()) queue->erase(queue->begin());
            return queue->empty();
        });
    }
    // Chooses the first entry that begins with `start` in the list of the modal window and
    // presses Enter.
    static void choose(QWidget* modal, const char* start) {
        auto* list = modal->findChild<QListWidget*>("LBMissions");
        list->setFocus();
        const QList<QListWidgetItem*> found = list->findItems(start, Qt::MatchStartsWith);
        ASSERT_FALSE(found.isEmpty()) << start;
        list->setCurrentItem(found.front());
        QTest::keyClick(list, Qt::Key_Return);
    }
};

TEST_F(FileForms, TheNewMapDialogKeepsEvenSizesInItsLimitsAndPicksThemOnThePreview) {
    int before = 0, after = 0;
    editor_entries.new_map_before = [&] { ++before; };
    editor_entries.new_map_after = [&] { ++after; };
    TFNewMap form;
    EXPECT_EQ(form.size(), QSize(490, 340));
    EXPECT_EQ(form.SEdDX->value(), 60);
    EXPECT_EQ(form.SEdDY->value(), 80);
    EXPECT_EQ(form.SEdDX->maximum(), 160);
    EXPECT_EQ(form.SEdDY->maximum(), 200);
    EXPECT_FALSE(form.EdName->isEnabled());
    form.show();
    EXPECT_EQ(before, 1);
    // The preview: 60 wide and 80 x 3 div 4 = 60 high, green on black.
    EXPECT_EQ(preview_pixel(form, 59, 59), qRgb(0, 255, 0));
    EXPECT_EQ(preview_pixel(form, 60, 10), qRgb(0, 0, 0));
    EXPECT_EQ(preview_pixel(form, 10, 60), qRgb(0, 0, 0));
    // Typed 61 becomes 62.
    form.SEdDX->selectAll();
    QTest::keyClicks(form.SEdDX, "61");
    EXPECT_EQ(form.SEdDX->value(), 62);
    // A press at the bottom-right pixel: 160 x 200; with Shift the smaller of the two.
    QTest::mouseClick(form.ImSize, Qt::LeftButton, {}, QPoint(159, 159));
    EXPECT_EQ(form.SEdDX->value(), 160);
    EXPECT_EQ(form.SEdDY->value(), 200);
    QTest::mouseClick(form.ImSize, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 50));
    EXPECT_EQ(form.SEdDX->value(), 52);
    EXPECT_EQ(form.SEdDY->value(), 68);
    EXPECT_EQ(preview_pixel(form, 51, 50), qRgb(0, 255, 0));
    EXPECT_EQ(preview_pixel(form, 51, 51), qRgb(0, 0, 0));
    // With the name disabled "&OK" closes at once.
    QTest::mouseClick(form.ButOK, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(after, 1);
    // With the name enabled it must leave something after the mission names' filter.
    form.EdName->setEnabled(true);
    form.show();
    for (const char* name : {"", "..\\"}) {
        boxes.clear();
        form.EdName->setText(name);
        QTest::mouseClick(form.ButOK, Qt::LeftButton);
        EXPECT_EQ(boxes, (std::vector<std::string>{"Vantorra Ed: Please enter a shortname for the map"})) << name;
        EXPECT_TRUE(form.isVisible());
    }
    form.EdName->setText("Map1");
    QTest::mouseClick(form.ButCancel, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(after, 2);
}

TEST_F(FileForms, TheQuestionShowsAsManyButtonsAsAnswers) {
    TFEdAsk form;
    form.SetQuestion(u"Which one?", 3, u"First", u"Second", u"Third");
    for (QPushButton* b : {form.ButAnswer1, form.ButAnswer2, form.ButAnswer3}) EXPECT_FALSE(b->isHidden());
    form.SetQuestion(u"And now?", 2, u"Yes", u"No", u"");
    EXPECT_FALSE(form.ButAnswer1->isHidden());
    EXPECT_FALSE(form.ButAnswer2->isHidden());
    EXPECT_TRUE(form.ButAnswer3->isHidden());
    EXPECT_EQ(form.PanQuestion->text(), "And now?");
    EXPECT_EQ(form.ButAnswer2->text(), "No");
    EXPECT_EQ(form.ButAnswer1->width(), 289);
    form.show();
    QTest::mouseClick(form.ButAnswer2, Qt::LeftButton);
    EXPECT_EQ(form.answer, 2);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    form.SetQuestion(u"Again", 1, u"Only", u"", u"");
    EXPECT_EQ(form.answer, 1);
}

TEST_F(FileForms, TheOpenDialogGoesDownAndUpWithItsKeysAndOpensTheChosenMission) {
    select_editor_mod("testmod");
    editor_state.current_mission.clear();
    TFOpenMission form;
    std::string group_label, mission_label;
    whenever([&] {
        if (!shown_modal("FOpenMission")) return false;
        EXPECT_EQ(form.ButOpen->text(), "&ChDir");
        EXPECT_FALSE(form.ButNew->isEnabled());
        choose(&form, "_d");  // the group "_default", then "&ChDir"
        group_label = form.CurrentDirLabel->text().toStdString();
        EXPECT_EQ(form.ButOpen->text(), "&Open");
        EXPECT_EQ(form.LBMissions->count(), 2);
        QTest::keyClick(form.LBMissions, Qt::Key_Backspace);  // "Up"
        EXPECT_EQ(form.CurrentDirLabel->text(), "Directory: None Selected");
        EXPECT_EQ(form.LBMissions->currentItem()->text(), "_default");
        QTest::keyClick(form.LBMissions, Qt::Key_Return);
        choose(&form, "E");
        return true;
    });
    exec_modal(&form);
    EXPECT_EQ(group_label, "Directory: _default\\");
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(form.Result, "_default\\Editor1");

    // Shown at the current mission's group nothing is chosen, also after the list takes the focus
    // (which makes its first row current without selecting it); a click on ".." chooses it.
    editor_state.current_mission = "_default\\Editor1";
    bool open_after_focus = true, open_after_click = false;
    whenever([&] {
        if (!shown_modal("FOpenMission")) return false;
        QFocusEvent focus_in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(form.LBMissions, &focus_in);
        open_after_focus = form.ButOpen->isEnabled();
        QListWidgetItem* up = form.LBMissions->item(0);
        QTest::mouseClick(form.LBMissions->viewport(), Qt::LeftButton, {},
                          form.LBMissions->visualItemRect(up).center());
        open_after_click = form.ButOpen->isEnabled() && !form.ButRemove->isEnabled();
        QTest::mouseClick(form.ButCancel, Qt::LeftButton);
        return true;
    });
    exec_modal(&form);
    EXPECT_FALSE(open_after_focus);
    EXPECT_TRUE(open_after_click);
    EXPECT_EQ(form.result(), 2);
}

// "&Open" of Editor1 through its dialog, "Save &As" under a new name, "Save a Cop&y" and the
// wizard's "Load a map", which runs "&Open".
TEST_F(FileForms, TheEditorOpensEditor1SavesItAsACopyAndTheWizardOpensTheOpenDialog) {
    std::string opened_caption, saved_caption, restarted_caption;
    int open_dialogs = 0;
    select_test_mod();
    in_turn({
        [] {
            if (!FEdMain || !FEdMain->isVisible()) return false;
            FEdMain->WizardTimer->stop();
            QTimer::singleShot(0, [] { FEdMain->menu_item("IOpen")->trigger(); });
            return true;
        },
        [] {
            QWidget* modal = shown_modal("FOpenMission");
            if (!modal) return false;
            choose(modal, "_d");
            choose(modal, "E");
            return true;
        },
        [&] {
            if (QApplication::activeModalWidget() || !FEdMain->windowTitle().endsWith("Editor1]")) return false;
            opened_caption = FEdMain->windowTitle().toStdString();
            EXPECT_TRUE(FEdMain->menu_item("ISave")->isEnabled());
            QTimer::singleShot(0, [] { FEdMain->menu_item("ISaveAs")->trigger(); });
            return true;
        },
        [] {
            auto* form = qobject_cast<TFSaveAs*>(shown_modal("FSaveAs"));
            if (!form) return false;
            EXPECT_EQ(form->EdDir->text(), "_default\\");
            EXPECT_FALSE(form->BtnSave->isEnabled());
            QTest::keyClicks(form->EdName, "Copy1");
            QTest::mouseClick(form->BtnSave, Qt::LeftButton);
            return true;
        },
        [&] {
            if (QApplication::activeModalWidget() || !FEdMain->windowTitle().endsWith("Copy1]")) return false;
            saved_caption = FEdMain->windowTitle().toStdString();
            // "&Restart" starts the saved copy, which compiles its script with Editor1's library.
            QTimer::singleShot(0, [] { FEdMain->menu_item("IRestart")->trigger(); });
            return true;
        },
        [&] {
            if (QApplication::activeModalWidget()) return false;
            restarted_caption = FEdMain->windowTitle().toStdString();
            QTimer::singleShot(0, [] { FEdMain->menu_item("Wizard1")->trigger(); });
            return true;
        },
        [] {
            auto* wizard = qobject_cast<TFrmWizard*>(shown_modal("FrmWizard"));
            if (!wizard) return false;
            QTest::mouseClick(wizard->RadioButton1, Qt::LeftButton);
            QTest::mouseClick(wizard->Button2, Qt::LeftButton);
            return true;
        },
        [&] {
            QWidget* modal = shown_modal("FOpenMission");
            if (!modal) return false;
            ++open_dialogs;
            QTest::mouseClick(modal->findChild<QPushButton*>("ButCancel"), Qt::LeftButton);
            return true;
        },
        [] {
            if (QApplication::activeModalWidget()) return false;
            FEdMain->close();
            return true;
        },
    });
    EXPECT_EQ(run_editor_main(), -1);
    EXPECT_TRUE(opened_caption.ends_with("/mods/testmod/Missions/_default\\Editor1]")) << opened_caption;
    EXPECT_TRUE(saved_caption.ends_with("/mods/testmod/Missions/_default\\Copy1]")) << saved_caption;
    EXPECT_EQ(restarted_caption, saved_caption);
    EXPECT_EQ(open_dialogs, 1);
    const fs::path copy = game_ / "mods" / "testmod" / "Missions" / "_default" / "Copy1";
    for (const char* file : {"description.txt", "map.txt", "map.bin", "nodes.bin", "sources.txt", "libarysources.txt",
                             "main.src", "old tests.src", "texts.txt"})
        EXPECT_TRUE(fs::exists(copy / file)) << file;
    EXPECT_EQ(editor_settings->ReadString("last_map", "?"), "_default\\Copy1");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A unit the world state refuses is named in a box that does not wait.
TEST_F(FileForms, ARefusedUnitIsShownInABoxThatDoesNotWait) {
    install_file_forms();
    ASSERT_TRUE(world_state_hooks.unit_refused);
    world_state_hooks.unit_refused(u"Load error! Unit 7: no room", u"load_unit");
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "UnitRefusedBox" && w->isVisible()) box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->text(), "Load error! Unit 7: no room");
    EXPECT_EQ(box->windowTitle(), "load_unit");
    box->close();
    clear_file_forms();
    EXPECT_FALSE(world_state_hooks.unit_refused);
}

}  // namespace
}  // namespace vnta::editor
