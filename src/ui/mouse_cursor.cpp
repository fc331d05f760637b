/*
 * Keeps the mouse cursor's picture, draws it into the back surface and shows the player when
 * frames stop coming. The main thread saves the background, draws the cursor over it and can put
 * the background back later, with two slots chosen by flip_parity. A worker thread compares the
 * clock with last_frame_tick and swaps in the hourglass or the dead picture during a stall, then
 * the arrow when frames return. Both threads use mouse_surface, so surface_mutex guards its
 * changes while the worker runs. The surfaces must exist before the worker starts and outlive it.
 */
#include "ui/mouse_cursor.hpp"

#include <exception>
#include <mutex>
#include <string>

#include "base/log_channels.hpp"
#include "base/thread_error_slots.hpp"
#include "platform/clock.hpp"
#include "ui/display.hpp"
#include "ui/main_window.hpp"

namespace vnta {

TSurf* mouse_surface = nullptr;
// Index 0 is the normal arrow, 1 the hourglass, 2 the dead cursor; set_cursor_image takes the same
// numbers.
TSurf* cursor_pictures[3] = {nullptr, nullptr, nullptr};
TSurf* cursor_backgrounds[2] = {nullptr, nullptr};
TSurf* cursor_work_buffer = nullptr;
// Where each background was saved; a restore must use this place, as the mouse may have moved
// since.
tcursor_point cursor_positions[2];
std::atomic<bool> cursor_hidden{false};
std::atomic<bool> mouse_thread_stop{false};
// At most one of the two is set once a step of the mouse thread is done; both are clear while
// frames come in time.
std::atomic<bool> busy_cursor{false}, dead_cursor{false};
std::atomic<bool> titles_running{false};
std::atomic<bool> cursor_freeze_key_down{false};
std::function<const tlayer*()> cursor_layer_hook;

namespace {

constexpr const char* cursor_files[3] = {"sipka2.tga", "sipka_hodiny.tga", "sipka_dead.tga"};

// Stopped when the process ends, also by an exit from anywhere, so that no running thread is left
// to the end of the program.
struct mouse_thread_holder {
    std::thread thread;
    ~mouse_thread_holder() {
        mouse_thread_stop = true;
        if (thread.joinable()) thread.join();
    }
};
mouse_thread_holder mouse_thread_slot;
std::thread& mouse_thread = mouse_thread_slot.thread;
TSurfCache cursor_cache;

// The top-left of the cursor picture for the mouse now (client pixels).
tcursor_point cursor_origin() {
    int32_t x = 0, y = 0;
    if (main_window) main_window->mouse_position(x, y);
    return {x - cursor_hot_spot, y - cursor_hot_spot};
}

// Makes a square surface that the caller owns; free_cursor_surfaces deletes them.
TSurf* make_surface(const char* name, int32_t side) {
    TSurf* surface = new TSurf(name);
    surface->system_memory = true;
    surface->SetSize(side, side, true);
    return surface;
}

}  // namespace

// Makes only what is missing, so a repeated call keeps the existing surfaces, but the saved
// positions are reset each time.
void create_cursor_surfaces() {
    if (!mouse_surface) {
        mouse_surface = make_surface("MouseSurf", cursor_size);
        mouse_surface->colour_key = 0;  // black is transparent
        mouse_surface->Activate();
    }
    if (!cursor_backgrounds[0]) cursor_backgrounds[0] = make_surface("PodkladFalse", cursor_size);
    if (!cursor_backgrounds[1]) cursor_backgrounds[1] = make_surface("PodkladTrue", cursor_size);
    if (!cursor_work_buffer) cursor_work_buffer = make_surface("MysBuf", 2 * cursor_size);
    cursor_positions[0] = cursor_positions[1] = {};
}

// Takes no lock, so the mouse thread must have been stopped. The null pointers make the drawing
// functions return early and let create_cursor_surfaces start afresh.
void free_cursor_surfaces() {
    for (TSurf*& picture : cursor_pictures) cursor_cache.Release(picture);
    for (TSurf** surface : {&mouse_surface, &cursor_backgrounds[0], &cursor_backgrounds[1], &cursor_work_buffer}) {
        delete *surface;
        *surface = nullptr;
    }
}

void load_cursor_pictures() {
    // The mouse thread copies from these pictures; they change only while it waits.
    std::lock_guard<std::recursive_mutex> guard(surface_mutex);
    for (int k = 0; k < 3; ++k) {
        if (cursor_pictures[k]) cursor_cache.Release(cursor_pictures[k]);
        cursor_pictures[k] = cursor_cache.Get(cursor_files[k], -1);
        if (!cursor_pictures[k]) continue;
        cursor_pictures[k]->system_memory = true;
        try {
            cursor_pictures[k]->Activate();
        } catch (const std::exception& error) {
            // A missing or damaged picture leaves that cursor invisible rather than ending the game.
            log_write(2, std::string("Cursor picture not loaded: ") + error.what());
            cursor_cache.Release(cursor_pictures[k]);
        }
    }
}

// Clears to the transparent black first, so a picture that is not there gives an invisible cursor
// and not the previous one. It does not lock: while the mouse thread runs, the caller must hold
// surface_mutex.
void set_cursor_image(int32_t index) {
    if (index < 0 || index > 2 || !mouse_surface) return;
    mouse_surface->FillRect(0, 0, cursor_size, cursor_size, 0);
    if (cursor_pictures[index]) mouse_surface->Draw(0, 0, cursor_pictures[index], 0, 0, cursor_size, cursor_size, 0);
}

// Sets only the flag; the picture is cleared at the next refresh_cursor_surface.
void hide_mouse_cursor() { cursor_hidden = true; }

// Draws the arrow at once instead of leaving the surface blank until the next refresh.
void restore_mouse_cursor() {
    cursor_hidden = false;
    std::lock_guard<std::recursive_mutex> guard(surface_mutex);
    set_cursor_image(0);
}

// Hiding comes first, then a stall picture, then the layer from the hook. With no hook, no layer
// or a failed lock the present picture stays.
void refresh_cursor_surface() {
    if (!mouse_surface) return;
    if (cursor_hidden) {
        mouse_surface->FillRect(0, 0, cursor_size, cursor_size, 0);
        return;
    }
    // The hourglass or the dead picture the mouse thread put up stays until the thread takes it
    // down (the frame after this one, now that frames come again).
    if (busy_cursor || dead_cursor) return;
    if (!cursor_layer_hook) return;
    const tlayer* layer = cursor_layer_hook();
    if (!layer) return;
    if (mouse_surface->Lock()) {
        mouse_surface->DrawLayer(0, 0, layer, 0, 0, cursor_size, cursor_size, 0, 0);
        mouse_surface->Unlock();
    }
}

namespace {

// Saves the back surface under the cursor in background `index` and draws the cursor there.
void draw_cursor_into_back(int32_t index) {
    if (!display_back_surface || !mouse_surface || !cursor_backgrounds[index]) return;
    const tcursor_point at = cursor_origin();
    // Cleared first, so that nothing of an earlier save remains where the copy below writes no
    // pixels.
    cursor_backgrounds[index]->FillRect(0, 0, cursor_size, cursor_size, 0);
    // Must come before the cursor is drawn, or the saved background would contain the cursor and a
    // restore would leave it on the screen.
    cursor_backgrounds[index]->Draw(0, 0, display_back_surface, at.X, at.Y, cursor_size, cursor_size, 0);
    display_back_surface->Draw(at.X, at.Y, mouse_surface, 0, 0, cursor_size, cursor_size, 0);
    cursor_positions[index] = at;
}

}  // namespace

// This and draw_cursor_windowed pick opposite slots: with flip_parity true this one uses 1 and the
// windowed one 0.
void draw_cursor_to_back() { draw_cursor_into_back(flip_parity ? 1 : 0); }

void draw_cursor_windowed() { draw_cursor_into_back(flip_parity ? 0 : 1); }

void restore_cursor_background(int32_t index) {
    if (index < 0 || index > 1 || !display_back_surface || !cursor_backgrounds[index]) return;
    const tcursor_point at = cursor_positions[index];
    display_back_surface->Draw(at.X, at.Y, cursor_backgrounds[index], 0, 0, cursor_size, cursor_size, 0);
}

// Returns true when the picture was changed. The flags make each change happen once per stall: 500
// ms since the last frame keeps the arrow, 501 brings the hourglass, 60001 the dead cursor.
bool mouse_thread_step() {
    if (titles_running || cursor_freeze_key_down) return false;
    std::lock_guard<std::recursive_mutex> guard(surface_mutex);
    // Unsigned 32-bit subtraction stays right when the tick counter wraps: a last frame at
    // 0xFFFFFF00 and a tick of 0x100 give 512 ms.
    const uint32_t since_frame = platform::tick_count() - last_frame_tick;
    bool redraw = false;
    if (since_frame > 60000) {
        if (!dead_cursor) {
            set_cursor_image(2);
            redraw = true;
            busy_cursor = false;
            dead_cursor = true;
        }
    } else if (since_frame > 500) {
        if (!busy_cursor) {
            set_cursor_image(1);
            redraw = true;
            busy_cursor = true;
            dead_cursor = false;
        }
    } else if (busy_cursor || dead_cursor) {
        set_cursor_image(0);
        redraw = true;
        busy_cursor = dead_cursor = false;
    }
    return redraw;
}

void start_mouse_thread() {
    if (mouse_thread.joinable()) return;
    // Cleared before the thread starts, since a flag left from an earlier stop would end its loop
    // at once.
    mouse_thread_stop = false;
    mouse_thread = std::thread([] {
        // An exception leaving a thread function would end the program. The text is stored
        // instead, and ModalLoop raises it on the main thread.
        try {
            while (!mouse_thread_stop) {
                if (titles_running) {
                    platform::sleep_ms(1);
                    continue;
                }
                if (cursor_freeze_key_down) {
                    platform::sleep_ms(10);
                    continue;
                }
                mouse_thread_step();
                // Sleeps after the step has released surface_mutex, which gives the main thread
                // its chance to draw.
                platform::sleep_ms(1);
            }
        } catch (const std::exception& error) {
            thread_error_texts.set(ErrorSlot::mouse_thread, error.what());
        } catch (...) {
            thread_error_texts.set(ErrorSlot::mouse_thread, "unknown exception");
        }
    });
}

// The flag must be set before the join, or the loop would not end. Holding surface_mutex here can
// deadlock with a step waiting for it. After the join start_mouse_thread can start a new thread.
void stop_mouse_thread() {
    mouse_thread_stop = true;
    if (mouse_thread.joinable()) mouse_thread.join();
}

// True from the start until the join, even if an error has already ended the loop.
bool mouse_thread_running() { return mouse_thread.joinable(); }

}  // namespace vnta
