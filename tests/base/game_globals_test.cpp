/*
 * These tests check small services built on global game state: key codes, a time graph, view
 * clamping, side messages, panel refresh flags, player lookups and map marks. Most of them set the
 * globals, call one function and compare what it returned or changed. Nothing resets these globals
 * between plain tests, so several of them save and restore what they touch, while the PlayerList
 * fixture does this for the multiplayer session. Pointers and hooks that lead to locals are
 * cleared before the test ends.
 */
#include "world/game_globals.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/key_translation.hpp"
#include "base/language_texts.hpp"
#include "gfx/time_meter.hpp"
#include "gfx/rect.hpp"
#include "world/multi_def.hpp"
#include "world/game_screen_state.hpp"
#include "zuve/lexer.hpp"
#include "game/game_state_start.hpp"
#include "world/map_geometry.hpp"
#include "world/map_marks.hpp"
#include "world/mission_state.hpp"
#include "world/selection_state.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

// ---- key translation ----

TEST(TranslateKey, CodesAndCharacters) {
    struct Case {
        uint16_t vk;
        tshiftstate shift;
        uint16_t code;
        char16_t character;
    };
    // The code is the key plus 1024 for Shift, 512 for Ctrl and 256 for Alt: 65 + 1024 = 1089, 50
    // + 512 = 562, and all three add 1792. Caps Lock reverses Shift for letters, so Caps Lock
    // alone gives 1089 and both together give plain 65. A digit such as 53 ignores Caps Lock. With
    // Ctrl or Alt there is no character.
    const std::vector<Case> cases{
        {65, ss_caps_lock, 1089, u'A'},
        {65, ss_caps_lock | ss_shift, 65, u'a'},
        {65, 0, 65, u'a'},
        {90, ss_shift, 1114, u'Z'},
        {50, ss_shift, 1074, u'@'},
        {50, ss_ctrl, 562, 0},
        {65, ss_alt, 321, 0},
        {65, ss_ctrl | ss_caps_lock, 577, 0},  // Caps Lock changes letters only without Ctrl/Alt
        {48, ss_shift, 1072, u')'},
        {57, ss_shift, 1081, u'('},
        {32, 0, 32, u' '},
        {32, ss_shift, 1056, u' '},
        {53, ss_caps_lock, 53, u'5'},
        {96, 0, 96, u'0'},
        {105, 0, 105, u'9'},
        {106, ss_shift, 1130, u'*'},
        {107, 0, 107, u'+'},
        {109, ss_shift, 1133, u'-'},
        {110, 0, 110, u'.'},
        {110, ss_shift, 1134, 0},
        {111, 0, 111, u'/'},
        {186, 0, 186, u';'},
        {186, ss_shift, 1210, u':'},
        {187, ss_shift, 1211, u'+'},
        {188, ss_shift, 1212, u'<'},
        {189, ss_shift, 1213, u'_'},
        {190, ss_shift, 1214, u'>'},
        {191, 0, 191, u'/'},
        {192, ss_shift, 1216, u'~'},
        {219, ss_shift, 1243, u'{'},
        {220, 0, 220, u'\\'},
        {220, ss_shift, 1244, u'|'},
        {221, 0, 221, u']'},
        {222, 0, 222, u'\''},
        {222, ss_shift, 1246, u'"'},
        {13, 0, 13, 0},
        {112, ss_shift | ss_ctrl | ss_alt, 112 + 1792, 0},
    };
    for (const Case& c : cases) {
        uint16_t code = 0;
        // Starts as a character no row expects, so a row expecting 0 shows that translate_key
        // really writes 0 for keys without a character.
        char16_t character = u'?';
        translate_key(c.vk, c.shift, code, character);
        EXPECT_EQ(code, c.code) << c.vk << " " << c.shift;
        EXPECT_EQ(character, c.character) << c.vk << " " << c.shift;
    }
}

// ---- time meter ----

TEST(TimeMeter, ValuesColumnsAndAverage) {
    // Four columns, two series. New values go to the last column, index 3.
    TMeter meter(4, 2, 10);
    EXPECT_EQ(meter.Average(), -1);
    // Values are limited to 0 to 100000 when added: 250000 becomes 100000, and -5 becomes 0.
    meter.AddValue(250000, 0);
    EXPECT_EQ(meter.value(0, 3), 100000);
    meter.AddValue(-5, 1);
    EXPECT_EQ(meter.value(1, 3), 0);
    EXPECT_EQ(meter.Average(), -1);  // no step yet
    // A step moves the columns one place left, so the value goes from index 3 to 2 and an empty
    // column takes its place. It also counts for every series. The average is the total over the
    // steps, here 100000 / 1; before the first step it is -1.
    meter.NextColumn();
    EXPECT_EQ(meter.value(0, 2), 100000);
    EXPECT_EQ(meter.value(0, 3), 0);
    EXPECT_EQ(meter.Average(), 100000);
    EXPECT_EQ(meter.series_steps(0), 1);
    EXPECT_EQ(meter.series_steps(1), 1);
    // Valid series are 0 and 1 here. The constructor likewise refuses seven series and a width of
    // zero.
    EXPECT_THROW(meter.AddValue(1, 2), Exception);
    EXPECT_THROW(TMeter(4, 7, 10), Exception);
    EXPECT_THROW(TMeter(0, 1, 10), Exception);
}

TEST(TimeMeter, SumsDoNotOverflow) {
    TMeter meter(2, 1, 8);
    // Each value is within the limit for one call, but the sum is above 2147483647, so the totals
    // must be kept in 64 bits.
    for (int i = 0; i < 30000; ++i) meter.AddValue(100000, 0);  // 3e9 in all
    meter.NextColumn();
    EXPECT_EQ(meter.total(), int64_t{3000000000});
    EXPECT_EQ(meter.series_total(0), int64_t{3000000000});
    EXPECT_EQ(meter.Average(), INT32_MAX);  // 3e9 over one step, limited to the result type
    meter.NextColumn();
    // The second step adds no value but halves the average: 3000000000 / 2 fits the result type
    // again.
    EXPECT_EQ(meter.Average(), 1500000000);
}

TEST(TimeMeter, DrawStacksSeriesOverTheRuler) {
    // Height 10; column 1 holds 3 + 4, column 2 holds 25 (scale 25 div 10 + 1 = 3).
    TMeter meter(3, 2, 10);
    meter.AddValue(3, 0);
    meter.AddValue(4, 1);
    meter.NextColumn();
    meter.AddValue(25, 0);
    tlayer* s = meter.Draw();
    // The picture is three pixels wider than the three columns: the ruler at x = 4 with a blank
    // column on each side. A wrong size ends the test before any pixel is read.
    ASSERT_EQ(s->width, 6);
    ASSERT_EQ(s->height, 10);
    EXPECT_EQ(meter.scale(), 3);
    const uint16_t c0 = meter.colour(0), c1 = meter.colour(1);
    auto px = [&](int x, int y) { return layer_get_pixel(s, x, y); };
    // Column 1: series 0 covers row 9 - 2 / 3 = 9, series 1 rows 9 - 6 / 3 = 7 to 9 - 3 / 3 = 8;
    // the height line at row 10 - 10 div 3 = 7 is drawn last, across every column.
    EXPECT_EQ(px(1, 9), c0);
    // The top row of a stack is 9 - (sum - 1) / 3. Sums 3 and 7 give rows 9 and 7, so series 1
    // would also own row 7 if the height line did not cover it.
    EXPECT_EQ(px(1, 8), c1);
    EXPECT_EQ(px(1, 7), 0xFFFF);
    EXPECT_EQ(px(1, 6), 0);
    EXPECT_EQ(px(0, 7), 0xFFFF);
    EXPECT_EQ(px(0, 8), 0);
    // Column 2: 25 at scale 3 covers rows 9 - 24 / 3 = 1 to 9.
    EXPECT_EQ(px(2, 1), c0);
    EXPECT_EQ(px(2, 0), 0);
    EXPECT_EQ(px(2, 7), 0xFFFF);
    // The ruler in column width + 1: rows b with (b * 3 / 10) even are white.
    for (int b = 0; b < 10; ++b) EXPECT_EQ(px(4, b), (b * 3 / 10) % 2 == 0 ? 0xFFFF : 0) << b;
    EXPECT_EQ(px(3, 0), 0);
    EXPECT_EQ(px(5, 0), 0);
}

// ---- small services ----

TEST(GameGlobals, SafeDivide) {
    // A zero divisor gives 0 and not infinity. Integer arguments keep their fraction.
    EXPECT_EQ(safe_divide(7, 0), 0.0);
    EXPECT_EQ(safe_divide(7, 2), 3.5);
    EXPECT_EQ(safe_divide(-7, 2), -3.5);
}

TEST(GameGlobals, StartValuesAndCampaignHook) {
    // The state is spoiled first, so the checks below can pass only if init_game_state writes the
    // start values itself.
    side_fog[3] = 5;
    map_marks[7].kind = 155;
    map_mark_count = 7;
    init_game_state();
    for (int s = 0; s < 9; ++s) EXPECT_EQ(side_fog[size_t(s)], s);
    EXPECT_EQ(map_marks[7].kind, 0);
    EXPECT_EQ(map_mark_count, 0);
    EXPECT_EQ(jednotky_max_id, 0);
    ASSERT_NE(lang_campaign_hook, nullptr);
    // The hook reads the campaign when it is called, so later changes show without installing it
    // again.
    mission_campaign = 3;
    EXPECT_EQ(lang_campaign_hook(), 3);
    mission_campaign = 0;
    EXPECT_EQ(lang_campaign_hook(), 0);
}

TEST(GameGlobals, ClampViewOrigin) {
    auto map = std::make_unique<tmapgeometry>();
    // The two rectangles differ on the left and right, so the results show which one was used:
    // scroll_bounds in the game, pixel_bounds in edit mode.
    map->pixel_bounds = trect{-100, -50, 900, 700};
    map->scroll_bounds = trect{-44, -50, 844, 700};
    const tview saved = view;
    struct Case {
        bool edit;
        tview in;
        int32_t x, y;
        int16_t width2, height2;
    };
    // Positions are evened downwards and sizes upwards: 101 becomes 100 and 199 becomes 200. The
    // far limit is the bound minus the size, so x = 801 ends at 844 - 200 = 644. A view wider than
    // the map ends at 844 - 1000 = -156, which shows that the right limit is applied after the
    // left one.
    const std::vector<Case> cases{
        {false, {101, 201, 0, 0, 199, 99}, 100, 200, 200, 100},   // evened, inside
        {false, {-501, -77, 0, 0, 200, 100}, -44, -50, 200, 100}, // left and top
        {false, {801, 699, 0, 0, 200, 100}, 644, 600, 200, 100},  // right and bottom
        {false, {0, 0, 0, 0, 1000, 900}, -156, -200, 1000, 900},  // too large: right and bottom win
        {true, {-501, 899, 301, 99, 0, 0}, -100, 600, 0, 0},      // edit mode: first pair and rectangle
    };
    map_geometry = map.get();
    for (const Case& c : cases) {
        view = c.in;
        editor_edit_mode = c.edit;
        clamp_view_origin();
        EXPECT_EQ(view.x, c.x);
        EXPECT_EQ(view.y, c.y);
        EXPECT_EQ(view.width2, c.width2);
        EXPECT_EQ(view.height2, c.height2);
        EXPECT_EQ(view.width1 % 2, 0);
    }
    // The view still holds the last row, where edit mode evened width1 from 301 to 302. That pair
    // also sets the limit: y = 700 - 100 = 600.
    EXPECT_EQ(view.width1, 302);
    // The global must let go of the map before the local owner frees it. Without a map even the
    // evening is skipped, so -3 and 1 stay odd.
    map_geometry = nullptr;
    editor_edit_mode = false;
    view = tview{-3, -3, 1, 1, 1, 1};
    clamp_view_origin();  // no map: nothing changes
    EXPECT_EQ(view.x, -3);
    EXPECT_EQ(view.width2, 1);
    trect r;
    view = tview{10, 20, 0, 0, 30, 40};
    get_view_rect(r);
    // The rectangle uses the second size pair: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(r, (trect{10, 20, 40, 60}));
    view = saved;
}

TEST(GameGlobals, SideMessagesReachTheHookForTheLocalSide) {
    std::vector<std::u16string> shown;
    // The two numbers are appended as single digits, so 1 and 2 appear as ":12" and one string
    // holds the whole call.
    game_message_hook = [&](std::u16string_view text, int32_t a, int32_t b) {
        shown.push_back(std::u16string(text) + u":" + char16_t(u'0' + a) + char16_t(u'0' + b));
    };
    your_side = 2;
    show_side_message(2, u"mine", 1, 2);
    show_side_message(3, u"theirs", 1, 2);
    // Side 0 receives the messages of other sides too; side 2 above received only its own.
    your_side = 0;
    show_side_message(5, u"any", 3, 4);
    show_side_text_message(5, 999999, 0, 0);  // an unknown text is empty
    game_message_hook = nullptr;
    // Without a hook the call must simply return, and the list keeps its three entries.
    show_side_message(0, u"nobody listens", 0, 0);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"mine:12", u"any:34", u":00"}));
}

TEST(GameGlobals, PanelRefreshRequests) {
    tclovek shown_unit, selected_unit, other_unit;
    info_unit = &shown_unit;
    main_selected_unit = &selected_unit;
    struct Step {
        tclovek* unit;
        bool full;
        bool refresh, full_refresh;
    };
    // The flags are cleared once before the loop, so they add up from row to row. Reordering the
    // rows would change the expected values. A unit that is neither shown nor selected sets
    // nothing, even when a full refresh is asked for.
    const std::vector<Step> steps{
        {nullptr, true, false, false},
        {&other_unit, true, false, false},
        {&shown_unit, false, true, false},
        {&selected_unit, true, true, true},
    };
    unit_panel_refresh_requested = unit_panel_full_refresh_requested = false;
    for (const Step& s : steps) {
        request_panel_refresh(s.unit, s.full);
        EXPECT_EQ(unit_panel_refresh_requested, s.refresh);
        EXPECT_EQ(unit_panel_full_refresh_requested, s.full_refresh);
    }
    // Both globals hold addresses of locals and must not outlive them.
    info_unit = main_selected_unit = nullptr;
    request_panel_refresh(nullptr, false);  // nil never matches an empty selection
    unit_panel_refresh_requested = unit_panel_full_refresh_requested = false;
}

// A session of four players: Ann and Bob command side 2, Cid side 5, Dan watches.
class PlayerList : public ::testing::Test {
protected:
    void SetUp() override {
        MultiDef = tmultidef{};
        MultiDef.player_count = 4;
        auto player = [](const char* name, int32_t side, uint8_t sex, uint8_t spectator, uint8_t computer,
                         const char* league) {
            tmultiplayer p;
            p.name = name;
            p.colour = side;
            p.avatar_sex = sex;
            p.spectator = spectator;
            p.computer = computer;
            p.league_session_id = league;
            return p;
        };
        MultiDef.players[0] = player("Ann", 2, 1, 0, 0, "K7");
        MultiDef.players[1] = player("Bob", 2, 0, 0, 0, "");
        MultiDef.players[2] = player("Cid", 5, 0, 0, 1, "");
        MultiDef.players[3] = player("Dan", 7, 0, 1, 0, "");
        // The tables by side hold indexes into the player list. Side 5 points at index 2, which is
        // why its player number is 3, counted from one.
        MultiDef.Colors[2].player_count = 2;
        MultiDef.Colors[2].players[0] = 0;
        MultiDef.Colors[5].player_count = 1;
        MultiDef.Colors[5].players[0] = 2;
        MultiDef.players[5] = player("Ghost", 8, 0, 0, 0, "");  // beyond the count: not listed
    }
    void TearDown() override {
        multiplayer = false;
        MultiDef = tmultidef{};
        your_side = 0;
    }
};

TEST_F(PlayerList, LookupsOutsideMultiplayerGiveTheSide) {
    multiplayer = false;
    // The session is filled in but must be ignored here: the side number itself comes back, and
    // Cid's computer mark is not seen.
    EXPECT_EQ(side_player_names(3), "3");
    EXPECT_EQ(player_number_of_side(3), 3);
    EXPECT_EQ(player_slot_value_of_side(3), 3);
    EXPECT_EQ(player_value_for_id(7), 0);
    EXPECT_EQ(player_code_of_side(2), 0);
    EXPECT_FALSE(player_is_computer_for_id(5));
}

TEST_F(PlayerList, LookupsInMultiplayer) {
    multiplayer = true;
    EXPECT_EQ(side_player_names(2), "Ann + Bob");
    EXPECT_EQ(side_player_names(4), "-");
    // Ghost has side 8 but sits at index 5, beyond the count of 4. A side without players gives a
    // dash.
    EXPECT_EQ(side_player_names(8), "-");
    EXPECT_EQ(player_number_of_side(5), 3);
    // An empty side still has index 0 in its first entry, so its number is 0 + 1 = 1.
    EXPECT_EQ(player_number_of_side(4), 1);
    EXPECT_EQ(player_slot_value_of_side(2), 2);
    EXPECT_EQ(player_slot_value_of_side(4), 0);
    EXPECT_EQ(player_value_for_id(7), 1);
    EXPECT_EQ(player_value_for_id(2), 0);
    // The code is the first character of the league text "K7"; an empty text gives 0.
    EXPECT_EQ(player_code_of_side(2), 'K');
    EXPECT_EQ(player_code_of_side(5), 0);
    EXPECT_TRUE(player_is_computer_for_id(5));
    EXPECT_FALSE(player_is_computer_for_id(2));
    MultiDef.player_count = 99;  // a damaged count stays inside the table
    // Index 5 is now within the count, so Ghost appears where the count of 4 left him out.
    EXPECT_EQ(side_player_names(8), "Ghost");
}

TEST_F(PlayerList, ShownSides) {
    your_side = 3;
    multiplayer = false;
    update_side_visibility();
    EXPECT_EQ(side_shown, (std::array<uint8_t, 9>{0, 0, 0, 1, 0, 0, 0, 0, 0}));
    multiplayer = true;
    update_side_visibility();
    // Side 3 is your own, and sides 2 and 5 have players in the side tables. Dan's side 7 stays
    // hidden because its table counts nobody.
    EXPECT_EQ(side_shown, (std::array<uint8_t, 9>{0, 0, 1, 1, 0, 1, 0, 0, 0}));
    your_side = 0;
    update_side_visibility();
    // Side 3 goes dark again, so the array is rebuilt on each call and not merely added to.
    EXPECT_EQ(side_shown, (std::array<uint8_t, 9>{1, 0, 1, 0, 0, 1, 0, 0, 0}));
}

TEST(GameGlobals, ScriptSourceNamesAndMarks) {
    const ZuveModuleLists saved = zuve_module_lists;
    zuve_module_lists.modules = {"+main", "-helper"};
    zuve_module_lists.libraries = {"lib1"};
    // The numbering runs through the modules and on into the libraries, so 2 is the first library.
    // Modules lose their leading sign; a library name is used whole.
    EXPECT_EQ(script_source_file_name(0), "main.src");
    EXPECT_EQ(script_source_file_name(1), "helper.src");
    EXPECT_EQ(script_source_file_name(2), "lib1.src");
    zuve_module_lists = saved;

    // Mark 400 lies far beyond the count of 2, so clearing must cover marks that are not counted
    // as well.
    map_marks[400].x = 5;
    map_marks[1].kind = 2;
    map_mark_count = 2;
    clear_marked_hexes();
    EXPECT_EQ(map_marks[400].x, 0);
    EXPECT_EQ(map_marks[1].kind, 0);
    EXPECT_EQ(map_mark_count, 0);
}

}  // namespace
}  // namespace vnta
