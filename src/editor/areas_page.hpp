#pragma once
// The main window's "Areas" page (the first of its bottom pages): the mission's scenario areas in
// the grid SG (visible, name, colour, shortcut, minimap), the detail strip PanArea of the current
// area (its eye, name, colour, shortcut and minimap number) and the buttons Select, Modify, Create,
// Delete, Show All and Hide All. The rules are editor/core/area_edit; the page fills its controls
// (with the updating flag set, so that their change handlers ignore it) and calls them. It
// registers the Areas menu's items that press its buttons and is the editor's area-page refresh.
// Components keep their names as object names, handlers are slots of their names.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <cstdint>

#include "editor/core/editor_menus.hpp"
#include "editor/core/selection.hpp"

class QPainter;

namespace vnta::editor {

class TAreasPage : public QWidget {
    Q_OBJECT
public:
    explicit TAreasPage(QWidget* parent = nullptr);
    ~TAreasPage() override;

    void SetupAreaGrid();
    void RefreshAreaGrid();
    // Writes the five cells of the row of area `row` (1 .. the area count).
    void WriteAreaRow(int32_t row);
    // The colour column's cells: a rectangle filled and outlined in the area's colour, 2 pixels
    // inside the cell.
    void SGDrawCell(QPainter& painter, int32_t column, int32_t row, const QRect& rect) const;
    // The grid's selected row as the areas number it (1 ..), 0 for none.
    int32_t selected_row() const;
    // The buttons' enabled states from the menu refresh's facts.
    void UpdateButtons(const tmenufacts& facts);

    QTableWidget* SG;
    QWidget* PanArea;
    QFrame* PanVisArea;
    QLabel* ImVisArea;
    QLineEdit* EdAreaName;
    QFrame* PanColorArea;
    QComboBox* CBAreaShortcut;
    QComboBox* CBAreaMMap;
    QPushButton* ButSelectArea;
    QPushButton* ButModifyArea;
    QPushButton* ButCreateArea;
    QPushButton* ButDeleteArea;
    QPushButton* ButShowAllAreas;
    QPushButton* ButHideAllAreas;
    bool updating = false;

public slots:
    void SGClick();
    void ButCreateAreaClick();
    void ButDeleteAreaClick();
    void ButShowAllAreasClick();
    void ButHideAllAreasClick();
    void EdAreaNameChange();
    void PanColorAreaClick();
    void CBAreaShortcutChange();
    void CBAreaMMapChange();

public:
    // The mouse-down handlers, with the keys held: none replace, Shift add, Alt subtract, Ctrl toggle.
    void ButSelectAreaMouseDown(tshiftstate shift);
    void ButModifyAreaMouseDown(tshiftstate shift);
    // Alt solo: only this area shown, or all when it alone was.
    void ImVisAreaMouseDown(tshiftstate shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_details(int32_t area);
    void set_grid_row(int32_t row);
};

}  // namespace vnta::editor
