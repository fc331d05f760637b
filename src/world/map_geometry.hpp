#pragma once
// The hex map: which hexes and ground nodes exist, and the rows of hex cells (`thex`) and node
// cells (`tnode`). Row y of the hex map holds the columns (y + 1) / 2 .. width + (y + 1) / 2 - 1;
// the seven nodes of hex (x, y) have columns 2x - y .. 2x - y + 2 and rows x + y .. x + y + 2.
// One map exists at a time, reached through `map_geometry`, `hex_rows` and `node_rows`.
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "gfx/rect.hpp"
#include "platform/error.hpp"
#include "world/unit_record.hpp"

namespace vnta {

struct tenvironment_object;  // the environment element record of the world model

inline constexpr int32_t map_hex_rows = 200;      // hex rows 0..199
inline constexpr int32_t map_hex_columns = 261;   // cells per hex row, indexed by absolute x
inline constexpr int32_t map_node_rows = 463;     // node rows 0..462
inline constexpr int32_t map_node_columns = 724;  // cells per node row, indexed by node column
inline constexpr int32_t map_side_count = 9;      // sides 0..8

// Node kinds: the two alternating kinds of hex corner, the hex centre, and the corners of kind
// 1 and 2 on the map border.
inline constexpr uint8_t node_corner_1 = 1;
inline constexpr uint8_t node_corner_2 = 2;
inline constexpr uint8_t node_centre = 4;
inline constexpr uint8_t node_edge_1 = 8;
inline constexpr uint8_t node_edge_2 = 16;
inline constexpr uint8_t node_kind_unset = 255;

// One hex cell. The world-state letter of a stored field is given in quotes.
struct thex {
    // What the sides see of the hex (its sight counters, remembered kinds and explored bits) is
    // kept beside the records, in `hex_sight`.
    pjednotka occupant = nullptr;         // the unit covering the hex
    // "t", the edge kind: 1 plain, 2 near the border, 3 near a withdraw zone, 4 border, 5 withdraw
    // zone (the terrain preparation sets 4, 2 and 1 by the distance to the map border).
    uint8_t hex_kind = 1;
    uint8_t ground_type = 1;  // "r": index into the ground definitions
    uint8_t height = 0;       // "v"
    uint8_t slope = 0;        // "s": slope class * 8 + direction
    uint8_t water_level = 0;  // "h"
    uint8_t occupied_dirs = 0;            // bit k: the neighbour in direction k is covered by a unit
    uint8_t object_ground = 0;            // ground spot byte: marks under and around objects
    uint8_t spot_count = 0;               // ground spots (craters) covering the hex (world/ground_spots.hpp)
    uint8_t anchor_flags = 0;             // bit 3: the hex that anchors its environment object
    tenvironment_object* env_object = nullptr;
    // Steps a script hid (-1 each) or showed (+1 each) the hex for each sight group (sim/sight.hpp);
    // the sight counts are rebuilt on top of them.
    std::array<int8_t, map_side_count> script_sight{};
    // Derived by the terrain preparation (sim/terrain_data.hpp), not by create_map (left 0 here):
    // blocking flags (bits 0, 1 block vehicles, bits 2, 3 persons), ground mix (grass level +
    // 16 * uprightness level; 64 nobody crosses), vehicle terrain index per move direction 0..6
    // (slope index * 64 + ground factor; 1216 blocked).
    uint8_t blocking_flags = 0;
    uint8_t ground_mix = 0;
    std::array<int16_t, 7> vehicle_terrain{};
    uint8_t fog = 130;         // local side's fog state; bit 7 asks for a redraw
    uint8_t fog_object = 0;    // remembered-object marker of the fog
    uint8_t selection = 0;     // "S": the editor's selection byte, carried through the map file
    uint8_t area_display = 0;  // display value stamped by the scenario areas
    int32_t debug_value = 0;
    int16_t sector_x = -1;     // first screen sector showing the hex
    int16_t sector_y = -1;
    uint8_t sector_mask = 0;   // neighbouring sectors that also show it
    uint8_t mark_index = 0;    // 1-based map mark on the hex, 0 none
    uint8_t laser_beams = 0;
    int16_t lapser_value = 0;  // strength of time-lapser fields over the hex
    uint8_t time_shift = 0;
    // The editor's fields, present in every build.
    uint16_t red_sum = 0;
    uint16_t green_sum = 0;
    uint16_t blue_sum = 0;
    uint16_t area_colour_count = 0;
    uint16_t mixed_area_colour = 0;
    uint8_t preview_mark = 0;
    uint8_t unreachable_mark = 0;
    uint8_t closed = 0;  // "u": nobody may enter
};

// One ground node. The grass bytes (grass1, grass2, grass_flags) and the bump are read and
// written through the accessors of sim/grass.hpp, which describe their packing.
struct tnode {
    uint8_t height = 0;       // "v": pixels subtracted from the node's screen y
    uint8_t byte_c = 0;       // "c"
    int8_t bump = 0;          // "h": -3..3 dent or bump; -1, 0 or 1 drawn at creation
    uint8_t grass1 = 0;       // "t": bits 0..3 grass level (amount div 8), bits 4..7 kept
    uint8_t grass2 = 255;     // "~": bits 0..2 amount mod 8, bits 3..7 uprightness 0..31
    uint8_t grass_flags = 0;  // "o": bit 0 changed since the last redraw
    uint8_t byte6 = 0;
    int16_t texture = 0;      // "x"
    uint8_t ground = 0;
    std::array<uint8_t, 9> work{};
    uint8_t kind = node_kind_unset;
    int32_t view_value = 0;   // used by the map view
    uint8_t drawn_grass1 = 0;
    uint8_t drawn_grass2 = 255;
    uint8_t drawn_grass_flags = 0;
    // The editor's mirror of the selection byte of the hex that owns the node (its centre node and
    // the two nodes below it); rebuilt from the hexes, never saved.
    uint8_t selection = 0;
};

struct tmapgeometry {
    std::array<int16_t, map_hex_rows> hex_first_col{};
    std::array<int16_t, map_hex_rows> hex_last_col{};
    int16_t first_hex_row = 0;
    int16_t last_hex_row = -1;
    std::array<int16_t, map_node_rows> node_first_col{};
    std::array<int16_t, map_node_rows> node_last_col{};
    int16_t first_node_row = 0;
    int16_t last_node_row = -1;
    std::array<int16_t, map_node_columns> node_first_row{};
    std::array<int16_t, map_node_columns> node_last_row{};
    int16_t first_node_col = 0;
    int16_t last_node_col = -1;
    // Row pointer tables (nil for rows not in use) and the blocks they point to.
    std::array<tnode*, map_node_rows> node_rows{};
    std::array<thex*, map_hex_rows> hex_rows{};
    trect pixel_bounds{};   // the map's extent in map pixels, rounded inwards to even values
    trect scroll_bounds{};  // pixel_bounds with left + 56 and right - 56
    std::array<std::unique_ptr<tnode[]>, map_node_rows> node_blocks;
    std::array<std::unique_ptr<thex[]>, map_hex_rows> hex_blocks;
};

// The current map; nil when none exists.
extern tmapgeometry* map_geometry;

// What every side sees of the current map's hexes, kept row-major (y * map_hex_columns + x) beside
// the hex records, one plane per side: a sight spread is for one side and reaches thousands of
// hexes, so the few bytes it reads and writes of each lie together, not a hex record apart.
// `create_map` gives every hex of a new map counters 0, kinds 255 and no explored bit.
inline constexpr size_t map_hex_cells = static_cast<size_t>(map_hex_rows) * map_hex_columns;
struct thexsight {
    // Sight of each side on the hex (sim/sight.hpp): 256 per near viewer, so wider than 16 bits.
    std::array<std::array<int32_t, map_hex_cells>, map_side_count> count{};
    // The kind of unit the side last saw on the hex (0 none), 255 while it never saw it.
    std::array<std::array<uint8_t, map_hex_cells>, map_side_count> seen_kind{};
    std::array<uint8_t, map_hex_cells> explored{};  // world state "f": one bit per side
};
extern thexsight hex_sight;

// The index of hex (x, y) of the map into the planes of `hex_sight`.
inline size_t hex_cell_index(int32_t x, int32_t y) {
    return static_cast<size_t>(y) * map_hex_columns + static_cast<size_t>(x);
}
inline int32_t& hex_sight_count(int32_t x, int32_t y, size_t side) { return hex_sight.count[side][hex_cell_index(x, y)]; }
inline uint8_t& hex_seen_kind(int32_t x, int32_t y, size_t side) { return hex_sight.seen_kind[side][hex_cell_index(x, y)]; }
inline uint8_t& hex_explored(int32_t x, int32_t y) { return hex_sight.explored[hex_cell_index(x, y)]; }
// Copies of the current map's row pointer tables: hex (x, y) is hex_rows[y][x], node (c, r) is
// node_rows[r][c].
extern thex* const* hex_rows;
extern tnode* const* node_rows;

// A map size that does not fit the fixed tables.
class EMapSizeError : public Exception {
public:
    using Exception::Exception;
};

// True when create_map accepts the size (in hexes).
bool map_size_fits(int32_t width, int32_t height);

// Builds a map of width x height hexes, makes it the current map and returns it. Draws twice
// from random stream 3 per node. A previous map is not freed: the caller frees it first.
// EMapSizeError for a width or height below 1, a height above 200, or a size whose last hex
// column or whose node rows or columns do not fit the fixed rows.
tmapgeometry* create_map(int32_t width, int32_t height);

// Frees a map; nil does nothing. When it is the current map the globals become nil.
void free_map(tmapgeometry* map);

}  // namespace vnta
