#pragma once
// A small world for the editor's map tools: the test world's flat map with its screen sectors
// (the hex under a pixel), the edit state at its start values, and helpers that read the
// selection. Everything the editor's state holds is reset when it goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "editor/core/edit_state.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/editor_view_state.hpp"
#include "editor/core/selection.hpp"
#include "render/screen_sectors.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta::editor::test {

using HexSet = std::set<std::pair<int32_t, int32_t>>;

class EditWorld {
public:
    explicit EditWorld(int32_t width = 10, int32_t height = 12) : world_(width, height) {
        reset_editor_state();
        init_edit_state();
        editor_entries = {};
        editor_view_state = {};
        rebuild_screen_sectors();
    }
    ~EditWorld() {
        free_screen_sectors();
        reset_editor_state();
        init_edit_state();
        editor_entries = {};
        editor_view_state = {};
        flat_view = false;
    }
    EditWorld(const EditWorld&) = delete;
    EditWorld& operator=(const EditWorld&) = delete;

    vnta::test::TestWorld& world() { return world_; }

private:
    vnta::test::TestWorld world_;
};

// The selected hexes (bit 0); every byte must be 0 or 1 between operations, and every hex's three
// nodes must hold its byte.
inline HexSet selected_hexes() {
    HexSet out;
    for_each_hex_xy([&out](int32_t x, int32_t y, thex& h) {
        EXPECT_LE(h.selection, 1) << "hex " << x << "," << y;
        if (h.selection & 1) out.emplace(x, y);
    });
    return out;
}

inline void expect_nodes_mirror_selection() {
    for_each_hex_xy([](int32_t x, int32_t y, thex& h) {
        int32_t c = 0, r = 0;
        hex_to_node(x, y, c, r);
        for (const auto& [nc, nr] : {std::pair{c, r}, std::pair{c, r + 1}, std::pair{c + 1, r + 1}})
            EXPECT_EQ(node_rows[nr][nc].selection, h.selection) << "hex " << x << "," << y << " node " << nc << "," << nr;
    });
}

// The map pixel of the hex's centre.
inline std::pair<int32_t, int32_t> centre_of(int32_t x, int32_t y) {
    int32_t px = 0, py = 0;
    hex_screen_xy(x, y, px, py);
    return {px, py};
}

inline int32_t hex_count() {
    int32_t n = 0;
    for_each_hex_xy([&n](int32_t, int32_t, thex&) { ++n; });
    return n;
}

}  // namespace vnta::editor::test
