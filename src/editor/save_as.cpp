/*
 * Runs the dialog that picks a group and a name to save a mission under. The browser model holds
 * the level, the entries and the selection, and the widgets mirror it: the list's slots copy the
 * current row into the model, the model's functions change it, and FillList and UpdateButtons
 * redraw from it. Showing the dialog clears Target and rebuilds the list from the current mission.
 * Target is filled just before accept, so it is empty after a cancel.
 */
#include "editor/save_as.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/editor_main.hpp"
#include "editor/qt_text.hpp"

namespace vnta::editor {

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, 28);
    // Without this a focused button would take over as the default; Enter is meant to stay with
    // "&Save".
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFSaveAs::TFSaveAs(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FSaveAs");
    setWindowTitle("FSaveAs");
    setFixedSize(360, 400);
    LBMissions = new QListWidget(this);
    LBMissions->setObjectName("LBMissions");
    LBMissions->setGeometry(0, 0, 360, 270);
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setGeometry(0, 270, 360, 130);
    ButUp = button(panel, "ButUp", "Up", 8, 8, 80);
    BtnNewDir = button(panel, "BtnNewDir", "New directory", 96, 8, 120);
    EdDir = new QLineEdit(panel);
    EdDir->setObjectName("EdDir");
    EdDir->setGeometry(8, 46, 120, 24);
    EdDir->setReadOnly(true);
    EdDir->setEnabled(false);
    QPalette menu = EdDir->palette();
    // The field gets the window's colour as its background, so it looks like part of the panel and
    // not like an input.
    menu.setColor(QPalette::Base, menu.color(QPalette::Window));
    EdDir->setPalette(menu);
    EdName = new QLineEdit(panel);
    EdName->setObjectName("EdName");
    EdName->setGeometry(132, 46, 220, 24);
    BtnSave = button(panel, "BtnSave", "&Save", 168, 88, 88);
    Button2 = button(panel, "Button2", "Cancel", 264, 88, 88);
    BtnSave->setDefault(true);
    connect(LBMissions, &QListWidget::itemClicked, this, &TFSaveAs::LBMissionsClick);
    // This also fires for keyboard moves, which emit no itemClicked: the model's selection
    // follows, while the name field is left alone.
    connect(LBMissions, &QListWidget::currentRowChanged, this, [this] { browser.selected = LBMissions->currentRow(); });
    connect(LBMissions, &QListWidget::itemDoubleClicked, this, &TFSaveAs::LBMissionsDblClick);
    connect(ButUp, &QPushButton::clicked, this, &TFSaveAs::ButUpClick);
    connect(BtnNewDir, &QPushButton::clicked, this, [this] { run_handler([this] { BtnNewDirClick(); }); });
    connect(EdName, &QLineEdit::textChanged, this, &TFSaveAs::EdNameChange);
    connect(BtnSave, &QPushButton::clicked, this, &TFSaveAs::BtnSaveClick);
    connect(Button2, &QPushButton::clicked, this, &TFSaveAs::Button2Click);
    FormCreate();
}

void TFSaveAs::FormCreate() {
    browser = tmissionbrowser{};
    Target.clear();
}

void TFSaveAs::showEvent(QShowEvent* event) {
    run_handler([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TFSaveAs::FormShow() {
    Target.clear();
    browser_show(browser, editor_state.current_mission);
    FillList();
    EdName->clear();
    UpdateButtons();
}

void TFSaveAs::FillList() {
    // Clearing and refilling would emit currentRowChanged, whose slot writes the row into
    // browser.selected; with the signals blocked, the model's selection survives for setCurrentRow
    // below.
    const QSignalBlocker quiet(LBMissions);
    LBMissions->clear();
    const QColor colour = palette().color(browser.level == 0 ? QPalette::Highlight : QPalette::WindowText);
    for (const std::string& entry : browser.entries) {
        auto* item = new QListWidgetItem(qt_latin1(entry), LBMissions);
        item->setForeground(colour);
    }
    LBMissions->setCurrentRow(browser.selected);
    UpdateButtons();
}

// The state is worked out from both the model and the typed name, so this has to run after a
// change of either.
void TFSaveAs::UpdateButtons() {
    const tsaveasbuttons buttons = save_as_buttons(browser, engine_text(EdName->text()));
    ButUp->setEnabled(buttons.up);
    BtnNewDir->setEnabled(buttons.new_directory);
    EdDir->setText(qt_latin1(buttons.directory));
    BtnSave->setEnabled(buttons.save);
}

void TFSaveAs::LBMissionsClick() {
    browser.selected = LBMissions->currentRow();
    // When the row is not a mission, the typed name stays as it is.
    if (browser.mission_selected()) EdName->setText(qt_latin1(browser.selected_entry()));
}

// At level 0 a double-click enters the entry. Deeper down ".." acts as "Up", and a double-click on
// another entry does not save.
void TFSaveAs::LBMissionsDblClick() {
    browser.selected = LBMissions->currentRow();
    if (browser.level == 0) {
        browser_enter(browser);
        FillList();
    } else if (browser.selected_entry() == "..") {
        ButUpClick();
    }
}

void TFSaveAs::ButUpClick() {
    browser_up(browser);
    FillList();
}

void TFSaveAs::BtnNewDirClick() {
    save_as_new_directory(browser);
    FillList();
}

void TFSaveAs::EdNameChange() { UpdateButtons(); }

void TFSaveAs::BtnSaveClick() {
    // The slot is public and can be called without the button, so the enabled state is checked
    // here too.
    if (!BtnSave->isEnabled()) return;
    std::u16string name = engine_text(EdName->text());
    // The name is not const because save_as_target can rewrite it. On a refusal the rewritten text
    // goes back to the field, and a changed text runs EdNameChange, which refreshes the buttons.
    const std::optional<std::string> target = save_as_target(browser, name);
    if (!target) {
        // Refused: the field shows what the filter leaves of the name, and the dialog stays.
        EdName->setText(qt_text(name));
        return;
    }
    Target = *target;
    accept();
}

void TFSaveAs::Button2Click() { reject(); }

}  // namespace vnta::editor
