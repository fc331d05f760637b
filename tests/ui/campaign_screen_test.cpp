// The campaign screen: the start decision as a table, the scan of saved games for their campaign
// save, the delete operation with its questions, the tree's geometry, clicks and picture, the
// alive conditions from a campaign state and the reject sequence after a rejected mission.
#include "menus/campaign_screen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/data_files.hpp"
#include "base/settings_tree.hpp"
#include "save/campaign_state.hpp"
#include "save/saved_game_writer.hpp"
#include "sim/mission_end.hpp"
#include "skin_fixture.hpp"
#include "support/demo_data.hpp"
#include "ui/form_registry.hpp"
#include "ui/skinned_lists.hpp"
#include "video/video_forms.hpp"
#include "video/video_sequence.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta::test {
namespace {

namespace fs = std::filesystem;
using K = tcamp_start_kind;
using F = tcamp_sequence_form;

// ---- The start decision ----------------------------------------------------------------------------

struct StartCase {
    // Names the row in the failure output through SCOPED_TRACE.
    const char* what;
    const char* save;    // the save's name; its first two letters are the campaign
    int32_t mission;     // M
    // True leaves the save's parent null, which is how the decision recognises the root of the
    // tree; false gives it a parent.
    bool root;
    bool next;           // mission M has a next mission
    bool video = false;  // mission M + 1's flags and video name
    bool email = false;
    const char* video_name = "";
    // Compared as a whole, so a row also fixes the fields it doesn't mention.
    tcamp_start_plan expected;
};

// Each row builds a campaign table with just two missions filled in, M and M + 1, and compares the
// complete plan with the expected one.
TEST(CampaignStartDecision, Table) {
    const auto plan = [](K kind, std::string video, F form, std::string after) {
        tcamp_start_plan p;
        p.kind = kind;
        p.video = std::move(video);
        p.form = form;
        p.start_after = std::move(after);
        // The return to the screen is derived and not given by the rows. A start of a mission
        // doesn't return, and a video returns only if nothing starts after it: "AM 15 back" has an
        // empty start_after and gives true, "AM middle 3" starts "Am03-0$A.txt" and gives false.
        p.back_to_campaign_screen = kind == K::back_to_screen || (kind != K::start_campaign && p.start_after.empty());
        return p;
    };
    // Rows worth knowing before a change: an .avi is recognised in capitals too but needs the
    // video flag; "AM middle 11" plays its sequence with neither a video flag nor a next mission;
    // "AM 15 back" and "RU 19 back" start nothing afterwards although a next mission exists.
    const StartCase cases[] = {
        {"avi with a next mission", "Am01-0$A", 1, false, true, true, false, "clip.avi",
         plan(K::avi, "clip.avi", F::none, "Am01-0$A.txt")},
        {"avi at the campaign's end", "Am01-0$A", 1, false, false, true, false, "Clip.AVI",
         plan(K::avi, "Clip.AVI", F::none, "")},
        {"avi name without the video flag", "Am01-0$A", 1, false, true, false, false, "clip.avi",
         plan(K::start_campaign, "", F::none, "Am01-0$A.txt")},
        {"plain next mission", "Ar05-0$A", 5, false, true, false, false, "",
         plan(K::start_campaign, "", F::none, "Ar05-0$A.txt")},
        {"AM sequence", "Am01-0$A", 1, false, true, true, false, "AM\\x.seq",
         plan(K::sequence, "AM\\x.seq", F::full_screen, "Am01-0$A.txt")},
        {"RU sequence", "Ru01-0$A", 1, false, true, true, false, "Ru\\x.seq",
         plan(K::sequence, "Ru\\x.seq", F::receiver, "Ru01-0$A.txt")},
        {"AR e-mail", "Ar01-0$A", 1, false, false, true, true, "Ar\\m.seq", plan(K::sequence, "Ar\\m.seq", F::email, "")},
        {"AR receiver", "Ar01-0$A", 1, false, true, true, false, "Ar\\m.seq",
         plan(K::sequence, "Ar\\m.seq", F::receiver, "Ar01-0$A.txt")},
        {"RU middle 7", "Ru07-0$A", 7, false, true, true, false, "", plan(K::sequence, "Ru\\HMV3.seq", F::receiver, "Ru07-0$A.txt")},
        {"RU 19 back", "Ru19-0$A", 19, false, true, true, false, "", plan(K::sequence, "Ru\\HMV6.seq", F::receiver, "")},
        {"AM middle 3", "Am03-0$A", 3, false, true, true, false, "", plan(K::sequence, "AM\\HMV2.seq", F::full_screen, "Am03-0$A.txt")},
        {"AM middle 11", "Am11-0$A", 11, false, false, false, false, "", plan(K::sequence, "AM\\HMV4.seq", F::full_screen, "")},
        {"AM 15 back", "Am15-0$A", 15, false, true, true, false, "", plan(K::sequence, "AM\\HMV5.seq", F::full_screen, "")},
        {"no sequence, next mission", "Am04-0$A", 4, false, true, true, false, "",
         plan(K::start_campaign, "", F::none, "Am04-0$A.txt")},
        {"no next mission, no video", "Am04-0$A", 4, false, false, false, false, "", plan(K::back_to_screen, "", F::none, "")},
        {"root of Ru", "Ru", 0, true, true, true, false, "", plan(K::sequence, "Ru\\HMV1.seq", F::receiver, "Ru.txt")},
        {"root of Am", "Am", 0, true, true, true, false, "", plan(K::sequence, "AM\\HMV1.seq", F::full_screen, "Am.txt")},
        {"root of Am, no video flag", "Am", 0, true, true, false, false, "", plan(K::start_campaign, "", F::none, "Am.txt")},
        {"root of Ar with a video flag", "Ar", 0, true, true, true, false, "", plan(K::start_campaign, "", F::none, "Ar.txt")},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each row, so flags and names set by one row can't reach the next.
        tcampaign table = empty_campaign_table();
        tcampsave root;
        tcampsave save;
        save.name = c.save;
        save.mission = c.mission;
        // The root save is just an address to point at; its own fields stay at their defaults.
        save.parent = c.root ? nullptr : &root;
        auto& m = table.missions[static_cast<size_t>(c.mission)];
        m.next_count = c.next ? 1 : 0;
        // The list of next missions is used from index 1. For mission 3 with a next one,
        // next_count is 1 and next[1] is 4.
        m.next[1] = c.next ? c.mission + 1 : 0;
        // The video data come from mission M + 1 even when the row has no next mission, as in "avi
        // at the campaign's end". For a root, M is 0 and this is mission 1.
        auto& n = table.missions[static_cast<size_t>(c.mission + 1)];
        n.video = c.video;
        n.email = c.email;
        n.video_name = c.video_name;
        EXPECT_EQ(plan_campaign_start(save, table), c.expected)
            << "got kind " << int(plan_campaign_start(save, table).kind) << " "
            << plan_campaign_start(save, table).video << " after " << plan_campaign_start(save, table).start_after;
    }
}

// The table is left empty here, so the next mission can come only from the save's forced_next; the
// plan must still start from this save.
TEST(CampaignStartDecision, ForcedNextMissionCountsAsNext) {
    tcampaign table = empty_campaign_table();
    tcampsave root, save;
    save.name = "Am30-0$A";
    save.mission = 30;  // mission 31 does not exist
    save.parent = &root;
    save.forced_next = 2;
    const tcamp_start_plan p = plan_campaign_start(save, table);
    EXPECT_EQ(p.kind, K::start_campaign);
    EXPECT_EQ(p.start_after, "Am30-0$A.txt");
}

// ---- Descriptions of saved games -------------------------------------------------------------------------

TEST(CampaignSaveOfDescription, FirstCampaignLine) {
    // Builds little-endian UTF-16 by hand: the byte order mark FF FE, then each character followed
    // by a zero byte. This is right for ASCII text, which is all it holds.
    const std::string utf16 = [] {
        std::string s = "\xFF\xFE";
        for (char c : std::string("SAVE\r\n  CAMPAIGN Ru Ru02-1$B\r\n")) {
            s.push_back(c);
            s.push_back('\0');
        }
        return s;
    }();
    // The campaign save is the second word after CAMPAIGN. Other words may stand before or after
    // it, a tab separates as well as a space, and the last line needs no line end. A text that
    // yields no name gives "CHYBA".
    const std::pair<std::string, const char*> cases[] = {
        {"SAVE\n  CAMPAIGN Am Am01-0$A\n  MISSION x\n", "Am01-0$A"},
        {"SAVE\r\n  ANSWER 2 CAMPAIGN Am Am01-0$A extra\r\n", "Am01-0$A"},
        {"SAVE\n  CAMPAIGN Am\n  CAMPAIGN Am Am02-0$A\n", "CHYBA"},  // the first such line decides
        {"SAVE\n  MISSION x\n", "CHYBA"},
        {"", "CHYBA"},
        {"CAMPAIGN\tAm\tAm03-0$A", "Am03-0$A"},
        {utf16, "Ru02-1$B"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(campaign_save_of_description(text), expected) << text;
}

// ---- The screen ------------------------------------------------------------------------------------------

// The tree pictures: plain colours, the nodes 34 x 24, the line pieces 2 pixels wide.
struct tree_picture {
    // The file name without its extension; SetUp writes each picture as a TGA into the skin's Tree
    // folder.
    const char* name;
    int32_t width, height;
    uint32_t colour;
};
const tree_picture tree_pictures[] = {
    {"First", 34, 24, 0xE0E0E0}, {"Green", 34, 24, 0x20C020}, {"Yellow", 34, 24, 0xE0E020}, {"Red", 34, 24, 0xE02020},
    {"Empty", 34, 24, 0x808080}, {"Act", 8, 8, 0xFF80FF},     {"Shadow", 34, 24, 0x202020}, {"M1", 6, 6, 0xFFC000},
    {"M2", 6, 6, 0xFFD040},      {"M3", 6, 6, 0xFFE080},      {"Star", 6, 6, 0xFFFFFF},      {"V1", 2, 1, 0xA0A0FF},
    {"V2", 2, 2, 0xA0A0FF},      {"V4", 2, 4, 0xA0A0FF},      {"H1", 1, 2, 0xA0A0FF},        {"H2", 2, 2, 0xA0A0FF},
    {"H4", 4, 2, 0xA0A0FF},      {"V1s", 2, 1, 0x101010},     {"V2s", 2, 2, 0x101010},       {"V4s", 2, 4, 0x101010},
    {"H1s", 1, 2, 0x101010},     {"H2s", 2, 2, 0x101010},     {"H4s", 4, 2, 0x101010},       {"LT", 4, 4, 0xC0C0FF},
    {"RT", 4, 4, 0xC0C0FF},      {"T", 4, 4, 0xC0C0FF},       {"LTs", 4, 4, 0x101010},       {"RTs", 4, 4, 0x101010},
    {"Ts", 4, 4, 0x101010},      {"camera", 20, 16, 0x4080C0}, {"question", 20, 16, 0xC08040},
    {"RectGreen", 16, 16, 0x00FF00}, {"RectYellow", 16, 16, 0xFFFF00}, {"RectRed", 16, 16, 0xFF0000},
};

// Builds a small campaign of three missions in a temporary profile and replaces the questions,
// waits and mission starts by hooks that record them. Tests write save files first and then call
// show(), because the tree is made from the files found at that time.
class CampaignScreen : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // Copied into a string at once, since the pointer from getenv may no longer be valid after
        // the setenv below.
        if (const char* old = std::getenv("VNTA_CONFIG_HOME")) old_home_ = old;
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        old_profiles_ = user_profiles_dir;
        // The profile folder must be redirected before select_profile, so that the profile
        // \"Player\" belongs to the temporary folder and not to the user's own.
        user_profiles_dir = dir_.path() / "UserProfiles";
        select_profile(u"Player");
        for (const tree_picture& p : tree_pictures)
            dir_.write(std::string("Interface/Amer/Tree/") + p.name + ".tga", plain_tga(p.width, p.height, p.colour));
        // The form's parts are placed by these names and numbers. The tree is 230 pixels wide and
        // 400 high, which decides when it has to scroll; the radio template is separate.
        read_ui_templates(
            "[TEMPLATE Campaign]\n"
            "[FrameFlow window]\n0 0\n31 23\n\"frame\"\n\n"
            "[ButtonFlow open]\n500 380\n4\n\"btn\"\n\"Button text\"\n\n"
            "[ButtonFlow delete]\n500 400\n4\n\"btn\"\n\"Button text\"\n\n"
            "[ButtonFlow cancel]\n500 420\n4\n\"btn\"\n\"Button text\"\n\n"
            "[Text radio]\n440 20\n48 16\n\"Label text\"\n\n"
            "[Text kecy]\n440 80\n180 100\n\"Label text\"\n\n"
            "[Text texttree]\n260 20\n170 400\n\"Label text\"\n\n"
            "[Text tree]\n20 20\n230 400\n\"Label text\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE CampaignRadio]\n"
            "[Checkbox check]\n0 0\n\"box\"\n\"CheckBox text\"\n\n"
            "[Text podklad]\n0 0\n48 16\n\"Label text\"\n\n"
            "[end TEMPLATE]\n",
            "UIDlg.txt");
        colour_table.set("GameScreen Vypisy text",
                         TColorParam{{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
                                     {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10"}});
        colour_table.set("Campaign Map List Text",
                         TColorParam{{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
                                     {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10"}});
        // The numbers are text ids, and the tests meet them again: 506 is \"Play\" and 505
        // \"Continue\" in open_caption, while 486, 506 and 517 are also the commands for cancel,
        // open and delete.
        for (const auto& [n, text] : std::vector<std::pair<int32_t, const char16_t*>>{
                 {485, u"OK"}, {486, u"Cancel"}, {505, u"Continue"}, {506, u"Play"}, {508, u"Easy"}, {509, u"Normal"},
                 {510, u"Hard"}, {511, u"Delete this save?"}, {512, u"Delete %s saves?"},
                 {513, u"Delete %s saved games too?"}, {514, u"Pick a save."}, {515, u"Pick a difficulty."},
                 {516, u"Play on."}, {517, u"Delete"}})
            lang_overrides.items.push_back({n, text});
        // Clears whatever an earlier test left in the globals before the fixture's own missions go
        // in; the reset would wipe them if it came later.
        reset_campaign();
        campaign_code = "Am";
        // Mission 0 stands for the root, so its next mission is the one a new campaign starts
        // with.
        campaign.missions[0].next[1] = 1;
        campaign.missions[0].next_count = 1;
        // A plain chain 1, 2, 3: missions 1 and 2 each lead to the following one and mission 3
        // ends the campaign with a next_count of 0.
        for (int32_t m = 1; m <= 3; ++m) {
            auto& mission = campaign.missions[static_cast<size_t>(m)];
            mission.map = "0" + std::to_string(m);
            mission.name = u"Mission " + platform::ansi_to_wide(std::to_string(m));
            mission.next[1] = m < 3 ? m + 1 : 0;
            mission.next_count = m < 3 ? 1 : 0;
        }
        campaign.missions[2].video = 1;
        campaign.missions[3].question_flag = 1;
        // Records the question and takes the next answer from the front of the list: 0 agrees, 1
        // cancels. An empty list cancels, so a question that a test didn't expect deletes nothing.
        campaign_screen_hooks.ask = [this](const std::u16string& text) {
            questions.push_back(text);
            const int32_t a = answers.empty() ? 1 : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return a;
        };
        // Only notes the milliseconds; the tests don't sleep and can check how often a wait was
        // asked for.
        campaign_screen_hooks.wait = [this](uint32_t ms) { waits.push_back(ms); };
        // Notes the campaign file in place of starting a mission, so the end of the start path can
        // be checked without a game.
        video_form_hooks.start_campaign = [this](const std::string& file) { started.push_back(file); };
    }
    // The form goes first, while the saves and pictures it may point to still exist. The hooks are
    // emptied because their lambdas hold this fixture, which is about to be destroyed.
    void TearDown() override {
        if (form_camp_) form_camp_->Destroy();
        form_camp_ = nullptr;
        game_video_forms = {};
        campaign_screen_hooks = {};
        video_form_hooks = {};
        desktop_video_end = nullptr;
        show_reject_sequence = false;
        reset_campaign();
        select_profile(u"");
        // Put back after the profile is deselected, so that the deselection still works on the
        // temporary folder.
        user_profiles_dir = old_profiles_;
        if (old_home_)
            ::setenv("VNTA_CONFIG_HOME", old_home_->c_str(), 1);
        else
            ::unsetenv("VNTA_CONFIG_HOME");
        SkinTest::TearDown();
    }
    // Brings the campaign globals back to an empty state. It is used on both sides of a test, so
    // it has to work on data that was never filled.
    static void reset_campaign() {
        // Both pointers may refer to nodes of the tree that is freed below, so they are cleared
        // before the free and not after.
        campaign_placeholder = nullptr;
        campaign_selected_save = nullptr;
        free_campaign_saves();
        campaign = empty_campaign_table();
        campaign_code.clear();
        clear_campaign_state(0);
        for (auto& flag : sequence_flags) flag.value = 0;
    }
    // The path that campaign_save writes to through dir_, repeated here for checks with the file
    // system.
    fs::path saves() const { return dir_.path() / "UserProfiles" / "normal" / "Player" / "CampaignSaves"; }
    fs::path games() const { return dir_.path() / "UserProfiles" / "normal" / "Player" / "GameSaves"; }
    void campaign_save(const std::string& name) { dir_.write("UserProfiles/normal/Player/CampaignSaves/" + name + ".txt", "x"); }
    // A saved game whose description names the campaign save: packed or as a folder.
    void saved_game(const std::string& name, const std::string& campaign_save, bool packed) {
        // The CAMPAIGN line is what ties a saved game to a node of the tree; the delete operation
        // reads the name from it.
        const std::string text = "SAVE\n  CAMPAIGN Am " + campaign_save + "\n  MISSION Missions\\__Am\\01\nEND_OF_SAVE\n";
        if (!packed) {
            dir_.write("UserProfiles/normal/Player/GameSaves/" + name + "/description.txt", text);
            return;
        }
        // A packed game is first written as a folder outside GameSaves, so the unpacked copy isn't
        // found as a second saved game. Packing \"packed\" produces packed.vtp.
        const fs::path stage = dir_.write("stage_" + name + "/description.txt", text).parent_path();
        // Nothing has made this folder yet if the first saved game is a packed one.
        fs::create_directories(games());
        ASSERT_TRUE(pack_save_folder(stage, games() / name));
    }
    // Creates the form and shows it, which reads the saves and builds the tree. The form is kept
    // in form_camp_, so TearDown destroys it even if the test stops early.
    TCampForm* show() {
        form_camp_ = TDXControl::Create<TCampForm>(desktop, 0, 0, 640, 480, u"CampForm");
        campaign_code = "Am";  // the "Am" table of the game data is missing here: the fixture's stays
        form_camp_->Show();
        return form_camp_;
    }
    // Clicks the middle of a node in an unscrolled tree. The pointer is dereferenced, so a test
    // must be sure that the save was found.
    void click_node(const tcampsave* save) {
        const tcamp_point c = campaign_node_centre(*save);
        form_camp_->ClickTree(c.x, c.y);
    }

    TCampForm* form_camp_ = nullptr;
    // Grows through the whole test and isn't cleared between commands, so later checks count on
    // from earlier questions.
    std::vector<std::u16string> questions;
    std::vector<int32_t> answers;  // answered in order; 1 (cancel) once they run out
    // One entry for each wait, in milliseconds.
    std::vector<uint32_t> waits;
    std::vector<std::string> started;

private:
    // Empty means that the variable wasn't set before, and TearDown then removes it instead of
    // setting it to an empty string.
    std::optional<std::string> old_home_;
    fs::path old_profiles_;
};

// With no files there is still a root, and it is selected at once. The next mission appears below
// it as a placeholder, a node without a save of its own.
TEST_F(CampaignScreen, WithoutSavesOnlyTheRootAndOpenStartsMissionOne) {
    TCampForm* f = show();
    ASSERT_NE(campaign_save_root, nullptr);
    EXPECT_EQ(campaign_selected_save, campaign_save_root);
    ASSERT_NE(campaign_placeholder, nullptr);
    EXPECT_EQ(campaign_save_root->first_child, campaign_placeholder);
    EXPECT_EQ(campaign_placeholder->next_sibling, nullptr);
    // The root is mission 0 and its next[1] is 1.
    EXPECT_EQ(campaign_placeholder->mission, 1);
    EXPECT_EQ(f->open_caption, 506);
    EXPECT_TRUE(f->open_button->Enabled);
    EXPECT_TRUE(f->delete_button->Enabled);
    // Chosen before the open command, since the start carries the difficulty over into the global
    // checked below.
    f->SetDifficulty(3);
    f->Command(506);
    // The file is named after the selected save, here the root \"Am\", and not after the mission
    // that will be played.
    EXPECT_EQ(started, std::vector<std::string>{"Am.txt"});
    EXPECT_EQ(difficulty, 3);
    EXPECT_FALSE(f->Visible);
    EXPECT_EQ(campaign_placeholder, nullptr);  // starting removes it
    EXPECT_EQ(campaign_save_root->first_child, nullptr);
    // The start leaves a callback behind for the end of the videos; TearDown takes it away.
    EXPECT_TRUE(desktop_video_end);
    // The key ends in the current profile's path, so the value belongs to this profile alone.
    EXPECT_EQ(registry_settings->ReadString(u"RussianQuestion" + current_profile_path(), ""), "Ano");
}

// Follows one selection through its three states: a node with a placeholder below it, nothing
// selected after a click in a gap, and a start by clicking the placeholder itself.
TEST_F(CampaignScreen, ClicksSelectNodesAndNothingBetweenThem) {
    // Mission 1 twice; below the first, mission 2 twice: row 1 holds nodes at 0.5 and 2.
    for (const char* name : {"Am01-0$A", "Am01-1$A", "Am02-0$0$A", "Am02-0$1$A"}) campaign_save(name);
    TCampForm* f = show();
    tcampsave* a = find_campaign_save("Am01-0$A");
    tcampsave* b = find_campaign_save("Am01-1$A");
    ASSERT_TRUE(a && b);
    const tcamp_point ca = campaign_node_centre(*a);
    const tcamp_point cb = campaign_node_centre(*b);
    EXPECT_EQ(ca.y, 55);
    // A column is 40 pixels wide and its centre 20 pixels in: position 0.5 gives x = 40 and
    // position 2 gives x = 100.
    EXPECT_EQ(ca.x, static_cast<int32_t>(std::nearbyint(a->position * 40 + 20)));
    EXPECT_EQ(campaign_node_at(0, 0, ca.x, ca.y), a);
    // The far corner still belongs to the node: 19 to the right is the last pixel of its column
    // and 17 down the last of its row.
    EXPECT_EQ(campaign_node_at(0, 0, cb.x + 19, cb.y + 17), b);
    EXPECT_EQ(campaign_node_at(0, 0, cb.x, cb.y + 18), nullptr);  // the next row
    // The first two arguments are the scroll and are added to the point: ca.x - 5 scrolled and 5
    // clicked meet at ca.x.
    EXPECT_EQ(campaign_node_at(ca.x - 5, 0, 5, ca.y), a);           // scrolled

    click_node(a);
    EXPECT_EQ(campaign_selected_save, a);
    ASSERT_NE(campaign_placeholder, nullptr);
    // The placeholder moves with the selection; it now hangs below a, although a already has two
    // saves of mission 2.
    EXPECT_EQ(campaign_placeholder->parent, a);
    EXPECT_EQ(campaign_placeholder->mission, 2);
    EXPECT_EQ(f->open_caption, 506);
    EXPECT_TRUE(f->open_button->Enabled);

    // Between the two nodes of row 1.
    const double gap = a->position < b->position ? a->position + 1.25 : b->position + 1.25;
    // With nodes at 0.5 and 2 the gap is at 1.75, so the click falls on x = 70. The columns round
    // the centres 40 and 100 end at 60 and begin at 80. The assertion makes sure that the layout
    // still leaves this place free.
    ASSERT_EQ(find_campaign_save_at(1, gap), nullptr);
    f->ClickTree(static_cast<int32_t>(gap * 40), ca.y);
    EXPECT_EQ(campaign_selected_save, nullptr);
    EXPECT_EQ(campaign_placeholder, nullptr);
    // Without a selection there is nothing to open or delete, so both buttons are disabled and the
    // caption falls back to 505.
    EXPECT_FALSE(f->open_button->Enabled);
    EXPECT_FALSE(f->delete_button->Enabled);
    EXPECT_EQ(f->open_caption, 505);

    // A click on the placeholder starts from its parent.
    click_node(b);
    // Selecting b made a new placeholder below it; the old one was removed by the click in the
    // gap.
    ASSERT_NE(campaign_placeholder, nullptr);
    click_node(campaign_placeholder);
    // The started file is b's, the placeholder's parent, since the placeholder has no file.
    EXPECT_EQ(started, std::vector<std::string>{"Am01-1$A.txt"});
}

// The save can be opened although no mission follows it: the plan is then a plain return, and the
// user sees the screen again.
TEST_F(CampaignScreen, ASaveWithoutNextMissionOrVideoReturnsToTheScreen) {
    campaign.missions[2].next_count = 0;  // mission 2 ends the campaign
    campaign.missions[2].next[1] = 0;
    // The start decision looks at the mission after the save's even if the save has no next
    // mission, so a video flag here could change the plan.
    campaign.missions[3].video = 0;
    campaign_save("Am01-0$A");
    campaign_save("Am02-0$0$A");
    TCampForm* f = show();
    tcampsave* last = find_campaign_save("Am02-0$0$A");
    ASSERT_TRUE(last);
    click_node(last);
    // No next mission means no placeholder, and the caption offers to continue rather than to
    // play.
    EXPECT_EQ(campaign_placeholder, nullptr);
    EXPECT_EQ(f->open_caption, 505);
    ASSERT_TRUE(f->open_button->Enabled);
    // The command number stays 506 whatever the caption says; 505 is just the text shown.
    f->Command(506);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(f->Visible);
    // The return passes through one wait of two seconds, and the screen is visible after it.
    EXPECT_EQ(waits, std::vector<uint32_t>{2000});
}

// The names form the branches: Am02-0$0$A and Am03-0$0$0$A continue Am01-0$A, while Am01-1$A is a
// branch of its own that has to survive with its saved game.
TEST_F(CampaignScreen, DeleteAsksAndFindsTheSavedGamesOfTheBranch) {
    for (const char* name : {"Am01-0$A", "Am02-0$0$A", "Am03-0$0$0$A", "Am01-1$A"}) campaign_save(name);
    saved_game("packed", "Am02-0$0$A", true);
    saved_game("loose", "Am03-0$0$0$A", false);
    saved_game("other", "Am01-1$A", true);
    // Three things that must not be taken for a saved game of the branch: a file that isn't a
    // pack, a folder without a description, and a loose text file that does name a campaign save.
    dir_.write("UserProfiles/normal/Player/GameSaves/broken.vtp", "not a pack");
    dir_.write("UserProfiles/normal/Player/GameSaves/empty/unrelated.txt", "x");
    dir_.write("UserProfiles/normal/Player/GameSaves/notes.txt", "CAMPAIGN Am Am01-0$A");

    // Names are compared without regard to case. Asking for \"CHYBA\" itself must not select the
    // unreadable games, or deleting a branch could take them along.
    EXPECT_EQ(find_campaign_saved_games(games(), {"am02-0$0$a", "Am03-0$0$0$A", "CHYBA"}),
              (std::vector<fs::path>{games() / "loose", games() / "packed.vtp"}))
        << "an unreadable or missing description counts as CHYBA and matches nothing";

    TCampForm* f = show();
    click_node(find_campaign_save("Am01-0$A"));
    // True while the whole branch, three campaign saves and two saved games, is still on the disk.
    const auto all_there = [&] {
        for (const char* name : {"Am01-0$A", "Am02-0$0$A", "Am03-0$0$0$A"})
            if (!fs::exists(saves() / (std::string(name) + ".txt"))) return false;
        return fs::exists(games() / "packed.vtp") && fs::exists(games() / "loose");
    };
    // Cancelled at the first question, then at the second.
    answers = {1};
    f->Command(517);
    // Cancelling at the first question means that the second isn't asked.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], u"Delete 3 saves?");
    EXPECT_TRUE(all_there());
    // Agrees to the first question and cancels the second. Even so nothing may be gone, so the
    // deletion has to wait until both are answered.
    answers = {0, 1};
    f->Command(517);
    // One question from the first attempt and two from this one; index 2 is the question about the
    // saved games, which counts the packed one and the loose one.
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[2], u"Delete 2 saved games too?");
    EXPECT_TRUE(all_there());
    EXPECT_NE(campaign_selected_save, nullptr);

    // Both answers agree, and now the branch goes from the disk, from the tree and from the
    // selection.
    answers = {0, 0};
    f->Command(517);
    EXPECT_FALSE(fs::exists(games() / "packed.vtp"));
    EXPECT_FALSE(fs::exists(games() / "loose"));
    // This game belongs to the other branch and stays, as does the unreadable one.
    EXPECT_TRUE(fs::exists(games() / "other.vtp"));
    EXPECT_TRUE(fs::exists(games() / "broken.vtp"));
    for (const char* name : {"Am01-0$A", "Am02-0$0$A", "Am03-0$0$0$A"})
        EXPECT_FALSE(fs::exists(saves() / (std::string(name) + ".txt"))) << name;
    EXPECT_TRUE(fs::exists(saves() / "Am01-1$A.txt"));
    EXPECT_EQ(campaign_selected_save, nullptr);
    EXPECT_FALSE(f->delete_button->Enabled);
    EXPECT_EQ(find_campaign_save("Am01-0$A"), nullptr);

    // One save asks the single question.
    click_node(find_campaign_save("Am01-1$A"));
    answers = {1};
    f->Command(517);
    // The list is cancelled at its first answer, so back() is the question about the save itself,
    // in the wording for a single one.
    EXPECT_EQ(questions.back(), u"Delete this save?");
}

TEST_F(CampaignScreen, GoldenTreeOfThreeBranches) {
    // Three saves of mission 1 (easy; normal, unbroken, with one medal; hard with two medals), the
    // middle one continued to mission 2.
    for (const char* name : {"Am01-0$A", "Am01-1$Q", "Am01-2$I", "Am02-1$0$B"}) campaign_save(name);
    TCampForm* f = show();
    // The selected save already has a continuation, so the placeholder is drawn beside Am02-1$0$B
    // in the same row.
    click_node(find_campaign_save("Am01-1$Q"));
    ASSERT_NE(campaign_placeholder, nullptr);
    render();
    // Row 0 holds the root, row 1 the three saves of mission 1, row 2 the save of mission 2 and
    // the placeholder. Row 3 must stay free.
    EXPECT_TRUE(campaign_row_used[0] && campaign_row_used[1] && campaign_row_used[2]);
    EXPECT_FALSE(campaign_row_used[3]);
    // A quick check that white text was drawn on the panel, which isn't part of the two stored
    // pictures.
    EXPECT_GT(count_in(0xFFFFFF, *f->diff_panel), 0) << "the difficulty panel's text";
    EXPECT_TRUE(golden("campaign_tree_three_branches", *f->tree_box, VNTA_GOLDEN_DIR));
    EXPECT_TRUE(golden("campaign_names_three_branches", *f->text_box, VNTA_GOLDEN_DIR));
}

// Works with saves made by hand and no form: the function needs just the name, the mission and the
// state file that belongs to the name.
TEST_F(CampaignScreen, AliveConditionsFromTheCampaignState) {
    tcampsave root, save;
    save.parent = &root;
    save.name = "Am02-0$0$A";
    save.mission = 2;
    tcharacterlist alive;
    alive.defined = 1;
    tcharacterlist dead;
    // One character has a dead and a living entry and counts as alive; the other has a dead one
    // alone and doesn't.
    campaign_state[0].characters["Tharvek"] = {dead, alive};
    campaign_state[0].characters["Orveldan"] = {dead};
    fs::create_directories(saves());
    // The state goes to the disk and is then cleared in memory, so the result below must have been
    // read from the save's file.
    write_campaign_state(saves() / "Am02-0$0$A.txt", 0, false);
    clear_campaign_state(0);

    set_alive_conditions(&save);
    // The outer parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the commas of the array.
    EXPECT_EQ(alive_conditions(), (std::array<bool, 3>{true, false, false}));
    save.name = "Am02-0$9$A";  // no state: none alive
    set_alive_conditions(&save);
    EXPECT_EQ(alive_conditions(), (std::array<bool, 3>{false, false, false}));
    // Mission 0 is the start of the campaign, where all count as alive although the name still has
    // no state file.
    save.mission = 0;
    set_alive_conditions(&save);
    EXPECT_EQ(alive_conditions(), (std::array<bool, 3>{true, true, true}));
    // No save at all is treated like the start of the campaign.
    set_alive_conditions(nullptr);
    EXPECT_EQ(alive_conditions(), (std::array<bool, 3>{true, true, true}));
}

// Goes the whole way from the mission's end through the flag to the sequence, then calls the same
// function again without the flag to see the ordinary screen.
TEST_F(CampaignScreen, RejectSequenceAfterARejectedMission) {
    TCampForm* f = show();
    auto* sequence = TZibSeqForm::CreateFullScreen(desktop, 0, 0, 640, 480, "ZibSeqForm");
    // The sequence form is found through this global, so it has to be set before
    // play_pending_rejection.
    game_video_forms.full_screen = sequence;
    // Hidden first, so that its being visible at the end comes from the second call.
    f->Hide();
    // A mission ended with kind 2.
    end_of_mission = 2;
    end_mission();
    // Put back at once because it is global, and TearDown doesn't reset it.
    end_of_mission = 0;
    ASSERT_TRUE(show_reject_sequence);
    // A name from an earlier use of the form. It has to be emptied, so that the rejection names no
    // campaign file to start.
    sequence->campaign = "left over";
    play_pending_rejection();
    EXPECT_FALSE(show_reject_sequence);
    EXPECT_TRUE(sequence->Visible);
    EXPECT_TRUE(sequence->campaign.empty());
    // With no mission to start, the campaign screen is what follows the sequence.
    EXPECT_EQ(sequence->next_form, f);
    EXPECT_EQ(alive_conditions(), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(waits, std::vector<uint32_t>{2000});
    // Hidden by hand, since the sequence doesn't run to its end here and the next check wants it
    // invisible.
    sequence->Hide();
    // Without the flag: the screen.
    play_pending_rejection();
    EXPECT_TRUE(f->Visible);
    EXPECT_FALSE(sequence->Visible);
    // Still the one wait from the sequence; showing the screen directly adds none.
    EXPECT_EQ(waits.size(), 1u);
    // The global lets go of the form before the form is destroyed, so it never points to a dead
    // one.
    game_video_forms = {};
    sequence->Destroy();
}

TEST_F(CampaignScreen, TheMenuOpensItAndCancelReturns) {
    campaign_save("Am01-0$A");
    // Created without show(), because here the menu's function has to do the showing.
    form_camp_ = TDXControl::Create<TCampForm>(desktop, 0, 0, 640, 480, u"CampForm");
    // The form makes itself known in this global when it is created, and that is how
    // show_campaign_screen finds it.
    ASSERT_EQ(campaign_form, form_camp_);
    // Emptied so that the code can come only from the call below.
    campaign_code.clear();
    show_campaign_screen("Am", form_);  // the menu's code: the table of the data is missing here
    EXPECT_TRUE(form_camp_->Visible);
    EXPECT_FALSE(form_->Visible);
    // The code handed over is used up by the showing and mustn't be left for the next one.
    EXPECT_TRUE(form_camp_->pending_code.empty());
    form_camp_->Command(486);
    EXPECT_FALSE(form_camp_->Visible);
    // Cancel goes back to the form that was passed to show_campaign_screen, which that call had
    // hidden.
    EXPECT_TRUE(form_->Visible);
}

TEST_F(CampaignScreen, HiddenItKeepsNoPlaceholderForTheNextTreeToOutlive) {
    campaign_save("Am01-0$A");
    TCampForm* f = show();
    ASSERT_NE(campaign_placeholder, nullptr);
    // Hiding must remove the placeholder while its parent still exists; the new listing below
    // frees the parent.
    f->Command(486);
    EXPECT_EQ(campaign_placeholder, nullptr);
    // A game's start lists the saves anew; the screen freed afterwards touches none of the old.
    list_campaign_saves();
    form_camp_->Destroy();
    // Cleared so that TearDown doesn't destroy the form a second time.
    form_camp_ = nullptr;
}

// Covers both ways a video can end: a form that follows, where the callback runs, and a campaign
// file to start, where it is dropped without running.
TEST_F(CampaignScreen, AStartsVideoEndRunsOnceWhenNoMissionFollows) {
    install_campaign_screen();
    TCampForm* f = show();
    f->Hide();
    auto* avi = TDXControl::Create<TAVI_ALL>(desktop, 0, 0, 640, 480, u"ZibSeqForm");
    // Counts the calls. The callbacks hold a reference to it, which is sound because each is taken
    // away before the test ends.
    int ran = 0;
    // Back to the screen: the screen, then the video end.
    desktop_video_end = [&ran] { ++ran; };
    avi->next_form = f;
    avi->VideoEnded();
    EXPECT_TRUE(f->Visible);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(desktop_video_end) << "once";
    // The second end finds no callback and leaves the count at 1.
    avi->VideoEnded();
    EXPECT_EQ(ran, 1);
    // A mission to start: only taken away.
    desktop_video_end = [&ran] { ++ran; };
    // A campaign file now takes the place of the return, although next_form is still set.
    avi->campaign = "Am.txt";
    avi->VideoEnded();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(desktop_video_end);
    EXPECT_EQ(started, std::vector<std::string>{"Am.txt"});
    clear_campaign_screen();
    // Clearing takes back the hook that install_campaign_screen had put in; without it the video
    // end would no longer be handled.
    EXPECT_FALSE(video_form_hooks.video_end);
    avi->Destroy();
}

// Checks the screen's links to the rest of the game by using them, then that clearing removes the
// factory and the mission end hook again.
TEST_F(CampaignScreen, InstalledHooks) {
    install_campaign_screen();
    EXPECT_TRUE(form_factory_registered("TCampForm"));
    ASSERT_TRUE(mission_end_hooks.show_campaign_form);
    ASSERT_TRUE(video_form_hooks.campaign_entry);
    campaign_save("Am01-0$A");
    show();
    // The mission end continues from this save, so it has to point into the tree that show() has
    // just built.
    current_campaign_save = find_campaign_save("Am01-0$A");
    ASSERT_TRUE(current_campaign_save);
    // A won campaign mission goes on to the next one at once.
    mission_end_hooks.show_campaign_form();
    // Mission 1 leads to mission 2, whose video flag has no name and no built-in sequence at this
    // point, so the plan is a direct start.
    EXPECT_EQ(started, std::vector<std::string>{"Am01-0$A.txt"});
    std::string name;
    int32_t mission = 0;
    // The hook fills both arguments from the current save and returns whether there was one to
    // report.
    EXPECT_TRUE(video_form_hooks.campaign_entry(name, mission));
    EXPECT_EQ(name, "Am01-0$A");
    EXPECT_EQ(mission, 1);
    clear_campaign_screen();
    EXPECT_FALSE(form_factory_registered("TCampForm"));
    EXPECT_FALSE(mission_end_hooks.show_campaign_form);
}

}  // namespace
}  // namespace vnta::test

namespace vnta::test {
namespace {

// The screen in the demo data's skin with the demo campaign: its layout, pictures and names, and
// the opening sequence that its first mission's video flag asks for.
TEST_F(CampaignScreen, TheDemoCampaignInTheDemoSkin) {
    // The stage folder holds the demo data as loose files, which can be copied over the fixture's
    // own.
    const fs::path stage = demo_data_folder().parent_path() / "data" / "stage" / "Data1";
    ASSERT_TRUE(fs::exists(stage / "Interface" / "Amer" / "Tree" / "First.tga")) << "build the demo data first";
    // Overwriting is needed because SetUp has already put its plain pictures into
    // Interface/Amer/Tree.
    for (const char* folder : {"Interface", "Campaigns", "AM"})
        fs::copy(stage / folder, dir_.path() / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Read again now that the demo files are in place; SetUp had worked with the fixture's colours
    // and templates.
    load_ui_colors();
    load_ui_skin_tables();
    // Drops the fixture's three missions, so the names checked below must come from the demo
    // campaign.
    campaign = empty_campaign_table();
    TCampForm* f = show();
    EXPECT_EQ(campaign.missions[1].name, u"Landing");
    EXPECT_EQ(campaign.missions[1].video, 1);
    EXPECT_EQ(f->tree_box->GetBoundsRect(), (trect{20, 40, 440, 560}));
    // The form takes its size from the demo layout and is wider than the 640 pixels it was created
    // with.
    EXPECT_EQ(f->Width, 800);
    ASSERT_TRUE(activate_picture(f->pictures[camp_pic_first].get()));
    EXPECT_EQ(f->pictures[camp_pic_first]->width, 34);
    EXPECT_EQ(f->open_caption, 506);
    render();
    EXPECT_TRUE(golden("campaign_demo_skin", *desktop, VNTA_GOLDEN_DIR));  // the part on the 640 x 480 screen

    auto* sequence = TZibSeqForm::CreateFullScreen(desktop, 0, 0, 640, 480, "ZibSeqForm");
    // Registered before the open command, which looks here for a form to play the sequence on.
    game_video_forms.full_screen = sequence;
    f->Command(506);
    EXPECT_FALSE(f->Visible);
    EXPECT_TRUE(sequence->Visible);
    // The campaign file waits in the sequence form, to be started when the sequence ends; that is
    // why started is still empty below.
    EXPECT_EQ(sequence->campaign, "Am.txt");
    EXPECT_FALSE(sequence->sequence->script.empty()) << "AM\\HMV1.seq was not loaded";
    EXPECT_EQ(waits, std::vector<uint32_t>{2000});
    EXPECT_TRUE(started.empty());
    game_video_forms = {};
    sequence->Destroy();
}

}  // namespace
}  // namespace vnta::test

namespace vnta::test {
namespace {

// A tree larger than its control scrolls 10 pixels a frame while the mouse touches a screen edge,
// and the name column follows the vertical scroll.
TEST_F(CampaignScreen, TheScreenEdgesScrollTheTreeAndTheNames) {
    // Replaces the fixture's short chain by twelve missions that each have a next one, so the tree
    // can grow deep.
    for (int32_t m = 1; m <= 12; ++m) {
        auto& mission = campaign.missions[static_cast<size_t>(m)];
        // The map number has two digits, \"01\" to \"12\", as in the names of the saves.
        mission.map = (m < 10 ? "0" : "") + std::to_string(m);
        mission.next[1] = m + 1;
        mission.next_count = 1;
    }
    // Gains one \"0$\" per mission, so each save continues the one before: mission 3 gives
    // Am03-0$0$0$A.
    std::string path;
    for (int32_t m = 1; m <= 12; ++m) {
        path += "0$";
        campaign_save("Am" + campaign.missions[static_cast<size_t>(m)].map + "-" + path + "A");
    }
    // Six more saves of mission 1 make seven nodes side by side, 280 pixels at 40 each, more than
    // the 230 of the tree's template.
    for (int32_t k = 1; k <= 6; ++k) campaign_save("Am01-" + std::to_string(k) + "$A");
    TCampForm* f = show();
    TCampTree* tree = f->tree_box->tree;
    ASSERT_TRUE(tree->HScrollBar && tree->VScrollBar);
    // Without room to scroll the positions below would stay at 0 for the wrong reason, so the test
    // stops here.
    ASSERT_GT(tree->HScrollBar->Max, 0);
    ASSERT_GT(tree->VScrollBar->Max, 0);
    // The bottom right pixel of the 640 x 480 screen touches two edges at once, so two frames move
    // both bars by 20.
    last_mouse_pos = {639, 479};
    f->FrameTick();
    f->FrameTick();
    EXPECT_EQ(tree->HScrollBar->Position, 20);
    EXPECT_EQ(tree->VScrollBar->Position, 20);
    EXPECT_EQ(f->text_box->text->ScrollY, 20);
    // The left edge alone: one frame takes the horizontal bar back from 20 to 10, and the vertical
    // one stays since y = 200 is no edge.
    last_mouse_pos = {0, 200};
    f->FrameTick();
    EXPECT_EQ(tree->HScrollBar->Position, 10);
    EXPECT_EQ(tree->VScrollBar->Position, 20);
    // A click goes through the scroll: the node under the point, not under the unscrolled one.
    const tcampsave* deep = find_campaign_save("Am12-0$0$0$0$0$0$0$0$0$0$0$0$A");
    ASSERT_TRUE(deep);
    const tcamp_point c = campaign_node_centre(*deep);
    // The tree is scrolled by 10 and 20, so the node's centre appears that much further left and
    // up.
    f->ClickTree(c.x - 10, c.y - 20);
    EXPECT_EQ(campaign_selected_save, deep);
    // Moves the global mouse position away from the edges, so that a later frame doesn't scroll.
    last_mouse_pos = {300, 200};
}

}  // namespace
}  // namespace vnta::test
