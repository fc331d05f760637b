/*
 * Defines the mission state and the four creation requests as plain shared globals with their
 * start values, and the functions that change them in bulk. The hint lines are counted down and
 * pushed to the screen through a hook, one call per tick. Each init function writes into its own
 * request in place, so a field it does not name keeps whatever was there before.
 */
#include "zuve/mission_variables.hpp"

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
        // Taken before the countdown, so a line set to 1 is still shown in this call and hidden in
        // the next: n ticks give n showings.
        const bool shown = hint_line_ticks[k] > 0;
        if (shown) --hint_line_ticks[k];
        // The hook hears of all four lines on every call, hidden ones with an empty text; without
        // a hook the ticks still run down.
        if (hint_line_hook) hint_line_hook(static_cast<int32_t>(k), shown, shown ? "^FFFFFF" + hint_line_texts[k] : std::string());
    }
}

// Scripts have no identifier among the creation parameters: their units are made without one.
void init_unit_create_defaults() {
    // Only the common head is reset here; the type-specific fields belong to the three functions
    // below.
    uc_request.id = 0;
    uc_request.ident.clear();
    uc_request.place = 0;
    uc_request.x = -1;
    uc_request.y = -1;
    uc_request.dir = 0;
    uc_request.side = 1;
    uc_request.nation = 1;
    uc_request.hp = 1000;
}

// The importance, the face number and the aggressivity keep their values.
void init_human_create_defaults() {
    hc_request.name.clear();
    hc_request.sex = 1;
    hc_request.class_ = 1;
    hc_request.attributes = {10, 10};
    hc_request.base_skills = {};
    hc_request.skill_extra = {};
    hc_request.experience = 0;
    hc_request.last_mission = 0;
    hc_request.vehicle = nullptr;
    hc_request.gallery.clear();
    hc_request.crawl = 0;
    hc_request.speaker = 64;
    hc_request.face_seed = 0;
}

void init_vehicle_create_defaults() {
    vc_request.chassis = 1;
    vc_request.engine = 1;
    vc_request.control = 1;
    vc_request.weapon = 1;
    vc_request.driver = nullptr;
    vc_request.fuel = 100;
}

// The tread flag is the reset's to set, not InitBc's.
void init_building_create_defaults() {
    bc_request.btype = 1;
    bc_request.level = 0;
    bc_request.base = -1;
    bc_request.builder = nullptr;
    bc_request.kind1 = 1;
    bc_request.kind2 = 1;
}

}  // namespace vnta
