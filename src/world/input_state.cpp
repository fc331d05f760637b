/*
 * Holds the map pointer's shared state at its rest values, with two ways back to them:
 * cancel_command ends the current mode and placement, while init_input_state clears the wider
 * interface state.
 */
#include "world/input_state.hpp"

namespace vnta {

uint8_t input_mode = input_mode_normal;
uint8_t pending_target_kind = 0;
tghoststate ghost_state;
std::array<tghostlabextra, 2> ghost_lab_extras{};
bool ghost_exit_free = false;
int32_t face_pointer_unit = -1;
bool mouse_off_map = false;
tpointerstate pointer_state;
tmappointerhooks map_pointer_hooks;
void (*pointer_overlay_hook)() = nullptr;
tfactorychoices factory_choices;
std::vector<tformationentry> formation;
std::vector<std::array<int32_t, 2>> formation_markers;

// pending_target_kind and the formation list keep their old contents, so they mean something only
// while input_mode says so.
void cancel_command() {
    input_mode = input_mode_normal;
    ghost_state.state = 0;
    placement_cursor.shown = false;
}

std::array<ttaskpathitem, task_path_max + 1> task_path{};
int32_t task_path_count = 0;
int32_t task_path_own_count = 0;

// The hooks are left alone, so whatever was installed keeps working after a reset.
void init_input_state() {
    input_mode = input_mode_normal;
    pending_target_kind = 0;
    ghost_state = tghoststate{};
    ghost_lab_extras = {};
    ghost_exit_free = false;
    face_pointer_unit = -1;
    mouse_off_map = false;
    pointer_state = tpointerstate{};
    formation.clear();
    formation_markers.clear();
    factory_choices = tfactorychoices{};
    task_path = {};
    task_path_count = 0;
    task_path_own_count = 0;
}

}  // namespace vnta
