#pragma once
// Screen sectors: the map's pixel area cut into cells of 56 x 48 map pixels (the size of a
// ground tile), each listing the hexes it shows. A change of a hex's fog state marks exactly the
// sectors that show the hex; the drawing asks cheaply which fog states a rectangle holds and
// which hex lies nearest to a pixel. The grid is built while a world is read and freed when the
// game closes. Main thread only.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/rect.hpp"

namespace vnta {

inline constexpr int32_t screen_sector_width = 56;
inline constexpr int32_t screen_sector_height = 48;
inline constexpr size_t screen_sector_max_hexes = 1001;
inline constexpr uint8_t sector_border_bit = 16;  // added by sector_fog_bits_of_rect

struct screen_sector {
    trect rect;  // map pixels
    // The hexes the sector shows (column, row), in the order the build found them.
    std::vector<std::pair<int16_t, int16_t>> hexes;
    bool queued = false;  // on the dirty-sector stack
    bool border = false;  // shows a hex of the map's outermost ring
    uint8_t fog = 0;      // OR of the fog states of its hexes: 1 in sight, 2 seen before, 4 never seen
};

// The grid: column and row counts (-1 before the first build; kept when the grid is freed) and
// the origin (the left and top of the map's pixel bounds).
int32_t screen_sector_columns();
int32_t screen_sector_rows();
// Nil for a sector outside the grid or while no grid exists.
const screen_sector* screen_sector_at(int32_t column, int32_t row);
// The sectors on the dirty-sector stack, bottom first.
const std::vector<std::pair<int32_t, int32_t>>& dirty_screen_sectors();

// Every hex's first sector := none; the grid from the map's pixel bounds (a partial sector at
// the right and bottom counts); each sector's hexes and fog; the dirty stack emptied. Raises
// vnta::Exception "calculate_sector_hex, hex is in too many sectors!" for a hex whose screen box
// reaches beyond the neighbours of its first sector.
void build_screen_sectors();
// The hexes of one sector: every hex of the map whose screen box (hex2rect) overlaps the
// sector's rectangle; each hex's first sector and the mask of the neighbours that also show it
// (bit 0 (-1, -1), 1 (0, -1), 2 (+1, -1), 3 (-1, 0), 4 (+1, 0), 5 (-1, +1), 6 (0, +1),
// 7 (+1, +1)).
void calculate_sector_hex(int32_t column, int32_t row);
// free_screen_sectors, then build_screen_sectors (nothing without a map).
void rebuild_screen_sectors();
void free_screen_sectors();
bool screen_sectors_exist();

// The sight code's store of the local fog byte (installed as the local fog's hook): bit 7 set
// marks the sectors that show the hex; the byte keeps the value without bit 7.
void set_hex_fog_state(int32_t x, int32_t y, uint8_t value);
// Marks the hex's first sector and the neighbours its mask names, in bit order. Nothing without
// a grid or without a first sector.
void mark_hex_sectors(int32_t x, int32_t y);
// Pushes the sector unless it is queued already.
void mark_sector_dirty(int32_t column, int32_t row);
// The sector pushed last: its fog refreshed, its rectangle, its queued mark cleared; false
// when the stack is empty.
bool pop_dirty_sector(trect& out);
// Fog := OR of the fog states of its hexes inside the map; nothing outside the grid.
void update_sector_fog(int32_t column, int32_t row);
// A sector of the grid (false while no grid exists).
bool sector_valid(int32_t column, int32_t row);
// Column (x - left) / 56 and row (y - top) / 48, dropping the fraction toward zero; both 0
// when that is no valid sector.
void sector_at_pixel(int32_t x, int32_t y, int32_t& column, int32_t& row);
bool pixel_in_sector_grid(int32_t x, int32_t y);
// The half-open sector range of a map rectangle: (first column, first row, last column + 1,
// last row + 1).
void rect_to_sector_range(const trect& r, trect& range);
// OR of the fog of every sector of the range (each refreshed first), plus 16 for a border
// sector.
uint8_t sector_fog_bits_of_rect(const trect& r);
// The fog of the sector at the pixel; 4 when there is no valid sector.
uint8_t sector_fog_at_pixel(int32_t x, int32_t y);
// The hex of the pixel's sector whose centre (with its height) lies nearest, closer than 28
// pixels (squared distance below 800); of equal distances the first in the sector's list wins.
bool pixel_to_nearest_hex(int32_t x, int32_t y, int32_t& column, int32_t& row);

// The world state's writer and reader call these; the grid is rebuilt from the map on every
// load, so they store and read nothing.
void save_screen_sectors(std::string_view folder);
void load_screen_sectors(std::string_view folder, std::string_view name);

}  // namespace vnta
