#pragma once
// Script-visible mission state that the reset before a run sets (the values behind engine
// variables such as `dialogue_skipped` and `mission_result`, the per-side multiplayer scores and
// the four timed hint lines). The engine-variable table that reads and writes them by number, and
// the built-ins that change them, come with their own parts of the script runtime. Main thread
// only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "zuve/script_value.hpp"
#include "world/unit_record.hpp"

namespace vnta {

extern int32_t end_of_mission;              // 0 while the mission runs
extern std::array<int32_t, 9> multi_scores;  // sides 1 to 8 (index 0 unused)
extern bool mp_with_score;
extern bool stop_action;
extern bool ingame_video;
extern bool interface_hidden;
extern bool hide_interface_automaticaly;
// Arrival prediction of crates and people is on; the engine variable `disable_prediction` reads
// its inverse.
extern bool arrival_prediction;
extern bool enable_human_prediction;
extern bool dialogue_skipped;
extern int32_t stored_tick;
// Index into the game tick's speed table game_speed_tps (0 to 7).
extern int32_t game_speed;
extern ZuveValueHolder mission_result;
extern ZuveValueHolder gained_medals;
extern ZuveValueHolder missing_medals;
extern ZuveValueHolder debug_strings;
extern ZuveValueHolder display_strings;
// Remaining display ticks of the four timed hint lines, and their texts.
extern std::array<int32_t, 4> hint_line_ticks;
extern std::array<std::string, 4> hint_line_texts;
// Where the on-screen hint lines are shown (the game screen installs it): line 0 to 3, shown or
// not, and its text.
extern std::function<void(int32_t line, bool shown, const std::string& text)> hint_line_hook;
// Once per script tick: a line with ticks left counts one down and is shown (white), the others
// are hidden.
void refresh_hint_lines();

// The creation parameters that the uc_, hc_, vc_ and bc_ engine variables show: the common head
// (copied to the head of each request when a unit is created) and the three requests.
extern tunitcreate uc_request;
extern thumancreate hc_request;
extern tvehiclecreate vc_request;
extern tbuildingcreate bc_request;

// The creation requests back to the values of InitUc, InitHc, InitVc and InitBc.
void init_unit_create_defaults();
void init_human_create_defaults();
void init_vehicle_create_defaults();
void init_building_create_defaults();

}  // namespace vnta
