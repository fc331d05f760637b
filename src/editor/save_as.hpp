#pragma once
// TFSaveAs: the modal choice of the group and name under which "Save &As" and "Save a Cop&y" save
// the current mission. "&Save" (OK) leaves the chosen mission name in Target. Its rules are
// editor/core/mission_browser's. Components keep their names as object names, handlers are slots
// of their names.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <string>

#include "editor/core/mission_browser.hpp"

namespace vnta::editor {

class TFSaveAs : public QDialog {
    Q_OBJECT
public:
    explicit TFSaveAs(QWidget* parent = nullptr);

    tmissionbrowser browser;
    // The mission name "&Save" chose: the group and the name.
    std::string Target;

    QListWidget* LBMissions;
    QPushButton* ButUp;
    QPushButton* BtnNewDir;
    QLineEdit* EdDir;   // the chosen group, read only
    QLineEdit* EdName;  // the mission's name
    QPushButton* BtnSave;
    QPushButton* Button2;  // "Cancel"

    void FillList();
    void UpdateButtons();

public slots:
    void FormCreate();
    void FormShow();
    void LBMissionsClick();
    void LBMissionsDblClick();
    void ButUpClick();
    void BtnNewDirClick();
    void EdNameChange();
    void BtnSaveClick();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vnta::editor
