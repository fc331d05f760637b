// The campaign table from missions.dat, the campaign-save name codec and the save tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/text_file.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "save/campaign.hpp"
#include "save/campaign_state.hpp"
#include "save/campaign_fixture.hpp"
#include "support/demo_data.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;
using test::CampaignFolder;

// A UTF-16 file image (BOM first) of UTF-8 text.
std::string wide_file(std::string_view text) {
    std::string out("\xFF\xFE", 2);
    // The FF FE mark promises low byte first, so the units must go out in that order: 'A' becomes
    // 41 00. A character beyond U+FFFF arrives as two units, and both are written the same way.
    for (char16_t c : platform::utf8_to_utf16(text)) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// A refused file leaves here as an exception, so a test that gets a table back knows the text was
// read through to END_OF_CAMPAIGN.
tcampaign parse(std::string_view text) {
    tcampaign t;
    read_campaign_missions(wide_file(text), t, "missions.dat");
    return t;
}

// ---- missions.dat ----

TEST(CampaignMissions, KeywordsFillTheirSlots) {
    const tcampaign t = parse(
        "{ header } words before the keyword are skipped\r\n"
        "CAMPAIGN \"The Long Road\"\r\n"
        "MAP 01 NEXT 2 VIDEO 1 VIDEONAME intro EMAIL 1\r\n"          // mission 1 before any MISSION
        "MISSION 2 NAME \"Bridge\" MAP 02 PREV 1 SUBCAMP 7 NEXTQ \"Which way?\" 2 North 3 South 4\r\n"
        "MISSION 3 MAP 03 NEXT 5 FINISH UNKNOWN words\r\n"
        "MISSION 4 MAP 12a NEXTM 3 5 6 7\r\n"
        "mission 5 map 05 finish\r\n"
        "MISSION 1 NAME Start\r\n"                                     // clears flags, keeps the rest
        "END_OF_CAMPAIGN MISSION 9 NAME never\r\n");
    EXPECT_EQ(t.name, u"The Long Road");

    // Mission 1 is filled from two places: the words before the first MISSION keyword and the
    // later MISSION 1 line. Selecting it again resets video, email and the video name, while the
    // map and the next mission from the first pass survive.
    const auto& m1 = t.missions[1];
    EXPECT_EQ(m1.name, u"Start");
    EXPECT_EQ(m1.map, "01");
    EXPECT_EQ(m1.next_count, 1);
    // Targets are stored from slot 1, so that an answer number can index the array directly; slot
    // 0 stays 0.
    EXPECT_EQ(m1.next[1], 2);
    EXPECT_EQ(m1.video, 0);
    EXPECT_EQ(m1.email, 0);
    EXPECT_EQ(m1.video_name, "");

    const auto& m2 = t.missions[2];
    EXPECT_EQ(m2.name, u"Bridge");
    EXPECT_EQ(m2.prev, 1);
    EXPECT_EQ(m2.subcamp, 7);
    // NEXTQ takes the question, a count, then that many pairs of answer text and mission. "2 North
    // 3 South 4" gives answers[1] with next[1] = 3 and answers[2] with next[2] = 4.
    EXPECT_EQ(m2.question_flag, 1);
    EXPECT_EQ(m2.question, u"Which way?");
    EXPECT_EQ(m2.next_count, 2);
    EXPECT_EQ(m2.answers[1], u"North");
    EXPECT_EQ(m2.answers[2], u"South");
    EXPECT_EQ(m2.next[1], 3);
    EXPECT_EQ(m2.next[2], 4);

    // FINISH sets the count to 0 but leaves the 5 from NEXT in its slot, so a nonzero next[1] does
    // not prove that a mission follows.
    EXPECT_EQ(t.missions[3].next_count, 0) << "FINISH after NEXT: the last keyword wins";
    EXPECT_EQ(t.missions[3].next[1], 5);

    const auto& m4 = t.missions[4];
    EXPECT_EQ(m4.map, "12a");
    EXPECT_EQ(m4.next_count, 1);
    // NEXTM 3 5 6 7 puts the candidates in slots 2 to 4 and copies the first, 5, to slot 1 as the
    // ordinary successor, which is why next_count is 1 and not 3. The extra parentheses keep the
    // macro from splitting the braces at their commas.
    EXPECT_EQ((std::array<int32_t, 5>{0, 5, 5, 6, 7}), m4.next);

    EXPECT_EQ(t.missions[5].map, "05") << "keywords ignore letter case";
    // The MISSION 9 words stand after END_OF_CAMPAIGN, where reading stops, so the mission keeps
    // its default name.
    EXPECT_EQ(t.missions[9].name, u"Mission 9");
    EXPECT_EQ(t.missions[0].name, u"Mission 0");
}

TEST(CampaignMissions, MalformedFilesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"CAMPAIGN c\r\nMISSION 31\r\nEND_OF_CAMPAIGN", "line 2: mission 31 is outside 0..30"},
        {"CAMPAIGN c\r\nMISSION -1 END_OF_CAMPAIGN", "line 2: mission -1 is outside 0..30"},
        {"CAMPAIGN c\r\n\r\nNEXT 40 END_OF_CAMPAIGN", "line 3: mission 40"},
        {"CAMPAIGN c NEXTQ q 4 a 1 b 2 c 3 d 4 END_OF_CAMPAIGN", "line 1: NEXTQ answer count 4"},
        {"CAMPAIGN c\r\nNEXTM 4 1 2 3 4 END_OF_CAMPAIGN", "line 2: NEXTM candidate count 4"},
        {"CAMPAIGN c\r\nNEXTM 2 1 99 END_OF_CAMPAIGN", "line 2: mission 99"},
        {"CAMPAIGN c\r\nPREV x END_OF_CAMPAIGN", "line 2: \"x\" is no number"},
        {"CAMPAIGN c\r\nMAP ..\\x END_OF_CAMPAIGN", "line 2: map name"},
        {"CAMPAIGN c\r\nVIDEONAME a/b END_OF_CAMPAIGN", "line 2: video name"},
        {"CAMPAIGN c\r\nMISSION 1\r\nMAP 01\r\n", "line 4: the file ends before END_OF_CAMPAIGN"},
        {"CAMPAIGN c MISSION", "the file ends before END_OF_CAMPAIGN"},
        {"nothing here", "no CAMPAIGN"},
        {"", "no CAMPAIGN"},
    };
    for (const auto& c : cases) {
        tcampaign t = empty_campaign_table();
        // Most rows hold a valid CAMPAIGN name before the faulty word. A reader that wrote
        // straight into the caller's table would leave "c" here, so this value shows whether it
        // changes the table before the whole file has passed.
        t.name = u"kept";
        try {
            read_campaign_missions(wide_file(c.text), t, "missions.dat");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ECampaignError& e) {
            // The expected text is searched for as a part of the message, so the rest of the
            // wording may change. An exception of another type is not caught here and fails the
            // test.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what() << " for " << c.text;
        }
        EXPECT_EQ(t.name, u"kept") << "a refused file leaves the table as it was";
    }
}

// ---- the save-name codec ----

TEST(CampaignSaveNames, DecodeTable) {
    // The text in rest is a save name without the campaign code in front and without an extension.
    // The default values let a refused row give just its text and false.
    struct Case {
        const char* rest;
        bool ok;
        int32_t mission = 0;
        std::vector<int32_t> path{};
        char letter = 0;
    };
    const std::string thirty = [] {
        std::string s;
        for (int i = 0; i < 30; ++i) s += "1$";
        return s;
    }();
    // A letter after the map number shifts the mission: 12a is 12 + 4 = 16, 12b is 12 + 8 = 20. So
    // 22b reaches the last mission, 30, and 23b would be 31. Path elements are decimal numbers
    // closed by "$", and one status letter from A to X ends the name.
    const Case cases[] = {
        {"12a-0$1$B", true, 16, {0, 1}, 'B'},
        {"12b-3$X", true, 20, {3}, 'X'},
        {"01-0$M", true, 1, {0}, 'M'},
        {"22b-10$2$A", true, 30, {10, 2}, 'A'},
        {"23b-0$A", false},       // 31
        {"31-0$A", false},
        {"1x-0$A", false},        // non-digit mission
        {"01-0$Y", false},        // letter beyond X
        {"01-0$a", false},
        {"01-0$1", false},        // no letter
        {"01-A", false},          // no path
        {"01-$A", false},         // empty element
        {"01-0$$A", false},
        {"01-x$A", false},
        {"01-0A", false},         // element without "$"
        {"01_0$A", false},        // no "-"
        {"01c-0$A", false},
        {"01-9999999999$A", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto d = decode_campaign_save_name(c.rest);
        // ASSERT is needed, not EXPECT: the lines below dereference the result, which is empty for
        // a refused name.
        ASSERT_EQ(d.has_value(), c.ok) << c.rest;
        if (!c.ok) continue;
        EXPECT_EQ(d->mission, c.mission) << c.rest;
        EXPECT_EQ(d->path, c.path) << c.rest;
        EXPECT_EQ(d->letter, c.letter) << c.rest;
    }
    // Thirty elements is the same limit that new_campaign_save keeps when it adds a child, so a
    // save made at the deepest level still has a name that decodes.
    EXPECT_TRUE(decode_campaign_save_name("01-" + thirty + "A"));
    EXPECT_FALSE(decode_campaign_save_name("01-" + thirty + "1$A")) << "31 path elements";
}

TEST_F(CampaignFolder, EveryStatusLetterRoundTrips) {
    // The name is built from the map text, not the mission number, so mission 16 needs the map
    // "12a" to give "Am12a".
    campaign.missions[16].map = "12a";
    for (char letter = 'A'; letter <= 'X'; ++letter) {
        free_campaign_saves();
        tcampsave* s = insert_campaign_save(16, {0, 1}, letter);
        EXPECT_EQ(s->name, std::string("Am12a-0$1$") + letter);
        EXPECT_EQ(campaign_status_letter(s->unbroken, s->medals, s->difficulty), letter);
        // The letter packs unbroken * 12 + medals * 3 + difficulty - 1. For W, v is 22: 22 / 12 =
        // 1 unbroken, 22 % 12 = 10 and 10 / 3 = 3 medals, 22 % 3 + 1 = difficulty 2. Two by four
        // by three values fill the 24 letters A to X.
        const int v = letter - 'A';
        EXPECT_EQ(s->unbroken, v / 12);
        EXPECT_EQ(s->medals, v % 12 / 3);
        EXPECT_EQ(s->difficulty, v % 3 + 1);
    }
    free_campaign_saves();
    // B is checked against plain numbers, so a mistake in the arithmetic above cannot hide one in
    // the codec.
    tcampsave* b = insert_campaign_save(16, {0, 1}, 'B');
    EXPECT_EQ(b->difficulty, 2);
    EXPECT_EQ(b->medals, 0);
    EXPECT_EQ(b->unbroken, 0);
}

// ---- the tree ----

std::vector<std::string> child_names(const tcampsave* node) {
    std::vector<std::string> names;
    // The names come in sibling order, so comparisons with this list check the order of the
    // children as well as which ones exist.
    for (const tcampsave* c = node->first_child; c; c = c->next_sibling) names.push_back(c->name);
    return names;
}

class CampaignTree : public CampaignFolder {
protected:
    void SetUp() override {
        CampaignFolder::SetUp();
        // Mission n gets map n in two digits, so the start of a save name tells its mission:
        // mission 2 with path {0, 0} is "Am02-0$0$A".
        for (int m = 1; m <= 30; ++m) campaign.missions[static_cast<size_t>(m)].map = (m < 10 ? "0" : "") + std::to_string(m);
    }
};

TEST_F(CampaignTree, InsertKeepsSiblingsDescendingAndLaysOut) {
    // The path numbers arrive as 0, 2, 1 on purpose, so neither appending nor prepending alone
    // would give the descending order expected below.
    insert_campaign_save(1, {0}, 'A');
    insert_campaign_save(2, {0, 0}, 'A');
    insert_campaign_save(1, {2}, 'A');
    insert_campaign_save(2, {0, 1}, 'A');
    insert_campaign_save(1, {1}, 'A');
    insert_campaign_save(3, {0, 1, 0}, 'A');
    // Positions are read only after this call; the tests that remove a save need no such call,
    // because removal lays the tree out again.
    layout_campaign_tree();

    const tcampsave* root = campaign_save_root;
    EXPECT_EQ(root->name, "Am");
    EXPECT_EQ(child_names(root), (std::vector<std::string>{"Am01-2$A", "Am01-1$A", "Am01-0$A"}));
    const tcampsave* zero = find_campaign_save("Am01-0$A");
    ASSERT_TRUE(zero);
    EXPECT_EQ(child_names(zero), (std::vector<std::string>{"Am02-0$1$A", "Am02-0$0$A"}));

    // Leaves count from 0 in order; a parent sits midway between its first and last child.
    struct Pos {
        const char* name;
        double position;
    };
    // Am03 is the third leaf and gets 2, and its parent with that one child gets 2 too. Am01-0$A
    // lies between 2 and 3, at 2.5, and the root between its outer children 0 and 2.5, at 1.25;
    // the middle child does not count.
    for (const Pos& p : {Pos{"Am01-2$A", 0}, Pos{"Am01-1$A", 1}, Pos{"Am03-0$1$0$A", 2}, Pos{"Am02-0$1$A", 2},
                         Pos{"Am02-0$0$A", 3}, Pos{"Am01-0$A", 2.5}, Pos{"Am", 1.25}}) {
        const tcampsave* s = find_campaign_save(p.name);
        ASSERT_TRUE(s) << p.name;
        EXPECT_DOUBLE_EQ(s->position, p.position) << p.name;
        // The row is the mission number, not the depth in the tree; the root counts as mission 0.
        EXPECT_EQ(s->row, s->mission);
    }
    // A save is hit at its position and half a unit after it, but not half a unit before it or a
    // whole unit after it. On row 1 the save at 2.5 answers to 2.5 and not to 3.5; on row 2 the
    // first save is at 2, so 1.5 finds nothing.
    EXPECT_EQ(find_campaign_save_at(2, 3.5), find_campaign_save("Am02-0$0$A"));
    EXPECT_EQ(find_campaign_save_at(1, 2.5), zero);
    EXPECT_EQ(find_campaign_save_at(1, 3.5), nullptr);
    EXPECT_EQ(find_campaign_save_at(2, 1.5), nullptr);
}

TEST_F(CampaignTree, FindIgnoresCaseAndExtension) {
    insert_campaign_save(1, {0}, 'A');
    tcampsave* s = insert_campaign_save(2, {0, 0}, 'M');
    EXPECT_EQ(find_campaign_save("am02-0$0$m.VTP"), s);
    EXPECT_EQ(find_campaign_save("AM02-0$0$M"), s);
    // The bare campaign code is the root's name, so it finds the root and not the first save that
    // begins with it.
    EXPECT_EQ(find_campaign_save("am"), campaign_save_root);
    EXPECT_EQ(find_campaign_save("Am02-0$1$M"), nullptr);
}

TEST_F(CampaignTree, RemoveMovesChildrenUpAndDeletesFiles) {
    insert_campaign_save(1, {2}, 'A');
    tcampsave* mid = insert_campaign_save(1, {1}, 'A');
    insert_campaign_save(1, {0}, 'A');
    insert_campaign_save(2, {1, 0}, 'A');
    insert_campaign_save(2, {1, 1}, 'A');
    // The save about to be removed is made current to check that removal clears this pointer,
    // which would otherwise refer to a node no longer in the tree.
    current_campaign_save = mid;
    for (const char* ext : {".txt", ".vtp", ".snm"}) save_file(std::string("Am01-1$A") + ext);

    remove_campaign_save(mid);
    // The children take the removed node's place among its siblings, between 2 and 0, and keep
    // their own descending order and their old names.
    EXPECT_EQ(child_names(campaign_save_root),
              (std::vector<std::string>{"Am01-2$A", "Am02-1$1$A", "Am02-1$0$A", "Am01-0$A"}));
    for (const tcampsave* c = campaign_save_root->first_child; c; c = c->next_sibling)
        EXPECT_EQ(c->parent, campaign_save_root);
    EXPECT_FALSE(fs::exists(saves() / "Am01-1$A.txt"));
    EXPECT_FALSE(fs::exists(saves() / "Am01-1$A.vtp"));
    // Removal deletes the two state files; the .snm file with the forced mission stays in the
    // folder.
    EXPECT_TRUE(fs::exists(saves() / "Am01-1$A.snm"));
    EXPECT_EQ(current_campaign_save, nullptr);
    // Four leaves now stand below the root, numbered 0 to 3, and this one is last.
    EXPECT_DOUBLE_EQ(find_campaign_save("Am01-0$A")->position, 3);

    remove_campaign_save(campaign_save_root);  // the root stays
    EXPECT_EQ(child_names(campaign_save_root).size(), 4u);
}

TEST_F(CampaignTree, RemoveBranchTakesTheSubtree) {
    tcampsave* top = insert_campaign_save(1, {0}, 'A');
    insert_campaign_save(2, {0, 0}, 'A');
    insert_campaign_save(3, {0, 0, 0}, 'A');
    insert_campaign_save(1, {1}, 'A');
    for (const char* name : {"Am01-0$A.vtp", "Am02-0$0$A.txt", "Am03-0$0$0$A.vtp", "Am01-1$A.vtp"}) save_file(name);

    remove_campaign_save_branch(top);
    EXPECT_EQ(child_names(campaign_save_root), (std::vector<std::string>{"Am01-1$A"}));
    EXPECT_FALSE(fs::exists(saves() / "Am03-0$0$0$A.vtp"));
    EXPECT_FALSE(fs::exists(saves() / "Am02-0$0$A.txt"));
    EXPECT_TRUE(fs::exists(saves() / "Am01-1$A.vtp"));

    // For the root the call empties the tree and deletes the files below it, but the root node
    // itself remains and can be read afterwards.
    remove_campaign_save_branch(campaign_save_root);
    EXPECT_EQ(campaign_save_root->first_child, nullptr);
    EXPECT_FALSE(fs::exists(saves() / "Am01-1$A.vtp"));
}

TEST_F(CampaignTree, ListReadsTheFolder) {
    save_file("Am01-0$A.vtp");
    save_file("Am01-0$A.txt");                  // the same name twice: both listed
    save_file("Am02-0$0$E.txt");
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first byte. The four bytes are the number 5, low byte first.
    save_file("Am02-0$0$E.snm", std::string("\x05\0\0\0", 4));
    save_file("Am03-0$0$0$M.vtp");
    save_file("Am03-0$0$0$M.snm", std::string("\x63\0\0\0", 4));  // 99: none
    // This file is listed as "Am01-1$B": the DEMO after the campaign code is dropped from the
    // name.
    save_file("AmDEMO01-1$B.vtp");
    save_file("Am01-1$Z.vtp");                  // skipped: bad letter
    save_file("Am99-0$A.vtp");                  // skipped: mission
    save_file("Amnotes.txt");                   // skipped
    save_file("Ar01-0$A.vtp");                  // another campaign
    save_file("Am01-2$A.sav");                  // another extension
    const auto old = fs::last_write_time(saves() / "Am01-0$A.vtp");
    // The files are written within moments of one another, so their times could tie. An hour's
    // lead makes this save clearly the newest, whatever order the folder is read in.
    fs::last_write_time(saves() / "Am02-0$0$E.txt", old + std::chrono::hours(1));

    tcampsave* newest = list_campaign_saves();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->name, "Am02-0$0$E");
    EXPECT_EQ(newest->forced_next, 5);
    EXPECT_EQ(find_campaign_save("Am03-0$0$0$M")->forced_next, 0);

    EXPECT_EQ(child_names(campaign_save_root), (std::vector<std::string>{"Am01-1$B", "Am01-0$A"}));
    const tcampsave* first = find_campaign_save("Am01-0$A");
    ASSERT_EQ(child_names(first).size(), 1u);
    EXPECT_EQ(first->first_child->name, "Am01-0$A") << "the second file of one name nests below the first";
    int count = 0;
    // A walk without recursion: down to the first child, else up until a node has a next sibling.
    // Climbing past the root gives null, which ends the loop, so the root's parent must be null.
    for (const tcampsave* n = campaign_save_root; n;) {
        ++count;
        if (n->first_child) {
            n = n->first_child;
            continue;
        }
        while (n && !n->next_sibling) n = n->parent;
        if (n) n = n->next_sibling;
    }
    EXPECT_EQ(count, 6) << "root and five saves";
}

TEST_F(CampaignTree, NewSaveFollowsTheTable) {
    list_campaign_saves();
    // Mission 1 leads to 2. Mission 2 leads to 3 on answer 1 and to 4 on answer 2.
    campaign.missions[1].next = {0, 2, 0, 0, 0};
    campaign.missions[2].next = {0, 3, 4, 0, 0};

    tcampsave* a = new_campaign_save(campaign_save_root, 1, 2, 0, 1, 3);
    EXPECT_EQ(a->mission, 1) << "below the root the campaign starts with mission 1";
    EXPECT_EQ(a->path, (std::vector<int32_t>{0}));
    // Difficulty 2, unbroken 1 and 3 medals give 12 + 9 + 1 = 22, the letter W.
    EXPECT_EQ(a->name, "Am01-0$W");
    tcampsave* b = new_campaign_save(campaign_save_root, 1, 1, 0, 0, 0);
    // The second child of a node takes the next path number, 1, and as siblings run in descending
    // order it becomes the first child.
    EXPECT_EQ(b->path, (std::vector<int32_t>{1}));
    EXPECT_EQ(campaign_save_root->first_child, b);

    tcampsave* c = new_campaign_save(a, 1, 1, 0, 0, 0);
    EXPECT_EQ(c->mission, 2);
    tcampsave* d = new_campaign_save(c, 2, 1, 0, 0, 0);
    EXPECT_EQ(d->mission, 4) << "answer 2 of mission 2";
    c->forced_next = 7;
    // By the table, answer 2 would lead to mission 4 again.
    EXPECT_EQ(new_campaign_save(c, 2, 1, 0, 0, 0)->mission, 7) << "a forced next mission wins";
    // Answer 9 lies past the five slots of next; the result must be 0, meaning no mission.
    EXPECT_EQ(campaign_next_mission(*d, 9), 0);

    // d has three path elements and every level adds one, so 27 more saves reach the limit of 30.
    tcampsave* deep = d;
    while (deep->path.size() < 30) deep = new_campaign_save(deep, 1, 1, 0, 0, 0);
    EXPECT_EQ(new_campaign_save(deep, 1, 1, 0, 0, 0), nullptr) << "no child below 30 path elements";
}

TEST_F(CampaignFolder, IntFiles) {
    const fs::path p = saves() / "x.snm";
    EXPECT_FALSE(read_int_file(p));
    write_int_file(p, -2);
    // The number is stored as four bytes in two's complement, low byte first, so -2 is FE FF FF
    // FF.
    EXPECT_EQ(platform::read_file(p), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(read_int_file(p), -2);
    write_int_file(p, 16);
    EXPECT_EQ(read_int_file(p), 16);
    save_file("short.snm", "abc");
    // Three bytes are too few for a number, and the result is empty, just as for a file that does
    // not exist.
    EXPECT_FALSE(read_int_file(saves() / "short.snm"));
}

// ---- the campaign part of a won mission ----

class CampaignVictory : public CampaignTree {};

TEST_F(CampaignVictory, MakesTheNextSaveWithItsStateAndForcedMission) {
    // Slots 2 and 3 hold the candidates 2 and 3, as NEXTM would leave them, and slot 1 the
    // ordinary successor 2. The forced choice below picks 3, so the two outcomes can be told
    // apart.
    campaign.missions[1].next = {0, 2, 2, 3, 0};
    list_campaign_saves();
    current_campaign_save = campaign_save_root;
    ZuveValueHolder v;
    set_var_int(v.v, 42);
    save_campaign_variable("gold", v.v, 0);

    ZuveValueHolder medals;
    set_var_empty_list(medals.v);
    tzuvelistitem* cursor = nullptr;
    for (int i = 0; i < 5; ++i) list_append_int(medals.v, cursor, i);  // five: kept to 3
    pending_answer_flag = true;
    // The pending answer is one above the script's argument because the candidates start at slot
    // 2: here next[3], which is mission 3.
    pending_answer = 3;  // SetNextMission (2)

    tcampsave* s = campaign_victory(2, medals.v, false, {});
    ASSERT_TRUE(s);
    EXPECT_EQ(s, current_campaign_save);
    // The path argument false means the mission was not loaded on the way, so unbroken is 1. With
    // medals cut to 3 and difficulty 2 the letter is again W.
    EXPECT_EQ(s->name, "Am01-0$W");
    EXPECT_EQ(s->forced_next, 3);
    // The answer is used up by this win. Left set, it would force a mission after the next win
    // too, which the missing .snm file at the end of this test rules out.
    EXPECT_FALSE(pending_answer_flag);
    EXPECT_TRUE(fs::exists(saves() / "Am01-0$W.vtp"));
    EXPECT_FALSE(fs::exists(saves() / "Am01-0$W.txt"));
    EXPECT_EQ(read_int_file(saves() / "Am01-0$W.snm"), 3);

    // The folder lists it again with its forced mission; its state reads back.
    EXPECT_EQ(list_campaign_saves()->name, "Am01-0$W");
    EXPECT_EQ(find_campaign_save("Am01-0$W")->forced_next, 3);
    // Slot 0 still holds "gold" from above; emptied first, it can get the variable back only from
    // the file.
    clear_campaign_state(0);
    // The .txt name is passed although the folder has just the .vtp, as checked above; the reader
    // must find the state under that name all the same.
    ASSERT_TRUE(read_campaign_state(saves() / "Am01-0$W.txt", 0));
    EXPECT_TRUE(campaign_variable_exists("gold", 0));

    // Loaded during the mission, an integer medal count below 0: not unbroken, no medals.
    current_campaign_save = find_campaign_save("Am01-0$W");
    ZuveValueHolder none;
    set_var_int(none.v, -4);
    tcampsave* next = campaign_victory(1, none.v, true, {});
    ASSERT_TRUE(next);
    // Mission 03 comes from the forced mission of the save before it, not from the table's
    // successor 2. Difficulty 1 with no medals and not unbroken gives 0, the letter A.
    EXPECT_EQ(next->name, "Am03-0$0$A");
    EXPECT_FALSE(fs::exists(saves() / "Am03-0$0$A.snm"));
}

TEST_F(CampaignVictory, WithoutASaveTheOutputFileGetsTheState) {
    ZuveValueHolder v;
    set_var_text(v.v, "carried");
    save_campaign_variable("note", v.v, 0);
    ZuveValueHolder medals;
    const fs::path out = dir_.path() / "Missions" / "out.txt";
    // With no current save there is no node to hang a new one on, so the result is null and the
    // state goes to the given file instead.
    EXPECT_EQ(campaign_victory(1, medals.v, false, out), nullptr);
    auto text = platform::read_file(out);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("note S carried"), std::string::npos);
    EXPECT_EQ(campaign_victory(1, medals.v, false, {}), nullptr);
}

// ---- the demo campaign, as the build packs it ----

using DemoCampaign = test::DemoCampaignFolder;

TEST_F(DemoCampaign, TwoMissionsFromStartToFinish) {
    load_campaign_missions("Am");
    EXPECT_EQ(campaign_code, "Am");
    EXPECT_EQ(campaign.name, u"Demo Campaign");
    ASSERT_TRUE(campaign_save_root) << "a current profile lists its saves";
    EXPECT_EQ(campaign_save_root->first_child, nullptr);

    // The campaign starts from the root with the start definitions.
    ASSERT_TRUE(read_campaign_start("Am"));
    // The start definitions go into slot 1, apart from slot 0, which holds the state carried from
    // mission to mission.
    EXPECT_TRUE(campaign_variable_exists("DemoStarted", 1));
    EXPECT_EQ(campaign_character_count("Hero", 1), 1);
    EXPECT_EQ(campaign_character_entry("Hero", 1, 1)->person.gallery_mode, 1);
    EXPECT_EQ(campaign_character_entry("Scout", 1, 1)->person.gallery_mode, 0);
    current_campaign_save = campaign_save_root;
    EXPECT_EQ(campaign.missions[static_cast<size_t>(campaign_next_mission(*campaign_save_root, 1))].map, "01");

    // Mission 01 is won after its script called SetNextMission (1).
    ZuveValueHolder carried;
    set_var_int(carried.v, 1);
    save_campaign_variable("Mission01Won", carried.v, 0);
    pending_answer_flag = true;
    // SetNextMission (1) stands for slot 2, again one above the argument.
    pending_answer = 2;
    ZuveValueHolder medals;
    tcampsave* won = campaign_victory(1, medals.v, false, {});
    ASSERT_TRUE(won);
    // The medals value was left unset and counts as no medals. Unbroken at difficulty 1 is 12 + 0
    // + 0, the letter M.
    EXPECT_EQ(won->name, "Am01-0$M");
    EXPECT_EQ(read_int_file(saves() / "Am01-0$M.snm"), 2);

    // The tree lists it; mission 02 starts from it with slot 0 restored.
    tcampsave* listed = list_campaign_saves();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->name, "Am01-0$M");
    const int32_t next = campaign_next_mission(*listed, 1);
    EXPECT_EQ(campaign.missions[static_cast<size_t>(next)].map, "02");
    clear_campaign_state(0);
    ASSERT_TRUE(read_campaign_state(saves() / (listed->name + ".txt"), 0));
    EXPECT_TRUE(campaign_variable_exists("Mission01Won", 0));

    // Mission 02 ends the campaign.
    current_campaign_save = listed;
    tcampsave* last = campaign_victory(1, medals.v, false, {});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name, "Am02-0$0$M");
    // The won mission has no successor, so this count of 0 marks the end of the campaign.
    EXPECT_EQ(campaign.missions[static_cast<size_t>(last->mission)].next_count, 0);

    // Each mission has its texts with a result title.
    for (const char* name : {"Campaigns\\Am\\Txt01.wri", "Campaigns\\Am\\Txt02.wri"}) {
        auto bytes = load_data_file(name);
        ASSERT_TRUE(bytes) << name;
        TUniSoubor f;
        uni_soubor_open_bytes(f, *bytes);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the text begins with the title line.
        EXPECT_EQ(f.text.rfind(u"^ Won\r\n", 0), 0u) << name;
    }
}

}  // namespace
}  // namespace vnta
