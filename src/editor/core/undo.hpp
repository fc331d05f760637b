#pragma once
// The editor's undo and redo: every map edit first records a step with a snapshot of the layer it
// changes (heights, ground types, grass or the selection); undo restores the snapshot and keeps the
// state it replaced as a redo step, redo the other way round. The undo list keeps the 20 newest
// steps, the redo list is not limited. Both lists are emptied whenever the map is replaced, so no
// step writes one map's layers into another. The lists live in the edit state (edit_state.hpp).
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/core/selection.hpp"
#include "world/hex_mask.hpp"

namespace vnta::editor {

enum undo_kind : int32_t {
    undo_heights = 1,
    undo_ground_types = 2,
    undo_grass = 3,
    undo_selection = 6,
};
inline constexpr size_t undo_caption_length = 20;
inline constexpr size_t undo_steps_kept = 20;

struct tundostep {
    std::string caption;  // at most 20 characters, shown in the Undo and Redo items
    int32_t kind = undo_selection;
    thexmask mask;          // kinds 1, 2 and 6
    tgrasssnapshot grass;   // kind 3
};

// Record a step of kind 6, 1, 2 or 3 with a snapshot of the current state; the caption is cut to
// 20 characters. With clear_redo the redo list is emptied; then the undo list keeps its 20 newest.
void push_selection_undo(std::string_view caption, bool clear_redo = true);
void push_edit_undo(std::string_view caption, bool clear_redo = true);  // heights
void push_terrain_undo(std::string_view caption, bool clear_redo = true);  // ground types
void push_grass_undo(std::string_view caption, bool clear_redo = true);

// Undo the newest undo step / redo the newest redo step, then the refresh of its kind (the mirror of
// the selection, the grass refresh, or the terrain refresh for heights and ground types). Nothing
// when the list is empty.
void undo_step();
void redo_step();

// The captions of the steps undo and redo would take; nothing for an empty list.
std::optional<std::string> newest_undo_caption();
std::optional<std::string> newest_redo_caption();
// Both lists emptied: a new empty map, a mission, campaign or saved-game start, a resize.
void clear_undo_lists();

// The refreshes after an edit. Grass: a view redraw, the grass state saved, the after-edit hook.
void editor_refresh_after_edit();
// Heights: the map operations' terrain update (with terraforming; the terrain tables alone while
// they are not installed), a view redraw, the after-edit hook.
void refresh_after_height_edit();
// Ground types (and heights restored by undo): the terrain tables recomputed without terraforming
// (update_terrain_heights), a view redraw, the after-edit hook.
void refresh_after_terrain_edit();

}  // namespace vnta::editor
