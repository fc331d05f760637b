#pragma once
// The unit grid: the numbers of the listed units (Jednotky) by where they stand, in square cells
// of `unit_grid_cell` hex columns by as many rows, so that a search around a hex visits the units
// near it instead of the whole table. Every listed unit is filed under its (x, y), placed or not
// (the searches test `placed` themselves); coordinates outside the grid (negative, or beyond the
// largest map) go into the outside cell, which every walk visits.
//
// The grid is kept current as units move, never rebuilt once a tick (units move mid-tick): a
// listed unit's position changes only through set_unit_position, its side only through
// set_unit_side, the sides' preset priorities for it (unsuitable) only through set_unit_preset and
// clear_unit_presets, and the table's creation, renumbering and release file and forget the number
// (file_unit_number, forget_unit_number).
// Putting a unit on the map (Place_unit) files it where it stands, however its position was
// written; placement at the move hex of a moving unit (at_both_positions) files it again once
// the position is put back. A filed number whose table entry is
// empty is left over from a unit freed with the whole table; walks skip it and a new unit of that
// number files it afresh. Main thread only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t unit_grid_cell = 4;       // hexes a side
inline constexpr int32_t unit_grid_columns = 128;  // x 0..511
inline constexpr int32_t unit_grid_rows = 64;      // y 0..255
inline constexpr int32_t unit_grid_outside = unit_grid_columns * unit_grid_rows;  // the outside cell

// The cell of a position; unit_grid_outside for one beyond the grid.
inline int32_t unit_grid_cell_of(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= unit_grid_columns * unit_grid_cell || y >= unit_grid_rows * unit_grid_cell)
        return unit_grid_outside;
    return (y / unit_grid_cell) * unit_grid_columns + x / unit_grid_cell;
}

// One filed unit: its number, its side, whether any side has a preset priority for it, and where
// it stands, so that a walk passes over friends and measures distances without reading the
// records.
struct tunitgridentry {
    int16_t id = 0;
    uint8_t side = 0;
    bool preset = false;  // some entry of `unsuitable` is 0 or more
    int32_t x = 0;
    int32_t y = 0;
};
// The units filed in each cell, by ascending number; the outside cell last.
extern std::array<std::vector<tunitgridentry>, unit_grid_outside + 1> unit_grid_cells;

// What each cell holds, for walks that pass over whole cells: bit s for a unit of side s (0..8),
// unit_grid_other_sides for one of a higher side byte, unit_grid_presets for one with a preset
// priority. Kept with the cell's list.
inline constexpr uint16_t unit_grid_other_sides = 1u << 9;
inline constexpr uint16_t unit_grid_presets = 1u << 10;
extern std::array<uint16_t, unit_grid_outside + 1> unit_grid_cell_kinds;

// Moves the unit to (x, y): the one writer of a unit's position. A listed unit is filed anew.
void set_unit_position(pjednotka unit, int32_t x, int32_t y);
// Gives the unit its side: the one writer of a unit's side. A listed unit's entry follows.
void set_unit_side(pjednotka unit, int32_t side);
// Sets the priority side `side` (0..8) has preset for the unit, -1 for none: the one writer of an
// entry of `unsuitable` (a side beyond 0..8 writes nothing). A listed unit's entry follows.
void set_unit_preset(pjednotka unit, int32_t side, int16_t priority);
// No side has a preset priority for the unit any more.
void clear_unit_presets(pjednotka unit);
// Files the unit of table entry `id` under its position (an empty entry: the number is
// forgotten). Called whenever an entry of Jednotky is set.
void file_unit_number(int32_t id);
// Takes the number out of the grid.
void forget_unit_number(int32_t id);
// Empties the grid (with the unit table).
void clear_unit_grid();

// Calls visit(entry) for every unit filed in a cell that holds a hex within hex distance `reach`
// of (x, y), and in the outside cell; cell by cell, ascending within a cell. The hexes within
// that distance are those whose offsets (dx, dy) have |dx|, |dy| and |dx - dy| all at most
// `reach` (see hex_distance): the cells of the square around (x, y) that lie wholly beyond the
// band |dx - dy| <= reach are skipped.
// With `kinds`, the cells whose unit_grid_cell_kinds share no bit with it are passed over.
template <class Visit>
void for_unit_numbers_near(int32_t x, int32_t y, int32_t reach, Visit visit, uint16_t kinds = 0xffff) {
    constexpr int32_t last_x = unit_grid_columns * unit_grid_cell - 1;
    constexpr int32_t last_y = unit_grid_rows * unit_grid_cell - 1;
    const int64_t x0 = int64_t(x) - reach, x1 = int64_t(x) + reach;
    const int64_t y0 = int64_t(y) - reach, y1 = int64_t(y) + reach;
    if (x1 >= 0 && y1 >= 0 && x0 <= last_x && y0 <= last_y) {
        const int32_t cx0 = static_cast<int32_t>(x0 < 0 ? 0 : x0) / unit_grid_cell;
        const int32_t cx1 = static_cast<int32_t>(x1 > last_x ? last_x : x1) / unit_grid_cell;
        const int32_t cy0 = static_cast<int32_t>(y0 < 0 ? 0 : y0) / unit_grid_cell;
        const int32_t cy1 = static_cast<int32_t>(y1 > last_y ? last_y : y1) / unit_grid_cell;
        for (int32_t cy = cy0; cy <= cy1; ++cy) {
            // The row of cells holds dy in [dy0, dy0 + cell - 1], so a hex of it within reach
            // has x + dy0 - reach <= its column <= x + dy0 + cell - 1 + reach.
            const int64_t dy0 = int64_t(cy) * unit_grid_cell - y;
            const int64_t low = int64_t(x) + dy0 - reach, high = int64_t(x) + dy0 + unit_grid_cell - 1 + reach;
            const int64_t from = std::max<int64_t>(cx0, low < 0 ? 0 : low / unit_grid_cell);
            const int64_t to = std::min<int64_t>(cx1, high < 0 ? -1 : high / unit_grid_cell);
            for (int64_t cx = from; cx <= to; ++cx) {
                const auto cell = static_cast<size_t>(cy * unit_grid_columns + cx);
                if ((unit_grid_cell_kinds[cell] & kinds) == 0) continue;
                for (const tunitgridentry& e : unit_grid_cells[cell]) visit(e);
            }
        }
    }
    if ((unit_grid_cell_kinds[unit_grid_outside] & kinds) == 0) return;
    for (const tunitgridentry& e : unit_grid_cells[unit_grid_outside]) visit(e);
}

// Compares the grid with one filed afresh from the unit table: "" when they hold the same
// listed units at the same positions, of the same sides and presets, in the same cells (and the
// cells' kinds follow their lists), else the first difference. Numbers filed for empty entries
// are left out of the comparison.
std::string unit_grid_mismatch();

}  // namespace vnta
