#pragma once
// TFOpenMission: the modal browser of the mission groups and missions, which opens one (result 1,
// the mission in Result), creates a new mission folder (result 100), removes a mission into the
// backup tree or duplicates it. Its rules are editor/core/mission_browser's. Components keep their
// names as object names, handlers are slots of their names.
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <string>

#include "editor/core/mission_browser.hpp"

namespace vnta::editor {

class TFOpenMission : public QDialog {
    Q_OBJECT
public:
    explicit TFOpenMission(QWidget* parent = nullptr);

    // The result of "&Open": the chosen group and mission as one name.
    std::string Result;
    tmissionbrowser browser;

    QLabel* CurrentDirLabel;
    QListWidget* LBMissions;
    QPushButton* ButOpen;
    QPushButton* ButNew;
    QPushButton* ButRemove;
    QPushButton* ButDuplicate;
    QPushButton* ButUp;
    QPushButton* ButCancel;

    // The list from the model, and the buttons after a change of selection or level.
    void FillList();
    void UpdateButtons();

public slots:
    void FormCreate();
    void FormShow();
    void LBMissionsClick();
    void ButOpenClick();
    void ButNewClick();
    void ButRemoveClick();
    void ButDuplicateClick();
    void ButUpClick();
    void ButCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter as "&Open" and Backspace as "Up" when they are enabled; true when the key was one.
    bool list_key(QKeyEvent* event);
};

}  // namespace vnta::editor
