#pragma once
// The main window: the platform window the game shows itself in, its state, its set-up with the
// display, cursor and worker threads, the rebuild of the display, and the window procedure
// MainWndProc with the game's keys. Main thread only, except the flags the workers read.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>


#include "platform/window.hpp"

namespace vnta {

// The main window; nil before create_main_window.
extern std::unique_ptr<platform::Window> main_window;
extern bool windowed_mode;  // the display runs in a window (WINDOW); toggled by command 1002
extern bool bordered;       // the window has a frame (F7 toggles it)
extern bool full_window;    // a window as large as the screen, without a frame
// The window is active and not minimised: frames are presented only while it is.
extern std::atomic<bool> app_active;
// False while the display is rebuilt; true once create_main_window has finished.
extern std::atomic<bool> display_ready;

}  // namespace vnta

namespace vnta {

// Ctrl with F5, F8, Break, F11 and F12 are the developers' keys (the switch DEVMODE).
extern bool dev_mode;
// Called for every key-down / key-up message before the toolkit; exceptions are swallowed.
extern std::function<void(uint16_t& key, uint16_t shift)> key_down_hook;
extern std::function<void(uint16_t& key, uint16_t shift)> key_up_hook;

// What the main window starts and stops through the layers that own it; each empty until
// installed (nothing is started, nothing to stop).
struct tmain_window_hooks {
    std::function<void(platform::Window&)> init_sound_output;
    std::function<void()> start_sound_output;
    std::function<void()> stop_all_sounds;                  // Ctrl+F11
    std::function<void(int32_t)> load_dialog_frame_images;  // the dialog frames of the templates
    std::function<void()> start_master_server_thread;
    std::function<void()> stop_master_server_thread;  // "MSThread": stop request and wait
    std::function<void()> stop_irc_thread;            // "IRCThread": stop request and wait
    std::function<void()> install_missing_pak_handler;
    std::function<void(uint16_t key)> developer_dialog;  // Ctrl+F5, Ctrl+F8
};
extern tmain_window_hooks main_window_hooks;

// "ScrollbarImages" and "FaceIconsSurf", shared pictures with the key $0000FF.
extern class TSurf* scrollbar_images;
extern class TSurf* face_icons_surface;

// Opens the window and the display, makes the desktop and the cursor surfaces, starts the sound
// output, the mouse thread and the master-server thread; display_ready at the end.
void create_main_window(std::function<void(uint16_t&, uint16_t)> key_down,
                        std::function<void(uint16_t&, uint16_t)> key_up);
// Frees what create_main_window made (after shutdown_display).
void destroy_main_window();
// Re-opens the window at the screen size and style under surface_mutex.
int32_t rebuild_display();
void rebuild_main_display();
// The full-window mode uses the window's own size: nothing to switch, always true.
bool switch_display_to_window_size(int32_t width, int32_t height);
// The window procedure (installed as window_procedure).
void MainWndProc(uint32_t message, int32_t wparam, int32_t lparam);
// Stops "MouseThr", "MSThread" and "IRCThread" in this order, naming each for the watchdog.
void stop_worker_threads();

}  // namespace vnta
