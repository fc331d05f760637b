// The game started with "--headless --start-mission Demo1": the mission runs in the in-game screen
// on the memory window, its frame hook running the ticks at speed 4 (29 ms a tick), each frame
// presented, and ends cleanly on a termination signal, printing how many ticks ran in how many
// frames; and the end of a mission ends the program, naming the result.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

TEST(StartMission, Demo1RunsInTheInGameScreenOnSchedule) {
    test::TempDir dir;
    const fs::path game = dir.path() / "game";
    test::copy_demo_data(game);
    const fs::path out_file = dir.path() / "stdout.txt", err_file = dir.path() / "stderr.txt";
    // Every presented frame is dumped, so that the frames are counted where they reach the window.
    const fs::path frames_dir = dir.path() / "frames";
    fs::create_directories(frames_dir);
    ::setenv("VNTA_DUMP_FRAMES", frames_dir.c_str(), 1);
    const pid_t pid = test::start_program(
        test::built_program("VntaFull"),
        {test::built_program("VntaFull").string(), "--program-dir", game.string(), "--headless", "--start-mission",
         "Demo1"},
        dir.path() / "config", out_file, err_file);
    ::unsetenv("VNTA_DUMP_FRAMES");
    ASSERT_GT(pid, 0);
    auto output = [&] { return platform::read_file(out_file).value_or(""); };
    int status = 0;
    bool ended = false;
    // The mission starts after the data start-up and the program's two seconds.
    uint64_t started = 0;
    for (uint64_t end = platform::monotonic_ms() + 120'000; platform::monotonic_ms() < end;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (output().find("Mission Demo1 started in the in-game screen") != std::string::npos) {
            started = platform::monotonic_ms();
            break;
        }
        ::usleep(20'000);
    }
    ASSERT_FALSE(ended) << output() << platform::read_file(err_file).value_or("");
    ASSERT_NE(started, 0u) << output();
    // 200 ticks of 29 ms take 5.8 s. At game speed 4 the screen draws a frame per tick, so the run
    // goes on until 220 frames are presented (a loaded machine drops frames and ticks: a frame
    // more than 15 ticks late runs 16 and forgets the rest), at least 12 s, at most 90 s.
    auto presented_frames = [&] {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(frames_dir)) ++count;
        return count;
    };
    for (const uint64_t least = started + 12'000, most = started + 90'000;;) {
        const uint64_t now = platform::monotonic_ms();
        if (now >= most || (now >= least && presented_frames() >= 220)) break;
        ::usleep(100'000);
    }
    const uint64_t ran_ms = platform::monotonic_ms() - started;
    ::kill(pid, SIGTERM);
    for (uint64_t end = platform::monotonic_ms() + 60'000; !ended && platform::monotonic_ms() < end;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) ended = true;
        else ::usleep(20'000);
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "still running after the termination signal\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n"
                                                               << platform::read_file(err_file).value_or("");
    long long ticks = 0, frames = 0;
    int most = 0;
    const std::string out = output();
    const size_t at = out.find("In-game screen: ");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "In-game screen: %lld ticks in %lld frames, at most %d ticks in one frame",
                          &ticks, &frames, &most),
              3)
        << out;
    EXPECT_GE(ticks, 200) << out;
    // Never ahead of the schedule: one tick per 29 ms (plus the frame that ran before the count
    // started), and never more than max_undisplayed_ticks + 1 in one frame.
    EXPECT_LE(ticks, static_cast<long long>((ran_ms + 2000) / 29) + 1) << out;
    EXPECT_GE(most, 1);
    EXPECT_LE(most, 16);
    EXPECT_GE(frames * 16, ticks);  // frames ran all along
    EXPECT_GE(static_cast<long long>(presented_frames()), frames) << "each frame of the screen is presented";
}

// The end of a mission ends a game started with --start-mission: the game is closed and the
// program ends with exit code 0 and one line naming the result. Battle is lost, and nobody
// answers the headless game's questions: each takes its default answer (the first line of the
// lost mission's choice, restart, then "No" to the question whether to restart).
struct tendcase {
    const char* mission;
    const char* line;
    const char* question;  // the default answer written to the error output, or nullptr
};
class MissionEnd : public ::testing::TestWithParam<tendcase> {};

TEST_P(MissionEnd, EndsTheProgramNamingItsResult) {
    const tendcase& c = GetParam();
    test::TempDir dir;
    const fs::path game = dir.path() / "game";
    test::copy_demo_data(game);
    const fs::path out_file = dir.path() / "stdout.txt", err_file = dir.path() / "stderr.txt";
    const pid_t pid = test::start_program(test::built_program("VntaFull"),
                                          {test::built_program("VntaFull").string(), "--program-dir", game.string(),
                                           "--headless", "TIMEDEMO", "SKIP", "--start-mission", c.mission},
                                          dir.path() / "config", out_file, err_file);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    for (uint64_t end = platform::monotonic_ms() + 300'000; !ended && platform::monotonic_ms() < end;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) ended = true;
        else ::usleep(50'000);
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    const std::string out = platform::read_file(out_file).value_or("");
    const std::string err = platform::read_file(err_file).value_or("");
    ASSERT_TRUE(ended) << "the program did not end with its mission\n" << out;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << err;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    if (c.question) EXPECT_NE(err.find(c.question), std::string::npos) << err;
}
INSTANTIATE_TEST_SUITE_P(StartMission, MissionEnd,
                         // Demo1's won end: the game window's test (it runs the same way in the window).
                         ::testing::Values(tendcase{"Battle", "Mission Battle lost at tick",
                                                    "Restart the mission? (answered 1)"}),
                         [](const ::testing::TestParamInfo<tendcase>& info) { return std::string(info.param.mission); });

}  // namespace
}  // namespace vnta
