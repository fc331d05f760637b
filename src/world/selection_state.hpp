#pragma once
// The player's selection as the panels see it. Main thread only.
#include "world/unit_record.hpp"

namespace vnta {

// The unit shown in the panels and first in every player order; nil when nothing is selected.
extern pjednotka info_unit;
// The unit selected while no other was; also holds a clicked enemy or neutral unit.
extern pjednotka main_selected_unit;
// Raised when a selection changes under the player (a unit getting into or out of a vehicle);
// the in-game screen rebuilds its selection display and clears it.
extern bool selection_changed;
// The number of units the player has selected.
extern int32_t selection_count;
// The unit that carries out the command icons' orders, chosen with the icons; nil when none.
extern pjednotka command_unit;
// The teleport or artefact chosen for the pending command of the map pointer (0 none).
extern int32_t pending_command_choice;

// The start values of command_unit (none), selection_changed (clear) and pending_command_choice
// (none) (init_game_state).
void init_selection_state();

}  // namespace vnta
