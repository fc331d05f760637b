// The command-line tools as users meet them: partial work is never reported as success, paths are
// taken as given, and any error ends with one line and exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/pak.hpp"
#include "base/pak_test_support.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;
using test::RawEntry;

// Passes the test's own temporary folder, and a config folder inside it, to every run, so one
// test's files are not mixed with another's.
test::ProgramRun run_tool(const test::TempDir& dir, const char* tool, const std::vector<std::string>& args) {
    return test::run_built_program(tool, args, dir.path() / "config", dir.path());
}

// Counts line feeds, not pieces of text: "a\nb" gives 1 and "a" gives 0. An expected count of 1
// therefore also requires the message to end its line.
size_t line_count(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// One rule for every tool: --help prints the usage on stdout and exits 0, --version the name and
// version, and a usage error one line on stderr naming what was wrong, exit 2.
TEST(Tools, HelpVersionAndUsageErrorsFollowOneRule) {
    test::TempDir dir;
    struct Case {
        const char* tool;
        std::vector<std::string> bad;  // a usage error
        const char* what;              // named in its line
    };
    // Each bad call breaks one rule of its tool: an unknown command or switch, too few or too many
    // arguments, or a required choice left out. The last column is matched as a substring, so the
    // wording around it may change freely.
    const Case cases[] = {
        {"vtpak", {"pack", "a"}, "unknown command pack"},
        {"vtpak", {"list"}, "wrong number of arguments for list"},
        {"vtpak", {"build", "--frob", "a", "b"}, "--frob"},
        {"vtexts", {"bin", "a"}, "bin needs a source and an output file"},
        {"vtexts", {}, "a command is required"},
        {"vtwri", {"a"}, "a source and an output file are required"},
        {"vtanim", {"a", "b", "c"}, "a source and an output file are required"},
        {"vtpic", {"paint", "a", "b"}, "unknown command paint"},
        {"vtfont", {}, "a sheet and an output folder are required"},
        {"vtsound", {"a"}, "a list and an output folder are required"},
        {"vtvideo", {"paint"}, "unknown command or wrong number of arguments"},
        {"vtmission", {"map"}, "a command and a mission name are required"},
        {"vtsim", {"--ticks", "5"}, "one of --scenario, --mission and --load is required"},
        {"vtground", {"--bogus"}, "unknown switch --bogus"},  // a mistyped switch makes no folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        test::ProgramRun run = run_tool(dir, c.tool, {"--help"});
        EXPECT_EQ(run.exit_code, 0);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test;
        // the space after the tool's name rules out a longer name.
        EXPECT_EQ(run.out.rfind(std::string("usage: ") + c.tool + " ", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
        run = run_tool(dir, c.tool, {"--version"});
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.out.rfind(std::string(c.tool) + " ", 0), 0u) << run.out;
        EXPECT_EQ(line_count(run.out), 1u) << run.out;
        EXPECT_EQ(run.err, "");
        run = run_tool(dir, c.tool, c.bad);
        // A usage error must leave stdout empty, so that a caller piping the output never takes
        // the message for data.
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(line_count(run.err), 1u) << run.err;
        EXPECT_EQ(run.err.rfind(std::string(c.tool) + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.what), std::string::npos) << run.err;
    }
}

// vtvideo refuses what the players could not show and writes nothing then.
TEST(Vtvideo, FramesAndFontsAreCheckedBeforeWriting) {
    test::TempDir dir;
    dir.write("ok.txt", "AAAAAB\nC\n");
    // The byte 0xE0 lies outside ASCII. It is 224, the same code as the second glyph in font.txt
    // below.
    dir.write("high.txt", "A\xE0\n");
    // The dots form a single line of 126 characters after one row of 8, unlike the fifteen rows of
    // 8 that each glyph in font.txt has.
    dir.write("glyphs.txt", "# a font\nglyph 65\n" + std::string("########\n") + std::string(14 * 9, '.'));
    std::string rows;
    for (int r = 0; r < 15; ++r) rows += "#.#.#.#.\n";
    dir.write("font.txt", "glyph 65\n" + rows + "\nglyph 224\n" + rows);
    const fs::path out = dir.path() / "out";
    test::ProgramRun run = run_tool(dir, "vtvideo", {"frm", out.string(), (dir.path() / "ok.txt").string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::optional<std::string> frm = platform::read_file(out);
    ASSERT_TRUE(frm);
    // One frame of 6 x 2: a run of five A's, B, then C and five blanks as a run.
    const std::string expected_data = std::string("\xFF\x05" "A" "B" "C" "\xFF\x05 ", 8);
    // The offsets skip the 4-byte frame count, then 5 bytes of frame header, to reach width and
    // height as little-endian 16-bit values, 6 and 2. A 4-byte data length follows, so the coded
    // data starts 5 + 4 + 4 = 13 bytes into the frame.
    EXPECT_EQ(frm->substr(4 + 5, 4), std::string("\x06\x00\x02\x00", 4));
    // The expected bytes are written as separate literals because A, B and C are hex digits:
    // joined to "\x05" they would be read as part of the escape. The length 8 counts two runs of
    // three bytes plus the single B and C.
    EXPECT_EQ(frm->substr(4 + 13, expected_data.size()), expected_data);
    // The loop below tests that the output does not exist, so the file from the successful run has
    // to go first.
    fs::remove(out);
    // `frm` takes the output before its sources, `font` the source before the output. none.txt is
    // never written, which covers a missing source.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"frm", out.string(), (dir.path() / "high.txt").string()},
          std::vector<std::string>{"frm", out.string(), (dir.path() / "none.txt").string()},
          std::vector<std::string>{"font", (dir.path() / "font.txt").string(), out.string()},
          std::vector<std::string>{"font", (dir.path() / "glyphs.txt").string(), out.string()}}) {
        run = run_tool(dir, "vtvideo", args);
        EXPECT_EQ(run.exit_code, 2) << args[1];
        EXPECT_FALSE(fs::exists(out)) << args[1];
    }
}

TEST(Vtpak, BuildNamesEverythingItSkippedAndFails) {
    test::TempDir dir;
    const fs::path src = dir.path() / "src";
    dir.write("src/ok.txt", "ok");
    dir.write("src/a^b.txt", "caret");
    dir.write("src/x^y/f.txt", "caret folder");
    dir.write("src/" + std::string(130, 'n'), "long name");
    // A FIFO is neither a regular file nor a folder. If it could not be made, the skip message
    // expected for it would have no cause, so the test stops here.
    ASSERT_EQ(::mkfifo((src / "fifo").c_str(), 0600), 0);
    test::ProgramRun run = run_tool(dir, "vtpak", {"build", src.string(), (dir.path() / "p.vtp").string()});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    // The folder x^y is looked for under its own name, not through the file inside it. With these
    // four left out, ok.txt is the one entry counted below.
    for (const std::string& item : {(src / "a^b.txt").string(), (src / "x^y").string(),
                                    (src / std::string(130, 'n')).string(), (src / "fifo").string()})
        EXPECT_NE(run.err.find("vtpak: skipped " + item + ": "), std::string::npos) << item << "\n" << run.err;
    EXPECT_NE(run.out.find("p.vtp: 1 entries"), std::string::npos) << run.out;

    // A source folder whose path holds "^" packs nothing: a failure, not "0 entries" and success.
    dir.write("in^side/a.txt", "a");
    run = run_tool(dir, "vtpak", {"build", (dir.path() / "in^side").string(), (dir.path() / "q.vtp").string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("skipped " + (dir.path() / "in^side").string()), std::string::npos) << run.err;

    // A clean folder: success.
    fs::remove_all(src);
    // Writes into src again after its removal, so ok.txt is now all it holds and stderr must stay
    // empty.
    dir.write("src/ok.txt", "ok");
    run = run_tool(dir, "vtpak", {"build", src.string(), (dir.path() / "p.vtp").string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // A pak that cannot be created: no one to ask, the build is abandoned and fails.
    dir.write("file", "not a folder");
    // "file" is a regular file, so no path below it can be created.
    run = run_tool(dir, "vtpak", {"build", src.string(), (dir.path() / "file" / "p.vtp").string()});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_NE(run.err.find("building " + (dir.path() / "file" / "p.vtp").string() + " failed"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos);
}

TEST(Vtpak, PathsAreTakenAsGivenWhenTheyExist) {
    test::TempDir dir;
    // The same bytes are stored under two names, so any difference in the results comes from how
    // the path is resolved.
    const std::string pak = test::raw_pak({{"a.txt", "alpha"}});
    dir.write("plain.pak", pak);
    dir.write("named.vtp", pak);
    dir.write("junk", "not a pak at all, not a pak at all");
    struct Case {
        std::string path;
        int code;
        std::string out, err;
    };
    // An existing path is opened as it stands, so junk is reported under its own name. "named"
    // does not exist and resolves to named.vtp; for "none" neither exists, and the message names
    // the path with the suffix added.
    const Case cases[] = {
        {(dir.path() / "plain.pak").string(), 0, "a.txt\tstored\t5\n", ""},
        {(dir.path() / "named.vtp").string(), 0, "a.txt\tstored\t5\n", ""},
        {(dir.path() / "named").string(), 0, "a.txt\tstored\t5\n", ""},  // ".vtp" added when absent
        {(dir.path() / "junk").string(), 2, "", "File " + (dir.path() / "junk").string() + " has corrupted header."},
        {(dir.path() / "none").string(), 2, "", "File not found: " + (dir.path() / "none.vtp").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::ProgramRun run = run_tool(dir, "vtpak", {"list", c.path});
        EXPECT_EQ(run.exit_code, c.code) << run.err;
        EXPECT_EQ(run.out, c.out);
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
            EXPECT_EQ(line_count(run.err), 1u) << run.err;
        }
    }
    test::ProgramRun run = run_tool(dir, "vtpak", {"extract", (dir.path() / "plain.pak").string(), "a.txt",
                                                   (dir.path() / "a.out").string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(platform::read_file(dir.path() / "a.out").value_or(""), "alpha");
}

TEST(Vtpak, ExtractAllWritesEveryEntryItCanAndNamesTheRest) {
    test::TempDir dir;
    // The entry is marked as compressed with an unpacked size of 100, but its bytes are plain
    // text, so unpacking must fail.
    RawEntry damaged{"b_damaged.txt", "this is no zlib stream"};
    damaged.kind = pak_kind_compressed;
    damaged.file_size = 100;
    // Good entries stand before and after the two bad ones, so last.txt proves that the run goes
    // on after a failure. Its backslash must become a folder level on disk.
    dir.write("p.vtp", test::raw_pak({{"a.txt", "first"},
                                      damaged,
                                      {"c_blocked.txt", "no place to go"},
                                      {"d\\last.txt", "last"}}));
    const fs::path out = dir.path() / "out";
    // The inner folder keeps c_blocked.txt from being empty, so a plain remove could not clear the
    // way either.
    fs::create_directories(out / "c_blocked.txt" / "sub");  // a folder where the file would go
    test::ProgramRun run = run_tool(dir, "vtpak", {"extract-all", (dir.path() / "p.vtp").string(), out.string()});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(platform::read_file(out / "a.txt").value_or(""), "first");
    EXPECT_EQ(platform::read_file(out / "d" / "last.txt").value_or(""), "last");
    EXPECT_NE(run.err.find("vtpak: b_damaged.txt: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("vtpak: c_blocked.txt: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("2 of 4 entries not extracted"), std::string::npos) << run.err;
}

TEST(Vtexts, TextNumbersAreBoundedAndErrorsEndWithOneLine) {
    test::TempDir dir;
    struct Case {
        std::string source;
        int code;
        std::string err;
    };
    const std::string src = (dir.path() / "t.txt").string();
    // Nine digits are read as a number and refused as too high, while ten digits are not accepted
    // as a text number at all. The number after the path is the line at fault. Gaps are allowed:
    // texts 1 and 3 count as 2 texts, numbered up to 3.
    const Case cases[] = {
        {"1=one\n999999999=far\n", 2, src + ":2: text numbers end at "},
        {"1=one\n1000000000=x\n", 2, src + ":2: expected a text number"},
        {"0=zero\n", 2, src + ":1: text numbers start at 1"},
        {"1=one\n3=three\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        dir.write("t.txt", c.source);
        // Clears what an earlier case may have left, so the check at the end speaks for this case
        // alone; removing an absent file is no error.
        fs::remove(dir.path() / "t.bin");
        test::ProgramRun run = run_tool(dir, "vtexts", {"bin", src, (dir.path() / "t.bin").string()});
        EXPECT_EQ(run.exit_code, c.code) << run.err;
        if (c.code == 0) {
            EXPECT_NE(run.out.find("2 texts, numbers up to 3"), std::string::npos) << run.out;
            continue;
        }
        EXPECT_NE(run.err.find("vtexts: " + c.err), std::string::npos) << run.err;
        EXPECT_EQ(line_count(run.err), 1u) << run.err;
        EXPECT_FALSE(fs::exists(dir.path() / "t.bin"));
    }
}

}  // namespace
}  // namespace vnta
