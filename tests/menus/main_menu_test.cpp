// The main menu: the version line, the first button's caption and its shortening, the buttons'
// states from the skin and the mod as one table, and the campaign start (the interrupted game's
// question, the side choice and the load form) as one table with recording hooks for the game
// screen, the load form and the campaign screen.
#include "menus/main_menu.hpp"

#include <gtest/gtest.h>

#include "base/services.hpp"
#include "sound/game_sounds.hpp"
#include "menu_fixture.hpp"
#include "menus/mods.hpp"
#include "menus/side_choice.hpp"
#include "platform/text_encoding.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/window_messages.hpp"

namespace vnta::test {
namespace {

namespace fs = std::filesystem;

// Two rules decide the text. <VER> is found in upper, lower or mixed case, but <MODVER> only as
// written. Without a mod, <VER> becomes the program's version and <MODVER> stays as text. With a
// mod, a line that has <MODVER> gets both numbers, while a line without it gives the mod's version
// to <VER>: "Version <VER>" turns into "Version 7b", not "Version 1.2".
TEST(MainMenuTexts, VersionLine) {
    struct Case {
        const char16_t* text;
        bool mod;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"Version <VER>", false, u"Version 1.2"},
        {u"<ver> and <Ver>", false, u"1.2 and 1.2"},
        {u"Version <VER> <MODVER>", false, u"Version 1.2 <MODVER>"},
        {u"Version <VER>", true, u"Version 7b"},
        {u"Version <VER>, mod <MODVER>", true, u"Version 1.2, mod 7b"},
        {u"<MODVER>/<MODVER> on <vEr>", true, u"7b/7b on 1.2"},
        {u"<modver> on <VER>", true, u"<modver> on 7b"},  // "<MODVER>" is matched exactly
        {u"No version", true, u"No version"},
        {u"", false, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(main_menu_version_text(c.text, u"1.2", c.mod, u"7b"), c.expected)
            << platform::utf16_to_utf8(c.text) << " mod " << c.mod;
}

class MainMenu : public MenuTest {
protected:
    // The base set-up comes first: it makes the desktop, the skin files, the texts and the side
    // forms which the menu needs. The menu is created at full screen size and takes its real size
    // from the template's window element when it is laid out.
    void SetUp() override {
        MenuTest::SetUp();
        saved_version_ = program_version;
        program_version = "1.2";
        select_profile(u"Player");
        menu_ = TDXControl::Create<TMainMenu_ver2>(desktop, 0, 0, screen_width, screen_height, u"MainMenu");
    }
    // program_version is a global shared with other tests, so it goes back before the base class
    // takes the desktop and its controls down.
    void TearDown() override {
        program_version = saved_version_;
        MenuTest::TearDown();
    }
    TDXFont* font() {
        int32_t colour = 0;
        return get_ui_color_font("Button text", colour);
    }
    TMainMenu_ver2* menu_ = nullptr;
    std::string saved_version_;
};

// First names shrink to initials, then initials drop out one at a time. By the test font the
// captions measure 108, 90, 74 and 58 pixels ("User: Vask": nine characters and a blank). The
// rooms in the table equal the caption widths, so an exact fit counts as fitting; with room 10 or
// -50 nothing fits and the 58 pixel caption is still returned.
TEST_F(MainMenu, UserCaptionShortensTheNameUntilItFitsOrStaysShortest) {
    // The test font: 6 pixels a character, 4 for a blank.
    const int32_t width = font()->TextWidth(u"User: Tom Orin Vask");
    struct Case {
        const char* what;
        int32_t room;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"fits", width, u"User: Tom Orin Vask"},
        {"fits once shortened", font()->TextWidth(u"User: T. O. Vask"), u"User: T. O. Vask"},
        {"fits shortened twice", font()->TextWidth(u"User: T. Vask"), u"User: T. Vask"},
        {"never fits: the shortest", 10, u"User: Vask"},
        {"no room at all", -50, u"User: Vask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(main_menu_user_caption(u"User", u"Tom Orin Vask", font(), c.room), c.expected);
    }
    // The menu's first button: its width less 50 is the room, in the form's font.
    select_profile(u"Tom Orin Vask");
    menu_->Show();
    const TDXImageButton& first = *menu_->Buttons[0];
    // The expected text comes from the same function, so this checks only that the menu passes the
    // current profile's name, its own font and the right room. The shortening itself is covered by
    // the table above.
    EXPECT_EQ(menu_->CurrentUser.Caption,
              main_menu_user_caption(u"User", u"Tom Orin Vask", menu_->Canvas->Font, first.Width - 50));
    EXPECT_TRUE(first.Visible);
}

TEST_F(MainMenu, ButtonsAndVersionLineFollowTheSkinAndTheMod) {
    struct Case {
        const char* what;
        // The mod's row order matters: a row that requires 1.10 stands before the one without
        // Req_Ver, and the loop does not reset the required version. The expected 'x' therefore
        // also shows that reading an ini without the key puts the default back.
        const char* mod_ini;  // nullptr: no mod
        bool campaign_off = false, multiplayer_off = false, credits_off = false;
        const char16_t* text = u"Version <VER>";
        // Enabled buttons 1..8 ('x' off, '-' not shown) and the label.
        const char* buttons;
        // The expected caption, which also gives the label's width and, when it stands at the
        // right, its left edge.
        const char16_t* label;
        bool label_left = false;
    };
    const Case cases[] = {
        {"no mod", nullptr, false, false, false, u"Version <VER>", "++++++++", u"Version 1.2"},
        {"a mod for 1.09", "[Main]\nMod=M\nMod_Ver=3.1\nReq_Ver=1.09\n", false, false, false, u"Version <VER>",
         "++x+++++", u"Version 3.1"},
        {"a mod for 1.10", "[Main]\nMod=M\nMod_Ver=3.1\nReq_Ver=1.10\n", false, false, false, u"Version <VER>",
         "++++++++", u"Version 3.1"},
        {"a mod without the key", "[Main]\nMod=M\nMod_Ver=3.1\n", false, false, false, u"Version <VER>", "++x+++++",
         u"Version 3.1"},
        {"a mod's line with <MODVER>", "[Main]\nMod=M\nMod_Ver=3.1\nReq_Ver=1.10\n", false, false, false,
         u"Game <VER>, mod <MODVER>", "++++++++", u"Game 1.2, mod 3.1"},
        {"a mod's line at the left", "[Main]\nMod=M\nMod_Ver=3.1\nReq_Ver=1.10\nMod_Ver_Align=1\n", false, false,
         false, u"Version <VER>", "++++++++", u"Version 3.1", true},
        {"align 1 without a mod stays right", nullptr, false, false, false, u"Version <VER>", "++++++++",
         u"Version 1.2"},
        {"the skin turns three off", nullptr, true, true, true, u"Version <VER>", "+xx++x++", u"Version 1.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop sets the flag itself. In the later rows without a mod the version text of the
        // earlier ini files may still be set, and the label must show 1.2 all the same.
        mod_active = c.mod_ini != nullptr;
        mod_version_align = 0;
        if (c.mod_ini) read_mod_ini(dir_.write("mods/m.ini", c.mod_ini));
        // The row is recognised by its name, so this text and the one in the table must change
        // together. It sets the alignment with no mod active, and the label must still stand at
        // the right.
        if (std::string(c.what) == "align 1 without a mod stays right") mod_version_align = 1;
        write_menu_templates(main_menu_template(c.campaign_off, c.multiplayer_off, c.credits_off, true));
        lang_overrides.items.push_back({1024, c.text});
        // The fixture's table already holds a 1024, so a text added only at the end would lose to
        // it.
        lang_overrides.items.insert(lang_overrides.items.begin(), {1024, c.text});  // the first of a number wins
        // The style number stays 0 throughout, so by itself it would not tell the menu that the
        // templates were rewritten. -1 matches no style and makes the next Show lay the form out
        // again.
        menu_->LayoutStyle = -1;
        menu_->Show();
        std::string states;
        // Hidden is tested before disabled, so a button that is not shown gives '-' whatever its
        // Enabled says.
        for (const TDXImageButton* b : menu_->Buttons) states += !b->Visible ? '-' : b->Enabled ? '+' : 'x';
        EXPECT_EQ(states, c.buttons);
        const TDXLabel& label = *menu_->VersionLabel;
        EXPECT_EQ(label.Caption, c.label);
        EXPECT_EQ(label.Width, font()->TextWidth(c.label));
        EXPECT_EQ(label.Top, screen_height - menu_->Top - 20);
        // The label is a child of the menu but is placed by the screen's edges, hence the menu's
        // own offset is taken off. On a 640 pixel screen the 180 pixel menu stands at 230: a left
        // label gets 10 - 230 = -220, and "Version 3.1", 64 pixels wide, gets 640 - 230 - 64 - 10
        // = 336.
        EXPECT_EQ(label.Left, c.label_left ? 10 - menu_->Left : screen_width - menu_->Left - label.Width - 10);
        EXPECT_EQ(label.TextColor, 0x80FF80) << "the colour of the element \"ver\"";
        EXPECT_TRUE(menu_music);
        EXPECT_EQ(interface_style, 0);
        menu_->Hide();
        // Takes out the front entry so that it does not shadow the texts behind it once this row
        // is done.
        lang_overrides.items.erase(lang_overrides.items.begin());
    }
    // A skin without the skirmish element shows seven buttons.
    mod_active = false;
    write_menu_templates(main_menu_template(false, false, false, false));
    menu_->LayoutStyle = -1;
    menu_->Show();
    // The button was visible in the rows before, so a new layout must hide a button whose element
    // is gone, not leave it as it was.
    EXPECT_FALSE(menu_->Buttons[7]->Visible);
    EXPECT_TRUE(menu_->Buttons[6]->Visible);
}

TEST_F(MainMenu, TheWindowElementPlacesTheFormAndItsFrame) {
    menu_->Show();
    // 8 x 16 middle pieces of 20 with corners of 10: 180 x 340, the frame at (3, 0).
    EXPECT_EQ(menu_->Window->Left, 3);
    EXPECT_EQ(menu_->Window->Top, 0);
    EXPECT_EQ(menu_->Width, 180);
    EXPECT_EQ(menu_->Height, 340);
    EXPECT_EQ(menu_->Left, (screen_width - 180) / 2) << "centred in the view";
    // The command numbers are also the numbers of the captions in the text table: 502 "Campaign",
    // 539 "Skirmish", 589 "Quit".
    EXPECT_EQ(menu_->Buttons[1]->CommandId, 502);
    EXPECT_EQ(menu_->Buttons[7]->CommandId, 539);
    EXPECT_EQ(menu_->Buttons[6]->CommandId, 589);
}

// ---- the campaign start ----

TEST_F(MainMenu, CampaignStartAsOneTable) {
    struct Case {
        const char* what;
        bool interrupted;
        // The answer is an index into the query's buttons and is read only in rows with an
        // interrupted game.
        int answer;  // the interrupt question: 0, 1, or -2 for Escape
        int side;    // the side choice's result: 0 none shown, 1..5
        // What the load form's hook returns: 485 is OK, 486 is Cancel. A game starts only on 485
        // with a name that is not empty.
        int load_result = 0;
        const char* load_name = "";
        // What happened: the started game, the deletion, the campaign shown, the style, the menu.
        const char* started;
        bool deleted;
        const char* campaign;
        int32_t style;
        bool menu_shown;
    };
    const Case cases[] = {
        {"interrupted, go on", true, 0, 0, 0, "", "3 ___interrupt", true, "", 0, false},
        {"interrupted, new campaign", true, 1, 2, 0, "", "", true, "Am", 1, false},
        {"interrupted, Escape", true, -2, 0, 0, "", "", false, "", 0, true},
        {"cancel", false, 0, 1, 0, "", "", false, "", 0, true},
        {"American", false, 0, 2, 0, "", "", false, "Am", 1, false},
        {"Russian", false, 0, 3, 0, "", "", false, "Ru", 2, false},
        {"Arabian", false, 0, 5, 0, "", "", false, "Ar", 3, false},
        {"load a game", false, 0, 4, 485, "Base1", "3 Base1", false, "", 0, false},
        {"load without a name", false, 0, 4, 485, "", "", false, "", 0, true},
        {"load cancelled", false, 0, 4, 486, "Base1", "", false, "", 0, true},
    };
    // With this answer stored the Russian side is taken without its extra question. No step of the
    // script would answer that dialog.
    registry_settings->WriteString(russian_question_name(), "Ano");
    const fs::path saves = user_profiles_dir / "normal" / "Player" / "GameSaves";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string started, campaign;
        bool deleted = false;
        TDXForm* returns_to = nullptr;
        // The hooks refer to locals of this round. The next round replaces them and TearDown
        // clears them, so the menu must not be given commands outside the loop's body.
        main_menu_hooks.start_game = [&](uint8_t kind, const std::string& name) {
            started = std::to_string(kind) + " " + name;
        };
        main_menu_hooks.delete_interrupt_save = [&] { deleted = true; };
        main_menu_hooks.show_load_form = [&](std::string& name) {
            name = c.load_name;
            return c.load_result;
        };
        main_menu_hooks.show_campaign = [&](const std::string& code, TDXForm* form) {
            campaign = code;
            returns_to = form;
        };
        after_game_hook = nullptr;
        // The deletion hook only records the call and leaves the file on disk, so an interrupted
        // game of an earlier row would raise the question again.
        fs::remove_all(saves);
        if (c.interrupted) dir_.write((saves / "___interrupt.vtp").lexically_relative(dir_.path()).string(), "pack");
        // An ordinary save is present in every row: it alone must not bring up the interrupt
        // question.
        dir_.write((saves / "other.vtp").lexically_relative(dir_.path()).string(), "pack");
        // The steps are queued before the command, because Command(502) runs the dialogs inside
        // the call and returns only when they are closed.
        if (c.interrupted) {
            if (c.answer == -2)
                on_form(u"DialogForm", [this] { push_key(vk_escape); });
            else
                answer_query(static_cast<size_t>(c.answer));
        }
        auto* sides = dynamic_cast<TChoiceSide*>(choice_side_form);
        ASSERT_NE(sides, nullptr);
        if (c.side != 0)
            on_form(u"Choose side", [this, sides, side = c.side] {
                TDXImageButton* b = side == 1   ? sides->Cancel
                                    : side == 2 ? sides->American
                                    : side == 3 ? sides->Russian
                                    : side == 4 ? sides->Load
                                                : sides->Arabian;
                push_click(*b);
            });
        // An earlier row may have left a human side's style, while the menu's templates belong to
        // style 0.
        set_style(0);
        menu_->Show();
        menu_->Command(502);
        // A step left over means that an expected dialog never came up.
        EXPECT_TRUE(all_steps_taken());
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(campaign, c.campaign);
        if (!campaign.empty()) EXPECT_EQ(returns_to, menu_);
        EXPECT_EQ(interface_style, c.style);
        EXPECT_EQ(menu_->Visible, c.menu_shown);
        if (!started.empty())
            EXPECT_TRUE(static_cast<bool>(after_game_hook)) << "the game comes back to the menu";
        if (c.side != 0) {
            // The form is 800 x 600 and is centred even on a smaller screen: at 640 x 480 it
            // stands at (-80, -60).
            EXPECT_EQ(sides->Left, screen_width / 2 - 400);
            EXPECT_EQ(sides->Top, screen_height / 2 - 300);
        }
        if (menu_->Visible) menu_->Hide();
        // A step that a failed row left behind would otherwise act on the next row's dialogs.
        steps_.clear();
    }
}

TEST_F(MainMenu, ASideWithoutInterfaceDataLeavesTheMenuShown) {
    // Without its dialog file the Russian style cannot be loaded. The start must then give up
    // before the campaign screen and go back to style 0 with its tables, since the failed switch
    // may already have touched them.
    fs::remove(dir_.path() / "Interface" / "UIDlgRus.txt");
    registry_settings->WriteString(russian_question_name(), "Ano");
    bool shown = false;
    main_menu_hooks.show_campaign = [&](const std::string&, TDXForm*) { shown = true; };
    auto* sides = dynamic_cast<TChoiceSide*>(choice_side_form);
    on_form(u"Choose side", [this, sides] { push_click(*sides->Russian); });
    menu_->Show();
    menu_->Command(502);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(menu_->Visible);
    EXPECT_EQ(interface_style, 0);
    EXPECT_FALSE(ui_templates.items.empty()) << "the menu's own tables are there again";
}

TEST_F(MainMenu, FormsOfClassesNotBuiltAndEmptyHooksLeaveTheMenuShown) {
    menu_->Show();
    // 582 is the multiplayer button's command and 585 the credits'. No hook is set here, so the
    // commands have nothing to open.
    for (int32_t command : {582, 585}) {
        SCOPED_TRACE(command);
        menu_->Command(command);
        EXPECT_TRUE(menu_->Visible);
    }
    // The dialogs of classes not built are plain hidden forms of their names.
    ASSERT_NE(dynamic_cast<TMods*>(mods_form), nullptr);
    EXPECT_EQ(mods_form->Name, u"Mods");
    EXPECT_EQ(create_join_form->Name, u"OPSerMulti");
    EXPECT_EQ(enter_ip_form->Name, u"EnterIPForm");
    EXPECT_FALSE(mods_form->Visible);
    EXPECT_NE(dynamic_cast<TSkirmish*>(skirmish_form), nullptr);
}

TEST_F(MainMenu, QuitAsksForTheProgramsEnd) {
    menu_->Show();
    menu_->Command(589);
    EXPECT_EQ(menu_->ModalResult, 589);
    // Quitting does not end the program on the spot; it posts a close message. The loop empties
    // the whole queue and remembers whether WM_CLOSE was among the messages, as others may stand
    // before or after it.
    tmsg msg;
    bool closing = false;
    while (peek_message(msg, true)) closing = closing || msg.message == WM_CLOSE;
    EXPECT_TRUE(closing);
    EXPECT_NE(shutdown_watchdog, nullptr);
    // The watchdog is a global that quitting starts, so it has to be stopped here or it would run
    // on past this test.
    stop_shutdown_watchdog();
}

}  // namespace
}  // namespace vnta::test
