/*
 * Turns the script's mission result into an end state and then acts on that state.
 * check_mission_end reads the first list item as a code, asks the player after a loss or runs the
 * won-mission steps, and returns the state; end_mission switches on end_of_mission, which has to
 * hold that state by then. Both reach the screens through mission_end_hooks, where an unset hook
 * is skipped.
 */
#include "sim/mission_end.hpp"

#include "base/language_texts.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/mission_variables.hpp"
#include "world/mission_state.hpp"

namespace vnta {

bool show_reject_sequence = false;
bool player_won_demo = false;
tmissionendhooks mission_end_hooks;

namespace {

// Calling an empty std::function throws bad_function_call, so an unset hook has to be skipped
// here.
void call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

std::u16string lost_mission_message(const std::string& key) {
    std::u16string message;
    const int32_t at = mission_texts.IndexOf(u"| " + platform::ansi_to_wide(key));
    // A key found on the last line has no text after it; as with an unknown key, the message is
    // then a space and text 605.
    if (at >= 0 && at + 1 < mission_texts.Count()) message = mission_texts.GetString(at + 1);
    if (!message.empty() && message.back() != u'.') message += u'.';
    return message + u" " + get_lang_text(605);
}

int32_t check_mission_end() {
    const tzuvevalue& result = mission_result.v;
    if (result.type != zuve_list || result.word <= 0 || !result.payload.first) return 0;
    const tzuvelistitem* first = result.payload.first;
    const int32_t rc = get_var_int(first->value);
    if (rc == -1) {
        const std::string key = first->next ? var_to_text(first->next->value) : std::string();
        std::vector<std::u16string> lines{get_lang_text(596)};
        if (restart_save_available) lines.push_back(get_lang_text(595));
        lines.push_back(get_lang_text(590));
        lines.push_back(get_lang_text(592));
        const int32_t c = mission_end_hooks.query ? mission_end_hooks.query(lost_mission_message(key), lines) : 0;
        // Without a restart save, text 595 is missing from the lines, so each choice after the
        // first moves up by one to keep its state. Choice 1 is then text 590 and gives -(1 + 2) =
        // -3, the same as choice 2 with the save, -(2 + 1).
        return !restart_save_available && c > 0 ? -(c + 2) : -(c + 1);
    }
    if (rc != 1) return rc;
    call(mission_end_hooks.mission_won);
    const int32_t answer = mission_end_hooks.debrief ? mission_end_hooks.debrief() : 0;
    if (answer == 700) return -4;
    if (answer == 701 || answer == 702) return 4;
    return 1;
}

void end_mission() {
    const tmissionendhooks& h = mission_end_hooks;
    switch (end_of_mission) {
        case 1: call(h.hide_game_screen); break;
        case 2:
        case 3:
        case -4:
            call(h.hide_game_screen);
            // Both flags are set before the game closes and the menu shows, so they already hold
            // when those hooks run.
            if (end_of_mission == 2) show_reject_sequence = true;
            if (end_of_mission == 3) player_won_demo = true;
            call(h.close_game);
            call(h.show_menu);
            break;
        case 4:
            call(h.close_game);
            call(h.show_campaign_form);
            if (h.screen_command) h.screen_command(701);
            break;
        case -3:
        case -2:
        case -1:
            if (h.screen_command) h.screen_command(end_of_mission == -3 ? 590 : end_of_mission == -2 ? 595 : 596);
            break;
        default: break;
    }
}

}  // namespace vnta
