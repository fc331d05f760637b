// The debug log, gamma, sounds and music, the exclamation switches, the minimap video and
// achievements from a script.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/script_lists.hpp"
#include "../support/temp_dir.hpp"
#include "base/log_channels.hpp"
#include "base/mod_state.hpp"
#include "gfx/display_gamma.hpp"
#include "platform/files.hpp"
#include "script/builtin_families.hpp"
#include "script/script_presentation.hpp"
#include "script/script_runner.hpp"

namespace vnta {
namespace {

// Small scripts call the logging, display, sound, video and achievement built-ins, and the tests
// catch the effects in hooks, global settings and a temporary folder. The hooks are global
// functions that hold references to a test's local variables, so they are set before the script
// runs and cleared before those variables are gone. Settings kept in globals are set to known
// values first for the same reason: they outlast a single script and a single test. The text form
// of values is tested directly, before a script writes it to the log.
TEST(ScriptDebugLog, ValueTexts) {
    struct Case {
        std::function<void(tzuvevalue&)> make;
        const char* text;
    };
    // A whole real keeps its ".0", so it differs from an integer, while true is written as 1. Text
    // comes out in double quotes whatever quotes the script used. References in scopes without a
    // name of their own show the scope's number, such as VAR[2].
    const Case cases[] = {
        {[](tzuvevalue&) {}, "---"},
        {[](tzuvevalue& v) { set_var_int(v, -42); }, "-42"},
        {[](tzuvevalue& v) { set_var_bool(v, true); }, "1"},
        {[](tzuvevalue& v) { set_var_real(v, 3.0); }, "3.0"},
        {[](tzuvevalue& v) { set_var_real(v, -0.25); }, "-0.25"},
        {[](tzuvevalue& v) { set_var_text(v, "a b"); }, "\"a b\""},
        {[](tzuvevalue& v) { set_var_reference(v, zuve_scope_engine, 60); }, "VT 60"},
        {[](tzuvevalue& v) { set_var_reference(v, zuve_scope_global, 3); }, "GLOBAL 3"},
        {[](tzuvevalue& v) { set_var_reference(v, zuve_scope_export, 4); }, "EXPORT 4"},
        {[](tzuvevalue& v) { set_var_reference(v, zuve_scope_local, 5); }, "MODULE 5"},
        {[](tzuvevalue& v) { set_var_reference(v, 2, 6); }, "VAR[2] 6"},
        {[](tzuvevalue& v) { set_var_reference(v, zuve_scope_stack, 7); }, "VAR[-5] 7"},
        {[](tzuvevalue& v) { v = test::script_list("[1, [2], [], ['x', [3, []]]]"); }, "[1,[2],[],[\"x\",[3,[]]]]"},
        {[](tzuvevalue& v) { v.type = 9; }, "???"},
    };
    for (const Case& c : cases) {
        tzuvevalue v;
        clear_var(v);
        c.make(v);
        EXPECT_EQ(debug_log_text(v), c.text);
        // The last case has a made-up type set by hand and owns nothing, so only values of real
        // types are released.
        if (v.type <= zuve_list) finalize_var(v);
    }
    // A deeply nested list is written without deep recursion.
    tzuvevalue deep;
    clear_var(deep);
    for (int i = 0; i < 100000; ++i) wrap_var_in_list(deep);
    const std::string text = debug_log_text(deep);
    // 100000 opening and 100000 closing brackets and the three dashes of the empty value make
    // 200003.
    EXPECT_EQ(text.size(), 200003u);
    // The opening brackets fill positions 0 to 99999, so position 99998 starts with the last two
    // of them.
    EXPECT_EQ(text.substr(99998, 7), "[[---]]");
    // Releasing the value has to cope with the same 100000 levels as writing it.
    finalize_var(deep);
}

TEST(ScriptDebugLog, WritesToTheScriptLog) {
    test::TempDir dir(true);
    log_init();
    ScriptRunner runner;
    runner.load("starting begin DebugLog([1, [2.5]]); DebugLog(3.0); DebugLog(['s', 1]); DebugLogAll; MultiplayerCRC; end;");
    runner.run_ticks(1);
    // The file is read back while the log is still in use, so buffered lines have to be written
    // out first.
    log_flush_all();
    const std::string text = platform::read_file(log_file_path(log_channel_script)).value_or("");
    // Only the three DebugLog lines are compared, one to a line with a carriage return and line
    // feed. DebugLogAll and MultiplayerCRC just have to run without an error.
    EXPECT_NE(text.find("[1,[2.5]]\r\n3.0\r\n[\"s\",1]\r\n"), std::string::npos) << text;
    EXPECT_TRUE(runner.errors().empty());
}

// The five old music built-ins compile and run, each reporting its own text and changing nothing.
TEST(ScriptMusic, ObsoleteBuiltInsReportThemselves) {
    int32_t played = 0;
    zuve_presentation_hooks.play_sound = [&](const std::string&) { ++played; };
    bool playing = true;
    // The hook reads playing by reference, so the test can change the answer between two ticks of
    // the same script.
    zuve_presentation_hooks.music_is_playing = [&] { return playing; };
    ScriptRunner runner;
    runner.load(R"(
var a, b;
starting
begin
  StopMusic; PlayMusic('m'); PlayMusicNoLoop('m'); AddMusic('m'); InsertMusic('m');
  a := MusicIsPlaying;
  Wait(1);
  b := MusicIsPlaying;
end;
)");
    // The script runs up to Wait(1) and has read a while music was playing; b is read only after
    // the change below.
    runner.run_ticks(1);
    playing = false;
    runner.run_ticks(2);
    zuve_presentation_hooks = {};
    const char* names[] = {"StopMusic", "PlayMusic", "PlayMusicNoLoop", "AddMusic", "InsertMusic"};
    // Exactly five errors also means that MusicIsPlaying is not reported as obsolete. The check
    // stops the test before the loop could index a shorter list.
    ASSERT_EQ(runner.errors().size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        const std::string expected = std::string(names[k]) + ": obsolete ZUVE function not supported.";
        EXPECT_NE(runner.errors()[k].find(expected), std::string::npos) << runner.errors()[k];
    }
    EXPECT_EQ(played, 0);
    EXPECT_EQ(runner.integer("a"), 1);
    EXPECT_EQ(runner.integer("b"), 0);
}

// Scripts change the ramp for a while; the player's settings stay what the options say.
TEST(ScriptDisplay, GammaAndBrightness) {
    std::vector<std::pair<int32_t, int32_t>> ramps;
    // The options and the last applied ramp start out equal, so any later difference between them
    // comes from the script.
    gamma_setting = 12;
    brightness_setting = -3;
    last_gamma = 12;
    last_brightness = -3;
    gamma_ramp_hook = [&](int32_t brightness, int32_t gamma) { ramps.emplace_back(brightness, gamma); };
    ScriptRunner runner;
    runner.load("var g, b; starting begin SetGraphicsGamma(30); g := GetGraphicsGamma; SetGraphicsBrightness(5); "
                "b := GetGraphicsBrightness; end;");
    runner.run_ticks(1);
    gamma_ramp_hook = nullptr;
    // The getters answer with the player's option, so g is 12 although the script has just set 30.
    EXPECT_EQ(runner.integer("g"), 12);
    EXPECT_EQ(runner.integer("b"), -3);
    // Each call applies both values and takes the one it does not change from the last ramp, not
    // from the options: the second entry has gamma 30, not 12.
    EXPECT_EQ(ramps, (std::vector<std::pair<int32_t, int32_t>>{{-3, 30}, {5, 30}}));
    // Without gamma control nothing is applied.
    apply_gamma_ramp(9, 9);
    EXPECT_EQ(last_gamma, 30);
    gamma_setting = brightness_setting = last_gamma = last_brightness = 0;
}

TEST(ScriptSound, PlaySoundXYAndExclamationSwitches) {
    std::vector<std::string> played;
    zuve_presentation_hooks.play_sound = [&](const std::string& f) { played.push_back(f); };
    exclamation_switches = {};
    ScriptRunner runner;
    // Only the first name reaches the hook, with ".wav" added and without its coordinates. Names
    // with a ".." part or a leading backslash are dropped without a sound.
    runner.load(R"(
starting
begin
  PlaySoundXY(3, 4, 'Effects\Boom');
  PlaySoundXY(0, 0, '..\..\secret');
  PlaySoundXY(0, 0, '\root');
  PlaySoundXY(0, 0, 'a/../../b');
  DisableExclamations;
  EnableVideoExclamations;
end;
)");
    runner.run_ticks(1);
    zuve_presentation_hooks = {};
    EXPECT_EQ(played, (std::vector<std::string>{"Effects\\Boom.wav"}));
    // The two flags have opposite senses: one records that something is off, the other that
    // something is on.
    EXPECT_TRUE(exclamation_switches.exclamations_off);
    EXPECT_TRUE(exclamation_switches.video_exclamations_on);
    // The switches belong to the game and not to a script, so a second script can put back what
    // the first one changed.
    ScriptRunner again;
    again.load("starting begin EnableExclamations; DisableVideoExclamations; end;");
    again.run_ticks(1);
    EXPECT_FALSE(exclamation_switches.exclamations_off);
    EXPECT_FALSE(exclamation_switches.video_exclamations_on);
}

// Gives each test a mod folder with a single video in it and a closed, known state of the minimap.
// The player is replaced by hooks, so the file only has to exist and one byte is enough.
class MinimapVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_mod_ = mod_folder_name;
        mod_folder_name = "TestMod";
        std::filesystem::create_directories(dir_.path() / "mods" / "TestMod");
        platform::write_file_atomic(dir_.path() / "mods" / "TestMod" / "Intro.avi", "x");
        minimap_video = {};
        // Starts as false so that a later true must have been written by the code under test.
        minimap_video.minimap = false;
    }
    void TearDown() override {
        mod_folder_name = saved_mod_;
        zuve_presentation_hooks = {};
        minimap_video = {};
    }
    // Each call uses a new script, but the video's state is global, so a video started in one call
    // can be stopped in the next. The body has to set r, which is the result.
    int32_t run(const std::string& body) {
        ScriptRunner runner;
        runner.load("var r; starting begin " + body + " end;");
        runner.run_ticks(1);
        return runner.integer("r");
    }
    test::TempDir dir_{true};
    std::string saved_mod_;
};

// A name without a file, or one that is no plain file name, leaves everything as it was.
TEST_F(MinimapVideoTest, MissingOrUnsafeNamesDoNothing) {
    int32_t opened = 0;
    zuve_presentation_hooks.open_minimap_video = [&](const std::string&, int32_t, std::function<void()>) { ++opened; };
    // Seen from the mod's folder, the second and third names lead to the existing Intro.avi, so it
    // is the form of the name that is refused and not a missing file.
    for (const char* name : {"Missing", "..\\TestMod\\Intro", "../TestMod/Intro", "sub\\Intro", "", ".."}) {
        EXPECT_EQ(run(std::string("MiniMapVideo_Play('") + name + "', 1, true); r := MiniMapVideo_IsActive;"), 0) << name;
        EXPECT_FALSE(minimap_video.minimap) << name;
    }
    EXPECT_EQ(opened, 0);
}

// The control plays the mod's video (the path without its extension) until it runs out or is
// stopped; then the minimap is back.
TEST_F(MinimapVideoTest, PlayAndStop) {
    std::string path;
    int32_t option = 0;
    // Holds the callback handed over with the video; calling it plays the part of the player
    // reporting the end.
    std::function<void()> ended;
    zuve_presentation_hooks.open_minimap_video = [&](const std::string& p, int32_t o, std::function<void()> e) {
        path = p;
        option = o;
        ended = std::move(e);
    };
    int32_t finished = 0;
    // Stopping goes through the player, which reports the end by the same callback as a video that
    // runs out.
    zuve_presentation_hooks.finish_minimap_video = [&] {
        ++finished;
        ended();
    };
    EXPECT_EQ(run("MiniMapVideo_Play('intro', 2, false); r := MiniMapVideo_IsActive;"), 1);
    // The script asked for 'intro', but the hook gets the name as it is spelled on disk.
    EXPECT_EQ(std::filesystem::path(path), dir_.path() / "mods" / "TestMod" / "Intro");
    EXPECT_EQ(option, 2);
    EXPECT_FALSE(minimap_video.minimap);
    EXPECT_EQ(run("MiniMapVideo_Stop; r := MiniMapVideo_IsActive;"), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(minimap_video.minimap);
    EXPECT_EQ(run("MiniMapVideo_Stop; r := 5;"), 5);
    EXPECT_EQ(finished, 1) << "nothing left to stop";

    // The video runs out by itself.
    EXPECT_EQ(run("MiniMapVideo_Play('Intro', 0, true); r := MiniMapVideo_IsActive;"), 1);
    // Called without the finish hook, as when the last frame has been shown; this alone must end
    // the active state.
    ended();
    EXPECT_FALSE(minimap_video.active);

    // Without a player the video ends at once.
    zuve_presentation_hooks = {};
    // Set back to false, since the earlier stop left it true and the check below would prove
    // nothing.
    minimap_video.minimap = false;
    EXPECT_EQ(run("MiniMapVideo_Play('Intro', 0, false); r := MiniMapVideo_IsActive;"), 0);
    EXPECT_TRUE(minimap_video.minimap);
}

TEST(ScriptAchievements, OnlyWithoutAMod) {
    std::vector<std::string> set;
    zuve_presentation_hooks.set_achievement = [&](const std::string& n) { set.push_back(n); };
    const bool saved = mod_active;
    // The name differs between the two rounds, so the list shows which of them got through.
    for (const bool with_mod : {false, true}) {
        mod_active = with_mod;
        ScriptRunner runner;
        runner.load(std::string("starting begin SetAchievement('") + (with_mod ? "modded" : "first") + "'); end;");
        runner.run_ticks(1);
    }
    mod_active = saved;
    zuve_presentation_hooks = {};
    EXPECT_EQ(set, (std::vector<std::string>{"first"}));
    // Without an achievement manager nothing happens.
    ScriptRunner runner;
    runner.load("starting begin SetAchievement('x'); end;");
    runner.run_ticks(1);
    EXPECT_TRUE(runner.errors().empty());
}

}  // namespace
}  // namespace vnta
