// The end-of-mission check on the script's mission_result and the action on each end state,
// through fake question, debriefing and screen hooks; and the answers without hooks.
#include "sim/mission_end.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/language_texts.hpp"
#include "zuve/mission_variables.hpp"
#include "world/mission_state.hpp"

namespace vnta {
namespace {

// Rebuilds the script result as a list, with the code first and, when a key is given, its text
// second. The old value is finalized first so a test can call this repeatedly, as the case loops
// do.
void set_result(int32_t code, const char* key = nullptr) {
    finalize_var(mission_result.v);
    set_var_empty_list(mission_result.v);
    tzuvelistitem* tail = nullptr;
    list_append_int(mission_result.v, tail, code);
    if (key) {
        ZuveValueHolder text;
        set_var_text(text.v, key);
        list_append_copy(mission_result.v, tail, text.v);
    }
}

// These tests work on globals, so the fixture puts them back after every test, even one that
// stopped early. Restoring the hooks matters most: the lambdas the tests install capture locals by
// reference, and those locals are gone once the test body returns.
class MissionEnd : public ::testing::Test {
protected:
    // The initializer list saves the current hooks before the body empties them, so each test
    // starts with none set.
    MissionEnd() : hooks_(mission_end_hooks) { mission_end_hooks = {}; }
    ~MissionEnd() override {
        mission_end_hooks = hooks_;
        finalize_var(mission_result.v);
        clear_var(mission_result.v);
        end_of_mission = 0;
        restart_save_available = false;
        show_reject_sequence = false;
        player_won_demo = false;
        mission_texts.Clear();
    }
    tmissionendhooks hooks_;
};

TEST_F(MissionEnd, ResultsThatLeaveTheMissionRunningOrPassThrough) {
    EXPECT_EQ(check_mission_end(), 0);  // empty
    set_var_int(mission_result.v, 1);
    EXPECT_EQ(check_mission_end(), 0);  // no list
    set_var_empty_list(mission_result.v);
    EXPECT_EQ(check_mission_end(), 0);
    // 1 and -1 are left out because they lead to the debriefing and the question; other codes,
    // even a negative one such as -7, come back unchanged.
    for (int32_t code : {0, 2, 3, 10, -7}) {
        set_result(code);
        EXPECT_EQ(check_mission_end(), code);
    }
}

// The answer is an index into the lines shown, so its meaning shifts when the restart line is
// absent: answer 1 gives -2 with a restart save but -3 without one.
TEST_F(MissionEnd, LostMissionChoices) {
    struct Case {
        bool restart_save;
        int32_t chosen;
        int32_t result;
    };
    const std::vector<Case> cases = {
        {true, 0, -1}, {true, 1, -2}, {true, 2, -3}, {true, 3, -4},
        {false, 0, -1}, {false, 1, -3}, {false, 2, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.restart_save) + " " + std::to_string(c.chosen));
        restart_save_available = c.restart_save;
        std::vector<std::u16string> shown;
        mission_end_hooks.query = [&](const std::u16string&, const std::vector<std::u16string>& lines) {
            shown = lines;
            return c.chosen;
        };
        set_result(-1);
        EXPECT_EQ(check_mission_end(), c.result);
        // The order of these lines is what gives an answer its meaning. Only 595 is optional, and
        // it must stay second.
        std::vector<std::u16string> lines{get_lang_text(596)};
        if (c.restart_save) lines.push_back(get_lang_text(595));
        lines.push_back(get_lang_text(590));
        lines.push_back(get_lang_text(592));
        EXPECT_EQ(shown, lines);
    }
}

// A line "| key" names the message on the line after it. A full stop is added only where the text
// lacks one: "You ran out of men" gains it, "Stopped." does not.
TEST_F(MissionEnd, LostMissionMessageFromTheKeyLine) {
    mission_texts.Add(u"| done");
    mission_texts.Add(u"You ran out of men");
    mission_texts.Add(u"| full");
    mission_texts.Add(u"Stopped.");
    mission_texts.Add(u"| last");
    // The tail begins with a space and is expected even when no message is found, so the question
    // is never empty.
    const std::u16string tail = u" " + get_lang_text(605);
    struct Case {
        const char* key;
        std::u16string message;
    };
    const std::vector<Case> cases = {
        {"done", u"You ran out of men." + tail},
        {"full", u"Stopped." + tail},
        {"last", tail},     // a key on the last line has no text
        {"absent", tail},
        {nullptr, tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "(no key)");
        std::u16string message;
        mission_end_hooks.query = [&](const std::u16string& m, const std::vector<std::u16string>&) {
            message = m;
            return 0;
        };
        set_result(-1, c.key);
        EXPECT_EQ(check_mission_end(), -1);
        EXPECT_EQ(message, c.message);
    }
}

// Answer 700 gives -4, 701 and 702 give 4, and the others tried, 0 and 703 among them, leave the
// result at 1. The won hook runs exactly once whatever the answer.
TEST_F(MissionEnd, WonMissionAsksTheDebriefing) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {{700, -4}, {701, 4}, {702, 4}, {1, 1}, {0, 1}, {703, 1}};
    for (const auto& [answer, result] : cases) {
        SCOPED_TRACE(answer);
        int32_t won = 0;
        mission_end_hooks.mission_won = [&] { ++won; };
        // The init-capture gives the lambda its own copy; C++17 does not allow a structured
        // binding to be captured directly.
        mission_end_hooks.debrief = [answer = answer] { return answer; };
        set_result(1);
        EXPECT_EQ(check_mission_end(), result);
        EXPECT_EQ(won, 1);
    }
}

TEST_F(MissionEnd, WithoutHooksNothingBlocks) {
    restart_save_available = true;
    set_result(-1, "x");
    EXPECT_EQ(check_mission_end(), -1);
    set_result(1);
    EXPECT_EQ(check_mission_end(), 1);
    // There is nothing to compare here: the loop passes if each state gets through with its hooks
    // unset.
    for (int32_t state : {1, 2, 3, 4, -1, -2, -3, -4, 10}) {
        end_of_mission = state;
        end_mission();
    }
}

TEST_F(MissionEnd, EndStatesAct) {
    // All hooks write to this one list, so the comparison checks their order as well as which ones
    // ran.
    std::vector<std::string> calls;
    mission_end_hooks.hide_game_screen = [&] { calls.push_back("hide"); };
    mission_end_hooks.close_game = [&] { calls.push_back("close"); };
    mission_end_hooks.show_menu = [&] { calls.push_back("menu"); };
    mission_end_hooks.show_campaign_form = [&] { calls.push_back("campaign"); };
    mission_end_hooks.screen_command = [&](int32_t n) { calls.push_back(std::to_string(n)); };
    struct Case {
        int32_t state;
        std::vector<std::string> calls;
        bool reject;
        bool won_demo;
    };
    // States -1, -2 and -3 send the text numbers of the matching lines in the lost-mission
    // question: 596, 595 and 590. States 2, 3 and -4 make the same calls and differ only in the
    // flags.
    const std::vector<Case> cases = {
        {1, {"hide"}, false, false},
        {2, {"hide", "close", "menu"}, true, false},
        {3, {"hide", "close", "menu"}, false, true},
        {-4, {"hide", "close", "menu"}, false, false},
        {4, {"close", "campaign", "701"}, false, false},
        {-3, {"590"}, false, false},
        {-2, {"595"}, false, false},
        {-1, {"596"}, false, false},
        {10, {}, false, false},
        {7, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        calls.clear();
        // State 2 leaves the reject flag set, which would fail the row for state 3 if it were not
        // cleared here.
        show_reject_sequence = false;
        player_won_demo = false;
        end_of_mission = c.state;
        end_mission();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(show_reject_sequence, c.reject);
        EXPECT_EQ(player_won_demo, c.won_demo);
    }
}

}  // namespace
}  // namespace vnta
