/*
 * Shows the mods found by build_mod_list in a picker and lets the user select one, create one or
 * close the editor. The box on the picker holds its entries in the order of mod_list, so an index
 * in the box is also an index in the list, and both have to be refilled together. Selecting a mod
 * writes it to editor_state. The creator dialog hands its fields to create_mod and reports success
 * through mod_created, which the picker reads once the dialog has closed.
 */
#include "editor/mod_forms.hpp"

#include <QCloseEvent>
#include <QPixmap>

#include "base/data_files.hpp"
#include "base/mod_state.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/mod_list.hpp"
#include "editor/editor_glyphs.hpp"
#include "editor/qt_text.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"

namespace vnta::editor {

namespace {

QLabel* label(QWidget* parent, const char* text, int x, int y, int w) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(x, y, w, 18);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, 28);
    // Qt makes push buttons in a dialog auto-default, so Enter would press whichever has the focus
    // or comes next. With that off, Enter in a field goes to the button set as default.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
    auto* e = new QLineEdit(QString::fromUtf8(text), parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 24);
    return e;
}

void error_box(std::u16string_view text) { platform::show_message_box(text, u"Error", platform::BoxKind::error); }

}  // namespace

TFrmSelectMod::TFrmSelectMod(TFrmCreateMod* creator, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      creator_(creator) {
    setObjectName("FrmSelectMod");
    setWindowTitle("Vantorra Ed");
    setFixedSize(373, 440);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 373, 56);
    Image1->setPixmap(top_bar_image(373, 56));
    label(this, "Mod:", 20, 66, 200);
    ModBox = new QComboBox(this);
    ModBox->setObjectName("ModBox");
    ModBox->setGeometry(20, 86, 333, 26);
    background_ = new QLabel(this);
    background_->setObjectName("ModImageFrame");
    background_->setGeometry(16, 120, 341, 258);
    background_->setStyleSheet("background-color: #203020; border: 1px solid #506040;");
    // Made after background_, so it is stacked above it, and inset by 4 pixels on each side (341 x
    // 258 around 333 x 250) to leave the frame visible.
    ModImage = new QLabel(this);
    ModImage->setObjectName("ModImage");
    ModImage->setGeometry(20, 124, 333, 250);
    ModImage->setScaledContents(true);
    ModImage->hide();
    LaunchButton = button(this, "LaunchButton", "Select Mod", 20, 396, 105);
    CreateModButton = button(this, "CreateModButton", "Create Mod", 134, 396, 105);
    Button1 = button(this, "Button1", "Close Editor", 248, 396, 105);
    LaunchButton->setDefault(true);
    connect(ModBox, &QComboBox::currentIndexChanged, this, &TFrmSelectMod::ModBoxChange);
    connect(LaunchButton, &QPushButton::clicked, this, &TFrmSelectMod::LaunchButtonClick);
    connect(CreateModButton, &QPushButton::clicked, this, &TFrmSelectMod::CreateModButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TFrmSelectMod::Button1Click);
    // Comes last because it fills ModBox and may show or hide ModImage, which must exist by then.
    FormCreate();
}

void TFrmSelectMod::FormCreate() {
    close_editor = false;
    build_mod_list();
    FillModBox();
}

void TFrmSelectMod::FillModBox() {
    // clear, addItem and setCurrentIndex can each change the current index and would run
    // ModBoxChange in the middle of the refill. The signals are held back and the handler is
    // called once at the end, which also hides the picture when the list is empty.
    const QSignalBlocker quiet(ModBox);
    ModBox->clear();
    for (const TModInfo& mod : mod_list) ModBox->addItem(mod_glyph(), qt_latin1(mod.display_name));
    if (!mod_list.empty()) ModBox->setCurrentIndex(0);
    ModBoxChange();
}

void TFrmSelectMod::ModBoxChange() {
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    const int index = ModBox->currentIndex();
    // The index is -1 when the box is empty.
    if (index < 0 || static_cast<size_t>(index) >= mod_list.size()) {
        ModImage->hide();
        return;
    }
    // The short name comes from a file name: only a plain folder name of "mods" is looked into.
    const std::string& short_name = mod_list[static_cast<size_t>(index)].short_name;
    QPixmap picture;
    if (is_mod_folder_name(short_name)) {
        const std::filesystem::path file =
            platform::resolve_path(mod_folder_path(short_name), "modimage.jpg");
        if (platform::file_exists(file)) picture.load(QString::fromStdString(file.string()), "JPG");
    }
    // Still null when the folder name was refused, the file is missing or the JPEG could not be
    // read; all three simply show the bare frame.
    if (picture.isNull()) {
        ModImage->hide();
        return;
    }
    ModImage->setPixmap(picture);
    ModImage->show();
}

void TFrmSelectMod::LaunchButtonClick() {
    const int index = ModBox->currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= mod_list.size()) return;
    // A copy, not a reference, so the name stays valid even if mod_list changes during the call
    // below.
    const std::string short_name = mod_list[static_cast<size_t>(index)].short_name;
    try {
        select_editor_mod(short_name);
    } catch (const std::exception& error) {
        // A mod whose folder is missing: the box names it and nothing changes.
        error_box(platform::utf8_to_utf16(error.what()));
        return;
    }
    // Reached only when select_editor_mod did not throw, so a failed selection leaves the picker
    // open and editor_state as this handler found it.
    editor_state.selected_mod = short_name;
    editor_state.mod_selected = true;
    // Set before accept, because closeEvent ignores every close until this flag is true.
    leaving_ = true;
    accept();
}

// Runs the creator modally. A cancelled dialog leaves mod_created false, and the list and the
// current choice stay as they were. After a creation the list is rebuilt and FillModBox selects
// the first entry, which need not be the new mod.
void TFrmSelectMod::CreateModButtonClick() {
    creator_->exec();
    if (!creator_->mod_created) return;
    build_mod_list();
    FillModBox();
}

void TFrmSelectMod::Button1Click() {
    close_editor = true;
    leaving_ = true;
    // Calls done directly because reject is overridden to do nothing in this class.
    done(QDialog::Rejected);
}

void TFrmSelectMod::closeEvent(QCloseEvent* event) {
    if (leaving_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

TFrmCreateMod::TFrmCreateMod(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmCreateMod");
    setWindowTitle("Create Mod");
    setFixedSize(373, 350);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 373, 56);
    Image1->setPixmap(top_bar_image(373, 56));
    label(this, "Mod Name", 20, 66, 333);
    ModNameEdit = edit(this, "ModNameEdit", "MyMod", 20, 86, 333);
    label(this, "Short Name (the mod's folder, at most 20 characters)", 20, 116, 333);
    DirEdit = edit(this, "DirEdit", "MyMod", 20, 136, 333);
    DirEdit->setMaxLength(20);
    label(this, "No blanks and none of  ! \" # $ % & ( ) * @ ^ ~ \u00A3", 20, 162, 333);
    label(this, "Version", 20, 186, 333);
    VersionEdit = edit(this, "VersionEdit", "1.0", 20, 206, 333);
    label(this, "Menu Music", 20, 236, 333);
    MenuMusicEdit = edit(this, "MenuMusicEdit", "", 20, 256, 333);
    Button1 = button(this, "Button1", "Create", 134, 304, 105);
    Button2 = button(this, "Button2", "Cancel", 248, 304, 105);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TFrmCreateMod::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmCreateMod::Button2Click);
    connect(DirEdit, &QLineEdit::textChanged, this, &TFrmCreateMod::DirEditChange);
}

// Clears the result flag on every show, so a mod made in an earlier run of the dialog is not
// reported again after a cancel.
void TFrmCreateMod::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TFrmCreateMod::FormShow() { mod_created = false; }

void TFrmCreateMod::Button1Click() {
    tnewmod mod;
    mod.name = engine_text(ModNameEdit->text());
    mod.short_name = engine_text(DirEdit->text());
    mod.version = engine_text(VersionEdit->text());
    mod.menu_music = engine_text(MenuMusicEdit->text());
    std::u16string filtered;
    switch (create_mod(mod, filtered)) {
        case mod_creation::bad_characters:
            // The filtered name replaces the typed one and the dialog stays open, so the user sees
            // the change and has to press "Create" again to accept it.
            DirEdit->setText(qt_text(filtered));
            error_box(bad_characters_text);
            return;
        // Here the field keeps what was typed, and the dialog stays open as well.
        case mod_creation::invalid_short_name: error_box(invalid_short_name_text); return;
        case mod_creation::created: break;
    }
    mod_created = true;
    accept();
}

void TFrmCreateMod::Button2Click() { reject(); }

// Typing is not checked; the short name is judged by create_mod when "Create" is pressed.
void TFrmCreateMod::DirEditChange() {}

}  // namespace vnta::editor
