#pragma once
// The edit state: one record beside the editor's state (editor_state.hpp, which holds the layers'
// visibility, the current layer and the current tool) with the undo and redo lists, the grass
// brush, the selection facts the menu refresh keeps, the paste settings and clipboard of the map
// operations and the deep-water depth of the water correction. Set up once when the main window is
// made. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/core/undo.hpp"
#include "world/map_geometry.hpp"

namespace vnta::editor {

struct tbrushmixentry {
    int32_t grass_type = 0;
    int32_t share = 0;  // per cent
};
inline constexpr int32_t brush_mix_capacity = 50;

// A clipboard map is freed with free_map (it is never the current map).
struct tclipboardfree {
    void operator()(tmapgeometry* map) const { free_map(map); }
};

struct teditstate {
    std::vector<tundostep> undo_list;  // oldest first, newest last
    std::vector<tundostep> redo_list;  // oldest first, newest last
    // The grass brush (the grass page and the brush mix window set it).
    int32_t brush_strength = 0;
    int32_t brush_radius = 0;  // pixels
    int32_t brush_falloff = 0;
    int32_t brush_grass_type = 0;
    std::array<tbrushmixentry, brush_mix_capacity> brush_mix{};
    int32_t brush_mix_count = 0;
    // Kept by the menu refresh: some hex of the map is selected, every hex is.
    bool some_selected = false;
    bool all_selected = false;
    int32_t paste_mode = 0;  // 0 lower, 1 raise, 2 add, 3 subtract, 4 set
    bool copy_units = false;
    // The clipboard map with the lowest copied height, whether the copy began on an odd row, and
    // its top-left hex on the map when it was copied (-1, -1 for none).
    std::unique_ptr<tmapgeometry, tclipboardfree> clipboard;
    int32_t clipboard_base_height = 0;
    bool clipboard_odd_row = false;
    int32_t clipboard_origin_x = -1;
    int32_t clipboard_origin_y = -1;
    // Water deeper than this (water level minus height) is made ground type 4, shallower water 5
    // ("Dont enter water height").
    int32_t deep_water_depth = 8;
};
extern teditstate edit_state;

// The start values: current layer 2, no tool, layers 1..6 shown and 7 hidden, empty lists and
// clipboard, and the scenario areas' working state reset (reset_area_state); then the layer
// switches from the visibility.
void init_edit_state();
// The seven layer switches, each the negation of its layer's visibility: heights drawn flat
// (flat_view), no ground image, no grass, environment hidden, units hidden (the view's switches),
// info overlay hidden, water overlay hidden (editor_view_state).
void apply_layer_visibility();

// What the edit state does when the map is replaced (a new empty map, a mission, campaign or saved
// game loaded, a resize): the undo and redo lists are emptied and the selection's node copies are
// rebuilt from the new map's hexes.
void edit_state_map_replaced();

}  // namespace vnta::editor
