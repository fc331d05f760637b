#include "editor/core/textured_ground.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "editor/core/editor_state.hpp"
#include "editor/core/texture_bank.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta::editor {

namespace {

struct ttexturedstate {
    tlayer* layer = nullptr;
    const ttextureslot* texture = nullptr;
    bool whole_hex_inside = false;  // the clip mode: spans skip the clip test
};
ttexturedstate state;

int32_t wrap(int64_t v, int32_t m) {
    const int64_t r = v % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

int32_t node_height_at(int32_t col, int32_t row) {
    if (!editor_state.layer_visible[layer_height] || node_outside_map(col, row)) return 0;
    return node_rows[row][col].height;
}

// The layer's clip rectangle within the layer.
trect usable_clip(const tlayer& layer) {
    return trect{std::max(layer.clip.left, 0), std::max(layer.clip.top, 0), std::min(layer.clip.right, layer.width),
                 std::min(layer.clip.bottom, layer.height)};
}

// One half of the hexagon, 14 columns from `left`: the y of its corners on its left and right
// side, above and below.
void fill_half(int32_t left, int32_t upper_left, int32_t upper_right, int32_t lower_left, int32_t lower_right) {
    const int32_t right = left + 14;
    // The sloped edge's column on row r, from the triangle's corners on the left and right side.
    auto edge = [left](int32_t r, int32_t y_left, int32_t y_right) {
        return left + 14 * std::abs(r - y_left) / std::abs(y_right - y_left);
    };
    // Upper triangle: filled between the edge and the side of the higher corner.
    for (int32_t r = std::min(upper_left, upper_right); r < std::max(upper_left, upper_right); ++r) {
        const int32_t x = edge(r, upper_left, upper_right);
        if (upper_right < upper_left) textured_span(x, right, r);
        else textured_span(left, x, r);
    }
    // The band between the lower upper corner and the higher lower corner.
    for (int32_t r = std::max(upper_left, upper_right); r < std::min(lower_left, lower_right); ++r)
        textured_span(left, right, r);
    // Lower triangle: filled between the edge and the side of the lower corner.
    for (int32_t r = std::min(lower_left, lower_right); r < std::max(lower_left, lower_right); ++r) {
        const int32_t x = edge(r, lower_left, lower_right);
        if (lower_right > lower_left) textured_span(x, right, r);
        else textured_span(left, x, r);
    }
}

// The six corners' layer rows of hex (column, row) with its top corner at `top`: top, top-left,
// bottom-left, bottom, bottom-right, top-right.
std::array<int32_t, 6> corner_rows(int32_t top, int32_t column, int32_t row) {
    const int32_t n = 2 * column - row, m = column + row;
    return {top - node_height_at(n + 1, m),      top + 6 - node_height_at(n, m),
            top + 18 - node_height_at(n, m + 1), top + 24 - node_height_at(n + 1, m + 2),
            top + 18 - node_height_at(n + 2, m + 2), top + 6 - node_height_at(n + 2, m + 1)};
}

}  // namespace

void set_textured_ground_layer(tlayer* layer) {
    state.layer = layer;
    state.whole_hex_inside = false;
}

tlayer* textured_ground_layer() { return state.layer; }

void set_current_ground_texture(int32_t slot) { state.texture = texture_slot(slot); }

void set_textured_clip_mode(bool whole_hex_inside) { state.whole_hex_inside = whole_hex_inside; }

void render_textured_ground_rect(const trect& rect) {
    if (!state.layer || !state.layer->pixels || !map_geometry) return;
    const int32_t columns = (rect.right - rect.left) / 28 + 1;
    const int32_t rows = (rect.bottom - rect.top) / 18 + 5;
    const int32_t r0 = rect.top / 18, c0 = rect.left / 28;
    for (int32_t r = r0; r <= r0 + rows; ++r)
        for (int32_t x = (r + 1) / 2 + c0; x <= (r + 1) / 2 + c0 + columns; ++x) draw_textured_hex(x, r);
}

void draw_textured_hex(int32_t column, int32_t row) {
    tlayer* layer = state.layer;
    if (!layer || !layer->pixels || hex_outside_map(column, row)) return;
    int32_t nc = 0, nr = 0;
    hex_to_node(column, row, nc, nr);
    if (node_outside_map(nc, nr)) return;
    const int16_t texture = node_rows[nr][nc].texture;
    if (texture == 0) return;
    state.texture = texture_slot(texture);
    if (!state.texture) return;
    const int32_t left = 28 * column - 14 * row - view.x - 14;
    const int32_t top = 18 * row - view.y - 12;
    // The clip test on the box of the corners drawn (inside: left <= x < right, top <= y < bottom).
    const trect c = usable_clip(*layer);
    const std::array<int32_t, 6> y = corner_rows(top, column, row);
    const int32_t y_min = *std::min_element(y.begin(), y.end()), y_max = *std::max_element(y.begin(), y.end());
    state.whole_hex_inside = left >= c.left && left + 28 < c.right && y_min >= c.top && y_max < c.bottom;
    fill_textured_hex(left, top, column, row);
}

void fill_textured_hex(int32_t left, int32_t top, int32_t column, int32_t row) {
    if (!editor_state.layer_visible[layer_terrain] || !state.layer) return;
    const std::array<int32_t, 6> y = corner_rows(top, column, row);
    const int32_t y_top = y[0], y_top_left = y[1], y_bottom_left = y[2], y_bottom = y[3], y_bottom_right = y[4],
                  y_top_right = y[5];
    fill_half(left, y_top_left, y_top, y_bottom_left, y_bottom);
    fill_half(left + 14, y_top, y_top_right, y_bottom, y_bottom_right);
}

void textured_span(int32_t xa, int32_t xb, int32_t y) {
    tlayer* layer = state.layer;
    const ttextureslot* texture = state.texture;
    if (!layer || !layer->pixels || layer->width <= 0 || layer->height <= 0 || !texture || texture->width == 0 ||
        texture->height == 0)
        return;
    int32_t x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    if (!state.whole_hex_inside) {
        const trect c = usable_clip(*layer);
        if (y < c.top || y >= c.bottom) return;
        // Cut to the clip's columns; a span left with no pixel draws nothing. (Both ends are held
        // within [left, right], so the clip's last column is painted too.)
        x0 = std::clamp(x0, c.left, c.right);
        x1 = std::clamp(x1, c.left, c.right);
    }
    if (x0 >= x1) return;
    const int32_t tx = wrap(int64_t(view.x) + x0, texture->width);
    const int32_t ty = wrap(int64_t(view.y) + y, texture->height);
    const uint8_t* texels = texture->texels.data() + size_t(ty) * size_t(texture->row_bytes) + size_t(tx);
    // A span is at most a half hexagon wide; the padding of the slot's rows covers it.
    const int32_t count = std::min(x1 - x0, texture->row_bytes - tx);
    const int32_t raw_row = wrap(int64_t(y) + layer->scroll_y, layer->height);
    // Raw rows of a float layer are read the same way (layer_row refuses float layers).
    const size_t row_words = size_t(layer->pitch) / 2;
    uint16_t* pixels = layer->pixels + size_t(raw_row) * row_words;
    uint16_t* z = layer->zbuffer_offset ? layer->zplane() + size_t(raw_row) * row_words : nullptr;
    int32_t raw = wrap(int64_t(x0) + layer->scroll_x, layer->width);
    for (int32_t i = 0; i < count; ++i) {
        pixels[raw] = texture->colours[texels[i]];
        if (z) z[raw] = 32;
        if (++raw == layer->width) raw = 0;
    }
}

}  // namespace vnta::editor
