// The player profiles on a temporary program folder: adding (the folder, the current name, the
// dialog's end and the menu's caption), renaming (the same name, a listed name, a move with the
// settings key of the new name, an empty text), erasing (the question, the folder tree with its
// saves, a link inside removed as a link, the buttons of an empty list), the names erase never
// reaches, and the group of a mod.
#include "menus/profiles.hpp"

#include <gtest/gtest.h>

#include "menu_fixture.hpp"
#include "platform/text_encoding.hpp"
#include "ui/skinned_buttons.hpp"

namespace vnta::test {
namespace {

namespace fs = std::filesystem;

class Profiles : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        menu_ = TDXControl::Create<TMainMenu_ver2>(desktop, 0, 0, screen_width, screen_height, u"MainMenu");
        dialog_ = dynamic_cast<TProfile*>(profile_form);
        ASSERT_NE(dialog_, nullptr);
    }
    fs::path folder(const std::string& name, const std::string& group = "normal") const {
        return user_profiles_dir / group / name;
    }
    void make_profile(const std::string& name, const std::string& group = "normal") {
        fs::create_directories(folder(name, group) / "GameSaves");
        dir_.write((folder(name, group) / "GameSaves" / "one.vtp").lexically_relative(dir_.path()).string(), "save");
    }
    // The dialog's rows as shown.
    std::vector<std::u16string> rows() const {
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < dialog_->List->Items.Count(); ++i) out.push_back(dialog_->List->Items.GetString(i));
        return out;
    }
    void click_button(TDXImageButton* TProfile::*button) {
        on_form(u"Profile", [this, button] { push_click(*(dialog_->*button)); });
    }
    // In the name editor: the text removed, `text` typed and Enter.
    void type_name(const char16_t* editor, std::u16string text) {
        on_form(editor, [this, text] {
            push_text(std::u16string(12, u'\b'));  // Backspace comes as a character
            push_text(text);
            push_key(vk_return);
        });
    }
    void close_with_ok() { click_button(&TProfile::Ok); }
    // Shows the dialog modally with the steps given before; its result.
    int32_t run_dialog() {
        dialog_->CenterOnScreen();
        return dialog_->ShowModal();
    }
    TMainMenu_ver2* menu_ = nullptr;
    TProfile* dialog_ = nullptr;
};

TEST_F(Profiles, AddingMakesTheFolderAndTheCurrentPlayerAndClosesTheDialog) {
    select_profile(u"Player");
    menu_->Show();
    EXPECT_EQ(menu_->CurrentUser.Caption, u"User: Player");
    // An empty name makes nothing and leaves the dialog; refused characters and the tenth one are
    // not taken.
    click_button(&TProfile::New);
    type_name(u"Add player", u"");
    click_button(&TProfile::New);
    type_name(u"Add player", u"Ab/c.d:efghijk");
    menu_->Command(494);
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(dialog_->ModalResult, 496);
    EXPECT_FALSE(dialog_->Visible);
    EXPECT_TRUE(fs::is_directory(folder("Abcdefghi")));
    EXPECT_EQ(current_profile_name(), u"Abcdefghi");
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"Abcdefghi"}));
    EXPECT_TRUE(menu_->Visible);
    EXPECT_EQ(menu_->CurrentUser.Caption, u"User: Abcdefghi") << "the menu shows the new player at once";
    EXPECT_EQ(product_settings->ReadStringW(u"normal\\profile", u""), u"Abcdefghi");
    // No editor is left behind.
    for (const TDXControl* c : desktop->Children) EXPECT_NE(c->Name, u"Add player");
}

TEST_F(Profiles, RenamingAsOneTable) {
    make_profile("Ann");
    make_profile("Bob");
    select_profile(u"Ann");
    registry_settings->WriteInteger("Gamma", 7);
    struct Case {
        const char* what;
        const char16_t* typed;
        bool taken_question;
        std::vector<std::u16string> rows;
        const char16_t* current;
    };
    const Case cases[] = {
        {"the same name", u"Ann", false, {u"Ann", u"Bob"}, u"Ann"},
        {"a listed name", u"Bob", true, {u"Ann", u"Bob"}, u"Ann"},
        {"an empty text", u"", false, {u"Ann", u"Bob"}, u"Ann"},
        {"a new name", u"Cid", false, {u"Bob", u"Cid"}, u"Cid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click_button(&TProfile::Rename);
        type_name(u"Rename player", c.typed);
        if (c.taken_question) answer_query(0);
        close_with_ok();
        bool asked = false;
        if (c.taken_question)
            // The question is the one step between the editor and OK.
            steps_[2].ready = [&asked, ready = steps_[2].ready] {
                asked = ready();
                return asked;
            };
        EXPECT_EQ(run_dialog(), 485);
        EXPECT_TRUE(all_steps_taken());
        EXPECT_EQ(asked, c.taken_question);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(current_profile_name(), c.current);
    }
    // The folder moved with its saves; the new name has the settings key of that name.
    EXPECT_FALSE(fs::exists(folder("Ann")));
    EXPECT_TRUE(fs::exists(folder("Cid") / "GameSaves" / "one.vtp"));
    EXPECT_EQ(registry_settings->ReadInteger("Gamma", -1), -1);
    select_profile(u"Ann");
    EXPECT_EQ(registry_settings->ReadInteger("Gamma", -1), 7) << "the old key keeps its settings";
}

TEST_F(Profiles, ErasingRemovesTheTreeAndALinkButNotWhatItLinksTo) {
    make_profile("Ann");
    make_profile("Bob");
    const fs::path outside = dir_.path() / "outside";
    dir_.write("outside/keep.txt", "kept");
    fs::create_directory_symlink(outside, folder("Ann") / "GameSaves" / "link");
    select_profile(u"Ann");
    // "No" keeps the profile.
    click_button(&TProfile::Erase);
    answer_query(1);
    close_with_ok();
    run_dialog();
    EXPECT_TRUE(fs::exists(folder("Ann") / "GameSaves" / "one.vtp"));
    // "Yes" erases it all.
    click_button(&TProfile::Erase);
    answer_query(0);
    close_with_ok();
    run_dialog();
    EXPECT_TRUE(all_steps_taken());
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder("Ann"))));
    EXPECT_TRUE(fs::exists(outside / "keep.txt")) << "the link is removed as a link";
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"Bob"}));
    EXPECT_TRUE(dialog_->Rename->Visible);
    EXPECT_TRUE(dialog_->Erase->Visible);
    // The last one: choosing it makes it current, erasing it leaves an empty list without the
    // buttons that need a profile.
    on_form(u"Profile", [this] { push_click(dialog_->List->ScreenLeft() + 10, dialog_->List->ScreenTop() + 6); });
    click_button(&TProfile::Erase);
    answer_query(0);
    close_with_ok();
    run_dialog();
    EXPECT_TRUE(all_steps_taken());
    EXPECT_FALSE(fs::exists(folder("Bob")));
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(dialog_->Rename->Visible);
    EXPECT_FALSE(dialog_->Erase->Visible);
    EXPECT_TRUE(fs::is_directory(user_profiles_dir / "normal")) << "the group stays";
}

TEST_F(Profiles, EraseActsOnlyOnOneFolderOfTheGroup) {
    make_profile("Ann");
    for (const char16_t* name : {u"", u"..", u".", u"Ann\\..", u"Ann/..", u"Nobody"}) {
        SCOPED_TRACE(platform::utf16_to_utf8(name));
        select_profile(name);
        dialog_->EraseCurrent();
        EXPECT_TRUE(fs::exists(folder("Ann") / "GameSaves" / "one.vtp"));
        EXPECT_TRUE(fs::exists(user_profiles_dir / "normal"));
        EXPECT_FALSE(profile_folder_of(name).has_value() && std::u16string(name) != u"Nobody");
    }
}

TEST_F(Profiles, AModsGroupListsOnlyItsOwnProfiles) {
    make_profile("Ann");
    make_profile("Zed", "ModA");
    make_profile("Yve", "ModA");
    mod_active = true;
    mod_name = "ModA";
    select_profile(u"Zed");
    close_with_ok();
    run_dialog();
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"Yve", u"Zed"}));
    EXPECT_EQ(dialog_->List->ItemIndex, 1) << "the current profile is chosen";
    EXPECT_EQ(current_profile_path(), u"ModA\\Zed");
    mod_name.clear();
}

}  // namespace
}  // namespace vnta::test
