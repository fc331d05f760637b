/*
 * Draws the hex marks of the editor into a 16-bit bitmap of its own and lays them over the
 * rendered map. The hook at the end of a frame rebuilds that bitmap through draw_editor_hex_view
 * when a redraw is requested; present_editor_view then pastes the map layer and copies the
 * overlay's non-zero pixels on top. Colour 0 therefore means "nothing here" throughout. The passes
 * share the global view, which sets the visible range, and the info bitmap export borrows it for a
 * whole-map picture. The hooks are installed once and must be taken out through
 * clear_editor_overlay, which also frees the textures.
 */
#include "editor/core/hex_overlay.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "base/mod_state.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/editor_view_state.hpp"
#include "editor/core/texture_bank.hpp"
#include "editor/core/textured_ground.hpp"
#include "gfx/bmp_writer.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/layer.hpp"
#include "gfx/view_colour_tables.hpp"
#include "gfx/window_drawing.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "save/game_start.hpp"
#include "screen/game_window.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_record.hpp"

namespace vnta::editor {

thexoverlay hex_overlay;

namespace {

// Corner offsets from a hex's centre, corners 0 (top) to 5 (top-left) clockwise; the edge towards
// neighbour direction d joins corners d and d + 1.
constexpr std::array<int32_t, 6> corner_dx{0, 14, 14, 0, -14, -14};
// For example, direction 1 joins corners 1 (14, -6) and 2 (14, 6), the upright edge on the right.
// Opposite edges lie three directions apart.
constexpr std::array<int32_t, 6> corner_dy{-12, -6, 6, 12, 6, -6};

struct tpoint {
    int32_t x = 0;
    int32_t y = 0;
};

// One visible hex as the passes see it: its centre and corners in overlay pixels, lifted by the
// node heights unless the heights are drawn flat.
struct thexpicture {
    int32_t x = 0;
    int32_t y = 0;
    thex* hex = nullptr;
    tpoint centre;       // flat
    tpoint lifted;       // the centre node's height taken off
    std::array<tpoint, 6> corners{};  // lifted
};

// Pixels by which a node is raised on the screen. A node outside the map, as a border hex may
// have, counts as height 0 and is not looked up.
int32_t node_lift(int32_t col, int32_t row) {
    if (flat_view || node_outside_map(col, row)) return 0;
    return node_rows[row][col].height;
}

// The hex must lie on the map, since hex_rows is indexed without a check. Each row down moves the
// centres 14 pixels left: hex (10, 4) with the view at 0, 0 has its centre at 224, 72 plus the
// margins. Its node base is n = 16, m = 14, which makes (17, 15) the centre node and the corners
// the six nodes around it.
thexpicture picture_of(int32_t x, int32_t y) {
    thexpicture p;
    p.x = x;
    p.y = y;
    p.hex = &hex_rows[y][x];
    p.centre = {28 * x - 14 * y - view.x + overlay_margin_x, 18 * y - view.y + overlay_margin_y};
    const int32_t n = 2 * x - y, m = x + y;
    p.lifted = {p.centre.x, p.centre.y - node_lift(n + 1, m + 1)};
    const std::array<tpoint, 6> nodes{tpoint{n + 1, m}, tpoint{n + 2, m + 1}, tpoint{n + 2, m + 2},
                                      tpoint{n + 1, m + 2}, tpoint{n, m + 1}, tpoint{n, m}};
    for (size_t k = 0; k < 6; ++k)
        p.corners[k] = {p.centre.x + corner_dx[k], p.centre.y + corner_dy[k] - node_lift(nodes[k].x, nodes[k].y)};
    return p;
}

// Calls f for every hex of the visible range that lies on the map.
template <typename F>
void for_visible_hexes(F&& f) {
    // The column range moves right by one hex every two rows to offset the leftward shift of the
    // centres. With view.x 84, c0 is 3 and row 5 starts at x = 6, whose centre is at map pixel 28
    // * 6 - 14 * 5 = 98. Both loops include their end, so hexes cut by the right and lower borders
    // are visited too.
    const int32_t r0 = view.y / 18, c0 = view.x / 28;
    const int32_t columns = view.width2 / 28 + 1, rows = view.height2 / 18 + 1;
    for (int32_t r = r0; r <= r0 + rows; ++r)
        for (int32_t x = (r + 1) / 2 + c0; x <= (r + 1) / 2 + c0 + columns; ++x)
            if (!hex_outside_map(x, r)) f(picture_of(x, r));
}

tpoint midpoint(tpoint a, tpoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

void line(twindow& w, tpoint a, tpoint b, uint16_t colour) { window_line(w, a.x, a.y, b.x, b.y, colour); }

// A hex outside the map counts as dry, and so does one whose height equals its water level.
bool under_water(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return false;
    const thex& h = hex_rows[y][x];
    return h.height < h.water_level;
}

// ---- the passes ----

void grid_pass(twindow& w) {
    const bool heights = !flat_view;
    const uint16_t pen = heights ? rgb_to_color16(192, 192, 192) : rgb_to_color16(255, 255, 255);
    const uint16_t steep = rgb_to_color16(240, 192, 64);
    const uint16_t steepest = rgb_to_color16(240, 64, 64);
    const bool marks = editor_view_state.slope_marks;
    for_visible_hexes([&](const thexpicture& p) {
        const tpoint c = p.lifted;
        window_line(w, c.x - 1, c.y, c.x + 2, c.y, pen);
        window_line(w, c.x, c.y - 1, c.x, c.y + 2, pen);
        for (size_t k = 0; k < 6; ++k) line(w, p.corners[k], p.corners[(k + 1) % 6], pen);
        // The slope packs a direction (remainder by 8) and a class (quotient). Slope 35 is
        // direction 3, class 4: the mark runs from the middle of edge 3 through the hex to the
        // middle of edge 0, in the steep colour. Values below 8 have class 0 and get no mark, and
        // remainders 6 and 7 are no direction.
        const uint8_t slope = p.hex->slope;
        const int32_t d = slope % 8, slope_class = slope / 8;
        if (!marks || slope < 8 || d > 5) return;
        const tpoint a = midpoint(p.corners[size_t(d)], p.corners[size_t((d + 1) % 6)]);
        const tpoint b = midpoint(p.corners[size_t((d + 3) % 6)], p.corners[size_t((d + 4) % 6)]);
        // In the flat view the classes are not told apart by colour; each mark uses the grid's
        // pen.
        if (!heights || slope_class <= 2) {
            line(w, a, b, pen);
        } else if (slope_class <= 4) {
            line(w, a, b, steep);
        } else {
            line(w, a, b, steepest);
            // The second line one pixel lower makes the steepest classes twice as thick.
            line(w, {a.x, a.y + 1}, {b.x, b.y + 1}, steepest);
        }
    });
}

void water_pass(twindow& w) {
    const uint16_t pen = rgb_to_color16(128, 128, 255);
    for_visible_hexes([&](const thexpicture& p) {
        const thex& h = *p.hex;
        if (h.height >= h.water_level) return;
        // The water level counts two pixels a step: level 5 puts the surface 10 pixels above the
        // flat centre. The line from the ground to this point shows the depth.
        const tpoint surface{p.centre.x, p.centre.y - 2 * h.water_level};
        line(w, p.lifted, surface, pen);
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t nx = p.x + hex_dx[size_t(d)], ny = p.y + hex_dy[size_t(d)];
            if (hex_outside_map(nx, ny)) continue;
            // Directions 1 to 3 are the opposites of 4, 5 and 0, so a link between two flooded
            // hexes is drawn from one side only. A dry neighbour draws nothing itself, so links to
            // it are drawn in all six directions.
            if (d >= 1 && d <= 3 && under_water(nx, ny)) continue;  // the neighbour draws this edge
            const thexpicture q = picture_of(nx, ny);
            const tpoint other{q.centre.x, q.centre.y - 2 * q.hex->water_level};
            // How far each end lies below the ground there (screen y grows downwards).
            const int64_t below_a = int64_t(surface.y) - p.lifted.y, below_b = int64_t(other.y) - q.lifted.y;
            // With both ends under the ground none of the link would be seen.
            if (below_a > 0 && below_b > 0) continue;
            tpoint a = surface, b = other;
            if (below_a > 0 || below_b > 0) {
                // Where the surface meets the ground between the two centres.
                const int64_t span = below_a - below_b;
                const tpoint meet{static_cast<int32_t>(a.x + (int64_t(b.x) - a.x) * below_a / span),
                                  static_cast<int32_t>(a.y + (int64_t(b.y) - a.y) * below_a / span)};
                (below_a > 0 ? a : b) = meet;
            }
            line(w, a, b, pen);
        }
    });
}

// The pattern between the hex's lifted upper and lower edges, 14 columns on each side of its centre.
void fill_hex_pattern(twindow& w, const thexpicture& p, tpattern pattern, uint16_t colour) {
    // Each half is filled column by column, with the upper and lower ends interpolated between the
    // lifted corners. On flat ground with the centre at y = 100, column i = 7 of the left half
    // runs from 94 - 3 = 91 to 106 + 3 = 109. Using the corners keeps the pattern within the
    // outline on slopes.
    const auto& k = p.corners;
    for (int32_t i = 0; i < 14; ++i) {
        window_pattern_column(w, p.centre.x - 14 + i, k[5].y + (k[0].y - k[5].y) * i / 14,
                              k[4].y + (k[3].y - k[4].y) * i / 14, pattern, colour);
        window_pattern_column(w, p.centre.x + i, k[0].y + (k[1].y - k[0].y) * i / 14,
                              k[3].y + (k[2].y - k[3].y) * i / 14, pattern, colour);
    }
}

void selection_pass(twindow& w) {
    const uint16_t white = rgb_to_color16(255, 255, 255);
    for_visible_hexes([&](const thexpicture& p) {
        if (!(p.hex->selection & 1)) return;
        fill_hex_pattern(w, p, tpattern::odd_columns_even_rows, white);
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t nx = p.x + hex_dx[size_t(d)], ny = p.y + hex_dy[size_t(d)];
            // Only edges towards an unselected hex are drawn, so a group of selected hexes gets
            // one common outline. The edge of the map gets no line.
            if (hex_outside_map(nx, ny) || (hex_rows[ny][nx].selection & 1)) continue;
            line(w, p.corners[size_t(d)], p.corners[size_t((d + 1) % 6)], white);
        }
    });
}

void area_pass(twindow& w) {
    for_visible_hexes([&](const thexpicture& p) {
        // Colour 0 means no area; it would not show in the overlay anyway.
        if (p.hex->mixed_area_colour != 0)
            fill_hex_pattern(w, p, tpattern::even_columns_odd_rows, p.hex->mixed_area_colour);
    });
}

void unreachable_pass(twindow& w) {
    const uint16_t red = rgb_to_color16(255, 16, 16);
    for_visible_hexes([&](const thexpicture& p) {
        if (!p.hex->unreachable_mark) return;
        const tpoint c = p.lifted;
        window_line(w, c.x - 5, c.y - 5, c.x + 5, c.y + 5, red);
        window_line(w, c.x + 5, c.y - 5, c.x - 5, c.y + 5, red);
    });
}

std::u16string ascii_text(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void debug_pass(twindow& w) {
    const int32_t mode = editor_view_state.debug_display_mode;
    const TDXFont* font = default_ui_font();
    if (mode < 0 || !font) return;
    const uint16_t white = rgb_to_color16(255, 255, 255);
    for_visible_hexes([&](const thexpicture& p) {
        const int32_t value = p.hex->debug_value;
        // Bit 0 of the mode lets zeros through. Mode 0 writes non-zero values in decimal, mode 3
        // all values in hexadecimal.
        if (value == 0 && !(mode & 1)) return;
        char text[16];
        // Hexadecimal shows the low byte only: 300 appears as 2C. The longest decimal,
        // -2147483648, still fits the buffer with its terminator.
        if (mode & 2) std::snprintf(text, sizeof text, "%02X", unsigned(value) & 0xFFu);
        else std::snprintf(text, sizeof text, "%d", value);
        window_text(w, *font, p.lifted.x - 4, p.lifted.y - 8, ascii_text(text), white);
    });
}

// The mark is compared as a whole value, not bit by bit, so a combination such as 3 gives 0, and
// preview_pass leaves that hex unmarked.
uint16_t preview_colour(uint8_t mark) {
    switch (mark) {
        case 1: return 0x0FFF;
        case 2: return 0xFFF8;
        case 4:
        case 16: return 0xF800;
        case 8:
        case 32: return 0x001F;
        default: return 0;
    }
}

void preview_pass(twindow& w) {
    for_visible_hexes([&](const thexpicture& p) {
        const uint16_t colour = preview_colour(p.hex->preview_mark);
        if (colour != 0) fill_hex_pattern(w, p, tpattern::even_columns_odd_rows, colour);
    });
}

// "NO BASE" centred over a placed building without a base, its baseline 20 pixels above the
// building's lifted hex centre.
void base_warning_pass(twindow& w) {
    const TDXFont* font = default_ui_font();
    if (!font) return;
    const uint16_t yellow = rgb_to_color16(255, 255, 16);
    const std::u16string text = u"NO BASE";
    const int32_t width = font->TextWidth(text);
    // Goes through the unit ids and not the visible hexes, so buildings outside the view are
    // handled as well. The map check must come before picture_of, which indexes the hex rows.
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const tclovek* u = Jednotky[size_t(id)];
        if (!u || u->kind != kind_building || !u->placed || u->base != 0 || hex_outside_map(u->x, u->y)) continue;
        const thexpicture p = picture_of(u->x, u->y);
        window_text(w, *font, p.lifted.x - width / 2, p.lifted.y - 20 - font->Height, text, yellow);
    }
}

// The parts are made in order, because the window is built on the bitmap and the inner window on
// the window. The inner window's 0, 0 is the view's top-left corner; the margins around it take
// what hexes on the border draw beyond the view.
void make_overlay(int32_t width, int32_t height) {
    hex_overlay = {};
    hex_overlay.bitmap = create_screen_bitmap(width + 2 * overlay_margin_x, height + 2 * overlay_margin_y);
    hex_overlay.window = bitmap_to_window(*hex_overlay.bitmap);
    hex_overlay.inner = sub_window(*hex_overlay.window, overlay_margin_x, overlay_margin_y, width, height);
}

bool info_or_water_shown() { return !editor_view_state.hide_info_overlay || !editor_view_state.hide_water_overlay; }

// A horizontal or vertical red line of a 24-bit bitmap, the end point left out, clipped.
void red_line_24(Bitmap& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Each axis moves one pixel a step or not at all, and the loop ends only on the exact end
    // point, which is why the lines must be horizontal or vertical. Clipped pixels are skipped but
    // still stepped over.
    const int32_t dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    for (int32_t x = x1, y = y1; x != x2 || y != y2; x += dx, y += dy) {
        if (x < 0 || y < 0 || x >= b.width() || y >= b.height()) continue;
        uint8_t* p = b.scan_line(y) + 3 * x;
        p[0] = 0;
        p[1] = 0;
        p[2] = 255;
    }
}

// The pak beside which the editor's exports are written: the mod's while one is active.
const TPak* export_pak() {
    // May return null when no pak is loaded; the export then writes to the local data path.
    if (mod_active && mod_pak) return mod_pak.get();
    return game_pak.get();
}

// The hooks found at installation, kept so that they can be called first and put back later.
struct tsavedpasses {
    bool installed = false;
    decltype(map_view_passes.end_of_frame) end_of_frame = nullptr;
    decltype(map_view_passes.textured_ground_rect) textured_ground_rect = nullptr;
    decltype(map_view_passes.init_passes) init_passes = nullptr;
    std::function<void()> init_presentation;
    std::function<void(tmenufacts&)> menu_facts;
};
tsavedpasses saved;

// The view frame's set-up, then the overlay's.
void init_view_passes() {
    if (saved.init_passes) saved.init_passes();
    init_editor_overlay();
}

// The ground pass's rectangle in the textured preview, in edit mode with the terrain shown.
void textured_ground_entry(const trect& r) {
    if (!editor_state.edit_mode || !editor_state.layer_visible[layer_terrain]) return;
    // The layer is handed over before each rectangle, so the drawing goes to the current ground
    // layer even if that was replaced since the last call.
    set_textured_ground_layer(ground_layer.get());
    render_textured_ground_rect(r);
}

}  // namespace

void init_editor_overlay() {
    // The debug display is switched off at each set-up of the view, not just at the start.
    editor_view_state.debug_display_mode = -1;
    make_overlay(std::max<int32_t>(view.width2, 0), std::max<int32_t>(view.height2, 0));
}

void free_editor_overlay() { hex_overlay = {}; }

void draw_editor_hex_view(bool force_grid) {
    const int32_t width = std::max<int32_t>(view.width2, 0), height = std::max<int32_t>(view.height2, 0);
    // The overlay is made anew when the view's size has changed, which also lets
    // render_info_bitmap enlarge it for one picture.
    if (!hex_overlay.bitmap || hex_overlay.inner->width != width || hex_overlay.inner->height != height)
        make_overlay(width, height);
    twindow& w = *hex_overlay.window;
    // Cleared before the map check, so that without a map the old marks vanish.
    window_fill_rect(w, trect{0, 0, w.width, w.height}, 0);
    if (!map_geometry) return;
    const bool info = !editor_view_state.hide_info_overlay;
    // force_grid overrides the hidden grid but not a hidden info overlay. The order of the passes
    // decides what lies on top: later ones paint over earlier ones, so "NO BASE" stays readable
    // above the patterns.
    if (info && (force_grid || !editor_view_state.grid_hidden)) grid_pass(w);
    if (!editor_view_state.hide_water_overlay) water_pass(w);
    if (!info) return;
    if (editor_view_state.selection_shown) selection_pass(w);
    area_pass(w);
    unreachable_pass(w);
    debug_pass(w);
    preview_pass(w);
    base_warning_pass(w);
}

void copy_overlay_over(twindow& target) {
    if (!hex_overlay.inner) return;
    const twindow& source = *hex_overlay.inner;
    // The smaller size wins on each axis, and the target's row table limits the rows as well, so a
    // window of another size than the overlay is not overrun.
    const int64_t rows = std::min<int64_t>({source.height, target.height, int64_t(target.rows.size())});
    const int64_t columns = std::min<int64_t>(source.width, target.width);
    for (int64_t y = 0; y < rows; ++y) {
        const uint16_t* from = source.rows[size_t(y)];
        uint16_t* to = target.rows[size_t(y)];
        for (int64_t x = 0; x < columns; ++x)
            if (from[x] != 0) to[x] = from[x];
    }
}

void present_editor_view(twindow* target) {
    if (!target) return;
    if (const tlayer* layer = map_window_view_layer(); layer && layer->pixels) {
        if (editor_view_state.zbuffer_view && layer->zbuffer_offset)
            paste_layer_z_mapped(layer, target, false_colour_table);
        else
            paste_layer2win(layer, target);
    }
    // The overlay comes last, over either form of the map view, and only in edit mode.
    if (editor_state.edit_mode && info_or_water_shown()) copy_overlay_over(*target);
}

Bitmap render_info_bitmap() {
    if (!map_geometry) return Bitmap();
    // The view is global and read by the passes, so the picture is made by stretching it over the
    // whole map and putting it back. Sizes are clamped to 32767 because the view stores them in 16
    // bits, and to at least 1 so that a bitmap can be made.
    const tview saved_view = view;
    const trect& b = map_geometry->pixel_bounds;
    const int32_t width = std::clamp(b.right - b.left, 1, 32767), height = std::clamp(b.bottom - b.top, 1, 32767);
    view.x = b.left;
    view.y = b.top;
    view.width1 = view.width2 = static_cast<int16_t>(width);
    view.height1 = view.height2 = static_cast<int16_t>(height);
    std::unique_ptr<Bitmap> picture = create_screen_bitmap(width, height);
    std::unique_ptr<twindow> window = bitmap_to_window(*picture);
    Bitmap out;
    try {
        draw_editor_hex_view(true);
        copy_overlay_over(*window);
        out = to_24_bit(*picture);
    } catch (...) {
        view = saved_view;
        // The overlay still has the picture's size and content, so it is drawn again for the
        // restored view before the error goes on.
        draw_editor_hex_view();
        throw;
    }
    view = saved_view;
    draw_editor_hex_view();
    // A cross through 20, 20, then a 100-pixel angle in the top-left corner and another in the
    // bottom-right one. They are drawn after the conversion, straight into the 24-bit copy, so
    // neither the screen nor the overlay shows them.
    red_line_24(out, 20, 5, 20, 35);
    red_line_24(out, 5, 20, 35, 20);
    red_line_24(out, 0, 0, 100, 0);
    red_line_24(out, 0, 0, 0, 100);
    red_line_24(out, width - 1, height - 1, width - 101, height - 1);
    red_line_24(out, width - 1, height - 1, width - 1, height - 101);
    return out;
}

void export_info_bitmap(std::string_view path) {
    if (!map_geometry) return;
    const Bitmap picture = render_info_bitmap();
    // The picture goes beside the mod's or the game's pak if there is one.
    if (const TPak* pak = export_pak()) save_bitmap_beside_pak(*pak, picture, path);
    else save_bitmap_file(local_data_path(path), picture);
}

void editor_overlay_frame(bool full_redraw) {
    if (full_redraw) request_editor_overlay_redraw();
    // The request is left set, so the overlay is drawn again on the following frames as well. In
    // edit mode the info or water overlay must be shown; in test play only its own switch counts.
    if (!editor_view_state.overlay_redraw_requested) return;
    if ((editor_state.edit_mode && info_or_water_shown()) ||
        (!editor_state.edit_mode && editor_view_state.test_play_overlay))
        draw_editor_hex_view();
}

void install_editor_overlay() {
    // A second installation would save the editor's own hooks as the previous ones, and
    // init_view_passes would then call itself without end.
    if (saved.installed) return;
    saved.installed = true;
    saved.end_of_frame = map_view_passes.end_of_frame;
    saved.textured_ground_rect = map_view_passes.textured_ground_rect;
    saved.init_passes = map_view_passes.init_passes;
    saved.init_presentation = game_start_hooks.init_presentation;
    map_view_passes.end_of_frame = editor_overlay_frame;
    map_view_passes.textured_ground_rect = textured_ground_entry;
    map_view_passes.init_passes = init_view_passes;
    // The ground textures are made with the game's pictures, once the definitions are read.
    game_start_hooks.init_presentation = [previous = saved.init_presentation] {
        if (previous) previous();
        prepare_ground_textures();
    };
    // The View menu's checks of the grid and the depth view.
    saved.menu_facts = std::move(editor_entries.menu_facts);
    // Reads the earlier hook from saved at each call, so saved must stay filled as long as this
    // entry is installed.
    editor_entries.menu_facts = [](tmenufacts& facts) {
        if (saved.menu_facts) saved.menu_facts(facts);
        facts.grid_hidden = editor_view_state.grid_hidden;
        facts.zbuffer_view = editor_view_state.zbuffer_view;
    };
}

void clear_editor_overlay() {
    if (!saved.installed) return;
    // The old hooks go back before anything is freed, so no frame can reach the overlay or the
    // textures afterwards. Resetting saved also clears its installed flag, which allows a new
    // installation.
    map_view_passes.end_of_frame = saved.end_of_frame;
    map_view_passes.textured_ground_rect = saved.textured_ground_rect;
    map_view_passes.init_passes = saved.init_passes;
    game_start_hooks.init_presentation = saved.init_presentation;
    editor_entries.menu_facts = std::move(saved.menu_facts);
    saved = {};
    set_textured_ground_layer(nullptr);
    free_editor_overlay();
    free_texture_bank();
    free_texture_list(current_texture_list);
}

}  // namespace vnta::editor
