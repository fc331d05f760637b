/*
 * Lets the user walk through groups and missions and pick, create, copy or remove one. The browser
 * record holds the level, the entries and the selected index; the list box and the buttons are
 * only a picture of it. A command changes the record through a core function and then refills the
 * list, while a click in the list writes the index back. The dialog ends with 1 for open, 100 for
 * new and 2 for cancel, and Result is filled by the open command.
 */
#include "editor/open_mission.hpp"

#include <QKeyEvent>

#include "editor/core/editor_state.hpp"
#include "editor/dialog_header.hpp"
#include "editor/editor_main.hpp"
#include "editor/qt_text.hpp"

namespace vnta::editor {

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setGeometry(x, y, 110, 28);
    // No button here becomes the dialog's default, which leaves Enter to list_key.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFOpenMission::TFOpenMission(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FOpenMission");
    setWindowTitle(" ");
    setFixedSize(420, 430);
    const int top = add_dialog_header(this, 420, "Open Mission", "You can load and create maps here");
    CurrentDirLabel = new QLabel(this);
    CurrentDirLabel->setObjectName("CurrentDirLabel");
    CurrentDirLabel->setGeometry(12, top + 8, 280, 18);
    LBMissions = new QListWidget(this);
    LBMissions->setObjectName("LBMissions");
    LBMissions->setGeometry(12, top + 30, 276, 430 - top - 42);
    const int x = 298;
    ButOpen = button(this, "ButOpen", "&Open", x, top + 30);
    ButNew = button(this, "ButNew", "&New", x, top + 66);
    ButRemove = button(this, "ButRemove", "&Remove", x, top + 102);
    ButDuplicate = button(this, "ButDuplicate", "&Duplicate as", x, top + 138);
    ButUp = button(this, "ButUp", "Up", x, top + 174);
    ButCancel = button(this, "ButCancel", "&Cancel", x, 430 - 40);
    LBMissions->installEventFilter(this);
    // The chosen entry is the selected one: the list makes its first row current without
    // selecting it when it takes the focus, and a click on that row then changes only the selection.
    connect(LBMissions, &QListWidget::currentRowChanged, this, &TFOpenMission::LBMissionsClick);
    // One click can raise both signals; the slot only reads the list's present state, so running
    // twice gives the same index.
    connect(LBMissions, &QListWidget::itemSelectionChanged, this, &TFOpenMission::LBMissionsClick);
    connect(LBMissions, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click does not pass through the button, so its enabled state is checked by
        // hand.
        if (ButOpen->isEnabled()) run_handler([this] { ButOpenClick(); });
    });
    connect(ButOpen, &QPushButton::clicked, this, [this] { run_handler([this] { ButOpenClick(); }); });
    connect(ButNew, &QPushButton::clicked, this, [this] { run_handler([this] { ButNewClick(); }); });
    connect(ButRemove, &QPushButton::clicked, this, [this] { run_handler([this] { ButRemoveClick(); }); });
    connect(ButDuplicate, &QPushButton::clicked, this, [this] { run_handler([this] { ButDuplicateClick(); }); });
    connect(ButUp, &QPushButton::clicked, this, &TFOpenMission::ButUpClick);
    connect(ButCancel, &QPushButton::clicked, this, &TFOpenMission::ButCancelClick);
    FormCreate();
}

void TFOpenMission::FormCreate() {
    browser = tmissionbrowser{};
    Result.clear();
}

void TFOpenMission::showEvent(QShowEvent* event) {
    run_handler([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TFOpenMission::FormShow() {
    // Clears the answer of an earlier showing, which would otherwise still stand after a cancel.
    Result.clear();
    browser_show(browser, editor_state.current_mission);
    FillList();
    LBMissions->setFocus();
}

void TFOpenMission::FillList() {
    // Without the blocker, clear would run LBMissionsClick and overwrite browser.selected before
    // setCurrentRow reads it: an index of 2 would become -1 and the selection would be lost. As
    // the slot stays silent, UpdateButtons is called at the end instead.
    const QSignalBlocker quiet(LBMissions);
    LBMissions->clear();
    // The groups in the highlight colour, the missions in the window-text colour.
    const QColor colour = palette().color(browser.level == 0 ? QPalette::Highlight : QPalette::WindowText);
    for (const std::string& entry : browser.entries) {
        auto* item = new QListWidgetItem(qt_latin1(entry), LBMissions);
        item->setForeground(colour);
    }
    LBMissions->setCurrentRow(browser.selected);
    UpdateButtons();
}

// Must run after every change to the browser, because Enter, Backspace and the double click test
// the enabled states set here to decide whether a command is allowed.
void TFOpenMission::UpdateButtons() {
    const topenbuttons buttons = open_mission_buttons(browser);
    ButOpen->setText(qt_text(buttons.open_caption));
    ButOpen->setEnabled(buttons.open);
    ButRemove->setEnabled(buttons.remove);
    ButDuplicate->setEnabled(buttons.duplicate);
    ButNew->setEnabled(buttons.new_mission);
    ButUp->setEnabled(buttons.up);
    CurrentDirLabel->setText(qt_text(buttons.label));
}

void TFOpenMission::LBMissionsClick() {
    const QListWidgetItem* current = LBMissions->currentItem();
    // Row 0 that is current but not selected gives -1, and clicking it then gives 0. An empty list
    // has no current item and also gives -1.
    browser.selected = current && current->isSelected() ? LBMissions->currentRow() : -1;
    UpdateButtons();
}

// On false the dialog stays open and shows whatever the browser now holds.
void TFOpenMission::ButOpenClick() {
    if (open_mission_open(browser, Result)) {
        done(1);
        return;
    }
    FillList();
}

void TFOpenMission::ButNewClick() {
    // On false nothing is refilled and the dialog simply stays.
    if (open_mission_new(browser)) done(100);
}

void TFOpenMission::ButRemoveClick() {
    open_mission_remove(browser, editor_state.current_mission);
    // Refilled whatever the outcome, so the list cannot keep showing entries the browser has
    // dropped.
    FillList();
}

void TFOpenMission::ButDuplicateClick() {
    open_mission_duplicate(browser, editor_state.current_mission);
    FillList();
}

void TFOpenMission::ButUpClick() {
    browser_up(browser);
    FillList();
}

// The window's close button goes through QDialog's reject and gives 0 instead, so a caller has to
// treat both 0 and 2 as no choice.
void TFOpenMission::ButCancelClick() { done(2); }

// Serves both the list's event filter and the dialog's own key handler, so the keys work wherever
// the focus is. It returns true even when the button is disabled: the key is then swallowed and
// does not reach the list or QDialog.
bool TFOpenMission::list_key(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (ButOpen->isEnabled()) run_handler([this] { ButOpenClick(); });
        return true;
    }
    if (event->key() == Qt::Key_Backspace) {
        if (ButUp->isEnabled()) ButUpClick();
        return true;
    }
    return false;
}

void TFOpenMission::keyPressEvent(QKeyEvent* event) {
    if (list_key(event)) return;
    // Taken before the base class, whose reject would end the dialog with 0 rather than 2.
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFOpenMission::eventFilter(QObject* watched, QEvent* event) {
    // The list would take Enter and Backspace for itself.
    if (watched == LBMissions && event->type() == QEvent::KeyPress && list_key(static_cast<QKeyEvent*>(event)))
        return true;
    // Other keys pass on to the list, which needs the arrows to move its row.
    return QDialog::eventFilter(watched, event);
}

}  // namespace vnta::editor
