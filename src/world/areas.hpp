#pragma once
// Scenario areas: up to 50 named hex bitmaps numbered 1..area_count, their screen bounds, and
// the stamping of an area's display value into its hexes. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/rect.hpp"
#include "world/hex_mask.hpp"

namespace vnta {

inline constexpr int32_t max_areas = 50;

struct tarea {
    std::string name;
    uint32_t colour = 0;     // 0x00BBGGRR, the colour the editor paints the area in
    uint8_t minimap = 0;     // display value 0..10 stamped into the area's hexes
    bool visible = false;    // the editor paints the area
    char shortcut = ' ';     // key digit '0'..'9', blank for none
    // Bit 0 of a byte marks a hex of the area; any non-zero byte counts for the bounds.
    std::unique_ptr<thexmask> bitmap;
    trect bounds = null_rect;  // union of the screen rectangles of the area's hexes
};

// areas[1..area_count] (index 0 unused); numbers are dense.
extern std::array<std::unique_ptr<tarea>, max_areas + 1> areas;
extern int32_t area_count;
// For each key digit '0'..'9' (index digit - '0') the area holding it, 0 for none.
extern std::array<int32_t, 10> area_shortcuts;
// The area being edited (0 for none) and the counter that numbers new areas.
extern int32_t active_area;
extern int32_t last_area;

// The area record n, nil for a number outside 1..area_count.
tarea* area_by_number(int32_t n);

// Writes area n's display value into its hexes on the map, when forced or when the value is
// not 0. Nothing for an unknown area.
void stamp_area(int32_t n, bool force);
// stamp_area(n, false) for every area; run after a mission or saved game is loaded.
void update_all_areas();
// Recomputes area n's screen bounds from its bitmap hexes that lie on the map.
void update_area_bounds(int32_t n);
// Frees an area's bitmap.
void free_area(tarea& area);
// Removes area n, moves the later areas down one number and rebuilds the shortcut table.
void delete_area(int32_t n);
// Removes every area (game close).
void delete_all_areas();
// The shortcut table from the areas' key digits.
void rebuild_area_shortcuts();

// Whether hex (x, y) belongs to area n (bit 0 of its bitmap byte); false for an unknown area.
bool hex_in_area(int32_t n, int32_t x, int32_t y);

}  // namespace vnta
