// Spoken lines, questions, medals, the mission's end and MultiplayerSideAlive: what the script
// gets back, what it waits for, what reaches the presentation and what the dialog log keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_world.hpp"
#include "base/language_texts.hpp"
#include "platform/dialogs.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_presentation.hpp"
#include "script/script_runner.hpp"
#include "world/mission_state.hpp"
#include "sim/side_statistics.hpp"

namespace vnta {
namespace {

std::string narrow(const std::u16string& s) { return platform::utf16_to_utf8(s); }

// The dialog log as "kind/jump/x/y/text" lines.
std::vector<std::string> log_lines() {
    std::vector<std::string> out;
    for (const TDialogLog& l : dialog_log)
        out.push_back(std::to_string(l.kind) + "/" + std::to_string(l.jump) + "/" + std::to_string(l.x) + "/" +
                      std::to_string(l.y) + "/" + narrow(l.text));
    return out;
}

class SpeechBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mission_texts.Clear();
        for (const char16_t* line :
             {u"$ D1a", u"- Hello (quietly) there ***", u"$ D2", u"- Second line", u"^ Title1", u"The battle is won",
              u"* MEDAL1", u"+ Saved the doctor", u"+ Saved everyone", u"- Lost the doctor", u"", u"* MEDAL2", u"+ Fast",
              u"- Slow", u"", u"? Q1", u"Which way?", u"- North", u"- South", u"- East", u"- West", u"? Q2", u"Sure?",
              u"- Yes"})
            mission_texts.Add(line);
        mission_campaign = 1;
        mission_number = 3;
        saved_and_loaded = false;
        zuve_presentation_hooks = {};
        zuve_presentation_hooks.speak_line = [this](pjednotka p, const std::string& sound, const std::u16string& text,
                                                     bool radio, bool block_exclamations) {
            events.push_back("speak " + std::to_string(p->id) + " " + sound + " " + narrow(text) + (radio ? " radio" : "") +
                             (block_exclamations ? "" : " unblocked"));
            return 7;
        };
        zuve_presentation_hooks.play_radio_click = [this](const std::string& s) { events.push_back("click " + s); };
        zuve_presentation_hooks.play_dialog_sound = [this](const std::string& s) { events.push_back("sound " + s); };
        speaker = world.person(5, 5, 1);
        speaker->name = "Kurt";
        clear_dialog_log();
    }
    void TearDown() override {
        zuve_presentation_hooks = {};
        platform::set_query_hook(nullptr);
        mission_texts.Clear();
        mission_campaign = 0;
        mission_number = 0;
        dialogue_skipped = false;
    }
    test::TestWorld world;
    pjednotka speaker = nullptr;
    std::vector<std::string> events;
};

// The spoken line waits 5 ticks, then for its sound (ended at once here), then the post-speech
// delay (none outside a German game); a stunned person keeps silent unless forced.
TEST_F(SpeechBuiltinsTest, SayWaitsLogsAndRespectsStun) {
    ScriptRunner runner;
    runner.load(R"(
var stunned, forced, t0, t1, plain;
starting
begin
  stunned := [Say(1, 'D1a'), Say(2, 'D1a'), SayRadio(1, 'D1a')];
  t0 := tick;
  forced := ForceSay(1, 'd1A');
  t1 := tick;
  plain := [SayNoFace(3, 'D2'), Say(0, 'D2'), Say(3, 'Nothing'), Say(2001, 'D2'), Say(4, 'D2'), Say(-1, 'D2')];
end;
)");
    speaker->stun_ticks = 30;
    world.person(6, 6, 1)->hp = 250;  // wounded, without drugs
    world.person(7, 7, 1)->name = "Kurt";
    world.vehicle(9, 9, 0, 1);
    runner.run_ticks(20);
    EXPECT_EQ(runner.text("stunned"), "[0,0,0]");
    EXPECT_EQ(runner.integer("forced"), 1);
    EXPECT_EQ(runner.integer("t1") - runner.integer("t0"), 6);
    EXPECT_EQ(runner.text("plain"), "[1,0,0,0,0,0]");
    EXPECT_EQ(events, (std::vector<std::string>{"speak 1 Am\\03\\03_1A Hello (quietly) there ***",  // as the script wrote it
                                                "speak 3 Am\\03\\03_2 Second line"}));
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"0/4/0/0/", "0/1/-1/1/Kurt: Hello  there", "0/4/0/0/",
                                                     "0/1/-1/3/Kurt: Second line"}));
}

// Which variants wait and what they return, in a thread with and without the sync flag, with and
// without a skipped dialogue.
TEST_F(SpeechBuiltinsTest, VariantsSkippedDialogueAndAsyncThreads) {
    struct Case {
        const char* call;
        bool skipped;
        bool async;
        int32_t result;
        int32_t waited;  // ticks between the call and the next statement
        std::vector<std::string> events;
        size_t log_lines;
    };
    const Case cases[] = {
        {"Say(1, 'D2')", false, false, 1, 6, {"speak 1 Am\\03\\03_2 Second line"}, 2},
        {"Say(1, 'D2')", true, false, 0, 0, {}, 2},
        {"Say(1, 'D2')", false, true, 1, 0, {"speak 1 Am\\03\\03_2 Second line"}, 2},
        {"SayRadio(1, 'D2')", false, false, 1, 6, {"click Am\\03\\03_2", "speak 1 Am\\03\\03_2 Second line radio"}, 2},
        {"SayRadioNoName(1, 'D2')", true, false, 0, 0, {}, 2},
        {"SayEffect('D2')", false, false, 0, 0, {"sound Am\\03\\03_2"}, 0},
        {"SayEffect('D2')", true, false, 0, 0, {}, 0},
        {"ForceSayNoName(1, 'D2')", false, false, 1, 6, {"speak 1 Am\\03\\03_2 Second line"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.skipped ? " skipped" : "") + (c.async ? " async" : ""));
        events.clear();
        clear_dialog_log();
        ScriptRunner runner;
        runner.load(std::string("var r, t0, t1; starting begin ") + (c.async ? "async; " : "") +
                    "t0 := tick; r := " + c.call + "; t1 := tick; end;");
        dialogue_skipped = c.skipped;
        runner.run_ticks(10);
        EXPECT_EQ(runner.integer("r"), c.result);
        EXPECT_EQ(runner.integer("t1") - runner.integer("t0"), c.waited);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(dialog_log.size(), c.log_lines);
        dialogue_skipped = false;
    }
}

// The dialogue sound's name: campaign folder, two-digit mission number twice, the identifier
// without its first character. A campaign without a folder, or a name leading out of the dialogue
// folders, plays nothing; the line is still spoken and logged.
TEST_F(SpeechBuiltinsTest, DialogueSoundNames) {
    struct Case {
        uint8_t campaign;
        uint8_t mission;
        const char16_t* key;
        const char* identifier;
        const char* sound;  // empty: nothing played
    };
    const Case cases[] = {
        {1, 3, u"$ D1a", "D1a", "Am\\03\\03_1a"}, {4, 12, u"$ X7", "x7", "Ap\\12\\12_7"},
        {0, 0, u"$ M", "M", "Mp\\00\\00_"},        {5, 3, u"$ D1a", "D1a", ""},
        {255, 3, u"$ D1a", "D1a", ""},             {1, 3, u"$ D\\..\\..\\..\\x", "D\\..\\..\\..\\x", ""},
        {1, 3, u"$ D/../../x", "D/../../x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        mission_campaign = c.campaign;
        mission_number = c.mission;
        mission_texts.Clear();
        mission_texts.Add(c.key);
        mission_texts.Add(u"- text");
        events.clear();
        clear_dialog_log();
        ScriptRunner runner;
        runner.load(std::string("var r; starting begin SayEffect('") + c.identifier + "'); r := SayRadio(1, '" +
                    c.identifier + "'); end;");
        runner.run_ticks(10);
        const std::string sound = c.sound;
        if (sound.empty()) {
            EXPECT_EQ(events, (std::vector<std::string>{"speak 1  text radio"}));
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"sound " + sound, "click " + sound, "speak 1 " + sound + " text radio"}));
        }
        EXPECT_EQ(runner.integer("r"), 1);
        EXPECT_EQ(dialog_log.size(), 2u);
    }
}

// Without a presentation the speech ends at once: Say returns true and the thread goes on after
// the five ticks.
TEST_F(SpeechBuiltinsTest, HeadlessSpeechNeverBlocks) {
    zuve_presentation_hooks = {};
    ScriptRunner runner;
    runner.load("var r, t0, t1; starting begin t0 := tick; r := Say(1, 'D2'); t1 := tick; end;");
    runner.run_ticks(10);
    EXPECT_EQ(runner.integer("r"), 1);
    EXPECT_EQ(runner.integer("t1") - runner.integer("t0"), 6);
}

// The question's answers run up to the next "?" line; the hook sees the shown answers in text
// order and the result is the chosen one's number in the full list.
TEST_F(SpeechBuiltinsTest, QueriesShowAnswersAndLogTheChoice) {
    struct Case {
        const char* call;
        int32_t pick;  // index the player chooses among the shown answers
        std::vector<std::string> shown;
        int32_t result;
    };
    const Case cases[] = {
        {"Query('q1')", 1, {"North", "South", "East", "West"}, 2},
        {"Query('Q2')", 0, {"Yes"}, 1},
        {"SelectiveQuery('Q1', [4, 2])", 0, {"South", "West"}, 2},
        {"SelectiveQuery('Q1', [4, 2])", 1, {"South", "West"}, 4},
        {"SelectiveQuery('Q1', [3, 9, 3])", 0, {"East"}, 3},
        {"Query('Q1')", -2, {"North", "South", "East", "West"}, 1},  // closed without a choice: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::vector<std::string> shown;
        std::string question;
        platform::set_query_hook([&](std::u16string_view text, std::u16string_view, const std::vector<std::u16string>& answers,
                                     int) {
            question = narrow(std::u16string(text));
            for (const auto& a : answers) shown.push_back(narrow(a));
            return c.pick;
        });
        clear_dialog_log();
        ScriptRunner runner;
        runner.load(std::string("var r; starting begin r := ") + c.call + "; end;");
        runner.run_ticks(1);
        EXPECT_EQ(runner.integer("r"), c.result);
        EXPECT_EQ(shown, c.shown);
        std::vector<std::string> expected{"0/4/0/0/" + std::string(46, '-'), "8/0/0/0/" + question};
        for (size_t k = 0; k < c.shown.size(); ++k) {
            const bool chosen = static_cast<int32_t>(k) == std::max(c.pick, 0);
            expected.push_back((chosen ? "10/0/0/0/ * " : "9/0/0/0/ - ") + c.shown[k]);
        }
        EXPECT_EQ(log_lines(), expected);
    }
}

// A missing question, or one without a listed answer, shows nothing, returns 0; BuildQuery and
// Msg do nothing.
TEST_F(SpeechBuiltinsTest, QueriesWithoutAnswers) {
    int32_t asked = 0;
    platform::set_query_hook([&](std::u16string_view, std::u16string_view, const std::vector<std::u16string>&, int) {
        ++asked;
        return 0;
    });
    ScriptRunner runner;
    runner.load(R"(
var missing, unlisted, built, message;
starting
begin
  missing := Query('Q3');
  missing := missing + SelectiveQuery('nothing', [1]);
  unlisted := SelectiveQuery('Q1', [0, 5]);
  built := BuildQuery('Title', [1, 2]);
  message := Msg('text');
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("missing"), 0);
    EXPECT_EQ(runner.integer("unlisted"), 0);
    EXPECT_EQ(runner.variable("built").type, zuve_empty);
    EXPECT_EQ(runner.integer("message"), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"0/4/0/0/" + std::string(46, '-'), "8/0/0/0/Which way?"}));
}

TEST_F(SpeechBuiltinsTest, AddMedalSortsByVariant) {
    ScriptRunner runner;
    runner.load("starting begin AddMedal('a', 0); AddMedal('b', 2); AddMedal('c', -3); AddMedal('d', 1); end;");
    runner.run_ticks(1);
    EXPECT_EQ(var_to_text(gained_medals.v), "[[b,2],[d,1]]");
    EXPECT_EQ(var_to_text(missing_medals.v), "[[a,1],[c,3]]");
}

// Four gained medals: three shown, then the closing line; the missing ones do not fit any more.
// Variants pick the n-th line of the marker; an unknown medal reads from the top of the list up
// to the first empty line.
TEST_F(SpeechBuiltinsTest, GiveMedalsFillsTheVictoryRecord) {
    lang_overrides.items = {{489, u"Saved and loaded"}, {490, u"Played through"}};
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        saved_and_loaded = loaded;
        std::vector<TMissionResult> shown;
        int32_t stopped = 0;
        zuve_presentation_hooks.show_victory_screen = [&](const TMissionResult& r) { shown.push_back(r); };
        zuve_presentation_hooks.stop_all_sounds = [&] { ++stopped; };
        music_class = 0;
        ScriptRunner runner;
        runner.load(R"(
starting
begin
  AddMedal('medal1', 2);
  AddMedal('MEDAL2', 1);
  AddMedal('unknown', 3);
  AddMedal('medal1', 1);
  AddMedal('medal2', -1);
  GiveMedals('title1');
end;
)");
        runner.run_ticks(1);
        ASSERT_EQ(shown.size(), 1u);
        TMissionResult expected;
        expected.title = u"The battle is won";
        expected.count = 4;
        expected.lines = {TMissionResultLine{true, u"Saved everyone"}, TMissionResultLine{true, u"Fast"},
                          TMissionResultLine{true, u"Bad identifier in ZUVE"},
                          TMissionResultLine{!loaded, loaded ? u"Saved and loaded" : u"Played through"}};
        EXPECT_EQ(shown[0], expected);
        EXPECT_EQ(stopped, 1);
        EXPECT_EQ(music_class, 4);
    }
    lang_overrides.items.clear();
}

// Missing medals follow the gained ones with "-" lines; a title that is not there gives the first
// line of the list.
TEST_F(SpeechBuiltinsTest, GiveMedalsMissingAndUntitled) {
    TMissionResult shown;
    zuve_presentation_hooks.show_victory_screen = [&](const TMissionResult& r) { shown = r; };
    ScriptRunner runner;
    runner.load("starting begin AddMedal('Medal2', 1); AddMedal('medal1', -1); AddMedal('medal2', -1); GiveMedals('none'); end;");
    runner.run_ticks(1);
    EXPECT_EQ(shown.title, u"$ D1a");
    EXPECT_EQ(shown.lines[0], (TMissionResultLine{true, u"Fast"}));
    EXPECT_EQ(shown.lines[1], (TMissionResultLine{false, u"Lost the doctor"}));
    EXPECT_EQ(shown.lines[2], (TMissionResultLine{false, u"Slow"}));
}

TEST_F(SpeechBuiltinsTest, MissionEndCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"YouLost('enemy'); YouWin", "[1,]"},
        {"YouWin; YouLost('enemy')", "[-1,enemy]"},
        {"YouDidSomethingExtraordinary", "[2,]"},
        {"YouWinInMultiplayer", "[11,]"},
        {"YouLostInMultiplayer", "[10,]"},
    };
    for (const auto& [calls, result] : cases) {
        ScriptRunner runner;
        runner.load(std::string("var r; starting begin r := mission_result; ") + calls + "; end;");
        runner.run_ticks(1);
        EXPECT_EQ(runner.variable("r").type, zuve_empty) << calls;
        EXPECT_EQ(var_to_text(mission_result.v), result) << calls;
    }
}

TEST_F(SpeechBuiltinsTest, MultiplayerSideAlive) {
    const tmultidef saved = MultiDef;
    MultiDef.players[2].present = 1;
    MultiDef.players[5].present = 0;
    MultiDef.Colors[3].player_count = 2;
    MultiDef.Colors[3].players[0] = 5;
    MultiDef.Colors[3].players[1] = 2;
    MultiDef.Colors[4].player_count = 1;
    MultiDef.Colors[4].players[0] = 5;
    MultiDef.Colors[5].player_count = 40;  // a damaged count stays within the slots
    MultiDef.Colors[6].player_count = 1;
    MultiDef.Colors[6].players[0] = 99;
    ScriptRunner runner;
    runner.load("var r; starting begin r := [MultiplayerSideAlive(3), MultiplayerSideAlive(4), MultiplayerSideAlive(5), "
                "MultiplayerSideAlive(6), MultiplayerSideAlive(0), MultiplayerSideAlive(9)]; end;");
    runner.run_ticks(1);
    MultiDef = saved;
    EXPECT_EQ(runner.text("r"), "[1,0,0,0,0,0]");
}

TEST(SpeechText, CleanSpeechText) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"  Go (to the hill) now  ", u"Go  now"},
        {u"[whispers] Quiet ***", u"Quiet"},
        {u"a (b [c] d) e", u"a  e"},
        {u"two ** stars", u"two ** stars"},
        {u"****", u""},
        {u"unclosed (rest", u"unclosed"},
        {u"stray ) bracket", u"stray ) bracket"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(clean_speech_text(in), out) << narrow(in);
}

}  // namespace
}  // namespace vnta
