#pragma once
// The main window's menus as data: the menu bar (with its invisible "&Hidden" menu), the two popup
// menus whose items the script editor window copies, and the model of every item's check, enabled
// state, visibility and caption from the editor's state. The Qt window builds its menus from the
// table and only applies the model. Item names are the QAction object names.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/editor_state.hpp"

namespace vnta::editor {

enum class menu_entry_kind : uint8_t { item, separator, submenu };

struct tmenuentry {
    menu_entry_kind kind = menu_entry_kind::item;
    std::string name;          // the object name ("IOpen"); empty for a separator
    std::u16string caption;    // with "&" before the mnemonic
    std::string shortcut;      // in the form "Shift+Ctrl+S"; empty for none
    bool checkable = false;
    std::string radio_group;   // items of one group exclude each other; empty for none
    std::vector<tmenuentry> items;  // a submenu's items
};

// The top-level menus in order ("MFiles" ... "MHelp", then "MHidden", which is not shown).
const std::vector<tmenuentry>& editor_menu_bar();
// The popups "HEditMenuCommands" and "HEditMenuFile".
const std::vector<tmenuentry>& editor_popup_menus();

// The item names of the layer commands (1..7) and their visibility commands, and of the tool items
// (1..7; 0 for tools without an item).
std::string layer_item_name(int32_t layer);
std::string layer_visibility_item_name(int32_t layer);
std::string tool_item_name(int32_t tool);

// What the menu model reads besides the editor's state: the map, the undo lists, the areas, the
// windows and the view's switches. The defaults are those of an editor without a mission.
struct tmenufacts {
    bool mission_loaded = false;
    std::optional<std::string> undo_step;  // the name of the step Undo would undo
    std::optional<std::string> redo_step;
    bool some_selected = false;  // some hex of the map is selected
    bool all_selected = false;   // every hex of the map is selected
    bool selection_drawn = true;
    int32_t area_count = 0;
    bool area_current = false;
    bool some_area_hidden = false;
    bool some_area_shown = false;
    bool grass_filter_visible = false, configs_visible = false, develop_visible = false, zuve_visible = false,
         minimap_visible = false;
    bool grid_hidden = false;
    bool plain_ground_off = false;  // the ground image is shown
    bool zbuffer_view = false;
    bool show_all_occupied = false, show_all_working = false;
};

// The state of one item or menu as the model sets it; what is not set stays as it is.
struct tmenustate {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<std::u16string> caption;
};
using tmenumodel = std::map<std::string, tmenustate>;

// "&Undo " / "&Redo " and the step's name, the whole cut to 26 characters; the bare caption
// without a step.
std::u16string undo_caption(std::u16string_view head, const std::optional<std::string>& step);

// The mode menus (UpdateModeMenu): which menus show in which mode.
void mode_menu_model(const teditorstate& state, const tmenufacts& facts, tmenumodel& model);
// The commands that need a loaded mission (the menu part of UpdateMapControls).
void map_controls_model(const tmenufacts& facts, tmenumodel& model);
// The menu refresh (update_editor_menus): checks, captions and enabled states from the state.
void menu_refresh_model(const teditorstate& state, const tmenufacts& facts, tmenumodel& model);
// All three, in that order.
tmenumodel editor_menu_model(const teditorstate& state, const tmenufacts& facts);

}  // namespace vnta::editor
