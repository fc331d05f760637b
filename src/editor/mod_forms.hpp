#pragma once
// The editor's first two windows: the mod picker TFrmSelectMod, which every start shows, and the
// mod creator TFrmCreateMod. Their rules are editor/core/mod_list's; these show them. Components
// keep their names as object names, handlers are slots of their names.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vnta::editor {

class TFrmCreateMod;

class TFrmSelectMod : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelectMod(TFrmCreateMod* creator, QWidget* parent = nullptr);

    // Set by "Close Editor": the program is to end.
    bool close_editor = false;

    QLabel* Image1;     // the header picture
    QComboBox* ModBox;  // the mods' display names, each with the list's icon
    QLabel* ModImage;   // mods\<short>\modimage.jpg, 333 x 250, over the background frame
    QPushButton* LaunchButton;     // "Select Mod"
    QPushButton* CreateModButton;  // "Create Mod"
    QPushButton* Button1;          // "Close Editor"

    void FillModBox();

public slots:
    void FormCreate();
    void ModBoxChange();
    void LaunchButtonClick();
    void CreateModButtonClick();
    void Button1Click();

protected:
    // The picker has no close box and is left through its buttons only: Escape and the window's
    // close do nothing.
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    TFrmCreateMod* creator_;
    QLabel* background_;
    bool leaving_ = false;
};

class TFrmCreateMod : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCreateMod(QWidget* parent = nullptr);

    // Set when "Create" made a mod; cleared each time the form is shown.
    bool mod_created = false;

    QLabel* Image1;
    QLineEdit* ModNameEdit;    // "Mod Name"
    QLineEdit* DirEdit;        // the short name, at most 20 characters
    QLineEdit* VersionEdit;    // "Version"
    QLineEdit* MenuMusicEdit;  // "Menu Music"
    QPushButton* Button1;      // "Create"
    QPushButton* Button2;      // "Cancel"

public slots:
    void FormShow();
    void Button1Click();
    void Button2Click();
    void DirEditChange();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vnta::editor
