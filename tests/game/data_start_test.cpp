// The programs start on the demo data the build makes, and refuse to start without their paks.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

TEST(DataStart, ProgramsStartOnTheDemoDataAndNeedTheirPaks) {
    ASSERT_TRUE(fs::exists(test::demo_data_folder() / "Data1.vtp")) << "build the demo data first";
    struct Case {
        const char* program;
        std::vector<std::string> words;
        const char* removed;  // a file taken out of the copy, or nullptr
        int exit_code;
        std::vector<std::string> out;  // lines expected on stdout
        std::string err;               // text expected on stderr ("" for none); {dir} is the folder
        const char* language_dat = nullptr;  // the installation's language file, when given
    };
    const Case cases[] = {
        {"VntaFull", {}, nullptr, 0,
         {"Data: Data1.vtp (", "data5 linked), faces Data3.vtp (", "Mod: none\n", "Language: base, fallback none\n",
          "Texts: 1114 texts (version 40E2100E8AD3FA87), overrides: 1\n",
          "Settings: vnta.ini read; windowed 1, server \"Vantorra demo\" port -1\n", "Profile: Commander\n",
          "Fonts: 5 files, font 1 \"Vantorra Plain\" of line height 7\n", "Display: 640x480 window\n"},
         ""},
        {"VntaFull", {"mod", "testmod"}, nullptr, 0,
         {"Mod: \"Test Mod\" version 1.2 from mods/testmod (loose files)\n", "Profile: Test pilot\n"}, ""},
        {"VntaFull", {"#GER"}, "vnta.ini", 0,
         {"Language: #GER, fallback none\n", "Settings: vnta.ini absent; windowed 0, server \"\" port -1\n",
          "Texts: 1114 texts"},
         ""},
        {"VntaFull", {}, nullptr, 0, {"Language: #POL, fallback #POL\n"}, "", " pol \r\n"},
        {"VntaFull", {}, nullptr, 0, {"Language: base, fallback none\n"}, "", "pols"},
        {"vtedit", {}, nullptr, 0, {"Texts: 1114 texts", "Fonts: 5 files, font 1 \"Vantorra Plain\""}, ""},
        {"VntaDedicated", {}, nullptr, 0, {"Texts: 1114 texts"}, ""},
        {"VntaFull", {}, "Data1.vtp", fatal_exit_code, {}, "File not found: {dir}/Data1.vtp"},
        {"VntaDedicated", {}, "Data3.vtp", fatal_exit_code, {}, "File not found: {dir}/Data3.vtp"},
        {"VntaFull", {"mod", "../testmod"}, nullptr, fatal_exit_code, {},
         "Invalid mod name \"../testmod\": the name of a folder in \"mods\" is required"},
        {"VntaFull", {"mod", "nosuchmod"}, nullptr, fatal_exit_code, {}, "mod nosuchmod: no mod folder {dir}/mods/nosuchmod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.removed ? std::string(" without ") + c.removed : ""));
        test::TempDir dir;
        const fs::path game_folder = dir.path() / "game";
        test::copy_demo_data(game_folder);
        fs::remove_all(game_folder / "debug");
        if (c.removed) fs::remove(game_folder / c.removed);
        // The game runs on the memory window until it is closed once its window is open; the
        // editor shows its mod picker on Qt's offscreen platform until a termination signal closes
        // it as "Close Editor" does.
        const bool game = std::string(c.program) == "VntaFull";
        const bool editor = std::string(c.program) == "vtedit";
        std::vector<std::string> args{"--program-dir", game_folder.string()};
        if (game) args.push_back("--headless");
        args.insert(args.end(), c.words.begin(), c.words.end());
        if (c.language_dat) platform::write_file_atomic(game_folder / "language.dat", c.language_dat);
        if (editor) {
            fs::create_directories(dir.path() / "runtime");
            fs::permissions(dir.path() / "runtime", fs::perms::owner_all);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("XDG_RUNTIME_DIR", (dir.path() / "runtime").c_str(), 1);
        }
        const test::ProgramRun run = test::run_built_program(c.program, args, dir.path() / "config", dir.path(),
                                                             game ? "Display: " : editor ? "Definitions: " : "");
        if (editor) {
            ::unsetenv("QT_QPA_PLATFORM");
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        for (const std::string& line : c.out) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
        std::string err = c.err;
        if (const size_t at = err.find("{dir}"); at != std::string::npos) err.replace(at, 5, game_folder.string());
        if (err.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(err), std::string::npos) << run.err;
        // A refused start writes no error report: it is no crash.
        EXPECT_FALSE(fs::exists(game_folder / "Error_Logs"));
    }
}

}  // namespace
}  // namespace vnta
