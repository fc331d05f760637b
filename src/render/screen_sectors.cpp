/*
 * Divides the map's pixel bounds into sectors and links them with the hexes both ways: a sector
 * lists the hexes it shows, and a hex stores its first sector plus a mask of neighbouring ones.
 * The build fills both sides of that link. A fog change then travels from the hex through its mask
 * to a stack of queued sectors, and popping one recomputes its fog and hands out its rectangle.
 * Pixel and rectangle queries divide by the sector size to reach a sector's fog or hex list. All
 * functions share one file-wide grid.
 */
#include "render/screen_sectors.hpp"

#include <algorithm>

#include "platform/error.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {

namespace {

struct tsectorgrid {
    int32_t columns = -1;
    int32_t rows = -1;
    int32_t left = 0;
    int32_t top = 0;
    bool exists = false;
    std::vector<screen_sector> sectors;  // row * columns + column
    // A sector is on this stack exactly while its queued flag is set, so it is never listed twice.
    std::vector<std::pair<int32_t, int32_t>> dirty;
};
tsectorgrid grid;

// Sectors lie row by row: with 18 columns, sector (2, 3) is element 3 * 18 + 2 = 56.
screen_sector* sector_ptr(int32_t column, int32_t row) {
    if (!sector_valid(column, row)) return nullptr;
    return &grid.sectors[size_t(row) * size_t(grid.columns) + size_t(column)];
}

// Mask bit of a neighbour (dx, dy) of the first sector; -1 for any other offset.
int32_t mask_bit(int32_t dx, int32_t dy) {
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0)) return -1;
    // The 3 x 3 block is numbered row by row and the centre is skipped to fit eight bits: (0, +1)
    // gives index 7, so bit 6.
    const int32_t index = (dy + 1) * 3 + (dx + 1);  // 0..8 with 4 the sector itself
    return index < 4 ? index : index - 1;
}

}  // namespace

int32_t screen_sector_columns() { return grid.columns; }
int32_t screen_sector_rows() { return grid.rows; }
const screen_sector* screen_sector_at(int32_t column, int32_t row) { return sector_ptr(column, row); }
const std::vector<std::pair<int32_t, int32_t>>& dirty_screen_sectors() { return grid.dirty; }

bool sector_valid(int32_t column, int32_t row) {
    // The exists test must stay, because freeing the grid empties the sectors but keeps the
    // counts.
    return grid.exists && column >= 0 && column < grid.columns && row >= 0 && row < grid.rows;
}

bool screen_sectors_exist() { return grid.exists; }

void free_screen_sectors() {
    grid.sectors.clear();
    grid.sectors.shrink_to_fit();
    grid.dirty.clear();
    grid.exists = false;
}

// Expects the hexes' sector links to be reset first. Run again for a sector that is already some
// hex's first sector, it meets offset (0, 0), for which mask_bit returns -1, and throws.
void calculate_sector_hex(int32_t column, int32_t row) {
    screen_sector* s = sector_ptr(column, row);
    if (!s || !map_geometry) return;
    s->hexes.clear();
    const trect& r = s->rect;
    // The row and column window is only a generous guess that rects_overlap narrows down. A sector
    // with top 480 scans rows 6 to 48.
    const int32_t first_row = r.top / 18 - 20;
    const int32_t last_row = first_row + (r.bottom - r.top) / 18 + 40;
    for (int32_t y = first_row; y <= last_row; ++y) {
        // The column window shifts by one for every two rows, following the slant of the hex
        // columns on screen.
        const int32_t first_col = (y + 1) / 2 + r.left / 28 - 10;
        const int32_t last_col = first_col + (r.right - r.left) / 28 + 10;
        for (int32_t x = first_col; x <= last_col; ++x) {
            if (!hex_in_map(x, y)) continue;
            trect box;
            hex2rect(int16_t(x), int16_t(y), box);
            if (!rects_overlap(box, r)) continue;
            thex& h = hex_rows[y][x];
            if (h.hex_kind == 4) s->border = true;
            // A hex beyond the cap is left out of the list but still gets its sector link and mask
            // bit, so its fog changes still mark this sector.
            if (s->hexes.size() < screen_sector_max_hexes) s->hexes.emplace_back(int16_t(x), int16_t(y));
            if (h.sector_x < 0) {
                h.sector_x = int16_t(column);
                h.sector_y = int16_t(row);
                h.sector_mask = 0;
            } else {
                const int32_t bit = mask_bit(column - h.sector_x, row - h.sector_y);
                if (bit < 0) throw Exception("calculate_sector_hex, hex is in too many sectors!");
                h.sector_mask = uint8_t(h.sector_mask | (1u << bit));
            }
        }
    }
    s->hexes.shrink_to_fit();
}

void build_screen_sectors() {
    if (!map_geometry) return;
    for_each_map_hex([](thex& h) {
        h.sector_x = -1;
        h.sector_y = -1;
        h.sector_mask = 0;
    });
    const trect& b = map_geometry->pixel_bounds;
    const int32_t width = b.right - b.left, height = b.bottom - b.top;
    grid.left = b.left;
    grid.top = b.top;
    // A remainder adds one sector: a width of 1000 gives 17 full columns and 48 pixels over, so
    // 18.
    grid.columns = std::max(0, width / screen_sector_width + (width % screen_sector_width != 0 ? 1 : 0));
    grid.rows = std::max(0, height / screen_sector_height + (height % screen_sector_height != 0 ? 1 : 0));
    grid.sectors.assign(size_t(grid.columns) * size_t(grid.rows), screen_sector{});
    grid.dirty.clear();
    // Since a sector is queued at most once, this capacity lets marking push without reallocating.
    grid.dirty.reserve(grid.sectors.size());
    // Must be set before the loop, as sector_ptr returns null while no grid exists.
    grid.exists = true;
    try {
        for (int32_t row = 0; row < grid.rows; ++row) {
            for (int32_t column = 0; column < grid.columns; ++column) {
                screen_sector& s = *sector_ptr(column, row);
                s.rect.left = grid.left + column * screen_sector_width;
                s.rect.right = s.rect.left + screen_sector_width;
                s.rect.top = grid.top + row * screen_sector_height;
                s.rect.bottom = s.rect.top + screen_sector_height;
                calculate_sector_hex(column, row);
                update_sector_fog(column, row);
            }
        }
    } catch (...) {
        // A failed build leaves no half-filled grid behind; the exception still reaches the
        // caller.
        free_screen_sectors();
        throw;
    }
}

void rebuild_screen_sectors() {
    free_screen_sectors();
    build_screen_sectors();
}

void mark_sector_dirty(int32_t column, int32_t row) {
    screen_sector* s = sector_ptr(column, row);
    if (!s || s->queued) return;
    s->queued = true;
    grid.dirty.emplace_back(column, row);
}

void mark_hex_sectors(int32_t x, int32_t y) {
    if (!grid.exists || !hex_in_map(x, y)) return;
    const thex& h = hex_rows[y][x];
    if (!sector_valid(h.sector_x, h.sector_y)) return;
    mark_sector_dirty(h.sector_x, h.sector_y);
    for (int32_t bit = 0; bit < 8; ++bit) {
        if (!(h.sector_mask & (1u << bit))) continue;
        // Reverses mask_bit: bit 4 becomes index 5, which gives offset (+1, 0).
        const int32_t index = bit < 4 ? bit : bit + 1;
        mark_sector_dirty(h.sector_x + index % 3 - 1, h.sector_y + index / 3 - 1);
    }
}

void set_hex_fog_state(int32_t x, int32_t y, uint8_t value) {
    if (!hex_in_map(x, y)) return;
    // Without the redraw bit the byte is stored, but the sectors keep their old combined fog until
    // something refreshes them.
    if (value & fog_redraw) mark_hex_sectors(x, y);
    hex_rows[y][x].fog = uint8_t(value & ~fog_redraw);
}

bool pop_dirty_sector(trect& out) {
    if (grid.dirty.empty()) return false;
    // Copied by value, because pop_back destroys the stack entry.
    const auto [column, row] = grid.dirty.back();
    grid.dirty.pop_back();
    update_sector_fog(column, row);
    screen_sector& s = *sector_ptr(column, row);
    out = s.rect;
    s.queued = false;
    return true;
}

void update_sector_fog(int32_t column, int32_t row) {
    screen_sector* s = sector_ptr(column, row);
    if (!s) return;
    uint8_t fog = 0;
    for (const auto& [x, y] : s->hexes) {
        // The redraw bit is no fog state.
        if (hex_in_map(x, y)) fog = uint8_t(fog | (hex_rows[y][x].fog & ~fog_redraw));
    }
    s->fog = fog;
}

void sector_at_pixel(int32_t x, int32_t y, int32_t& column, int32_t& row) {
    // The 64-bit difference cannot overflow. With left at 100, x = 211 gives 111 / 56 = 1, while x
    // = 44 gives -1 and falls back to sector (0, 0).
    column = int32_t((int64_t(x) - grid.left) / screen_sector_width);
    row = int32_t((int64_t(y) - grid.top) / screen_sector_height);
    if (!sector_valid(column, row)) column = row = 0;
}

bool pixel_in_sector_grid(int32_t x, int32_t y) {
    const int64_t column = (int64_t(x) - grid.left) / screen_sector_width;
    const int64_t row = (int64_t(y) - grid.top) / screen_sector_height;
    return grid.exists && column >= 0 && column < grid.columns && row >= 0 && row < grid.rows;
}

void rect_to_sector_range(const trect& r, trect& range) {
    sector_at_pixel(r.left, r.top, range.left, range.top);
    // Right and bottom are exclusive, hence the - 1: with left at 0, a rectangle from 50 to 112
    // covers columns 0 and 1, giving the range 0 to 2.
    sector_at_pixel(r.right - 1, r.bottom - 1, range.right, range.bottom);
    ++range.right;
    ++range.bottom;
}

uint8_t sector_fog_bits_of_rect(const trect& r) {
    trect range;
    rect_to_sector_range(r, range);
    uint8_t bits = 0;
    for (int32_t row = range.top; row < range.bottom; ++row) {
        for (int32_t column = range.left; column < range.right; ++column) {
            const screen_sector* s = sector_ptr(column, row);
            if (!s) continue;
            update_sector_fog(column, row);
            // s points into the grid, so it sees the fog just refreshed. In sight (1) on a border
            // sector gives 17.
            bits = uint8_t(bits | s->fog | (s->border ? sector_border_bit : 0));
        }
    }
    return bits;
}

uint8_t sector_fog_at_pixel(int32_t x, int32_t y) {
    int32_t column = 0, row = 0;
    sector_at_pixel(x, y, column, row);
    const screen_sector* s = sector_ptr(column, row);
    // Returns the fog as last computed, without refreshing it as the rectangle query does.
    return s ? s->fog : uint8_t(fog_black);
}

bool pixel_to_nearest_hex(int32_t x, int32_t y, int32_t& column, int32_t& row) {
    const int64_t c = (int64_t(x) - grid.left) / screen_sector_width;
    const int64_t r = (int64_t(y) - grid.top) / screen_sector_height;
    if (!grid.exists || c < 0 || c >= grid.columns || r < 0 || r >= grid.rows || !map_geometry) return false;
    const screen_sector& s = *sector_ptr(int32_t(c), int32_t(r));
    // The comparison is strict: an offset of (20, 20) makes 800 and is refused, (20, 19) makes 761
    // and counts. With no match, column and row stay untouched.
    int64_t best = 800;
    bool found = false;
    for (const auto& [hx, hy] : s.hexes) {
        if (!hex_in_map(hx, hy)) continue;
        int32_t sx = 0, sy = 0;
        hex_screen_xy(hx, hy, sx, sy);
        const int64_t d = (int64_t(sx) - x) * (int64_t(sx) - x) + (int64_t(sy) - y) * (int64_t(sy) - y);
        if (d < best) {
            best = d;
            column = hx;
            row = hy;
            found = true;
        }
    }
    return found;
}

void save_screen_sectors(std::string_view) {}
void load_screen_sectors(std::string_view, std::string_view) {}

}  // namespace vnta
