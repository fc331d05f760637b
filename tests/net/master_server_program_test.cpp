// The game program and the master server: "VntaFull --headless VTLINK <id>" with a vnta.ini whose
// "MasterServerURL" names a vtmaster asks it for the game by id from its master-server thread's
// lookup, and closes cleanly on a termination signal (the main window ends the thread); with
// "DisableMaster" it sends nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "support/vtmaster.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// Runs the game until the master server has `requests` requests (or 60 s; with none expected, a
// second after its display is up), then closes it; the exit code (-1 when it did not end by itself).
int run_game_until(const fs::path& data, const fs::path& scratch, const test::VtMaster& master,
                   const std::vector<std::string>& words, size_t requests) {
    const fs::path exe = test::built_program("VntaFull");
    std::vector<std::string> args = {exe.string(), "--program-dir", data.string(), "--headless"};
    args.insert(args.end(), words.begin(), words.end());
    const pid_t pid = test::start_program(exe, args, scratch / "config", scratch / "out.txt", scratch / "err.txt");
    if (pid <= 0) return -1;
    // The program is ready for the signal once its main loop runs (the display line comes before).
    for (int waited = 0; waited < 60000; waited += 20) {
        const bool displayed =
            platform::read_file(scratch / "out.txt").value_or("").find("Display: ") != std::string::npos;
        if (displayed && master.requests().size() >= requests) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(requests == 0 ? 1000 : 300));
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 60000; waited += 20) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

void write_ini(const fs::path& data, const std::string& url, bool disabled) {
    platform::write_file_atomic(data / "vnta.ini", "[Main]\nWindowed=1\nDisableMaster=" + std::string(disabled ? "1" : "0") +
                                                       "\nDisableClanbase=1\nMasterServerURL=" + url + "\n");
}

TEST(MasterServerProgram, VtlinkAsksTheMasterServerForTheGame) {
    test::TempDir dir;
    const fs::path data = dir.path() / "data";
    test::copy_demo_data(data);
    test::VtMaster master;
    ASSERT_NE(master.port(), 0);
    write_ini(data, master.url(), false);
    EXPECT_EQ(run_game_until(data, dir.path(), master, {"VTLINK", "5"}, 1), 0)
        << platform::read_file(dir.path() / "err.txt").value_or("");
    const auto requests = master.requests();
    ASSERT_EQ(requests.size(), 1u) << master.output();
    EXPECT_EQ(requests[0].names(), (std::vector<std::string>{"ACTION", "GETTYPE", "SEED", "GID", "VER"}));
    EXPECT_EQ(requests[0].field("ACTION"), "GETLIST");
    EXPECT_EQ(requests[0].field("GETTYPE"), "IP");
    EXPECT_EQ(requests[0].field("GID"), "5");

    write_ini(data, master.url(), true);
    EXPECT_EQ(run_game_until(data, dir.path(), master, {"VTLINK", "6"}, 0), 0);
    EXPECT_EQ(master.requests().size(), 1u) << master.output();
}

}  // namespace
}  // namespace vnta
