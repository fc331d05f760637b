// Hint messages: their places along the panel, their expiry, the message-log kinds, the core's
// hooks; and the reader of the hint definitions.
#include "screen/hint_messages.hpp"

#include <gtest/gtest.h>

#include "base/data_files.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "support/demo_data.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/sight.hpp"
#include "sim/value_previews.hpp"
#include "script/campaign_screens.hpp"
#include "support/fake_clock.hpp"
#include "ui/screen_modes.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

// Fixture for the hint list, which is global state. Each test starts with a panel 1024 wide, icons
// that slide in from 300, an empty list and a lowered change flag. The fake clock is a member, so
// it is in place before SetUp and outlives TearDown, and time moves only when a test advances it.
class HintMessages : public ::testing::Test {
protected:
    void SetUp() override {
        saved_width_ = screen_width;
        screen_width = 1024;
        hint_icon_start = 300;
        clear_hint_messages();
        // Reset after the clearing, so that a test starts with the flag down whatever the clearing
        // does to it; MessageLogKindsAreNoHints relies on this.
        hint_messages_changed = false;
    }
    void TearDown() override {
        clear_hint_messages();
        screen_width = saved_width_;
    }
    std::vector<int32_t> positions() {
        std::vector<int32_t> out;
        for (const THint& h : hint_messages) out.push_back(h.Position);
        return out;
    }
    int32_t saved_width_ = 0;
    test::FakeClock clock_;
};

// A new hint holds the placeholder position 10000 until the first update puts it at the start of
// the slide. From there it moves left until it reaches its place, which is its index times the
// pitch: 22 at widths 1024 and 800, 19 at 640.
TEST_F(HintMessages, IconsSlideIntoPlaceWithTheScreensPitch) {
    struct Case {
        int32_t width;
        std::vector<int32_t> places;
    } cases[] = {{1024, {0, 22, 44}}, {800, {0, 22, 44}}, {640, {0, 19, 38}}};
    for (const Case& c : cases) {
        clear_hint_messages();
        screen_width = c.width;
        for (int32_t i = 0; i < 3; ++i) add_hint_message(u"a hint", 0, 1, -1, -1);
        EXPECT_EQ(positions(), (std::vector<int32_t>{10000, 10000, 10000}));
        update_hint_messages();
        // The first place is 0, so the second one equals the distance between neighbours.
        const int32_t pitch = c.places[1];
        EXPECT_EQ(positions(), (std::vector<int32_t>{300, 300 + pitch, 300 + 2 * pitch})) << "at the start of the slide";
        clock_.advance_ms(100);
        update_hint_messages();
        // The first icon has gone from 300 to 200 in 100 ms.
        EXPECT_EQ(hint_messages[0].Position, 200);
        clock_.advance_ms(1000);
        // Lowered before the update, so that the check below sees only what this step of the slide
        // raises. At 1100 ms the icons have had ample time to arrive and must stop at their places
        // instead of running past them.
        hint_messages_changed = false;
        update_hint_messages();
        EXPECT_EQ(positions(), c.places) << c.width;
        EXPECT_TRUE(hint_messages_changed);
        hint_messages_changed = false;
        update_hint_messages();
        EXPECT_FALSE(hint_messages_changed) << "nothing moved";
    }
}

TEST_F(HintMessages, TimedHintsExpireAndTheOthersCloseUp) {
    add_hint_message(u"timed", 10000, 1, -1, -1);
    add_hint_message(u"kept", 0, 1, -1, -1);
    clock_.advance_ms(5000);
    update_hint_messages();
    // This is the first update, yet both hints are already in place: the slide depends on the time
    // since the hint was added, not on the number of updates.
    EXPECT_EQ(positions(), (std::vector<int32_t>{0, 22}));
    clock_.advance_ms(5000);
    update_hint_messages();
    EXPECT_EQ(hint_messages.size(), 2u) << "exactly at its life it stays";
    // The age is now 10001 against a life of 10000. Expiry needs an age strictly greater than the
    // life, and the same update moves the kept hint from 22 to 0.
    clock_.advance_ms(1);
    update_hint_messages();
    ASSERT_EQ(hint_messages.size(), 1u);
    EXPECT_EQ(hint_messages[0].Text, u"kept");
    EXPECT_EQ(hint_messages[0].Position, 0);
    clock_.advance_ms(1'000'000);
    update_hint_messages();
    EXPECT_EQ(hint_messages.size(), 1u) << "life 0 stays until cleared";
    clear_hint_messages();
    EXPECT_TRUE(hint_messages.empty());
    EXPECT_TRUE(hint_messages_changed);
}

// A full list takes no more hints, and many hints expiring at once go in one pass, the others
// keeping their order.
TEST_F(HintMessages, TheListIsBoundedAndExpiresInOnePass) {
    // Hints with an even number live 1000 ms and the odd ones stay, so expired and kept entries
    // alternate through the whole list. That catches a removal that skips the neighbour of an
    // erased entry.
    for (size_t k = 0; k < hint_message_limit + 50; ++k) {
        const std::u16string text = platform::utf8_to_utf16(std::to_string(k));
        add_hint_message(text, k % 2 ? 0 : 1000, 1, -1, -1);
    }
    ASSERT_EQ(hint_messages.size(), hint_message_limit) << "the hints past the limit are dropped";
    // The last text is limit - 1, so a full list refuses the newcomer and does not push out its
    // oldest hint.
    EXPECT_EQ(hint_messages.back().Text, platform::utf8_to_utf16(std::to_string(hint_message_limit - 1)));
    clock_.advance_ms(1001);
    hint_messages_changed = false;
    update_hint_messages();
    EXPECT_TRUE(hint_messages_changed);
    ASSERT_EQ(hint_messages.size(), hint_message_limit / 2);
    for (size_t k = 0; k < hint_messages.size(); ++k)
        EXPECT_EQ(hint_messages[k].Text, platform::utf8_to_utf16(std::to_string(2 * k + 1)));
    // Room again: a new hint is taken.
    add_hint_message(u"new", 0, 1, -1, -1);
    EXPECT_EQ(hint_messages.back().Text, u"new");
}

TEST_F(HintMessages, TheWrapOfTheTickCountDecidesNothing) {
    // Start 100 ms before the tick count wraps.
    clock_.set_ns((int64_t(0xFFFFFFFFu) - 100) * 1'000'000);
    // The tick count passes zero during this hint's life. After 500 ms it reads 399, far below the
    // start value, but the unsigned difference is still 500, so the hint stays; at 1001 ms it
    // goes. Comparing against a precomputed end time would fail here.
    add_hint_message(u"across the wrap", 1000, 1, -1, -1);
    clock_.advance_ms(500);
    update_hint_messages();
    EXPECT_EQ(hint_messages.size(), 1u);
    clock_.advance_ms(501);
    update_hint_messages();
    EXPECT_TRUE(hint_messages.empty());
}

TEST_F(HintMessages, MessageLogKindsAreNoHints) {
    // Kinds 20 and 28 are refused, while 19 and 29 just outside them are accepted below. A refused
    // kind must leave the change flag alone too.
    for (int32_t kind : {20, 22, 28}) add_hint_message(u"chat", 60000, kind, -1, -1);
    EXPECT_TRUE(hint_messages.empty());
    EXPECT_FALSE(hint_messages_changed);
    add_hint_message(u"hint", 60000, 29, -1, -1);
    add_hint_message(u"hint", 60000, 19, -1, -1);
    EXPECT_EQ(hint_messages.size(), 2u);
}

TEST_F(HintMessages, TheCoresHooksPostHints) {
    install_hint_message_hooks();
    tclovek unit;
    unit.id = 12;
    unit.x = 7;
    unit.y = 9;
    // The hint takes its target from the unit's position. The last argument is separate from the
    // life of 30000: it marks unit 12 for 1000 ms from now, and the standing clock makes that end
    // time exact.
    presentation_hooks.add_hint_message(&unit, 388, 2, 30000, 1000);
    ASSERT_EQ(hint_messages.size(), 1u);
    EXPECT_EQ(hint_messages[0].Kind, 2);
    EXPECT_EQ(hint_messages[0].Life, 30000u);
    EXPECT_EQ(hint_messages[0].TargetX, 7);
    EXPECT_EQ(hint_messages[0].TargetY, 9);
    EXPECT_EQ(refusal_mark_until(12), platform::tick_count() + 1000);
    sight_hooks.hint(3, 4, 382, 30000);
    ASSERT_EQ(hint_messages.size(), 2u);
    EXPECT_EQ(hint_messages[1].TargetX, 3);
    show_hint_text_hook(u"common");
    // A script hint gets kind 0 and life 0, so it stays until the list is cleared.
    script_hint_hook(u"from the script", 5);
    ASSERT_EQ(hint_messages.size(), 4u);
    EXPECT_EQ(hint_messages[2].Text, u"common");
    EXPECT_EQ(hint_messages[3].Kind, 0);
    EXPECT_EQ(hint_messages[3].Life, 0u);
    // Clearing the hooks also drops the refusal marks: no time has passed, yet unit 12's mark
    // reads 0 afterwards.
    clear_hint_message_hooks();
    EXPECT_EQ(presentation_hooks.add_hint_message, nullptr);
    EXPECT_EQ(show_hint_text_hook, nullptr);
    EXPECT_EQ(refusal_mark_until(12), 0u);
}

// Saves and restores the global interface style, which selects the picture folder: style 1 gives
// Amer\1024, style 8 gives Rus\640.
class HintDefinitions : public ::testing::Test {
protected:
    void SetUp() override { saved_style_ = interface_style; interface_style = 1; }
    void TearDown() override {
        free_hint_definitions();
        interface_style = saved_style_;
    }
    int32_t saved_style_ = 0;
};

TEST_F(HintDefinitions, EntriesInAnyLetterCase) {
    for (const char* text : {"fileformat 2\nid 3 filename Attack.tga animcount 4 speed 8 loop 1\n"
                             "id 255 filename Mail.tga animcount 0 speed -2 loop 0\n",
                             "FILEFORMAT 2\nID 3 FILENAME Attack.tga ANIMCOUNT 4 SPEED 8 LOOP 1\n"
                             "Id 255 FileName Mail.tga AnimCount 0 Speed -2 Loop 0 {a comment}\n"}) {
        read_hint_definitions(text);
        const thintdefinition& d = hint_definitions[3];
        EXPECT_EQ(d.Picture, "Amer\\1024\\GameScreen\\Attack.tga");
        EXPECT_EQ(d.AnimCount, 4);
        EXPECT_EQ(d.Speed, 8);
        EXPECT_EQ(d.Loop, 1);
        // A count of 0 is one frame, a negative speed still.
        EXPECT_EQ(hint_definitions[255].AnimCount, 1);
        EXPECT_EQ(hint_definitions[255].Speed, 0);
        EXPECT_TRUE(hint_definitions[4].Picture.empty());
    }
    // The folder is written into Picture while reading, so the style must be set before the read.
    // The text here is a single line, as line breaks do not separate entries.
    interface_style = 8;
    read_hint_definitions("fileformat 2 id 0 filename a.tga animcount 1 speed 0 loop 0");
    EXPECT_EQ(hint_definitions[0].Picture, "Rus\\640\\GameScreen\\a.tga");
}

TEST_F(HintDefinitions, MalformedFilesNameWhatWasExpected) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "\"fileformat\" expected, but \"\" found at line 1"},
        {"fileformat 2\nid 1 filename a.tga\nanimcount 2 speed 1 lop 0", "\"loop\" expected, but \"lop\" found at line 3"},
        {"fileformat 2\n\nid 300 filename a.tga animcount 1 speed 1 loop 0", "\"id 0..255\" expected, but \"300\" found at line 3"},
        {"fileformat 2\nid -1 filename a.tga animcount 1 speed 1 loop 0", "\"id 0..255\" expected, but \"-1\" found at line 2"},
        {"fileformat 2\nentry 1", "\"id\" expected, but \"entry\" found at line 2"},
        {"fileformat 2\nid x", "\"id number\" expected, but \"x\" found at line 2"},
        {"fileformat 2\nid 1 filename", "\"filename\" expected, but \"\" found at line 2"},
        {"fileformat 2\nid 1 filename a animcount", "\"animcount\" expected, but \"\" found at line 2"},
    };
    for (const Case& c : cases) {
        // Planted before each case to show that the table is emptied even when the read then
        // throws, so no old entries survive a failed read.
        hint_definitions[7].Picture = "left over";
        try {
            read_hint_definitions(c.text);
            ADD_FAILURE() << c.text;
        } catch (const EHintDefError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_TRUE(hint_definitions[7].Picture.empty()) << "cleared first";
    }
}

TEST_F(HintDefinitions, TheDemoDefinitions) {
    const std::filesystem::path previous = platform::program_dir();
    // The program folder is process-wide and must be set before the paks are opened; the previous
    // one is put back at the end for later tests.
    platform::set_program_dir(test::demo_data_folder());
    open_data_paks();
    EXPECT_EQ(hint_definition_file(), "Interface\\HintDefAmer.txt");
    load_hint_definitions();
    EXPECT_EQ(hint_definitions[1].AnimCount, 4);
    EXPECT_TRUE(data_file_exists("Interface\\" + hint_definitions[1].Picture)) << hint_definitions[1].Picture;
    EXPECT_FALSE(hint_definitions[2].Picture.empty());
    // Loading accepts an entry whose picture file does not exist, so a filled Picture is no proof
    // that the file can be opened.
    EXPECT_FALSE(data_file_exists("Interface\\" + hint_definitions[2].Picture)) << "the one without a picture";
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
