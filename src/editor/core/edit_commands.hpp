#pragma once
// The main window's commands of the menus "&Edit", "&Selection", "&Areas" and the three map-wide
// corrections of "M&odify", by the names of the main window's handlers. They are thin over the
// edit state, the selection, undo and the areas; each is registered as its menu item's command
// (the main window refreshes the menus after every command). The Areas menu's create, delete, show
// all and hide all items press the areas page's buttons and are registered by the page.
// Main thread only.
#include <cstdint>

#include "editor/core/editor_menus.hpp"

namespace vnta::editor {

void IUndoClick();
void IRedoClick();
void ISelectAllClick();        // "Select All"
void ISelectNoneClick();       // "Select None"
void IInvertSelectionClick();  // "Invert Selection"
void IHideSelectionClick();    // the selection drawn or not
void IExpandSelectionClick();  // "Expand Selection"
void IContractSelectionClick();  // "Contract Selection"
void ISetUnreachableClick();   // the unreachable mark of every selected hex set, no undo step
void IUnsetUnreachableClick();  // ... cleared
// Tag 1 "&Select Area", 2 "&Add Area to Selection", 3 "&Sub Area from Selection", 4 "C&ombine Area
// with Selection": the current area into the selection in that mode.
void ISelectAreaClick(int32_t tag);
// Tag 1 "&Redefine Area", 2 "Add S&election to Area", 3 "S&ub Selection from Area", 4 "C&ombine
// Selection with Area": the selection into the current area; then the areas page refreshed.
void ICombineWithAreaClick(int32_t tag);
void IApplyTerraformingClick();  // the heights step "Apply Terraforming", then the terraforming
void IWinCorrWaterClick();       // correct_water_and_terrain
void IWinBorderGrassClick();     // remove_border_grass

// Every hex of the map, or only the selected ones when some is selected: water below the ground
// goes (level 0); a hex under water becomes ground type 4 when the water is deeper than the edit
// state's deep-water depth, else 5. Then the terrain tables and a view redraw. No undo step.
void correct_water_and_terrain();
// Clears the grass of the ground-grid nodes along the map's outer edge: of each hex of the first
// row its nodes in directions 0, 1 and the centre and those of its neighbour one column right and
// one row down; of the last row 3, 2 and the centre; of the first hex of every row 5, 4 and the
// centre; of the last hex of every row 1, 2 and the centre. A cleared node gets grass kind and
// amount 0 and its changed bit, and its grass is redrawn; nodes outside the grid are skipped.
// No undo step.
void remove_border_grass();

// What the menus read of the edit state: the undo and redo steps' names, whether the selection is
// drawn, the areas; and the selection facts kept into the edit state.
void edit_menu_facts(tmenufacts& facts);

// Registers the commands above as their menu items' commands and installs the edit state's
// entries (the layer switches, the menu facts, chained after what is installed); the main window
// calls it when it is made. The removal takes them out again.
void install_edit_commands();
void remove_edit_commands();

}  // namespace vnta::editor
