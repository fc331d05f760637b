/*
 * Builds the grid of areas with its detail strip and buttons, and turns clicks, presses and typing
 * into calls on the area functions and on the areas themselves. Grid rows count from 0 while areas
 * count from 1, so conversions happen at the edge of the grid. Handlers that change what the map
 * shows end in RefreshAreaGrid, which rewrites the rows and has the hex colours mixed again. The
 * strip is filled by show_details, reached through SGClick, which also makes the selected row the
 * active area. The updating flag is raised while code moves the grid row or fills the strip, so
 * that those signals are not taken for the user's.
 */
#include "editor/areas_page.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <string>

#include "editor/core/area_edit.hpp"
#include "editor/core/editor_dialogs.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_view_state.hpp"
#include "editor/editor_glyphs.hpp"
#include "editor/editor_main.hpp"
#include "editor/qt_text.hpp"
#include "platform/text_encoding.hpp"
#include "world/areas.hpp"

namespace vnta::editor {

namespace {

constexpr int column_count = 5;
constexpr int column_widths[column_count] = {40, 135, 30, 50, 50};
constexpr const char* column_titles[column_count] = {"Visible", "Name", "Color", "Shortcut", "Minimap"};

// Area colours hold red in the lowest byte, so 0x000080FF becomes red 255, green 128, blue 0.
QColor qt_colour(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Each held key adds its own flag, so Shift with Ctrl gives both; selection_mode_from_shift later
// turns the set into one mode.
tshiftstate shift_of(Qt::KeyboardModifiers modifiers) {
    tshiftstate shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= shift_key;
    if (modifiers & Qt::AltModifier) shift |= shift_alt;
    if (modifiers & Qt::ControlModifier) shift |= shift_ctrl;
    return shift;
}

// The grid's colour column is drawn by the page.
class TAreaCellDelegate : public QStyledItemDelegate {
public:
    // The page is the delegate's QObject parent and so deletes it. The parent parameter is not
    // const, hence the cast; painting itself goes through the const pointer.
    explicit TAreaCellDelegate(const TAreasPage* page) : QStyledItemDelegate(const_cast<TAreasPage*>(page)), page_(page) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The base paints background and selection first, and the colour rectangle goes on top;
        // the other way round it would be covered.
        QStyledItemDelegate::paint(painter, option, index);
        page_->SGDrawCell(*painter, index.column(), index.row() + 1, option.rect);
    }

private:
    const TAreasPage* page_;
};

// The shortcut combo's item of a character: 0..8 for '1'..'9', 9 for '0', 10 ("No") for a blank.
int shortcut_item(char c) {
    if (c >= '1' && c <= '9') return c - '1';
    return c == '0' ? 9 : 10;
}

}  // namespace

TAreasPage::TAreasPage(QWidget* parent) : QWidget(parent) {
    setObjectName("AreasPage");
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    auto* left = new QVBoxLayout();
    left->setSpacing(2);
    SG = new QTableWidget(this);
    SG->setObjectName("SG");
    SG->setItemDelegate(new TAreaCellDelegate(this));
    // As wide as its columns and a scroll bar; the titles in a small font so that they fit.
    int grid_width = 2 * SG->frameWidth() + SG->verticalScrollBar()->sizeHint().width();
    // The fixed width comes from column_widths, the same array SetupAreaGrid applies, so a changed
    // width reaches the grid and the strip below it together.
    for (const int w : column_widths) grid_width += w;
    SG->setFixedWidth(grid_width);
    QFont small = SG->horizontalHeader()->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    SG->horizontalHeader()->setFont(small);
    SG->setFont(small);
    left->addWidget(SG, 1);

    PanArea = new QWidget(this);
    PanArea->setObjectName("PanArea");
    auto* strip = new QHBoxLayout(PanArea);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(4);
    PanVisArea = new QFrame(PanArea);
    PanVisArea->setObjectName("PanVisArea");
    PanVisArea->setFrameShape(QFrame::Panel);
    PanVisArea->setFrameShadow(QFrame::Sunken);
    PanVisArea->setFixedSize(28, 22);
    ImVisArea = new QLabel(PanVisArea);
    ImVisArea->setObjectName("ImVisArea");
    ImVisArea->setPixmap(eye_glyph(true));
    ImVisArea->setGeometry(4, 4, 20, 14);
    // The eye label lies on the sunken frame and is hidden for a hidden area. Both are filtered:
    // the label gets the press while the eye shows, the frame when it does not.
    PanVisArea->installEventFilter(this);
    ImVisArea->installEventFilter(this);
    strip->addWidget(PanVisArea);
    EdAreaName = new QLineEdit(PanArea);
    EdAreaName->setObjectName("EdAreaName");
    strip->addWidget(EdAreaName, 1);
    PanColorArea = new QFrame(PanArea);
    PanColorArea->setObjectName("PanColorArea");
    PanColorArea->setFrameShape(QFrame::Panel);
    PanColorArea->setFrameShadow(QFrame::Raised);
    PanColorArea->setFixedSize(30, 22);
    PanColorArea->setAutoFillBackground(true);
    PanColorArea->setToolTip("Color of the area in EDITOR");
    PanColorArea->installEventFilter(this);
    strip->addWidget(PanColorArea);
    CBAreaShortcut = new QComboBox(PanArea);
    CBAreaShortcut->setObjectName("CBAreaShortcut");
    // The item order is what shortcut_item and CBAreaShortcutChange count on: items 0 to 8 are '1'
    // to '9', 9 is '0' and 10 is no shortcut.
    for (const char* item : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "No"}) CBAreaShortcut->addItem(item);
    strip->addWidget(CBAreaShortcut);
    CBAreaMMap = new QComboBox(PanArea);
    CBAreaMMap->setObjectName("CBAreaMMap");
    CBAreaMMap->setToolTip("Area on minimap");
    strip->addWidget(CBAreaMMap);
    PanArea->setFixedWidth(grid_width);
    left->addWidget(PanArea);
    root->addLayout(left);

    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(2);
    auto button = [this, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFixedWidth(72);
        buttons->addWidget(b);
        return b;
    };
    ButSelectArea = button("ButSelectArea", "Select");
    ButModifyArea = button("ButModifyArea", "Modify");
    ButCreateArea = button("ButCreateArea", "Create");
    ButDeleteArea = button("ButDeleteArea", "Delete");
    ButShowAllAreas = button("ButShowAllAreas", "Show All");
    ButHideAllAreas = button("ButHideAllAreas", "Hide All");
    buttons->addStretch(1);
    root->addLayout(buttons);
    root->addStretch(1);
    // Select and Modify act on the press, with the keys held then.
    ButSelectArea->installEventFilter(this);
    ButModifyArea->installEventFilter(this);

    // Wraps a member handler in a slot without arguments that runs it through run_handler. Qt
    // drops the signal's own arguments, such as the checked flag or the combo index, so handlers
    // read the controls instead.
    auto guarded = [this](void (TAreasPage::*handler)()) { return [this, handler] { run_handler([&] { (this->*handler)(); }); }; };
    connect(ButCreateArea, &QPushButton::clicked, this, guarded(&TAreasPage::ButCreateAreaClick));
    connect(ButDeleteArea, &QPushButton::clicked, this, guarded(&TAreasPage::ButDeleteAreaClick));
    connect(ButShowAllAreas, &QPushButton::clicked, this, guarded(&TAreasPage::ButShowAllAreasClick));
    connect(ButHideAllAreas, &QPushButton::clicked, this, guarded(&TAreasPage::ButHideAllAreasClick));
    // textChanged is also emitted when show_details sets the text, so EdAreaNameChange has to test
    // the updating flag itself.
    connect(EdAreaName, &QLineEdit::textChanged, this, guarded(&TAreasPage::EdAreaNameChange));
    // The combos' changes by the user only, as their fills by the page are no changes.
    connect(CBAreaShortcut, &QComboBox::activated, this, guarded(&TAreasPage::CBAreaShortcutChange));
    connect(CBAreaMMap, &QComboBox::activated, this, guarded(&TAreasPage::CBAreaMMapChange));
    // Fires for the keyboard as well as the mouse, and for setCurrentCell from code, which the
    // flag filters out. Code that moves the row therefore calls SGClick itself when it wants the
    // strip filled.
    connect(SG, &QTableWidget::currentCellChanged, this, [this] {
        if (!updating) run_handler([this] { SGClick(); });
    });

    // The columns must exist before RefreshAreaGrid writes cells into them.
    SetupAreaGrid();
    RefreshAreaGrid();
    editor_entries.refresh_area_page = [this] { RefreshAreaGrid(); };
    register_editor_command("ICreateArea", [this] { ButCreateAreaClick(); });
    register_editor_command("IDeleteArea", [this] { ButDeleteAreaClick(); });
    register_editor_command("IShowAllAreas", [this] { ButShowAllAreasClick(); });
    register_editor_command("IHideAllAreas", [this] { ButHideAllAreasClick(); });
}

TAreasPage::~TAreasPage() {
    // The hook and the four commands hold lambdas that captured this page, so they are cleared
    // before it goes; a later call would reach a destroyed object.
    editor_entries.refresh_area_page = nullptr;
    for (const char* name : {"ICreateArea", "IDeleteArea", "IShowAllAreas", "IHideAllAreas"})
        register_editor_command(name, nullptr);
}

void TAreasPage::SetupAreaGrid() {
    CBAreaMMap->clear();
    // Item k carries the number k, so CBAreaMMapChange can store the item index as the minimap
    // number.
    for (int k = 0; k <= 10; ++k) CBAreaMMap->addItem(QString::number(k));
    SG->setColumnCount(column_count);
    for (int c = 0; c < column_count; ++c) {
        SG->setHorizontalHeaderItem(c, new QTableWidgetItem(column_titles[c]));
        SG->setColumnWidth(c, column_widths[c]);
    }
    SG->verticalHeader()->hide();
    SG->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SG->verticalHeader()->setDefaultSectionSize(15);
    SG->horizontalHeader()->setStretchLastSection(false);
    SG->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG->setSelectionMode(QAbstractItemView::SingleSelection);
    SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // At least one row is kept, so without areas the grid shows a single blank row.
    SG->setRowCount(area_count > 0 ? area_count : 1);
}

// A row without an area gets five empty texts, which is how the lone row is blanked after the last
// area is gone. The colour cell's text is empty in either case, as SGDrawCell paints it.
void TAreasPage::WriteAreaRow(int32_t row) {
    const tarea* a = area_by_number(row);
    const QString cells[column_count] = {
        a && a->visible ? "Yes" : "",
        a ? qt_latin1(a->name) : "",
        "",
        a ? QString(QChar(static_cast<unsigned char>(a->shortcut))) : "",
        a ? QString::number(a->minimap) : "",
    };
    for (int c = 0; c < column_count; ++c) {
        QTableWidgetItem* item = SG->item(row - 1, c);
        // Cells have no item until first written, as after the row count grew; later calls reuse
        // the item and only change its text.
        if (!item) SG->setItem(row - 1, c, item = new QTableWidgetItem());
        item->setText(cells[c]);
    }
}

void TAreasPage::SGDrawCell(QPainter& painter, int32_t column, int32_t row, const QRect& rect) const {
    if (column != 2) return;
    const tarea* a = area_by_number(row);
    if (!a) return;
    const QColor colour = qt_colour(a->colour);
    painter.save();
    painter.setPen(colour);
    painter.setBrush(colour);
    // With a pen one pixel wide drawRect covers one pixel more than the rectangle's size, hence 3
    // on the right and bottom against 2 on the left and top. In a cell 29 wide the adjusted width
    // is 24, drawn as 25, which leaves 2 on either side.
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
    painter.restore();
}

int32_t TAreasPage::selected_row() const { return SG->currentRow() >= 0 ? SG->currentRow() + 1 : 0; }

// Moves the current row without running SGClick. The earlier flag is restored rather than cleared,
// because RefreshAreaGrid calls this in the middle of its own update.
void TAreasPage::set_grid_row(int32_t row) {
    const bool was = updating;
    updating = true;
    SG->setCurrentCell(row - 1, 0);
    updating = was;
}

void TAreasPage::RefreshAreaGrid() {
    // Changing the row count can move the current cell; without the flag that would run SGClick
    // and change active_area in mid-refresh.
    updating = true;
    if (area_count > 0) {
        SG->setRowCount(area_count);
        for (int32_t row = 1; row <= area_count; ++row) WriteAreaRow(row);
    } else {
        SG->setRowCount(1);
        WriteAreaRow(1);  // emptied
    }
    // Without a valid active area the strip is hidden, as there is nothing to edit, and the first
    // row becomes current while active_area stays as it is.
    if (area_by_number(active_area)) {
        PanArea->show();
        set_grid_row(active_area);
    } else {
        PanArea->hide();
        set_grid_row(1);
    }
    updating = false;
    // The colour cells are painted straight from the areas and a new colour changes no item, so
    // the view would not repaint them by itself.
    SG->viewport()->update();
    // Updates the map's side as well: each refresh of the grid mixes the hex colours again and
    // calls the after_edit entry.
    refresh_area_marks();
}

// Fills the strip from the area and does nothing for a number without one. The flag keeps the
// setText call from coming back as an edit of the name.
void TAreasPage::show_details(int32_t area) {
    const tarea* a = area_by_number(area);
    if (!a) return;
    const bool was = updating;
    updating = true;
    ImVisArea->setVisible(a->visible);
    EdAreaName->setText(qt_latin1(a->name));
    // The combo ends at 10, so a larger stored number is shown as 0; the area keeps its value
    // until the user picks an item.
    CBAreaMMap->setCurrentIndex(a->minimap <= 10 ? a->minimap : 0);
    CBAreaShortcut->setCurrentIndex(shortcut_item(a->shortcut));
    QPalette colours = PanColorArea->palette();
    colours.setColor(QPalette::Window, qt_colour(a->colour));
    PanColorArea->setPalette(colours);
    updating = was;
}

// Makes the selected row the active area, which Select, Modify and Delete then work on. On the
// blank row of an empty grid it returns at once and leaves active_area and the hidden strip alone.
void TAreasPage::SGClick() {
    const int32_t row = selected_row();
    if (!area_by_number(row)) return;
    active_area = row;
    show_details(row);
    PanArea->show();
}

void TAreasPage::ButCreateAreaClick() {
    const int32_t n = new_area();
    // 0 means that the maximum number of areas is reached and nothing was made.
    if (n == 0) return;
    RefreshAreaGrid();
    // set_grid_row raises no click, so SGClick follows to fill the strip with the new area's
    // values.
    set_grid_row(n);
    SGClick();
}

void TAreasPage::ButDeleteAreaClick() {
    if (!area_by_number(active_area)) return;
    delete_current_area();
    RefreshAreaGrid();
    // The last row becomes current whichever area was deleted, and SGClick makes it the active
    // one. With no area left this is the blank row, and the strip stays hidden.
    set_grid_row(area_count > 0 ? area_count : 1);
    SGClick();
}

// Changes the selection and no area, so the grid needs no refresh.
void TAreasPage::ButSelectAreaMouseDown(tshiftstate shift) {
    select_area_into_selection(selection_mode_from_shift(shift));
}

void TAreasPage::ButModifyAreaMouseDown(tshiftstate shift) {
    if (!area_by_number(active_area)) return;
    combine_selection_with_area(selection_mode_from_shift(shift));
    // The area's hexes have changed, and the colours mixed into the map with them.
    RefreshAreaGrid();
}

void TAreasPage::ButShowAllAreasClick() {
    show_all_areas(true);
    RefreshAreaGrid();
    // The refresh rewrites the rows but not the eye in the strip; SGClick brings it up to date.
    SGClick();
}

void TAreasPage::ButHideAllAreasClick() {
    show_all_areas(false);
    RefreshAreaGrid();
    SGClick();
}

void TAreasPage::ImVisAreaMouseDown(tshiftstate shift) {
    const int32_t row = selected_row();
    if (row < 1 || !area_by_number(row)) return;
    toggle_area_visibility(row, (shift & shift_alt) != 0);
    // Read back from the area rather than inverted, because with Alt the area may stay visible
    // while others change.
    ImVisArea->setVisible(area_by_number(row)->visible);
    // A solo press can change the visibility of other areas too, so all rows are rewritten.
    RefreshAreaGrid();
}

void TAreasPage::EdAreaNameChange() {
    // show_details sets the text of the newly selected area; taking that for typing would report
    // an edit that nobody made.
    if (updating) return;
    tarea* a = area_by_number(selected_row());
    if (!a) return;
    a->name = platform::wide_to_ansi(engine_text(EdAreaName->text()));
    // A name alters no hex, so the full refresh is skipped. after_edit, which that refresh would
    // have reached, is called here directly.
    call_entry(editor_entries.after_edit);
    WriteAreaRow(selected_row());
}

void TAreasPage::PanColorAreaClick() {
    tarea* a = area_by_number(selected_row());
    if (!a) return;
    // The dialog speaks 0xRRGGBB, the area 0x00BBGGRR.
    const uint32_t rgb = ((a->colour & 0xFF) << 16) | (a->colour & 0xFF00) | ((a->colour >> 16) & 0xFF);
    if (const std::optional<uint32_t> chosen = choose_colour(rgb)) {
        // Swaps red and blue back; the same exchange serves both ways. The area colour 0x000080FF
        // goes to the dialog as 0xFF8000 and, if chosen unchanged, returns as 0x000080FF.
        a->colour = ((*chosen & 0xFF) << 16) | (*chosen & 0xFF00) | ((*chosen >> 16) & 0xFF);
        QPalette colours = PanColorArea->palette();
        colours.setColor(QPalette::Window, qt_colour(a->colour));
        PanColorArea->setPalette(colours);
        request_editor_overlay_redraw();
    }
    RefreshAreaGrid();
}

void TAreasPage::CBAreaShortcutChange() {
    if (updating) return;
    const int32_t row = selected_row();
    if (!area_by_number(row)) return;
    const int item = CBAreaShortcut->currentIndex();
    // The reverse of shortcut_item: item 0 gives '1', item 8 gives '9', item 9 gives '0', and item
    // 10 or no item gives a blank.
    const char c = item >= 0 && item <= 8 ? static_cast<char>('1' + item) : item == 9 ? '0' : ' ';
    set_area_shortcut(row, c);
    // The area that lost the character shows it no more either.
    for (int32_t n = 1; n <= area_count; ++n) WriteAreaRow(n);
}

void TAreasPage::CBAreaMMapChange() {
    tarea* a = area_by_number(selected_row());
    if (!a) return;
    const int item = CBAreaMMap->currentIndex();
    a->minimap = static_cast<uint8_t>(item >= 0 && item <= 10 ? item : 0);
    RefreshAreaGrid();
}

void TAreasPage::UpdateButtons(const tmenufacts& facts) {
    // A new area takes the selected hexes as its own, so Create needs a selection as well as room
    // for one more area.
    ButCreateArea->setEnabled(facts.some_selected && facts.area_count < max_areas);
    for (QPushButton* b : {ButModifyArea, ButDeleteArea, ButSelectArea}) b->setEnabled(facts.area_current);
    ButShowAllAreas->setEnabled(facts.some_area_hidden);
    ButHideAllAreas->setEnabled(facts.some_area_shown);
}

// Handles left presses on the two mode buttons, the eye and the colour panel; other events take
// the base class's way. Returning true ends the event here, false lets the widget have it too.
bool TAreasPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
    // The cast is valid only because the type was tested first.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return QWidget::eventFilter(watched, event);
    const tshiftstate shift = shift_of(mouse->modifiers());
    if (watched == ButSelectArea || watched == ButModifyArea) {
        auto* button = static_cast<QPushButton*>(watched);
        // Filters see a press before the widget does, disabled or not, so the state is tested here
        // and the press is dropped.
        if (!button->isEnabled()) return true;
        run_handler([&] {
            if (watched == ButSelectArea)
                ButSelectAreaMouseDown(shift);
            else
                ButModifyAreaMouseDown(shift);
        });
        return false;  // the button still shows its press
    }
    if (watched == PanVisArea || watched == ImVisArea) {
        run_handler([&] { ImVisAreaMouseDown(shift); });
        return true;
    }
    if (watched == PanColorArea) {
        run_handler([this] { PanColorAreaClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vnta::editor
