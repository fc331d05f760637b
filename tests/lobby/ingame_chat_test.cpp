// The in-game chat form on the demo skin, opened as the game screen opens it on Enter: Enter on an
// empty line only hides it, a long line goes out in pieces to the recipients of the side records,
// Escape throws the text away, the edit's limits, the diplomacy dialog from its second button,
// and the hooks the game's installation fills.
#include <gtest/gtest.h>

#include "lobby_fixture.hpp"
#include "net/game_start.hpp"
#include "platform/text_encoding.hpp"
#include "screen/hint_messages.hpp"
#include "ui/display.hpp"
#include "ui/modal_loop.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_text.hpp"

namespace vnta::test {
namespace {

class ChatForm : public LobbyFormsTest {
protected:
    void SetUp() override {
        LobbyFormsTest::SetUp();
        // Two sides of one player each; the local player 0 on side 3.
        define_game({{3, 0, {0}, "alpha"}, {5, 0, {1}, "bravo"}}, 0, "OpenField\\Skirmish");
        multi.player_name = "alpha";
    }
    // As the game screen does on Enter in a multiplayer game.
    TChatForm& opened() {
        EXPECT_TRUE(game_screen_forms.chat_form);
        game_screen_forms.chat_form();
        TChatForm* form = chat_form();
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(form->Visible);
        render();
        return *form;
    }
    // The chat texts sent, without their recipients and the sender's name.
    static std::vector<std::string> chat_texts() {
        std::vector<std::string> texts;
        for (const std::string& s : strings()) {
            const size_t name = s.find("#0]  ");
            texts.push_back(name == std::string::npos ? s : s.substr(name + 5));
        }
        return texts;
    }
};

TEST_F(ChatForm, EnterOnAnEmptyLineOnlyHidesIt) {
    TChatForm& form = opened();
    EXPECT_EQ(focused_control, form.Edit);
    key(vk_return);
    EXPECT_FALSE(form.Visible);
    EXPECT_TRUE(strings().empty());
}

TEST_F(ChatForm, ALongLineGoesOutInPiecesToTheOwnAndMarkedSides) {
    TChatForm& form = opened();
    const std::u16string line =
        u"Hold the northern ford until the second wave of tanks arrives, then move every soldier "
        u"to the bridge and wait there";
    ASSERT_GT(line.size(), 90u);
    type(line);
    EXPECT_EQ(form.Edit->Text, line);
    key(vk_return);
    EXPECT_FALSE(form.Visible);
    EXPECT_TRUE(form.Edit->Text.empty());
    const std::vector<std::string> sent = strings();
    ASSERT_EQ(sent.size(), 2u);
    for (const std::string& s : sent) {
        EXPECT_EQ(s.substr(0, s.find('\x01')), "01") << "the own side and side 5, whose flag is set";
        EXPECT_NE(s.find("[alpha#0]  "), std::string::npos);
    }
    const std::vector<std::string> texts = chat_texts();
    EXPECT_LE(texts[0].size(), 90u + 3);
    EXPECT_TRUE(texts[0].ends_with("..."));
    EXPECT_EQ(texts[0].substr(0, texts[0].size() - 3) + " " + texts[1], platform::utf16_to_utf8(line));
    // A side whose flag the diplomacy dialog cleared hears nothing more.
    MultiDef.Colors[5].flag = 0;
    clear_strings();
    game_screen_forms.chat_form();
    type(u"gg");
    key(vk_return);
    ASSERT_EQ(strings().size(), 1u);
    EXPECT_EQ(strings()[0].substr(0, strings()[0].find('\x01')), "0");
}

TEST_F(ChatForm, EscapeThrowsTheTextAway) {
    TChatForm& form = opened();
    type(u"not this");
    key(vk_escape);
    EXPECT_FALSE(form.Visible);
    EXPECT_TRUE(form.Edit->Text.empty());
    EXPECT_TRUE(strings().empty());
    game_screen_forms.chat_form();
    EXPECT_TRUE(form.Edit->Text.empty());
    form.Command(chat_cancel);  // the cancel button's command does the same
    EXPECT_FALSE(form.Visible);
}

TEST_F(ChatForm, TheEditTakesAtMost175CharactersAndNoCarriageReturn) {
    TChatForm& form = opened();
    type(std::u16string(200, u'x'));
    EXPECT_EQ(form.Edit->Text.size(), size_t(chat_max_characters));
    form.Command(chat_cancel);
    game_screen_forms.chat_form();
    type(u"a\rb");
    EXPECT_EQ(form.Edit->Text, u"ab");
    form.Command(chat_cancel);
}

TEST_F(ChatForm, LaidOutFromTheSkinInTheMapView) {
    TChatForm& form = opened();
    EXPECT_EQ(form.Width, form.Frame->Width);
    EXPECT_EQ(form.Height, form.Frame->Height);
    EXPECT_GT(form.Width, 0);
    EXPECT_EQ(form.Left, (screen_width - form.Width) / 2);
    EXPECT_EQ(form.Edit->Left, (form.Width - form.Edit->Width) / 2);
    EXPECT_EQ(form.Title->Caption, get_lang_text(692));
    EXPECT_EQ(form.SendButton->CommandId, chat_send);
    EXPECT_TRUE(form.CancelButton->IsCancel);
    type(u"see you at the bridge");
    render();
    form.Edit->FrameTick();
    render();
    EXPECT_TRUE(golden("chat_form", form));
    form.Command(chat_cancel);
}

TEST_F(ChatForm, ItsSecondButtonOpensTheDiplomacyDialogAndStaysOpen) {
    TChatForm& form = opened();
    type(u"keep me");
    bool shown = false;
    pending_frame_callback = [&](TDXForm* dialog) {
        shown = dynamic_cast<TDiplomacyForm*>(dialog) != nullptr && dialog->Visible;
        dialog->ModalResult = diplomacy_ok;
    };
    click(*form.ChangeButton);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(form.Visible);
    EXPECT_EQ(form.Edit->Text, u"keep me");
    EXPECT_EQ(active_form, &form);
    form.Command(chat_cancel);
}

TEST_F(ChatForm, TheGameInstallsTheHooksOfTheInGameForms) {
    // The end of a game finds the chat form only once there is one.
    ASSERT_TRUE(game_screen_forms.in_game_chat_form);
    EXPECT_EQ(game_screen_forms.in_game_chat_form(), nullptr);
    TChatForm& form = opened();
    EXPECT_EQ(game_screen_forms.in_game_chat_form(), &form);
    form.Command(chat_cancel);
    // The frame-rate line's status while a multiplayer game runs.
    ASSERT_TRUE(multiplayer_status_hook);
    network_debug_text = " TickQueue: 3, CmdsToSend: 1";
    EXPECT_EQ(multiplayer_status_hook(), network_debug_text);
    multiplayer = false;
    EXPECT_EQ(multiplayer_status_hook(), "");
    network_debug_text.clear();
    // The session's notices become hints.
    ASSERT_TRUE(multi_game_hooks.add_hint);
    clear_hint_messages();
    multi_game_hooks.add_hint(u"bravo has left the game.", multi_hint_ms, 0);
    ASSERT_EQ(hint_messages.size(), 1u);
    EXPECT_EQ(hint_messages[0].Text, u"bravo has left the game.");
    EXPECT_EQ(hint_messages[0].Life, uint32_t(multi_hint_ms));
    clear_hint_messages();
    EXPECT_TRUE(multi_game_hooks.show_statistics_window);
    EXPECT_TRUE(game_screen_forms.diplomacy_form);
    // Taken out again, the previous hooks are back.
    clear_multiplayer_game_forms();
    EXPECT_FALSE(game_screen_forms.chat_form);
    EXPECT_FALSE(multi_game_hooks.add_hint);
    EXPECT_FALSE(multiplayer_status_hook);
    install_multiplayer_game_forms();
}

}  // namespace
}  // namespace vnta::test
