/*
 * Checks path and file helpers, text conversion, thread events, message boxes and the program
 * folder switch by comparing results with fixed expectations. The tests work on real files,
 * threads and the process's stderr. Those that touch the disk mostly build a temporary folder
 * first, then look up, read or list what they put there. Name rules and wildcards are run from
 * tables of cases. The program folder is shared by the whole process, so the last test saves it
 * and puts it back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "platform/threads.hpp"
#include "support/temp_dir.hpp"

namespace vnta::platform {
namespace {

TEST(Paths, PlainRelativeNames) {
    struct Case {
        const char* name;
        bool plain;
    };
    // Dots inside a component are harmless, as in "a..b", but a component that is just ".." is
    // refused, even in "a\..\b", which would stay inside the folder. Leading separators and drive
    // letters are refused too.
    const Case cases[] = {
        {"Missions\\m1\\map.bin", true}, {"mods/x/mod.ini", true}, {"a..b", true},
        {"", false},  {"\\abs", false}, {"/abs", false}, {"C:\\x", false}, {"c:x", false},
        {"..", false}, {"a\\..\\b", false}, {"a/../../b", false}, {".", false}, {"a\\.\\..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_plain_relative_name(c.name), c.plain) << c.name;
    EXPECT_THROW(require_plain_relative_name("..\\etc", "mod name"), EPathError);
    EXPECT_NO_THROW(require_plain_relative_name("Lunar", "mod name"));
    // The length of 3 keeps the zero byte inside the name; a plain literal would end after "a".
    EXPECT_THROW(require_plain_relative_name(std::string("a\0b", 3), "x"), EPathError);
}

TEST(Paths, CaseInsensitiveResolution) {
    test::TempDir dir;
    dir.write("Data/GameInit/Sides.txt", "x");
    EXPECT_EQ(resolve_path(dir.path(), "data\\gameinit\\SIDES.TXT"), dir.path() / "Data/GameInit/Sides.txt");
    // Both kinds of slash are accepted, and separators at either end are ignored.
    EXPECT_EQ(resolve_path(dir.path(), "\\DATA/gameinit/"), dir.path() / "Data/GameInit");
    // Missing components keep the case given, below the existing ones.
    EXPECT_EQ(resolve_path(dir.path(), "data\\New\\File.txt"), dir.path() / "Data/New/File.txt");
    // A folder created after a lookup is found (the listing cache follows changes).
    dir.write("Data/Late/x.txt", "1");
    EXPECT_EQ(resolve_path(dir.path(), "DATA\\LATE\\X.TXT"), dir.path() / "Data/Late/x.txt");
    EXPECT_EQ(split_data_name("\\a\\\\b/./c\\"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(data_name_file("a\\b\\c.txt"), "c.txt");
    // The folder part keeps its last backslash, so "a\b\" followed by "c.txt" gives the full name
    // again.
    EXPECT_EQ(data_name_folder("a\\b\\c.txt"), "a\\b\\");
}

TEST(Paths, DotDotStepsUpOneFolderEach) {
    test::TempDir dir;
    dir.write("Data/x.txt", "x");
    const fs::path base = dir.path() / "Data";
    fs::path with_separator = base;
    with_separator += "/";  // a loose folder as the paks keep it
    for (const fs::path& b : {base, with_separator}) {
        // For "Data/" the standard parent_path() gives "Data", not the folder above. A plain step
        // up would therefore fall one folder short for the base with a separator.
        EXPECT_EQ(resolve_path(b, "..\\y.txt"), dir.path() / "y.txt") << b;
        EXPECT_EQ(resolve_path(b, "..\\..\\z.txt"), dir.path().parent_path() / "z.txt") << b;
        // The folder "a" does not exist, yet ".." still cancels it.
        EXPECT_EQ(resolve_path(b, "a\\..\\x.txt"), base / "x.txt") << b;
    }
}

TEST(Files, AtomicWriteListingAndWildcards) {
    test::TempDir dir;
    auto p = dir.path() / "x" / "y.bin";
    // The folder x does not exist yet, so the first write has to create it; the second must
    // replace the content.
    write_file_atomic(p, "one");
    write_file_atomic(p, "two");
    EXPECT_EQ(*read_file(p), "two");
    EXPECT_FALSE(read_file(dir.path() / "none"));
    // A folder gives an empty result like a missing file, whereas devices and FIFOs throw.
    EXPECT_FALSE(read_file(dir.path() / "x"));  // a folder
    dir.write("x/b", "");
    dir.write("x/A", "");
    dir.write("x/a", "");
    std::vector<std::string> names;
    for (const auto& e : list_folder(dir.path() / "x")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "y.bin"}));  // byte order, no temp left
    EXPECT_TRUE(list_folder(dir.path() / "missing").empty());

    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "noext", true}, {"*.sav", "A.SAV", true}, {"*.sav", "a.savx", false},
        {"a?c", "abc", true},   {"a?c", "ac", false},     {"*b*", "abc", true},
        {"a*c*e", "abcde", true}, {"", "", true},        {"x", "", false},
    };
    // The cases show that "*.*" also takes names without a dot, "?" needs exactly one character
    // and case is ignored.
    for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    // 2000-01-02 03:04:06 local time.
    std::tm tm{};
    tm.tm_year = 100, tm.tm_mon = 0, tm.tm_mday = 2, tm.tm_hour = 3, tm.tm_min = 4, tm.tm_sec = 6;
    // -1 lets mktime work out whether daylight saving time applies.
    tm.tm_isdst = -1;
    // The date fills the high word with years since 1980, month and day: 20, 1, 2. The low word
    // holds hour, minute and half the seconds, so 6 seconds become 3.
    EXPECT_EQ(dos_date_time(std::mktime(&tm)), ((20u << 9 | 1u << 5 | 2u) << 16) | (3u << 11 | 4u << 5 | 3u));
}

TEST(Files, ReadsOnlyRegularFiles) {
    // A device or a FIFO is no data file: reading it must neither hang nor grow without end.
    ASSERT_THROW(read_file("/dev/null"), EInOutError);
    test::TempDir dir;
    const fs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(read_file(fifo), EInOutError);
}

TEST(TextEncoding, RoundTripsAndInvalidInput) {
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8, and the last one is a surrogate pair
    // in UTF-16.
    const std::u16string wide = u"a\u010C\u20AC\U0001F600";
    EXPECT_EQ(utf8_to_utf16(utf16_to_utf8(wide)), wide);
    EXPECT_EQ(utf16_to_utf8(u"\u010C"), "\xC4\x8C");
    // Each refused byte gets its own replacement character, so two bytes give two.
    EXPECT_EQ(utf8_to_utf16("a\xC0\x80z"), u"a\uFFFD\uFFFDz");   // overlong form refused
    EXPECT_EQ(utf8_to_utf16("\xE2\x82"), u"\uFFFD\uFFFD");      // truncated sequence
    // A surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(utf16_to_utf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(ansi_to_wide("\xE9"), u"\u00E9");
    // A character that has no ANSI byte turns into a question mark.
    EXPECT_EQ(wide_to_ansi(u"\u00E9\u010C"), "\xE9?");
}

TEST(Threads, EventWaitsAndWakes) {
    Event e;
    EXPECT_FALSE(e.wait(10));
    std::thread t([&] { e.set(); });
    EXPECT_TRUE(e.wait(5000));
    t.join();
    EXPECT_TRUE(e.wait(0));  // manual reset: stays set
    e.reset();
    EXPECT_FALSE(e.is_set());
    uint32_t main_id = current_thread_id(), other_id = 0;
    // The join comes before other_id is read, so the variable needs no lock.
    std::thread([&] { other_id = current_thread_id(); }).join();
    EXPECT_NE(main_id, other_id);
    EXPECT_EQ(main_id, current_thread_id());
}

TEST(Dialogs, HeadlessBoxesBreakLinesForATerminal) {
    // Without hooks the boxes go to stderr: the texts' CR LF and lone CR become LF.
    testing::internal::CaptureStderr();
    show_message_box(u"first\r\nsecond\rthird\n", u"Cap\rtion", BoxKind::warning);
    ask_query(u"Unable\r\nto go on", u"Problem", {u"Abort", u"Retry"}, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find('\r'), std::string::npos) << err;
    // CR LF must give one line break, not two, or this text would not be found.
    EXPECT_NE(err.find("first\nsecond\nthird\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Cap\ntion"), std::string::npos) << err;
    // The 1 passed as the last argument comes back as the answer.
    EXPECT_NE(err.find("Unable\nto go on (answered 1)"), std::string::npos) << err;
}

TEST(ProgramDir, SwitchIsTakenOut) {
    auto saved = program_dir();
    std::vector<std::string> args{"LOG", "--program-dir", "/tmp/x", "SKIP"};
    std::string error;
    EXPECT_TRUE(take_program_dir_switch(args, error));
    EXPECT_EQ(program_dir(), "/tmp/x");
    // Both the switch and its value leave the list, and the other arguments keep their order.
    EXPECT_EQ(args, (std::vector<std::string>{"LOG", "SKIP"}));
    args = {"--program-dir"};
    EXPECT_FALSE(take_program_dir_switch(args, error));
    EXPECT_FALSE(error.empty());
    // The spellings with a space and with "=" count as the same switch.
    args = {"--program-dir", "/tmp/y", "LOG", "--program-dir=/tmp/z"};
    EXPECT_FALSE(take_program_dir_switch(args, error));
    EXPECT_EQ(error, "--program-dir is given twice");
    EXPECT_EQ(program_dir(), "/tmp/x");  // neither of the two is taken
    // The EXPECT checks above do not leave the test, so the old folder is restored even after one
    // fails.
    set_program_dir(saved);
}

}  // namespace
}  // namespace vnta::platform
