#pragma once
// Demo1's map ground, shared by the tools that make the demo data: 48 x 40 hexes of grass with a
// pond of water and a few dirt patches (vtmission writes the map, vtground renders its terrain
// picture), and the names and place of the ground pictures the map names.
#include <cstdint>

#include "game/headless_run.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta::tools {

inline constexpr int32_t demo_map_width = 48;
inline constexpr int32_t demo_map_height = 40;
// The pond: hexes (k, y) with (k - 30)^2 + (y - 20)^2 <= 12, k counted from the row's first column.
inline constexpr int32_t demo_pond_k = 30;
inline constexpr int32_t demo_pond_y = 20;
// The terrain sector file below "groundbi" and the first frame of the pond's ripples.
inline constexpr const char* demo_ground_image = "demo1.gbi";
inline constexpr const char* demo_ripple_frame = "groundbi\\demo1_ripple0000.bmp";
inline constexpr int32_t demo_ripple_frames = 4;
inline constexpr int32_t demo_ripple_width = 24;
inline constexpr int32_t demo_ripple_height = 16;

inline int32_t demo_column_of(int32_t y, int32_t k) { return map_geometry->hex_first_col[static_cast<size_t>(y)] + k; }

inline void make_demo_ground() {
    make_flat_map(demo_map_width, demo_map_height);
    for (int32_t y = 0; y < demo_map_height; ++y) {
        for (int32_t k = 0; k < demo_map_width; ++k) {
            thex& h = hex_rows[y][demo_column_of(y, k)];
            const int32_t dx = k - demo_pond_k;
            const int32_t dy = y - demo_pond_y;
            if (dx * dx + dy * dy <= 12) {
                h.ground_type = 4;  // water
                h.water_level = 2;
            } else if ((k + 3 * y) % 17 == 0) {
                h.ground_type = 2;  // dirt
            }
        }
    }
}

// The map pixel of the ripples' top-left corner: centred on the pond's middle hex.
inline void demo_ripple_position(int32_t& x, int32_t& y) {
    hex_screen_xy_flat(demo_column_of(demo_pond_y, demo_pond_k), demo_pond_y, x, y);
    x -= demo_ripple_width / 2;
    y -= demo_ripple_height / 2;
}

}  // namespace vnta::tools
