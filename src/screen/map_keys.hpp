#pragma once
// The in-game keys of the map: the command keys of the command icons (a button of the command
// panel or its hot key arrives as command_key_code of the icon) turned into orders or into a
// command waiting for its target, the formation held with Alt, and the general keys (groups,
// selection history, scrolling, the next idle unit). Also the construction panel's choice lists
// (world/input_state.hpp, factory_choices). The core's game_key_down and game_key_up reach these
// through presentation_hooks.map_key_down and map_key_up. Local to this machine; the world hears
// of it only through the orders. Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// The key code of a command icon: 0xBB00 + the icon's code.
constexpr uint16_t command_key_code(int32_t icon) { return static_cast<uint16_t>(0xBB00 + (icon & 0xFF)); }
constexpr bool is_command_key(uint16_t key) { return (key & 0xFF00) == 0xBB00; }

// A key down of the in-game screen (virtual key or command key, modifier bits 1 Shift, 2 Alt,
// 4 Ctrl); true when the key was used.
bool game_screen_key_down(uint16_t key, uint32_t shift);
// A key up: an arrow stops its axis of the scrolling; the release of Alt ends the formation.
bool game_screen_key_up(uint16_t key, uint32_t shift);

// The construction panel for a unit: a workshop or factory not shown yet gets its four lists
// from the vehicle definitions its nation, the side's research and its extensions allow; a bunker
// or turret its weapon list; any other unit (or none) leaves the panel without a building.
void build_construction_lists(pjednotka unit);
// The definitions at the chosen positions become the panel's design.
void apply_construction_choice();

// Installs the keys into the presentation hooks and the construction lists into the
// selection's hooks; the panel is emptied at every game start and close. The game's start-up
// calls it.
void install_map_keys();
void clear_map_keys();

}  // namespace vnta
