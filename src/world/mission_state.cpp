/*
 * Holds the mission globals and installs a hook that reads mission_campaign at each call, so later
 * campaign changes need no new init_mission_state call.
 */
#include "world/mission_state.hpp"

#include "base/language_texts.hpp"

namespace vnta {

uint8_t mission_campaign = 0;
uint8_t mission_number = 0;
std::string mission_path;
TUnicodeStringList mission_texts;
bool saved_and_loaded = false;
bool restart_save_available = false;

namespace {
int32_t running_mission_campaign() { return mission_campaign; }
}  // namespace

void init_mission_state() { lang_campaign_hook = &running_mission_campaign; }

}  // namespace vnta
