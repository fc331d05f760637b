#pragma once
// The in-game screen's numbered commands (its toolbar, pause, selection and log buttons, the
// in-game menu's result, the keys below, the multiplayer waiting dialog and the game-over
// dialogs) and its keys: the screen's own keys (log, chat, speed, Tab, pause, load and save,
// restart, menu) and the rest passed to the core's game_key_down. Also the Tab selection, the
// speed bar's change handler and the change handler of the command panel's factory combo boxes.
// TGameScreen::Command, KeyDown and KeyUp are defined here. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace vnta {

class TDXForm;

// The forms and services the commands open, each reached through a hook until the form is built
// (an empty hook: nothing is shown, the command does nothing more). Results are ModalResult
// values (485 OK).
struct tgamescreenforms {
    // The load form in load or save mode: its ModalResult and the chosen name.
    std::function<int32_t(bool save_mode, std::string& name)> load_form;
    // The in-game menu form (TMenuFile): its ModalResult, passed back as a command.
    std::function<int32_t()> menu_form;
    std::function<void()> review_form;          // TReview: cleared, filled, groups kept
    std::function<void()> objectives_dialog;    // the mission objectives
    std::function<void()> diplomacy_form;       // prepared, shown and closed
    std::function<void()> reset_diplomacy_player;  // the diplomacy form's selected player := -1
    std::function<void()> options_form;         // TOptiony
    std::function<void()> help_form;            // THelpForm
    std::function<void()> chat_form;            // multiplayer chat
    // The chat form (class TChatForm) when there is one: the frame hook closes it at the end of a
    // multiplayer game.
    std::function<TDXForm*()> in_game_chat_form;
    std::function<void()> allow_waiting_dialog;  // the multiplayer waiting dialog may show again
    // League games: whether one runs, and the answer to the result sent ("OK" when accepted).
    std::function<bool()> league_game;
    std::function<std::string(int32_t result)> send_league_result;
    std::function<void()> toggle_minimap_video_pause;
    // Multiplayer: the session's pause and resume requests and the session's key hook.
    std::function<void()> mp_pause;
    std::function<void()> mp_unpause;
    std::function<void(uint16_t key, uint8_t shift)> mp_key_hook;
    // The interface sound of the menu-like commands.
    std::function<void()> interface_sound;
    // The preview screenshot of the in-game menu: the file written, empty when none.
    std::function<std::string()> preview_screenshot;
    // The message log panel shown or toggled (the screen's LogFrom when there is one).
    std::function<void(bool toggle)> show_log;
    // The question or notice with its answers: the index chosen, -2 for Escape.
    std::function<int32_t(int32_t text, bool yes_no)> query;
};
extern tgamescreenforms game_screen_forms;
// The defaults: the session's pause, resume and key hook, the interface sound, the preview
// screenshot, LogFrom and the query dialog; every form empty.
tgamescreenforms default_game_screen_forms();
// The screen's questions without a window to answer them in (the headless game): each takes its
// default answer through platform::ask_query, "No" for a yes/no question and "OK" for a notice.
void use_plain_game_screen_questions();

// The speed bar's position, 1..7 (4 normal speed). The bar's control sets it through
// set_speed_bar_position.
extern int32_t speed_bar_position;
// Clamps to 1..7 and calls speed_bar_changed when the position changed.
void set_speed_bar_position(int32_t position);
// game_speed := the position, when it is 1..7, the game is not multiplayer, game_speed is not 0
// or the position above 1, and the first tick has run.
void speed_bar_changed();

// Tab: the next own person on the map after the info unit (with Shift of the info unit's class);
// with Ctrl the next selected own unit of any kind, clicked with Ctrl.
void select_next_unit(uint8_t modifiers);

// A factory combo box (tag 1..5) chose its item: the choice of that list, the panel's design and
// the command panel's redraw.
void factory_combo_changed(int32_t tag, int32_t item_index);
// Raised when the command panel is to be rebuilt; the panel clears it.
extern bool command_panel_dirty;

// A save or load name from the forms is a plain file name: no separator, no drive, not "." or
// "..", not empty.
bool plain_save_name(const std::string& name);

}  // namespace vnta
