/*
 * Keeps the local player's fog bytes and the drawn copy of the grass. redraw_fog_all derives each
 * byte from sight counters and explored bits, and passes it through store_hex_fog, which also
 * informs the hook.
 */
#include "world/local_fog.hpp"

#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {

void (*hex_fog_state_hook)(int32_t x, int32_t y, uint8_t value) = nullptr;

// The byte is written before the hook runs, so the hook finds the new value in the map.
void store_hex_fog(int32_t x, int32_t y, uint8_t value) {
    if (hex_outside_map(x, y)) return;
    hex_rows[y][x].fog = value;
    if (hex_fog_state_hook) hex_fog_state_hook(x, y, value);
}

int32_t your_fog_side() { return your_side <= 8 ? side_fog[your_side] : your_side; }

int32_t hex_fog_state(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return 2;
    // The redraw bit is masked off first, so 0x81 still reads as open.
    const uint8_t state = hex_rows[y][x].fog & static_cast<uint8_t>(~fog_redraw);
    return state == fog_open ? 0 : state == fog_grey ? 1 : 2;
}

void redraw_fog_all() {
    const int32_t fog = your_fog_side();
    // your_fog_side can return a value above 8; no fog is rebuilt then.
    if (fog < 0 || fog > 8) return;
    const uint8_t mask = explored_mask(fog);
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
            // Current sight outranks the explored bit. An explored hex with a zero count becomes
            // fog_grey, stored as 0x82 with the redraw bit.
            const uint8_t state = hex_sight_count(x, y, static_cast<size_t>(fog)) >= 1 ? fog_open
                                  : (hex_explored(x, y) & mask)                        ? fog_grey
                                                                                       : fog_black;
            store_hex_fog(x, y, static_cast<uint8_t>(state | fog_redraw));
        }
    }
}

void save_grass_state() {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int32_t c = m->node_first_col[static_cast<size_t>(r)]; c <= m->node_last_col[static_cast<size_t>(r)]; ++c) {
            tnode& n = node_rows[r][c];
            n.drawn_grass1 = n.grass1;
            n.drawn_grass2 = n.grass2;
            n.drawn_grass_flags = n.grass_flags;
        }
    }
}

}  // namespace vnta
