/*
 * Copies ground from the ground layer into a given layer, choosing a plain, dimmed, black or
 * per-pixel masked paste by the fog in the rectangle. Two phases share the descriptor table and
 * the node-to-descriptor index. The build phase walks the map's hexes, reduces node shapes to
 * shared descriptors and then shapes their masks. The drawing phase composes a mask for a mixed
 * rectangle by pasting the cells of the nodes it touches, looking up the current fog each time.
 * The build has to run first: without a table, mixed rectangles come out wholly black.
 */
#include "render/ground_fog.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "base/log_channels.hpp"
#include "render/boundary_masks.hpp"
#include "render/ground_pass.hpp"
#include "render/screen_sectors.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

// Running totals, never reset here. A split adds one to splits, and its four quarters are then
// counted under their own kinds.
tgroundfogstats ground_fog_stats;

namespace {

std::vector<fog_cell_descriptor> descriptors;
// The descriptor index of every node slot (row * map_node_columns + column); empty without a table.
std::vector<int32_t> node_cells;
std::vector<uint8_t> mask_buffer;

// Both sides must exceed this before a mixed rectangle is split, so 300 x 100 stays whole.
constexpr int32_t split_size = 150;

// The mask's own area relative to the node; a cell rectangle is never read or written beyond it.
constexpr trect mask_area{-7, -20, 8, 21};

// The screen y of a node with its height; a node off the map lies flat (only the edge kinds
// border it, and they do not read their neighbours).
int32_t node_y(int32_t col, int32_t row) {
    if (node_in_map(col, row)) return node_screen_y(col, row);
    // With column 2 and row 3 this gives 36 - 12 - 6 = 18. One column to the right lies 6 higher
    // on the screen, one row down 12 lower.
    return static_cast<int32_t>(int64_t(row) * 12 - int64_t(col) * 6 - 6);
}

// M(a, b) = Y(a) + (Y(b) - Y(a)) div 2, the division truncating.
int32_t mid(int32_t ya, int32_t yb) { return ya + (yb - ya) / 2; }

int32_t node_fog(int32_t col, int32_t row) {
    if (!node_in_map(col, row)) return 2;
    int32_t x = 0, y = 0;
    node_to_hex(col, row, x, y);
    return hex_fog_state(x, y);
}

uint8_t node_type(int32_t col, int32_t row) { return node_in_map(col, row) ? node_rows[row][col].kind : node_kind_unset; }

using shape_key = std::array<int32_t, 13>;

shape_key key_of(const fog_cell_descriptor& d) {
    shape_key k{d.type, d.rect.left, d.rect.top, d.rect.right, d.rect.bottom};
    // The elements from 5 on stay zero for a hex centre. Nothing is lost, because its four points
    // repeat the top and bottom of the rectangle already in the key.
    if (d.type != node_centre) {
        for (size_t i = 0; i < 4; ++i) {
            k[5 + 2 * i] = d.points[i].x;
            k[6 + 2 * i] = d.points[i].y;
        }
    }
    return k;
}

void set_node_cell(int32_t col, int32_t row, int32_t index) {
    // No bounds check: the caller must have sized the table and tested the node with node_in_map.
    node_cells[size_t(row) * map_node_columns + size_t(col)] = index;
}

// The cell's value at (x, y): a uniform block or its mask.
uint8_t cell_value(const uint8_t* mask, uint8_t uniform, int32_t x, int32_t y) {
    return mask ? mask[fog_mask_index(x, y)] : uniform;
}

}  // namespace

const std::vector<fog_cell_descriptor>& fog_cell_descriptors() { return descriptors; }

std::vector<uint8_t>& fog_mask_buffer() { return mask_buffer; }

int32_t fog_cell_of(int32_t col, int32_t row) {
    if (node_cells.empty() || !node_in_map(col, row)) return -1;
    return node_cells[size_t(row) * map_node_columns + size_t(col)];
}

fog_cell_descriptor fog_cell_shape_of_node(int32_t c, int32_t r) {
    fog_cell_descriptor d;
    d.node_col = c;
    d.node_row = r;
    d.type = node_type(c, r);
    const int32_t Y = node_y(c, r);
    int32_t p0 = Y, p1 = Y, p2 = Y, p3 = Y, top = Y, bottom = Y;
    switch (d.type) {
        case node_corner_1:
            p0 = mid(Y, node_y(c - 1, r));
            p2 = mid(Y, node_y(c + 1, r + 1));
            // The upper node goes first, as in P3 of a node_corner_2 cell looking down, so both
            // ends of the edge get the same midpoint despite truncation. With 95 above and 100
            // here both get 97; swapped, this one would give 98.
            p3 = mid(node_y(c, r - 1), Y);
            top = p3;
            bottom = std::max({p0, p1, p2});
            break;
        case node_edge_1:
            // Half the steps of the flat grid: the side neighbours would lie 6 below and the upper
            // one 12 above, giving +3 and -6. No neighbour is read, since it may be off the map.
            p0 = Y + 3;
            p2 = Y + 3;
            p3 = Y - 6;
            top = p3;
            bottom = Y + 3;
            break;
        case node_corner_2:
            p0 = mid(Y, node_y(c - 1, r - 1));
            p2 = mid(Y, node_y(c + 1, r));
            p3 = mid(Y, node_y(c, r + 1));
            top = std::min({p0, p1, p2});
            bottom = p3;
            break;
        case node_edge_2:
            p0 = Y - 3;
            p2 = Y - 3;
            p3 = Y + 6;
            top = Y - 3;
            bottom = p3;
            break;
        case node_centre: {
            const int32_t up = node_y(c, r - 1), down = node_y(c, r + 1);
            // Screen y grows downwards, so the largest of the upper values and the smallest of the
            // lower ones give the block that fits between both slanted borders. With Y 100, 88
            // above and 94 at both upper side neighbours, the midpoints are 91 and the top is 91.
            const int32_t t = std::max({mid(up, node_y(c - 1, r - 1)), up, mid(up, node_y(c + 1, r))});
            const int32_t b = std::min({mid(down, node_y(c - 1, r)), down, mid(down, node_y(c + 1, r + 1))});
            p0 = p1 = top = t;
            p2 = p3 = bottom = b;
            break;
        }
        default: break;
    }
    // Heights are stored relative to the node, so nodes at different heights can share a
    // descriptor when their surroundings have the same form.
    d.rect = trect{-7, top - Y, 7, bottom - Y};
    d.points = {fog_cell_point{-7, p0 - Y}, fog_cell_point{0, p1 - Y}, fog_cell_point{7, p2 - Y}, fog_cell_point{0, p3 - Y}};
    return d;
}

// The order of the three hexes matches the digits of the fog code and the indices of the mask
// slot, so it cannot change on its own. A hex centre returns one state three times and therefore
// always takes the uniform path when pasted.
std::array<int32_t, 3> fog_states_around_node(int32_t c, int32_t r, uint8_t type) {
    switch (type) {
        case node_corner_1:
        case node_edge_1: return {node_fog(c, r + 1), node_fog(c - 1, r - 1), node_fog(c + 1, r)};
        case node_corner_2:
        case node_edge_2: return {node_fog(c, r - 1), node_fog(c + 1, r + 1), node_fog(c - 1, r)};
        default: {
            const int32_t f = node_fog(c, r);
            return {f, f, f};
        }
    }
}

void shape_by_fog_code(tground_tile& tile, int32_t code) {
    // Code 120 becomes {1, 2, 0}: the first hex seen before, the second never seen, the third in
    // sight.
    const std::array<int32_t, 3> v{code / 100 % 10, code / 10 % 10, code % 10};
    auto shape = [&](size_t flagged, int32_t a, int32_t b, bool clear) {
        tile.sides = {};
        tile.sides[flagged] = 1;
        apply_boundary_masks(tile, uint8_t(a), uint8_t(b), clear);
    };
    if (v[0] == v[1] && v[1] == v[2]) {
        // Uniform codes are never shaped: their blocks are fills.
        tile.sides = {};
        apply_boundary_masks(tile, uint8_t(v[0]), uint8_t(v[0]), true);
    } else if (v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) {
        // A grey cell: the part towards the hex in sight in sight, that towards the black one black.
        const size_t open = size_t(std::find(v.begin(), v.end(), 0) - v.begin());
        const size_t black = size_t(std::find(v.begin(), v.end(), 2) - v.begin());
        // Two passes are needed because a pass flags one side. The first passes clear as true and
        // the second as false, so that the black part is added to the first result.
        shape(open, 0, 1, true);
        shape(black, 2, 1, false);
    } else {
        // One differs: the common value with the different one painted towards its hex.
        const size_t odd = v[0] == v[1] ? 2 : v[0] == v[2] ? 1 : 0;
        const int32_t common = v[(odd + 1) % 3];
        shape(odd, v[odd], common, true);
    }
}

void shape_fog_mask(const fog_cell_descriptor& d, int32_t first, int32_t second, int32_t third, uint8_t* mask) {
    // Pixels outside the cell rectangle keep this value, and a rectangle that is empty after
    // clipping leaves the whole mask black.
    std::fill_n(mask, fog_mask_bytes, uint8_t(2));
    // The work record of the cell shaper: the cell rectangle inside the mask's area, the corner
    // heights as its reference values (the centre P1, the neighbours P0, P2 and P3).
    std::array<uint8_t, size_t(fog_mask_columns) * ground_tile_stride> grid{};
    tground_tile tile;
    // The edge kinds are shaped like their corner kinds; their fixed border heights are already in
    // the descriptor's points.
    tile.kind = d.type == node_edge_1 ? node_corner_1 : d.type == node_edge_2 ? node_corner_2 : d.type;
    tile.rect = d.rect;
    rect_clip_to(tile.rect, mask_area);
    if (tile.rect.right <= tile.rect.left || tile.rect.bottom <= tile.rect.top) return;
    // P1 is the node itself and so becomes the reference c; the neighbours follow as P0, P2, P3.
    tile.c = d.points[1].y;
    tile.n1 = d.points[0].y;
    tile.n2 = d.points[2].y;
    tile.n3 = d.points[3].y;
    tile.grid = grid;
    shape_by_fog_code(tile, first * 100 + second * 10 + third);
    // The grid counts from the corner of the clipped rectangle, the mask from (-7, -20). With the
    // rectangle starting at (-7, -6), pixel (0, 0) is column 7, row 6 of the grid and byte 7 * 41
    // + 20 = 307 of the mask.
    for (int32_t x = tile.rect.left; x < tile.rect.right; ++x)
        for (int32_t y = tile.rect.top; y < tile.rect.bottom; ++y)
            mask[fog_mask_index(x, y)] = grid[size_t(x - tile.rect.left) * ground_tile_stride + size_t(y - tile.rect.top)];
}

void free_fog_cell_descriptors() {
    descriptors.clear();
    descriptors.shrink_to_fit();
    // An empty index is also the sign that no table exists: fog_cell_of then returns -1 and
    // build_fog_mask stops after its black fill.
    node_cells.clear();
    node_cells.shrink_to_fit();
}

namespace {

// The shapes found so far, for find_or_add_fog_cell, and whether the full table was reported.
struct tfogcellsearch {
    std::map<shape_key, int32_t> known;
    bool warned = false;
};
tfogcellsearch cell_search;

// The first table entry of the descriptor's shape (type, rectangle and points; for a hex centre
// type and rectangle), else the descriptor appended without masks; -1 when the table is full
// (maps are outside input: the node then keeps no cell and its ground stays black, and the first
// such node logs one warning).
int32_t find_or_add_fog_cell(fog_cell_descriptor&& d) {
    const shape_key k = key_of(d);
    const auto found = cell_search.known.find(k);
    // Looked up before the limit is tested, so a full table still serves nodes whose shape is
    // already known. The new descriptor is dropped and the entry keeps the node it was first built
    // for.
    if (found != cell_search.known.end()) return found->second;
    if (int32_t(descriptors.size()) >= fog_cell_limit) {
        if (!cell_search.warned) {
            log_write(log_channel_graphics, "build_fog_cell_descriptors: more than " + std::to_string(fog_cell_limit) +
                                                " fog cell shapes, the rest stay black");
            cell_search.warned = true;
        }
        return -1;
    }
    const int32_t index = int32_t(descriptors.size());
    cell_search.known.emplace(k, index);
    descriptors.push_back(std::move(d));
    return index;
}

}  // namespace

int32_t fog_cell_of_node(int32_t col, int32_t row) {
    const uint8_t type = node_type(col, row);
    if (type != node_corner_1 && type != node_corner_2 && type != node_centre && type != node_edge_1 && type != node_edge_2)
        return -1;
    return find_or_add_fog_cell(fog_cell_shape_of_node(col, row));
}

void build_fog_cell_masks(fog_cell_descriptor& d) {
    for (int32_t a = 0; a < 3; ++a)
        for (int32_t b = 0; b < 3; ++b)
            for (int32_t c = 0; c < 3; ++c) {
                // Leaves slots 0, 13 and 26 null; paste_fog_cell fills uniform cells without a
                // mask.
                if (a == b && b == c) continue;
                auto mask = std::make_unique<uint8_t[]>(fog_mask_bytes);
                shape_fog_mask(d, a, b, c, mask.get());
                d.masks[fog_mask_slot(a, b, c)] = std::move(mask);
            }
}

void build_fog_cell_descriptors() {
    free_fog_cell_descriptors();
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    node_cells.assign(size_t(map_node_rows) * map_node_columns, -1);
    // Indices remembered from an earlier build would point into the freed table.
    cell_search = tfogcellsearch{};
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[size_t(y)]; x <= m->hex_last_col[size_t(y)]; ++x) {
            int32_t cc = 0, cr = 0;
            hex_to_node(x, y, cc, cr);
            for (size_t j : {size_t(6), size_t(0), size_t(1), size_t(2), size_t(3), size_t(4), size_t(5)}) {
                const int32_t c = cc + hex_dx[j], r = cr + hex_dy[j];
                // Neighbouring hexes share nodes, so those already assigned are skipped. A node
                // left at -1 is tried again from the next hex, with the same result.
                if (!node_in_map(c, r) || fog_cell_of(c, r) >= 0) continue;
                set_node_cell(c, r, fog_cell_of_node(c, r));
            }
        }
    }
    cell_search = tfogcellsearch{};
    // Masks come last, when the shapes are final, so each shared shape is shaped once.
    for (fog_cell_descriptor& d : descriptors) build_fog_cell_masks(d);
}

void paste_fog_cell(std::vector<uint8_t>& buffer, const trect& r, int32_t col, int32_t row) {
    const int32_t index = fog_cell_of(col, row);
    // The pixels keep the black that build_fog_mask filled in.
    if (index < 0 || size_t(index) >= descriptors.size()) return;
    const fog_cell_descriptor& d = descriptors[size_t(index)];
    trect rel = d.rect;
    rect_clip_to(rel, mask_area);
    const int32_t X = node_screen_x(col, row), Y = node_screen_y(col, row);
    trect cell{X + rel.left, Y + rel.top, X + rel.right, Y + rel.bottom};
    if (!rects_overlap(cell, r)) return;
    // Fog is read at paste time and the masks cover every mixed combination, so a change of fog
    // needs no rebuild of the table.
    const std::array<int32_t, 3> f = fog_states_around_node(col, row, d.type);
    const uint8_t* mask = nullptr;
    const uint8_t uniform = uint8_t(f[0]);
    if (!(f[0] == f[1] && f[1] == f[2])) {
        mask = d.masks[fog_mask_slot(f[0], f[1], f[2])].get();
        if (!mask) return;
    }
    rect_clip_to(cell, r);
    const int64_t width = int64_t(r.right) - r.left;
    for (int32_t y = cell.top; y < cell.bottom; ++y) {
        // The buffer starts at the corner of r. With r from (100, 50) and 60 wide, pixel (110, 52)
        // is byte 2 * 60 + 10 = 130.
        uint8_t* out = buffer.data() + size_t((int64_t(y) - r.top) * width + (int64_t(cell.left) - r.left));
        for (int32_t x = cell.left; x < cell.right; ++x) *out++ = cell_value(mask, uniform, x - X, y - Y);
    }
}

void build_fog_mask(const trect& r, std::vector<uint8_t>& buffer) {
    const int64_t area = (int64_t(r.right) - r.left) * (int64_t(r.bottom) - r.top);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The buffer may stay larger than the area; bytes beyond it are left from earlier use.
    if (int64_t(buffer.size()) < area) buffer.resize(size_t(area));
    std::fill_n(buffer.begin(), size_t(area), uint8_t(2));
    if (!map_geometry || node_cells.empty()) return;
    tnodebounds nb;
    rect_to_node_bounds(r, nb);
    for (int32_t c = nb.first_col; c < nb.end_col; ++c) {
        // Columns are skewed: two columns to the right raise a node by one row's height, so the
        // row range moves down by one for every two columns. Four columns in, it starts at
        // first_row + 2.
        const int32_t shift = (c - nb.first_col) / 2;
        for (int32_t row = nb.first_row + shift; row < nb.end_row + shift; ++row) {
            if (node_in_map(c, row)) paste_fog_cell(buffer, r, c, row);
        }
    }
}

void copy_ground_rect_fogged(const trect& r, tlayer* layer, uint8_t fog) {
    const tlayer* ground = ground_layer.get();
    if (!ground || !layer || r.right <= r.left || r.bottom <= r.top) return;
    // Both layers are addressed relative to the view, so one rectangle serves as source and
    // target. No clipping happens here; copy_ground_with_fog does it beforehand.
    const trect local{r.left - view.x, r.top - view.y, r.right - view.x, r.bottom - view.y};
    switch (fog) {
        case 1:
            ++ground_fog_stats.plain;
            paste_layer2layer_rect(local, ground, local, layer, paste_pixels | paste_zvalues, 0);
            break;
        case 2:
            ++ground_fog_stats.dimmed;
            paste_layer2layer_rect(local, ground, local, layer, paste_dimmed | paste_zvalues, 0);
            break;
        case 4:
            ++ground_fog_stats.black;
            // The fill blackens the colours, and a second paste brings the z values, so later
            // depth tests still meet the ground's heights.
            paste_layer2layer_rect(local, ground, local, layer, paste_fill, 0);
            paste_layer2layer_rect(local, ground, local, layer, paste_zvalues, 0);
            break;
        default: {
            ++ground_fog_stats.masked;
            // The mask is built in map coordinates but has the same width and height as the local
            // rectangle, so its rows line up. The next masked copy overwrites it.
            build_fog_mask(r, mask_buffer);
            paste_layer2layer_rect(local, ground, local, layer, paste_masked | paste_zvalues, 0, mask_buffer);
            break;
        }
    }
}

void copy_ground_with_fog(trect r, tlayer* layer) {
    clip_rect_to_view(r);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // A nonzero fog_mode shows the ground plain everywhere. Otherwise a single bit means one state
    // throughout, and a combination such as 3 needs the mask.
    const uint8_t f = fog_mode != 0 ? uint8_t(1) : sector_fog_bits_of_rect(r);
    if (f == 1 || f == 2 || f == 4) {
        copy_ground_rect_fogged(r, layer, f);
        return;
    }
    if (int64_t(r.right) - r.left > split_size && int64_t(r.bottom) - r.top > split_size) {
        ++ground_fog_stats.splits;
        // Odd sizes leave no gap or overlap: 0 to 301 splits at 150 into widths of 150 and 151.
        // Fog bits are taken anew per quarter, so a quarter of one state avoids the mask, and
        // quarters are not split further.
        const int32_t mx = r.left + (r.right - r.left) / 2, my = r.top + (r.bottom - r.top) / 2;
        for (const trect q : {trect{r.left, r.top, mx, my}, trect{mx, r.top, r.right, my}, trect{r.left, my, mx, r.bottom},
                              trect{mx, my, r.right, r.bottom}})
            copy_ground_rect_fogged(q, layer, sector_fog_bits_of_rect(q));
        return;
    }
    copy_ground_rect_fogged(r, layer, f);
}

}  // namespace vnta
