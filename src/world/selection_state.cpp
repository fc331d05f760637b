/*
 * Holds the selection variables; init_selection_state resets three and leaves info_unit,
 * main_selected_unit and selection_count as they are.
 */
#include "world/selection_state.hpp"

namespace vnta {

pjednotka info_unit = nullptr;
pjednotka main_selected_unit = nullptr;
bool selection_changed = false;
int32_t selection_count = 0;
pjednotka command_unit = nullptr;
int32_t pending_command_choice = 0;

void init_selection_state() {
    command_unit = nullptr;
    selection_changed = false;
    pending_command_choice = 0;
}

}  // namespace vnta
