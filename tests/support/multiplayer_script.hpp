#pragma once
// What a person does in a multiplayer game against a tools/vtnet host, and what the game shows
// them, for the tests that run the game program (the headless window in a child process, or the
// SDL window under Xvfb): after the game has run a while, Enter, a typed line and Enter; the host's
// chat line in the message lines; the toolbar's diplomacy button; Neutral, then Enemy for the
// host's side, the host's own attitude (Friend) reaching the their-attitude box; OK; the host's pause and Space; then the
// game ends. The script runs once a frame inside the game (the test room's observer); with
// `drive` it gives the input itself through the window messages, else a test gives it from
// outside (XTest) when it reads the step's line. Every step prints one line "script: ..." on the
// standard output, flushed, which the test reads.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "base/language_texts.hpp"
#include "lobby/diplomacy.hpp"
#include "lobby/ingame_chat.hpp"
#include "net/session_client.hpp"
#include "platform/text_encoding.hpp"
#include "screen/game_screen.hpp"
#include "sim/sync_check.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/program_control.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/window_messages.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"

namespace vnta::test {

inline constexpr const char* game_chat_text = "hold the west ford";
inline constexpr const char* host_chat_text = "the east bank is ours";

class MultiplayerScript {
public:
    explicit MultiplayerScript(bool drive) : drive_(drive) {}

    void step() {
        TGameScreen* screen = the_game_screen;
        if (!screen) return;
        report_changes(*screen);
        switch (phase_) {
            case 0:
                if (game_tick < 30 || !screen->Visible) return;
                report_game();
                if (drive_) key(13);
                next();
                return;
            case 1:
                if (!chat_visible()) return;
                say("chat form shown");
                if (drive_) {
                    for (char c : std::string(game_chat_text)) post_message(WM_CHAR, c, 0);
                    key(13);
                }
                next();
                return;
            case 2:
                if (chat_visible() || !sent(game_chat_text)) return;
                say("chat sent");
                next();
                return;
            case 3:
                if (!host_line_seen_) return;
                say("host line seen; diplomacy button at " + centre_text(*screen->ToolBtn[2]));
                if (drive_) click(*screen->ToolBtn[2]);
                next();
                return;
            case 4: {
                TDiplomacyForm* form = shown_dialog();
                if (!form || ++frames_ < 3) return;
                frames_ = 0;
                say("diplomacy shown " + rect_text(*form) + " " + dialog_text(*form) + "; box at " +
                    centre_text(*peer_panel(*form)->YourBox));
                if (drive_) click(*peer_panel(*form)->YourBox);
                next();
                return;
            }
            case 5:
            case 7: {
                // The attitude box's list: Neutral first, then Enemy.
                TDiplomacyForm* form = shown_dialog();
                TDiplomacyPlayer* panel = form ? peer_panel(*form) : nullptr;
                if (!panel || !panel->YourBox->DropForm->Visible) return;
                const TDXControl& row = *panel->YourBox->List->Rows.at(phase_ == 5 ? 1 : 2);
                say(std::string("attitude list open, ") + (phase_ == 5 ? "neutral" : "enemy") + " at " + centre_text(row));
                if (drive_) click(row);
                next();
                return;
            }
            case 6: {
                TDiplomacyForm* form = shown_dialog();
                TDiplomacyPlayer* panel = form ? peer_panel(*form) : nullptr;
                if (!panel || panel->YourBox->Text != get_lang_text(675)) return;
                say("neutral chosen; box at " + centre_text(*panel->YourBox));
                if (drive_) click(*panel->YourBox);
                next();
                return;
            }
            case 8: {
                TDiplomacyForm* form = shown_dialog();
                TDiplomacyPlayer* panel = form ? peer_panel(*form) : nullptr;
                if (!panel || panel->YourBox->Text != get_lang_text(676)) return;
                char colour[16];
                std::snprintf(colour, sizeof colour, "%06X", unsigned(panel->YourBox->CaptionText->TextColor));
                say(std::string("enemy chosen in ") + colour + "; their attitude " +
                    platform::utf16_to_utf8(panel->TheirBox->Text));
                next();
                return;
            }
            case 9: {
                TDiplomacyForm* form = shown_dialog();
                TDiplomacyPlayer* panel = form ? peer_panel(*form) : nullptr;
                if (!panel || panel->TheirBox->Text != get_lang_text(674)) return;
                say("their attitude friend at tick " + std::to_string(game_tick) + "; ok at " + centre_text(*form->OkButton));
                if (drive_) click(*form->OkButton);
                next();
                return;
            }
            case 10:
                if (shown_dialog()) return;
                say("diplomacy closed");
                next();
                return;
            case 11:
                if (!screen->GamePausedLabel->Visible) return;
                say("paused label shown");
                if (drive_) key(32);
                next();
                return;
            case 12:
                if (!sent("#UNPAUSE#")) return;
                say("resume requested");
                next();
                return;
            case 13:
                if (multi_paused || screen->GamePausedLabel->Visible) return;
                say(std::string("paused label hidden; sync ") + (sync_loss ? "lost" : "kept"));
                next();
                request_program_exit();
                return;
            default: return;
        }
    }

private:
    void next() { ++phase_; }
    static void say(const std::string& line) {
        std::printf("script: %s\n", line.c_str());
        std::fflush(stdout);
    }
    static void key(uint16_t vk) {
        post_message(WM_KEYDOWN, vk, 0);
        if (vk == 13 || vk == 27) post_message(WM_CHAR, vk, 0);
        post_message(WM_KEYUP, vk, 0);
    }
    static void click(const TDXControl& c) {
        const int32_t x = c.ScreenLeft() + c.Width / 2, y = c.ScreenTop() + c.Height / 2;
        post_message(WM_MOUSEMOVE, 0, y << 16 | x);
        post_message(WM_LBUTTONDOWN, MK_LBUTTON, y << 16 | x);
        post_message(WM_LBUTTONUP, 0, y << 16 | x);
    }
    static std::string centre_text(const TDXControl& c) {
        return std::to_string(c.ScreenLeft() + c.Width / 2) + " " + std::to_string(c.ScreenTop() + c.Height / 2);
    }
    static std::string rect_text(const TDXControl& c) {
        return std::to_string(c.ScreenLeft()) + " " + std::to_string(c.ScreenTop()) + " " + std::to_string(c.Width) +
               " " + std::to_string(c.Height);
    }
    static bool chat_visible() {
        TChatForm* chat = nullptr;
        for (TDXControl* c : desktop->Children)
            if ((chat = dynamic_cast<TChatForm*>(c))) break;
        return chat && chat->Visible;
    }
    static TDiplomacyForm* shown_dialog() {
        for (TDXControl* c : desktop->Children)
            if (auto* form = dynamic_cast<TDiplomacyForm*>(c); form && form->Visible) return form;
        return nullptr;
    }
    // The panel of the host's side (the other side with attitude boxes).
    static TDiplomacyPlayer* peer_panel(TDiplomacyForm& form) {
        for (TDiplomacyPlayer* p : form.Panels)
            if (p && p->Visible && p->HasBoxes()) return p;
        return nullptr;
    }
    static bool sent(std::string_view text) {
        std::lock_guard guard(multi.MessageLock);
        for (const std::string& s : multi.strings)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
    // The game as the dialog shows it: every side with players (number, team, player count,
    // names), the local side, the map.
    static void report_game() {
        std::string line = "game runs; your side " + std::to_string(your_side) + "; map " + MultiDef.MapName;
        for (int32_t s = 1; s <= 8; ++s) {
            const tmulticolour& c = MultiDef.Colors[size_t(s)];
            if (c.player_count <= 0) continue;
            line += "; side " + std::to_string(s) + " team " + std::to_string(c.team) + " players";
            for (int32_t k = 0; k < c.player_count && k < multi_max_players; ++k)
                line += " " + std::to_string(c.players[size_t(k)]);
            line += " names " + c.names;
        }
        say(line);
    }
    static std::string dialog_text(const TDiplomacyForm& form) {
        std::string text = "panels";
        for (const TDiplomacyPlayer* p : form.Panels)
            if (p && p->Visible)
                text += " " + std::to_string(p->Side) + (p->HasBoxes() ? "+boxes" : "") + ":" +
                        platform::utf16_to_utf8(p->YourBox->Text) + "/" + platform::utf16_to_utf8(p->TheirBox->Text);
        return text;
    }
    void report_changes(const TGameScreen& screen) {
        const tchatline& newest = screen.ChatLog.lines[0];
        if (!newest.text.empty() && newest.text != last_line_) {
            last_line_ = newest.text;
            const std::string text = platform::utf16_to_utf8(newest.text);
            char colour[16];
            std::snprintf(colour, sizeof colour, "%06X", unsigned(message_line_colour(newest.kind)));
            say("message line \"" + text + "\" kind " + std::to_string(newest.kind) + " colour " + colour);
            if (text.find(host_chat_text) != std::string::npos) host_line_seen_ = true;
        }
        if (sync_loss && !sync_reported_) {
            sync_reported_ = true;
            say("sync lost");
        }
    }

    bool drive_;
    int phase_ = 0;
    int frames_ = 0;
    std::u16string last_line_;
    bool host_line_seen_ = false;
    bool sync_reported_ = false;
};

}  // namespace vnta::test
