#pragma once
// The game's own mouse cursor: a 64 x 64 picture ("MouseSurf") drawn into every presented frame
// with its hot spot at (17, 17) and taken out of the back surface again after the presentation.
// The mouse thread watches the frames: no frame for half a second shows the hourglass, for a
// minute the dead picture, and the next frame brings the arrow back. No thread but the main one
// touches the presented picture: the thread changes only "MouseSurf" (under surface_mutex), which
// the next frame shows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "gfx/layer.hpp"
#include "gfx/surface.hpp"

namespace vnta {

inline constexpr int32_t cursor_size = 64;
inline constexpr int32_t cursor_hot_spot = 17;
// The key left of "1": held, it freezes the mouse thread's cursor.
inline constexpr uint16_t vk_cursor_freeze = 192;

struct tcursor_point {
    int32_t X = 0, Y = 0;
    bool operator==(const tcursor_point&) const = default;
};

extern TSurf* mouse_surface;                 // "MouseSurf", key black
extern TSurf* cursor_pictures[3];            // "MouseCursor0..2": arrow, hourglass, dead
extern TSurf* cursor_backgrounds[2];         // "PodkladFalse", "PodkladTrue"
extern TSurf* cursor_work_buffer;            // "MysBuf", 128 x 128
extern tcursor_point cursor_positions[2];    // top-left of the cursor last drawn, per parity
extern std::atomic<bool> cursor_hidden;      // a video plays: the cursor surface is kept black
extern std::atomic<bool> mouse_thread_stop;
extern std::atomic<bool> busy_cursor, dead_cursor;  // the hourglass, resp. the dead picture, is shown
extern std::atomic<bool> titles_running;
// Whether the freeze key is held; the window procedure keeps it (the thread may not ask the window).
extern std::atomic<bool> cursor_freeze_key_down;
// The 64 x 64 software cursor layer that the cursor logic of the screens draws; nil (the picture
// the mouse thread chose stays) until a screen installs it.
extern std::function<const tlayer*()> cursor_layer_hook;

// Makes "MouseSurf", the two backgrounds and "MysBuf" (create_main_window, which then loads
// the pictures) and frees them with the pictures (shutdown).
void create_cursor_surfaces();
void free_cursor_surfaces();
// (Re)makes the three pictures from "sipka2.tga", "sipka_hodiny.tga" and "sipka_dead.tga".
void load_cursor_pictures();
void set_cursor_image(int32_t index);
void hide_mouse_cursor();
void restore_mouse_cursor();
// Per frame: black while hidden, else the screens' cursor layer when one is installed, unless the
// mouse thread shows the hourglass or the dead picture (that stays until the thread takes it down).
void refresh_cursor_surface();
void draw_cursor_to_back();
void restore_cursor_background(int32_t index);
// Saves the back surface under mouse - (17, 17) in the background of the opposite parity and
// draws the cursor there; present_frame takes it out again after presenting.
void draw_cursor_windowed();

// One pass of the mouse thread's loop (steps under surface_mutex); true when the picture changed.
bool mouse_thread_step();
// The mouse thread ("MouseThr"): starts it, or asks it to stop and waits for it.
void start_mouse_thread();
void stop_mouse_thread();
bool mouse_thread_running();

}  // namespace vnta
