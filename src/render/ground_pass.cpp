/*
 * Takes dirty map rectangles out of the ground pool, repaints each into ground_layer and hands it
 * on to the object pool. Both redraw paths begin with prepare_ground_rects, which scrolls the
 * layer before anything is painted into it. Rectangles stay in map pixels, and to_view turns them
 * into layer coordinates for the clip and paste calls. Painting a rectangle covers its grass, so
 * the marks are drawn again as the last step, before the clip rectangle is removed. The plain
 * ground is rendered once for the whole map by render_dummy_ground, and later redraws paste from
 * that picture.
 */
#include "render/ground_pass.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/random_streams.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/palette_register.hpp"
#include "gfx/rect_pools.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_view.hpp"
#include "render/terrain_sectors.hpp"
#include "sim/grass.hpp"
#include "sim/terrain_heights.hpp"
#include "world/def_sides.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

std::unique_ptr<tlayer> ground_layer;
std::unique_ptr<tlayer256> plain_ground_image;
tpalette16 plain_ground_palette;
bool plain_ground_mode = false;
bool plain_ground_automatic = false;

namespace {

constexpr tgrassmark m(int32_t set, int32_t frame) { return tgrassmark{set, frame}; }

// Rows run from untrampled (0) to fully trampled (3). Types 1 to 8 keep their own frame number in
// both sets and change just the set, while types 9 to 15 fall back to shared trampled frames. For
// example type 12 is set 1 frame 12 in row 0, set 2 frame 10 in row 1, set 2 frame 9 in row 2 and
// set 2 frame 8 in row 3.
constexpr std::array<std::array<tgrassmark, 16>, 4> make_grass_mark_table() {
    std::array<std::array<tgrassmark, 16>, 4> t{};
    constexpr int32_t row1[7] = {9, 9, 9, 10, 10, 11, 11};
    constexpr int32_t row2[7] = {8, 9, 9, 9, 9, 9, 9};
    for (int32_t type = 1; type <= 15; ++type) {
        const bool low = type <= 8;
        const size_t k = size_t(type);
        t[0][k] = m(1, type);
        t[1][k] = low ? m(1, type) : m(2, row1[type - 9]);
        t[2][k] = low ? m(2, type) : m(2, row2[type - 9]);
        t[3][k] = low ? m(2, type) : m(2, 8);
    }
    return t;
}

void view_rect(trect& r) { get_view_rect(r); }

// The map rectangle in view coordinates.
trect to_view(const trect& r) { return trect{r.left - view.x, r.top - view.y, r.right - view.x, r.bottom - view.y}; }

void prepare_ground_rects() {
    if (!ground_layer) return;
    // The offsets go back to zero before the pending scroll delta is applied below, so that delta
    // starts from an unwrapped layer.
    if (gr_rects_full() && ground_layer->is_float) {
        ground_layer->scroll_x = 0;
        ground_layer->scroll_y = 0;
    }
    int32_t dx = 0, dy = 0;
    if (get_scroll_delta(dx, dy)) layer_scroll(ground_layer.get(), dx, dy);
    trect v;
    view_rect(v);
    // Runs after the scroll, so the pool is merged against the view as it now stands and before
    // the first get_gr_rect.
    optimize_gr_rects(v);
}

void free_plain_ground() {
    // The palette was registered by its raw pointer, so it has to leave the register before its
    // memory is released. The mode flag is not touched here; the drawing code tests the image
    // pointer as well.
    if (plain_ground_palette) unregister_palette(plain_ground_palette);
    plain_ground_palette.reset();
    free_layer256(plain_ground_image);
}

int32_t round_nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

const std::array<std::array<tgrassmark, 16>, 4> grass_mark_table = make_grass_mark_table();

// ---- the pass ----

void redraw_ground_layer() {
    // The image variant calls prepare_ground_rects itself, so the choice is made before that call;
    // otherwise the scroll step would run twice in one pass.
    if (grsec_ready()) {
        redraw_ground_from_image();
        return;
    }
    prepare_ground_rects();
    trect v;
    view_rect(v);
    trect r;
    while (get_gr_rect(r)) {
        // A rectangle outside the view has already been taken from the pool and is simply dropped.
        if (!rects_overlap(r, v)) continue;
        draw_plain_ground_rect(r);
        // draw_plain_ground_rect clips its own copy, so the object pool receives the unclipped
        // rectangle here. The image variant clips in place and passes on the clipped one.
        add_or_rect(r);
    }
}

void draw_plain_ground_rect(trect r) {
    tlayer* layer = ground_layer.get();
    if (!layer) return;
    clip_rect_to_view(r);
    if (r.left >= r.right || r.top >= r.bottom) return;
    set_new_cliper_r(layer, to_view(r));
    if (!view_switches.no_ground_image && plain_ground_mode && plain_ground_image && map_geometry) {
        const trect& b = map_geometry->pixel_bounds;
        // The picture's pixel (0, 0) lies at the bounds' corner, so that corner is subtracted from
        // the view origin. With view.x = 500 and b.left = 100, the left edge of the layer shows
        // picture column 400.
        paste_layer2562layer_clipxy(view.x - b.left, view.y - b.top, plain_ground_image.get(), layer,
                                    plain_ground_palette.get());
    } else {
        clear_layer(layer, 0);
        // The callback gets the rectangle in map pixels, not view pixels, and runs while the clip
        // rectangle is still set.
        if (map_view_passes.textured_ground_rect) map_view_passes.textured_ground_rect(r);
    }
    // The z-plane is reset before the grass is drawn, because the marks are drawn with DrawZ and
    // would otherwise meet depths left from an earlier frame.
    clear_layer_zbuffer(layer, 32);
    draw_grass_marks_in_rect(r);
    kill_old_cliper(layer);
}

void redraw_ground_from_image() {
    prepare_ground_rects();
    tlayer* layer = ground_layer.get();
    trect v;
    view_rect(v);
    trect r;
    while (get_gr_rect(r)) {
        if (!rects_overlap(r, v)) continue;
        clip_rect_to_view(r);
        if (layer && r.left < r.right && r.top < r.bottom) {
            const trect local = to_view(r);
            // Without the image the clip rectangle has to exist first, since it confines the two
            // clears. draw_ground_rect is given its rectangle directly, so on that path the clip
            // is set afterwards, for the grass.
            if (view_switches.no_ground_image) {
                set_new_cliper_r(layer, local);
                clear_layer(layer, 0);
                clear_layer_zbuffer(layer, 32);
            } else {
                draw_ground_rect(layer, local);
                set_new_cliper_r(layer, local);
            }
            draw_grass_marks_in_rect(r);
            kill_old_cliper(layer);
        }
        add_or_rect(r);
    }
    // Animated items come after the pool is empty, so they lie over ground repainted in this pass.
    // They are visited on every call, even if no rectangle was dirty.
    if (effect_options[eo_ground_animations]) {
        for (int32_t slot = 0; slot < animground_slots; ++slot) {
            if (animgrounds[size_t(slot)]) draw_animated_ground(slot);
        }
    }
}

void draw_animated_ground(int32_t slot) {
    if (slot < 0 || slot >= animground_slots) return;
    tanimground* item = animgrounds[size_t(slot)].get();
    if (!item || item->frame_count <= 0) return;
    // A frame lasts 7 ticks. With 5 frames, tick 100 gives 100 / 7 = 14 and 14 % 5 = 4. The result
    // is stored before the visibility test, so current_frame also advances for items out of view.
    const int32_t f = (game_tick / 7) % item->frame_count;
    item->current_frame = f;
    trect r{item->x, item->y, item->x + item->width, item->y + item->height};
    tlayer* layer = ground_layer.get();
    if (!layer || !rect_in_view(r) || !grsec_ready()) return;
    const tlayer256* frame = item->frames[size_t(f)].get();
    if (!frame) return;
    clip_rect_to_view(r);
    set_new_cliper_r(layer, to_view(r));
    // Logical (X, Y) shows map pixel (view.x + X, view.y + Y); the frame's pixel (0, 0) lies at
    // the item's corner.
    paste_layer2562layer_clipxy(view.x - item->x, view.y - item->y, frame, layer, terrain_palette());
    // The paste has just covered the marks standing on this item, so they are drawn again within
    // the same clip rectangle.
    draw_grass_marks_in_rect(r);
    kill_old_cliper(layer);
    add_or_rect(r);
}

// ---- grass marks ----

void draw_grass_marks_in_rect(const trect& r) {
    if (!map_geometry) return;
    // The search area is wider than r, by 10 pixels at the sides and 50 at the top, so nodes whose
    // own point lies outside r are still considered. The box test in the loop then drops those
    // that do not reach r.
    const trect area{r.left - 10, r.top - 50, r.right + 10, r.bottom};
    tnodebounds nb;
    rect_to_node_bounds(area, nb);
    const trect clip = to_view(r);
    for (int32_t c = nb.first_col; c < nb.end_col; ++c) {
        // The row range slides down by one for every two columns, following the slant of the node
        // grid. With first_col = 10, column 15 starts at first_row + 2.
        const int32_t shift = (c - nb.first_col) / 2;
        for (int32_t row = nb.first_row + shift; row < nb.end_row + shift; ++row) {
            if (!node_in_map(c, row)) continue;
            trect box;
            node2rect(int16_t(c), int16_t(row), box);
            if (!rects_overlap(box, r)) continue;
            int32_t x = 0, y = 0;
            node_screen_xy(c, row, x, y);
            draw_grass_mark(c, row, x - view.x, y - view.y, clip);
        }
    }
}

void draw_grass_mark(int32_t node_col, int32_t node_row, int32_t x, int32_t y, const trect& clip) {
    if (view_switches.no_grass || !ground_layer || node_outside_map(node_col, node_row)) return;
    const tnode& n = node_rows[node_row][node_col];
    // The low four bits hold the grass type and the bits above them the stage less one: 0x35 means
    // type 5, stage 4. Type 0 is no grass.
    const int32_t type = n.drawn_grass1 & 15;
    if (type == 0) return;
    const int32_t stage = (n.drawn_grass1 >> 4) + 1;
    const int32_t trample = n.drawn_grass2 >> 6;
    const int32_t shade = std::clamp(n.bump + 4, 1, 7);
    int32_t slope = std::clamp(node_slope(node_col, node_row) + 4, 1, 7);
    // Grass trampled to levels 0 or 1 uses the palette one slope step lower, but not below 1, the
    // lowest index used.
    if (trample < 2) slope = std::max(1, slope - 1);
    int32_t variant = n.drawn_grass_flags >> 1;
    // Variant 0 and variants beyond either limit fall back to 1, which keeps the index valid for
    // the definition, set and palette arrays alike.
    if (variant == 0 || variant > std::min(def_grass_max, def_grass_last)) variant = 1;
    const tgrassmark mark = grass_mark_table[size_t(3 - trample)][size_t(type)];
    const tdefgrasstype& def = def_grass.types[size_t(variant)];
    // The count comes from the definitions, so it is capped at the array size before it bounds the
    // picture index.
    const int32_t count = std::min<int32_t>(mark.set == 1 ? def.untrampled_count : def.trampled_count, grass_pictures_max);
    if (count <= 0) return;
    // Stages beyond the available pictures wrap round: stage 4 with 3 pictures gives index 0. The
    // zero check above keeps this from dividing by zero.
    const int32_t u = (stage - 1) % count;
    const TPicSet* set = grass_sets[size_t(variant)][size_t(mark.set)][size_t(u)].get();
    const uint16_t* palette = grass_palettes[size_t(variant)][size_t(mark.set)][size_t(u)][size_t(slope)][size_t(shade)].get();
    if (!set || !palette || mark.frame >= int32_t(set->frames.size())) return;
    const TPic& pic = set->frames[size_t(mark.frame)];
    trect box;
    pic.GetRect(x, y, box);
    if (!rects_overlap(box, clip)) return;
    pic.DrawZ(ground_layer.get(), x, y, palette, 32);
}

// ---- plain ground ----

void fill_plain_ground_triangle(tlayer256* image, int32_t type, tgroundvertex a, tgroundvertex b, tgroundvertex c) {
    if (!image) return;
    // Three swaps sort the corners by y. Edge a-c then spans the full height, and the other end of
    // each row comes from a-b above b and from b-c below it.
    if (a.y > b.y) std::swap(a, b);
    if (b.y > c.y) std::swap(b, c);
    if (a.y > b.y) std::swap(a, b);
    // Each type owns 16 consecutive palette entries, so type 3 starts at 32. The clamp keeps an
    // out-of-range type inside the 256 entries.
    const int32_t base = (std::clamp(type, 1, 16) - 1) * 16;
    auto lerp = [](int32_t from, int32_t to, int32_t t, int32_t span) {
        return round_nearest(from + double(to - from) * t / span);
    };
    const int32_t first = std::max(a.y, 0), last = std::min(c.y, image->height - 1);
    for (int32_t y = first; y <= last; ++y) {
        int32_t xa = a.x, sa = a.shade;
        if (c.y != a.y) {
            xa = lerp(a.x, c.x, y - a.y, c.y - a.y);
            sa = lerp(a.shade, c.shade, y - a.y, c.y - a.y);
        }
        int32_t xb = b.x, sb = b.shade;
        if (y < b.y) {
            xb = lerp(a.x, b.x, y - a.y, b.y - a.y);
            sb = lerp(a.shade, b.shade, y - a.y, b.y - a.y);
        } else if (y > b.y) {
            xb = lerp(b.x, c.x, y - b.y, c.y - b.y);
            sb = lerp(b.shade, c.shade, y - b.y, c.y - b.y);
        }
        if (xa > xb) {
            std::swap(xa, xb);
            std::swap(sa, sb);
        }
        uint8_t* row = image->pixels + size_t(y) * size_t(image->pitch);
        for (int32_t x = std::max(xa, 0); x <= std::min(xb, image->width - 1); ++x) {
            // A row one pixel wide has no span to interpolate over, so the division is avoided.
            const double s = xa == xb ? sa : sa + double(sb - sa) * (x - xa) / (xb - xa);
            // Two separate statements fix the order of the draws, which C++ would leave open
            // inside one expression. Pixels cut off by the image edge take no draws.
            const int32_t r1 = random_stream_2(600);
            const int32_t r2 = random_stream_2(600);
            // The difference of the two draws adds grain around the shade. With s = 12, r1 = 300
            // and r2 = 100 this is (3 + 12 - 1) / 6 = 2.33, rounded to 2, plus 8 = 10. The clamp
            // stops the grain from spilling into a neighbouring type's entries.
            const int32_t v = std::clamp(round_nearest((r1 / 100.0 + s - r2 / 100.0) / 6.0) + 8, 0, 15);
            row[x] = uint8_t(base + v);
        }
    }
}

void render_dummy_ground() {
    if (!map_geometry) return;
    const tmapgeometry& map = *map_geometry;
    const trect& b = map.pixel_bounds;
    auto image = create_layer256(std::max(1, b.right - b.left), std::max(1, b.bottom - b.top), "ground create image256");
    // Index 0 is the darkest shade of type 1, which the loop below makes black, so pixels no
    // triangle reaches stay black.
    std::fill_n(image->pixels, size_t(image->pitch) * size_t(image->height), uint8_t(0));
    tpalette16 palette = std::make_unique<uint16_t[]>(tpalette16_entries);
    for (int32_t g = 1; g <= 16; ++g) {
        const uint32_t colour = g <= def_grounds_last ? uint32_t(def_grounds.grounds[size_t(g)].dummy_color) : 0u;
        const int32_t channel[3] = {int32_t(colour & 0xFF), int32_t((colour >> 8) & 0xFF), int32_t((colour >> 16) & 0xFF)};
        for (int32_t k = 0; k < 16; ++k) {
            int32_t v[3];
            for (int32_t i = 0; i < 3; ++i) {
                // Shade 10 is the defined colour itself, lower ones are darker and higher ones
                // brighter. A channel of 200 gives 100 at k = 5 and is capped at 255 from k = 13.
                v[i] = channel[i] * k / 10;
                if (v[i] > 254) v[i] = 255;
            }
            palette[size_t((g - 1) * 16 + k)] = rgb_to_color16(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]));
        }
    }
    // Needs the first 256 entries complete, as the dimmed half is derived from them.
    build_dimmed_palette(palette.get());
    for (int32_t y = map.first_hex_row; y <= map.last_hex_row; ++y) {
        for (int32_t x = map.hex_first_col[size_t(y)]; x <= map.hex_last_col[size_t(y)]; ++x) {
            int32_t cc = 0, cr = 0;
            hex_to_node(x, y, cc, cr);
            tgroundvertex v[7];
            bool complete = true;
            for (int32_t j = 0; j <= 6 && complete; ++j) {
                const int32_t nc = cc + hex_dx[size_t(j)], nr = cr + hex_dy[size_t(j)];  // j = 6: the centre
                // A hex with even one corner off the map is skipped whole, because that node has
                // no height or shading to read.
                if (node_outside_map(nc, nr)) {
                    complete = false;
                    break;
                }
                int32_t sx = 0, sy = 0;
                node_screen_xy(nc, nr, sx, sy);
                v[j] = tgroundvertex{sx - b.left, sy - b.top, node_shading_value(nc, nr)};
            }
            if (!complete) continue;
            const int32_t type = hex_rows[y][x].ground_type;
            // Six triangles fan out round the centre v[6]; the modulo closes the ring by joining
            // corner 5 to corner 0.
            for (int32_t j = 0; j < 6; ++j) fill_plain_ground_triangle(image.get(), type, v[j], v[(j + 1) % 6], v[6]);
        }
    }
    // The old picture goes only once the new one is finished, and its palette is unregistered
    // before the pointer is overwritten.
    free_plain_ground();
    plain_ground_image = std::move(image);
    plain_ground_palette = std::move(palette);
    register_palette(plain_ground_palette.get(), palette_kind_terrain, 0, "Terrain", 0);
    plain_ground_mode = true;
}

void set_dummy_ground_mode(bool on) {
    if (on) {
        // A picture rendered here counts as automatic and is rendered afresh each time the mode is
        // asked for again. One that came from a direct render_dummy_ground call is kept as it is.
        if (!plain_ground_image) {
            plain_ground_automatic = true;
            render_dummy_ground();
            redraw_whole_ground();
        } else if (plain_ground_automatic) {
            free_plain_ground();
            render_dummy_ground();
            redraw_whole_ground();
        }
    }
    // Reached with a difference when switching off, when an existing picture is shown again, or
    // when rendering did nothing for lack of a map. Switching off keeps the picture.
    if (plain_ground_mode != on) {
        plain_ground_mode = on;
        redraw_whole_ground();
    }
}

// ---- set-up ----

void recreate_ground_layer() {
    free_layer(ground_layer);
    // A view without size still gets a layer of 1 by 1, so the calls that follow have a valid
    // layer.
    ground_layer = create_float_layer(std::max<int32_t>(1, view.width2), std::max<int32_t>(1, view.height2), "ground");
    kill_old_cliper(ground_layer.get());
    clear_layer_zbuffer(ground_layer.get(), 32);
}

void init_ground_layers() { recreate_ground_layer(); }

void begin_ground() {
    // An image that was not chosen is dropped here, so clear_ground_selection takes effect on the
    // image at the next begin_ground.
    if (!ground_image_chosen) free_ground_image();
    if (!ground_layer) recreate_ground_layer();
    kill_old_cliper(ground_layer.get());
    // The layer starts as solid red and shows it wherever no ground rectangle has been painted
    // yet.
    clear_layer(ground_layer.get(), rgb_to_color16(255, 0, 0));
    clear_layer_zbuffer(ground_layer.get(), 32);
}

void clear_ground_selection() {
    free_all_animgrounds();
    ground_image_chosen = false;
}

void close_ground() {
    free_plain_ground();
    plain_ground_automatic = false;
    free_all_animgrounds();
}

bool no_ground_image() { return !grsec_ready(); }

void redraw_whole_ground() {
    // Only queues the rectangle; the pixels change when the next redraw pass empties the pool.
    trect v;
    view_rect(v);
    add_gr_rect(v);
}

void mark_node_ground_dirty(int32_t node_col, int32_t node_row) {
    if (node_outside_map(node_col, node_row)) return;
    int32_t x = 0, y = 0;
    node_screen_xy(node_col, node_row, x, y);
    // The box reaches further up than down: a node at (200, 100) marks (185, 70) to (215, 110).
    const trect r{x - 15, y - 30, x + 15, y + 10};
    if (rect_in_view(r)) add_gr_rect(r);
}

}  // namespace vnta
