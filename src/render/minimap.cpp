/*
 * Paints a small 16-bit picture of the map into minimap.layer and turns clicks on it into view
 * movement. Terrain colours are computed seldom into minimap.terrain; minimap_hex_color lays
 * units, fog and area tint over them, plot_minimap_hex spreads the result over pixels according to
 * minimap.scale, and minimap_plot writes each pixel. update_minimap is the frame's entry: it
 * redraws the image when forced or when half a second has passed, then draws the rings on top. The
 * shared marker_mode decides whether a pixel widens the image bounds or is clipped by them.
 * reset_minimap must have set the scale for a map before anything is drawn.
 */
#include "render/minimap.hpp"

#include <cmath>
#include <cstdlib>

#include "base/log_channels.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/clock.hpp"
#include "render/fog_objects.hpp"
#include "render/map_view.hpp"
#include "save/game_start.hpp"
#include "sim/hits.hpp"
#include "sim/view_scroll.hpp"
#include "world/bases.hpp"
#include "world/def_environment.hpp"
#include "world/def_sides.hpp"
#include "world/def_tuning.hpp"
#include "world/def_vehicles.hpp"
#include "world/environment_objects.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/map_marks.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

tminimapstate minimap;
// Called by update_minimap after a whole redraw or a change in the rings, so that whoever shows
// the image knows it is stale.
std::function<void()> minimap_invalidate_hook;

namespace {

// Technologies the markers and rings read.
constexpr int32_t tech_crate_sight = 7;
constexpr int32_t tech_bio_detection = 8;
constexpr int32_t tech_arrival_sight = 9;
constexpr int32_t tech_xenorite_detection = 19;
constexpr int32_t max_minimap_rings = 30;
constexpr int32_t hit_kind_xenorite_explosion = 24;
constexpr uint8_t grass_r = 80, grass_g = 112, grass_b = 8;

std::vector<tminimapring> rings;

uint16_t rgb_colour(uint8_t r, uint8_t g, uint8_t b) { return rgb_to_color16(r, g, b); }

bool researched(int32_t tech) {
    return side_techs[static_cast<size_t>(tech)][your_side].researched != 0;
}

thex* hex_at(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return nullptr;
    return &hex_rows[y][x];
}

// The terrain cache is row-major with the full table width, whatever the size of the current map.
size_t terrain_index(int32_t x, int32_t y) { return size_t(y) * map_hex_columns + size_t(x); }

// The mask clears the lowest bit of each channel so that the shift cannot carry it into the next
// channel. In 5-6-5, white 0xFFFF becomes 0xF7DE and then 0x7BEF.
uint16_t half_colour(uint16_t c) { return static_cast<uint16_t>((c & (display_565 ? 0xF7DE : 0x7BDE)) >> 1); }

int32_t image_y(int32_t x, int32_t y) {
    int32_t px = 0, py = 0;
    hex_to_minimap(x, y, px, py);
    return py;
}

// Image rows per ten hex rows at this scale.
int32_t rows_per_ten() { return std::abs(image_y(10, 10) - image_y(0, 0)); }

void widen_bounds(int32_t px, int32_t py) {
    tminimapbounds& b = minimap.bounds;
    b.min_x = std::min(b.min_x, px);
    b.min_y = std::min(b.min_y, py);
    b.max_x = std::max(b.max_x, px);
    b.max_y = std::max(b.max_y, py);
}

// Visits hexes row by row with rising columns, both ends included. plot_minimap_hex relies on this
// order at the small scales, where several hexes share a pixel.
void for_each_hex(auto op) {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[size_t(y)]; x <= m->hex_last_col[size_t(y)]; ++x) op(x, y);
    }
}

bool destroyable_object(const tenvironment_object* o) {
    return o && o->set <= def_enviroments_last && def_enviroments.elements[o->set].destroy;
}

// Weapon 0 and numbers beyond the table count as no weapon, which also keeps the index in range.
bool xenorium_weapon(int32_t weapon) {
    return weapon > 0 && weapon <= def_weapons_last && def_vehicles.weapons[size_t(weapon)].costs[3] > 0;
}

// The minimap's own reach of the ui layout: the "Minimap" area of the current style.
tlayout_slot minimap_area() {
    // A style outside 0 to 9 uses slot 1, and a layout without the entry uses the whole layer.
    if (const tlayout_entry* e = layout_table.find("Minimap")) {
        return e->Slots[static_cast<size_t>(interface_style >= 0 && interface_style <= 9 ? interface_style : 1)];
    }
    return tlayout_slot{0, 0, minimap_width, minimap_height, false};
}

}  // namespace

// The list is rebuilt by each draw_minimap_rings call that gets past its map and scale test, so
// the reference shows the latest set.
const std::vector<tminimapring>& last_minimap_rings() { return rings; }

// Returns 0 for an unknown kind. Callers must not hand that 0 to plot_minimap_hex, which takes it
// as a request to look the colour up.
uint16_t minimap_crate_color(int32_t crate_kind) {
    switch (crate_kind) {
        case 1: return minimap.colors.pale_blue;
        case 2: return minimap.colors.cream;
        case 3: return minimap.colors.pale_green;
        case 4: return minimap.colors.white;
        default: return 0;
    }
}

void init_minimap() {
    // The layer and timers are set up once, while the colours below are packed again on each call.
    if (!minimap.layer) {
        minimap.layer = create_layer(minimap_width, minimap_height, "minimap");
        clear_layer(minimap.layer.get(), 0);
        minimap.bounds = {};
        // Both timers start now, so without force the first redraw waits more than 500 ms and the
        // first timed terrain pass more than 5000 ms.
        minimap.last_recolor = minimap.last_redraw = platform::tick_count();
        minimap.ring_tick = 0;
    }
    tminimapcolors& c = minimap.colors;
    c.detection_red = rgb_colour(255, 0, 0);
    c.pale_green = rgb_colour(184, 232, 184);
    c.cream = rgb_colour(232, 224, 176);
    c.pale_blue = rgb_colour(184, 224, 232);
    c.white = rgb_colour(255, 255, 255);
    c.olive = rgb_colour(128, 128, 0);
    c.yellow = rgb_colour(255, 255, 0);
    c.magenta = rgb_colour(255, 0, 255);
    c.person_ring_green = rgb_colour(0, 128, 0);
    c.explosion_ring_green = rgb_colour(0, 128, 0);
    c.hit_red = rgb_colour(255, 0, 0);
    c.forest = rgb_colour(0, 56, 16);
    c.rock_grey = rgb_colour(128, 128, 128);
    for (size_t s = 0; s < minimap.side_colors.size(); ++s) {
        minimap.side_colors[s] = tcolor_to_color16(static_cast<uint32_t>(def_sides.sides[s].minimap_color));
    }
}

void reset_minimap() {
    const tmapgeometry* m = map_geometry;
    // Without a usable map the previous state stays as it is.
    if (!m || m->last_hex_row < m->first_hex_row) return;
    if (!minimap.layer) init_minimap();
    const tlayout_slot area = minimap_area();
    minimap.bounds = {};
    const size_t first = size_t(m->first_hex_row);
    // The width is taken from the first row alone, so the scale assumes that the other rows are
    // about as long.
    minimap.columns = m->hex_last_col[first] - m->hex_first_col[first] + 1;
    minimap.rows = m->last_hex_row - m->first_hex_row + 1;
    // The scale counts quarter pixels per hex. An area of 128 by 128 for 100 columns and 80 rows
    // gives 512 / 100 = 5 and 512 / 80 = 6, and the smaller one wins so that both directions fit.
    const int32_t sx = minimap.columns > 0 ? area.Width * 4 / minimap.columns : 8;
    const int32_t sy = minimap.rows > 0 ? area.Height * 4 / minimap.rows : 8;
    // The lower limit matters because a scale of 0 makes the drawing functions return at once.
    minimap.scale = std::clamp(std::min(sx, sy), 1, 8);
    minimap.origin_x = minimap.origin_y = 0;
    // A new map starts without terrain colours, as its hexes do.
    minimap.terrain.assign(size_t(map_hex_rows) * map_hex_columns, 0);
    kill_old_cliper(minimap.layer.get());
    clear_layer(minimap.layer.get(), 0);
}

// Converts a hex to its image pixel. Columns are skewed by half a hex per row, which v takes out,
// while s counts from the row's first hex. For x = 12, y = 5: r = 3 and v = 9, so scale 4 gives
// (9, 5), scale 3 gives (7, 4) and scale 2 gives (4, 2), before the origin is added.
void hex_to_minimap(int32_t x, int32_t y, int32_t& px, int32_t& py) {
    const int32_t r = (y + 1) / 2;
    const int32_t v = x - r;
    int32_t first = 0;
    // Rows outside the table use 0, so ring centres beyond the map do not read past it.
    if (map_geometry && y >= 0 && y < map_hex_rows) first = map_geometry->hex_first_col[size_t(y)];
    const int32_t s = x - first;
    switch (minimap.scale) {
        case 1:
        case 2: px = v / 2; py = y / 2; break;
        case 3: px = v - v / 4; py = y - y / 4; break;
        case 6:
        case 7: px = (s / 4) * 6 + 1; py = (3 * y) / 2; break;
        case 8: px = 2 * s; py = 2 * y; break;
        default: px = v; py = y; break;  // 4, 5
    }
    px += minimap.origin_x;
    py += minimap.origin_y;
}

void minimap_plot(int32_t px, int32_t py, uint16_t colour) {
    // Callers may pass pixels outside the layer; they are dropped here.
    if (px < 0 || py < 0 || px >= minimap_width || py >= minimap_height || !minimap.layer) return;
    // Hex pixels define how far the image reaches, and ring pixels must stay within it. If rings
    // widened the bounds, minimap_click would scale clicks against too large an image.
    if (!minimap.marker_mode) {
        widen_bounds(px, py);
    } else {
        const tminimapbounds& b = minimap.bounds;
        if (px < b.min_x || px > b.max_x || py < b.min_y || py > b.max_y) return;
    }
    // The pitch is in bytes and a pixel takes two, hence the halving.
    minimap.layer->pixels[size_t(py) * size_t(minimap.layer->pitch / 2) + size_t(px)] = colour;
}

// Decides a hex's colour and whether a visible unit supplied it. Outside the map the default
// result is returned. A visible occupant wins over terrain, fog and area tint.
tminimaphexcolor minimap_hex_color(int32_t x, int32_t y) {
    tminimaphexcolor out;
    const thex* h = hex_at(x, y);
    if (!h) return out;
    const int32_t fog_side = your_fog_side();
    const pjednotka u = h->occupant;
    bool shown = false;
    if (u) {
        // A fog_mode other than 0 shows every occupant. Otherwise the player's fog side must see
        // the unit, and another side's unit with action 43 stays hidden.
        shown = fog_mode != 0 ||
                (fog_side >= 0 && fog_side < 9 && u->seen_by[size_t(fog_side)] > 0 && (u->action != 43 || u->side == your_side));
        // While a unit moves, a hex shows it only if it lies in the footprint around the unit's
        // own position: the hex itself for kinds 1 and 2, radius 1 (7 hexes) for 3 and 4, radius 2
        // (19 hexes) for 5.
        if (shown && u->moving != 0) {
            switch (u->footprint_kind) {
                case 1:
                case 2: shown = u->x == x && u->y == y; break;
                case 3:
                case 4: shown = hex_distance(u->x, u->y, x, y) <= 1; break;
                case 5: shown = hex_distance(u->x, u->y, x, y) <= 2; break;
                default: shown = false; break;
            }
        }
    }
    if (shown) {
        uint16_t c = 0;
        // Side numbers beyond the table fall back to 0.
        const size_t side = u->side < 9 ? u->side : 0;
        if (u->kind == kind_crate) {
            c = minimap_crate_color(u->crate_type);
        } else if ((u->selected & 1) != 0) {
            uint8_t r = 0, g = 0, b = 0;
            tcolor_to_rgb(static_cast<uint32_t>(def_sides.sides[side].minimap_color), r, g, b);
            // A selected unit is its side colour mixed half with white: a channel of 100 becomes
            // 177.
            c = rgb_colour(uint8_t((r + 255) / 2), uint8_t((g + 255) / 2), uint8_t((b + 255) / 2));
        } else {
            c = minimap.side_colors[side];
        }
        // A recent hit on the player's own unit alternates between red and the normal colour,
        // because blink flips with each whole redraw. A stamp of 0 means no hit.
        if (u->hit_stamp != 0 && minimap.blink && u->side == your_side &&
            platform::tick_count() - u->hit_stamp < minimap_hit_show_ms) {
            c = minimap.colors.hit_red;
        }
        out.colour = c;
        out.shown = true;
        return out;
    }
    // The top bit of the fog value plays no part here. Black fog leaves the colour at 0 and grey
    // fog halves the terrain colour.
    const uint8_t fog = h->fog & 0x7F;
    uint16_t c = 0;
    if (fog_mode != 0 || fog != fog_black) {
        c = minimap.terrain.empty() ? 0 : minimap.terrain[terrain_index(x, y)];
        if (fog_mode == 0 && fog == fog_grey) c = half_colour(c);
    }
    // The tint is applied after the fog, so a marked hex in black fog still shows as dark red
    // (127, 0, 0).
    if (h->area_display == 1) {  // the one area style with a colour: red
        uint8_t r = 0, g = 0, b = 0;
        color16_to_rgb(c, r, g, b);
        c = rgb_colour(uint8_t((r + 255) / 2), uint8_t(g / 2), uint8_t(b / 2));
    }
    out.colour = c;
    return out;
}

void plot_minimap_hex(int32_t x, int32_t y, uint16_t colour) {
    const tmapgeometry* m = map_geometry;
    // The row is checked before it indexes the column tables; the caller answers for x.
    if (!m || y < 0 || y >= map_hex_rows || minimap.scale == 0) return;
    bool shown = true;  // a fixed colour is drawn at every scale
    if (colour == 0) {
        const tminimaphexcolor hc = minimap_hex_color(x, y);
        colour = hc.colour;
        shown = hc.shown;
    }
    const int32_t r = (y + 1) / 2;
    const int32_t v = x - r;
    const int32_t s = x - m->hex_first_col[size_t(y)];
    const int32_t X = minimap.origin_x, Y = minimap.origin_y;
    const bool last = x == m->hex_last_col[size_t(y)];
    const bool bottom = y == m->last_hex_row;
    auto put = [colour](int32_t px, int32_t py) { minimap_plot(px, py, colour); };
    switch (minimap.scale) {
        case 1:
        case 2:
            // Four hexes share a pixel here. The one with even v and even y supplies the terrain
            // and is visited first in a whole redraw, so a unit in any of the other three can
            // overwrite it and is not lost.
            if (((v & 1) != 0 || (y & 1) != 0) && !shown) return;
            put(X + v / 2, Y + y / 2);
            break;
        case 3:
            // Columns 3 and 4 both fall on pixel 3 (3 - 0 and 4 - 1), and rows behave alike. The
            // fourth one yields its terrain but still draws a visible unit.
            if ((v % 4 == 0 || y % 4 == 0) && !shown) return;
            put(X + v - v / 4, Y + y - y / 4);
            break;
        case 6:
        case 7: {
            // Four hexes fill six pixels across and two rows fill three down. The middle pixel row
            // is shared: with y = 0 and y = 1, the even row supplies offsets 0, 3 and 5 of pixel
            // row 1 and the odd row 1, 2 and 4. The tests on s, last and bottom fill the left edge
            // and keep pixels from spilling past the right and lower edges.
            const int32_t a = (s / 4) * 6 + X;
            const int32_t b = (3 * y) / 2 + Y;
            if ((y & 1) != 0) {
                if (s == 0) put(X, b + 1);
                switch (s % 4) {
                    case 0: put(a + 1, b); put(a + 1, b + 1); break;
                    case 1: put(a + 2, b); put(a + 2, b + 1); if (!last) put(a + 3, b + 1); break;
                    case 2: put(a + 4, b); put(a + 4, b + 1); break;
                    default: put(a + 5, b + 1); if (!last) put(a + 6, b + 1); break;
                }
            } else {
                switch (s % 4) {
                    case 0: put(a, b); if (!bottom) put(a, b + 1); if (last) put(a + 1, b); break;
                    case 1: put(a + 1, b); put(a + 2, b); break;
                    case 2: put(a + 3, b); if (!bottom) put(a + 3, b + 1); if (last) put(a + 4, b); break;
                    default: put(a + 4, b); put(a + 5, b); if (!bottom) put(a + 5, b + 1); break;
                }
            }
            break;
        }
        case 8: {
            // Each hex is a 2 by 2 block, with odd rows moved one pixel right. Their first hex
            // also fills the gap at the left edge, and their last one drops its right half so that
            // the rows end flush.
            const int32_t a = 2 * s + X;
            const int32_t b = 2 * y + Y;
            if ((y & 1) != 0) {
                if (s == 0) { put(X, b); put(X, b + 1); }
                put(a + 1, b); put(a + 1, b + 1);
                if (!last) { put(a + 2, b); put(a + 2, b + 1); }
            } else {
                put(a, b); put(a, b + 1); put(a + 1, b); put(a + 1, b + 1);
            }
            break;
        }
        default: put(X + v, Y + y); break;  // 4, 5
    }
}

void recolor_minimap_terrain() {
    if (!map_geometry) return;
    // Covers a call made before reset_minimap has sized the cache.
    if (minimap.terrain.size() != size_t(map_hex_rows) * map_hex_columns) {
        minimap.terrain.assign(size_t(map_hex_rows) * map_hex_columns, 0);
    }
    for_each_hex([](int32_t x, int32_t y) {
        const thex& h = hex_rows[y][x];
        uint16_t colour = 0;
        // Such a hex takes the colour of the object on it, forest if destroyable and rock grey if
        // not. Without an object it may turn forest through its neighbour; if no colour results,
        // the ground colour below applies.
        if (h.blocking_flags != 0 && !hex_blocked(x, y)) {
            if (h.env_object) {
                colour = destroyable_object(h.env_object) ? minimap.colors.forest : minimap.colors.rock_grey;
            } else {
                for (int32_t d = 0; d < 6; ++d) {
                    const int32_t nx = x + hex_dx[size_t(d)], ny = y + hex_dy[size_t(d)];
                    if (hex_outside_map(nx, ny)) continue;
                    if (destroyable_object(hex_rows[ny][nx].env_object)) colour = minimap.colors.forest;
                    break;  // the first neighbour inside the map decides
                }
            }
        }
        if (colour == 0) {
            int32_t nx = 0, ny = 0;
            hex_to_node(x, y, nx, ny);
            int32_t g = 0;
            if (!node_outside_map(nx, ny)) {
                const tnode& n = node_rows[ny][nx];
                // Grass strength is the low four bits, halved when the second value has nothing
                // above its low three bits.
                g = n.drawn_grass1 & 15;
                if ((n.drawn_grass2 >> 3) == 0) g /= 2;
            }
            uint8_t r8 = 0, g8 = 0, b8 = 0;
            const size_t ground = h.ground_type <= def_grounds_last ? h.ground_type : 0;
            tcolor_to_rgb(static_cast<uint32_t>(def_grounds.grounds[ground].dummy_color), r8, g8, b8);
            int32_t R = r8, G = g8, B = b8;
            // Strength 8 or more replaces the ground colour and less blends in eighths. With
            // strength 5 a red of 160 becomes (3 * 160 + 5 * 80) / 8 = 110.
            if (g >= 8) {
                R = grass_r; G = grass_g; B = grass_b;
            } else if (g > 0) {
                R = ((8 - g) * R + g * grass_r) / 8;
                G = ((8 - g) * G + g * grass_g) / 8;
                B = ((8 - g) * B + g * grass_b) / 8;
            }
            // The slope packs the direction in the low three bits and the steepness above them.
            const int32_t d = h.slope >> 3, k = h.slope & 7;
            if (d > 0 && k < 6) {  // direction 6 (undetermined) stays unshaded
                // The relief percentage takes full effect at steepness 6. An entry of 130 at
                // steepness 3 gives 30 * 3 / 6 + 100 = 115 percent.
                const int32_t f = ((minimap_relief[size_t(k)] - 100) * d) / 6 + 100;
                R = std::min(R * f / 100, 255);
                G = std::min(G * f / 100, 255);
                B = std::min(B * f / 100, 255);
            }
            colour = rgb_to_color16_clamped(R, G, B);
        }
        minimap.terrain[terrain_index(x, y)] = colour;
    });
}

void redraw_minimap(int32_t x, int32_t y, int32_t radius) {
    if (!map_geometry || minimap.scale == 0) return;
    const uint32_t now = platform::tick_count();
    // The terrain pass takes the place of this call's drawing. last_redraw is left alone, so a
    // redraw that was due by time follows on the next update.
    if (now - minimap.last_recolor > 5000) {
        recolor_minimap_terrain();
        minimap.last_recolor = now;
        return;
    }
    // A radius of 0 stands for the whole image, so callers wanting a small area must pass at least
    // 1.
    if (radius == 0) {
        minimap.last_redraw = now;
        minimap.blink = !minimap.blink;
        for_each_hex([](int32_t hx, int32_t hy) { plot_minimap_hex(hx, hy, 0); });
    } else {
        // Turns the radius into image rows, then looks for the number of hex rows that covers
        // them. At scale 8 and radius 5, c is 5 * 20 / 10 + 1 = 11, and g stops at 6 because 2 * 6
        // reaches it. The loops add a margin of one row and three columns.
        const int32_t c = radius * rows_per_ten() / 10 + 1;
        const int32_t y0 = image_y(x, y);
        int32_t g = 1;
        // Rows grow at every scale, so the search ends; the bound keeps a bad radius short.
        while (g < map_hex_rows && std::abs(image_y(x + g, y + g) - y0) < c) ++g;
        for (int32_t hy = y - g - 1; hy <= y + g + 1; ++hy) {
            for (int32_t hx = x - g - 3; hx <= x + g + 3; ++hx) {
                if (!hex_outside_map(hx, hy)) plot_minimap_hex(hx, hy, 0);
            }
        }
    }
    // The hexes just plotted may have painted over these, so they are drawn again on top, for the
    // whole map even after a partial redraw.
    draw_minimap_fog_objects();
    draw_minimap_markers();
    // Restarts the three-tick rhythm that draw_minimap_rings measures from here.
    minimap.ring_tick = game_tick;
}

// Returns whether the image changed. The rings may turn redraw to true on their own, so the
// invalidate hook is called after them.
bool update_minimap(bool force) {
    bool redraw = force || platform::tick_count() - minimap.last_redraw > 500;
    minimap.marker_mode = false;
    if (redraw) redraw_minimap(0, 0, 0);
    draw_minimap_rings(redraw);
    if (redraw && minimap_invalidate_hook) minimap_invalidate_hook();
    return redraw;
}

void minimap_click(int32_t px, int32_t py, bool left, uint32_t flags) {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    const tminimapbounds& b = minimap.bounds;
    // std::clamp needs ordered limits, and the min and max supply them even if nothing has been
    // plotted and the bounds are inverted.
    px = std::clamp(px, std::min(b.min_x, b.max_x), std::max(b.min_x, b.max_x));
    py = std::clamp(py, std::min(b.min_y, b.max_y), std::max(b.min_y, b.max_y));
    const int32_t u = px - b.min_x, v = py - b.min_y;
    const int32_t w = b.max_x - b.min_x, h = b.max_y - b.min_y;
    const trect& pb = m->pixel_bounds;
    // Scales the click from image to map pixels. With bounds 0 to 100 and a map 4000 wide from 0,
    // a click at 25 gives 1000, and a view 800 wide is then centred with its origin at 600. An
    // image one pixel wide makes w zero, hence safe_divide.
    const int32_t fx = static_cast<int32_t>(std::nearbyint(safe_divide((pb.right - pb.left) * u, w)));
    const int32_t fy = static_cast<int32_t>(std::nearbyint(safe_divide((pb.bottom - pb.top) * v, h)));
    if (left) {
        // Pending scroll targets are dropped, so that the click alone sets the position.
        scroll_to_unit = 0;
        scroll_to_hex = {-1, -1};
        view.x = fx + pb.left - view.width2 / 2;
        view.y = fy + pb.top - view.height2 / 2;
        clamp_view_origin();
    } else {
        // Here the clicked point is passed on relative to the view's origin instead of being
        // centred.
        const int32_t dx = fx + pb.left - view.x, dy = fy + pb.top - view.y;
        nudge_view_by_wheel(flags, dx, dy, 0);
        nudge_view_by_wheel(0, dx, dy, 0);
    }
}

// ---- markers ----

void draw_minimap_fog_objects() {
    for (const fog_object& o : fog_objects()) {
        if (o.kind == fog_object_building && o.building) {
            const uint16_t c = minimap.side_colors[o.building->side < 9 ? o.building->side : 0];
            // A building remembered with its hex list is drawn over its full shape, otherwise as a
            // single hex.
            if (o.hexes) {
                for (const tshapeitem& p : o.hexes->items) plot_minimap_hex(p.x, p.y, c);
            } else {
                plot_minimap_hex(o.x, o.y, c);
            }
        } else if (o.kind == fog_object_crate) {
            const uint16_t c = minimap_crate_color(o.crate_kind);
            // An unknown crate kind gives 0, which plot_minimap_hex would replace with the hex's
            // own colour.
            if (c != 0) plot_minimap_hex(o.x, o.y, c);
        }
    }
}

// Draws deposit marks, then detected units the player does not see, then detected crates not on
// the unit list. Each detection needs both its technology and the matching laboratory.
void draw_minimap_markers() {
    const tsidestate& st = side_state[your_side];
    const bool bio = researched(tech_bio_detection) && st.has_biological_lab != 0;
    const bool sib = researched(tech_xenorite_detection) && st.has_xenorium_lab != 0;
    const int32_t level = upgrade_value(45, your_side);
    const int32_t fog_group = side_fog[your_side];
    for (int32_t i = 1; i <= map_mark_count && i <= max_map_marks; ++i) {
        const tmapmark& mk = map_marks[size_t(i)];
        // Ending the loop here relies on the deposit marks being stored ahead of kinds 3 to 9.
        if (mk.kind >= 3 && mk.kind <= 9) break;  // the building warnings follow
        if (mk.kind != mark_oil && mk.kind != mark_xenorium) continue;
        bool visible = fog_mode != 0 || (fog_group >= 0 && fog_group < 9 && mk.seen_by[size_t(fog_group)] != 0);
        if (mk.kind == mark_xenorium && sib) visible = true;
        const thex* h = hex_at(mk.x, mk.y);
        // An occupied hex keeps the colour it already has.
        if (!visible || !h || h->occupant) continue;
        plot_minimap_hex(mk.x, mk.y, mk.kind == mark_oil ? minimap.colors.cream : minimap.colors.pale_green);
    }
    // With fog_mode set, minimap_hex_color already shows every occupant, so detection is skipped
    // and the detection fields keep their values.
    if (fog_mode != 0) return;
    const int32_t fog_side = your_fog_side();
    if (fog_side < 0 || fog_side >= 9) return;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = unit_by_id(id);
        if (!u || u->placed == 0 || u->side == your_side || u->seen_by[size_t(fog_side)] != 0) continue;
        // Recomputed on each pass: 2 for xenorium, 1 for a biological find. The biological test
        // runs second, so it wins in both value and colour when both apply.
        u->detection = 0;
        int32_t mx = u->x, my = u->y;
        bool marked = false;
        uint16_t colour = 0;
        if (sib) {
            bool xeno = false;
            if (u->kind == kind_person) {
                xeno = u->cargo_kind == 3;
            } else if (u->kind == kind_vehicle && !is_mastodont(u)) {
                xeno = u->engine == 3 || u->cargo[3] > 0 || xenorium_weapon(u->weapon);
                if (xeno) {
                    // The mark goes one hex behind the vehicle, against its direction; a direction
                    // beyond the table counts as 0.
                    const size_t d = u->dir < 6 ? u->dir : 0;
                    mx = u->x - hex_dx[d];
                    my = u->y - hex_dy[d];
                }
            } else if (u->kind == kind_building) {
                const tbase* base = u->base >= 1 ? base_by_number(u->base) : nullptr;
                const int32_t bk = unit_building_kind(u);
                // A depot counts when its base's pool holds xenorium, some building kinds count by
                // themselves, and bunkers and turrets count by their weapon.
                xeno = (base && base->depot == u && base->pool && base->pool->xenorium > 0) || bk == b_lab_xenorium ||
                       bk == b_lab_spacetime || bk == b_ext_xenorium || bk == b_xenorite_power || bk == b_xenorite_mine ||
                       bk == b_teleport || ((bk == b_bunker || bk == b_turret) && xenorium_weapon(u->weapon));
            }
            if (xeno) {
                colour = minimap.colors.pale_green;
                u->detection = 2;
                marked = true;
            }
        }
        if (bio) {
            bool found = false;
            if (u->kind == kind_person) {
                found = u->inside == nullptr;
            } else if (u->kind == kind_vehicle) {
                // Mastodonts are found at any level. Other vehicles need level 1 and either a
                // driver under control 1 or control 5; buildings need level 2 and someone inside.
                found = is_mastodont(u) || (level >= 1 && ((u->control == 1 && u->driver) || u->control == 5));
            } else if (u->kind == kind_building) {
                found = level == 2 && u->occupant_count > 0;
            }
            if (found) {
                colour = minimap.colors.detection_red;
                u->detection = 1;
                marked = true;
            }
        }
        if (marked) plot_minimap_hex(mx, my, colour);
    }
    for (tunlistednode* n = unlisted_units; n; n = n->next) {
        const pjednotka c = n->unit;
        if (!c || c->kind != kind_crate) continue;
        c->detection = 0;
        // Crates still due to arrive are left out here; their rings announce them.
        if (sib && c->crate_type == 3 && c->arrival_tick <= game_tick) {
            plot_minimap_hex(c->x, c->y, minimap.colors.pale_green);
            c->detection = 2;
        }
    }
}

// ---- rings ----

void add_minimap_ring(int32_t x, int32_t y, uint16_t colour, double radius) {
    // Rings beyond the limit are dropped silently.
    if (int32_t(rings.size()) >= max_minimap_rings) return;
    rings.push_back({x, y, colour, radius});
}

void draw_minimap_ring(int32_t x, int32_t y, uint16_t colour, double radius) {
    minimap.marker_mode = true;
    int32_t cx = 0, cy = 0;
    hex_to_minimap(x, y, cx, cy);
    // The radius is in hexes: at scale 8, a radius of 5 gives 20 * 5 / 10 = 10 pixels. A result of
    // 0 is raised to 1 so that something shows.
    int32_t r = static_cast<int32_t>(std::nearbyint(rows_per_ten() * radius / 10.0));
    if (r == 0) r = 1;
    r = std::abs(r);
    // Walks the left half of the circle and mirrors each point into the four quadrants. With r =
    // 10, e near -6 gives h near 8. The step of a tenth keeps the steep sides free of gaps.
    for (double e = -r; e < 0; e += 0.1) {
        const double h = std::sqrt(double(r) * r - e * e);
        const int32_t a = static_cast<int32_t>(e), b = static_cast<int32_t>(h);
        minimap_plot(cx + a, cy - b, colour);
        minimap_plot(cx - a, cy - b, colour);
        minimap_plot(cx + a, cy + b, colour);
        minimap_plot(cx - a, cy + b, colour);
    }
    // Left on, the mode would clip later hex pixels instead of letting them widen the bounds.
    minimap.marker_mode = false;
}

// On entry, changed tells that the whole image was just redrawn, so the old rings are gone and no
// partial redraw is needed. On return it is also true if a ring changed.
void draw_minimap_rings(bool& changed) {
    if (!map_geometry || minimap.scale == 0) return;
    bool changed_here = false;
    rings.clear();
    const int32_t T = game_tick;
    // Arrival rings advance every third tick. With ring_tick at 100, ticks 101 and 102 are not
    // due, while 103 moves the mark to 103 and is.
    if (T - minimap.ring_tick >= 3) minimap.ring_tick = T;
    const bool due = (T - minimap.ring_tick) % 3 == 0 || changed;
    const tsidestate& st = side_state[your_side];
    const int32_t fog_side = your_fog_side();
    const bool early_on = researched(tech_arrival_sight) && st.has_computer_lab != 0;

    auto landing = [&](int32_t x, int32_t y, int32_t A) {
        // The radius runs from -5 at 60 ticks before arrival through 0 at 30 ticks to 5 on
        // arrival. The sign picks the colour, so an olive ring shrinks to nothing and a yellow one
        // then grows.
        double q = (10.0 * (T - A) + 300.0) / 60.0;
        if (q == 0) return;
        const uint16_t colour = q < 0 ? minimap.colors.olive : minimap.colors.yellow;
        q = std::abs(q);
        // Redrawing the area wipes the previous ring before the new one is queued.
        if (!changed) redraw_minimap(x, y, 5);
        if (q < 10) add_minimap_ring(x, y, colour, q);
        changed_here = true;
    };
    auto early = [&](int32_t x, int32_t y, int32_t A, uint16_t colour) {
        // Pulses between 4 and 12 hexes once per 60 ticks: 75 ticks ahead gives 12 and 105 ticks
        // gives 4. The redraw radius of 12 covers the largest ring.
        const double q = std::sin((A - T) * 2.0 * M_PI / 60.0) * 4.0 + 8.0;
        if (q == 0) return;
        if (!changed) redraw_minimap(x, y, 12);
        add_minimap_ring(x, y, colour, q);
        changed_here = true;
    };

    if (st.arrival_seen != 0) {
        for (tunlistednode* n = unlisted_units; n; n = n->next) {
            const pjednotka c = n->unit;
            if (!c || c->kind != kind_crate || c->arrival_tick < T) continue;
            const int32_t A = c->arrival_tick;
            if (A <= T + 60 && due) {
                const thex* h = hex_at(c->x, c->y);
                const bool in_sight = h && fog_side >= 0 && fog_side < 9 && hex_sight_count(c->x, c->y, size_t(fog_side)) > 0;
                // The landing ring needs the crate technology with its laboratory, current sight
                // of the hex, or a fog_mode other than 0.
                if ((researched(tech_crate_sight) && st.has_opto_lab != 0) || in_sight || fog_mode != 0) landing(c->x, c->y, A);
            }
            // The early ring is drawn from 525 down to 66 ticks ahead, displaced by the crate's
            // offset. Between 65 and 61 ticks neither ring appears.
            if (A > T + 65 && A <= T + 525 && early_on && due) early(c->x + c->crate_dx, c->y + c->crate_dy, A, minimap.colors.magenta);
        }
    }
    if (st.hit24_pending != 0) {
        const int32_t P = def_game.xenoriterocket_range;
        const int32_t D = def_game.xenoriteexplosion_duration;
        for (const thit* hit = pending_hits; hit; hit = hit->next) {
            // The duration is a divisor below, so one of 0 or less skips the hit.
            if (hit->kind != hit_kind_xenorite_explosion || D <= 0) continue;
            const int32_t t = hit->due;
            // Here due acts as the ticks left. With P = 10 and D = 50 the radius is a whole number
            // every 5 ticks: 40 left gives 2, 0 left gives 10. It is also redrawn after any
            // earlier change in this call, since that may have painted over it.
            if ((int64_t(P) * t) % D == 0 || changed || changed_here) {
                const double q = double(D - t) * P / D;
                // At least one hex: a radius of 0 would ask for the whole image.
                if (!changed) redraw_minimap(hit->x, hit->y, std::max(1, static_cast<int32_t>(std::nearbyint(q))));
                // The ring vanishes just before full range; with P = 10 it must stay below 9.
                if (P - 1 > q) add_minimap_ring(hit->x, hit->y, minimap.colors.explosion_ring_green, q);
                changed_here = true;
            }
        }
    }
    if (st.arrival_seen != 0 && early_on) {
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = unit_by_id(id);
            // People on their way in exist in the unit table but are not yet placed.
            if (!u || u->placed != 0 || u->kind != kind_person || u->arrival_tick < T) continue;
            const int32_t A = u->arrival_tick;
            if (A <= T + 60 && due) landing(u->x, u->y, A);
            // Unlike crates, people have no upper limit on how far ahead the early ring starts.
            if (A > T + 65 && due) early(u->x + u->crate_dx, u->y + u->crate_dy, A, minimap.colors.person_ring_green);
        }
    }
    // Drawn after all partial redraws, because one made for a later ring would paint over an
    // earlier ring nearby.
    for (const tminimapring& r : rings) draw_minimap_ring(r.x, r.y, r.colour, r.radius);
    changed = changed || changed_here;
}

// ---- hooks ----

namespace {

// Handlers found at installation. hit_marker is also read from here at each hit, so this must stay
// filled while the hooks are installed.
struct tsaved {
    bool installed = false;
    std::function<void()> init_presentation, begin_presentation;
    void (*update_minimap)(bool) = nullptr;
    void (*hit_marker)(pjednotka) = nullptr;
};
tsaved saved;

}  // namespace

void install_minimap_hooks() {
    if (saved.installed) return;
    saved.installed = true;
    saved.init_presentation = game_start_hooks.init_presentation;
    saved.begin_presentation = game_start_hooks.begin_presentation;
    saved.update_minimap = map_view_passes.update_minimap;
    saved.hit_marker = hit_hooks.hit_marker;
    // The earlier handler is copied into the lambda, leaving the saved one intact for removal.
    game_start_hooks.init_presentation = [first = saved.init_presentation] {
        if (first) first();
        init_minimap();
    };
    game_start_hooks.begin_presentation = [first = saved.begin_presentation] {
        if (first) first();
        reset_minimap();
    };
    // The pass entry returns nothing, so this wrapper discards the result.
    map_view_passes.update_minimap = [](bool force) { update_minimap(force); };
    // The target is a plain function pointer, so the lambda cannot capture and reaches the earlier
    // marker through saved.
    hit_hooks.hit_marker = [](pjednotka unit) {
        if (saved.hit_marker) saved.hit_marker(unit);
        unit->hit_stamp = platform::tick_count();
        // 0 is the mark for no hit, so a tick count of exactly 0 is stored as 1.
        if (unit->hit_stamp == 0) unit->hit_stamp = 1;
    };
}

// Writes back the saved handlers over whatever is installed, so units that chained later must be
// removed first, as clear_map_view_hooks does.
void clear_minimap_hooks() {
    if (!saved.installed) return;
    game_start_hooks.init_presentation = std::move(saved.init_presentation);
    game_start_hooks.begin_presentation = std::move(saved.begin_presentation);
    map_view_passes.update_minimap = saved.update_minimap;
    hit_hooks.hit_marker = saved.hit_marker;
    saved = tsaved{};
}

}  // namespace vnta
