/*
 * Puts the picture bar and the white text band at the top of a dialog as its children, so Qt
 * deletes them with the dialog.
 */
#include "editor/dialog_header.hpp"

#include "editor/editor_glyphs.hpp"

namespace vnta::editor {

int add_dialog_header(QWidget* dialog, int width, const char* title, const char* line) {
    constexpr int bar = 40, band = 44;
    auto* image = new QLabel(dialog);
    image->setObjectName("Image1");
    image->setGeometry(0, 0, width, bar);
    image->setPixmap(top_bar_image(width, bar));
    auto* panel = new QWidget(dialog);
    panel->setObjectName("HeaderPanel");
    panel->setGeometry(0, bar, width, band);
    // Without this a plain child widget shows its parent's background and the white set below
    // would not appear.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    auto* heading = new QLabel(QString::fromUtf8(title), panel);
    heading->setObjectName("HeaderTitle");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setGeometry(12, 4, width - 24, 18);
    auto* text = new QLabel(QString::fromUtf8(line), panel);
    text->setObjectName("HeaderLine");
    text->setGeometry(24, 22, width - 36, 18);
    // The caller places its own controls from this height down: 40 + 44 = 84.
    return bar + band;
}

}  // namespace vnta::editor
