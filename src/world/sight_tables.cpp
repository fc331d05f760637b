/*
 * Precomputes hex distances and the lanes covered by the cells of the rings, then serves them by
 * lookup. Every access goes through tables(), whose static local builds them on the first call and
 * keeps them until the program ends. Within the build the distances come first, because the ring
 * pass reads them for the least distance of a ring.
 */
#include "world/sight_tables.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "world/hex_geometry.hpp"

namespace vnta {

namespace {

std::unique_ptr<tsighttables> build_sight_tables() {
    auto t = std::make_unique<tsighttables>();
    for (int32_t dx = -sight_max_ring; dx <= sight_max_ring; ++dx) {
        for (int32_t dy = -sight_max_ring; dy <= sight_max_ring; ++dy) {
            t->hex_distances[static_cast<size_t>(dx + sight_max_ring)][static_cast<size_t>(dy + sight_max_ring)] =
                static_cast<int16_t>(hex_euclid_distance(dx, dy));
        }
    }
    for (int32_t n = 1; n <= sight_max_ring; ++n) {
        int32_t j = ring_start(n);
        int32_t cx = -n, cy = 0;
        int16_t& least = t->ring_least_distances[static_cast<size_t>(n)];
        least = INT16_MAX;
        for (int32_t p = 0; p < 6; ++p) {
            for (int32_t k = 1; k <= n; ++k, ++j) {
                // The lane limits of neighbouring cells differ by exactly 1 before rounding, so
                // their ranges abut. In ring 1 the first cell gets -9.499 and 9.501, thus lanes
                // -9..10: first is stored as 111 and count as 20. In ring 100 the second cell gets
                // first 1 and last 0, so count is 0 and it covers no lane.
                const long double a = (k - 1.5L) * 20 / n + p * 20 + 0.501L;
                const long double b = (k - 0.5L) * 20 / n + p * 20 - 0.499L;
                const int32_t first = static_cast<int32_t>(std::nearbyint(a));
                const int32_t last = static_cast<int32_t>(std::nearbyint(b));
                tringcell& c = t->ring_cells[static_cast<size_t>(j)];
                c.dx = static_cast<int8_t>(cx);
                c.dy = static_cast<int8_t>(cy);
                c.first = static_cast<uint8_t>(((first % sight_lanes) + sight_lanes) % sight_lanes);
                c.count = static_cast<uint8_t>(std::max(0, last - first + 1));
                for (int32_t i = 0; i < c.count; ++i) {
                    t->lane_cells[static_cast<size_t>(n)][static_cast<size_t>((c.first + i) % sight_lanes)] =
                        static_cast<uint16_t>(j);
                }
                // Index 0 is also the first cell of ring 1, at (-1, 0), so a 0 read here does not
                // by itself mean the centre.
                t->cell_of_offset[static_cast<size_t>(cx + sight_max_ring)][static_cast<size_t>(cy + sight_max_ring)] =
                    static_cast<uint16_t>(j);
                least = std::min(least, t->hex_distances[static_cast<size_t>(cx + sight_max_ring)][static_cast<size_t>(cy + sight_max_ring)]);
                cx += hex_dx[static_cast<size_t>(p)];
                cy += hex_dy[static_cast<size_t>(p)];
            }
        }
    }
    return t;
}

const tsighttables& tables() {
    static const std::unique_ptr<tsighttables> built = build_sight_tables();
    return *built;
}

}  // namespace

void init_sight_tables() { tables(); }

const tsighttables& sight_tables() { return tables(); }

int32_t sight_distance(int32_t dx, int32_t dy) {
    // One coordinate out of range replaces both: (101, 0) reads the entry of (100, 100).
    if (dx > sight_max_ring || dx < -sight_max_ring || dy > sight_max_ring || dy < -sight_max_ring) {
        dx = sight_max_ring;
        dy = sight_max_ring;
    }
    return tables().hex_distances[static_cast<size_t>(dx + sight_max_ring)][static_cast<size_t>(dy + sight_max_ring)];
}

}  // namespace vnta
