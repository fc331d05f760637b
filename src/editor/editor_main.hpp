#pragma once
// The editor's program block, run by run_program after the data start-up and the definitions:
// the mod choice, the editor's forms with the editor's build of the script compiler and runtime
// (install_editor_script_build, behind the progress window), the main window's start-up, the Qt
// event loop until the main window closes, and the end (the video controls closed, the script
// build taken out, an error report when a worker failed).
// Also what the editor's handlers share: the guard around a handler, the width of the primary
// screen, and the close request of a termination signal. Main thread only, except
// request_editor_close.
#include <cstdint>
#include <functional>

class QWidget;

namespace vnta::editor {

// The program block. Returns when the main window has closed; "Close Editor" in the mod picker
// ends the process at once with exit code 0.
void editor_main();

// Runs a handler of a form. An error escaping it is shown in an error box titled "Vantorra Ed" and
// the editor goes on, as the class library's application handler does.
void run_handler(const std::function<void()>& handler);

// The width of the primary screen in pixels; tests replace it (an empty hook restores the screen's).
int32_t primary_screen_width();
void set_primary_screen_width_hook(std::function<int32_t()> hook);

// A termination signal's request, from any thread: the editor closes as its user would close it
// (the mod picker as "Close Editor", the main window through its close).
void request_editor_close();

// Shows a form modally and returns when it is hidden again. A form shown already cannot be made
// modal: vnta::Exception "Cannot make a visible window modal".
void exec_modal(QWidget* form);

}  // namespace vnta::editor
