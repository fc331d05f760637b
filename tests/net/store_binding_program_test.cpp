// The game program with a store library beside its program file: VntaFull is linked into a
// temporary folder with the library named libVTSteam.so and plays a small mission of the demo
// data (Demo1's map, a script that calls "SetAchievement"). With the test library the achievement
// reaches the library's state file and the store is shut down at the end; with the shipped
// library nothing is written; without a library the program does not start.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "base/log_channels.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

class StoreBindingProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        const fs::path data = dir_->path() / "data", stage = dir_->path() / "stage";
        test::copy_demo_data(data);
        // Data1.vtp again with the mission AchTest: Demo1 with its own script, compiled at its start.
        ASSERT_EQ(run_tool("vtpak", {"extract-all", (data / "Data1.vtp").string(), stage.string()}), 0);
        const fs::path mission = stage / "Missions" / "AchTest";
        fs::create_directories(mission);
        for (const auto& entry : fs::directory_iterator(stage / "Missions" / "Demo1")) {
            const std::string name = entry.path().filename().string();
            if (name != "code.bin" && name != "crc.bin") fs::copy_file(entry.path(), mission / name);
        }
        platform::write_file_atomic(mission / "main.src", "starting\nbegin\n  SetAchievement('ACH_EON');\nend;\n");
        ASSERT_EQ(run_tool("vtpak", {"build", stage.string(), (data / "Data1.vtp").string()}), 0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static int run_tool(const char* tool, const std::vector<std::string>& args) {
        return test::run_built_program(tool, args, dir_->path(), dir_->path()).exit_code;
    }

    // The program's folder: VntaFull and, unless empty, the library under the store's name.
    fs::path program_folder(const std::string& tag, const fs::path& library) {
        const fs::path bin = dir_->path() / ("bin_" + tag);
        fs::create_directories(bin);
        std::error_code linked;
        fs::create_hard_link(test::built_program("VntaFull"), bin / "VntaFull", linked);
        if (linked) fs::copy_file(test::built_program("VntaFull"), bin / "VntaFull");
        if (!library.empty()) fs::copy_file(library, bin / "libVTSteam.so");
        return bin / "VntaFull";
    }

    struct Run {
        int exit_code = -1;
        std::string out, err;
    };
    // Starts the mission and closes the program once `done` holds (or after 90 s).
    Run run_mission(const fs::path& exe, const std::string& tag, const std::function<bool(const std::string&)>& done) {
        const fs::path out = dir_->path() / (tag + ".out"), err = dir_->path() / (tag + ".err");
        const pid_t pid = test::start_program(exe,
                                              {exe.string(), "--program-dir", (dir_->path() / "data").string(),
                                               "--headless", "--start-mission", "AchTest"},
                                              dir_->path() / ("config_" + tag), out, err);
        Run run;
        if (pid <= 0) return run;
        int status = 0;
        bool ended = false;
        for (int waited = 0; waited < 90000 && !ended; waited += 20) {
            if (::waitpid(pid, &status, WNOHANG) == pid) ended = true;
            else if (done(platform::read_file(out).value_or(""))) break;
            else std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended) {
            ::kill(pid, SIGTERM);
            for (int waited = 0; waited < 60000 && !ended; waited += 20) {
                if (::waitpid(pid, &status, WNOHANG) == pid) ended = true;
                else std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        run.exit_code = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = platform::read_file(out).value_or("");
        run.err = platform::read_file(err).value_or("");
        return run;
    }

    static test::TempDir* dir_;
};

test::TempDir* StoreBindingProgram::dir_ = nullptr;

const fs::path test_library = fs::read_symlink("/proc/self/exe").parent_path() / "libVTSteamTest.so";

TEST_F(StoreBindingProgram, TheMissionsAchievementReachesTheTestLibrary) {
    const fs::path state = dir_->path() / "state.txt", calls = dir_->path() / "calls.txt";
    ::setenv("VTSTEAM_TEST_STATE", state.c_str(), 1);
    ::setenv("VTSTEAM_TEST_LOG", calls.c_str(), 1);
    const Run run = run_mission(program_folder("test", test_library), "test", [&](const std::string&) {
        return platform::read_file(state).value_or("") == "ACH_EON\n";
    });
    ::unsetenv("VTSTEAM_TEST_STATE");
    ::unsetenv("VTSTEAM_TEST_LOG");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("Mission AchTest started"), std::string::npos) << run.out;
    EXPECT_EQ(platform::read_file(state).value_or(""), "ACH_EON\n");
    const std::vector<std::string> lines = test::lines_of(platform::read_file(calls).value_or(""));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Init");
    EXPECT_EQ(lines[1], "SetCallback 0");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SetAchievement ACH_EON"), lines.end());
    EXPECT_EQ(lines.back(), "Shutdown");
}

TEST_F(StoreBindingProgram, TheShippedLibraryWritesNothing) {
    const fs::path state = dir_->path() / "shipped_state.txt";
    ::setenv("VTSTEAM_TEST_STATE", state.c_str(), 1);
    // The script's first tick runs right after the start; a second more of frames.
    std::chrono::steady_clock::time_point started{};
    const Run run = run_mission(program_folder("shipped", test::built_program("libVTSteam.so")), "shipped",
                                [&](const std::string& out) {
                                    if (out.find("Mission AchTest started") == std::string::npos) return false;
                                    if (started == std::chrono::steady_clock::time_point{})
                                        started = std::chrono::steady_clock::now();
                                    return std::chrono::steady_clock::now() - started > std::chrono::seconds(1);
                                });
    ::unsetenv("VTSTEAM_TEST_STATE");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("Mission AchTest started"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(state));
}

TEST_F(StoreBindingProgram, WithoutALibraryTheProgramDoesNotStart) {
    const Run run = run_mission(program_folder("none", {}), "none", [](const std::string&) { return false; });
    EXPECT_EQ(run.exit_code, fatal_exit_code);
    EXPECT_NE(run.err.find("Cannot load VTSteam.dll"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Mission AchTest started"), std::string::npos);
}

}  // namespace
}  // namespace vnta
