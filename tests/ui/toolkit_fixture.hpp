#pragma once
// The toolkit on the memory window: a 640 x 480 window (or the fixture's size) whose back surface is the display's back
// surface, the desktop over it, the window's events taken by the message queue, and a frame
// routine that runs a script of posted messages, one message per frame.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "base/key_translation.hpp"
#include "base/log_channels.hpp"
#include "base/thread_error_slots.hpp"
#include "gfx/surface.hpp"
#include "platform/program_profile.hpp"
#include "ui/control.hpp"
#include "ui/form.hpp"
#include "ui/frame_timing.hpp"
#include "ui/modal_loop.hpp"
#include "ui/screen_modes.hpp"
#include "ui/window_messages.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"

namespace vnta::test {

// A form that counts its hooks and paints, and answers commands: 1 sets ModalResult to its
// Tag; other ids run `on_command`.
class ProbeForm : public TDXForm {
public:
    int shows = 0, hides = 0, paints = 0;
    std::vector<uint16_t> keys_down;
    std::function<void(ProbeForm&)> on_show;
    std::function<void(ProbeForm&, int32_t)> on_command;
    void FormShow() override {
        ++shows;
        if (on_show) on_show(*this);
    }
    void FormHide() override { ++hides; }
    void Paint() override {
        ++paints;
        TDXForm::Paint();
    }
    void KeyDown(uint16_t key, uint8_t) override { keys_down.push_back(key); }
    void Command(int32_t id) override {
        if (id == 1)
            ModalResult = Tag;
        else if (on_command)
            on_command(*this, id);
    }
};

// A control that counts its paints.
class PaintProbe : public TDXControl {
public:
    int paints = 0;
    void Paint() override { ++paints; }
};

// Sends WM_COMMAND to the active form, everything else to the default procedure.
inline void command_window_procedure(uint32_t message, int32_t wparam, int32_t lparam) {
    if (message == WM_COMMAND && active_form) {
        active_form->Command(wparam);
        return;
    }
    default_window_procedure(message, wparam, lparam);
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_program_profile(ProgramProfile::game);
        init_surfaces();
        std::string error;
        ASSERT_TRUE(window_.open(platform::DisplayRequest{.width = window_width_, .height = window_height_}, error))
            << error;
        const platform::WindowSurface s = window_.back_surface();
        back_ = std::make_unique<TSurf>("BackSurface");
        back_->WrapDisplaySurface(s.pixels, s.width, s.height, s.pitch, tsurface_role::back);
        back_surface = back_.get();
        set_message_window(&window_);
        clear_messages();
        thread_error_texts.clear();
        screen_width = window_width_;
        screen_height = window_height_;
        screen_modes.current = 1;
        screen_modes.modes = {tscreen_mode{}, {800, 600}, {640, 480}, {1024, 768}};
        interface_style = 1;
        game_paused = false;
        multiplayer = false;
        present_by_blit = true;
        window_procedure = command_window_procedure;
        frame_routine = [this] {
            ++frames_;
            if (!script_.empty()) {
                const tmsg msg = script_.front();
                script_.pop_front();
                post_message(msg.message, msg.wparam, msg.lparam);
            }
            desktop->Render();
            return true;
        };
        create_desktop(window_width_, window_height_);
    }

    void TearDown() override {
        // Everything made hangs below the desktop (placeholders included): freed children first.
        if (desktop)
            while (!desktop->Children.empty()) destroy_tree(desktop->Children.back());
        free_desktop();
        frame_routine = nullptr;
        frame_pacer.stop();
        clear_termination_request();
        pending_frame_callback = nullptr;
        window_procedure = default_window_procedure;
        set_message_window(nullptr);
        clear_messages();
        thread_error_texts.clear();
        back_surface = nullptr;
        back_.reset();
        close_surfaces();
        present_by_blit = true;
        game_paused = false;
        multiplayer = false;
        screen_modes.current = 0;
    }

    static void destroy_tree(TDXControl* control) {
        while (!control->Children.empty()) destroy_tree(control->Children.back());
        if (auto* form = dynamic_cast<TDXForm*>(control)) form->InModal = false;
        control->Floating = false;  // no placeholder for a control being freed
        control->Destroy();
    }

    // A form on the desktop (hidden), freed by the fixture.
    template <typename T = ProbeForm>
    T* form(const std::u16string& name, int32_t left = 0, int32_t top = 0, int32_t width = 200, int32_t height = 100) {
        return TDXControl::Create<T>(desktop, left, top, width, height, name);
    }
    template <typename T = TDXControl>
    T* control(TDXControl* parent, const std::u16string& name, int32_t left, int32_t top, int32_t width,
               int32_t height) {
        return TDXControl::Create<T>(parent, left, top, width, height, name);
    }

    // Handles every waiting message as the modal loop does, without frames.
    void pump() {
        tmsg msg;
        while (peek_message(msg, false)) {
            if (!get_message(msg)) return;
            if (!translate_accelerator(msg)) dispatch_message(msg);
        }
    }
    void push(const platform::InputEvent& event) { window_.push_event(event); }
    void move_to(int32_t x, int32_t y, uint16_t shift = 0) {
        push({.kind = platform::InputEventKind::mouse_move, .x = x, .y = y, .shift = shift});
    }

    // The window's size (640 x 480 unless a fixture sets another before SetUp).
    int32_t window_width_ = 640, window_height_ = 480;
    backends::MemoryWindow window_;
    std::unique_ptr<TSurf> back_;
    std::deque<tmsg> script_;
    int frames_ = 0;
};

}  // namespace vnta::test
