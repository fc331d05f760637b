// The areas page on Qt's offscreen platform, over a small test map: the grid and the detail strip
// as the areas are, and the buttons, the eye, the name, the colour and the shortcut as a user works
// them, with the keys held on the presses.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <string>

#include "../editor/edit_world.hpp"
#include "editor/areas_page.hpp"
#include "editor/core/area_edit.hpp"
#include "editor/core/editor_dialogs.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/undo.hpp"
#include "editor/qt_text.hpp"

namespace vnta::editor {
namespace {

using test::HexSet;
using test::selected_hexes;

// Each test gets a fresh 12 x 12 map and a page built over it. The helpers work the page's own
// widgets with mouse events, and the tests then compare the grid's text with the area data behind
// it, so both sides of an action are checked. Rows and areas are numbered from 1 here.
class AreasPageTest : public ::testing::Test {
protected:
    AreasPageTest() : world_(12, 12) {
        page_ = std::make_unique<TAreasPage>();
        page_->resize(520, 170);
        // Qt reports a child widget as visible only when its ancestors are shown, so the isVisible
        // checks on the strip and the eye depend on this.
        page_->show();
    }
    ~AreasPageTest() override {
        page_.reset();
        // A test's hook may capture its local variables by reference, so it must not stay
        // installed once the test has ended.
        editor_dialog_hooks = {};
    }

    void select(const HexSet& hexes) {
        clear_selection();
        // The selection was emptied first, so adding hex by hex leaves exactly the given set.
        for (const auto& [x, y] : hexes) set_hex_selection(x, y, selection_add);
        mirror_selection_to_nodes();
    }
    std::string cell(int row, int column) const {
        const QTableWidgetItem* item = page_->SG->item(row - 1, column);
        return item ? item->text().toStdString() : "<none>";
    }
    // The area's hexes on the map.
    static HexSet members(int32_t n) {
        // The whole map is asked, not just the hexes a test expects, so a stray member makes the
        // comparison fail too.
        HexSet out;
        for_each_hex_xy([&out, n](int32_t x, int32_t y, thex&) {
            if (hex_in_area(n, x, y)) out.emplace(x, y);
        });
        return out;
    }
    void click_row(int row) {
        // The rectangle is in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the table itself.
        const QRect r = page_->SG->visualItemRect(page_->SG->item(row - 1, 1));
        QTest::mouseClick(page_->SG->viewport(), Qt::LeftButton, {}, r.center());
    }
    void create(int times = 1) {
        for (int k = 0; k < times; ++k) QTest::mouseClick(page_->ButCreateArea, Qt::LeftButton);
    }

    // Declared before the page, so the map exists before the page is made and outlives it.
    test::EditWorld world_;
    std::unique_ptr<TAreasPage> page_;
};

TEST_F(AreasPageTest, CreateFillsTheGridAndTheDetailsFromTheSelection) {
    EXPECT_EQ(page_->SG->rowCount(), 1);  // no area: one empty row
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_FALSE(page_->PanArea->isVisible());
    EXPECT_EQ(page_->SG->horizontalHeaderItem(3)->text(), "Shortcut");
    EXPECT_EQ(page_->SG->columnWidth(1), 135);
    EXPECT_EQ(page_->CBAreaMMap->count(), 11);
    select({{4, 4}, {5, 4}});
    create();
    ASSERT_EQ(area_count, 1);
    EXPECT_EQ(page_->SG->rowCount(), 1);
    EXPECT_EQ(cell(1, 0), "Yes");
    EXPECT_EQ(cell(1, 1), "Area01");
    EXPECT_EQ(cell(1, 3), "1");
    EXPECT_EQ(cell(1, 4), "0");
    EXPECT_TRUE(page_->PanArea->isVisible());
    EXPECT_EQ(page_->EdAreaName->text(), "Area01");
    EXPECT_EQ(page_->CBAreaShortcut->currentText(), "1");
    EXPECT_EQ(members(1), (HexSet{{4, 4}, {5, 4}}));
    EXPECT_NE(hex_rows[4][4].mixed_area_colour, 0);  // the colours were mixed
    // The colour cell is painted in the area's colour.
    const QImage shot = page_->SG->viewport()->grab().toImage();
    const QPoint centre = page_->SG->visualItemRect(page_->SG->item(0, 2)).center();
    // The area's colour keeps red in its lowest byte: 0x332211 is red 0x11, green 0x22, blue 0x33.
    const uint32_t c = areas[1]->colour;
    EXPECT_EQ(shot.pixelColor(centre), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    // The Areas menu's item presses the button.
    ASSERT_TRUE(run_editor_command("ICreateArea"));
    EXPECT_EQ(area_count, 2);
    EXPECT_EQ(page_->selected_row(), 2);
    // The fifty-first is not made.
    create(60);
    // Two areas existed, so 48 of the 60 clicks make one and the last 12 change nothing.
    EXPECT_EQ(area_count, 50);
    EXPECT_EQ(page_->SG->rowCount(), 50);
    EXPECT_EQ(cell(50, 1), "Area50");
    EXPECT_EQ(cell(11, 3), " ");  // ten shortcuts taken: the eleventh has none
}

TEST_F(AreasPageTest, ShortcutsMoveBetweenAreasAndTheGridFollows) {
    select({{4, 4}});
    create(5);
    click_row(2);
    EXPECT_EQ(active_area, 2);
    page_->CBAreaShortcut->setCurrentIndex(2);  // "3", held by area 3
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand after the index is set.
    emit page_->CBAreaShortcut->activated(2);
    EXPECT_EQ(areas[2]->shortcut, '3');
    EXPECT_EQ(areas[3]->shortcut, ' ');
    EXPECT_EQ(cell(2, 3), "3");
    EXPECT_EQ(cell(3, 3), " ");
    // '3' held by area 5 moves to area 2.
    set_area_shortcut(5, '3');
    // The shortcut was changed past the page, so the grid has to be refreshed before the row is
    // clicked again.
    page_->RefreshAreaGrid();
    click_row(2);
    page_->CBAreaShortcut->setCurrentIndex(2);
    emit page_->CBAreaShortcut->activated(2);
    EXPECT_EQ(areas[2]->shortcut, '3');
    EXPECT_EQ(areas[5]->shortcut, ' ');
    EXPECT_EQ(cell(5, 3), " ");
    page_->CBAreaShortcut->setCurrentIndex(10);  // "No"
    emit page_->CBAreaShortcut->activated(10);
    EXPECT_EQ(areas[2]->shortcut, ' ');
    // This table is indexed by the digit and holds the area's number; 0 means that no area has the
    // digit.
    EXPECT_EQ(area_shortcuts[3], 0);
    // The minimap number.
    page_->CBAreaMMap->setCurrentIndex(7);
    emit page_->CBAreaMMap->activated(7);
    EXPECT_EQ(areas[2]->minimap, 7);
    EXPECT_EQ(cell(2, 4), "7");
    // A new name, and an empty one, are accepted.
    page_->EdAreaName->clear();
    QTest::keyClicks(page_->EdAreaName, "Bridge");
    EXPECT_EQ(areas[2]->name, "Bridge");
    EXPECT_EQ(cell(2, 1), "Bridge");
    page_->EdAreaName->clear();
    EXPECT_EQ(areas[2]->name, "");
    EXPECT_EQ(cell(2, 1), "");
}

TEST_F(AreasPageTest, DeleteMovesToTheNewLastAndTheOnlyOneHidesTheStrip) {
    select({{4, 4}});
    create(3);
    // The newest area is the active one, so the first delete takes area 3.
    ASSERT_EQ(active_area, 3);
    QTest::mouseClick(page_->ButDeleteArea, Qt::LeftButton);
    EXPECT_EQ(area_count, 2);
    EXPECT_EQ(active_area, 2);
    EXPECT_EQ(page_->selected_row(), 2);
    EXPECT_EQ(page_->EdAreaName->text(), "Area02");
    QTest::mouseClick(page_->ButDeleteArea, Qt::LeftButton);
    QTest::mouseClick(page_->ButDeleteArea, Qt::LeftButton);
    EXPECT_EQ(area_count, 0);
    EXPECT_EQ(active_area, 0);
    EXPECT_FALSE(page_->PanArea->isVisible());
    EXPECT_EQ(page_->SG->rowCount(), 1);
    EXPECT_EQ(cell(1, 1), "");
    QTest::mouseClick(page_->ButDeleteArea, Qt::LeftButton);  // nothing left: nothing happens
    EXPECT_EQ(area_count, 0);
}

TEST_F(AreasPageTest, SelectAndModifyTakeTheKeysHeldOnThePress) {
    select({{4, 4}, {5, 4}, {6, 4}});
    create();
    select({{6, 4}, {7, 4}});
    QTest::mousePress(page_->ButSelectArea, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseRelease(page_->ButSelectArea, Qt::LeftButton, Qt::ControlModifier);
    // The area holds x 4, 5 and 6 and the selection 6 and 7: the shared 6 drops out, 4 and 5 come
    // in, and 7 stays.
    EXPECT_EQ(selected_hexes(), (HexSet{{4, 4}, {5, 4}, {7, 4}}));  // Ctrl flips the area's hexes
    EXPECT_EQ(newest_undo_caption(), "Select Area");
    test::expect_nodes_mirror_selection();
    QTest::mouseClick(page_->ButSelectArea, Qt::LeftButton);  // no key: replaced
    EXPECT_EQ(selected_hexes(), (HexSet{{4, 4}, {5, 4}, {6, 4}}));
    // Modify with Alt: the selected hexes leave the area, the selection stays.
    select({{5, 4}, {8, 8}});
    const size_t steps = edit_state.undo_list.size();
    QTest::mouseClick(page_->ButModifyArea, Qt::LeftButton, Qt::AltModifier);
    // Only (5, 4) leaves; (8, 8) was selected but was no member, so it has no effect.
    EXPECT_EQ(members(1), (HexSet{{4, 4}, {6, 4}}));
    EXPECT_EQ(selected_hexes(), (HexSet{{5, 4}, {8, 8}}));
    // Changing an area's hexes adds no undo step, unlike selecting from an area, which does.
    EXPECT_EQ(edit_state.undo_list.size(), steps);
    QTest::mouseClick(page_->ButModifyArea, Qt::LeftButton, Qt::ShiftModifier);
    // Shift adds the selection to what the area still held: {4, 6} with {5, 8} gives all four
    // hexes.
    EXPECT_EQ(members(1), (HexSet{{4, 4}, {5, 4}, {6, 4}, {8, 8}}));
    QTest::mouseClick(page_->ButModifyArea, Qt::LeftButton);  // replace: the area is the selection
    EXPECT_EQ(members(1), (HexSet{{5, 4}, {8, 8}}));
}

TEST_F(AreasPageTest, TheEyeShowAllHideAllAndTheColour) {
    select({{4, 4}});
    create(3);
    click_row(2);
    QTest::mouseClick(page_->ImVisArea, Qt::LeftButton);
    EXPECT_FALSE(areas[2]->visible);
    EXPECT_FALSE(page_->ImVisArea->isVisible());
    EXPECT_EQ(cell(2, 0), "");
    // The eye's picture is hidden by now, so the click goes to its panel. With Alt it shows this
    // area and hides the other two.
    QTest::mouseClick(page_->PanVisArea, Qt::LeftButton, Qt::AltModifier);  // solo
    EXPECT_TRUE(areas[2]->visible);
    EXPECT_FALSE(areas[1]->visible);
    EXPECT_FALSE(areas[3]->visible);
    QTest::mouseClick(page_->ButShowAllAreas, Qt::LeftButton);
    EXPECT_TRUE(areas[1]->visible && areas[3]->visible);
    QTest::mouseClick(page_->ButHideAllAreas, Qt::LeftButton);
    EXPECT_FALSE(areas[1]->visible || areas[2]->visible || areas[3]->visible);
    // All three areas contain this hex, so a mixed colour of 0 shows that hidden areas add nothing
    // to the mix.
    EXPECT_EQ(hex_rows[4][4].mixed_area_colour, 0);
    // The colour dialog: cancelled nothing changes, accepted the area takes the colour.
    const uint32_t before = areas[2]->colour;
    uint32_t offered = 0;
    // Stands in for the colour dialog: it gets the colour to start from, and an empty result means
    // the user cancelled.
    editor_dialog_hooks.colour = [&offered](uint32_t colour) -> std::optional<uint32_t> {
        offered = colour;
        return std::nullopt;
    };
    QTest::mouseClick(page_->PanColorArea, Qt::LeftButton);
    EXPECT_EQ(areas[2]->colour, before);
    // The dialog side has red in the high byte, so the outer two bytes change places and green
    // stays: 0x332211 is offered as 0x112233.
    EXPECT_EQ(offered, ((before & 0xFF) << 16) | (before & 0xFF00) | (before >> 16));  // as 0xRRGGBB
    editor_dialog_hooks.colour = [](uint32_t) -> std::optional<uint32_t> { return 0x112233; };
    QTest::mouseClick(page_->PanColorArea, Qt::LeftButton);
    EXPECT_EQ(areas[2]->colour, 0x332211u);
    EXPECT_EQ(page_->PanColorArea->palette().color(QPalette::Window), QColor(0x11, 0x22, 0x33));
}

TEST_F(AreasPageTest, TheButtonsFollowTheMenuFacts) {
    // Facts as first constructed, with nothing selected and no current area, must leave all six
    // buttons off.
    tmenufacts facts;
    page_->UpdateButtons(facts);
    for (QPushButton* b : {page_->ButCreateArea, page_->ButSelectArea, page_->ButModifyArea, page_->ButDeleteArea,
                           page_->ButShowAllAreas, page_->ButHideAllAreas})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    facts.some_selected = true;
    facts.area_current = true;
    facts.some_area_hidden = true;
    page_->UpdateButtons(facts);
    EXPECT_TRUE(page_->ButCreateArea->isEnabled());
    EXPECT_TRUE(page_->ButModifyArea->isEnabled());
    EXPECT_TRUE(page_->ButShowAllAreas->isEnabled());
    // Show all and Hide all depend on different facts: a hidden area alone enables only the first.
    EXPECT_FALSE(page_->ButHideAllAreas->isEnabled());
    // The selection is still set, so it is the full count of 50 alone that turns Create off.
    facts.area_count = 50;
    page_->UpdateButtons(facts);
    EXPECT_FALSE(page_->ButCreateArea->isEnabled());
    // The page is the editor's area refresh while it exists.
    ASSERT_TRUE(editor_entries.refresh_area_page);
    // Destroying the page must withdraw both its refresh entry and its command, or they would
    // reach a page that is gone. The fixture's later reset of the empty pointer does nothing.
    page_.reset();
    EXPECT_FALSE(editor_entries.refresh_area_page);
    EXPECT_FALSE(editor_command_registered("ICreateArea"));
}

}  // namespace
}  // namespace vnta::editor
