/*
 * Moves a window to the bounds the settings give for it, opening the settings on first need.
 */
#include "editor/edform.hpp"

#include "base/settings_tree.hpp"
#include "editor/core/form_bounds.hpp"

namespace vnta::editor {

TEdForm::TEdForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void TEdForm::Loaded() {
    if (!editor_settings) open_editor_settings();
    // The present bounds are passed in as the ones to compare and fall back on.
    const tformbounds now{x(), y(), width(), height()};
    const tformbounds stored = restored_form_bounds(*editor_settings, objectName().toStdString(), now);
    if (stored == now) return;
    move(stored.left, stored.top);
    resize(stored.width, stored.height);
}

}  // namespace vnta::editor
