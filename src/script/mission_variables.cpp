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
tunitcreate uc_request;
thumancreate hc_request;
tvehiclecreate vc_request;
tbuildingcreate bc_request;

}  // namespace vnta
