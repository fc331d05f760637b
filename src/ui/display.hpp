#pragma once
// The display: the two display surfaces over the main window's back surface, the presentation of
// each frame (the desktop rendered, the frame-rate line, the cursor drawn in and taken out again),
// the restoring of a lost presentation and the shut-down of the display.
//
// The window shows its back surface by a copy: there is no flip chain, no exclusive mode and no
// desktop colour depth to switch, so `present_by_blit` stays true, `no_flip_chain` false, and the
// depth routines only log. Main thread only, except where the mouse thread shares the cursor
// surfaces under surface_mutex.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gfx/surface.hpp"

namespace vnta {

// "PrimSurf" and "BackSurf": both wrap the window's back surface (the window presents it itself).
extern TSurf* primary_surface;
extern TSurf* display_back_surface;
extern bool no_flip_chain;  // always false here
extern bool flip_parity;    // selects the cursor background of a flip; never toggled without a chain
// True once the window has a gamma ramp; gamma_ramp_hook then reaches it.
extern bool gamma_control;
extern int32_t render_time_ms;    // milliseconds the last desktop Render took
extern std::atomic<uint32_t> last_frame_tick;  // tick_count of the last present_frame (read by the mouse thread)

// The multiplayer status appended to the frame-rate line while a multiplayer game runs; empty
// (nothing appended) until the multiplayer layer installs it.
extern std::function<std::string()> multiplayer_status_hook;
// The per-frame step of the achievements service, run at the end of every present_frame; empty
// until installed.
extern std::function<void()> achievements_frame_hook;
// The music step, run first in every present_frame, so that the menu music and the game's music
// follow their state between ticks; the game's start-up installs it (the server stays silent).
extern std::function<void()> frame_music_step;

// Exit code of the fatal display exit.
inline constexpr int fatal_display_exit_code = 4;

// Opens the main window at the screen size (again, on a rebuild), wraps its back surface, fills it
// with 0, invalidates the desktop and sets letter_spacing. 0 on success; a window that cannot be
// opened takes the fatal display exit ("Video mode W x H High Color(16 bit) is not available...").
int32_t init_display_surfaces();
// One frame: true when the window was active and the display ready and a frame was presented.
bool present_frame();
// Calls frame_routine four times (after videos and lobby screens).
void present_frames();
// Drops the display surfaces' hold on the window's memory; always 0.
int32_t ReleaseAllObjects();
// Logs the text (with " . (Error code XXXXXXXX)" unless it starts with a blank), releases the
// display and ends the process with fatal_display_exit_code. Never returns.
[[noreturn]] void fatal_display_error(int32_t code, std::string_view text);
// The ending of the process fatal_display_error uses; tests replace it with one that throws.
extern std::function<void(std::string_view text, int exit_code)> fatal_display_exit_hook;
// Normal: hides the desktop, frees the display surfaces, closes the window and stops the sound
// mixing (through sound_set_active_hook). After a crash (Normal false) nothing is freed.
void shutdown_display(bool normal);
extern std::function<void(bool active)> sound_set_active_hook;
// The frame-rate line into the back surface at (3, 3), white on black.
void draw_fps_text();
// The text draw_fps_text would draw now, without counting a frame (tests and the line itself).
std::string fps_text(uint32_t elapsed_ms);
void log_system_flags();
void lock_surfaces();
void unlock_surfaces();
// The desktop colour depth cannot be changed here: these log what they would do.
void switch_desktop_colour_depth();
void restore_desktop_colour_depth();

// Resets the display state (tests).
void reset_display_state();

}  // namespace vnta
