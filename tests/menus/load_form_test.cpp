// The load and save form on a temporary profile: the save-name rules as one table, the listing
// (packs and folders, the saves never listed, the three orders, the selection kept across a
// refresh, the preview), the save flows driven by keys and clicks (trimming, the campaign prefix,
// the overwrite question, the delete questions) and the names it never deletes or writes. Also
// the in-game file menu's buttons and frame, the loading screen and the pause box.
#include "menus/load_form.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "menus/file_menu.hpp"
#include "menus/loading_form.hpp"
#include "menu_fixture.hpp"
#include "platform/text_encoding.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/game_starts.hpp"
#include "ui/dialogs.hpp"
#include "ui/picture_controls.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"

namespace vnta::test {
namespace {

namespace fs = std::filesystem;

// Checks the save-name functions directly, then the forms through modal runs scripted ahead: a
// test queues steps with on_form and answer_query, calls ShowModal, and the steps are used up in
// that order as the forms and questions appear. The shared fixture writes templates, texts and a
// profile to a temporary folder, where saves are real files with chosen ages, and the file menu
// and loading screen fixtures build on it. Campaign numbers, header lines, pause state and hooks
// are globals, so tests and fixtures put them back.
TEST(SaveNames, KeyRowFullNameAndDescription) {
    struct Row {
        const char16_t* name;
        const char16_t* key;
        const char16_t* row;
        const char16_t* description;
    };
    // For "Ru07 Base" the key is the first two characters, a blank and the next three, "Ru 07 ".
    // The row is the key, the mark "#60 " and the name with its first five characters in braces.
    // Without a key the row starts with five blanks and the name gets no braces.
    const Row rows[] = {
        {u"Ru07 Base", u"Ru 07 ", u"Ru 07 #60 {Ru07 }Base", u"Base"},
        {u"Am12aabc", u"Am 12a", u"Am 12a#60 {Am12a}abc", u"abc"},
        {u"AMx1Bend", u"AM x1B", u"AM x1B#60 {AMx1B}end", u"end"},     // a digit fourth is enough
        {u"amxy game", u"", u"     #60 amxy game", u"amxy game"},      // letters third and fourth
        {u"Ap01Cend", u"", u"     #60 Ap01Cend", u"Ap01Cend"},        // fifth C
        {u"Ru07", u"", u"     #60 Ru07", u"Ru07"},                     // four characters
        {u"ap1 b", u"ap 1 b", u"ap 1 b#60 {ap1 b}", u""},
        {u"x", u"", u"     #60 x", u"x"},
        {u"a{b}c", u"", u"     #60 a{b}c", u"a{b}c"},                 // braces of its own stay
        {u"AM}1 x{", u"AM }1 ", u"AM }1 #60 {AM}1 }x{", u"x{"},
        {u"#60 y", u"", u"     #60 #60 y", u"#60 y"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::utf16_to_utf8(r.name));
        EXPECT_EQ(campaign_key(r.name), r.key);
        EXPECT_EQ(save_row_text(r.name), r.row);
        // The list holds row texts, and the fixture's rows() reads file names back out of them, so
        // this must undo save_row_text exactly, even for names with braces of their own.
        EXPECT_EQ(row_full_name(r.row), r.name);
        EXPECT_EQ(row_description(r.row), r.description);
        // The bare name and the row must give the same description.
        EXPECT_EQ(save_description(r.name), r.description);
    }
    // Packs lose ".vtp" in any case; a folder keeps its name.
    const std::pair<const char16_t*, const char16_t*> entries[] = {
        {u"x.VTP", u"x"}, {u"x.vtp", u"x"}, {u"Ru07 Base", u"Ru07 Base"}, {u".vtp", u".vtp"}, {u"a.vtpz", u"a.vtpz"}};
    // An entry that is just ".vtp" stays whole, since cutting it would leave no name, and ".vtpz"
    // is not the extension.
    for (const auto& [entry, name] : entries) EXPECT_EQ(save_record(entry, 0).name, name);
}

TEST(SaveNames, CampaignPrefixes) {
    // Missions up to 15 give two digits and a blank, later ones a letter: 16 is 12a, 19 is 15a, 20
    // is 12b, and 21 has none. Each prefix is thus five characters long, the length that the
    // braces of a row enclose. A campaign of 0 or less, or above 4, gives an empty prefix here.
    const std::tuple<int32_t, int32_t, const char16_t*> rows[] = {
        {1, 1, u"Am01 "}, {3, 7, u"Ru07 "}, {2, 15, u"Ar15 "}, {1, 16, u"Am12a"}, {4, 19, u"Ap15a"},
        {1, 20, u"Am12b"}, {0, 3, u""},     {5, 3, u""},       {9, 1, u""},      {1, 0, u""},
        {1, 21, u""},      {-1, 1, u""},
    };
    for (const auto& [campaign, mission, prefix] : rows) {
        SCOPED_TRACE(std::to_string(campaign) + " " + std::to_string(mission));
        EXPECT_EQ(campaign_save_prefix(campaign, mission), prefix);
        // A prefix that is made must also be recognised in front of a name, so the two functions
        // have to follow the same rule.
        if (*prefix) EXPECT_TRUE(has_campaign_prefix(std::u16string(prefix) + u"x"));
    }
}

// Small templates whose numbers the tests rely on. In FileMenu the button top of 10 and the single
// frame row go into the heights and positions that FileMenuTest expects, so change them together.
std::string load_templates() {
    return "[TEMPLATE Load]\n"
           "[FrameFlow window]\n0 0\n14 10\n\"frame\"\n\n"
           "[Area listbox]\n10 10\n72 64\n\n"
           "[Area picture]\n150 10\n60 40\n\n"
           "[Text caption]\n0 0\n300 10\n\"Label text\"\n\n"
           "[Area edit]\n10 90\n80 16\n\n"
           "[ButtonFlow load]\n10 120\n4\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow delete]\n100 120\n4\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow back]\n190 120\n4\n\"btn\"\n\"Button text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Load listbox]\n"
           "[Frame window]\n0 0\n\"listframe\"\n\n"
           "[Scrollbar scroll]\n0 0\n1\n\"vsb\"\n\n"
           "[Text strings]\n2 2\n56 60\n\"Listbox text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Load edit]\n"
           "[Frame window]\n0 0\n\"editframe\"\n\n"
           "[Text caption]\n2 3\n76 10\n\"Edit text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Mission objectives]\n"
           "[FrameFlow window]\n0 0\n8 3\n\"frame\"\n\n"
           "[Text textbox]\n10 10\n160 20\n\"Label text\"\n\n"
           "[ButtonFlow continue]\n10 50\n2\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow endmission]\n140 50\n2\n\"btn\"\n\"Button text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE FileMenu]\n"
           "[FrameFlow window]\n0 0\n5 1\n\"frame\"\n\n"
           "[ButtonFlow button]\n20 10\n6\n\"btn\"\n\"Button text\"\n\n"
           "[end TEMPLATE]\n";
}

class LoadFormTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Written before set_style(0), so that the style is set with the load templates already in
        // its dialog file.
        dir_.write("Interface/UIDlgAlien.txt", "The alien templates.\n" + menu_dialog_templates() +
                                                  main_menu_template(false, false, false, true) + load_templates());
        set_style(0);
        // 590 to 597 serve twice: as texts here and as the command numbers of the file menu's
        // buttons.
        for (const auto& [n, text] : std::vector<std::pair<int32_t, const char16_t*>>{
                 {590, u"Load game"}, {591, u"Save game"}, {592, u"End"}, {593, u"Quit"}, {594, u"Save+quit"},
                 {595, u"Quick"}, {596, u"Restart"}, {597, u"Back"}, {611, u"By name"}, {612, u"By date"},
                 {613, u"By mission"}, {616, u"Delete"}, {618, u"Delete it?"}, {619, u"Replace it?"},
                 {620, u"Deleted"}})
            lang_overrides.items.push_back({n, text});
        create_answer_lists();
        select_profile(u"Player");
        saves_ = user_profiles_dir / "normal" / "Player" / "GameSaves";
        fs::create_directories(saves_);
        form_load_ = TDXControl::Create<TLoadForm>(desktop, 0, 0, 0, 0, u"LoadForm");
        // Campaign 0 has no prefix, so a typed name stays as it is unless a test sets a campaign.
        mission_campaign = 0;
        mission_number = 0;
    }
    void TearDown() override {
        mission_campaign = 0;
        mission_number = 0;
        MenuTest::TearDown();
    }
    // A pack or a folder save (with a preview picture when asked), `age` hours old.
    void make_save(const std::string& name, bool folder, int age, bool preview = false) {
        const fs::path path = saves_ / (folder ? name : name + ".vtp");
        if (folder) {
            fs::create_directories(path);
            std::ofstream(path / "description.txt") << "save";
            // dir_.write is given a path relative to the temporary folder, so the full path is cut
            // down first.
            if (preview) dir_.write((path / "preview.tga").lexically_relative(dir_.path()).string(), plain_tga(8, 6, 0x00FF00));
        } else {
            // Not a real pack, but enough for a row in the list. It also lets a test see that an
            // unreadable pack shows no preview.
            std::ofstream(path) << "pack";
        }
        // Set last, because creating files inside a folder changes the folder's own write time.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(age));
    }
    std::vector<std::u16string> rows() const {
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < form_load_->List->Items.Count(); ++i)
            out.push_back(row_full_name(form_load_->List->Items.GetString(i)));
        return out;
    }
    int32_t run(bool save_mode) {
        // The edit's Enabled state selects the mode, so it is set before the form is shown: on for
        // saving, off for loading.
        form_load_->Edit->Enabled = save_mode;
        return form_load_->ShowModal();
    }
    // Only queues the keys, so it must be called before run. The text is captured by value because
    // the step runs later. The 20 backspaces clear a name of up to 20 characters already in the
    // edit, and Return then confirms.
    void type(std::u16string text) {
        on_form(u"LoadForm", [this, text] {
            push_text(std::u16string(20, u'\b'));
            push_text(text);
            push_key(vk_return);
        });
    }
    fs::path saves_;
    TLoadForm* form_load_ = nullptr;
};

TEST_F(LoadFormTest, ListsPacksAndFoldersInTheThreeOrdersAndKeepsTheSelection) {
    // The ages fix the order by date: zeta is 1 hour old, Am01 alpha 2, Ru07 Base 3, nopic 4 and
    // the interrupt pack 5.
    make_save("Ru07 Base", true, 3, true);
    make_save("zeta", false, 1);
    make_save("Am01 alpha", false, 2);
    make_save("___interrupt", false, 5);
    // Made both as a folder and as a pack, and neither may appear in the lists below.
    make_save("___tmp", true, 6);
    make_save("___tmp", false, 6);
    make_save("___interrupt", true, 7);  // a folder of that name is not listed: the pack is
    make_save("nopic", true, 4);
    form_load_->Show();
    // Newest first, the first row chosen.
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"zeta", u"Am01 alpha", u"Ru07 Base", u"nopic", u"___interrupt"}));
    EXPECT_EQ(form_load_->List->ItemIndex, 0);
    EXPECT_TRUE(form_load_->DeleteButton->Visible);
    EXPECT_TRUE(form_load_->LoadButton->Visible);
    EXPECT_FALSE(form_load_->Preview->Visible) << "a pack that is no pack has no preview";
    // By description (byte-wise), then by key (no key first).
    form_load_->SortBoxes[0]->SetChecked(true);
    render();
    // Box and order numbers are shifted: box 0 is order 1 and box 1 is order 2. Box 2, unchecked
    // here, belongs to the order by date that the form started with.
    EXPECT_EQ(form_load_->Sort, 1);
    EXPECT_FALSE(form_load_->SortBoxes[2]->Checked);
    // Characters compare by code: B is 66, the underscore 95 and a is 97, so Base comes before
    // ___interrupt and that before alpha. Am01 alpha is placed by alpha, not by its prefix.
    EXPECT_EQ(rows(), (std::vector<std::u16string>{u"Ru07 Base", u"___interrupt", u"Am01 alpha", u"nopic", u"zeta"}));
    EXPECT_EQ(form_load_->List->ItemIndex, 4) << "zeta stays chosen";
    form_load_->SortBoxes[1]->SetChecked(true);
    render();
    // Equal keys keep no particular order: the keyless three, then Am, then Ru.
    std::vector<std::u16string> by_key = rows();
    ASSERT_EQ(by_key.size(), 5u);
    EXPECT_EQ(by_key[3], u"Am01 alpha");
    EXPECT_EQ(by_key[4], u"Ru07 Base");
    std::sort(by_key.begin(), by_key.begin() + 3);
    EXPECT_EQ(by_key, (std::vector<std::u16string>{u"___interrupt", u"nopic", u"zeta", u"Am01 alpha", u"Ru07 Base"}));
    // The current order's box cannot be unchecked.
    form_load_->SortBoxes[1]->SetChecked(false);
    render();
    EXPECT_TRUE(form_load_->SortBoxes[1]->Checked);
    EXPECT_EQ(form_load_->Sort, 2);
    // A folder save with its preview shows it, and the edit holds the description.
    form_load_->List->ItemIndex = 4;
    // The index was set from code, so this call tells the form about the new choice before its
    // fields are checked.
    form_load_->List->UpdateSelection();
    EXPECT_TRUE(form_load_->Preview->Visible);
    EXPECT_EQ(form_load_->FullName, u"Ru07 Base");
    EXPECT_EQ(form_load_->Edit->Text, u"Base");
    // Looked up by name because the keyless rows have no fixed order. A name that is not listed
    // gives the row count, one past the last index.
    auto row_of = [this](std::u16string_view name) {
        const std::vector<std::u16string> r = rows();
        return int32_t(std::find(r.begin(), r.end(), name) - r.begin());
    };
    form_load_->List->ItemIndex = row_of(u"nopic");
    form_load_->List->UpdateSelection();
    EXPECT_FALSE(form_load_->Preview->Visible);
    // The interrupt save is listed but cannot be loaded or replaced from here.
    form_load_->List->ItemIndex = row_of(u"___interrupt");
    form_load_->List->UpdateSelection();
    EXPECT_EQ(form_load_->Edit->Text, u"___interrupt");
    EXPECT_FALSE(form_load_->LoadButton->Visible);
    form_load_->Hide();
}

TEST_F(LoadFormTest, LoadModeReturnsTheFullNameOfTheRow) {
    make_save("Ru07 Base", true, 1);
    // With the edit disabled the backspaces change nothing, and Return accepts the row already
    // selected.
    type(u"");
    EXPECT_EQ(run(false), 485);
    // The edit ends up with the full name, not with the description "Base" that it shows while
    // browsing. This is where a caller finds the chosen save.
    EXPECT_EQ(form_load_->Edit->Text, u"Ru07 Base");
    on_form(u"LoadForm", [this] { push_key(vk_escape); });
    // 486 is the result of leaving without a choice, 485 that of a confirmed one.
    EXPECT_EQ(run(false), 486);
}

TEST_F(LoadFormTest, SaveModeTrimsPrefixesAndAsksBeforeReplacing) {
    // Trailing blank trimmed, no campaign.
    type(u"abc ");
    EXPECT_EQ(run(true), 485);
    EXPECT_EQ(form_load_->Edit->Text, u"abc");
    // Campaign 1 mission 16: "Am12a" first.
    mission_campaign = 1;
    mission_number = 16;
    type(u"abc");
    EXPECT_EQ(run(true), 485);
    // The prefix has no blank at its end here, so the typed text follows it directly: "Am12a" and
    // "abc".
    EXPECT_EQ(form_load_->Edit->Text, u"Am12aabc");
    // A campaign outside the table gives no prefix.
    mission_campaign = 9;
    type(u"plain");
    EXPECT_EQ(run(true), 485);
    EXPECT_EQ(form_load_->Edit->Text, u"plain");
    // Replacing: "No" keeps the form with the text, "Yes" deletes the old save and returns 485.
    mission_campaign = 1;
    // Differs from the name typed next, "Am12aABC" with its prefix, in case only. It must still
    // count as the same save, or the question would not come up.
    make_save("Am12aabc", false, 1);
    type(u"ABC");
    // Answer 1 is No and 0 is Yes. The steps run as Return, No, Return again, Yes.
    answer_query(1);
    // After No the edit must hold the bare text, because the second Return goes through the prefix
    // step again.
    on_form(u"LoadForm", [this] { EXPECT_EQ(form_load_->Edit->Text, u"ABC"); push_key(vk_return); });
    answer_query(0);
    EXPECT_EQ(run(true), 485);
    // The result 485 alone would not show that both questions came up; a step left over would.
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(form_load_->Edit->Text, u"Am12aABC");
    EXPECT_FALSE(fs::exists(saves_ / "Am12aabc.vtp"));
    // The next showing selects the save made.
    make_save("Am12aABC", false, 0);
    // Made after the save above, so it is at least as new. Choosing simply the newest row could
    // pick this one.
    make_save("other", false, 0);
    form_load_->Show();
    EXPECT_EQ(rows()[size_t(form_load_->List->ItemIndex)], u"Am12aABC");
    form_load_->Hide();
}

TEST_F(LoadFormTest, TheRestartCopyAndTheInterruptSaveCannotBeTyped) {
    // The mixed case shows that the reserved names are compared without regard to case.
    for (const char16_t* name : {u"___TMP", u"___tmp", u"___Interrupt"}) {
        SCOPED_TRACE(platform::utf16_to_utf8(name));
        form_load_->Edit->Enabled = true;
        form_load_->Show();
        form_load_->Edit->SetText(name);
        form_load_->EditChanged();
        EXPECT_FALSE(form_load_->LoadButton->Visible);
        // Sent directly, past the hidden button, to show that the command itself refuses the name.
        // A ModalResult of 0 means that the form has not closed.
        form_load_->Command(485);
        EXPECT_EQ(form_load_->ModalResult, 0);
        form_load_->Hide();
    }
}

TEST_F(LoadFormTest, DeleteAsksThenTellsAndRefusesNamesOutsideTheFolder) {
    make_save("gone", true, 1, true);
    make_save("kept", false, 2);
    // One level above the save folder, exactly where "../x" with the pack extension would lead.
    const fs::path outside = dir_.path() / "UserProfiles" / "normal" / "Player" / "x.vtp";
    std::ofstream(outside) << "outside";
    on_form(u"LoadForm", [this] { push_click(*form_load_->DeleteButton); });
    // The first round ends with No. If that deleted the save, the second round would find a
    // different list.
    answer_query(1);  // no: nothing deleted
    on_form(u"LoadForm", [this] { push_click(*form_load_->DeleteButton); });
    answer_query(0);
    // The notice after a confirmed deletion is a dialog too and uses up an answer of its own.
    answer_query(0);  // the notice 620
    // Runs while the form is still open, so it shows that the list was refreshed without a new
    // showing.
    on_form(u"LoadForm", [this] {
        EXPECT_EQ(rows(), (std::vector<std::u16string>{u"kept"}));
        push_key(vk_escape);
    });
    EXPECT_EQ(run(false), 486);
    EXPECT_TRUE(all_steps_taken());
    EXPECT_FALSE(fs::exists(saves_ / "gone"));
    EXPECT_TRUE(fs::exists(saves_ / "kept.vtp"));
    // Names that are no plain file name delete nothing.
    for (const char16_t* name : {u"", u".", u"..", u"../x", u"..\\x", u"a/b"}) form_load_->DeleteSave(name);
    // An empty name or "." would mean the save folder itself and ".." its parent, so the folder's
    // survival is part of the check.
    EXPECT_TRUE(fs::is_directory(saves_));
    EXPECT_TRUE(fs::exists(saves_ / "kept.vtp"));
    EXPECT_TRUE(fs::exists(outside));
    // The interrupt save goes without a refresh.
    make_save("___interrupt", false, 1);
    delete_interrupt_save();  // no in-game screen: the file directly
    EXPECT_FALSE(fs::exists(saves_ / "___interrupt.vtp"));
}

// ---- the file menu ----

class FileMenuTest : public LoadFormTest {
protected:
    void SetUp() override {
        LoadFormTest::SetUp();
        menu_ = TDXControl::Create<TMenuFile>(desktop, 0, 0, 212, 512, u"MenuFileForm");
    }
    void TearDown() override {
        multiplayer = false;
        restart_save_available = false;
        MenuTest::TearDown();
    }
    // Gives the visible buttons' commands in the order of Buttons, so the comparison covers order
    // as well as visibility.
    std::vector<int32_t> shown() const {
        std::vector<int32_t> out;
        for (TDXImageButton* b : menu_->Buttons)
            if (b->Visible) out.push_back(b->CommandId);
        return out;
    }
    TMenuFile* menu_ = nullptr;
};

TEST_F(FileMenuTest, ButtonsAndFrameRowsByGameAndSide) {
    struct Case {
        bool multi, restart;
        std::vector<int32_t> commands;
    };
    // Without a restart save only 595 drops out. The last case leaves the restart save available,
    // to show that multiplayer hides the button all the same.
    const Case cases[] = {
        {false, true, {590, 591, 594, 596, 595, 592, 593, 597}},
        {false, false, {590, 591, 594, 596, 592, 593, 597}},
        {true, true, {592, 593, 597}},
    };
    // The Russian side gets the same skin and one row less.
    fs::copy_file(dir_.path() / "Interface/UICompAlien.txt", dir_.path() / "Interface/UICompRus.txt",
                  fs::copy_options::overwrite_existing);
    fs::copy(dir_.path() / "Interface/Alien/edit", dir_.path() / "Interface/Rus/edit",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    dir_.write("Interface/UIDlgRus.txt", "The russian templates.\n" + menu_dialog_templates() + load_templates());
    // Style 0 uses the alien files and style 2 the Russian ones written above.
    for (int32_t style : {0, 2}) {
        set_style(style);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(style) + (c.multi ? " multi" : " single") + (c.restart ? " restart" : ""));
            multiplayer = c.multi;
            restart_save_available = c.restart;
            menu_->Show();
            EXPECT_EQ(shown(), c.commands);
            // Corners 10 + 10, one middle row of 20 per row: the template's one and one per button.
            const int32_t rows = 1 + int32_t(c.commands.size()) - (style == 2 ? 1 : 0);
            EXPECT_EQ(menu_->RowHeight, 20);
            // Eight buttons in style 0 need 1 + 8 = 9 rows, so the height is 20 + 20 * 9 = 200.
            // Style 2 has 8 rows and a height of 180.
            EXPECT_EQ(menu_->Height, 20 + 20 * rows);
            EXPECT_EQ(menu_->Width, menu_->Frame->Width);
            // Counts visible buttons only, so a hidden one may leave no gap: the first is at 10,
            // the second at 30, whichever buttons they are.
            int32_t k = 0;
            for (TDXImageButton* b : menu_->Buttons)
                if (b->Visible) EXPECT_EQ(b->Top, 10 + 20 * k++);
            menu_->Hide();
        }
    }
    // Later tests should not start with the Russian style.
    set_style(0);
}

TEST_F(FileMenuTest, AButtonOrEscapeIsTheResult) {
    on_form(u"MenuFileForm", [this] { push_key(vk_escape); });
    // Escape gives the same result as the Back button, 597.
    EXPECT_EQ(menu_->ShowModal(), 597);
    on_form(u"MenuFileForm", [this] { push_click(*menu_->Buttons[1]); });
    EXPECT_EQ(menu_->ShowModal(), 591);
}

// ---- the loading screen and the pause box ----

class LoadingFormTest : public LoadFormTest {
protected:
    void SetUp() override {
        LoadFormTest::SetUp();
        for (const auto& [n, text] : std::vector<std::pair<int32_t, const char16_t*>>{
                 {417, u"Mission"}, {418, u"Place"}, {421, u"Loading units"}, {422, u"Loading map"}})
            lang_overrides.items.push_back({n, text});
        // Chosen for the fallback table: the 1024 folder has Am02 and the fallback Am01_cont,
        // while the 640 folder has neither of them.
        for (const char* name : {"Loading.tga", "LoadImgs/1024/Am02.tga", "LoadImgs/1024/Am01_cont.tga",
                                 "LoadImgs/640/Am01.tga"})
            dir_.write(std::string("Interface/") + name, plain_tga(4, 4, 0x0000FF));
        form_loading_ = TDXControl::Create<TLoadingForm>(desktop, 0, 0, screen_width, screen_height, u"LoadingForm");
    }
    void TearDown() override {
        // Layout fills this global, so a header left behind would show up in the next test.
        mission_header_lines = {};
        MenuTest::TearDown();
    }
    TLoadingForm* form_loading_ = nullptr;
};

TEST_F(LoadingFormTest, PicturesFallBackToTheContinuedOne) {
    // The width picks the folder, and 1280 uses the one for 1024. A key with path parts gets the
    // fallback and is not followed. At 640 the result is empty, not a picture from the other
    // folder.
    const std::tuple<const char*, int32_t, const char*> rows[] = {
        {"Am02", 1024, "LoadImgs\\1024\\Am02.tga"},
        {"Am03", 1024, "LoadImgs\\1024\\Am01_cont.tga"},      // missing: the fallback
        {"", 1024, "LoadImgs\\1024\\Am01_cont.tga"},
        {"multiplayer\\../x", 1024, "LoadImgs\\1024\\Am01_cont.tga"},  // a host's odd folder
        {"Am02", 1280, "LoadImgs\\1024\\Am02.tga"},
        {"Am02", 640, ""},                                    // both missing: the picture stays
    };
    for (const auto& [key, width, path] : rows) {
        SCOPED_TRACE(std::string(key) + " " + std::to_string(width));
        EXPECT_EQ(loading_picture_path(key, width), path);
    }
}

TEST_F(LoadingFormTest, HeaderLinesPhaseTextAndTheFormInFront) {
    form_loading_->Layout(u"Base", u"12N", u"Hold it");
    std::array<std::u16string, 3> lines;
    EXPECT_EQ(form_loading_->NameLabel->Caption, u"Base");
    EXPECT_EQ(form_loading_->BriefLabel->Caption, u"Hold it");
    // The first two lines are texts 417 and 418, a colon and the value; the third is the brief
    // unchanged.
    EXPECT_EQ(mission_header_lines[0], u"Mission: Base");
    EXPECT_EQ(mission_header_lines[1], u"Place: 12N");
    EXPECT_EQ(mission_header_lines[2], u"Hold it");
    form_loading_->Show();
    EXPECT_TRUE(form_loading_->Background->Loaded);
    // On wider screens the form stops at 1024.
    EXPECT_EQ(form_loading_->Width, std::min(screen_width, 1024));
    EXPECT_FALSE(form_loading_->Progress->Visible);
    // A form shown over it goes behind at the next phase.
    auto* other = TDXControl::Create<TDXForm>(desktop, 0, 0, 10, 10, u"Other");
    other->Show();
    // The text of number 421 is shown, and the string passed along with it is not.
    loading_phase_hook(421, u"ignored");
    EXPECT_EQ(form_loading_->PhaseLabel->Caption, u"Loading units");
    // The last child of the desktop is the form in front.
    EXPECT_EQ(desktop->Children.back(), form_loading_);
    loading_phase_hook(422, u"");
    EXPECT_EQ(form_loading_->PhaseLabel->Caption, u"Loading map");
    // A saved game or a plain mission: no header.
    form_loading_->Layout(u"", u"", u"");
    EXPECT_EQ(form_loading_->NameLabel->Caption, u"");
    // An empty name gives an empty line, not "Mission: " with nothing after it.
    EXPECT_TRUE(mission_header_lines[0].empty());
    form_loading_->Hide();
    other->Destroy();
}

TEST_F(LoadingFormTest, SpaceOnThePauseBoxResumes) {
    auto* pause = TDXControl::Create<TPauseForm>(desktop, 0, 0, 200, 40, u"PauseForm");
    EXPECT_EQ(pause->StatusLabel->Caption, u"Paused");
    game_paused = true;
    pause->Show();
    pause->KeyDown(vk_space, 0);
    EXPECT_FALSE(game_paused);
    EXPECT_FALSE(pause->Visible);
    // Space works both ways: with the game running, the same key pauses it again and brings the
    // box back. KeyDown is called directly, so the hidden form still gets the key.
    pause->KeyDown(vk_space, 0);
    EXPECT_TRUE(game_paused);
    EXPECT_TRUE(pause->Visible);
    // Escape must leave the game paused.
    pause->KeyDown(vk_escape, 0);
    EXPECT_TRUE(game_paused);
    // The flag is global, so it is cleared for the tests that follow.
    game_paused = false;
    pause->Destroy();
}

}  // namespace
}  // namespace vnta::test

namespace vnta::test {
namespace {

// The in-game screen's objectives command shows the mission's lines in the objectives dialog.
TEST_F(LoadFormTest, TheObjectivesCommandShowsTheMissionsLines) {
    const std::vector<std::u16string> old_lines = objective_lines;
    // Each line starts with a letter in front of its text. The checks below search for the text
    // after it, so they do not depend on what the dialog puts there.
    objective_lines = {u"TMission objectives", u"NReach the hill.", u"OFind the depot."};
    std::vector<std::u16string> shown;
    on_form(u"DialogForm", [&] {
        // The captions are copied while the dialog is open, because the command returns only after
        // Escape has closed it.
        if (auto* dialog = dynamic_cast<TDialogForm*>(active_form))
            for (TDXLabel* line : dialog->Lines) shown.push_back(line->Caption);
        push_key(vk_escape);
    });
    ASSERT_TRUE(game_screen_forms.objectives_dialog);
    game_screen_forms.objectives_dialog();
    EXPECT_TRUE(all_steps_taken());
    // Restored before the checks, so a failed one cannot leave the test's lines in the global.
    objective_lines = old_lines;
    const auto has = [&](std::u16string_view part) {
        return std::any_of(shown.begin(), shown.end(), [&](const std::u16string& s) { return s.find(part) != s.npos; });
    };
    EXPECT_TRUE(has(u"Reach the hill.")) << shown.size() << " lines";
    EXPECT_TRUE(has(u"Find the depot."));
}

// The menus' hooks: the in-game screen's load and save, the main menu's load and the deletion of
// the interrupt save go to the form; empty again once the menus are taken out.
TEST_F(LoadFormTest, TheMenusFillTheLoadHooks) {
    EXPECT_TRUE(game_screen_forms.load_form);
    EXPECT_TRUE(game_screen_forms.menu_form);
    EXPECT_TRUE(main_menu_hooks.show_load_form);
    EXPECT_TRUE(main_menu_hooks.delete_interrupt_save);
    EXPECT_TRUE(game_start_screen_hooks.show_loading);
    EXPECT_TRUE(game_start_screen_hooks.reset_music);
    mission_header_lines = {u"Mission: Base", u"Place: 1", u"Go"};
    std::array<std::u16string, 3> lines;
    ASSERT_TRUE(game_start_hooks.loading_screen_lines);
    EXPECT_TRUE(game_start_hooks.loading_screen_lines(lines));
    EXPECT_EQ(lines[2], u"Go");
    mission_header_lines = {};
    // Three empty lines make the hook return false, which tells the caller that there is no header
    // to show.
    EXPECT_FALSE(game_start_hooks.loading_screen_lines(lines));
    // Without the in-game screen there is no form: nothing is shown, nothing chosen.
    std::string name = "kept";
    // 0 is neither 485 nor 486, so the caller can tell that no form was run.
    EXPECT_EQ(game_screen_forms.load_form(true, name), 0);
    clear_menu_forms();
    EXPECT_FALSE(game_screen_forms.load_form);
    EXPECT_FALSE(game_start_screen_hooks.show_loading);
    EXPECT_FALSE(game_start_hooks.loading_screen_lines);
    // The hooks are global and the other tests expect them filled, so they are installed again.
    install_menu_forms();
}

}  // namespace
}  // namespace vnta::test
