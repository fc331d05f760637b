#include "world/map_geometry.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "base/random_streams.hpp"
#include "world/hex_heights.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {

tmapgeometry* map_geometry = nullptr;
thex* const* hex_rows = nullptr;
thexsight hex_sight;
tnode* const* node_rows = nullptr;
uint32_t hex_heights_serial = 0;

void hex_heights_changed() { ++hex_heights_serial; }

bool map_size_fits(int32_t width, int32_t height) {
    if (width < 1 || height < 1 || height > map_hex_rows || width > map_hex_columns) return false;
    // Last column of the last row, the highest node row and the highest node column.
    return width + height / 2 <= map_hex_columns && width + height + height / 2 <= map_node_rows - 1 &&
           2 * width + 1 <= map_node_columns - 1;
}

namespace {

void register_node(tmapgeometry& m, int32_t c, int32_t r) {
    if (r < m.first_node_row) m.first_node_row = static_cast<int16_t>(r);
    if (r > m.last_node_row) m.last_node_row = static_cast<int16_t>(r);
    if (c < m.node_first_col[r]) m.node_first_col[r] = static_cast<int16_t>(c);
    if (c > m.node_last_col[r]) m.node_last_col[r] = static_cast<int16_t>(c);
    if (c < m.first_node_col) m.first_node_col = static_cast<int16_t>(c);
    if (c > m.last_node_col) m.last_node_col = static_cast<int16_t>(c);
    if (r < m.node_first_row[c]) m.node_first_row[c] = static_cast<int16_t>(r);
    if (r > m.node_last_row[c]) m.node_last_row[c] = static_cast<int16_t>(r);
}

// The seven nodes of hex (x, y) with the kind each gets, centre last.
struct hex_node {
    int32_t dc, dr;
    uint8_t kind;
};
constexpr hex_node hex_nodes[7] = {
    {0, 0, node_corner_2}, {0, 1, node_corner_1}, {1, 2, node_corner_2}, {2, 2, node_corner_1},
    {2, 1, node_corner_2}, {1, 0, node_corner_1}, {1, 1, node_centre},
};

// Node (c, r) of hex (x, y) has c + r = 3x + dc + dr, so hexes share a node only through offsets
// of the same dc + dr modulo 3: the kinds agree, and the order the hexes set them in is free.
static_assert([] {
    for (const hex_node& a : hex_nodes) {
        for (const hex_node& b : hex_nodes) {
            if ((a.dc + a.dr) % 3 == (b.dc + b.dr) % 3 && a.kind != b.kind) return false;
        }
    }
    return true;
}());

// The nodes of hex_nodes in node row `dr` of their hex, in the same order.
template <int32_t dr>
constexpr auto hex_nodes_in_row() {
    constexpr size_t count = [] {
        size_t n = 0;
        for (const hex_node& h : hex_nodes) n += h.dr == dr ? 1 : 0;
        return n;
    }();
    std::array<hex_node, count> out{};
    size_t i = 0;
    for (const hex_node& h : hex_nodes) {
        if (h.dr == dr) out[i++] = h;
    }
    return out;
}

// Gives node row r the kinds of the nodes that the hexes of diagonal x + y = r - dr have in that
// row; the diagonal's hexes lie in hex rows first..last, every one of them on the map. Hex
// (s - y, y) has its nodes from column 2s - 3y on.
template <int32_t dr>
void set_node_kinds(tnode* row, int32_t r, int32_t first, int32_t last) {
    static constexpr auto nodes = hex_nodes_in_row<dr>();
    const int32_t s = r - dr;
    for (int32_t y = first, c = 2 * s - 3 * first; y <= last; ++y, c -= 3) {
        for (const hex_node& n : nodes) row[c + n.dc].kind = n.kind;
    }
}

constexpr int32_t even_up(int32_t v) { return (v & 1) ? v + 1 : v; }
constexpr int32_t even_down(int32_t v) { return (v & 1) ? v - 1 : v; }

// The last map freed, with its size: a game loaded or started on a map of the same size takes
// its rows back instead of fresh pages (a 200-row map is several megabytes, and pages the
// process has not touched yet cost more than the reading itself).
struct tsparemap {
    std::unique_ptr<tmapgeometry> map;
    int32_t width = 0;
    int32_t height = 0;
};
tsparemap spare_map;

// A row of default cells, copied into every row a map takes: one block copy instead of building
// each cell. A fresh row gets every cell; a row of the last map of the same size, whose cells off
// the map (outside first..last) nobody wrote, gets its cells on the map only.
template <class T, int32_t columns>
T* default_row_into(std::unique_ptr<T[]>& block, int32_t first, int32_t last) {
    static const std::unique_ptr<T[]> proto = std::make_unique<T[]>(columns);
    if (!block) {
        block = std::make_unique_for_overwrite<T[]>(columns);
        std::copy_n(proto.get(), columns, block.get());
    } else if (first <= last) {
        std::copy(proto.get() + first, proto.get() + last + 1, block.get() + first);
    }
    return block.get();
}
int32_t current_width = 0;
int32_t current_height = 0;

}  // namespace

tmapgeometry* create_map(int32_t width, int32_t height) {
    if (!map_size_fits(width, height)) {
        throw EMapSizeError("create_map: map size " + std::to_string(width) + " x " +
                            std::to_string(height) + " does not fit");
    }
    const bool reuse = spare_map.map && spare_map.width == width && spare_map.height == height;
    std::unique_ptr<tmapgeometry> owned = reuse ? std::move(spare_map.map) : std::make_unique<tmapgeometry>();
    spare_map = {};
    tmapgeometry& m = *owned;

    for (int32_t y = 0; y < height; ++y) {
        m.hex_first_col[y] = static_cast<int16_t>((y + 1) / 2);
        m.hex_last_col[y] = static_cast<int16_t>(width + (y + 1) / 2 - 1);
    }
    m.first_hex_row = 0;
    m.last_hex_row = static_cast<int16_t>(height - 1);

    // The node spans follow from the size alone: a reused map of this size has them already (no
    // one else writes them).
    if (!reuse) {
        m.first_node_row = static_cast<int16_t>(map_node_rows);
        m.last_node_row = 0;
        m.node_first_col.fill(32767);
        m.node_last_col.fill(0);
        m.first_node_col = static_cast<int16_t>(map_node_columns);
        m.last_node_col = 0;
        m.node_first_row.fill(32767);
        m.node_last_row.fill(0);
        for (int32_t y = m.first_hex_row; y <= m.last_hex_row; ++y) {
            for (int32_t x = m.hex_first_col[y]; x <= m.hex_last_col[y]; ++x) {
                const int32_t c = 2 * x - y;
                const int32_t r = x + y;
                for (const hex_node& n : hex_nodes) register_node(m, c + n.dc, r + n.dr);
            }
        }
    }

    for (int32_t y = m.first_hex_row; y <= m.last_hex_row; ++y) {
        m.hex_rows[y] = default_row_into<thex, map_hex_columns>(m.hex_blocks[y], m.hex_first_col[y], m.hex_last_col[y]);
    }

    const int32_t first_row = m.first_hex_row;
    const int32_t last_row = m.last_hex_row;
    trect& b = m.pixel_bounds;
    b.top = even_up(first_row * 18 - 96);
    b.left = even_up(m.hex_first_col[first_row] * 28 - first_row * 14 - 56);
    b.bottom = even_down(last_row * 18 + 96);
    b.right = even_down(m.hex_last_col[last_row] * 28 - last_row * 14 + 56);
    m.scroll_bounds = b;
    m.scroll_bounds.left += 56;
    m.scroll_bounds.right -= 56;

    // The hexes of each diagonal x + y = s, by their rows y: the hexes whose nodes lie in node rows
    // s, s + 1 and s + 2. A diagonal meets each hex row at most once, and its hexes' rows form one
    // run: the place of (s - y, y) in its row, s - y - (y + 1) / 2, falls as y grows, so the rows
    // where it lies within 0..width - 1 follow one another.
    std::array<int16_t, map_node_rows> diagonal_first_row;
    std::array<int16_t, map_node_rows> diagonal_last_row;
    diagonal_first_row.fill(map_hex_rows);
    diagonal_last_row.fill(-1);
    for (int32_t y = first_row; y <= last_row; ++y) {
        for (int32_t s = m.hex_first_col[y] + y; s <= m.hex_last_col[y] + y; ++s) {
            if (diagonal_last_row[s] < 0) diagonal_first_row[s] = static_cast<int16_t>(y);
            diagonal_last_row[s] = static_cast<int16_t>(y);
        }
    }

    // Node row by node row, each finished while it is at hand: the default cells, the bumps (two
    // draws from stream 3 a node, rows and columns ascending), the kinds the hexes give their
    // seven nodes (a corner shared by hexes gets the same kind from each), then the edge kinds.
    for (int32_t r = m.first_node_row; r <= m.last_node_row; ++r) {
        const int32_t first = m.node_first_col[r];
        const int32_t last = m.node_last_col[r];
        tnode* const row = default_row_into<tnode, map_node_columns>(m.node_blocks[r], first, last);
        m.node_rows[r] = row;
        for (int32_t c = first; c <= last; ++c) {
            const int32_t one = random_stream_3(2);
            const int32_t two = random_stream_3(2);
            row[c].bump = static_cast<int8_t>(one - two);
        }
        set_node_kinds<0>(row, r, diagonal_first_row[r], diagonal_last_row[r]);
        if (r >= 1) set_node_kinds<1>(row, r, diagonal_first_row[r - 1], diagonal_last_row[r - 1]);
        if (r >= 2) set_node_kinds<2>(row, r, diagonal_first_row[r - 2], diagonal_last_row[r - 2]);

        // node_is_edge of every corner node, asked of the spans at hand: a corner is an edge when
        // one of its three neighbours away from its hex lies off the map, that is outside the
        // column span of its row (a row beyond the node rows has an empty span).
        const auto span = [&m](int32_t at, int32_t& from, int32_t& to) {
            const bool rows = at >= m.first_node_row && at <= m.last_node_row;
            from = rows ? m.node_first_col[at] : 1;
            to = rows ? m.node_last_col[at] : 0;
        };
        int32_t above_first = 0, above_last = 0, below_first = 0, below_last = 0;
        span(r - 1, above_first, above_last);
        span(r + 1, below_first, below_last);
        // Columns middle_first..middle_last have all three neighbours of either corner kind on the
        // map: only the columns beyond them are asked.
        const int32_t middle_first = std::max({above_first + 1, first + 1, below_first});
        const int32_t middle_last = std::min({above_last, below_last - 1, last - 1});
        for (int32_t c = first; c <= last; ++c) {
            if (c == middle_first && middle_first <= middle_last) c = middle_last + 1;
            tnode& node = row[c];
            if (node.kind == node_corner_1) {
                // (c, r - 1), (c - 1, r), (c + 1, r + 1)
                const bool inner = c >= above_first && c <= above_last && c - 1 >= first && c + 1 >= below_first &&
                                   c + 1 <= below_last;
                if (!inner) node.kind = node_edge_1;
            } else if (node.kind == node_corner_2) {
                // (c - 1, r - 1), (c, r + 1), (c + 1, r)
                const bool inner = c - 1 >= above_first && c - 1 <= above_last && c >= below_first && c <= below_last &&
                                   c + 1 <= last;
                if (!inner) node.kind = node_edge_2;
            }
        }
    }

    for (auto& plane : hex_sight.count) plane.fill(0);
    for (auto& plane : hex_sight.seen_kind) plane.fill(255);
    hex_sight.explored.fill(0);

    map_geometry = owned.release();
    current_width = width;
    current_height = height;
    hex_rows = map_geometry->hex_rows.data();
    node_rows = map_geometry->node_rows.data();
    hex_heights_changed();
    return map_geometry;
}

void free_map(tmapgeometry* map) {
    if (!map) return;
    if (map == map_geometry) {
        map_geometry = nullptr;
        hex_rows = nullptr;
        node_rows = nullptr;
        // Kept for the next map of the same size; the previous spare goes.
        spare_map = {std::unique_ptr<tmapgeometry>(map), current_width, current_height};
        return;
    }
    delete map;
}

}  // namespace vnta
