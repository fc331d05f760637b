/*
 * Mirrors the compile state kept by TFProgressState in a small window with a counter page and a
 * linker page. The base class holds the numbers, names and visibility; changed() copies them all
 * into the widgets, and process_events() lets Qt deliver waiting input. A click on Cancel goes the
 * other way, from the button to the base class.
 */
#include "editor/compile_progress.hpp"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

#include "editor/form_registry.hpp"
#include "editor/qt_text.hpp"

namespace vnta::editor {

namespace {

// "Fixedsys" where it exists, else the system's fixed-pitch font.
QFont progress_font() {
    QFont font("Fixedsys");
    font.setStyleHint(QFont::TypeWriter);
    // QFontInfo describes the font that was really matched, so a substitute passes too as long as
    // it is fixed-pitch.
    if (QFontInfo(font).fixedPitch()) return font;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// Makes a label at a fixed place, 20 pixels high; a null name leaves a caption without an object
// name.
QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (name) l->setObjectName(name);
    l->setGeometry(x, y, w, 20);
    return l;
}

}  // namespace

TFProgress::TFProgress(QWidget* parent) : QDialog(parent) {
    setObjectName("FProgress");
    setWindowTitle("ZUVE Compile Progress");
    setModal(false);
    setFixedSize(330, 262);
    const QFont font = progress_font();

    PCProgress = new QStackedWidget(this);
    PCProgress->setObjectName("PCProgress");
    PCProgress->setGeometry(8, 8, 314, 206);
    TSCompile = new QWidget();
    TSCompile->setObjectName("TSCompile");
    TSCompile->setFont(font);
    label(TSCompile, nullptr, "Module lines:", 8, 8, 130);
    LabModLines = label(TSCompile, "LabModLines", "", 150, 8, 150);
    label(TSCompile, nullptr, "Total lines:", 8, 32, 130);
    LabTotLines = label(TSCompile, "LabTotLines", "", 150, 32, 150);
    PBComp = new QProgressBar(TSCompile);
    PBComp->setObjectName("PBComp");
    PBComp->setGeometry(8, 60, 298, 18);
    PBComp->setTextVisible(false);
    // A range of 0 to 1 at value 0 draws an empty bar until the first changed().
    PBComp->setRange(0, 1);
    PBComp->setValue(0);
    LBModules = new QListWidget(TSCompile);
    LBModules->setObjectName("LBModules");
    LBModules->setGeometry(8, 86, 298, 112);
    PCProgress->addWidget(TSCompile);
    TSLinker = new QWidget();
    TSLinker->setObjectName("TSLinker");
    TSLinker->setFont(font);
    label(TSLinker, nullptr, "Linking...", 8, 90, 298)->setAlignment(Qt::AlignCenter);
    PCProgress->addWidget(TSLinker);

    ButCancel = new QPushButton("&Cancel", this);
    ButCancel->setObjectName("ButCancel");
    ButCancel->setGeometry(125, 224, 80, 28);
    ButCancel->setAutoDefault(false);
    connect(ButCancel, &QPushButton::clicked, this, &TFProgress::ButCancelClick);
}

// The qualified name picks the base class's handler; a plain call would find this slot again and
// recurse without end.
void TFProgress::ButCancelClick() { TFProgressState::ButCancelClick(); }

void TFProgress::changed() {
    PCProgress->setCurrentWidget(page() == Page::compile ? TSCompile : TSLinker);
    const std::vector<std::string>& names = module_names();
    // The list is refilled when its row count differs from the number of names, so an update of
    // the counters alone leaves the rows in place.
    if (LBModules->count() != static_cast<int>(names.size())) {
        LBModules->clear();
        for (const std::string& name : names) LBModules->addItem(qt_latin1(name));
    }
    // Comes after the refill, as clear() drops the current row and the index must fit the new
    // count. An index outside the list, such as -1, leaves no row marked.
    if (selected_module() >= 0 && selected_module() < LBModules->count()) {
        LBModules->setCurrentRow(selected_module());
    } else {
        LBModules->setCurrentRow(-1);
        LBModules->clearSelection();
    }
    LabModLines->setText(qt_latin1(module_lines_text()));
    LabTotLines->setText(qt_latin1(total_lines_text()));
    // A range of 0 .. 0 would make the bar a busy indicator: an empty compile shows an empty bar.
    PBComp->setRange(0, std::max(bar_maximum(), 1));
    // Set after the range, because the bar ignores a value outside its current one: with a maximum
    // of 100 still in force, 180 would be lost.
    PBComp->setValue(bar_position());
    // Shown by Start and hidden by Finish and Cancel; a window its user closed meanwhile stays
    // closed.
    if (visible() != shown_) {
        // Remembering the applied state makes show() and hide() run on a change only.
        shown_ = visible();
        if (shown_)
            show();
        else
            hide();
    }
    // Draws at once instead of queueing a paint event, so progress appears even while the compile
    // keeps the event loop waiting.
    if (isVisible()) repaint();
}

// Handlers of the window and of the rest of the program can run inside this call, in the middle of
// a compile.
void TFProgress::process_events() { QCoreApplication::processEvents(); }

void register_compile_progress_form() {
    register_editor_form("TFProgress", [] { return new TFProgress(); });
}

}  // namespace vnta::editor
