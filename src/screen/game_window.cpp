/*
 * Paints the map window by copying rectangles of the rendered view layer into the window's canvas,
 * and passes mouse input on to the view's scrolling. A paint asks the change list for a scroll and
 * for changed rectangles. For a scroll it first repaints the map under the controls, then moves
 * the picture already on the canvas, and last pastes the changed rectangles. FullRedrawCount and
 * MpPausedAtLastPaint carry state from one paint to the next.
 */
#include "screen/game_window.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/change_list.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "screen/game_screen.hpp"
#include "sim/view_scroll.hpp"
#include "ui/form.hpp"
#include "world/game_globals.hpp"
#include "world/input_state.hpp"

namespace vnta {

bool disable_hw_scroll = false;
std::function<tlayer*()> map_window_layer_hook;

// The hook's answer is final, even a null one. The result can be null, and PaintView then draws
// nothing.
tlayer* map_window_view_layer() {
    if (map_window_layer_hook) return map_window_layer_hook();
    if (tlayer* objects = map_view_object_layer()) return objects;
    return ground_layer.get();
}

// Destination column x shows view column x + sx, and rows follow sy. For a view 800 wide and sx =
// 16 the right limit is 800 - 16 = 784, so columns from 784 on are left untouched.
void draw_view_layer_rect(const tlayer* view_layer, tlayer* destination, int32_t x, int32_t y, int32_t w, int32_t h,
                          int32_t sx, int32_t sy) {
    if (!view_layer || !destination || !view_layer->pixels || !destination->pixels) return;
    // The source must lie inside the view's logical size (beyond it the wrapping layer would
    // repeat itself), the destination inside the surface.
    trect r{x, y, x + w, y + h};
    const trect source_bounds{-sx, -sy, view_layer->width - sx, view_layer->height - sy};
    const trect destination_bounds{0, 0, destination->width, destination->height};
    r.left = std::max({r.left, source_bounds.left, destination_bounds.left});
    r.top = std::max({r.top, source_bounds.top, destination_bounds.top});
    r.right = std::min({r.right, source_bounds.right, destination_bounds.right});
    r.bottom = std::min({r.bottom, source_bounds.bottom, destination_bounds.bottom});
    if (r.right <= r.left || r.bottom <= r.top) return;
    const trect source{r.left + sx, r.top + sy, r.right + sx, r.bottom + sy};
    paste_layer2layer_rect(source, view_layer, r, destination, paste_pixels, 0);
}

void move_window_picture(tlayer* surface, int32_t width, int32_t height, int32_t dx, int32_t dy) {
    if (!surface || !surface->pixels) return;
    width = std::min(width, surface->width);
    height = std::min(height, surface->height);
    // For 800 x 600 moved by dx = 16, dy = -10, the kept area is 784 x 590, taken from (0, 10) to
    // (16, 0). The 16 columns and 10 rows uncovered keep their old pixels for the caller to paint.
    // A move as large as the picture keeps nothing.
    const int32_t w = width - std::abs(dx), h = height - std::abs(dy);
    if (w <= 0 || h <= 0) return;
    const int32_t sx = dx > 0 ? 0 : -dx, sy = dy > 0 ? 0 : -dy;  // source corner of the unchanged area
    const int32_t tx = sx + dx, ty = sy + dy;                    // its destination corner
    auto row = [surface](int32_t y) {
        return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface->pixels) + int64_t(surface->pitch) * y);
    };
    // Rows run bottom-up when the picture moves down, so that no source row is overwritten first.
    auto copy_columns = [&](int32_t from_x, int32_t to_x, int32_t columns) {
        for (int32_t k = 0; k < h; ++k) {
            const int32_t r = dy > 0 ? h - 1 - k : k;
            std::memcpy(row(ty + r) + to_x, row(sy + r) + from_x, size_t(columns) * sizeof(uint16_t));
        }
    };
    if (dx > 0) {
        // Strips of at most dx columns from the right end: a strip's source lies left of its
        // destination and no wider than the gap between them.
        for (int32_t right = w; right > 0; right -= dx) {
            const int32_t left = std::max(0, right - dx);
            copy_columns(sx + left, tx + left, right - left);
        }
    } else if (dy != 0) {
        // Source and destination rows differ here, so whole rows can go through memcpy; the row
        // order alone protects rows not yet read.
        copy_columns(sx, tx, w);
    } else {
        // A move to the left within the same rows: memmove keeps the overlap intact.
        for (int32_t r = 0; r < h; ++r)
            std::memmove(row(ty + r) + tx, row(sy + r) + sx, size_t(w) * sizeof(uint16_t));
    }
}

namespace {

// The window's rectangle in screen pixels.
trect screen_rect(const TDXControl* control) {
    const int32_t left = control->ScreenLeft(), top = control->ScreenTop();
    return trect{left, top, left + control->Width, top + control->Height};
}

bool overlap(const trect& a, const trect& b, trect& out) {
    out = trect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

}  // namespace

// Runs before the picture is moved, while the view layer already holds the scrolled view. With dx
// = 16, canvas column 100 is painted from view column 116, and the move then carries it to column
// 116, where it belongs. Without this the move would drag the controls' pixels along with the map.
void repaint_map_under_controls(TGameWindow* window, const tlayer* view_layer, int32_t dx, int32_t dy) {
    if (!window || !view_layer || !window->Canvas) return;
    if (!window->Canvas->LockLayer()) return;
    tlayer& destination = window->Canvas->Layer;
    const trect map = screen_rect(window);
    const bool scrolled = dx != 0 || dy != 0;
    auto repaint_under = [&](const TDXControl* control) {
        trect r;
        if (!overlap(screen_rect(control), map, r)) return;
        draw_view_layer_rect(view_layer, &destination, r.left - map.left, r.top - map.top, r.right - r.left,
                             r.bottom - r.top, dx, dy);
    };
    // After a scroll every visible child counts, as the move shifts whatever lies over the map;
    // otherwise only floating ones are repainted.
    auto children_of = [&](const TDXControl* parent) {
        if (!parent) return;
        for (const TDXControl* child : parent->Children) {
            if (child == window || !child->Visible) continue;
            // A placeholder floats from its first paint on; it counts as floating from the start.
            if (!scrolled && !child->Floating && !dynamic_cast<const TFakeControl*>(child)) continue;
            repaint_under(child);
        }
    };
    children_of(window->Parent);
    children_of(window);
    if (desktop) {
        for (const TDXControl* form : desktop->Children) {
            // The window's own form is skipped: its children were handled above, and its rectangle
            // would take in the map itself.
            if (form == window->Parent || !form->Visible || !dynamic_cast<const TDXForm*>(form)) continue;
            if (!scrolled && !form->Floating) continue;
            repaint_under(form);
        }
    }
    window->Canvas->Unlock();
}

TGameScreen* TGameWindow::Screen() const { return dynamic_cast<TGameScreen*>(Parent); }

void TGameWindow::Paint() {
    TGameScreen* screen = Screen();
    if (screen && screen->ClearMapWindowOnce) {
        Canvas->FillRect(0, 0, Width, Height, 0);
        screen->ClearMapWindowOnce = false;
        return;
    }
    PaintView();
}

void TGameWindow::PaintView() {
    const tlayer* layer = map_window_view_layer();
    if (!layer || !layer->pixels) return;
    const TGameScreen* screen = Screen();
    int32_t width = std::min(layer->width, Width), height = std::min(layer->height, Height);
    chlist_prepare();
    int32_t dx = 0, dy = 0;
    const bool scrolled = chlist_scroll_this(dx, dy) && (dx != 0 || dy != 0);
    bool whole = false;
    // Without a usable move the whole view is pasted below instead: when moving is switched off,
    // or the screen is absent or disabled.
    if (scrolled && (disable_hw_scroll || !screen || !screen->Enabled)) {
        whole = true;
    } else if (scrolled) {
        repaint_map_under_controls(this, layer, dx, dy);
        if (Canvas->LockLayer()) {
            move_window_picture(&Canvas->Layer, width, height, dx, dy);
            Canvas->Unlock();
        }
    } else {
        repaint_map_under_controls(this, layer, 0, 0);
    }
    if (Canvas->LockLayer()) {
        tlayer& destination = Canvas->Layer;
        width = std::min(width, destination.width);
        height = std::min(height, destination.height);
        if (whole) draw_view_layer_rect(layer, &destination, 0, 0, width, height);
        trect r;
        while (chlist_get(r)) {
            r.left = std::max(r.left, 0);
            r.top = std::max(r.top, 0);
            r.right = std::min(r.right, width);
            r.bottom = std::min(r.bottom, height);
            if (r.right > r.left && r.bottom > r.top)
                draw_view_layer_rect(layer, &destination, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        // While paused the canvas is blanked and the changed rectangles are used up unseen, so the
        // map must be drawn in full afterwards. A count of 2 covers this paint and the next.
        if (!mp_paused && MpPausedAtLastPaint) {
            MpPausedAtLastPaint = false;
            FullRedrawCount = std::max(FullRedrawCount, 2);
        }
        if (FullRedrawCount > 0) {
            --FullRedrawCount;
            draw_view_layer_rect(layer, &destination, 0, 0, width, height);
        }
        Canvas->Unlock();
    }
    if (mp_paused) {
        // The map is hidden while the host holds the game.
        Canvas->FillRect(0, 0, Width, Height, 0);
        MpPausedAtLastPaint = true;
    }
}

// Returns false even for events it acts on, so the caller sees them as not handled.
bool TGameWindow::HandleEvent(const tdxevent& event) {
    if (!event.is_mouse || !(event.kind <= ev_mouse_move || event.kind == ev_wheel)) return false;
    const bool press = event.kind == ev_left_down || event.kind == ev_right_down;
    TGameScreen* screen = Screen();
    if (press && screen && screen->LogFrom && screen->LogFrom->Visible) screen->LogFrom->Hide();
    mouse_off_map = false;
    if (press) {
        hot_control = this;
    } else if (hot_control == this && !(event.shift & (es_left | es_right))) {
        hot_control = nullptr;
    }
    nudge_view_by_wheel(event.shift, event.X, event.Y, event.kind == ev_wheel ? event.wheel : 0);
    return false;
}

}  // namespace vnta
