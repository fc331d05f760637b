/*
 * Turns numbered commands and key presses into game actions. Keys that have a command call Command
 * with its number, and so does the in-game menu with its result, so buttons, menu and keys share
 * one path. Forms, questions and session requests go through the hooks in game_screen_forms, each
 * tested before it is called, while game starts and the end of a game go to the screen's own
 * methods. Keys not held back by KeyDown continue to the core's game_key_down. The speed position
 * is kept here and copied to game_speed under conditions, and the Tab search ends in an ordinary
 * unit click.
 */
#include "screen/game_screen_commands.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/language_texts.hpp"
#include "base/thread_error_slots.hpp"
#include "gfx/screenshots.hpp"
#include "net/session_client.hpp"
#include "platform/dialogs.hpp"
#include "platform/text_encoding.hpp"
#include "save/game_start.hpp"
#include "save/saved_game_writer.hpp"
#include "screen/game_screen.hpp"
#include "screen/map_keys.hpp"
#include "screen/map_pointer.hpp"
#include "sim/game_strings.hpp"
#include "sim/view_scroll.hpp"
#include "sound/game_sounds.hpp"
#include "ui/dialogs.hpp"
#include "ui/program_control.hpp"
#include "world/game_globals.hpp"
#include "world/input_state.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"
#include "world/selection_state.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_predicates.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

int32_t speed_bar_position = 4;
bool command_panel_dirty = false;

namespace {

void show_log_panel(bool toggle) {
    TGameScreen* screen = the_game_screen;
    if (!screen || !screen->LogFrom) return;
    // With toggle false the panel is shown whatever its state, so the log key can open it but not
    // close it.
    if (toggle && screen->LogFrom->Visible) screen->LogFrom->Hide();
    else screen->LogFrom->Show();
}

int32_t ask(int32_t text, bool yes_no) {
    return show_query_dialog(get_lang_text(text), yes_no ? answers_483_484 : answers_485, true);
}

// Without a window to click in, a question takes its default answer: "No" for a yes/no question
// (nothing is done that nobody asked for), "OK" for a notice.
int32_t ask_without_window(int32_t text, bool yes_no) {
    std::vector<std::u16string> answers;
    for (int32_t n : yes_no ? std::vector<int32_t>{483, 484} : std::vector<int32_t>{485}) answers.push_back(get_lang_text(n));
    // The last argument is an index into answers: 1 picks text 484 of the pair 483, 484, and 0
    // picks the single 485.
    return platform::ask_query(get_lang_text(text), u"Vantorra", answers, yes_no ? 1 : 0);
}

void sound() {
    if (game_screen_forms.interface_sound) game_screen_forms.interface_sound();
}

int32_t ask_forms(int32_t text, bool yes_no) {
    // Without a query hook the result is -2, the same as Escape. Callers go ahead only on 0, the
    // first answer, so a question that can't be asked counts as refused.
    return game_screen_forms.query ? game_screen_forms.query(text, yes_no) : -2;
}

void call(const std::function<void()>& f) {
    if (f) f();
}

void save_game(TGameScreen& screen) {
    if (!game_screen_forms.load_form) return;
    std::string name;
    if (game_screen_forms.load_form(true, name) != 485) return;
    bool written = false;
    // A rejected name leaves written false and so ends in the same notice, 623, as a failed write.
    // ScreenshotName is filled only while in_game_menu runs; a save started by key 113 passes an
    // empty one.
    if (plain_save_name(name)) written = WriteSaveGame(name, platform::utf16_to_utf8(screen.ScreenshotName));
    ask_forms(written ? 607 : 623, false);
}

void load_game(TGameScreen& screen) {
    if (!game_screen_forms.load_form) return;
    std::string name;
    // An empty name ends the command silently, before the check below would answer it with a
    // notice.
    if (game_screen_forms.load_form(false, name) != 485 || name.empty()) return;
    if (!plain_save_name(name)) {
        ask_forms(623, false);
        return;
    }
    screen.ChangeGame(3, name);
}

void exit_program() {
    if (ask_forms(601, true) != 0) return;
    if (game_screen_forms.league_game && game_screen_forms.league_game() && game_screen_forms.send_league_result) {
        const std::string answer = game_screen_forms.send_league_result(4);
        // A refused result is only recorded in the error slot; the exit goes on regardless.
        if (answer != "OK") thread_error_texts.set(ErrorSlot::window_procedure, "CLANBASE ERROR RETURNED: " + answer);
    }
    request_program_exit();
}

void in_game_menu(TGameScreen& screen) {
    // The picture is taken before the menu opens. File and name must last until Command returns,
    // because a menu result of 591 saves the game with them; only then is the file removed and the
    // name cleared.
    const std::string shot = game_screen_forms.preview_screenshot ? game_screen_forms.preview_screenshot() : std::string();
    screen.ScreenshotName = platform::utf8_to_utf16(shot);
    sound();
    // Without a menu form the result is 0, which Command ignores.
    const int32_t result = game_screen_forms.menu_form ? game_screen_forms.menu_form() : 0;
    screen.Command(result);
    if (!shot.empty()) {
        std::error_code ec;
        std::filesystem::remove(shot, ec);
    }
    screen.ScreenshotName.clear();
}

void set_speed_key(int32_t position) { set_speed_bar_position(position); }

}  // namespace

tgamescreenforms default_game_screen_forms() {
    tgamescreenforms f;
    f.mp_pause = [] { multi.Pause(); };
    f.mp_unpause = [] { multi.Unpause(); };
    f.interface_sound = [] { play_sound("Effects\\Interface\\menu.wav"); };
    f.preview_screenshot = [] {
        const auto path = save_screenshot_tga(true);
        return path ? path->string() : std::string();
    };
    f.show_log = show_log_panel;
    f.query = ask;
    return f;
}

void use_plain_game_screen_questions() { game_screen_forms.query = ask_without_window; }
tgamescreenforms game_screen_forms = default_game_screen_forms();

bool plain_save_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

// ---- The commands ----

void TGameScreen::Command(int32_t id) {
    switch (id) {
        case 355:
        case 356: {
            uint16_t key = command_key_code(id == 355 ? 55 : 56);
            game_key_down(key, 0);
            return;
        }
        case 590: load_game(*this); return;
        case 591: save_game(*this); return;
        case 592:  // quit to the menus
            if (ask_forms(602, true) == 0) {
                call(game_screen_forms.reset_diplomacy_player);
                EndGame();
            } else {
                // Any answer but 0 comes here, Escape included, and the game continues.
                call(game_screen_forms.allow_waiting_dialog);
            }
            return;
        case 593: exit_program(); return;
        case 594:  // save and exit
            if (ask_forms(604, true) == 0) {
                WriteSaveGame("___interrupt");
                request_program_exit();
            }
            return;
        case 595:  // restart from the temporary save
            if (ask_forms(598, true) == 0 && restart_save_available) ChangeGame(5, {});
            return;
        case 596:
            if (ask_forms(599, true) == 0) ChangeGame(4, {});
            return;
        case 712:
            if (game_screen_forms.show_log) game_screen_forms.show_log(true);
            return;
        case 791: in_game_menu(*this); return;
        case 792:
            sound();
            call(game_screen_forms.review_form);
            return;
        case 793:
            sound();
            call(game_screen_forms.objectives_dialog);
            return;
        case 794:
            sound();
            call(game_screen_forms.diplomacy_form);
            return;
        case 795:
            sound();
            call(game_screen_forms.options_form);
            return;
        case 796:
            sound();
            // Hiding the screen ends its modal loop, and so the mission: a help form that does
            // not exist is not called, and nothing hides the screen for it.
            if (!game_screen_forms.help_form) return;
            Hide();
            game_screen_forms.help_form();
            Show();
            return;
        // 32 is the pause key in KeyDown, so the button pauses by the same path as the key.
        case 927: post_key_down(32); return;
        default: return;
    }
}

// ---- The keys ----

void TGameScreen::KeyDown(uint16_t key, uint8_t shift) {
    const uint8_t mods = shift & 7;
    if ((key == 76 || key == 108) && !multiplayer && game_screen_forms.show_log) game_screen_forms.show_log(false);
    if (key == 13 && multiplayer) {
        key_handled = true;
        call(game_screen_forms.chat_form);
    }
    if (!multiplayer && mods == 0) {
        if (key == 107 && speed_bar_position < 7) set_speed_key(speed_bar_position + 1);
        // At position 1 this asks for 0, which set_speed_bar_position clamps back to 1, so nothing
        // changes.
        if (key == 109 && speed_bar_position > 0) set_speed_key(speed_bar_position - 1);
        if (key == 111) set_speed_key(4);
    }
    if (key == 9) select_next_unit(mods);
    if (key == 32) {
        // Single player flips the pause flags here. In multiplayer only a request goes out, chosen
        // by mp_paused, which this code does not change itself.
        if (!multiplayer) {
            game_paused = !game_paused;
            call(game_screen_forms.toggle_minimap_video_pause);
            user_pause = !user_pause;
            if (desktop) desktop->Invalidate();
        } else if (mp_paused) {
            call(game_screen_forms.mp_unpause);
        } else {
            call(game_screen_forms.mp_pause);
        }
    }
    if (!multiplayer) {
        if (key == 113) Command(591);
        if (key == 114 && mods == 0) Command(590);
        // The modifiers are compared whole, so one press of 114 runs at most one command: none
        // loads, 4 restarts through 596, and 5 (4 + 1) takes 595.
        if (key == 114 && mods == 4) Command(596);
        if (key == 114 && mods == 5) Command(595);
    }
    if (key == 121) Command(791);
    uint16_t k = key;
    // Key 69 reaches the core only with bit 4 set, and 88 only with bit 2 clear. The range test
    // further down drops both, so neither is sent twice.
    if (key == 69 && (mods & 4)) game_key_down(k, mods);
    k = key;
    if (key == 88 && !(mods & 2)) game_key_down(k, mods);
    k = key;
    if (!(key >= 65 && key <= 89) && !(key >= 97 && key <= 122)) game_key_down(k, mods);
    // The hook gets every key, even one already handled above, with the shift state unmasked.
    if (game_screen_forms.mp_key_hook) game_screen_forms.mp_key_hook(key, shift);
}

void TGameScreen::KeyUp(uint16_t key, uint8_t shift) {
    uint16_t k = key;
    // Releases are passed on for all keys, including those whose press KeyDown held back.
    game_key_up(k, shift & 7);
}

// ---- The speed bar, Tab and the factory combo boxes ----

void set_speed_bar_position(int32_t position) {
    position = std::clamp(position, 1, 7);
    if (position == speed_bar_position) return;
    // Stored before the bar is moved: if moving it calls back into this function, the position
    // already matches and the call returns at once.
    speed_bar_position = position;
    if (the_game_screen && the_game_screen->SpeedBar) the_game_screen->SpeedBar->SetPosition(position);
    speed_bar_changed();
}

void speed_bar_changed() {
    const int32_t p = speed_bar_position;
    // A game_speed of 0 survives position 1 but not a higher one: position 2 sets it to 2.
    if (p >= 1 && p <= 7 && !multiplayer && (game_speed != 0 || p > 1) && game_tick > 0) game_speed = p;
}

void select_next_unit(uint8_t modifiers) {
    const bool ctrl = (modifiers & 4) != 0, shift = (modifiers & 1) != 0;
    if (ctrl && !info_unit) return;
    const int32_t start = info_unit ? info_unit->id : 0;
    const int32_t last = jednotky_max_id;
    for (int32_t step = 1; step <= last; ++step) {
        // Walks the ids in a ring from the one after start. With start 5 and last 8 it tries 6, 7,
        // 8, 1 and so on to 5, so the info unit comes last and is clicked again if nothing else
        // fits. With last 0 the loop does not run, so there is no division by zero.
        const int32_t id = (start + step - 1) % last + 1;
        const pjednotka u = unit_by_id(id);
        if (!u || !u->placed || !is_player_side_unit(u)) continue;
        if (ctrl) {
            if (!(u->selected & 1)) continue;
        } else {
            if (u->kind != kind_person) continue;
            // Shift narrows the search only when there is an info unit to compare with; with Ctrl
            // held it has no effect.
            if (shift && info_unit && human_class(u) != human_class(info_unit)) continue;
        }
        click_unit(u, ctrl ? input_left | input_ctrl : input_left);
        return;
    }
}

void factory_combo_changed(int32_t tag, int32_t item_index) {
    if (tag < 1 || tag > 5) return;
    // Stored one higher than the list index: item 0 becomes 1, and an index of -1 becomes 0. It
    // must be stored before the call below, which is given no arguments.
    factory_choices.chosen[static_cast<size_t>(tag)] = item_index + 1;
    apply_construction_choice();
    command_panel_dirty = true;
}

}  // namespace vnta
