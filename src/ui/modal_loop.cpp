#include "ui/modal_loop.hpp"

#include <algorithm>

#include "base/thread_error_slots.hpp"
#include "platform/error.hpp"
#include "sim/view_scroll.hpp"
#include "ui/form.hpp"
#include "ui/frame_timing.hpp"
#include "ui/window_messages.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"

namespace vnta {

std::function<bool()> frame_routine;
std::function<void(TDXForm*)> pending_frame_callback;
std::function<void()> draw_cursor_layer;
std::function<bool()> game_screen_shown;

int32_t TDXForm::ShowModal() {
    OnModalFrame = std::move(pending_frame_callback);
    pending_frame_callback = nullptr;
    // A modal dialog pauses a single-player game.
    const bool was_paused = game_paused;
    game_paused = !multiplayer;
    // The map must not keep scrolling behind the dialog.
    scroll_keys_x = 0;
    scroll_keys_y = 0;
    ModalResult = 0;
    try {
        Show();
        if (ModalResult == 0) {
            InModal = true;
            ModalLoop(this);
            InModal = false;
        }
    } catch (...) {
        // An error leaving the loop (or the showing) must not leave a modal form that nothing can
        // close, nor the game paused: the form leaves its modal state and is hidden, then the
        // error goes on.
        InModal = false;
        game_paused = was_paused;
        // A form that hid itself from its handler raised in SetVisible with Visible already
        // false, before the form stack or its hide handlers saw it: the hide is made whole.
        const bool half_hidden =
            !Visible && (active_form == this ||
                         std::find(covered_forms.begin(), covered_forms.end(), this) != covered_forms.end());
        if (half_hidden) Visible = true;
        if (Visible) Hide();
        throw;
    }
    const int32_t result = ModalResult;
    game_paused = was_paused;
    Hide();
    return result;
}

void ModalLoop(TDXForm* form) {
    while (!form || form->ModalResult == 0) {
        if (auto error = thread_error_texts.first_error()) throw Exception(*error);
        tmsg msg;
        if (peek_message(msg, false)) {
            if (!get_message(msg)) {
                // The window is gone: the loops this one runs inside end too.
                if (form) post_message(WM_QUIT);
                break;
            }
            if (!translate_accelerator(msg)) dispatch_message(msg);
            continue;
        }
        // Paced: before the next frame is due, the loop waits for a message or for that time.
        if (const uint32_t wait = frame_pacer.wait_ms(); wait > 0) {
            wait_message(wait);
            continue;
        }
        if (frame_routine && frame_routine()) {
            frame_pacer.presented();
            FrameUpdate();
            if (form && form->OnModalFrame) form->OnModalFrame(form);
        } else {
            wait_message();
        }
        if (form && draw_cursor_layer) draw_cursor_layer();
    }
}

void free_hidden_controls(TDXControl* control) {
    if (!control) return;
    for (size_t i = control->Children.size(); i-- > 0;) {
        if (i >= control->Children.size()) continue;
        TDXControl* child = control->Children[i];
        if (child->Visible)
            free_hidden_controls(child);
        else if (child->FreeOnHide)
            child->Destroy();
    }
}

void FrameUpdate() {
    if (desktop)
        for (size_t i = 0; i < desktop->Children.size(); ++i)
            if (desktop->Children[i]->Visible) desktop->Children[i]->FrameTickTree();
    if (!game_screen_shown || !game_screen_shown()) tick_timer.CountFrame(true);
    free_hidden_controls(desktop);
}

}  // namespace vnta
