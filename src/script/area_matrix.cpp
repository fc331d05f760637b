#include "script/area_matrix.hpp"

#include "base/random_streams.hpp"
#include "zuve/builtin_calls.hpp"
#include "zuve/script_records.hpp"
#include "world/areas.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {

tareamatrix area_matrix;
tmatrixpath best_matrix_path;

namespace {

constexpr uint8_t cell_walked = 255;
constexpr int32_t no_path = 10000;

// The items of a list value; nil for an empty list and for anything that is not a list.
const tzuvelistitem* items_of(const tzuvevalue& v) { return v.type == zuve_list ? v.payload.first : nullptr; }

void append_point(tzuvevalue& list, tzuvelistitem*& tail, int32_t x, int32_t y) {
    ZuveValueHolder point;
    set_var_empty_list(point.v);
    tzuvelistitem* point_tail = nullptr;
    list_append_int(point.v, point_tail, x);
    list_append_int(point.v, point_tail, y);
    list_append_copy(list, tail, point.v);
}

// The area's rectangle with one cell per hex: 1 for a hex of the area (bit 0 of its bitmap
// byte), 0 otherwise. Working on a copy leaves the area's own bytes as they are.
tmatrixgrid grid_of(const tarea& area) {
    tmatrixgrid grid;
    if (!area.bitmap) return grid;
    const thexmask& mask = *area.bitmap;
    if (mask.width <= 0 || mask.height <= 0) return grid;
    const uint64_t cells = uint64_t(mask.width) * uint64_t(mask.height);
    if (mask.data.size() < cells) return grid;
    grid.width = mask.width;
    grid.height = mask.height;
    grid.cells.resize(cells);
    for (uint64_t i = 0; i < cells; ++i) grid.cells[i] = mask.data[i] & 1;
    return grid;
}

struct tlinkstart {
    int32_t x = 0;
    int32_t y = 0;
    int32_t node = 0;
    int32_t dir = 0;
};

// One cell of the link search: the ways on from it (directions) and the next one to try.
struct twalkframe {
    int32_t x = 0;
    int32_t y = 0;
    std::array<uint8_t, 6> ways{};
    uint8_t way_count = 0;
    uint8_t next = 0;
};

// The depth-first path search over simple paths, pruned by the best length found and by the
// fewest links from a node to the target that avoid the nodes already on the path: a branch that
// cannot reach the target within the best length finds nothing, so leaving it out changes no
// result and no draw, and the search never walks into a branch that cannot reach the target.
struct tpathsearch {
    int32_t to = 0;
    int32_t depth = 0;
    int32_t best_count = 0;
    uint32_t visited = 0;                                 // bit n: node n is on the path
    std::array<uint32_t, max_matrix_nodes + 1> linked{};  // bit b of node a: a and b are linked
    std::array<int32_t, max_matrix_nodes + 1> path{};

    static constexpr uint32_t bit(int32_t n) { return uint32_t{1} << n; }

    void read_links() {
        for (int32_t a = 1; a <= area_matrix.node_count; ++a)
            for (int32_t b = 1; b <= area_matrix.node_count; ++b)
                if (area_matrix.links[static_cast<size_t>(a)][static_cast<size_t>(b)]) linked[static_cast<size_t>(a)] |= bit(b);
    }

    // The fewest links from a to the target past no node of the path; no_path when there is none.
    int32_t free_distance(int32_t a) const {
        uint32_t seen = bit(to), frontier = bit(to);
        for (int32_t d = 0; frontier; ++d) {
            if (frontier & bit(a)) return d;
            uint32_t next = 0;
            for (int32_t v = 1; v <= area_matrix.node_count; ++v)
                if (frontier & bit(v)) next |= linked[static_cast<size_t>(v)];
            frontier = next & ~seen & ~visited;
            seen |= frontier;
        }
        return no_path;
    }

    bool search(int32_t a) {
        if (depth >= best_matrix_path.length) return false;
        const int32_t rest = free_distance(a);
        if (rest == no_path || depth + rest > best_matrix_path.length) return false;
        visited |= bit(a);
        bool found = false;
        for (int32_t b = 1; b <= area_matrix.node_count; ++b) {
            if (!(linked[static_cast<size_t>(a)] & bit(b)) || (visited & bit(b))) continue;
            ++depth;
            path[static_cast<size_t>(depth)] = b;
            if (b == to) {
                if (depth < best_matrix_path.length) {
                    keep_path();
                    best_count = 1;
                } else if (depth == best_matrix_path.length) {
                    ++best_count;
                    if (random_stream_14(best_count) == 0) keep_path();
                }
                found = true;
            } else {
                found = search(b) || found;
            }
            --depth;
        }
        visited &= ~bit(a);
        return found;
    }

    void keep_path() {
        best_matrix_path.length = depth;
        best_matrix_path.nodes = path;
    }
};

// The node that a target of WaypointsFromMatrix chooses; 0 for none.
int32_t choose_node(const tzuvevalue& target) {
    const int32_t count = area_matrix.node_count;
    // Uniformly among the nodes that pass: the j-th one replaces the choice when a draw below j
    // is 0.
    auto uniformly = [count](auto accept) {
        int32_t chosen = 0, seen = 0;
        for (int32_t n = 1; n <= count; ++n) {
            if (!accept(n)) continue;
            ++seen;
            if (random_stream_14(seen) == 0) chosen = n;
        }
        return chosen;
    };
    auto distance_to = [](int32_t n, int32_t x, int32_t y) {
        return hex_distance(area_matrix.node_x[static_cast<size_t>(n)], area_matrix.node_y[static_cast<size_t>(n)], x, y);
    };
    if (target.type == zuve_list) {
        const tzuvelistitem* first = target.payload.first;
        if (!first || !first->next) {
            report_runtime_error(calling_thread, "Wrong area in WaypointsFromMatrix");
            return 0;
        }
        const int32_t x = get_var_int(first->value);
        const int32_t y = get_var_int(first->next->value);
        const int32_t r = first->next->next ? get_var_int(first->next->next->value) : 0;
        if (r > 0) {
            const int32_t near = uniformly([&](int32_t n) { return distance_to(n, x, y) <= r; });
            if (near) return near;
        }
        int32_t nearest = 0, best = 0;
        for (int32_t n = 1; n <= count; ++n) {
            const int32_t d = distance_to(n, x, y);
            if (nearest == 0 || d < best) {
                nearest = n;
                best = d;
            }
        }
        return nearest;
    }
    const int32_t a = get_var_int(target);
    if (!area_by_number(a)) return 0;
    return uniformly([a](int32_t n) {
        return hex_in_area(a, area_matrix.node_x[static_cast<size_t>(n)], area_matrix.node_y[static_cast<size_t>(n)]);
    });
}

}  // namespace

void area_to_matrix(int32_t a, tzuvevalue& result) {
    set_var_empty_list(result);
    const tarea* area = area_by_number(a);
    if (!area) return;
    area_matrix = tareamatrix{};
    tmatrixgrid grid = grid_of(*area);

    // Nodes: the area cells whose six neighbours are all in the area, with their rings marked.
    std::array<tlinkstart, max_matrix_link_starts> starts{};
    int32_t start_count = 0;
    auto add_start = [&](int32_t x, int32_t y, int32_t node, int32_t dir) {
        if (!grid.inside(x, y) || grid.at(x, y) != 1 || start_count >= max_matrix_link_starts) return;
        starts[static_cast<size_t>(start_count++)] = {x, y, node, dir};
    };
    for (int32_t y = 1; y + 1 < grid.height && area_matrix.node_count < max_matrix_nodes; ++y) {
        for (int32_t x = 1; x + 1 < grid.width && area_matrix.node_count < max_matrix_nodes; ++x) {
            if (grid.at(x, y) != 1) continue;
            bool deep = true;
            for (size_t k = 0; k < 6 && deep; ++k) deep = grid.at(x + hex_dx[k], y + hex_dy[k]) != 0;
            if (!deep) continue;
            const int32_t n = ++area_matrix.node_count;
            area_matrix.node_x[static_cast<size_t>(n)] = area->bitmap->left + x;
            area_matrix.node_y[static_cast<size_t>(n)] = area->bitmap->top + y;
            for (size_t k = 0; k < 6; ++k) {
                const size_t k1 = (k + 1) % 6;
                grid.at(x + hex_dx[k], y + hex_dy[k]) = static_cast<uint8_t>(n + 1);
                add_start(x + 2 * hex_dx[k], y + 2 * hex_dy[k], n, static_cast<int32_t>(k));
                add_start(x + hex_dx[k] + hex_dx[k1], y + hex_dy[k] + hex_dy[k1], n, static_cast<int32_t>(k));
            }
        }
    }

    // Links, searched from the starts in the order they were recorded.
    for (int32_t i = 0; i < start_count; ++i) {
        const tlinkstart& s = starts[static_cast<size_t>(i)];
        if (grid.at(s.x, s.y) != 1) continue;
        const int32_t m = walk_area_link(grid, s.x, s.y, s.node, s.dir);
        if (m > 0 && m <= area_matrix.node_count) {
            area_matrix.links[static_cast<size_t>(s.node)][static_cast<size_t>(m)] = 1;
            area_matrix.links[static_cast<size_t>(m)][static_cast<size_t>(s.node)] = 1;
        }
    }

    ZuveValueHolder nodes, rows;
    set_var_empty_list(nodes.v);
    set_var_empty_list(rows.v);
    tzuvelistitem* node_tail = nullptr;
    for (int32_t n = 1; n <= area_matrix.node_count; ++n)
        append_point(nodes.v, node_tail, area_matrix.node_x[static_cast<size_t>(n)], area_matrix.node_y[static_cast<size_t>(n)]);
    tzuvelistitem* row_tail = nullptr;
    for (int32_t m = 2; m <= area_matrix.node_count; ++m) {
        ZuveValueHolder row;
        set_var_empty_list(row.v);
        tzuvelistitem* tail = nullptr;
        for (int32_t j = 1; j < m; ++j) list_append_int(row.v, tail, area_matrix.links[static_cast<size_t>(m)][static_cast<size_t>(j)]);
        list_append_copy(rows.v, row_tail, row.v);
    }
    tzuvelistitem* tail = nullptr;
    list_append_copy(result, tail, nodes.v);
    list_append_copy(result, tail, rows.v);
}

int32_t walk_area_link(tmatrixgrid& grid, int32_t x, int32_t y, int32_t n, int32_t d) {
    if (!grid.inside(x, y)) return 0;
    std::vector<twalkframe> stack;
    // Enters a cell: marks it walked and notes its ways on. Returns the node whose ring is next
    // to it, else 0 with the cell's frame pushed. A dead end of a one-cell-wide path (no way on,
    // one walked neighbour) jumps four cells on in the direction of entry instead; the jump
    // takes the cell's place, as the cell would only pass on what the jump finds.
    auto enter = [&](int32_t cx, int32_t cy, int32_t dir) -> int32_t {
        for (;;) {
            grid.at(cx, cy) = cell_walked;
            twalkframe frame;
            frame.x = cx;
            frame.y = cy;
            int32_t walked = 0;
            for (size_t k = 0; k < 6; ++k) {
                const int32_t nx = cx + hex_dx[k], ny = cy + hex_dy[k];
                if (!grid.inside(nx, ny)) continue;
                const uint8_t v = grid.at(nx, ny);
                if (v == 1)
                    frame.ways[frame.way_count++] = static_cast<uint8_t>(k);
                else if (v == cell_walked)
                    ++walked;
                else if (v >= 2 && v != n + 1)
                    return v - 1;
            }
            if (frame.way_count == 0 && walked == 1) {
                const int64_t jx = int64_t(cx) + 4 * hex_dx[static_cast<size_t>(dir)];
                const int64_t jy = int64_t(cy) + 4 * hex_dy[static_cast<size_t>(dir)];
                if (grid.inside(jx, jy) && grid.at(static_cast<int32_t>(jx), static_cast<int32_t>(jy)) == 1) {
                    cx = static_cast<int32_t>(jx);
                    cy = static_cast<int32_t>(jy);
                    continue;
                }
            }
            stack.push_back(frame);
            return 0;
        }
    };
    if (d < 0 || d > 5) d = 6;  // no direction: a dead end has nowhere to jump
    if (const int32_t found = enter(x, y, d)) return found;
    while (!stack.empty()) {
        twalkframe& top = stack.back();
        if (top.next >= top.way_count) {
            stack.pop_back();
            continue;
        }
        const uint8_t k = top.ways[top.next++];
        const int32_t nx = top.x + hex_dx[k], ny = top.y + hex_dy[k];
        if (grid.at(nx, ny) != 1) continue;
        if (const int32_t found = enter(nx, ny, k)) return found;
    }
    return 0;
}

void load_area_matrix(const tzuvevalue& matrix) {
    area_matrix = tareamatrix{};
    const tzuvelistitem* nodes_item = items_of(matrix);
    if (!nodes_item || !nodes_item->next) return;
    int32_t count = 0;
    for (const tzuvelistitem* p = items_of(nodes_item->value); p && count < max_matrix_nodes; p = p->next) {
        ++count;
        const tzuvelistitem* xy = items_of(p->value);
        area_matrix.node_x[static_cast<size_t>(count)] = xy ? get_var_int(xy->value) : 0;
        area_matrix.node_y[static_cast<size_t>(count)] = xy && xy->next ? get_var_int(xy->next->value) : 0;
    }
    area_matrix.node_count = count;
    const tzuvelistitem* row = items_of(nodes_item->next->value);
    for (int32_t m = 2; m <= count && row; ++m, row = row->next) {
        const tzuvelistitem* flag = items_of(row->value);
        for (int32_t j = 1; j < m && flag; ++j, flag = flag->next) {
            const auto linked = static_cast<uint8_t>(get_var_int(flag->value));
            area_matrix.links[static_cast<size_t>(m)][static_cast<size_t>(j)] = linked;
            area_matrix.links[static_cast<size_t>(j)][static_cast<size_t>(m)] = linked;
        }
    }
}

bool shortest_matrix_path(int32_t from, int32_t to) {
    best_matrix_path.length = no_path;
    // From a node to itself the search finds nothing (the target is on the path from the start).
    if (from < 1 || to < 1 || from > area_matrix.node_count || to > area_matrix.node_count || from == to) return false;
    tpathsearch s;
    s.to = to;
    s.read_links();
    return s.search(from);
}

void waypoints_from_matrix(const tzuvevalue& matrix, const tzuvevalue& targets, tzuvevalue& result) {
    load_area_matrix(matrix);
    set_var_empty_list(result);
    if (area_matrix.node_count == 0) return;
    tzuvelistitem* tail = nullptr;
    int32_t previous = 0;
    auto append_node = [&](int32_t n) {
        append_point(result, tail, area_matrix.node_x[static_cast<size_t>(n)], area_matrix.node_y[static_cast<size_t>(n)]);
    };
    for (const tzuvelistitem* t = items_of(targets); t; t = t->next) {
        const int32_t chosen = choose_node(t->value);
        if (chosen == 0) continue;
        if (previous == 0) {
            append_node(chosen);
            previous = chosen;
        } else if (chosen != previous && shortest_matrix_path(previous, chosen)) {
            for (int32_t i = 1; i <= best_matrix_path.length; ++i) append_node(best_matrix_path.nodes[static_cast<size_t>(i)]);
            previous = chosen;
        }
    }
}

}  // namespace vnta
