/*
 * These tests write real error reports into a temporary folder and read them back, checking file
 * names, text lines, message boxes and the rules that name the system. WriteErrorLog is the
 * centre: it gathers the error slots, the registered fact sources, the program profile and the
 * arguments, writes one file and returns its path, type and text. All of those inputs are
 * process-wide, so the fixture clears them before and after each test. Reports are compared line
 * by line with CR LF line ends.
 */
#include "base/error_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/mod_state.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"
#include "platform/program_profile.hpp"
#include "base/thread_error_slots.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        thread_error_texts.clear();
        clear_error_report_sources();
        set_program_profile(ProgramProfile::game);
        set_program_arguments({});
    }
    // The show hook is removed here and not in SetUp, because tests install lambdas that refer to
    // their own locals.
    void TearDown() override {
        thread_error_texts.clear();
        clear_error_report_sources();
        set_error_report_show_hook(nullptr);
        set_program_profile(ProgramProfile::game);
        set_program_arguments({});
    }
    // A report that cannot be read becomes an empty text, so the line checks that follow fail
    // instead of the test stopping on a missing value.
    std::string read(const ErrorReport& r) { return platform::read_file(r.file).value_or(""); }
    // Line breaks are required on both sides, so a part of a longer line does not count. The first
    // line of a report has no break before it and can't be found this way.
    static bool has_line(const std::string& text, const std::string& line) {
        return text.find("\r\n" + line + "\r\n") != std::string::npos;
    }

    // Reports land in Error_Logs below this folder, so each test starts its numbering at 0000.
    test::TempDir dir_{true};
};

TEST_F(ErrorReportTest, EveryReportGetsAFileOfItsOwn) {
    fs::path folder = dir_.path() / "Error_Logs";
    EXPECT_EQ(WriteErrorLog("first", false).file, folder / "ErrorLog0000.txt");
    EXPECT_EQ(WriteErrorLog("second", false).file, folder / "ErrorLog0001.txt");
    // This opens a gap below 0001. A counter that only went up would choose 0002 next.
    fs::remove(folder / "ErrorLog0000.txt");
    EXPECT_EQ(WriteErrorLog("third", false).file, folder / "ErrorLog0000.txt");  // smallest free

    // Reports written at the same moment never share a file.
    std::vector<fs::path> files(8);
    // The vector of paths has its full size before the threads start and each thread writes only
    // its own element, so no lock is needed here.
    std::vector<std::thread> threads;
    for (size_t i = 0; i < files.size(); ++i)
        threads.emplace_back([&files, i] { files[i] = WriteErrorLog("crash", false).file; });
    for (auto& t : threads) t.join();
    // std::unique compares neighbours only, so equal paths must first be brought together by
    // sorting.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(std::unique(files.begin(), files.end()), files.end());
    // Two files were left from the first part, 0000 and 0001, and eight threads added one each.
    EXPECT_EQ(platform::list_folder(folder).size(), 10u);

    set_program_profile(ProgramProfile::server);
    // The server prefix has its own numbering: it begins at 0000 although ErrorLog0000.txt exists.
    EXPECT_EQ(WriteErrorLog("server", false).file, folder / "DEDI_ErrorLog0000.txt");
}

TEST_F(ErrorReportTest, TheTenThousandthReportHasFiveDigits) {
    fs::path folder = dir_.path() / "Error_Logs";
    fs::create_directories(folder);
    // Fills 0000 to 9999, so no four-digit name is free. The 4 in %04d is a minimum width, so the
    // same pattern can yield 10000.
    for (int n = 0; n < 10000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "ErrorLog%04d.txt", n);
        platform::OutFile file(folder / name);
    }
    EXPECT_EQ(WriteErrorLog("late", false).file, folder / "ErrorLog10000.txt");
}

TEST_F(ErrorReportTest, TheLastFailingSlotNamesTheError) {
    EXPECT_EQ(WriteErrorLog("given text", false).type, "Unknown");
    // Setting the unnamed slot changes neither type nor text: the text passed by the caller is
    // still the one reported.
    thread_error_texts.set(ErrorSlot::unnamed, "not named by the report");
    EXPECT_EQ(WriteErrorLog("given text", false).text, "given text");
    thread_error_texts.set(ErrorSlot::mouse_thread, "mouse died");
    ErrorReport r = WriteErrorLog("given text", false);
    EXPECT_EQ(r.type, "Mouse thread");
    EXPECT_EQ(r.text, "mouse died");
    // Multiplayer is set before the sound thread, and the mouse slot is still set too, yet
    // multiplayer is reported. The choice depends on the slot and not on the time it was set.
    thread_error_texts.set(ErrorSlot::multiplayer, "peer gone");
    thread_error_texts.set(ErrorSlot::sound_thread, "no device");
    r = WriteErrorLog("given text", false);
    EXPECT_EQ(r.type, "Multiplayer");
    EXPECT_EQ(r.text, "peer gone");
    std::string text = read(r);
    EXPECT_TRUE(has_line(text, "ErrorType              : Multiplayer"));
    EXPECT_TRUE(has_line(text, "ErrorText              : peer gone"));
}

TEST_F(ErrorReportTest, CommandLineMasksTheJoinAddress) {
    struct Case {
        std::vector<std::string> args;
        std::string text;
    };
    // The second argument after /J is the one masked, wherever /J stands, and the mask appears
    // even when that argument is missing: "/J x" gives "/j X X.X.X.X". The switch is written in
    // lower case, the other words in upper case.
    const Case cases[] = {
        {{"/J", "x", "10.0.0.5:3000", "log"}, "/j X X.X.X.X LOG"},
        {{"skip", "/j", "x", "10.0.0.5"}, "SKIP /j X X.X.X.X"},
        {{"/J", "x"}, "/j X X.X.X.X"},
        {{"mod", "MyMod", "#ger"}, "MOD MYMOD #GER"},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(error_report_params_text(c.args), c.text);

    set_program_arguments({"/J", "x", "192.168.1.20", "LOG"});
    std::string text = read(WriteErrorLog("e", false));
    EXPECT_TRUE(has_line(text, "Params                 : /j X X.X.X.X LOG"));
    EXPECT_TRUE(has_line(text, "ParamCount             : 4"));
    EXPECT_EQ(text.find("192.168"), std::string::npos);
}

TEST_F(ErrorReportTest, ReportLines) {
    mod_active = true;
    mod_name = "Big Mod";
    mod_folder_name = "bigmod";
    mod_version_text = "1.5";
    mod_version = 1.5;
    // Sources fill in the facts through the reference they are given. Numbers may come out as
    // words: game state 4 must be written as "Game" and campaign 1 as "Am".
    add_error_report_source([](ErrorReportFacts& f) {
        f.multiplayer = true;
        f.multi_game_state = 4;
        f.multi_def_map_name = "Hills";
    });
    add_error_report_source([](ErrorReportFacts& f) {
        f.mission_number = 15;
        f.mission_campaign = 1;
        f.end_the_mission_allowed = true;
        f.last_title = u"Zo\u00EB";
    });
    std::string text;
    try {
        throw EInOutError("disk full");
    } catch (const std::exception&) {
        text = read(WriteErrorLog("disk full", false));  // while the exception is handled
    }
    // The fixture doesn't reset the mod globals, so they are put back by hand for the tests that
    // follow.
    mod_active = false;
    mod_name.clear();
    mod_folder_name.clear();
    mod_version_text.clear();
    mod_version = 0;

    // With a start position of 0, rfind tests only the very beginning, so this means "starts
    // with".
    EXPECT_EQ(text.rfind("General Info\r\n------------\r\nApplication            : ", 0), 0u);
    for (const char* line :
         {"ModName                : Big Mod", "ModDir                 : bigmod",
          "ModVer                 : 1.5 (1.5)", "Exception              : disk full",
          "Game Info\r\n---------", "Multiplayer            : True",
          "Multi.GameState        : Game", "MultiDef.MapName       : Hills",
          "camp_names[mission_campaign] : Am", "mission_names[mission_number] : 15 ",
          "end_the_mission_allowed : True", "last_title             : Zo\xC3\xAB",
          "Random Stuff\r\n------------", "Windows Info\r\n------------"})
        EXPECT_TRUE(has_line(text, line)) << line;
    // These values differ from machine to machine, so only the labels and their order are checked,
    // with "MB" closing the memory line.
    EXPECT_NE(text.find("\r\nPhysical Memory        : "), std::string::npos);
    EXPECT_NE(text.find("MB\r\nCPU Name               : "), std::string::npos);
    EXPECT_NE(text.find("\r\nCurrent CPU Clock      : "), std::string::npos);

    // Without a mission, neither name line; outside a handler the exception is "None".
    clear_error_report_sources();
    text = read(WriteErrorLog("x", false));
    EXPECT_EQ(text.find("camp_names"), std::string::npos);
    EXPECT_EQ(text.find("mission_names"), std::string::npos);
    EXPECT_TRUE(has_line(text, "Exception              : None"));
    EXPECT_TRUE(has_line(text, "Multi.GameState        : Undef"));

    // The editor's reports leave the multiplayer lines out.
    set_program_profile(ProgramProfile::editor);
    text = read(WriteErrorLog("x", false));
    EXPECT_EQ(text.find("Multi"), std::string::npos);
}

TEST_F(ErrorReportTest, ShowTellsTheUser) {
    std::vector<std::string> boxes;
    platform::set_message_box_hook([&](std::u16string_view text, std::u16string_view caption,
                                       platform::BoxKind) {
        boxes.push_back(platform::utf16_to_utf8(caption) + "|" + platform::utf16_to_utf8(text));
    });
    ErrorReport r = WriteErrorLog("boom", true);
    WriteErrorLog("quiet", false);
    // The hook refers to a local vector, and the ASSERT below may leave the test early, so the
    // hook is removed first.
    platform::set_message_box_hook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error Report|Unknown Error: boom\r\rError Log Created, Details Follow.\r"
                        "Please include \"" + r.file.string() + "\" with your bug report.");

    // A front end (the server) may take the place of the box.
    std::vector<ErrorReport> shown;
    set_error_report_show_hook([&](const ErrorReport& report) { shown.push_back(report); });
    r = WriteErrorLog("boom", true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].file, r.file);
    EXPECT_EQ(shown[0].text, "boom");
}

TEST_F(ErrorReportTest, AFailureToWriteReachesTheCaller) {
    // A plain file takes the name of the report folder, so no report can be created below it.
    platform::write_file_atomic(dir_.path() / "Error_Logs", "a file, not a folder");
    EXPECT_THROW(WriteErrorLog("x", false), EInOutError);
}

TEST_F(ErrorReportTest, SystemVersionRules) {
    using P = TOSInfo::Platform;
    struct Case {
        P platform;
        uint32_t major, minor, type;
        int number;
    };
    // The last input separates systems with equal version numbers: 6.1 with type 1 gives 10, with
    // type 2 gives 11. A pair outside the table, such as 6.3, gives 0, and so does a platform that
    // is neither of the two known ones.
    const Case cases[] = {
        {P::win9x, 4, 0, 0, 1}, {P::win9x, 4, 10, 0, 2}, {P::win9x, 4, 90, 0, 3},
        {P::nt, 4, 0, 1, 4},    {P::nt, 5, 0, 1, 5},     {P::nt, 5, 1, 1, 6},
        {P::nt, 5, 2, 3, 7},    {P::nt, 6, 0, 1, 8},     {P::nt, 6, 0, 3, 9},
        {P::nt, 6, 1, 1, 10},   {P::nt, 6, 1, 2, 11},    {P::nt, 6, 2, 1, 12},
        {P::nt, 6, 2, 3, 13},   {P::nt, 6, 3, 1, 0},     {P::other, 6, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOSInfo::product_number_for(c.platform, c.major, c.minor, c.type), c.number)
            << c.major << "." << c.minor;
    EXPECT_EQ(TOSInfo::ProductName(0), "Unknown OS");
    EXPECT_EQ(TOSInfo::ProductName(11), "Windows Server 2008 R2");
    EXPECT_EQ(TOSInfo::ProductName(99), "Unknown OS");
    // The 9x letters match in either case, but a leading blank spoils the match. On NT the flag
    // adds an "a" to pack 6 of product 4 and leaves product 6 alone.
    EXPECT_EQ(TOSInfo::service_pack_for(P::win9x, 1, "b", false), "OSR2");
    EXPECT_EQ(TOSInfo::service_pack_for(P::win9x, 2, " A", false), "");
    EXPECT_EQ(TOSInfo::service_pack_for(P::win9x, 2, "A", false), "SE");
    EXPECT_EQ(TOSInfo::service_pack_for(P::nt, 4, "service pack 6", true), "Service Pack 6a");
    EXPECT_EQ(TOSInfo::service_pack_for(P::nt, 4, "Service Pack 6", false), "Service Pack 6");
    EXPECT_EQ(TOSInfo::service_pack_for(P::nt, 6, "Service Pack 2", true), "Service Pack 2");
    // This system's facts come from the kernel.
    EXPECT_FALSE(TOSInfo::SystemName().empty());
    EXPECT_EQ(TOSInfo::ProductNumber(), 0);
}

}  // namespace
}  // namespace vnta
