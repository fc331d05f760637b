// The switches every program shares, in process and through the built programs.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "platform/program_dir.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "platform/program_profile.hpp"
#include "game/program_start.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// Calls handle_common_switches in this process, one table row per call, and checks its return
// value, both output streams and the words it leaves. The program arguments, the program folder
// and the requests read after the loop are shared by the whole process, so the loop sets the first
// two anew for each row, and the checks after it depend on which rows ran.
TEST(ProgramSwitches, OwnSwitchesAreTakenOutAndOthersRefused) {
    test::TempDir dir(true);  // restores the program folder afterwards
    const std::string folder = dir.path().string();
    // Neither "no" nor "such" is ever created, and the last check looks for the parent "no", so
    // that even half of the path being made would show.
    const std::string missing = (dir.path() / "no" / "such").string();
    const std::string afile = (dir.path() / "plain.txt").string();
    { std::ofstream(afile) << "x"; }
    struct Case {
        std::vector<std::string> args;
        // -1 means that the program goes on; any other value is the exit code it should end with,
        // 0 after help and 2 after a refusal.
        int code;
        std::vector<std::string> words;  // program_arguments afterwards, when the program goes on
        std::string out, err;            // texts expected on stdout and stderr
    };
    // In the first row --program-dir, its folder and --fail-start are taken out, which leaves mod,
    // m1 and LOG. The misspelt --progam-dir is the unknown switch under test, so its spelling has
    // to stay. The two-word form and the "=" form of --program-dir count as the same switch, hence
    // "given twice" when both appear.
    const Case cases[] = {
        {{"--program-dir", folder, "--fail-start", "mod", "m1", "LOG"}, -1, {"mod", "m1", "LOG"}, "", ""},
        {{"mod", "m1", "--program-dir=" + folder}, -1, {"mod", "m1"}, "", ""},
        {{"--help"}, 0, {}, "--program-dir DIR", ""},
        {{"--program-dir", folder, "mod", "x", "--help"}, 0, {}, "--version", ""},
        {{"--progam-dir", folder}, 2, {}, "", "VntaFull: unknown switch --progam-dir"},
        {{"--program-dir", folder, "--"}, 2, {}, "", "unknown switch --"},
        {{"--program-dir", missing}, 2, {}, "", "VntaFull: the program folder " + missing + " does not exist"},
        {{"--program-dir"}, 2, {}, "", "--program-dir needs a folder"},
        {{"--program-dir", afile}, 2, {}, "", "VntaFull: the program folder " + afile + " is not a folder"},
        {{"--program-dir", folder, "--program-dir=" + folder}, 2, {}, "", "VntaFull: --program-dir is given twice"},
        {{"--headless", "--start-mission", "Demo1", "LOG"}, -1, {"LOG"}, "", ""},
        {{"--start-mission"}, 2, {}, "", "VntaFull: --start-mission needs the name of a mission folder\n"},
        {{"--start-mission", "../Demo1"}, 2, {}, "", "mission folder (not ../Demo1)"},
        {{"--start-mission", "A", "--start-mission", "B"}, 2, {}, "", "--start-mission is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // A call that goes on without storing its words would leave "stale" behind and fail the
        // comparison below.
        set_program_arguments({"stale"});
        // The handler removes its switches from the vector it is given, so each call gets a copy
        // of the row's words.
        std::vector<std::string> args = c.args;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = handle_common_switches(ProgramProfile::game, args);
        // Both captures end before the first check, because a failure message printed during a
        // capture would be swallowed by it.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        // After a help or a refusal the program ends, so what is left in the arguments is not
        // checked.
        if (c.code < 0) {
            EXPECT_EQ(program_arguments(), c.words);
            EXPECT_EQ(args, c.words);
        }
        // An empty expectation demands a silent stream; a text need only occur somewhere in the
        // output.
        if (c.out.empty()) EXPECT_EQ(out, ""); else EXPECT_NE(out.find(c.out), std::string::npos) << out;
        if (c.err.empty()) EXPECT_EQ(err, ""); else EXPECT_NE(err.find(c.err), std::string::npos) << err;
        // Rows without --program-dir, such as the one with --headless, would otherwise run with
        // the folder an earlier row left.
        platform::set_program_dir(dir.path());
    }
    // Only the first row holds --fail-start, so this request outlasts later calls that lack it,
    // unlike the two requests checked below.
    EXPECT_TRUE(start_failure_requested());
    EXPECT_TRUE(log_switch);  // from the word LOG
    // The name holds one backslash and comes back unchanged, whereas ../Demo1 is refused above.
    std::vector<std::string> args{"--program-dir", folder, "--start-mission", "__Am\\01", "--headless"};
    ASSERT_EQ(handle_common_switches(ProgramProfile::game, args), -1);
    EXPECT_EQ(start_mission_request(), "__Am\\01");
    EXPECT_TRUE(headless_requested());
    // A call without the two switches has to clear what the call before it requested.
    args = {"--program-dir", folder};
    ASSERT_EQ(handle_common_switches(ProgramProfile::game, args), -1);
    EXPECT_EQ(start_mission_request(), "");
    EXPECT_FALSE(headless_requested());
    // Later tests in the same process would inherit the log switch and the arguments.
    log_switch = false;
    set_program_arguments({});
    EXPECT_FALSE(fs::exists(dir.path() / "no"));
}

TEST(ProgramSwitches, TheProgramsRefuseTyposAndMissingFoldersAndCreateNothing) {
    test::TempDir dir;
    const fs::path missing = dir.path() / "typo";
    for (const char* program : {"VntaFull", "vtedit", "VntaDedicated"}) {
        SCOPED_TRACE(program);
        test::ProgramRun run =
            test::run_built_program(program, {"--program-dir", missing.string()}, dir.path() / "config", dir.path());
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.err.find(missing.string()), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(missing));
        // The folder named here exists, so the refusal can come only from the spelling of the
        // switch.
        run = test::run_built_program(program, {"--progam-dir", dir.path().string()}, dir.path() / "config", dir.path());
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.err.find("unknown switch --progam-dir"), std::string::npos) << run.err;
        // The refusal has to come before a debug folder is made.
        EXPECT_FALSE(fs::exists(dir.path() / "debug"));
        run = test::run_built_program(program, {"--help"}, dir.path() / "config", dir.path());
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_NE(run.out.find(std::string("usage: ") + program), std::string::npos) << run.out;
    }
}

TEST(ProgramSwitches, OnlyTheGameTakesHeadless) {
    test::TempDir dir;
    // The game runs on the memory window and needs no display; the others know no such switch.
    test::ProgramRun run =
        test::run_built_program("VntaFull", {"--headless", "--version"}, dir.path() / "config", dir.path());
    // An unknown switch would give 2, so 0 shows that --headless was accepted; --version ends the
    // run without a mission.
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("VntaFull "), std::string::npos) << run.out;
    // The game's help names the words its README names; the other programs' does not.
    run = test::run_built_program("VntaFull", {"--help"}, dir.path() / "config", dir.path());
    // The two spaces before and the one after make the word match as an entry of its own, not as
    // part of a longer word.
    for (const char* word : {"WINDOW", "SKIP", "ENABLEFPSCOUNTER", "DEMO800", "CUSTOMRES", "/J", "TIMEDEMO"})
        EXPECT_NE(run.out.find(std::string("  ") + word + " "), std::string::npos) << word << "\n" << run.out;
    run = test::run_built_program("VntaDedicated", {"--help"}, dir.path() / "config", dir.path());
    EXPECT_EQ(run.out.find("DEMO800"), std::string::npos) << run.out;
    for (const char* program : {"vtedit", "VntaDedicated"}) {
        SCOPED_TRACE(program);
        for (const char* word : {"--headless", "--start-mission"}) {
            // Demo1 is the value of --start-mission but only a stray word after --headless; either
            // way the message must name the switch.
            run = test::run_built_program(program, {word, "Demo1"}, dir.path() / "config", dir.path());
            EXPECT_EQ(run.exit_code, 2);
            EXPECT_NE(run.err.find(std::string("unknown switch ") + word), std::string::npos) << run.err;
        }
    }
}

// The editor shows windows: without a display it says so and ends with exit code 2, where Qt would
// abort.
TEST(ProgramSwitches, TheEditorNeedsADisplay) {
    test::TempDir dir;
    test::copy_demo_data(dir.path() / "game");
    // A debug folder that came with the copied data would make the last check fail whatever the
    // editor did.
    std::filesystem::remove_all(dir.path() / "game" / "debug");
    // The values are copied into strings before the variables are removed, since the pointer from
    // getenv may not outlive that. An unset variable becomes "", because a string cannot be built
    // from null.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    const test::ProgramRun run = test::run_built_program(
        "vtedit", {"--program-dir", (dir.path() / "game").string()}, dir.path() / "config", dir.path());
    // The child takes its environment from this process, so the variables return only after the
    // run, and before the checks.
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    if (!platform.empty()) ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("vtedit: no display to show the editor on"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "game" / "debug"));
}

// Without a display and without --headless the game says so in one line naming --headless and
// ends with exit code 1, where SDL would fall back to a driver that shows nothing.
TEST(ProgramSwitches, TheGameWithoutADisplayNamesHeadless) {
    test::TempDir dir;
    test::copy_demo_data(dir.path() / "game");
    // Holds only the variables that were set, so the others stay unset afterwards.
    std::vector<std::pair<std::string, std::string>> saved;
    // SDL can reach a display through X11 or Wayland, or take the driver named in SDL_VIDEODRIVER,
    // so all three have to go.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        ::unsetenv(name);
    }
    const test::ProgramRun run = test::run_built_program(
        "VntaFull", {"--program-dir", (dir.path() / "game").string(), "--start-mission", "Demo1"},
        dir.path() / "config", dir.path());
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("VntaFull: no usable display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    // Exactly one line end: a second message, even a helpful one, fails the test.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The mission's start message contains "started", so its absence shows that no mission ran
    // unseen.
    EXPECT_EQ(run.out.find("started"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace vnta
