/*
 * Turns window messages into game actions and builds, rebuilds and takes down the display around
 * them. create_main_window opens the window, installs MainWndProc and the frame routines, then
 * starts the workers. From then on each message runs through handle_message, and key-downs go on
 * to key_down, which tries the window's own keys and the installed hook before the desktop.
 * Display changes are accepted only while app_active and display_ready are both true, and they run
 * under surface_mutex because the mouse thread draws to the same surfaces. Closing stops the
 * workers first and posts WM_QUIT last.
 */
#include "ui/main_window.hpp"

#include <exception>
#include <mutex>
#include <string>

#include "base/key_translation.hpp"
#include "base/log_channels.hpp"
#include "base/thread_error_slots.hpp"
#include "gfx/screenshots.hpp"
#include "gfx/surface.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "ui/control.hpp"
#include "ui/display.hpp"
#include "ui/form.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/screen_modes.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "ui/window_messages.hpp"
#include "base/main_ini.hpp"

namespace vnta {

std::unique_ptr<platform::Window> main_window;
bool windowed_mode = true;
bool bordered = true;
bool full_window = false;
std::atomic<bool> app_active{false};
std::atomic<bool> display_ready{false};
bool dev_mode = false;
std::function<void(uint16_t&, uint16_t)> key_down_hook;
std::function<void(uint16_t&, uint16_t)> key_up_hook;
tmain_window_hooks main_window_hooks;
TSurf* scrollbar_images = nullptr;
TSurf* face_icons_surface = nullptr;

namespace {

constexpr uint8_t display_channel = 2;
constexpr uint8_t error_channel = 16;

enum : uint16_t {
    vk_cancel = 3,
    vk_left = 37,
    vk_up = 38,
    vk_right = 39,
    vk_down = 40,
    vk_f4 = 115,
    vk_f5 = 116,
    vk_f6 = 117,
    vk_f7 = 118,
    vk_f8 = 119,
    vk_f11 = 122,
    vk_f12 = 123,
};
constexpr int32_t sc_maximize = 0xF030;
constexpr int32_t window_step = 8;

// Pictures taken from this cache in create_main_window are given back to it in
// destroy_main_window.
TSurfCache shared_pictures;

// Reads the key states at the moment of the call, as the messages passed to the hooks carry no
// shift state of their own.
uint16_t current_shift() {
    uint16_t shift = 0;
    if (key_is_down(vk_shift)) shift |= ss_shift;
    if (key_is_down(vk_menu)) shift |= ss_alt;
    if (key_is_down(vk_control)) shift |= ss_ctrl;
    return shift;
}

bool modal_running() {
    return active_form && active_form->InModal;
}

// Messages that arrive before the desktop exists are dropped.
void to_desktop(uint32_t message, int32_t wparam, int32_t lparam) {
    if (desktop) desktop->ProcessMessage(message, wparam, lparam);
}

// Rebuilds the display with display_ready down meanwhile (commands 1002, 1003 and F7).
void rebuild_while_not_ready() {
    // Commands and F7 test this flag, so a second rebuild cannot start from a message handled
    // during this one.
    display_ready = false;
    rebuild_display();
    display_ready = true;
}

// The order decides who gets a key: window moving with Tab, the developers' keys, the hook, the
// fixed function keys, then the desktop. The hook takes the key by reference, so a key it changes
// is what the later steps see.
void key_down(uint32_t message, int32_t wparam, int32_t lparam) {
    uint16_t key = static_cast<uint16_t>(wparam);
    // Tab held: the arrows move the window.
    if (key_is_down(vk_tab) && main_window) {
        int32_t x = 0, y = 0;
        main_window->position(x, y);
        // Only a changed position uses up the key. With Tab held, Right takes a window at x 100 to
        // 108 and ends here, while any key other than an arrow leaves x and y equal and goes on
        // below.
        const int32_t old_x = x, old_y = y;
        if (key == vk_left) x -= window_step;
        if (key == vk_up) y -= window_step;
        if (key == vk_right) x += window_step;
        if (key == vk_down) y += window_step;
        if (x != old_x || y != old_y) {
            main_window->move_to(x, y);
            return;
        }
    }
    // Alt is excluded so that Ctrl+Alt combinations are left to the steps below.
    if (dev_mode && key_is_down(vk_control) && !key_is_down(vk_menu)) {
        switch (key) {
        case vk_f5:
        case vk_f8:
            // Unlike F11 and F12 this does not return: the key still reaches the hook and the
            // switch below, so Ctrl+F8 also invalidates the desktop unless the hook changes the
            // key.
            if (main_window_hooks.developer_dialog) main_window_hooks.developer_dialog(key);
            break;
        case vk_cancel:
            fatal_exit("Bye!", 0);
        case vk_f11:
            if (main_window_hooks.stop_all_sounds) main_window_hooks.stop_all_sounds();
            return;
        case vk_f12:
            save_screenshot_tga(false);
            return;
        default:
            break;
        }
    }
    if (key_down_hook) {
        try {
            key_down_hook(key, current_shift());
        } catch (...) {  // a hook's failure never reaches the window
        }
    }
    switch (key) {
    case vk_f6:
        // Posted rather than done here, so F6 shares the readiness test and the toggle with the
        // maximise command.
        post_message(WM_COMMAND, command_switch_display, 0);
        break;
    case vk_f7:
        // The frame matters only in a window, so F7 does nothing in full-screen mode.
        if (windowed_mode && app_active && display_ready) {
            bordered = !bordered;
            rebuild_while_not_ready();
        }
        break;
    case vk_f8:
        if (desktop) desktop->Invalidate();
        break;
    case vk_f12:
        save_screenshot_bmp();
        break;
    default:
        to_desktop(message, key, lparam);
        break;
    }
}

void handle_message(uint32_t message, int32_t wparam, int32_t lparam) {
    switch (message) {
    case WM_DESTROY:
        window_closing = true;
        log_write(display_channel, "wm_destroy");
        post_message(WM_QUIT, 0, 0);
        return;
    case WM_SIZE:
        app_active = !(wparam == size_minimized || wparam == 4);
        return;
    case WM_CLOSE:
        // Under a modal form only a termination signal closes the window; the WM_QUIT that
        // follows ends every running loop.
        if (modal_running() && !termination_requested()) return;
        window_closing = true;
        log_write(display_channel, "wm_close");
        // A worker that never stops must not keep a closed game alive: the watchdog ends it.
        start_shutdown_watchdog();
        stop_worker_threads();
        // Called directly, not posted: WM_QUIT is queued only after the workers have stopped.
        handle_message(WM_DESTROY, 0, 0);
        return;
    case WM_ACTIVATEAPP: {
        bool active = wparam == 1 || wparam == 2;
        if (active && cursor_work_buffer) {
            // The mouse thread draws into these surfaces, so it has to wait while they are
            // activated again.
            std::lock_guard<std::recursive_mutex> guard(surface_mutex);
            for (TSurf* surface : {mouse_surface, cursor_work_buffer, cursor_backgrounds[0], cursor_backgrounds[1]})
                if (surface) surface->Activate();
        }
        // In a window the game keeps running without the focus: wparam 0 gives active in windowed
        // mode and inactive in full screen.
        active = active || windowed_mode;
        app_active = active;
        // Gives the key-up hook and the desktop a release of Alt, so neither goes on treating it
        // as held after a switch between programs.
        if (active) post_message(WM_KEYUP, vk_menu, 0);
        return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wparam == vk_cursor_freeze) cursor_freeze_key_down = true;
        key_down(message, wparam, lparam);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        if (wparam == vk_cursor_freeze) cursor_freeze_key_down = false;
        // A copy for the hook: the desktop below still gets the original wparam, whatever the hook
        // does to the key.
        uint16_t key = static_cast<uint16_t>(wparam);
        if (key_up_hook) {
            try {
                key_up_hook(key, current_shift());
            } catch (...) {  // a hook's failure never reaches the window
            }
        }
        to_desktop(message, wparam, lparam);
        return;
    }
    case WM_CHAR:
        to_desktop(message, wparam, lparam);
        return;
    case WM_COMMAND:
        // The command number is in the low 16 bits; the high half is ignored.
        switch (wparam & 0xFFFF) {
        case command_close:
            // Alt+X ends the program from any form: under a modal dialog, whose loop a close
            // would leave running, as a termination signal does.
            if (modal_running())
                post_termination_request();
            else
                post_message(WM_CLOSE, 0, 0);
            return;
        case command_switch_display:
            if (app_active && display_ready) {
                windowed_mode = !windowed_mode;
                rebuild_while_not_ready();
            }
            return;
        case command_rebuild_display:
            if (app_active && display_ready) rebuild_while_not_ready();
            return;
        default:
            default_window_procedure(message, wparam, lparam);
            return;
        }
    case 274:  // WM_SYSCOMMAND
        // Maximising switches between window and full screen instead of enlarging the window.
        // Other system commands end here without the default handling.
        if (wparam == command_switch_display || wparam == sc_maximize)
            post_message(WM_COMMAND, command_switch_display, 0);
        return;
    default:
        // Mouse messages, the wheel and the mouse-repeat timer 666 behave as the toolkit's own
        // procedure handles them.
        default_window_procedure(message, wparam, lparam);
        return;
    }
}

}  // namespace

// Each stop can block until its thread has ended. The caller must not hold surface_mutex, because
// the mouse thread takes it in every step and could then not finish. An empty hook is skipped, and
// a repeated call finds the mouse thread already joined.
void stop_worker_threads() {
    set_closing_thread_name("MouseThr");
    stop_mouse_thread();
    set_closing_thread_name("MSThread");
    if (main_window_hooks.stop_master_server_thread) main_window_hooks.stop_master_server_thread();
    set_closing_thread_name("IRCThread");
    if (main_window_hooks.stop_irc_thread) main_window_hooks.stop_irc_thread();
    set_closing_thread_name("");
}

// Keeps standard exceptions from leaving the window procedure. One whose text contains "socket" is
// dropped without a log entry; another is logged and stored in thread_error_texts, from where
// ModalLoop raises it on its next pass.
void MainWndProc(uint32_t message, int32_t wparam, int32_t lparam) {
    try {
        handle_message(message, wparam, lparam);
    } catch (const std::exception& error) {
        const std::string text = error.what();
        if (text.find("socket") != std::string::npos) return;
        log_write(error_channel, "WndProc reached with exception:");
        log_write(error_channel, "-> " + text);
        thread_error_texts.set(ErrorSlot::window_procedure, text);
    }
}

// The order matters: sound needs the window, the cursor pictures need their surfaces, and the
// mouse thread needs both. An existing window or desktop is kept.
void create_main_window(std::function<void(uint16_t&, uint16_t)> key_down,
                        std::function<void(uint16_t&, uint16_t)> key_up) {
    key_down_hook = std::move(key_down);
    key_up_hook = std::move(key_up);
    flip_parity = false;
    window_closing = false;
    log_system_flags();
    if (!main_window) main_window = platform::window_backend().create_window();
    if (main_window_hooks.init_sound_output) main_window_hooks.init_sound_output(*main_window);
    if (main_window_hooks.start_sound_output) main_window_hooks.start_sound_output();
    init_display_surfaces();  // a failure takes the fatal display exit
    main_window->show_system_cursor(false);
    frame_routine = present_frame;
    display_rebuild_routine = rebuild_main_display;
    window_procedure = MainWndProc;
    restore_desktop_colour_depth_hook = restore_desktop_colour_depth;
    if (!desktop) create_desktop(screen_width, screen_height);
    create_cursor_surfaces();
    load_cursor_pictures();
    // Has an effect only now that the mouse surface exists and the pictures are loaded.
    set_cursor_image(0);
    scrollbar_images = shared_pictures.Get("ScrollbarImage.tga", 0x0000FF);
    face_icons_surface = shared_pictures.Get("FaceIcons.tga", 0x0000FF);
    if (main_window_hooks.load_dialog_frame_images) main_window_hooks.load_dialog_frame_images(1);
    // The mouse thread measures the time since the last frame. Without a fresh start value it
    // could show the hourglass or the dead cursor at once.
    last_frame_tick = platform::tick_count();
    start_mouse_thread();
    if (main_window_hooks.start_master_server_thread) main_window_hooks.start_master_server_thread();
    if (main_window_hooks.install_missing_pak_handler) main_window_hooks.install_missing_pak_handler();
    app_active = main_window->is_active() || windowed_mode;
    // Set last, so that display commands are refused until everything above is in place.
    display_ready = true;
}

// The mouse thread must end before the cursor surfaces are freed, since it draws into them.
void destroy_main_window() {
    display_ready = false;
    stop_mouse_thread();
    shared_pictures.Release(scrollbar_images);
    shared_pictures.Release(face_icons_surface);
    free_cursor_surfaces();
    // Cleared before the window is destroyed, so that the message code does not keep a pointer to
    // it.
    if (message_window() == main_window.get()) set_message_window(nullptr);
    main_window.reset();
    // With no frame routine ModalLoop only waits for messages instead of drawing to a display that
    // is gone.
    frame_routine = nullptr;
    display_rebuild_routine = nullptr;
    window_procedure = default_window_procedure;
    restore_desktop_colour_depth_hook = nullptr;
}

// Returns the result of init_display_surfaces. The lock keeps the mouse thread away from the
// moment the surfaces are released until they are active again.
int32_t rebuild_display() {
    std::lock_guard<std::recursive_mutex> guard(surface_mutex);
    ReleaseAllObjects();
    if (full_window) switch_display_to_window_size(screen_width, screen_height);
    const int32_t result = init_display_surfaces();
    // The work buffer is the last surface create_cursor_surfaces makes, so its presence shows that
    // the cursor set exists.
    if (cursor_work_buffer)
        for (TSurf* surface : {cursor_backgrounds[0], cursor_backgrounds[1], mouse_surface, cursor_work_buffer})
            if (surface) surface->Activate();
    return result;
}

// Drops the result to fit display_rebuild_routine.
void rebuild_main_display() { rebuild_display(); }

bool switch_display_to_window_size(int32_t, int32_t) { return true; }

}  // namespace vnta
