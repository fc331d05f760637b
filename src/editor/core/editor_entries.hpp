#pragma once
// The entries through which the main window's start-up, timers, hooks and menus reach the parts of
// the editor that later work builds (the map view and its tools, the pages, test play, the mission
// files, the script modules, the tool windows). Each is empty until its owner installs it, and an
// empty entry does nothing (or answers as an editor without that part would). Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/core/editor_menus.hpp"

namespace vnta::editor {

struct teditorentries {
    // Start-up (TFEdMain.StartUp) and its timers.
    std::function<void()> prepare_view_bitmap;     // the map view's bitmap
    std::function<void()> init_develop_window;
    std::function<void()> init_remove_units;
    std::function<void()> create_module_lists;     // the script modules' and libraries' lists, emptied
    std::function<void()> check_face_seed;         // the mission's face seed made non-zero, silently
    std::function<void()> init_minimap_window;
    std::function<void()> layout_view_panel;
    std::function<void()> sync_scroll_bars;
    std::function<void()> fill_terrain_list;       // the hex-info panel's terrain list
    std::function<void()> fill_gallery_list;       // the face gallery window's list
    std::function<void()> prepare_pages;           // the bottom pages and the hex-info panel
    std::function<void()> create_preview_layers;   // the unit page's "Unit Layer" and "Vehicle Layer"
    // The new-mission wizard, shown modally; true when it was confirmed with "Load a map".
    std::function<bool()> run_wizard;
    // Test play's timer (13.106).
    std::function<void()> start_test_timer;
    std::function<void()> stop_test_timer;
    std::function<void()> resume_test_timer;
    std::function<void()> app_idle;                // one pass of test play while GameTimer runs
    // The view's switches of the layers after a layer command, and the grass tool's repeat (the
    // brush once more at the last mouse event's place, in the grass page's change mode).
    std::function<void()> layer_switches_changed;
    std::function<void()> grass_brush_repeat;
    // The engine's callbacks into the editor (game closed, mission loaded).
    std::function<void()> close_script_pages;
    std::function<void()> forget_debugger_thread;
    std::function<void()> refresh_area_page;
    std::function<void()> load_script_modules;
    // The mission file commands' steps that other parts own: the unit list page's refresh, and
    // the saves of the changed script modules and of the mission's colour profile into the
    // folder of a mission (its name below "Missions\").
    std::function<void()> refresh_unit_list;
    std::function<void(const std::string& mission)> save_script_modules;
    std::function<void(const std::string& mission)> save_mission_colors;
    // What the main window offers the editor's other parts, installed by it while it exists: the
    // refresh after a map edit or a file command (update_editor_menus), the new-map dialog's
    // before ("&Tools" disabled) and after (the mode menus), and the debugger's and the script
    // run's "continue the game", which enters test play (through enter_test_play, test play's own
    // entry).
    std::function<void()> after_edit;
    // The caption, the mission controls (UpdateMapControls) and the mode menus (UpdateModeMenu).
    std::function<void()> update_caption;
    std::function<void()> update_map_controls;
    std::function<void()> update_mode_menu;
    std::function<void()> new_map_before;
    std::function<void()> new_map_after;
    std::function<void()> continue_game;
    std::function<void()> enter_test_play;
    // The map operations': the terrain update after a height edit (editor_update_terrain,
    // with terraforming; while empty the terrain tables alone are recomputed), and the clipboard
    // that the move-selection tool copies the selection into (its top-left hex out, (-1, -1) when
    // nothing was copied), bulldozes and pastes with its origin at a hex.
    std::function<void()> update_terrain;
    std::function<void(int32_t& column, int32_t& row)> copy_selection_to_clipboard;
    std::function<void()> bulldoze_selection;
    std::function<void(int32_t column, int32_t row, bool write_terrain)> paste_clipboard;
    // The menu model's facts that later parts own: undo and redo steps, the selection's drawing,
    // the areas, the view switches. Each may fill what it knows into the facts.
    std::function<void(tmenufacts& facts)> menu_facts;
};
extern teditorentries editor_entries;

// Calls an entry when it is installed.
inline void call_entry(const std::function<void()>& entry) {
    if (entry) entry();
}

// The menu commands of later parts, by the item's object name ("ISave"); an item whose command is
// not registered does nothing.
void register_editor_command(std::string_view item_name, std::function<void()> command);
bool editor_command_registered(std::string_view item_name);
// Runs the item's command; false when none is registered.
bool run_editor_command(std::string_view item_name);
void clear_editor_commands();

}  // namespace vnta::editor
