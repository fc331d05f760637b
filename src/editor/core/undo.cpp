/*
 * Moves whole-layer snapshots between two stacks whose newest step is at the back. A push function
 * captures the layer as it stands, so it has to run before the edit changes anything. Undo and
 * redo pop a step, capture the same layer for the opposite stack, write the popped snapshot back
 * and then refresh what depends on it. The step's kind selects the layer in all three stages, so a
 * new kind needs a case in each switch or it is handled by the default.
 */
#include "editor/core/undo.hpp"

#include "editor/core/edit_state.hpp"
#include "editor/core/editor_entries.hpp"
#include "render/map_view.hpp"
#include "sim/terrain_heights.hpp"
#include "world/local_fog.hpp"

namespace vnta::editor {

namespace {

// A step of the kind with a snapshot of the current state.
tundostep snapshot_step(std::string_view caption, int32_t kind) {
    tundostep step;
    step.caption = std::string(caption.substr(0, undo_caption_length));
    step.kind = kind;
    switch (kind) {
        case undo_heights: snapshot_heights(step.mask); break;
        case undo_ground_types: snapshot_ground_types(step.mask); break;
        case undo_grass: snapshot_grass(step.grass); break;
        default: snapshot_selection(step.mask); break;
    }
    return step;
}

// The cases must mirror those of snapshot_step: only the member filled there for this kind holds
// data, and the other one is still default-constructed.
void restore(const tundostep& step) {
    switch (step.kind) {
        case undo_heights: restore_heights(step.mask); break;
        case undo_ground_types: restore_ground_types(step.mask); break;
        case undo_grass: restore_grass(step.grass); break;
        default: restore_selection(step.mask); break;
    }
}

void refresh_kind(int32_t kind) {
    switch (kind) {
        case undo_selection: mirror_selection_to_nodes(); break;
        case undo_grass: editor_refresh_after_edit(); break;
        default: refresh_after_terrain_edit(); break;
    }
}

void record(tundostep step, bool clear_redo) {
    auto& undo = edit_state.undo_list;
    undo.push_back(std::move(step));
    if (clear_redo) edit_state.redo_list.clear();
    // Drops the oldest steps from the front; with 21 steps, end - 20 is the second one, so exactly
    // one goes. The size test also keeps that subtraction inside the list.
    if (undo.size() > undo_steps_kept) undo.erase(undo.begin(), undo.end() - undo_steps_kept);
}

}  // namespace

void push_selection_undo(std::string_view caption, bool clear_redo) {
    record(snapshot_step(caption, undo_selection), clear_redo);
}
void push_edit_undo(std::string_view caption, bool clear_redo) {
    record(snapshot_step(caption, undo_heights), clear_redo);
}
void push_terrain_undo(std::string_view caption, bool clear_redo) {
    record(snapshot_step(caption, undo_ground_types), clear_redo);
}
void push_grass_undo(std::string_view caption, bool clear_redo) {
    record(snapshot_step(caption, undo_grass), clear_redo);
}

void undo_step() {
    auto& undo = edit_state.undo_list;
    if (undo.empty()) return;
    tundostep step = std::move(undo.back());
    undo.pop_back();
    // The snapshot has to come before the restore, or the redo step would hold the restored state
    // and redo would change nothing.
    edit_state.redo_list.push_back(snapshot_step(step.caption, step.kind));
    restore(step);
    refresh_kind(step.kind);
}

void redo_step() {
    auto& redo = edit_state.redo_list;
    if (redo.empty()) return;
    tundostep step = std::move(redo.back());
    redo.pop_back();
    // Passing false keeps the remaining redo steps, so several redos can follow one another.
    record(snapshot_step(step.caption, step.kind), false);
    restore(step);
    refresh_kind(step.kind);
}

std::optional<std::string> newest_undo_caption() {
    if (edit_state.undo_list.empty()) return std::nullopt;
    return edit_state.undo_list.back().caption;
}

std::optional<std::string> newest_redo_caption() {
    if (edit_state.redo_list.empty()) return std::nullopt;
    return edit_state.redo_list.back().caption;
}

void clear_undo_lists() {
    edit_state.undo_list.clear();
    edit_state.redo_list.clear();
}

void editor_refresh_after_edit() {
    request_view_redraw();
    save_grass_state();
    call_entry(editor_entries.after_edit);
}

void refresh_after_height_edit() {
    if (editor_entries.update_terrain)
        editor_entries.update_terrain();
    else
        update_terrain_heights();
    request_view_redraw();
    call_entry(editor_entries.after_edit);
}

void refresh_after_terrain_edit() {
    update_terrain_heights();
    request_view_redraw();
    call_entry(editor_entries.after_edit);
}

}  // namespace vnta::editor
