/*
 * Checks small base services: checksums, UTF-16 text and folder search, key-based text shifting,
 * heap figures, the program version and the clipboard. Most cases pass plain values in and compare
 * the results. The file cases build a temporary folder first. The version case also moves the
 * current folder of the whole process and rewrites the global program_version, so it has to put
 * both back before it ends.
 */
#include <gtest/gtest.h>

#include "base/crc32.hpp"
#include "base/descrambler.hpp"
#include "base/services.hpp"
#include "base/wide_text.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

TEST(Crc32, KnownValuesAndFiles) {
    EXPECT_EQ(crc32_of("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32_of("abc"), 0x352441C2u);
    // crc32_update carries the raw register: the caller starts it at all ones and inverts the end
    // result. Feeding "a" and then "bc" must equal one pass over "abc".
    EXPECT_EQ(~crc32_update(crc32_update(0xFFFFFFFFu, "abc", 1), "bc", 2), 0x352441C2u);

    test::TempDir dir;
    // The 7 is a marker. An empty file succeeds and overwrites it with 0, while a missing file
    // returns false and must leave it alone.
    uint32_t value = 7;
    EXPECT_TRUE(file_crc32(dir.write("abc.txt", "abc"), value));
    EXPECT_EQ(value, 0x352441C2u);
    EXPECT_TRUE(file_crc32(dir.write("empty", ""), value));
    EXPECT_EQ(value, 0u);
    value = 7;
    EXPECT_FALSE(file_crc32(dir.path() / "missing", value));
    EXPECT_EQ(value, 7u);
}

TEST(WideText, TrimUpperReplace) {
    EXPECT_EQ(wide_trim(u" \t\x01\r\n "), u"");
    EXPECT_EQ(wide_trim(u"  a b \n"), u"a b");
    EXPECT_EQ(wide_trim_left(u"  a "), u"a ");
    EXPECT_EQ(wide_trim_right(u"  a "), u"  a");
    EXPECT_EQ(wide_upper_case(u"abc\u010D\u00E9\u044F1"), u"ABC\u010C\u00C9\u042F1");

    // With whole set, a match needs a word boundary on both sides: in "a-b ab" the first "a"
    // stands between the start and '-', but the last one runs on into "b" and stays. Without
    // replace_all only the first match changes, so "aaa" gives "baa".
    struct Case {
        std::u16string text, old_text, new_text;
        bool whole;
        uint32_t flags;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"a-b ab", u"a", u"x", true, replace_all, u"x-b ab"},
        {u"a-b ab", u"a", u"x", false, replace_all, u"x-b xb"},
        {u"aaa", u"a", u"b", false, 0, u"baa"},
        {u"Hello hello", u"HELLO", u"x", false, replace_all | replace_ignore_case, u"x x"},
        {u"Hello hello", u"HELLO", u"x", false, replace_all, u"Hello hello"},
        {u"text", u"", u"x", false, replace_all, u"text"},   // empty search text: unchanged
        {u"cat.cat", u"cat", u"dog", true, replace_all, u"dog.dog"},
        {u"", u"a", u"b", false, replace_all, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wide_replace(c.text, c.old_text, c.new_text, c.whole, c.flags), c.expected);
}

TEST(WideText, FolderSearch) {
    test::TempDir dir(true);
    dir.write("Saves/b.sav", "12345");
    dir.write("Saves/A.SAV", "1");
    dir.write("Saves/.hidden.sav", "1");
    dir.write("Saves/other.txt", "1");
    std::filesystem::create_directories(dir.path() / "Saves" / "sub.sav");
    FindSearchW search;
    FindItemW item;
    std::vector<std::u16string> names;
    // With attributes 0 the search passes over the hidden file and the folder sub.sav. The names
    // come in order without regard to case, and the pattern matches "Saves" and ".SAV" the same
    // way.
    for (bool ok = find_first_w(search, u"saves\\*.sav", 0, item); ok; ok = find_next_w(search, item))
        names.push_back(item.name);
    find_close_w(search);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A.SAV", u"b.sav"}));
    // attr_directory adds folders to the results and does not restrict them to folders, so a plain
    // file is still found.
    ASSERT_TRUE(find_first_w(search, u"saves\\B.SAV", platform::attr_directory, item));
    EXPECT_EQ(item.size, 5u);
    EXPECT_NE(item.date_time, 0u);
    names.clear();
    for (bool ok = find_first_w(search, u"saves\\*.sav", platform::attr_directory | platform::attr_hidden, item);
         ok; ok = find_next_w(search, item))
        names.push_back(item.name);
    // The two plain files, the hidden one and the folder; other.txt still fails the pattern.
    EXPECT_EQ(names.size(), 4u);
}

TEST(Descrambler, ShiftsWithinPrintableRange) {
    TENDE one;
    one.AddKey("1", false);
    // Key "1" shifts by one within the codes 32 to 126, and the ends wrap: 32 - 1 becomes 126
    // here, and 126 + 1 becomes 32 below.
    EXPECT_EQ(one.Descramble(" "), "~");
    EXPECT_EQ(one.Scramble("~"), " ");

    TENDE two;
    two.AddKey("123", false);
    two.AddKey("97", true);
    const std::string text = "http://example.invalid/list?x=1 ~!";
    EXPECT_EQ(two.Descramble(two.Scramble(text)), text);
    EXPECT_NE(two.Scramble(text), text);
    two.Clear();
    EXPECT_EQ(two.Descramble(text), text);
}

TEST(Services, HeapTextAndHelpers) {
    // The last figure is the difference without its sign: 1234567 - 2345678 prints as 1111.111. Up
    // to seven digits it gets a single dot before the last three; from 10.000.000 on it is grouped
    // in threes like the totals.
    EXPECT_EQ(TM::status_text(1234567, 2345678),
              "TotAlloc: 1.234.567  HeapSize: 2.345.678 (TA-HS= 1111.111)");
    EXPECT_EQ(TM::status_text(100, 1100), "TotAlloc: 100  HeapSize: 1.100 (TA-HS= 1.000)");
    EXPECT_EQ(TM::status_text(0, 1000000), "TotAlloc: 0  HeapSize: 1.000.000 (TA-HS= 1000.000)");
    EXPECT_EQ(TM::status_text(0, 10000000), "TotAlloc: 0  HeapSize: 10.000.000 (TA-HS= 10.000.000)");
    EXPECT_NE(TM().HeapStatusText().find("TotAlloc: "), std::string::npos);
    EXPECT_TRUE(text_starts_with("abc", "ABCdef"));
    EXPECT_FALSE(text_starts_with("abcd", "abc"));
    EXPECT_EQ(clear_bits(0xFF, 0x0F), 0xF0);
    EXPECT_EQ(min3_int(3, -1, 2), -1);
    EXPECT_EQ(max3_int(3, -1, 2), 3);
}

TEST(Services, VersionWithoutLauncher) {
    init_version_string();
    EXPECT_FALSE(program_version.empty());
    EXPECT_EQ(program_version.find("(Steam)"), std::string::npos);
    // The launcher three folders above the current folder is found; one folder up is not enough.
    test::TempDir dir;
    // Kept because the current folder belongs to the process, and later tests would inherit the
    // change.
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(dir.path() / "a" / "b" / "c");
    dir.write("Steam.exe", "");
    std::filesystem::current_path(dir.path() / "a" / "b");
    init_version_string();
    EXPECT_EQ(program_version.find("(Steam)"), std::string::npos);
    std::filesystem::current_path(dir.path() / "a" / "b" / "c");
    init_version_string();
    std::filesystem::current_path(previous);
    EXPECT_EQ(program_version, exe_file_version() + " (Steam)");
    // Computed again from the restored folder, so that the launcher suffix does not stay in the
    // global.
    init_version_string();
    EXPECT_EQ(program_version.find("(Steam)"), std::string::npos);

    TUniClipboard clip;
    clip.SetText(u"wide \u010C");
    EXPECT_EQ(clip.GetText(), u"wide \u010C");
}

}  // namespace
}  // namespace vnta
