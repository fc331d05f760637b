/*
 * Defines the shared mission, script and display state at its starting values, along with the
 * countdown that shows and clears the hint lines.
 */
#include "script/mission_variables.hpp"

namespace vnta {

int32_t end_of_mission = 0;
std::array<int32_t, 9> multi_scores{};
bool mp_with_score = false;
bool stop_action = false;
bool ingame_video = false;
bool interface_hidden = false;
bool hide_interface_automaticaly = true;
bool arrival_prediction = true;
bool enable_human_prediction = false;
bool dialogue_skipped = false;
int32_t stored_tick = 0;
int32_t game_speed = 4;
ZuveValueHolder mission_result;
ZuveValueHolder gained_medals;
ZuveValueHolder missing_medals;
ZuveValueHolder debug_strings;
ZuveValueHolder display_strings;
std::array<int32_t, 4> hint_line_ticks{};
std::array<std::string, 4> hint_line_texts;
std::function<void(int32_t, bool, const std::string&)> hint_line_hook;
tunitcreate uc_request;
thumancreate hc_request;
tvehiclecreate vc_request;
tbuildingcreate bc_request;

void refresh_hint_lines() {
    for (size_t k = 0; k < hint_line_ticks.size(); ++k) {
        // The state is taken before the count drops, so a line set to 2 ticks is shown on two
        // calls and gets an empty text on the third. Hidden lines are reported too, on each call.
        const bool shown = hint_line_ticks[k] > 0;
        if (shown) --hint_line_ticks[k];
        if (hint_line_hook) hint_line_hook(static_cast<int32_t>(k), shown, shown ? "^FFFFFF" + hint_line_texts[k] : std::string());
    }
}

}  // namespace vnta
