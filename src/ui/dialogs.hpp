#pragma once
// The two generic modal dialogs of the game, built on the fly from the UI templates "Query" and
// "Mission objectives": the query dialog (a message with one button per answer; every yes/no
// question, confirmation and notice of the game) and the mission-objectives dialog of the
// in-game screen. Also the five standard answer lists and the question the pak layer asks about
// a missing pak. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode_string_list.hpp"
#include "ui/form.hpp"

namespace vnta {

class TDXImageButton;
class TDXImageFrame;
class TDXLabel;

class TDialogForm : public TDXForm {
public:
    bool EscapeAllowed = false;
    int32_t AnswerCount = 0;
    // As many as the dialog shows: no fixed number of slots (objective lines come from mission
    // texts).
    std::vector<TDXImageButton*> Buttons;
    std::vector<TDXLabel*> Lines;
    TDXLabel* MessageLabel = nullptr;
    TDXImageFrame* Frame = nullptr;

    void FormCreate() override;
    // Only invalidates: the dialog is redrawn every frame and fills no background.
    void Paint() override;
    // The buttons' hot keys first; Enter or Space answer a one-answer dialog, Escape closes when
    // allowed (ModalResult -1).
    void KeyDown(uint16_t key, uint8_t shift) override;
    void Command(int32_t id) override { ModalResult = id; }
};

// The standard answer lists (language texts 483 and 484; 485; 485 and 487; 486; 485 and 486).
extern TUnicodeStringList answers_483_484, answers_485, answers_485_487, answers_486, answers_485_486;
// Fills the five lists anew from the language texts.
void create_answer_lists();

// Shows the message with one button per answer, modally: the index of the chosen answer (0 for
// the first), -2 when Escape closed it, 0 at once without a dialog for no answers. With one
// answer Escape is always allowed. The focused control is restored afterwards.
int32_t show_query_dialog(std::u16string_view message, const TUnicodeStringList& answers, bool escape_allowed);
int32_t show_query_dialog(std::u16string_view message, const std::vector<std::u16string>& answers,
                          bool escape_allowed);

// The objectives lines ("T" caption, "N" new, "O" old, "X" struck out, each followed by its text;
// another first character takes the label's default look), with a continue button (632) and,
// when the mission allows it (end_the_mission_allowed), an end-mission button (631) whose choice
// raises the script event "end the mission raised". `unused` is passed as false by every caller.
void show_mission_objectives_dialog(const std::vector<std::u16string>& lines, bool unused = false);
// What the scripts call in place of the dialog when new objectives are not shown automatically.
void skip_objectives_dialog();

// The pak layer's question about a missing pak: text 492 with OK and Cancel, no Escape. OK goes
// on without the pak; Cancel logs the pak's name and ends the program with exit code 1 (no other
// program is started). Without a shown desktop the plain question of the start-up asks.
void ask_about_missing_pak(std::string_view pak_name);
// Makes ask_about_missing_pak the pak layer's hook (run when the main window is made).
void install_missing_pak_handler();

// The game's dialogs behind the engine's hooks: the main window's dialog frames, the interface
// definitions' skin tables and the answer lists always; with `interactive` also the main window's
// missing-pak handler, the platform's query (while a desktop is shown; the earlier hook before),
// the dialog log's, the lost mission's and the video forms' questions and the scripts' objectives
// dialog. The headless game passes false: nobody could answer.
void install_dialog_hooks(bool interactive);
void clear_dialog_hooks();

}  // namespace vnta
