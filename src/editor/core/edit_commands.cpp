/*
 * Carries out the edit, selection and area commands of the menus, mostly by pushing an undo step
 * and calling the selection, undo or area functions. The two map-wide corrections do their work
 * here, hex by hex, and push no undo step. install_edit_commands binds the handlers to their menu
 * item names and puts edit_menu_facts behind the menu facts hook already present;
 * remove_edit_commands reverses both, and a flag keeps the pair balanced.
 */
#include "editor/core/edit_commands.hpp"

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>

#include "editor/core/area_edit.hpp"
#include "editor/core/edit_state.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/editor_view_state.hpp"
#include "editor/core/selection.hpp"
#include "editor/core/undo.hpp"
#include "render/map_view.hpp"
#include "sim/grass.hpp"
#include "sim/sight.hpp"
#include "sim/terrain_heights.hpp"
#include "world/hex_geometry.hpp"

namespace vnta::editor {

namespace {

// Bit 0 of a hex's selection byte is the selection itself, so the other bits are masked off before
// the test.
void set_unreachable(uint8_t mark) {
    for_each_hex_xy([mark](int32_t, int32_t, thex& h) {
        if (h.selection & 1) h.unreachable_mark = mark;
    });
}

// Node offsets of directions 0 to 5 around a hex's centre node; 6 is the centre node itself.
void clear_node_grass(int32_t x, int32_t y, std::initializer_list<int32_t> directions) {
    int32_t cx = 0, cy = 0;
    hex_to_node(x, y, cx, cy);
    for (const int32_t d : directions) {
        const int32_t nx = cx + hex_dx[static_cast<size_t>(d)], ny = cy + hex_dy[static_cast<size_t>(d)];
        tnode* n = ground_node(nx, ny);
        // Hexes at the map's edge can name nodes beyond the grid, which have nothing to clear.
        if (!n) continue;
        set_node_grass_amount(*n, 0);
        n->grass_flags = 1;  // grass kind 0, changed
        refresh_node_cell(nx, ny);
    }
}

// The menu facts hook found at installation, kept so that it still runs and can be put back on
// removal.
std::function<void(tmenufacts&)> chained_menu_facts;
bool commands_installed = false;

// The item names of the area commands by their tags.
constexpr std::array<const char*, 4> select_area_items = {"ISelectArea", "IAddAreaToSelection",
                                                          "ISubAreaFromSelection", "ICombineAreaWithSelection"};
constexpr std::array<const char*, 4> combine_area_items = {"IRedefineArea", "IAddSelectionToArea",
                                                           "ISubSelectionFromArea", "ICombineSelectionWithArea"};

}  // namespace

void IUndoClick() { undo_step(); }
void IRedoClick() { redo_step(); }

// The undo step is pushed before any hex changes, so that it can hold the selection as it was; the
// other selection commands keep the same order.
void ISelectAllClick() {
    push_selection_undo("Select All");
    select_all_hexes(selection_add);
}

void ISelectNoneClick() {
    push_selection_undo("Select None");
    select_all_hexes(selection_subtract);
}

void IInvertSelectionClick() {
    push_selection_undo("Invert Selection");
    select_all_hexes(selection_toggle);
}

// Changes only whether the selection is drawn; the selected hexes stay selected, so no undo step
// is needed.
void IHideSelectionClick() {
    editor_view_state.selection_shown = !editor_view_state.selection_shown;
    request_editor_overlay_redraw();
}

void IExpandSelectionClick() {
    push_selection_undo("Expand Selection");
    expand_selection();
}

void IContractSelectionClick() {
    push_selection_undo("Contract Selection");
    contract_selection();
}

void ISetUnreachableClick() { set_unreachable(1); }
void IUnsetUnreachableClick() { set_unreachable(0); }

// The tag is passed on unchanged as the selection mode, so the menu tags and the mode constants
// must keep the same numbering.
void ISelectAreaClick(int32_t tag) {
    if (tag < selection_replace || tag > selection_toggle) return;
    select_area_into_selection(tag);
}

void ICombineWithAreaClick(int32_t tag) {
    // The area is checked here as well so that the page is not refreshed when there is no current
    // area to change.
    if (tag < selection_replace || tag > selection_toggle || !area_by_number(active_area)) return;
    combine_selection_with_area(tag);
    call_entry(editor_entries.refresh_area_page);
}

void IApplyTerraformingClick() {
    push_edit_undo("Apply Terraforming");
    refresh_after_height_edit();
}

void IWinCorrWaterClick() { correct_water_and_terrain(); }
void IWinBorderGrassClick() { remove_border_grass(); }

void correct_water_and_terrain() {
    // Decided once, before the loop, so that one rule holds for the whole map: with nothing
    // selected every hex is corrected.
    const bool only_selected = scan_hex_selection().some_selected;
    const int32_t deep = edit_state.deep_water_depth;
    for_each_hex_xy([only_selected, deep](int32_t, int32_t, thex& h) {
        if (only_selected && !(h.selection & 1)) return;
        // Drying comes before the ground type is chosen: height 10 with water 6 gets level 0 and
        // keeps its type. With a deep-water depth of 8, height 10 and water 19 give a depth of 9
        // and type 4, while water 18 gives exactly 8 and type 5. Water level with the ground
        // changes nothing.
        if (h.water_level < h.height) h.water_level = 0;
        if (h.height < h.water_level) h.ground_type = h.water_level - h.height > deep ? 4 : 5;
    });
    update_terrain_heights();
    request_view_redraw();
}

void remove_border_grass() {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    // The tests are independent, because a corner hex lies on two edges: the first hex of the
    // first row loses the nodes 0, 1, 6 and also 5, 4, 6. Clearing a shared node twice gives the
    // same result. The first and last columns are looked up per row, so rows may start and end at
    // different columns.
    for_each_hex_xy([m](int32_t x, int32_t y, thex&) {
        const size_t row = static_cast<size_t>(y);
        if (y == m->first_hex_row) {
            clear_node_grass(x, y, {0, 1, 6});
            clear_node_grass(x + 1, y + 1, {0, 1, 6});
        }
        if (y == m->last_hex_row) clear_node_grass(x, y, {3, 2, 6});
        if (x == m->hex_first_col[row]) clear_node_grass(x, y, {5, 4, 6});
        if (x == m->hex_last_col[row]) clear_node_grass(x, y, {1, 2, 6});
    });
}

void edit_menu_facts(tmenufacts& facts) {
    facts.undo_step = newest_undo_caption();
    facts.redo_step = newest_redo_caption();
    facts.selection_drawn = editor_view_state.selection_shown;
    facts.area_count = area_count;
    facts.area_current = area_by_number(active_area) != nullptr;
    // Both start false and can both end true when some areas are shown and others hidden; without
    // areas both stay false.
    facts.some_area_hidden = facts.some_area_shown = false;
    for (int32_t n = 1; n <= area_count; ++n) {
        const tarea* a = area_by_number(n);
        if (!a) continue;
        (a->visible ? facts.some_area_shown : facts.some_area_hidden) = true;
    }
    // These two go the other way, from the facts into the edit state, so they must be filled in
    // before this function runs.
    edit_state.some_selected = facts.some_selected;
    edit_state.all_selected = facts.all_selected;
}

void install_edit_commands() {
    // A second installation would save the hook below as its own predecessor, and it would then
    // call itself without end.
    if (commands_installed) return;
    commands_installed = true;
    register_editor_command("IUndo", IUndoClick);
    register_editor_command("IRedo", IRedoClick);
    register_editor_command("ISelectAll", ISelectAllClick);
    register_editor_command("ISelectNone", ISelectNoneClick);
    register_editor_command("ISelectInvert", IInvertSelectionClick);
    register_editor_command("ISelectHide", IHideSelectionClick);
    register_editor_command("ISelectExpand", IExpandSelectionClick);
    register_editor_command("ISelectContract", IContractSelectionClick);
    register_editor_command("ISetUnreachable", ISetUnreachableClick);
    register_editor_command("ISetReachable", IUnsetUnreachableClick);
    // Tags count from 1 and the name tables from 0, so tag 2 registers "IAddAreaToSelection" and
    // "IAddSelectionToArea".
    for (int32_t tag = 1; tag <= 4; ++tag) {
        register_editor_command(select_area_items[static_cast<size_t>(tag - 1)], [tag] { ISelectAreaClick(tag); });
        register_editor_command(combine_area_items[static_cast<size_t>(tag - 1)], [tag] { ICombineWithAreaClick(tag); });
    }
    register_editor_command("IApplyTerraforming", IApplyTerraformingClick);
    register_editor_command("ICorrectWater", IWinCorrWaterClick);
    register_editor_command("IRemoveBorderGrass", IWinBorderGrassClick);
    editor_entries.layer_switches_changed = apply_layer_visibility;
    chained_menu_facts = std::move(editor_entries.menu_facts);
    editor_entries.menu_facts = [](tmenufacts& facts) {
        // The earlier hook runs first, so where both set a fact the value from edit_menu_facts
        // stands.
        if (chained_menu_facts) chained_menu_facts(facts);
        edit_menu_facts(facts);
    };
}

void remove_edit_commands() {
    if (!commands_installed) return;
    commands_installed = false;
    // This list has to match the names registered above; a name left out would keep its command
    // after removal.
    for (const char* name : {"IUndo", "IRedo", "ISelectAll", "ISelectNone", "ISelectInvert", "ISelectHide",
                             "ISelectExpand", "ISelectContract", "ISetUnreachable", "ISetReachable",
                             "IApplyTerraforming", "ICorrectWater", "IRemoveBorderGrass"})
        register_editor_command(name, nullptr);
    for (size_t k = 0; k < 4; ++k) {
        register_editor_command(select_area_items[k], nullptr);
        register_editor_command(combine_area_items[k], nullptr);
    }
    editor_entries.layer_switches_changed = nullptr;
    editor_entries.menu_facts = std::move(chained_menu_facts);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    chained_menu_facts = nullptr;
}

}  // namespace vnta::editor
