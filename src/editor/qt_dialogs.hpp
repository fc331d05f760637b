#pragma once
// The editor's dialogs on Qt: message boxes and queries behind the platform's hooks, the clipboard
// behind its hooks, and the input box, file names, folder and colour behind the editor's own
// dialog hooks (editor/core/editor_dialogs.hpp). Main thread only.

namespace vnta::editor {

void install_qt_dialog_hooks();
// Back to the non-interactive defaults.
void clear_qt_dialog_hooks();

}  // namespace vnta::editor
