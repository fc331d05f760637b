#pragma once
// The running mission as the rest of the engine reads it. Main thread only.
#include <cstdint>
#include <string>

#include "base/language_texts.hpp"  // camp_names
#include "base/unicode_string_list.hpp"

namespace vnta {

// The campaign of the loaded mission: 0 none (multiplayer), 1 "Am", 2 "Ar", 3 "Ru", 4 "Ap".
extern uint8_t mission_campaign;
// The number (1..20) of the running campaign mission; 0 when none is set.
extern uint8_t mission_number;
// The running mission's folder name, as the mission loader was given it (e.g. "__Am\\05_cont").
extern std::string mission_path;
// The mission's text list: wide lines in which a key line "| " + key is followed by its text,
// and the script's speech, question and medal blocks.
extern TUnicodeStringList mission_texts;
// The game was saved and loaded since the mission started.
extern bool saved_and_loaded;
// A quick-restart save of this mission exists ("___tmp").
extern bool restart_save_available;
// A mission of a campaign runs (not a multiplayer game or a mission played on its own).
inline bool campaign_mission() { return mission_campaign != 0; }

// Installs the language texts' campaign hook (lang_campaign_hook), which names the running
// mission's campaign (init_game_state).
void init_mission_state();

}  // namespace vnta
