// The side choice and the skirmish list: the hover texts of the side buttons (none from a hidden
// button, none past the right and bottom edges), the skin's flags, the Russian question once per
// profile and never with a mod, and the skirmish maps of mod and base data once each without the
// "^" drafts, with no map chosen until a row is, and its start from the main menu.
#include "menus/side_choice.hpp"

#include <gtest/gtest.h>

#include "base/pak.hpp"
#include "menu_fixture.hpp"
#include "platform/text_encoding.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"

namespace vnta::test {
namespace {

namespace fs = std::filesystem;

// The main menu is built on the fixture's desktop, and the side choice is then taken from the
// global choice_side_form instead of being created here. Tests send it events and commands
// directly and read its captions and ModalResult.
class SideChoice : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        select_profile(u"Player");
        menu_ = TDXControl::Create<TMainMenu_ver2>(desktop, 0, 0, screen_width, screen_height, u"MainMenu");
        sides_ = dynamic_cast<TChoiceSide*>(choice_side_form);
        ASSERT_NE(sides_, nullptr);
    }
    void TearDown() override {
        // mod_pak is a global, and the skirmish test points it at a folder inside the temporary
        // directory. Releasing it here keeps that mod's data from reaching the next test.
        mod_pak.reset();
        MenuTest::TearDown();
    }
    // A mouse move over the form at its own coordinates.
    void move(int32_t x, int32_t y) {
        tdxevent e;
        e.kind = ev_mouse_move;
        e.is_mouse = true;
        e.X = x;
        e.Y = y;
        sides_->HandleEvent(e);
    }
    TMainMenu_ver2* menu_ = nullptr;
    TChoiceSide* sides_ = nullptr;
};

TEST_F(SideChoice, HoverTextsOfTheVisibleSideButtons) {
    sides_->Show();
    EXPECT_EQ(sides_->Width, 800);
    EXPECT_EQ(sides_->Height, 600);
    EXPECT_EQ(sides_->Why->Flags, 6);
    const TDXImageButton& amer = *sides_->American;
    struct Case {
        const char* what;
        int32_t x, y;
        const char16_t* text;
    };
    // The rows build on each other: a row where the text stays expects the caption left by the row
    // before, so they cannot be reordered or run alone. Right and bottom edges are exclusive. A
    // button from Left 120 with a width of 100 would answer at x 219, which is Right() - 1, and
    // not at 220.
    const Case cases[] = {
        {"over the American button", amer.Left + 1, amer.Top + 1, u"About Amer"},
        {"over the Russian button", sides_->Russian->Left, sides_->Russian->Top, u"About Rus"},
        {"over the Arabian button", sides_->Arabian->Right() - 1, sides_->Arabian->Bottom() - 1, u"About Arab"},
        {"beside it: the text stays", amer.Right(), amer.Top + 1, u"About Arab"},
        {"below it: the text stays", amer.Left, amer.Bottom(), u"About Arab"},
        {"over the load button: no side", sides_->Load->Left + 1, sides_->Load->Top + 1, u"About Arab"},
        {"back over American", amer.Right() - 1, amer.Bottom() - 1, u"About Amer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        move(c.x, c.y);
        EXPECT_EQ(sides_->Why->Caption, c.text);
    }
    sides_->Hide();
}

TEST_F(SideChoice, AHiddenSideButtonCannotBeChosenAndTellsNothing) {
    std::string templates = menu_dialog_templates();
    const std::string rus = "[ButtonFlow rus]\n120 140\n8\n\"btn\"\n\"Button text\"\n\n";
    // The searched text ends with the blank line after the block, so the flag line goes inside
    // this button's block and not into the next one.
    const size_t at = templates.find(rus);
    ASSERT_NE(at, std::string::npos);
    templates.replace(at, rus.size(), "[ButtonFlow rus]\n120 140\n8\n\"btn\"\n\"Button text\"\nNotVisible\n\n");
    const std::string arab = "[ButtonFlow arab]\n120 180\n8\n\"btn\"\n\"Button text\"\n\n";
    // This block is looked up after the first replacement, since the added line may have moved it.
    // If it is missing, replace throws std::out_of_range and the test fails here.
    templates.replace(templates.find(arab), arab.size(),
                      "[ButtonFlow arab]\n120 180\n8\n\"btn\"\n\"Button text\"\nNotEnabled\n\n");
    dir_.write("Interface/UIDlgAlien.txt", "Templates.\n" + templates + main_menu_template(false, false, false, true));
    // The edited templates must be on disk before the style is set again; the checks below expect
    // the buttons to carry the new flags after this and Show.
    set_style(0);
    sides_->Show();
    EXPECT_FALSE(sides_->Russian->Visible);
    EXPECT_TRUE(sides_->Arabian->Visible);
    EXPECT_FALSE(sides_->Arabian->Enabled) << "disabled, but still shown";
    // No button was hovered before, so the caption is still empty and any text here would come
    // from the hidden button. The disabled one below does give its text: hovering goes by Visible,
    // not by Enabled.
    move(sides_->Russian->Left + 1, sides_->Russian->Top + 1);
    EXPECT_EQ(sides_->Why->Caption, u"");
    move(sides_->Arabian->Left + 1, sides_->Arabian->Top + 1);
    EXPECT_EQ(sides_->Why->Caption, u"About Arab");
    sides_->Hide();
}

TEST_F(SideChoice, TheRussianQuestionOncePerProfileNeverWithAMod) {
    struct Case {
        const char* what;
        const char16_t* profile;
        bool mod;
        int answer;  // -1: no question expected
        int32_t result;
        const char* stored;
    };
    // The rows share the stored settings, so their order matters. Ann's refusal leaves "Ne" and
    // the question comes again in the second row; her consent stores "Ano" and the third row goes
    // straight to result 3. "Ne" is also the default of the read below, so for Cid it shows that
    // no consent was stored.
    const Case cases[] = {
        {"first time, declined: the dialog stays", u"Ann", false, 1, 0, "Ne"},
        {"first time, accepted", u"Ann", false, 0, 3, "Ano"},
        {"answered once: no question", u"Ann", false, -1, 3, "Ano"},
        {"another profile asks again", u"Bob", false, 0, 3, "Ano"},
        {"a mod never asks", u"Cid", true, -1, 3, "Ne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select_profile(c.profile);
        mod_active = c.mod;
        bool asked = false;
        if (c.answer >= 0)
            on_form(u"DialogForm", [this, &asked, answer = c.answer] {
                asked = true;
                EXPECT_EQ(dynamic_cast<TDialogForm*>(active_form)->EscapeAllowed, false);
                push_click(*dialog_button(size_t(answer)));
            });
        // Cleared because the rows share one form: after a refusal, the 0 proves that the command
        // did not end the dialog.
        sides_->ModalResult = 0;
        sides_->Command(588);
        EXPECT_EQ(asked, c.answer >= 0);
        EXPECT_EQ(sides_->ModalResult, c.result);
        EXPECT_EQ(registry_settings->ReadString(russian_question_name(), "Ne"), c.stored);
        // Drops a step that was not taken, so one failed row does not push its click into the
        // next.
        steps_.clear();
    }
    mod_active = false;
}

TEST_F(SideChoice, CommandsGiveTheResults) {
    // Command 588 is left out, as it can ask the question first; the test above covers it and its
    // result 3.
    const std::pair<int32_t, int32_t> cases[] = {{587, 2}, {1025, 5}, {420, 4}, {486, 1}};
    for (const auto& [command, result] : cases) {
        sides_->ModalResult = 0;
        sides_->Command(command);
        EXPECT_EQ(sides_->ModalResult, result) << command;
    }
    EXPECT_TRUE(sides_->Cancel->IsCancel);
    EXPECT_EQ(sides_->Load->CommandId, 420);
}

TEST_F(SideChoice, SkirmishMapsOfModAndBaseOnceEachWithoutDrafts) {
    for (const char* map : {"Duel", "Plain", "^Draft"}) fs::create_directories(dir_.path() / "Missions" / "_skirmish" / map);
    dir_.write("Missions/_skirmish/notes.txt", "a file, no map");
    EXPECT_EQ(skirmish_maps(), (std::vector<std::string>{"Duel", "Plain"}));
    for (const char* map : {"Duel", "Canyon", "^Wip"}) fs::create_directories(dir_.path() / "mods" / "m" / "Missions" / "_skirmish" / map);
    mod_pak = std::make_unique<TPak>("GamePak", (dir_.path() / "mods" / "m").string(), "");
    mod_active = true;
    // Duel lies in both folders and comes back once, Plain is added from the base data, and ^Wip
    // is dropped like ^Draft.
    EXPECT_EQ(skirmish_maps(), (std::vector<std::string>{"Canyon", "Duel", "Plain"})) << "the mod's first";
}

TEST_F(SideChoice, TheSkirmishListChoosesAMapOnlyWhenARowIsChosen) {
    for (const char* map : {"Duel", "Plain", "^Draft"}) fs::create_directories(dir_.path() / "Missions" / "_skirmish" / map);
    auto* list = dynamic_cast<TSkirmish*>(skirmish_form);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> started;
    main_menu_hooks.start_game = [&](uint8_t kind, const std::string& name) {
        started.push_back(std::to_string(kind) + " " + name);
    };
    // OK with no row chosen starts nothing and brings the menu back.
    on_form(u"Skirmish", [this, list] {
        EXPECT_EQ(list->List->Items.Count(), 2);
        EXPECT_EQ(list->List->ItemIndex, -1);
        EXPECT_TRUE(list->SelectedMap.empty());
        push_click(*list->LoadButton);
    });
    menu_->Show();
    // The command runs the list modally and comes back after it closes, so the steps have to be
    // queued first.
    menu_->Command(539);
    EXPECT_TRUE(all_steps_taken());
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(menu_->Visible);
    // Cancel after choosing a row: nothing either.
    on_form(u"Skirmish", [this, list] { push_click(list->List->ScreenLeft() + 8, list->List->ScreenTop() + 14); });
    // The choice is read in a step of its own, after the click pushed by the step before has been
    // handled. Offset 14 falls on the second row, Plain; offset 4, used further down, falls on the
    // first, Duel.
    on_form(u"Skirmish", [this, list] {
        EXPECT_EQ(list->SelectedMap, "Plain");
        push_click(*list->CancelButton);
    });
    menu_->Command(539);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(menu_->Visible);
    // The first row and OK: the mission of that folder starts, and the list was emptied of the
    // last choice when it opened.
    on_form(u"Skirmish", [this, list] {
        EXPECT_TRUE(list->SelectedMap.empty()) << "opening clears the choice";
        push_click(list->List->ScreenLeft() + 8, list->List->ScreenTop() + 4);
    });
    on_form(u"Skirmish", [this, list] { push_click(*list->LoadButton); });
    menu_->Command(539);
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(started, (std::vector<std::string>{"0 _skirmish\\Duel"}));
    EXPECT_FALSE(menu_->Visible);
    EXPECT_TRUE(static_cast<bool>(after_game_hook));
}

}  // namespace
}  // namespace vnta::test
