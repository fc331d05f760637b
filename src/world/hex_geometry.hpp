#pragma once
// Hex geometry shared by the simulation, the path search, the group commands and the scripts:
// integer helpers, hexes and ground nodes, directions and distances, map bounds, and where one
// unit stands relative to the footprint of another. Plain functions over the current map, the
// unit records and the game tick; main thread only.
#include <array>
#include <cstdint>

#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Neighbour offsets of directions 0..5; index 6 is the hex itself. Direction d + 3 (mod 6) is
// the opposite of d.
inline constexpr std::array<int32_t, 7> hex_dx{0, 1, 1, 0, -1, -1, 0};
inline constexpr std::array<int32_t, 7> hex_dy{-1, 0, 1, 1, 0, -1, 0};

constexpr int32_t imax(int32_t a, int32_t b) { return a > b ? a : b; }
constexpr int32_t imin(int32_t a, int32_t b) { return a < b ? a : b; }

// base ** exponent as 2 ** (exponent * log2 base); 0 when base is 0 (exponent 0 included).
long double float_power(long double base, long double exponent);

// Hexes and ground nodes. The centre node of hex (x, y) is (2x - y + 1, x + y + 1). These take
// any coordinates (scripts pass theirs unchecked): they compute in 64 bits and keep the low 32
// bits of the result.
constexpr void hex_to_node(int32_t x, int32_t y, int32_t& nx, int32_t& ny) {
    nx = static_cast<int32_t>(2 * int64_t(x) - y + 1);
    ny = static_cast<int32_t>(int64_t(x) + y + 1);
}
// The centre node moved by the offset of dir (0..6, 6 the centre itself). The editor stops on a
// direction outside 0..6; the game and server take it as 6.
void hex_to_node_with_dir(int32_t x, int32_t y, int32_t dir, int32_t& nx, int32_t& ny);
// Inverse of hex_to_node, exact for centre nodes (divisions truncate). The editor stops on a
// node of the map that is not a centre node.
void node_to_hex(int32_t nx, int32_t ny, int32_t& x, int32_t& y);
// The hex whose centre is nearest to any node.
void node_to_hex_rounded(int32_t nx, int32_t ny, int32_t& x, int32_t& y);

// Directions and distances.
int32_t hex_direction_to(int32_t x1, int32_t y1, int32_t x2, int32_t y2);  // 0..5; 2 for equal hexes
int32_t hex_direction36(int32_t x1, int32_t y1, int32_t x2, int32_t y2);   // 0..35, 10 degrees a step
int32_t direction36_of_vector(long double h, long double v);
// Inline: the searches over many units measure every candidate.
inline int32_t hex_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // 64-bit differences: coordinates from scripts may be anything.
    const int64_t dx = int64_t(x1) - x2;
    const int64_t dy = int64_t(y1) - y2;
    const int64_t ax = dx < 0 ? -dx : dx;
    const int64_t ay = dy < 0 ? -dy : dy;
    const int64_t d = (dx < 0) == (dy < 0) ? (ax > ay ? ax : ay) : ax + ay;
    return d > int64_t{INT32_MAX} ? INT32_MAX : static_cast<int32_t>(d);
}
int32_t unit_distance(const tclovek& a, const tclovek& b);
// Euclidean length of the hex vector (dx, dy) in fine units (86 per hex along a row).
int32_t hex_euclid_distance(int32_t dx, int32_t dy);

// The unit covering the hex; nil outside the map.
pjednotka unit_on_hex(int32_t x, int32_t y);

// Map bounds; with no map every hex and node is outside. Inline: the map's preparation and the
// sight and path walks ask for every cell they touch.
inline bool hex_outside_map(int32_t x, int32_t y) {
    const tmapgeometry* m = map_geometry;
    if (!m || y < m->first_hex_row || y > m->last_hex_row) return true;
    return x < m->hex_first_col[static_cast<size_t>(y)] || x > m->hex_last_col[static_cast<size_t>(y)];
}
inline bool node_outside_map(int32_t nx, int32_t ny) {
    const tmapgeometry* m = map_geometry;
    if (!m || ny < m->first_node_row || ny > m->last_node_row) return true;
    return nx < m->node_first_col[static_cast<size_t>(ny)] || nx > m->node_last_col[static_cast<size_t>(ny)];
}
// Outside the map, or a hex kind other than 1, 2 and 3.
bool hex_blocked(int32_t x, int32_t y);
// Clamps y into the hex rows, then x into that row's columns. Nothing without a map.
void clamp_hex_to_map(int32_t& x, int32_t& y);

// Where one unit stands relative to another's footprint (hex occupants of the current map).
// unit_on_hex_beside: `other` stands on one of the six hexes around `unit`'s own hex.
bool unit_on_hex_beside(pjednotka unit, pjednotka other);
bool unit_beside_person_or_rear(pjednotka unit, pjednotka other);
bool unit_in_vehicle_ring(pjednotka vehicle, pjednotka other);
bool unit_beside_unit(pjednotka unit, pjednotka other);
// The crate the unit can pick up from where it stands; material 0 takes any. Nil when none.
pjednotka find_crate_beside(pjednotka unit, int32_t material);
// The unit stands behind a long vehicle (unit size 3 or 4): on the hex behind its rear or
// diagonally beside that hex.
bool je_za(pjednotka unit, pjednotka vehicle);
// The unit stands exactly on the hex behind a long vehicle's rear.
bool je_presne_za(pjednotka unit, pjednotka vehicle);
// The unit's reference hex lies on an entrance of the building (on its footprint when it has
// no entrances).
bool je_ve_vchodu(pjednotka unit, pjednotka building);
// The first building, by unit number, on whose entrance the unit stands; nil when none.
pjednotka building_entrance_under(pjednotka unit);

}  // namespace vnta
