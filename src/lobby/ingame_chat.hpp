#pragma once
// The in-game side of a multiplayer game: the one-line chat window TChatForm "ChatForm", which the
// game screen shows on Enter during a multiplayer game, and the hooks through which the screen
// and the session reach the in-game forms. The typed text goes through TMulti::SendChat to the
// own side and to the sides whose message-to box the diplomacy dialog ticked; a second button
// opens that dialog. (The game room's chat line, also named "ChatForm", is another class; the
// two are never looked up by name.)
//
// install_multiplayer_game_forms registers TChatForm, TDiplomacyForm and TMultiDebugForm and
// fills: the game screen's chat, diplomacy and reset-diplomacy entries and its end-of-game lookup
// of the chat form; the session's hints (its messages and chat on screen) and its late start
// (the statistics window); the frame-rate line's multiplayer status. Main thread only.
#include <cstdint>

#include "ui/form.hpp"

namespace vnta {

class TDXImageButton;
class TDXImageEdit;
class TDXImageFrame;
class TDXLabel;

inline constexpr int32_t chat_send = 693;
inline constexpr int32_t chat_change = 694;
inline constexpr int32_t chat_cancel = 695;
// The edit's limits.
inline constexpr int32_t chat_max_characters = 175;
inline constexpr int32_t chat_max_lines = 5;

class TChatForm : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;
    TDXImageEdit* Edit = nullptr;
    TDXLabel* Title = nullptr;
    TDXImageButton* SendButton = nullptr;
    TDXImageButton* ChangeButton = nullptr;
    TDXImageButton* CancelButton = nullptr;
    int32_t LaidOutStyle = -1;  // -1: to be laid out at the next show

    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
};

// The game's chat form: the in-game form of class TChatForm, made on the desktop when there is
// none yet (nil without a desktop).
TChatForm* chat_form();

void install_multiplayer_game_forms();
void clear_multiplayer_game_forms();

}  // namespace vnta
