// vtsim as the determinism check uses it: one "tick checksum" line per tick on stdout and nothing
// else, the same output for the same arguments, orders taken from a file at their tick, the run's
// end at the mission's end, missions and saved games from the command line, and exit code 2 for
// usage errors and for files it cannot read or write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// Runs the built vtsim on the test's own folder and returns its exit code, stdout and stderr. The
// two words of --program-dir go in front of the test's arguments, and since args is taken by value
// the insert changes only this call's copy. A test that needs another program folder can't use
// this helper and calls run_built_program itself.
test::ProgramRun vtsim(const test::TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--program-dir", dir.path().string()});
    return test::run_built_program("vtsim", args, dir.path() / "config", dir.path());
}

using test::lines_of;

// Two runs with equal arguments are compared byte for byte first, then the shape of each line is
// checked, so a format change and a loss of determinism fail in different places.
TEST(Vtsim, PrintsOneLinePerTickTheSameEveryRun) {
    test::TempDir dir;
    const test::ProgramRun a = vtsim(dir, {"--scenario", "walk", "--ticks", "40", "--seed", "9"});
    const test::ProgramRun b = vtsim(dir, {"--scenario", "walk", "--ticks", "40", "--seed", "9"});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    EXPECT_EQ(a.err, "");
    EXPECT_EQ(a.out, b.out);
    const std::vector<std::string> lines = lines_of(a.out);
    ASSERT_EQ(lines.size(), 40u);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Ticks count from 1, so index 0 must begin with "000001 ": six digits and a space, seven
        // characters. The buffer also holds the longest 64-bit number, 20 digits, with the space
        // and the terminator.
        char expected_tick[24];
        std::snprintf(expected_tick, sizeof expected_tick, "%06zu ", i + 1);
        // Seven characters of tick and ten of checksum make 17. The search from position 7 then
        // proves that the rest of the line is decimal digits.
        EXPECT_EQ(lines[i].size(), 17u) << lines[i];
        EXPECT_EQ(lines[i].substr(0, 7), expected_tick);
        EXPECT_EQ(lines[i].find_first_not_of("0123456789", 7), std::string::npos) << lines[i];
    }
    // Another seed has to change the output. Without this check a program that ignored --seed
    // would pass the comparison above.
    EXPECT_NE(vtsim(dir, {"--scenario", "walk", "--ticks", "40", "--seed", "10"}).out, a.out);
    const test::ProgramRun list = vtsim(dir, {"--list"});
    EXPECT_NE(lines_of(list.out).size(), 0u);
    EXPECT_EQ(lines_of(list.out)[0], "walk");
}

// The same scenario runs with and without the orders file, so the first differing line shows the
// tick at which the order took effect.
TEST(Vtsim, OrdersJoinAtTheirTickAndTheStateLogShowsThem) {
    test::TempDir dir;
    // Unit 1 is sent elsewhere before tick 20 runs; \x3E is '>'.
    dir.write("orders.txt", "\n19 000019\\x3EM0001:0001 to:0030,0030\r\n");
    const std::string state = (dir.path() / "state.txt").string();
    const test::ProgramRun plain = vtsim(dir, {"--scenario", "walk", "--ticks", "25"});
    const test::ProgramRun ordered =
        vtsim(dir, {"--scenario", "walk", "--ticks", "25", "--orders", (dir.path() / "orders.txt").string(),
                    "--state-log", state});
    ASSERT_EQ(ordered.exit_code, 0) << ordered.err;
    const std::vector<std::string> a = lines_of(plain.out), b = lines_of(ordered.out);
    ASSERT_EQ(a.size(), 25u);
    ASSERT_EQ(b.size(), 25u);
    // The order carries tick 19. Indexes 0 to 18 are the lines of ticks 1 to 19 and must be equal;
    // index 19 is tick 20, the first that the order may change.
    for (size_t i = 0; i < 19; ++i) EXPECT_EQ(a[i], b[i]) << i;
    EXPECT_NE(a[19], b[19]);
    // A log that can't be read becomes an empty string, so both searches below fail as ordinary
    // expectations instead of reading an empty optional.
    const std::string log = platform::read_file(state).value_or("");
    // rfind with position 0 can match only at the very start, which makes it a prefix test: the
    // log opens with tick 1.
    EXPECT_EQ(log.rfind("1: Rand ", 0), 0u);
    // The leading newline ties the text to the start of a line, so a "25:" inside another line
    // doesn't count. 25 is the last tick of the run.
    EXPECT_NE(log.find("\n25: Human 200 "), std::string::npos);
}

TEST(Vtsim, UsageAndLoadErrors) {
    test::TempDir dir;
    dir.write("bad_orders.txt", "12 000012>S0001:0001\nnot a tick\n");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        // A part of the expected stderr text, searched for with find, so words around it may
        // change.
        const char* message;
    };
    const Case cases[] = {
        {{"--ticks", "5"}, 2, "one of --scenario, --mission and --load is required"},
        {{"--scenario", "walk", "--mission", "Demo1"}, 2, "one of --scenario, --mission and --load is required"},
        {{"--scenario", "nowhere"}, 2, "unknown scenario nowhere"},
        {{"--scenario", "walk", "--ticks", "-1"}, 2, "--ticks"},
        {{"--scenario", "walk", "--seed", "x"}, 2, "--seed"},
        {{"--scenario", "walk", "--frobnicate", "1"}, 2, "unknown switch --frobnicate"},
        {{"--scenario", "walk", "--ticks"}, 2, "--ticks needs a value"},
        {{"--scenario", "walk", "--ticks", "4", "--ticks", "5"}, 2, "--ticks is given twice"},
        {{"--scenario", "walk", "--save-at", "10"}, 2, "--save-at needs 2 values"},
        {{"--scenario", "walk", "--save-at", "0", "s"}, 2, "--save-at needs a tick"},
        {{"--scenario", "walk", "--save-at", "10", "../up"}, 2, "no plain file name"},
        {{"--mission", "..\\up"}, 2, "mission"},
        {{"--mission", "NoSuchMission"}, 2, "Missions\\NoSuchMission\\description.txt"},
        {{"--load", "NoSuchSave"}, 2, "NoSuchSave"},
        {{"--scenario", "walk", "--ticks", "5", "--save-at", "10", "s"}, 2, "the run ended before tick 10"},
        {{"--scenario", "walk", "--orders", (dir.path() / "missing.txt").string()}, 2, "cannot read"},
        {{"--scenario", "walk", "--orders", (dir.path() / "bad_orders.txt").string()}, 2, "bad_orders.txt:2:"},
        {{"--scenario", "walk", "--state-log", (dir.path() / "no" / "such" / "s.txt").string()}, 2, "cannot write"},
    };
    // With the demo data in place, the rows for NoSuchMission and NoSuchSave fail for the name
    // they ask for and not because the folder is empty.
    test::copy_demo_data(dir.path());
    for (const Case& c : cases) {
        const test::ProgramRun run = vtsim(dir, c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.message << "\n" << run.err;
        // Rows of six or more arguments skip the stdout check. These are the doubled --ticks with
        // six and the save at tick 10 with seven; the latter prints five lines before it fails.
        if (c.args.size() < 6) {
            EXPECT_EQ(run.out, "") << c.message;  // the last row ran its five ticks
        }
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Called without the helper, which would put the existing test folder in --program-dir.
    const test::ProgramRun missing = test::run_built_program(
        "vtsim", {"--program-dir", (dir.path() / "gone").string(), "--scenario", "walk"}, dir.path() / "config", dir.path());
    EXPECT_EQ(missing.exit_code, 2) << missing.err;
    EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
    // Here the path exists but is a file, which has to give a different message from the missing
    // folder above.
    const test::ProgramRun file = test::run_built_program(
        "vtsim", {"--program-dir", (dir.path() / "bad_orders.txt").string(), "--scenario", "walk"}, dir.path() / "config",
        dir.path());
    EXPECT_EQ(file.exit_code, 2) << file.err;
    EXPECT_NE(file.err.find("is not a folder"), std::string::npos) << file.err;
}

// A mission by its folder runs as its built-in scenario does and stops at its end with one line
// saying how it ended: no repeated lines after it.
TEST(Vtsim, AMissionRunsByNameAndStopsAtItsEnd) {
    test::TempDir dir;
    test::copy_demo_data(dir.path());
    // 3000 ticks is an upper bound that neither run should reach; the mission's end is expected to
    // stop both.
    const test::ProgramRun scenario = vtsim(dir, {"--scenario", "demo1", "--ticks", "3000"});
    const test::ProgramRun mission = vtsim(dir, {"--mission", "Demo1", "--ticks", "3000"});
    ASSERT_EQ(mission.exit_code, 0) << mission.err;
    EXPECT_EQ(mission.out, scenario.out);
    EXPECT_EQ(mission.err, scenario.err);
    const std::vector<std::string> lines = lines_of(mission.out);
    ASSERT_GT(lines.size(), 100u);
    // Fewer than 3000 lines proves that the mission's end stopped the run and not the tick limit.
    ASSERT_LT(lines.size(), 3000u);  // Demo1 is won before
    // The whole of stderr is compared, so a second line would fail. The tick named is the number
    // of lines, since each tick prints one.
    EXPECT_EQ(mission.err, "vtsim: the mission ended at tick " + std::to_string(lines.size()) + ": won\n");
    for (size_t i = 0; i < lines.size(); ++i) {
        char expected_tick[24];
        std::snprintf(expected_tick, sizeof expected_tick, "%06zu ", i + 1);
        ASSERT_EQ(lines[i].substr(0, 7), expected_tick);
    }
}

// A game saved at a tick and loaded again goes on as the game that saved, from the command line.
TEST(Vtsim, ASavedGameLoadsAndContinuesAsTheGameThatSaved) {
    test::TempDir dir;
    test::copy_demo_data(dir.path());
    // The saving run goes on past the save to tick 450, which gives the loaded run 150 lines to be
    // compared with.
    constexpr int at = 300, after = 150;
    const test::ProgramRun saving =
        vtsim(dir, {"--mission", "Battle", "--ticks", std::to_string(at + after), "--save-at", std::to_string(at), "mid"});
    ASSERT_EQ(saving.exit_code, 0) << saving.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "UserProfiles" / "normal" / "vtsim" / "GameSaves" / "mid.vtp"));
    // --ticks counts from the loaded state: 150 here means ticks 301 to 450, not a run up to tick
    // 150.
    const test::ProgramRun loaded = vtsim(dir, {"--load", "mid", "--ticks", std::to_string(after)});
    ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
    const std::vector<std::string> full = lines_of(saving.out), rest = lines_of(loaded.out);
    ASSERT_EQ(full.size(), static_cast<size_t>(at + after));
    // full.begin() + 300 is the line of tick 301. Whole lines are compared, so the loaded game
    // must keep both the tick numbering and the checksums of the game that saved.
    EXPECT_EQ(rest, std::vector<std::string>(full.begin() + at, full.end()));
}

}  // namespace
}  // namespace vnta
