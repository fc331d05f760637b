/*
 * Holds the rules for scenario areas: creating and deleting them, their shortcuts, visibility and
 * colours, and the traffic between an area's hex mask and the selection. Areas are numbered from 1
 * to area_count, and active_area is the one that select, combine and delete work on, with 0 for
 * none. The functions that change areas leave the map's mixed colours alone; a caller runs
 * refresh_area_marks afterwards.
 */
#include "editor/core/area_edit.hpp"

#include <cmath>
#include <cstdio>
#include <memory>

#include "base/random_streams.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_view_state.hpp"
#include "editor/core/selection.hpp"
#include "editor/core/undo.hpp"
#include "gfx/colour_packing.hpp"
#include "world/hex_geometry.hpp"

namespace vnta::editor {

namespace {

// Calls op(x, y) for every member cell of the mask whose hex lies on the map.
template <class Op>
void for_each_member_on_map(const thexmask& mask, Op op) {
    // An empty mask, or one with fewer bytes than width times height, yields no cells. The product
    // is taken in 64 bits so that it cannot overflow.
    if (mask.width <= 0 || mask.height <= 0) return;
    if (mask.data.size() < uint64_t(mask.width) * uint64_t(mask.height)) return;
    for (int32_t row = 0; row < mask.height; ++row) {
        const uint8_t* line = mask.data.data() + uint64_t(row) * uint64_t(mask.width);
        const int64_t y = int64_t(mask.top) + row;
        for (int32_t col = 0; col < mask.width; ++col) {
            // Membership is the lowest bit alone; a cell of 2 does not count.
            if (!(line[col] & 1)) continue;
            const int64_t x = int64_t(mask.left) + col;
            // Checked before narrowing, so that a far-off mask position cannot wrap round onto the
            // map.
            if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
            if (!hex_outside_map(static_cast<int32_t>(x), static_cast<int32_t>(y)))
                op(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
}

int32_t shortcut_index(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

uint8_t colour_component(double v) { return static_cast<uint8_t>(std::nearbyint(v)); }

}  // namespace

// Resetting last_area as well makes the next new area "Area01" again.
void reset_area_state() {
    delete_all_areas();
    area_count = 0;
    active_area = 0;
    area_shortcuts.fill(0);
    last_area = 0;
}

// Gives each hex the average colour of the visible areas covering it, in three passes: clear the
// sums, add up area by area, divide.
void mix_area_colours() {
    for_each_hex_xy([](int32_t, int32_t, thex& h) {
        h.red_sum = h.green_sum = h.blue_sum = 0;
        h.area_colour_count = 0;
    });
    for (int32_t n = 1; n <= area_count; ++n) {
        const tarea* a = area_by_number(n);
        if (!a || !a->visible || !a->bitmap) continue;
        uint8_t r = 0, g = 0, b = 0;
        tcolor_to_rgb(a->colour, r, g, b);
        for_each_member_on_map(*a->bitmap, [r, g, b](int32_t x, int32_t y) {
            thex& h = hex_rows[y][x];
            ++h.area_colour_count;
            // The sums are 16 bits wide, which holds up to 257 areas with a component of 255.
            h.red_sum = static_cast<uint16_t>(h.red_sum + r);
            h.green_sum = static_cast<uint16_t>(h.green_sum + g);
            h.blue_sum = static_cast<uint16_t>(h.blue_sum + b);
        });
    }
    for_each_hex_xy([](int32_t, int32_t, thex& h) {
        const uint16_t count = h.area_colour_count;
        // Zero marks a hex without a visible area. The division rounds down: red 255 and red 0 on
        // one hex give 127.
        h.mixed_area_colour = count == 0 ? 0
                                         : rgb_to_color16(static_cast<uint8_t>(h.red_sum / count),
                                                          static_cast<uint8_t>(h.green_sum / count),
                                                          static_cast<uint8_t>(h.blue_sum / count));
    });
    request_editor_overlay_redraw();
    call_entry(editor_entries.after_edit);
}

void apply_area_to_hexes(const thexmask& mask, int32_t mode) {
    for_each_member_on_map(mask, [mode](int32_t x, int32_t y) { set_hex_selection(x, y, mode); });
}

int64_t area_memory() {
    int64_t total = 0;
    for (int32_t n = 1; n <= area_count; ++n) {
        const tarea* a = area_by_number(n);
        if (!a) continue;
        total += 52;
        if (a->bitmap) total += int64_t(a->bitmap->width) * int64_t(a->bitmap->height);
    }
    return total;
}

void refresh_area_marks() {
    for_each_hex_xy([](int32_t, int32_t, thex& h) { h.area_display = 0; });
    update_all_areas();
    mix_area_colours();
}

// Walks round the full-strength hues for a from 0 to 239; 240 would index past components. Each 80
// steps lead from one primary to the next: the second component rises for 40 steps, then the main
// one falls. For a = 20, k is 1 and b is 20, so red is 255 and green 127.5, rounded to 128:
// 0x0080FF. For a = 60, red has fallen to 128 and green is 255.
uint32_t area_color_for(int32_t a) {
    const int32_t k = a / 80 + 1;
    const int32_t next = k == 3 ? 1 : k + 1;
    const int32_t b = a % 80;
    uint8_t main = 255, second = 255;
    if (b < 40)
        second = colour_component(b * 6.375);
    else
        main = colour_component((80 - b) * 6.375);
    uint32_t components[4] = {0, 0, 0, 0};  // [1] red, [2] green, [3] blue
    components[k] = main;
    components[next] = second;
    return components[1] | (components[2] << 8) | (components[3] << 16);
}

uint32_t random_area_color() { return area_color_for(random_stream_2(240)); }

int32_t new_area() {
    if (area_count >= max_areas) return 0;
    ++area_count;
    // Counts names, not areas, and is not lowered by a delete here: after Area03 comes Area04 even
    // if one was removed in between.
    ++last_area;
    auto area = std::make_unique<tarea>();
    char name[16];
    std::snprintf(name, sizeof name, "Area%02d", last_area);
    area->name = name;
    area->colour = random_area_color();
    area->minimap = 0;
    area->visible = true;
    area->shortcut = ' ';
    areas[static_cast<size_t>(area_count)] = std::move(area);
    const int32_t n = area_count;
    // Takes the first free character in the combo's order, '0' last; with all ten taken the blank
    // stays. The area must already be in its slot, because set_area_shortcut looks it up by
    // number.
    for (const char c : {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'}) {
        if (area_shortcuts[static_cast<size_t>(c - '0')] == 0) {
            set_area_shortcut(n, c);
            break;
        }
    }
    active_area = n;
    auto mask = std::make_unique<thexmask>();
    snapshot_selection(*mask);
    areas[static_cast<size_t>(n)]->bitmap = std::move(mask);
    update_area_bounds(n);
    return n;
}

// Keeps one area per character, with area_shortcuts as the index from digit to area number. If
// area 4 holds '3' and takes '5' from area 2, entry 3 becomes 0, area 2 gets a blank and entry 5
// becomes 4. A character that is no digit only releases the old one.
void set_area_shortcut(int32_t n, char character) {
    tarea* a = area_by_number(n);
    if (!a || a->shortcut == character) return;
    const int32_t old = shortcut_index(a->shortcut);
    if (old >= 0) area_shortcuts[static_cast<size_t>(old)] = 0;
    a->shortcut = character;
    const int32_t index = shortcut_index(character);
    if (index < 0) return;
    if (tarea* holder = area_by_number(area_shortcuts[static_cast<size_t>(index)]); holder && holder != a)
        holder->shortcut = ' ';
    area_shortcuts[static_cast<size_t>(index)] = n;
}

void clear_area_shortcut(int32_t n) { set_area_shortcut(n, ' '); }

void select_area_into_selection(int32_t mode) {
    const tarea* a = area_by_number(active_area);
    if (!a) return;
    // Pushed before the first change, so that undo brings back the selection as it was.
    push_selection_undo("Select Area");
    if (mode == selection_replace) clear_selection();
    if (a->bitmap) apply_area_to_hexes(*a->bitmap, mode);
    mirror_selection_to_nodes();
}

void combine_selection_with_area(int32_t mode) {
    tarea* a = area_by_number(active_area);
    if (!a) return;
    auto combined = std::make_unique<thexmask>();
    if (mode == selection_replace) {
        snapshot_selection(*combined);
    } else {
        // The selection is the scratch: the area's hexes, combined with the kept selection.
        thexmask kept;
        // The area is the base and the selection is applied to it, so subtract takes the selected
        // hexes out of the area. With area hexes 1, 2, 3 and selected hexes 3, 4, add gives 1 to
        // 4, subtract 1, 2 and toggle 1, 2, 4.
        snapshot_selection(kept);
        restore_selection(a->bitmap ? *a->bitmap : thexmask{});
        free_area(*a);
        apply_area_to_hexes(kept, mode);
        snapshot_selection(*combined);
        // The user's selection was overwritten as scratch space and is put back only after the
        // result has been copied.
        restore_selection(kept);
    }
    a->bitmap = std::move(combined);
    update_area_bounds(active_area);
}

void delete_current_area() {
    if (!area_by_number(active_area)) return;
    delete_area(active_area);
    // Keeps active_area in range when the highest-numbered area was deleted; it becomes 0 when
    // none is left.
    if (active_area > area_count) --active_area;
}

void toggle_area_visibility(int32_t n, bool solo) {
    tarea* a = area_by_number(n);
    if (!a) return;
    if (!solo) {
        a->visible = !a->visible;
        return;
    }
    // True only if this area is visible and no other is. With areas 1 to 3 shown, solo on 2 leaves
    // 2 alone; a second solo finds it alone and shows all three.
    bool alone = a->visible;
    for (int32_t k = 1; k <= area_count && alone; ++k)
        if (k != n && area_by_number(k) && area_by_number(k)->visible) alone = false;
    for (int32_t k = 1; k <= area_count; ++k)
        if (tarea* other = area_by_number(k)) other->visible = alone || k == n;
}

void show_all_areas(bool shown) {
    for (int32_t k = 1; k <= area_count; ++k)
        if (tarea* a = area_by_number(k)) a->visible = shown;
}

}  // namespace vnta::editor
