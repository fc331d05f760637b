#pragma once
// The header of the editor's small dialogs: the wizard's top-bar picture ("Image1", which
// create_editor_forms paints again at its size) over a white band with a bold title and a line
// that says what the dialog is for.
#include <QLabel>
#include <QWidget>

namespace vnta::editor {

// Makes the header at the top of `dialog`, `width` pixels wide, and returns its height.
int add_dialog_header(QWidget* dialog, int width, const char* title, const char* line);

}  // namespace vnta::editor
