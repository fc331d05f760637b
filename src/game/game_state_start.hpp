#pragma once
// The start values of the game state, at the top of the engine beside the start-up.
namespace vnta {

// Gives the game-state tables their start values (the values before the first game) by calling
// each owner's own start-values function in a fixed order: the unit table (with the scratch
// records), the environment objects, the bases, the battle flags, the command unit, the side
// tables, side_fog, the map marks, the game options and the paused game speed, the mission state
// (which installs the language texts' campaign hook), the game session, the synchronisation check, the view scrolling, the
// effect options and the building-placement cursor. The programs call it first thing at
// start-up; the start values are also the tables' initial values, and calling it again resets them.
void init_game_state();

}  // namespace vnta
