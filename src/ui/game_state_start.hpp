#pragma once
// The start values of the game state, at the top of the engine beside the start-up.
namespace vnta {

// Gives the game-state tables their start values (the values before the first game) by calling
// each owner's own start-values function in a fixed order: the unit table, the environment
// objects, the bases, the battle flags, the side tables, side_fog, the map marks, the mission
// state (which installs the language texts' campaign hook), then the game session and the view
// scrolling. The programs call it first thing at
// start-up; the start values are also the tables' initial values, and calling it again resets them.
void init_game_state();

}  // namespace vnta
