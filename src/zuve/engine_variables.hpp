#pragma once
// The 77 engine variables: named values of the running game that scripts read and write like
// their own variables (the clock, the local side, the multiplayer set-up, the unit creation
// requests and the mission's switches). The lexer finds a name's number, the interpreter reads
// and writes by number. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zuve/script_value.hpp"

namespace vnta {

inline constexpr int32_t zuve_variable_count = 77;

// Entry n - 1 belongs to variable n.
extern const std::array<std::string_view, zuve_variable_count> zuve_variable_names;
extern const std::array<bool, zuve_variable_count> zuve_variable_read_only;

// The multiplayer set-up as the scripts see it; the session fills it (a game without a session
// sees the defaults).
struct ZuveMultiplayerSetup {
    int32_t game_type = 0;
    int32_t player_side = 0;
    int32_t player_team = 0;
    int32_t people = 0;
    std::vector<int32_t> nations;
    std::vector<std::vector<int32_t>> teams;  // the sides of every team in use, team order
    // Sides 1 to 8 at index 0 to 7; 0 for a side without a slot.
    std::array<int32_t, 8> side_teams{};
    std::array<int32_t, 8> side_nations{};
    std::array<int32_t, 8> side_positions{};
    std::array<int32_t, 8> side_player_counts{};
    std::array<std::string, 8> side_player_names;
};

// What the engine variables reach outside the core; every hook is optional.
struct ZuveEngineVariableHooks {
    std::function<ZuveMultiplayerSetup()> multiplayer_setup;
    // After `your_side` changed: the remembered fog objects are cleared, all units deselected
    // and the in-game panels refreshed.
    std::function<void()> local_side_changed;
};
extern ZuveEngineVariableHooks zuve_engine_variable_hooks;

// Mission switches that only the engine variables name (mp_selectmsg belongs to the order writers).
extern bool com_queue;
extern bool stop_talking;
extern bool end_the_mission_allowed;
extern uint8_t difficulty;
extern int16_t music_nat;
extern int16_t music_class;
extern bool autoenemy;  // 1 at start
extern bool godmode;
extern bool pause_music;

// The number 1 to 77 of a name (any letter case).
bool find_engine_variable(std::string_view name, int32_t& number);
bool engine_variable_read_only(int32_t number);
// `result` is released first and receives the variable's current value; numbers without a
// reading (10, 68 to 70, outside 1 to 77) give an empty value.
void GetSystemVariable(int32_t number, tzuvevalue& result);
// Stores a value; writes to read-only numbers are ignored.
void SetSystemVariable(int32_t number, const tzuvevalue& value);

}  // namespace vnta
