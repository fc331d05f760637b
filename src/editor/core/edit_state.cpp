/*
 * Sets the editor's start values and translates layer visibility into the switches that the map
 * view and overlays read. Code that changes layer_visible must call apply_layer_visibility
 * afterwards, since the switches are separate copies.
 */
#include "editor/core/edit_state.hpp"

#include "editor/core/area_edit.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/editor_view_state.hpp"
#include "render/map_view.hpp"
#include "world/screen_geometry.hpp"

namespace vnta::editor {

teditstate edit_state;

void init_edit_state() {
    editor_state.current_layer = layer_terrain;
    editor_state.current_tool = 0;
    for (int32_t layer = 1; layer <= layer_count; ++layer) editor_state.layer_visible[layer] = layer != layer_water;
    // Assigning a fresh record also frees a clipboard map still held, through the pointer's
    // deleter.
    edit_state = teditstate{};
    reset_area_state();
    apply_layer_visibility();
}

void apply_layer_visibility() {
    const auto& shown = editor_state.layer_visible;
    flat_view = !shown[layer_height];
    view_switches.no_ground_image = !shown[layer_terrain];
    view_switches.no_grass = !shown[layer_grass];
    view_switches.hide_environment = !shown[layer_environment];
    view_switches.hide_units = !shown[layer_units];
    editor_view_state.hide_info_overlay = !shown[layer_info];
    editor_view_state.hide_water_overlay = !shown[layer_water];
}

void edit_state_map_replaced() {
    // The old steps belong to the replaced map and must not be applied to the new one.
    clear_undo_lists();
    copy_selection_to_nodes();
    request_editor_overlay_redraw();
}

}  // namespace vnta::editor
