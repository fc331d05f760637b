#pragma once
// The line tables of sight and line of fire: the fine distance of every offset within 100 hexes
// and the rings about a point, each hex of a ring covering a few of the 120 lanes of the full
// turn. Built once, read only; what the tables mean for sight is sim/sight.hpp's.
#include <array>
#include <cstdint>

namespace vnta {

inline constexpr int32_t sight_lanes = 120;      // the full turn, 3 degrees a lane
inline constexpr int32_t sight_max_ring = 100;   // rings 1..100 about a point
inline constexpr int32_t sight_step = 86;        // fine distance of one hex step along a row

// One hex of a ring: its offset from the ring's centre and the lanes it covers (first, and how
// many from there on, modulo 120; none when count is 0).
struct tringcell {
    int8_t dx = 0;
    int8_t dy = 0;
    uint8_t first = 0;
    uint8_t count = 0;
};

inline constexpr int32_t ring_cell_total = 3 * sight_max_ring * (sight_max_ring + 1);  // 6 * (1 + .. + 100)

// The cells of ring n start at index 3n(n - 1). A ring starts at offset (-n, 0) and walks the
// six sides p = 0..5, n hexes each, with the neighbour step of direction p.
constexpr int32_t ring_start(int32_t n) { return 3 * n * (n - 1); }

struct tsighttables {
    // Fine distance (hex_euclid_distance) of offset (dx, dy), at [dx + 100][dy + 100].
    std::array<std::array<int16_t, 2 * sight_max_ring + 1>, 2 * sight_max_ring + 1> hex_distances{};
    std::array<tringcell, ring_cell_total> ring_cells{};
    // The ring cell (index into ring_cells) of ring n that covers lane L, at [n][L].
    std::array<std::array<uint16_t, sight_lanes>, sight_max_ring + 1> lane_cells{};
    // The ring cell of an offset at [dx + 100][dy + 100]; 0 for the centre.
    std::array<std::array<uint16_t, 2 * sight_max_ring + 1>, 2 * sight_max_ring + 1> cell_of_offset{};
    // The least fine distance of the cells of ring n, at [n].
    std::array<int16_t, sight_max_ring + 1> ring_least_distances{};
};

// Builds the tables once; later calls do nothing. sight_tables builds them on first use.
void init_sight_tables();
const tsighttables& sight_tables();
// hex_distances of the offset; an offset of more than 100 columns or rows takes (100, 100).
int32_t sight_distance(int32_t dx, int32_t dy);

}  // namespace vnta
