/*
 * Keeps the size of a new map in two spin boxes, which are its only store: a press or drag on the
 * preview picture writes to them, and their change slots correct the number and redraw the
 * picture. Showing the dialog calls one editor entry and closing it calls another, whichever
 * button ends it. A second, simpler dialog takes a line of text and leaves it in its edit field
 * for the caller.
 */
#include "editor/new_map.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "editor/core/editor_entries.hpp"
#include "editor/core/mission_names.hpp"
#include "editor/core/new_map_rules.hpp"
#include "editor/dialog_header.hpp"
#include "editor/qt_text.hpp"
#include "platform/dialogs.hpp"

namespace vnta::editor {

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, 28);
    // Push buttons in a dialog are auto-default unless told otherwise, and the focused one would
    // then take Enter; with this off, Enter goes to the button given setDefault.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* text, int x, int y, int w) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(x, y, w, 18);
    return l;
}

// Sets no range, so the box still has Qt's 0 to 99 until FormCreate widens it; a larger value set
// before that would be cut to 99.
QSpinBox* spin(QWidget* parent, const char* name, int x, int y) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setGeometry(x, y, 90, 24);
    s->setSingleStep(new_map_step);
    return s;
}

}  // namespace

void TSizeImage::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit picked(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
}

void TSizeImage::mouseMoveEvent(QMouseEvent* event) {
    // A press with any button picks, but a drag goes on picking only with the left one. The point
    // can lie outside the picture, even at negative coordinates, because the widget keeps the
    // mouse while the button is down.
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    emit picked(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
}

TFNewMap::TFNewMap(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FNewMap");
    setWindowTitle("New Map");
    setFixedSize(490, 340);
    const int top = add_dialog_header(this, 490, "New Map", "Select the size of the map to be created");
    label(this, "Name", 20, top + 14, 200);
    EdName = new QLineEdit(this);
    EdName->setObjectName("EdName");
    EdName->setGeometry(20, top + 34, 240, 24);
    EdName->setEnabled(false);
    label(this, "x size", 20, top + 72, 90);
    SEdDX = spin(this, "SEdDX", 20, top + 92);
    label(this, "y size", 130, top + 72, 90);
    SEdDY = spin(this, "SEdDY", 130, top + 92);
    PanSize = new QWidget(this);
    PanSize->setObjectName("PanSize");
    PanSize->setGeometry(300, top + 10, 164, 164);
    ImSize = new TSizeImage(PanSize);
    ImSize->setObjectName("ImSize");
    ImSize->setGeometry(2, 2, new_map_preview_size, new_map_preview_size);
    ButOK = button(this, "ButOK", "&OK", 270, 300, 96);
    ButCancel = button(this, "ButCancel", "&Cancel", 374, 300, 96);
    ButOK->setDefault(true);
    FormCreate();
    SEdDX->setValue(new_map_default_width);
    SEdDY->setValue(new_map_default_height);
    // Connected after the default sizes are set, so those two calls do not run the change slots;
    // the UpdateSizePreview at the end draws the first picture.
    connect(SEdDX, &QSpinBox::valueChanged, this, &TFNewMap::SEdDXChange);
    connect(SEdDY, &QSpinBox::valueChanged, this, &TFNewMap::SEdDYChange);
    connect(SEdDX, &QSpinBox::editingFinished, this, &TFNewMap::SEdDXExit);
    connect(ImSize, &TSizeImage::picked, this, &TFNewMap::ImSizeMouseDown);
    connect(ButOK, &QPushButton::clicked, this, &TFNewMap::ButOKClick);
    connect(ButCancel, &QPushButton::clicked, this, &TFNewMap::ButCancelClick);
    UpdateSizePreview(true);
}

void TFNewMap::FormCreate() {
    SEdDX->setRange(new_map_min_width, new_map_max_width);
    SEdDY->setRange(new_map_min_height, new_map_max_height);
}

void TFNewMap::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Accept, reject and the window's close button all end here, so FormClose runs for each of them,
// after the dialog is hidden and before exec returns to the caller.
void TFNewMap::done(int result) {
    QDialog::done(result);
    FormClose();
}

void TFNewMap::FormShow() {
    call_entry(editor_entries.new_map_before);
    UpdateSizePreview(true);
}

void TFNewMap::FormClose() { call_entry(editor_entries.new_map_after); }

void TFNewMap::UpdateSizePreview(bool clamp) {
    if (clamp) {
        // A value that really changes here runs its change slot, which calls this method again
        // with clamp false; that inner call only draws, so the nesting ends there.
        SEdDX->setValue(clamp_map_width(SEdDX->value()));
        SEdDY->setValue(clamp_map_height(SEdDY->value()));
    }
    QPixmap preview(new_map_preview_size, new_map_preview_size);
    preview.fill(Qt::black);
    QPainter painter(&preview);
    const tpreviewrect rect = size_preview_rect(SEdDX->value(), SEdDY->value());
    painter.fillRect(0, 0, rect.width, rect.height, QColor(0, 255, 0));
    // The painter must let go of the pixmap before the label takes its copy.
    painter.end();
    ImSize->setPixmap(preview);
}

void TFNewMap::SEdDXChange() {
    const int value = SEdDX->value();
    // The step of 2 governs only the arrows: from 60 they give 62 or 58, but 61 can still be
    // typed. Returning without drawing relies on setValue emitting a change, so even_map_size must
    // leave its own results and the range limits unaltered.
    if (even_map_size(value) != value) {
        SEdDX->setValue(even_map_size(value));
        return;  // the change it makes runs this again
    }
    UpdateSizePreview(false);
}

void TFNewMap::SEdDYChange() {
    const int value = SEdDY->value();
    if (even_map_size(value) != value) {
        SEdDY->setValue(even_map_size(value));
        return;
    }
    UpdateSizePreview(false);
}

void TFNewMap::SEdDXExit() { UpdateSizePreview(true); }

// The spin boxes cut a picked size to their ranges, and their change slots redraw; picking the
// size already set emits nothing and draws nothing.
void TFNewMap::ImSizeMouseDown(int x, int y, bool shift) {
    const tpickedsize size = picked_map_size(x, y, shift);
    SEdDX->setValue(size.width);
    SEdDY->setValue(size.height);
}

// A disabled name field is not checked at all. The filtered name is only tested for being empty;
// the field keeps the text as typed.
void TFNewMap::ButOKClick() {
    // The name becomes a mission folder: what the mission dialogs' filter leaves of it must not be
    // empty.
    if (EdName->isEnabled() && filter_mission_name(engine_text(EdName->text())).empty()) {
        platform::show_message_box(u"Please enter a shortname for the map", u"Vantorra Ed",
                                   platform::BoxKind::information);
        return;
    }
    accept();
}

void TFNewMap::ButCancelClick() { reject(); }

TFQuery::TFQuery(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FQuery");
    setWindowTitle("FQuery");
    setFixedSize(360, 110);
    EdQuery = new QLineEdit(this);
    EdQuery->setObjectName("EdQuery");
    EdQuery->setGeometry(16, 16, 328, 24);
    ButOk = button(this, "ButOk", "&Ok", 144, 64, 96);
    ButCancel = button(this, "ButCancel", "&Cancel", 248, 64, 96);
    ButOk->setDefault(true);
    connect(ButOk, &QPushButton::clicked, this, &TFQuery::ButOkClick);
    connect(ButCancel, &QPushButton::clicked, this, &TFQuery::ButCancelClick);
}

// An empty line is accepted too, so a caller that needs text has to check EdQuery itself.
void TFQuery::ButOkClick() { accept(); }
void TFQuery::ButCancelClick() { reject(); }

}  // namespace vnta::editor
