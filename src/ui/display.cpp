/*
 * Opens the main window, draws frames into it and takes it down again. init_display_surfaces wraps
 * the window's one pixel buffer in two TSurf objects. From then on present_frame renders the
 * desktop, lays the frame-rate line and the cursor over it and hands the buffer to the window. A
 * lost presentation is answered by marking the surfaces lost and posting a rebuild command.
 * ReleaseAllObjects detaches the surfaces from the window's memory, and both the orderly shutdown
 * and the fatal exit go through it.
 */
#include "ui/display.hpp"

#include <cmath>
#include <cstdio>

#include "base/log_channels.hpp"
#include "base/main_ini.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/display_gamma.hpp"
#include "gfx/dx_font.hpp"
#include "platform/clock.hpp"
#include "ui/control.hpp"
#include "ui/frame_timing.hpp"
#include "ui/main_window.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/screen_modes.hpp"
#include "ui/window_messages.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

TSurf* primary_surface = nullptr;
TSurf* display_back_surface = nullptr;
bool no_flip_chain = false;
bool flip_parity = false;
bool gamma_control = false;
int32_t render_time_ms = 0;
std::atomic<uint32_t> last_frame_tick{0};
std::function<std::string()> multiplayer_status_hook;
std::function<void()> achievements_frame_hook;
std::function<void()> frame_music_step;
std::function<void(bool)> sound_set_active_hook;
std::function<void(std::string_view, int)> fatal_display_exit_hook;

namespace {

constexpr uint8_t display_channel = 2;

// The frame-rate line's own counters: the start of the measured span and its frames.
uint32_t fps_reset_tick = 0;
int32_t fps_frames = 0;

std::string mode_text() {
    return std::to_string(screen_width) + "x" + std::to_string(screen_height) + " High Color(16 bit)";
}

// Pads to at least four digits: 7 gives "0007", while 12345 stays whole. 24 bytes hold any 64-bit
// value with its sign.
std::string padded(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%04lld", static_cast<long long>(value));
    return text;
}

// Wraps the window's back surface in the two display surfaces (made on first use).
void wrap_window_surface() {
    // Both surfaces get the same pixel pointer, so what is drawn through one is seen through the
    // other. The TSurf objects survive a rebuild and are merely wrapped around the new memory,
    // which keeps pointers to them valid.
    platform::WindowSurface window_surface = main_window->back_surface();
    if (!primary_surface) primary_surface = new TSurf("PrimSurf");
    if (!display_back_surface) display_back_surface = new TSurf("BackSurf");
    primary_surface->WrapDisplaySurface(window_surface.pixels, window_surface.width, window_surface.height,
                                        window_surface.pitch, tsurface_role::primary);
    display_back_surface->WrapDisplaySurface(window_surface.pixels, window_surface.width, window_surface.height,
                                             window_surface.pitch, tsurface_role::back);
    back_surface = display_back_surface;
    display_565 = window_surface.is_565;
}

}  // namespace

int32_t init_display_surfaces() {
    log_write(display_channel, "(Re)initializing primary & back surfaces.");
    const std::string size = std::to_string(screen_width) + "x" + std::to_string(screen_height);
    log_write(display_channel, (windowed_mode ? "Running in window. ReqScrDim:" : "Running in FullScreen mode. ReqScrDim:") + size);
    present_by_blit = true;
    no_flip_chain = false;
    // The window object is made once; a rebuild opens the same object again with the new request.
    if (!main_window) main_window = platform::window_backend().create_window();
    platform::DisplayRequest request;
    request.width = screen_width;
    request.height = screen_height;
    request.windowed = windowed_mode;
    request.bordered = bordered;
    request.full_window = full_window;
    request.vsync = !vsync_off;
    std::string error;
    if (!main_window->open(request, error)) {
        if (!error.empty()) log_write(display_channel, error);
        // Does not return, so everything below can rely on an open window.
        fatal_display_error(dderr_generic, "Video mode " + mode_text() + " is not available. Try lower resolution");
    }
    set_message_window(main_window.get());
    wrap_window_surface();
    gamma_control = main_window->has_gamma();
    if (gamma_control) {
        platform::Window* window = main_window.get();
        // The hook holds a bare pointer to a window that main_window owns, so it must be cleared
        // before that window goes away; ReleaseAllObjects does this.
        gamma_ramp_hook = [window](int32_t brightness, int32_t gamma) {
            const gamma_ramp channel = compute_gamma_ramp(brightness, gamma);
            // The window takes the three channels end to end, 256 entries each: entry 10 of the
            // third channel lands at 2 * 256 + 10 = 522. All three get the same curve.
            std::array<uint16_t, 768> ramp{};
            for (size_t c = 0; c < 3; ++c)
                for (size_t k = 0; k < 256; ++k) ramp[c * 256 + k] = channel[k];
            window->set_gamma_ramp(ramp.data());
        };
        apply_gamma_ramp(brightness_setting, gamma_setting);
    } else {
        gamma_ramp_hook = nullptr;
    }
    // The desktop has the screen's size after every switch: the widgets and the routing of the
    // mouse take the screen's size from it.
    if (desktop) {
        desktop->SetBounds(0, 0, screen_width, screen_height);
        desktop->Invalidate();
    }
    primary_surface->FillRect(0, 0, screen_width, screen_height, 0);
    display_back_surface->FillRect(0, 0, screen_width, screen_height, 0);
    letter_spacing = screen_width == 640 ? 0 : 1;
    return 0;
}

// SPS is game_steps over the span elapsed_ms: 50 steps in 2000 ms show as "0025". A span of 0
// gives 0 instead of a division by zero.
std::string fps_text(uint32_t elapsed_ms) {
    std::string line = "FPS: " + padded(tick_timer.CurrentFps()) + " AFPS: " + padded(tick_timer.AverageFps()) +
                       " TPS: " + padded(tick_timer.LastSecondFrames()) + " SPS: " +
                       padded(elapsed_ms ? static_cast<int64_t>(std::nearbyint(double(game_steps) / (double(elapsed_ms) / 1000.0))) : 0) +
                       " tck: " + padded(game_tick);
    if (multiplayer_status_hook) line += multiplayer_status_hook();
    // The multiplayer status can have any length, so the finished line is cut to 255 characters.
    if (line.size() > 255) line.resize(255);
    return line;
}

void draw_fps_text() {
    try {
        ++fps_frames;
        const uint32_t now = platform::tick_count();
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to
        // 0x00000010 gives 32.
        const uint32_t elapsed = now - fps_reset_tick;
        if (elapsed == 0) return;
        const std::string line = fps_text(elapsed);
        // The span restarts after more than two seconds, so SPS follows recent play. The line is
        // built before this reset, because it needs the old span's steps.
        if (elapsed > 2000) {
            fps_reset_tick = now;
            fps_frames = 0;
            game_steps = 0;
        }
        if (!display_back_surface) return;
        if (!display_back_surface->font) display_back_surface->font = default_ui_font();
        std::u16string text(line.begin(), line.end());
        // The text is drawn into the locked memory.
        if (!display_back_surface->Lock()) return;
        // Unlocks on every way out, also when TextOut throws and the outer catch swallows the
        // exception.
        struct unlock_at_end {
            ~unlock_at_end() { display_back_surface->Unlock(); }
        } unlock;
        // Opaque: the glyphs white, the box behind them black, so the line reads over any picture.
        display_back_surface->TextOut(3, 3, screen_width, 0, 65, text, 0xFFFFFF, 0xFFFFFF, 0x000000);
    } catch (...) {  // the frame-rate line never stops a frame
    }
}

bool present_frame() {
    if (frame_music_step) frame_music_step();
    last_frame_tick = platform::tick_count();
    // Runs the achievements step from a destructor, so it also happens on the early return below.
    struct end_step {
        ~end_step() {
            if (achievements_frame_hook) achievements_frame_hook();
        }
    } achievements;
    // An inactive window or an unready display skips the drawing, yet the music step and the tick
    // stamp above have already run.
    if (!app_active || !display_ready || !main_window) return false;
    // Skipped frames do not reach this update, so the first frame after a pause measures the whole
    // pause as its interval.
    tick_timer.Update();
    const uint32_t render_start = platform::tick_count();
    if (desktop) desktop->Render();
    render_time_ms = static_cast<int32_t>(platform::tick_count() - render_start);
    if (fps_counter_on) draw_fps_text();  // "EnableFPSCounter" or ENABLEFPSCOUNTER
    // Held from the cursor drawing until its background is restored, since the mouse thread shares
    // those surfaces. Declared after the achievements guard, it is destroyed first, so the
    // achievements hook runs without this lock.
    std::lock_guard<std::recursive_mutex> guard(surface_mutex);
    refresh_cursor_surface();
    draw_cursor_windowed();
    const platform::PresentResult result = main_window->present();
    // The cursor was drawn into the buffer itself, so the pixels under it are put back once the
    // window has shown them. With flip_parity false, background 1 is used.
    restore_cursor_background(flip_parity ? 0 : 1);
    if (result == platform::PresentResult::lost) {
        log_write(display_channel, "Restoring primary");
        mark_all_surfaces_lost();
        // Posted instead of rebuilt on the spot, so the window is not reopened in the middle of
        // this frame with the surfaces locked.
        post_message(WM_COMMAND, command_rebuild_display, 0);
    } else if (result == platform::PresentResult::failed) {
        log_write(display_channel, "Failed to present the frame");
    }
    // Also true after a lost or failed presentation: it says that the frame was carried out, not
    // that it reached the screen.
    return true;
}

void present_frames() {
    for (int k = 0; k < 4; ++k)
        if (frame_routine) frame_routine();
}

// The TSurf objects stay alive around a null buffer of size 0, so back_surface does not dangle and
// init_display_surfaces can wrap them again. Calling it twice does no harm.
int32_t ReleaseAllObjects() {
    log_write(display_channel, "ReleaseAllObjects");
    gamma_ramp_hook = nullptr;
    gamma_control = false;
    if (primary_surface) primary_surface->WrapDisplaySurface(nullptr, 0, 0, 0, tsurface_role::primary);
    if (display_back_surface) display_back_surface->WrapDisplaySurface(nullptr, 0, 0, 0, tsurface_role::back);
    return 0;
}

void fatal_display_error(int32_t code, std::string_view text) {
    ReleaseAllObjects();
    std::string message(text);
    // A leading blank suppresses the code. Otherwise text "Lost" with code 16 becomes "Lost .
    // (Error code 00000010)". The test for empty must come first, as front() needs a character.
    if (message.empty() || message.front() != ' ') {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", static_cast<uint32_t>(code));
        message += " . (Error code ";
        message += hex;
        message += ")";
    }
    log_write(display_channel, message, true);
    // The hook may throw to leave; if it returns, fatal_exit still ends the process, which keeps
    // the [[noreturn]] promise.
    if (fatal_display_exit_hook) fatal_display_exit_hook(message, fatal_display_exit_code);
    fatal_exit(message, fatal_display_exit_code);
}

void shutdown_display(bool normal) {
    if (!normal) return;  // after a crash nothing is freed
    log_write(display_channel, "Desktop.Hide");
    // The desktop is hidden while its surfaces still exist, and the surfaces let go of the
    // window's memory before the window closes.
    if (desktop) desktop->Hide();
    ReleaseAllObjects();
    // Cleared when it points at the surface about to be deleted; a target set by other code is
    // left alone.
    if (back_surface == display_back_surface) back_surface = nullptr;
    delete primary_surface;
    primary_surface = nullptr;
    delete display_back_surface;
    display_back_surface = nullptr;
    if (main_window) main_window->close();
    if (sound_set_active_hook) sound_set_active_hook(false);
}

void log_system_flags() {
    // Our system has no version numbers of that kind and no DirectX part: zeros and an empty text.
    char line[96];
    // The digits 1, 2, 3 and the marks 1A and 3D belong to the format, and the screen size is in
    // hex: 1024 by 768 gives "FLAGS:102032134 [1A4003D300]".
    std::snprintf(line, sizeof line, "FLAGS:1%d2%d3%d%s [1A%x3D%x]", 0, 0, 2134, "",
                  static_cast<unsigned>(screen_width), static_cast<unsigned>(screen_height));
    log_write(display_channel, line);
}

// The mutex is recursive, so the owning thread may nest calls, but each lock needs its own unlock
// on that same thread.
void lock_surfaces() { surface_mutex.lock(); }
void unlock_surfaces() { surface_mutex.unlock(); }

void switch_desktop_colour_depth() {
    log_write(display_channel, "The desktop colour depth is left as it is.");
}

void restore_desktop_colour_depth() {
    log_write(display_channel, "The desktop colour depth was not changed.");
}

void reset_display_state() {
    no_flip_chain = false;
    flip_parity = false;
    render_time_ms = 0;
    last_frame_tick = 0;
    // Starts the span now; 0 would stretch the first one back to the start of the clock.
    // game_steps is not reset here.
    fps_reset_tick = platform::tick_count();
    fps_frames = 0;
}

}  // namespace vnta
