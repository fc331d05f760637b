/*
 * Keeps the numbered areas and carries their bitmaps over to the map. The functions that take a
 * number go through area_by_number, so an unknown one is ignored, and stamping and bounds share
 * one walk that clips a bitmap to the map. Area numbers double as table indexes, so deleting one
 * renumbers those after it and the shortcut table is rebuilt from the records.
 */
#include "world/areas.hpp"

#include "world/screen_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

std::array<std::unique_ptr<tarea>, max_areas + 1> areas;
int32_t area_count = 0;
std::array<int32_t, 10> area_shortcuts{};
int32_t active_area = 0;
int32_t last_area = 0;

namespace {

int32_t shortcut_index(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Calls f(x, y, byte) for every non-zero byte of the mask whose hex lies on the map.
template <class F>
void for_each_map_hex(const thexmask& mask, F&& f) {
    if (!map_geometry || mask.width <= 0 || mask.height <= 0) return;
    // The product is taken in 64 bits so that large sides cannot overflow it; a mask holding fewer
    // bytes than width times height is skipped whole.
    const uint64_t need = uint64_t(mask.width) * uint64_t(mask.height);
    if (mask.data.size() < need) return;
    for (int32_t row = 0; row < mask.height; ++row) {
        const int64_t y = int64_t(mask.top) + row;
        if (y < map_geometry->first_hex_row || y > map_geometry->last_hex_row) continue;
        const uint8_t* line = mask.data.data() + uint64_t(row) * uint64_t(mask.width);
        for (int32_t col = 0; col < mask.width; ++col) {
            if (line[col] == 0) continue;
            const int64_t x = int64_t(mask.left) + col;
            if (x < INT32_MIN || x > INT32_MAX) continue;
            if (hex_in_map(static_cast<int32_t>(x), static_cast<int32_t>(y))) {
                f(static_cast<int32_t>(x), static_cast<int32_t>(y), line[col]);
            }
        }
    }
}

}  // namespace

tarea* area_by_number(int32_t n) {
    if (n < 1 || n > area_count || n > max_areas) return nullptr;
    return areas[n].get();
}

void stamp_area(int32_t n, bool force) {
    const tarea* a = area_by_number(n);
    // An unforced call skips a display value of 0, which would otherwise wipe what another area
    // stamped on shared hexes.
    if (!a || !a->bitmap || (!force && a->minimap == 0)) return;
    const uint8_t value = a->minimap;
    for_each_map_hex(*a->bitmap, [value](int32_t x, int32_t y, uint8_t byte) {
        if (byte & 1) hex_rows[y][x].area_display = value;
    });
}

void update_all_areas() {
    // Rising order matters where areas overlap: the highest-numbered one with a non-zero value is
    // the one that shows.
    for (int32_t n = 1; n <= area_count; ++n) stamp_area(n, false);
}

void update_area_bounds(int32_t n) {
    tarea* a = area_by_number(n);
    if (!a) return;
    a->bounds = null_rect;
    if (!a->bitmap) return;
    trect& bounds = a->bounds;
    for_each_map_hex(*a->bitmap, [&bounds](int32_t x, int32_t y, uint8_t) {
        trect r;
        hex2rect(static_cast<int16_t>(x), static_cast<int16_t>(y), r);
        rect_union(bounds, r, bounds);
    });
}

void free_area(tarea& area) { area.bitmap.reset(); }

void rebuild_area_shortcuts() {
    area_shortcuts.fill(0);
    const int32_t count = area_count < max_areas ? area_count : max_areas;
    for (int32_t n = 1; n <= count; ++n) {
        const int32_t i = areas[n] ? shortcut_index(areas[n]->shortcut) : -1;
        // When two areas hold the same digit, the higher number wins.
        if (i >= 0) area_shortcuts[i] = n;
    }
}

void delete_area(int32_t n) {
    tarea* a = area_by_number(n);
    if (!a) return;
    free_area(*a);
    const int32_t i = shortcut_index(a->shortcut);
    if (i >= 0) area_shortcuts[i] = 0;
    areas[n].reset();
    const int32_t count = area_count < max_areas ? area_count : max_areas;
    // With four areas and n = 2, area 3 moves to slot 2 and area 4 to slot 3; the last move leaves
    // slot 4 empty.
    for (int32_t k = n; k < count; ++k) areas[k] = std::move(areas[k + 1]);
    area_count = count - 1;
    rebuild_area_shortcuts();
}

void delete_all_areas() {
    while (area_count > 0) delete_area(area_count);
}

bool hex_in_area(int32_t n, int32_t x, int32_t y) {
    const tarea* a = area_by_number(n);
    return a && a->bitmap && (a->bitmap->at(x, y) & 1) != 0;
}

}  // namespace vnta
