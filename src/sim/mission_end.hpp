#pragma once
// The end of a mission: the check that the game tick makes while the mission runs
// (check_mission_end, reading the script's `mission_result`) and the action on the end state it
// gives (end_mission). The questions, the debriefing, the campaign save of a won mission and the
// screens belong to higher layers and come through mission_end_hooks; without hooks (the server,
// the headless runner) nothing blocks: the lost-mission question answers its first line (end
// state -1) and the debriefing answers "go on" (end state 1). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vnta {

// Set by end_mission for end states 2 and 3: the campaign screen plays the reject sequence once,
// the outro screen shows the demo's "you won" picture.
extern bool show_reject_sequence;
extern bool player_won_demo;

struct tmissionendhooks {
    // The question after a lost mission: shows the message and the lines, returns the index of the
    // chosen line from 0.
    std::function<int32_t(const std::u16string& message, const std::vector<std::u16string>& lines)> query;
    // The campaign part of a won mission (the next campaign save, or the output file of a mission
    // played on its own).
    std::function<void()> mission_won;
    // The debriefing, shown modally; its modal result.
    std::function<int32_t()> debrief;
    // The screens: the game screen hidden, the menu screen shown, the campaign form shown with the
    // current campaign save, a command (the number of the chosen text line) to the game screen.
    std::function<void()> hide_game_screen;
    std::function<void()> show_menu;
    std::function<void()> show_campaign_form;
    std::function<void(int32_t command)> screen_command;
    // The end of the game (close_game).
    std::function<void()> close_game;
};
extern tmissionendhooks mission_end_hooks;

// The message of a lost mission: the line after "| " + key in mission_texts, a "." put behind it
// when it has none, then " " and language text 605.
std::u16string lost_mission_message(const std::string& key);

// The new end state from `mission_result` (0: the mission goes on): -1..-4 for the choice after a
// lost mission (-1 text 596, -2 text 595 offered only with a restart save, -3 text 590, -4 text
// 592), for a won mission (1) the campaign part and then the debriefing (700 gives -4, 701 and 702
// give 4, anything else 1), any other code as it is.
int32_t check_mission_end();
// Acts on end_of_mission (1, 2, 3 won; -4 back to the menu; 4 on to the campaign; -1..-3 a screen
// command 596, 595, 590; anything else nothing).
void end_mission();

}  // namespace vnta
