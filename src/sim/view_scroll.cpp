/*
 * Each tick scroll_view moves the view origin by one of two routes. A pending unit or hex request
 * is served first through follow_scroll_request and glide_view_to, and while one is served the
 * keys, edges and wheel are not applied. Otherwise key, edge and wheel input is summed into one
 * step. Both routes end in clamp_view_origin and then compare the origin with its old value. The
 * input entries only store wheel movement or pass events to the presentation hooks.
 */
#include "sim/view_scroll.hpp"

#include <cmath>
#include <cstdlib>

#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"
#include "sim/game_session.hpp"
#include "world/map_geometry.hpp"
#include "sim/presentation_hooks.hpp"

namespace vnta {

int32_t scroll_to_unit = 0;
thexpos scroll_to_hex{-1, -1};
int32_t scroll_travelled = 0;
int32_t scroll_keys_x = 0;
int32_t scroll_keys_y = 0;
int32_t edge_scroll_x = 0;
int32_t edge_scroll_y = 0;
int32_t wheel_accumulator = 0;

namespace {


// Clears the lowest bit, so 25 becomes 24 and scroll steps stay even.
constexpr int64_t even_down(int64_t v) { return v & ~static_cast<int64_t>(1); }

// Moves a coordinate towards the target by `step`, never past it.
int32_t approach(int32_t from, int32_t to, int64_t step) {
    if (from < to) return static_cast<int32_t>(std::min<int64_t>(from + step, to));
    return static_cast<int32_t>(std::max<int64_t>(from - step, to));
}

// The map pixel of a hex's centre (flat outside the map, where no node heights exist).
void hex_pixel(int32_t col, int32_t row, int32_t& x, int32_t& y) {
    if (hex_in_map(col, row)) {
        hex_screen_xy(col, row, x, y);
    } else {
        hex_screen_xy_flat(col, row, x, y);
    }
}

}  // namespace

void init_view_scroll() {
    scroll_to_unit = 0;
    scroll_to_hex = {-1, -1};
    scroll_travelled = 0;
    scroll_keys_x = scroll_keys_y = 0;
    edge_scroll_x = edge_scroll_y = 0;
    wheel_accumulator = 0;
}

bool glide_view_to(int32_t x, int32_t y) {
    // Distance per step in thousandths of a pixel, split over the axes by dx / length and dy /
    // length. With a tick length of 49 ms s is 25000; for dx = 300 and dy = 400 the length is 500
    // and the steps are 15, made even as 14, and 20.
    const int64_t s = static_cast<int64_t>(game_tick_length_ms() + 1) * 500;
    const int64_t dx = static_cast<int64_t>(x) - view.width2 / 2 - view.x;
    const int64_t dy = static_cast<int64_t>(y) - view.height2 / 2 - view.y;
    // At least 1, because the length divides below even when the view is already centred.
    const int64_t length = std::max<int64_t>(1, std::llround(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
    int64_t step_x = even_down(std::llabs(s * dx / (length * 1000)));
    int64_t step_y = even_down(std::llabs(s * dy / (length * 1000)));
    scroll_travelled += static_cast<int32_t>(std::max(step_x, step_y));
    // After more than 200 pixels of gliding a target still over 400 pixels away is reached by a
    // jump: dx = 1000, dy = 0 gives a step of 960. A nearer target just restarts the count.
    if (scroll_travelled > 200) {
        if (length > 400) {  // jump to 40 pixels short of the target
            step_x = even_down(std::llabs(dx - dx * 40 / length));
            step_y = even_down(std::llabs(dy - dy * 40 / length));
        }
        scroll_travelled = 0;
    }
    const int32_t old_x = view.x, old_y = view.y;
    view.x = approach(view.x, static_cast<int32_t>(view.x + dx), step_x);
    view.y = approach(view.y, static_cast<int32_t>(view.y + dy), step_y);
    clamp_view_origin();
    // Compared after clamping, so a target that cannot be centred at the map edge also counts as
    // reached and its request ends.
    if (view.x != old_x || view.y != old_y) return false;
    scroll_travelled = 0;
    return true;
}

bool follow_scroll_request() {
    int32_t x = 0, y = 0;
    // The unit goes before the hex. If its id finds no unit, the request stays set and the hex
    // gets its turn.
    if (scroll_to_unit > 0) {
        if (const pjednotka unit = unit_by_id(scroll_to_unit)) {
            hex_pixel(unit->x, unit->y, x, y);
            if (glide_view_to(x, y)) scroll_to_unit = 0;
            return true;
        }
    }
    if (scroll_to_hex.x >= 0) {
        hex_pixel(scroll_to_hex.x, scroll_to_hex.y, x, y);
        if (glide_view_to(x, y)) scroll_to_hex = {-1, -1};
        return true;
    }
    return false;
}

void update_edge_scroll() {
    if (!map_geometry || !presentation_hooks.mouse_screen_position) return;
    int32_t mx = 0, my = 0, width = 0, height = 0;
    if (!presentation_hooks.mouse_screen_position(mx, my, width, height)) return;
    const bool left = mx <= 3, right = width - 4 < mx && mx < width + 2;
    const bool top = my < 4, bottom = height - 4 < my && my < height + 2;
    if (left) edge_scroll_x = -1;
    if (right) edge_scroll_x = 1;
    if (top) edge_scroll_y = -1;
    if (bottom) edge_scroll_y = 1;
    // An axis returns to 0 only when the pointer touches no edge; until then it keeps its last
    // direction.
    if (!left && !right && !top && !bottom) {
        edge_scroll_x = 0;
        edge_scroll_y = 0;
    }
}

void scroll_view(int32_t tick_ms) {
    if (follow_scroll_request()) return;
    scroll_travelled = 0;
    update_edge_scroll();
    int32_t keys_x = scroll_keys_x + edge_scroll_x, keys_y = scroll_keys_y + edge_scroll_y;
    if (interface_hidden) keys_x = keys_y = 0;
    const int32_t step = static_cast<int32_t>(even_down(static_cast<int64_t>(tick_ms) * 500 / 1000));
    int32_t dx = step * keys_x;
    int32_t dy = step * keys_y;
    // Each tick spends 2 units of wheel movement on a double step, so a stored 6 lasts three
    // ticks. While the interface is hidden the rest is kept.
    if (wheel_accumulator != 0 && !interface_hidden) {
        const int32_t sign = wheel_accumulator > 0 ? 1 : -1;
        dy += 2 * step * sign;
        wheel_accumulator = std::abs(wheel_accumulator) < 2 ? 0 : wheel_accumulator - 2 * sign;
    }
    if (dx == 0 && dy == 0) return;
    const int32_t old_x = view.x, old_y = view.y;
    view.x += dx;
    view.y += dy;
    clamp_view_origin();
    // Reports the movement left after clamping, not the one asked for.
    if ((view.x != old_x || view.y != old_y) && presentation_hooks.view_scrolled) {
        presentation_hooks.view_scrolled(view.x - old_x, view.y - old_y);
    }
}

void game_key_down(uint16_t& key, uint32_t shift) {
    if (key == 13 || key == 8) {
        if (presentation_hooks.stop_current_speech) presentation_hooks.stop_current_speech();
    }
    if (key == 8) {
        dialogue_skipped = true;
        raise_event_1(zuve_event::DialogueSkipped, 1);
    }
    if (presentation_hooks.map_key_down && presentation_hooks.map_key_down(key, shift)) key = 0;
}

void game_key_up(uint16_t& key, uint32_t shift) {
    if (presentation_hooks.map_key_up && presentation_hooks.map_key_up(key, shift)) key = 0;
}

void nudge_view_by_wheel(uint32_t flags, int32_t x, int32_t y, int32_t delta) {
    if (delta != 0) {
        // One notch of 120 stores 6 units with the sign turned, so a positive delta moves the view
        // up. The limit of 24 ends the scrolling within 12 scrolling ticks after the last notch.
        wheel_accumulator -= static_cast<int32_t>(std::nearbyint(static_cast<double>(delta) * 6 / 120));
        if (wheel_accumulator > 24) wheel_accumulator = 24;
        if (wheel_accumulator < -24) wheel_accumulator = -24;
    }
    if (presentation_hooks.map_mouse) presentation_hooks.map_mouse(x, y, flags);
}

}  // namespace vnta
