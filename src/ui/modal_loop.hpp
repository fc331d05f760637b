#pragma once
// The one message and frame loop of the game: the main loop runs ModalLoop without a form until
// WM_QUIT, and TDXForm::ShowModal runs it for a form until the form sets ModalResult. Each pass
// first raises the first worker error (thread_error_texts), then handles every waiting message
// before any frame, and only then lets the frame routine render and present; FrameUpdate is the
// step after each presented frame. Main thread only.
#include <functional>

namespace vnta {

class TDXForm;

// Renders the desktop and presents a frame when the window is active; true when it did. The
// display installs it; empty (no frame, the loop waits for messages) until then.
extern std::function<bool()> frame_routine;
// Taken by the next ShowModal as the form's OnModalFrame (the multiplayer join sets it).
extern std::function<void(TDXForm*)> pending_frame_callback;
// Resets the mouse cursor picture to the standard arrow; installed by the cursor, empty until then.
extern std::function<void()> draw_cursor_layer;
// Whether the in-game screen is shown (its own frame hook then counts the frames); installed by
// the in-game screen, empty (not shown) until then.
extern std::function<bool()> game_screen_shown;

// Runs passes while `form` is nil or its ModalResult is 0; a WM_QUIT taken ends it.
void ModalLoop(TDXForm* form);
// FrameTickTree of each visible form, the frame counter's skip while the in-game screen is not
// shown, and the freeing of hidden controls marked FreeOnHide.
void FrameUpdate();
// Frees the hidden children marked FreeOnHide below `control` (last to first, descending into
// the visible ones).
void free_hidden_controls(class TDXControl* control);

}  // namespace vnta
