#pragma once
// The compile progress window TFProgress ("ZUVE Compile Progress"): modeless, made once with the
// editor's other forms and shown by the compile driver while it compiles. It shows the state of
// editor/core/compile_progress_state (the counters, the bar, the modules, the page) and handles the
// window's events inside ShowProgress, where a click on Cancel takes effect. Components keep their
// names as object names, the handler is a slot of its name.
#include <QDialog>

#include "editor/core/compile_progress_state.hpp"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vnta::editor {

class TFProgress : public QDialog, public TFProgressState {
    Q_OBJECT
public:
    explicit TFProgress(QWidget* parent = nullptr);

    QStackedWidget* PCProgress;  // the pages, tabs hidden
    QWidget* TSCompile;          // "Module lines:", "Total lines:", the bar and the modules
    QWidget* TSLinker;           // "Linking..."
    QLabel* LabModLines;
    QLabel* LabTotLines;
    QProgressBar* PBComp;
    QListWidget* LBModules;
    QPushButton* ButCancel;  // "&Cancel"

public slots:
    void ButCancelClick();

protected:
    void changed() override;
    void process_events() override;

private:
    bool shown_ = false;  // the state's visibility last applied to the window
};

// Registers the window's factory under "TFProgress" (before create_editor_forms makes the forms).
void register_compile_progress_form();

}  // namespace vnta::editor
