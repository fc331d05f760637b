/*
 * Checks what a fatal error leaves behind, from outside and inside the process. Most tests run the
 * built game or dedicated server on a temporary folder, then read the exit code, stderr, the
 * numbered report in Error_Logs and the crash log in debug. One test drives run_guarded in the
 * test process itself, with hooks in place of the message box and the exit. The last covers the
 * per-thread error slots, including reads during writes.
 */
#include "game/crash_path.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/error_report.hpp"
#include "base/log_channels.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "platform/program_profile.hpp"
#include "base/thread_error_slots.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// The crash log of a program folder (its file name carries the computer name).
std::string crash_log(const fs::path& program_folder) {
    // The first matching name in the listing wins, so callers use a fresh folder that holds one
    // crash log at most.
    for (const auto& e : platform::list_folder(program_folder / "debug"))
        if (e.name.ends_with("_Crash.txt"))
            return platform::read_file(program_folder / "debug" / e.name).value_or("");
    // Differs from the empty text of an empty or unreadable log, so a failed comparison shows
    // which case it was.
    return "<none>";
}

using RunResult = test::ProgramRun;

// Runs one of the programs built beside the tests on the program folder `folder`; the game on the
// memory window, closed once its window is open.
RunResult run_program(const char* program, const fs::path& folder, const fs::path& config,
                      std::vector<std::string> args) {
    // Both inserts go to the front, so {"LOG"} for the game becomes --headless, --program-dir, the
    // folder, LOG.
    args.insert(args.begin(), {"--program-dir", folder.string()});
    const bool game = std::string(program) == "VntaFull";
    if (game) args.insert(args.begin(), "--headless");
    return test::run_built_program(program, args, config, folder, game ? "Display: " : "");
}

TEST(CrashPath, AFailingStartWritesTheReportAndEndsWithTheFatalExitCode) {
    test::TempDir dir;
    ASSERT_TRUE(fs::exists(fs::read_symlink("/proc/self/exe").parent_path() / ".." / "bin" / "VntaFull"))
        << "build the programs first";
    RunResult r = run_program("VntaFull", dir.path(), dir.path() / "config", {"--fail-start"});
    EXPECT_EQ(r.exit_code, fatal_exit_code);
    // The folder is new, so the first report has the number 0000.
    std::string report =
        platform::read_file(dir.path() / "Error_Logs" / "ErrorLog0000.txt").value_or("");
    // The leading line break ties the match to the start of a line, and the closing one rules out
    // further text after the message.
    EXPECT_NE(report.find("\r\nErrorType              : Unknown\r\n"
                          "ErrorText              : Start-up failure requested (--fail-start)\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("\r\nException              : Start-up failure requested"),
              std::string::npos);
    // The program's own switches are not among the parameters the report names.
    EXPECT_NE(report.find("\r\nParamCount             : 0\r\n"), std::string::npos) << report;
    // Compared whole, unlike the report, so an extra or missing line in the crash log fails here.
    EXPECT_EQ(crash_log(dir.path()),
              "Crash:\r\n-> Start-up failure requested (--fail-start)\r\n"
              "Entering CleanUp sequnce.\r\n");
    EXPECT_NE(r.err.find("Error Report"), std::string::npos);
    EXPECT_NE(r.err.find("Fatal Application Exit"), std::string::npos);

    // The server's reports carry its prefix.
    r = run_program("VntaDedicated", dir.path(), dir.path() / "config", {"--fail-start"});
    EXPECT_EQ(r.exit_code, fatal_exit_code);
    // The folder still holds the game's ErrorLog0000.txt, yet the server's own numbering starts at
    // 0000 too.
    EXPECT_TRUE(platform::file_exists(dir.path() / "Error_Logs" / "DEDI_ErrorLog0000.txt"));
}

TEST(CrashPath, AGoodStartWritesNoReport) {
    test::TempDir dir;
    test::copy_demo_data(dir.path());
    // A debug folder that came with the copied data would spoil the check below that this run made
    // none.
    fs::remove_all(dir.path() / "debug");
    RunResult r = run_program("VntaFull", dir.path(), dir.path() / "config", {});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "Error_Logs"));
    EXPECT_FALSE(fs::exists(dir.path() / "debug"));  // made only when a line comes
    // With "LOG" the data start-up's lines come.
    r = run_program("VntaFull", dir.path(), dir.path() / "config", {"LOG"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // is_empty throws when the folder does not exist, so a run that logged nothing fails here as
    // well.
    EXPECT_FALSE(fs::is_empty(dir.path() / "debug"));
    EXPECT_FALSE(fs::exists(dir.path() / "Error_Logs"));
}

// At the program's end the live-layer registries are written in full to the objects channel.
TEST(CrashPath, TheEndOfAGoodRunWritesTheLayerReport) {
    test::TempDir dir;
    test::copy_demo_data(dir.path());
    fs::remove_all(dir.path() / "debug");
    RunResult r = run_program("VntaDedicated", dir.path(), dir.path() / "config", {"LOG"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The files are joined so that the test does not depend on which one holds the layer lines.
    std::string all;
    for (const auto& e : platform::list_folder(dir.path() / "debug"))
        all += platform::read_file(dir.path() / "debug" / e.name).value_or("");
    // The line break in each text matters: without it "start of layer" would also be found inside
    // "start of layer256".
    for (const char* line : {"start of layer\r\n", "end of layer\r\n", "start of layer256\r\n", "end of layer256\r\n"})
        EXPECT_NE(all.find(line), std::string::npos) << line;
}

TEST(CrashPath, InProcessTheExceptionIsNamedAndTheCodeIsTwo) {
    test::TempDir dir(true);
    log_init();
    // These slots are shared by the whole process, so texts left by an earlier test are dropped
    // first.
    thread_error_texts.clear();
    run_guarded([] {});  // a good run returns
    // No exit code expected here is -1, so this value remaining means the exit hook was never
    // called.
    int code = -1;
    platform::set_message_box_hook([](std::u16string_view, std::u16string_view, platform::BoxKind) {});
    platform::set_exit_hook([&](int c) {
        code = c;
        // Throwing takes control out of run_guarded without ending the test process. The type
        // differs from the logic_error thrown below, so EXPECT_THROW cannot mistake the original
        // exception for this one.
        throw std::runtime_error("ended");
    });
    EXPECT_THROW(run_guarded([] { throw std::logic_error("broken world"); }), std::runtime_error);
    // The hook refers to the local variable code and must not outlive this test.
    platform::set_exit_hook(nullptr);
    platform::set_message_box_hook(nullptr);
    EXPECT_EQ(code, fatal_exit_code);
    EXPECT_EQ(crash_log(dir.path()), "Crash:\r\n-> broken world\r\nEntering CleanUp sequnce.\r\n");
    std::string report = platform::read_file(dir.path() / "Error_Logs" / "ErrorLog0000.txt").value();
    EXPECT_NE(report.find("\r\nException              : broken world\r\n"), std::string::npos);
}

TEST(ThreadErrorSlots, OrderPrefixesAndWholeTexts) {
    ThreadErrorSlots slots;
    EXPECT_FALSE(slots.first_error());
    slots.set(ErrorSlot::multiplayer, "peer gone");
    EXPECT_EQ(slots.first_error(), "Multiplayer fatal error:  peer gone");
    // Nothing is cleared between these steps, so each newly filled slot has to win over those
    // already set. This one adds no prefix to its text.
    slots.set(ErrorSlot::unnamed, "plain");
    EXPECT_EQ(slots.first_error(), "plain");
    slots.set(ErrorSlot::sound_thread, "ERROR CODE: 3 : no device");
    EXPECT_EQ(slots.first_error(), "Sound thread error:  ERROR CODE: 3 : no device");
    slots.set(ErrorSlot::window_procedure, "bad message");
    EXPECT_EQ(slots.first_error(), "WndProc: bad message");
    // text() gives the stored words alone; the prefix is added by first_error().
    EXPECT_EQ(slots.text(ErrorSlot::sound_thread), "ERROR CODE: 3 : no device");
    EXPECT_EQ(error_slot_prefix(ErrorSlot::master_server_thread), "MasterServer thread error:  ");
    EXPECT_EQ(error_slot_report_name(ErrorSlot::master_server_thread), "Master Server thread");
    slots.clear();
    EXPECT_FALSE(slots.first_error());

    // A worker writes while the main loop reads: the reader sees one text or the other, whole.
    const std::string a(1000, 'a'), b(2000, 'b');
    // The two texts differ in letter and length, so a mix of both or a cut-off copy equals
    // neither.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) slots.set(ErrorSlot::mouse_thread, i % 2 ? a : b);
    });
    for (int i = 0; i < 20000; ++i) {
        std::string t = slots.text(ErrorSlot::mouse_thread);
        // Empty is allowed because the reader may come before the writer's first set.
        ASSERT_TRUE(t.empty() || t == a || t == b);
    }
    // The writer loops until it sees this flag, so it has to be set before the join.
    stop = true;
    writer.join();
}

}  // namespace
}  // namespace vnta
