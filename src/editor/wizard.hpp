#pragma once
// TFrmWizard: the new-mission wizard, which greets the designer after start-up and from the menu
// item "Wizard" and starts a new single-player mission of one of the three nations, a new
// multiplayer map, or "&Open". What it creates is editor/core/file_commands'
// (create_wizard_mission). Components keep their names as object names, handlers are slots of
// their names.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vnta::editor {

class TFrmWizard : public QDialog {
    Q_OBJECT
public:
    explicit TFrmWizard(QWidget* parent = nullptr);

    // Set by "Ok"; cleared on creation and on every showing. The main window runs "&Open" when the
    // wizard closes confirmed with "Load a map" chosen.
    bool confirmed = false;

    QLabel* TopBarImage;  // hidden: the picture the other dialogs' headers copy
    QLabel* Image2;       // the picture column on the left
    QLabel* LinkLabel;    // the tutorials' address: none is shown
    QRadioButton* RadioButton2;  // "Start a new Singleplayer mission"
    QRadioButton* RadioButton4;  // "American"
    QRadioButton* RadioButton5;  // "Arabian"
    QRadioButton* RadioButton6;  // "Russian"
    QRadioButton* RadioButton3;  // "Start a new Multiplayer map"
    QRadioButton* RadioButton1;  // "Load a map"
    QPushButton* Button2;        // "Ok"
    QPushButton* Button4;        // "Close"

public slots:
    void FormCreate();
    void FormShow();
    void Button2Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vnta::editor
