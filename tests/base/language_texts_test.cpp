/*
 * These tests cover the game's text system: the binary texts file, the override files, format
 * templates, replacement words, the text dump and the wide-string list. Most build a file image in
 * memory or in a temporary program folder, load it and ask for texts by number, counting from one.
 * Loaded texts, overrides, variant words and language folders are process-wide, so the
 * LanguageTexts fixture resets them around each test. It also replaces program exit, message box
 * and question with hooks, which lets a fatal path be observed without ending the process.
 */
#include "base/language_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "base/language_state.hpp"
#include "base/log_channels.hpp"
#include "base/unicode_string_list.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// Thrown by the exit hook in place of ending the process. It unwinds out of the loading code, so
// nothing after the exit call runs, and it carries the code to the test.
struct Exited {
    int code;
};

// A UTF-16 LE file image with its byte-order mark.
std::string utf16_file(std::u16string_view text) {
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : text) append_u16le(bytes, static_cast<uint16_t>(c));
    return bytes;
}

// By default the image has the version the program expects, so loading asks no question. The end
// entry is an extra offset after the last text's own, telling where that text ends.
std::string texts_file(std::vector<std::u16string> texts, std::string_view version = ident_list_version,
                       bool store_end_entry = true) {
    return build_texts_bin(version, texts, store_end_entry);
}

// Two campaigns for lang_campaign_hook: 3 turns the word replacement on, 1 leaves the texts alone.
int32_t campaign_3() { return 3; }
int32_t campaign_1() { return 1; }

// A program folder with the data, and the process-wide text state reset around each test.
class LanguageTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook must be saved before reset_state sets it to null, or TearDown would have
        // nothing to restore.
        saved_hook_ = lang_campaign_hook;
        reset_state();
        platform::set_exit_hook([](int code) { throw Exited{code}; });
        platform::set_message_box_hook([this](std::u16string_view text, std::u16string_view caption,
                                              platform::BoxKind) {
            box_text_ = text;
            box_caption_ = caption;
        });
        // The value returned is an index into the answers: 0 is "Yes" and 1 is "No". A test sets
        // query_answer_ before it loads.
        platform::set_query_hook([this](std::u16string_view text, std::u16string_view caption,
                                        const std::vector<std::u16string>& answers, int) {
            query_text_ = text;
            query_caption_ = caption;
            query_answers_ = answers;
            return query_answer_;
        });
    }
    void TearDown() override {
        // The hooks refer to this fixture object, so they are removed before it is destroyed.
        platform::set_exit_hook(nullptr);
        platform::set_message_box_hook(nullptr);
        platform::set_query_hook(nullptr);
        reset_state();
        lang_campaign_hook = saved_hook_;
    }
    static void reset_state() {
        texts_bin = TextsBin();
        lang_overrides.items.clear();
        set_variant_words(u"", u"");
        lang_campaign_hook = nullptr;
        language_folder.clear();
        fallback_language_folder.clear();
    }
    // Runs load_texts_bin; returns the exit code, or -1 when it returned.
    int load() {
        try {
            load_texts_bin();
        } catch (const Exited& e) {
            return e.code;
        }
        // Differs from both exit codes the tests expect, 2 and 87, so a normal return can't be
        // taken for an exit.
        return -1;
    }

    test::TempDir dir_{true};
    campaign_hook_fn saved_hook_ = nullptr;
    std::u16string box_text_, box_caption_, query_text_, query_caption_;
    std::vector<std::u16string> query_answers_;
    int query_answer_ = 0;
};

// ---- the file format ----

TEST(TextsBinFormat, ReadsWhatTheEncoderWritesWithOrWithoutTheEndEntry) {
    // The markers * and ~ come back unchanged: the reader keeps the stored text, and the
    // replacement happens only in get_lang_text.
    const std::vector<std::u16string> texts{u"One", u"", u"Three*~", u"\u0416\u00E9"};
    for (bool end_entry : {true, false}) {
        TextsBin bin(build_texts_bin("V1", texts, end_entry));
        EXPECT_EQ(bin.version(), "V1");
        ASSERT_EQ(bin.count(), 4);
        for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(bin.text(n), texts[size_t(n - 1)]) << n << " " << end_entry;
        // Numbers just outside 1 to 4 give an empty text and raise nothing.
        EXPECT_EQ(bin.text(0), u"");
        EXPECT_EQ(bin.text(5), u"");
    }
    // No texts at all.
    EXPECT_EQ(TextsBin(build_texts_bin("V", {}, true)).count(), 0);
    EXPECT_EQ(TextsBin(build_texts_bin("V", {}, false)).count(), 0);
}

TEST(TextsBinFormat, OddByteIsDroppedAndEmptyVersionLengthReadsAsOne) {
    // Header: L = 0 (read as 1), version "X", C = 1, entry 0, then "AB" plus an odd byte.
    std::string image;
    append_u16le(image, 0);
    image += 'X';
    append_u32le(image, 1);
    // Offsets count from the start of the file: 2 bytes of length, 1 of version, 4 of count and 4
    // for this entry make 11. The text is then the two units at 11 to 14, and the single byte at
    // 15 cannot form another.
    append_u32le(image, 11);
    append_u16le(image, u'A');
    append_u16le(image, u'B');
    image += '\x01';
    TextsBin bin(image);
    EXPECT_EQ(bin.version(), "X");
    EXPECT_EQ(bin.text(1), u"AB");
}

TEST(TextsBinFormat, DamagedImagesAreRefused) {
    const std::string good = texts_file({u"alpha", u"beta", u"gamma"});
    // Where the offset table begins: after the length word, the version and the count. Entry n is
    // at table + 4 * n, so table + 12 is the end entry of these three texts.
    const size_t table = 2 + ident_list_version.size() + 4;
    // Changes one number in a fresh copy, so each case has exactly one thing wrong.
    auto with_u32 = [&](size_t at, uint32_t value) {
        std::string s = good;
        store_u32le(s.data() + at, value);
        return s;
    };
    const uint32_t entry0 = load_u32le(good.data() + table);
    struct Case {
        const char* what;
        std::string image;
    };
    // The table may have three or four entries, so a first text at entry0 - 4 could still pass as
    // a file without an end entry. Six bytes back falls inside the table either way.
    const std::vector<Case> cases{
        {"one byte", good.substr(0, 1)},
        {"version longer than the file", good.substr(0, 10)},
        {"no count", good.substr(0, 2 + ident_list_version.size() + 2)},
        {"negative count", with_u32(table - 4, 0xFFFFFFFF)},
        {"count far beyond the file", with_u32(table - 4, 0x7FFFFFFF)},
        {"first text inside the table", with_u32(table, entry0 - 6)},
        {"first text inside the header", with_u32(table, 3)},
        {"offset going backwards", with_u32(table + 8, entry0)},
        {"offset past the end", with_u32(table + 4, 0xFFFFFF00)},
        {"end entry past the end", with_u32(table + 12, uint32_t(good.size() + 2))},
        {"end entry before the last text", with_u32(table + 12, load_u32le(good.data() + table + 8) - 2)},
    };
    for (const Case& c : cases) EXPECT_THROW(TextsBin{c.image}, ETextsBinError) << c.what;
    // Every truncation of a file that stores the end of its last text is refused.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_THROW(TextsBin{good.substr(0, n)}, ETextsBinError) << n;
}

TEST(TextsBinFormat, EncoderRefusesVersionsItCannotStore) {
    // A stored length of 0 would be read back as 1, and 70000 does not fit the 16-bit length, so
    // neither version could be read again.
    EXPECT_THROW(build_texts_bin("", {}), Exception);
    EXPECT_THROW(build_texts_bin(std::string(70000, 'V'), {}), Exception);
}

// ---- loading ----

TEST_F(LanguageTexts, LoadsTextsReplacesMarkersAndAppliesOverrides) {
    dir_.write("Texts/texts.bin", texts_file({u"Plain", u"Bar*and~break", u"Replaced", u"Kept"}));
    // The name is in capitals here and in mixed case in other tests, and both are found. The part
    // in braces is a comment and gives no entry.
    dir_.write("Texts/LANGENG.WRI", utf16_file(u"{overrides}\r\n3=New   *text\r\n7=Beyond the file\r\n"));
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(texts_bin.count(), 4);
    EXPECT_EQ(get_lang_text(1), u"Plain");
    // In a fetched text * becomes | and ~ becomes a carriage return.
    EXPECT_EQ(get_lang_text(2), u"Bar|and\rbreak");
    EXPECT_EQ(get_lang_text(3), u"New |text");  // unquoted words are joined by one blank
    // Passing false goes past the overrides to the stored text.
    EXPECT_EQ(get_lang_text(3, false), u"Replaced");
    EXPECT_EQ(get_lang_text(7), u"Beyond the file");  // an override above C is returned
    EXPECT_EQ(get_lang_text(7, false), u"");
    EXPECT_EQ(get_lang_text(0), u"");
    EXPECT_EQ(get_lang_text(-1), u"");
    EXPECT_TRUE(query_text_.empty());  // the version matched
}

TEST_F(LanguageTexts, LanguageFolderChoosesTheVariantsAndTheOverrideFile) {
    dir_.write("Texts/texts.bin", texts_file({u"English"}));
    dir_.write("Texts/#GER/texts.bin", texts_file({u"Deutsch", u"Zwei"}));
    // Only text 2 is overridden, and with German chosen the English override file must have no
    // effect on text 1.
    dir_.write("Texts/#GER/LangGER.wri", utf16_file(u"2=Override\r"));
    dir_.write("Texts/LangENG.wri", utf16_file(u"1=English override\r"));
    language_folder = "#GER";
    EXPECT_EQ(lang_code(), "GER");
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(get_lang_text(1), u"Deutsch");
    EXPECT_EQ(get_lang_text(2), u"Override");

    // A language without its own texts falls back to the installed one.
    language_folder = "#POL";
    fallback_language_folder = "#GER";
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(get_lang_text(1), u"Deutsch");
    // The override file follows the chosen language and not the fallback. The German entries of
    // the previous load are gone as well, so each load starts from an empty list.
    EXPECT_EQ(lang_overrides.count(), 0);  // there is no LangPOL.wri

    // A language code from a setting that would leave the data is not used as a folder.
    language_folder = "#../..";
    fallback_language_folder.clear();
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(get_lang_text(1), u"English");
    // An English override file is present but not used: its name is built from the language
    // setting, which is not ENG here.
    EXPECT_EQ(lang_overrides.count(), 0);
}

TEST_F(LanguageTexts, MissingOrDamagedTextsEndTheProgramWithABox) {
    // No texts file has been written yet, so this is the missing-file case.
    EXPECT_EQ(load(), fatal_error_exit_code);
    EXPECT_EQ(box_caption_, u"Fatal error");
    EXPECT_EQ(box_text_, u"Cannot open \"Texts\\texts.bin\"");

    std::string damaged = texts_file({u"one", u"two"});
    // Skips the length, the version, the count and entry 0 to reach the offset of the second text,
    // and points it far beyond the file.
    store_u32le(damaged.data() + 2 + ident_list_version.size() + 4 + 4, 0x7FFFFFF0);
    dir_.write("Texts/texts.bin", damaged);
    EXPECT_EQ(load(), fatal_error_exit_code);
    EXPECT_EQ(box_text_, u"File \"Texts\\texts.bin\" is corrupted.");
    EXPECT_EQ(texts_bin.count(), 0);  // nothing of the damaged file was taken
}

TEST_F(LanguageTexts, VersionMismatchAsksAndANoEndsWithExitCode87) {
    dir_.write("Texts/texts.bin", texts_file({u"old"}, "30E2100E8AD3FA87"));
    // Answer 1 is "No", so the load ends the program instead of using the older file.
    query_answer_ = 1;
    EXPECT_EQ(load(), version_declined_exit_code);
    EXPECT_EQ(query_caption_, u"Warning");
    EXPECT_EQ(query_answers_, (std::vector<std::u16string>{u"Yes", u"No"}));
    EXPECT_EQ(query_text_,
              u"Ident list contained in TEXTS.BIN is OLDER than ident list contained in your EXE. \r"
              u"Please rebuild TEXTS.BIN. \r\rContinue running ?");

    dir_.write("Texts/texts.bin", texts_file({u"new"}, "50E2100E8AD3FA87"));
    // Answer 0 is "Yes": the load goes on, and the newer file is used although its version
    // differs.
    query_answer_ = 0;
    EXPECT_EQ(load(), -1);
    EXPECT_EQ(query_text_,
              u"Ident list contained in TEXTS.BIN is newer than ident list contained in your EXE. "
              u"Please recompile your EXE. Continue running ?");
    EXPECT_EQ(get_lang_text(1), u"new");
}

// ---- overrides ----

TEST(LangOverrides, EntriesAreBuiltFromWords) {
    struct Case {
        std::u16string file;
        std::vector<std::pair<int32_t, std::u16string>> expected;
    };
    // The file is cut into words at blanks, tabs and line ends, and a word with '=' opens an entry
    // that the following words extend. In "1=x y=z" the word "y=z" closes entry 1 and is then
    // dropped, because y is no number. Signs are accepted, while 99999999999 is dropped because it
    // does not fit 32 bits. Quotes keep the double blank inside them.
    const std::vector<Case> cases{
        {u"12=New text", {{12, u"New text"}}},
        {u"5=", {{5, u""}}},
        {u"1=a   b\t\tc\r\n2=d", {{1, u"a b c"}, {2, u"d"}}},
        {u"12 = text", {}},                              // "12" has no '=', "= text" has no number
        {u"1=x y=z", {{1, u"x"}}},                      // a word with '=' starts a new entry
        {u"1=\"quoted  words\" more {comment} end", {{1, u"quoted  words more end"}}},
        {u"abc=x\r\n-3=minus\r\n+4=plus\r\n99999999999=big", {{-3, u"minus"}, {4, u"plus"}}},
        {u"word 3=after", {{3, u"after"}}},             // the pending "word" has no '='
        {u"", {}},
    };
    for (const Case& c : cases) {
        std::vector<TLangData> got = parse_lang_overrides(utf16_file(c.file));
        std::vector<std::pair<int32_t, std::u16string>> pairs;
        // Plain pairs let one comparison check the number of entries, their order and their
        // contents.
        for (auto& e : got) pairs.emplace_back(e.number, e.text);
        EXPECT_EQ(pairs, c.expected);
    }
}

TEST_F(LanguageTexts, AnEmptyOverrideIsABlankAndTheFirstOverrideWins) {
    dir_.write("Texts/texts.bin", texts_file({u"a", u"b", u"c", u"d", u"five"}));
    dir_.write("Texts/LangENG.wri", utf16_file(u"5=\r\n4=first\r\n4=second\r\n"));
    ASSERT_EQ(load(), -1);
    // The parser returns an empty text for "5=", so the blank is put in after parsing. The stored
    // text "five" does not come back.
    EXPECT_EQ(get_lang_text(5), u" ");
    EXPECT_EQ(get_lang_text(4), u"first");
    std::u16string text;
    // A number without an entry is reported by the return value, so callers must check it before
    // using the text.
    EXPECT_FALSE(find_lang_override(-4, text));
}

// ---- formats and word variants ----

TEST(LangFormat, PlaceholdersAreFilled) {
    using Args = std::vector<LangFormatArg>;
    struct Case {
        std::u16string text;
        Args args;
        std::u16string expected;
    };
    // Each % takes the next character with it. D and S in either case take an argument; other
    // pairs vanish and take none. In "%x%D%S" the %x disappears, so -7 still goes to %D. A % at
    // the very end is dropped too.
    const std::vector<Case> cases{
        {u"%d of %s", {int32_t{3}, std::string("five")}, u"3 of five"},
        {u"100%", {}, u"100"},
        {u"a%%b", {}, u"ab"},
        {u"%x%D%S", {int32_t{-7}, std::u16string(u"\u0416")}, u"-7\u0416"},
        {u"%s", {std::string("\xE9")}, u"\u00E9"},  // 8-bit text is Latin-1
        {u"", {}, u""},
    };
    for (const Case& c : cases) EXPECT_EQ(format_lang_template(c.text, c.args), c.expected) << c.expected.size();
}

TEST(LangFormat, WrongOrMissingArgumentsRaise) {
    auto message = [](std::u16string_view text, std::vector<LangFormatArg> args) {
        try {
            format_lang_template(text, args);
        } catch (const ELangFormatError& e) {
            return std::string(e.what());
        }
        // Returned when nothing was thrown, so a missing exception shows up as a wrong message.
        return std::string("<none>");
    };
    EXPECT_EQ(message(u"%d", {std::string("x")}), "Invalid format parameters");
    EXPECT_EQ(message(u"%s", {int32_t{1}}), "Invalid format parameters");
    EXPECT_EQ(message(u"%s", {2.5}), "Invalid format parameters");
    // One argument for two placeholders: the first is filled, then the error names the second as
    // it was written and quotes the whole template.
    EXPECT_EQ(message(u"%d and %D", {int32_t{1}}), "Unexpected %D in \"%d and %D\"");
}

// Only gives these tests a suite name of their own; the state and hooks are those of
// LanguageTexts.
class WordVariant : public LanguageTexts {};

TEST_F(WordVariant, CampaignThreeReplacesTheVariantWords) {
    set_variant_words(u"SIBER", u"rusko");
    lang_campaign_hook = &campaign_3;
    struct Case {
        std::u16string text;
        std::u16string expected;
    };
    // Matching ignores case, and the first letter found decides the case of the new word: "siber"
    // gives "alask", "SIBER" gives "Alask". It works inside longer words, so "siberia" becomes
    // "alaskia". A match right after '/' ends the search for that word, which is why "a/Siber and
    // Siber" keeps both, while a match before the slash is still replaced.
    const std::vector<Case> cases{
        {u"Go to Siber now", u"Go to Alask now"},
        {u"siberia and SIBER", u"alaskia and Alask"},
        {u"Rusko, siber", u"Alask, alask"},        // word 1 first, then word 2
        {u"Rusko", u"Alask"},
        {u"a/Siber and Siber", u"a/Siber and Siber"},  // after '/' it and every later one stay
        {u"Siber and a/Siber", u"Alask and a/Siber"},
        {u"end sib", u"end sib"},
        {u"\u0416siber", u"\u0416alask"},
    };
    for (const Case& c : cases) EXPECT_EQ(apply_nation_word_variant(c.text), c.expected);

    // Any replacement depends on the campaign: with campaign 1, or with no hook at all, the text
    // comes back unchanged.
    lang_campaign_hook = &campaign_1;
    EXPECT_EQ(apply_nation_word_variant(u"Go to Siber"), u"Go to Siber");
    lang_campaign_hook = nullptr;
    EXPECT_EQ(apply_nation_word_variant(u"Go to Siber"), u"Go to Siber");
}

TEST_F(WordVariant, WordsThatCouldLoopForeverEnd) {
    lang_campaign_hook = &campaign_3;
    set_variant_words(u"", u"");
    EXPECT_EQ(apply_nation_word_variant(u"text"), u"text");
    // The replacement contains the searched word, so a search that began again at the same place
    // would find it forever.
    set_variant_words(u"ALASK", u"");
    EXPECT_EQ(apply_nation_word_variant(u"x alask"), u"x alask");
    set_variant_words(u"ALA", u"");
    EXPECT_EQ(apply_nation_word_variant(u"x ala"), u"x Alask");  // the short end grows, then stops
    set_variant_words(u"A", u"");  // a short word: five characters go, "Alask" comes, forever
    const std::u16string out = apply_nation_word_variant(u"banana");
    // Only the end of the call and a bound on the length are checked here, not which letters come
    // out.
    EXPECT_LE(out.size(), 16u);
}

TEST_F(WordVariant, TextsAndFormatsUseItButNotTheWordsThemselves) {
    dir_.write("Texts/texts.bin", build_texts_bin(ident_list_version, [] {
                   // Texts 996 and 997 supply the two variant words, so the file needs 997
                   // entries. They sit at indexes 995 and 996, and loading takes them over without
                   // a call to set_variant_words.
                   std::vector<std::u16string> texts(997, u"x");
                   texts[0] = u"In Siber";
                   texts[1] = u"%d men in %s";
                   texts[995] = u"SIBER";
                   texts[996] = u"siber";
                   return texts;
               }()));
    dir_.write("Texts/LangENG.wri", utf16_file(u"3=\"Siber override\"\r"));
    ASSERT_EQ(load(), -1);
    lang_campaign_hook = &campaign_3;
    EXPECT_EQ(get_lang_text(1), u"In Alask");
    // The words themselves must come back as stored. Replacing them would turn "SIBER" into
    // "Alask".
    EXPECT_EQ(get_lang_text(996), u"SIBER");
    EXPECT_EQ(get_lang_text(997), u"siber");
    EXPECT_EQ(get_lang_text(3), u"Siber override");  // overrides get no variant
    // The argument "Siber" is replaced as well, so the variant is applied after the placeholders
    // are filled.
    EXPECT_EQ(format_lang_text(2, {int32_t{4}, std::string("Siber")}), u"4 men in Alask");
}

// ---- dump and fatal box ----

TEST_F(LanguageTexts, DumpWritesTheTextsWithTheirMarkers) {
    dir_.write("Texts/texts.bin", texts_file({u"a*b~c", u"", u"z"}));
    dir_.write("Texts/LangENG.wri", utf16_file(u"1=override\r"));
    ASSERT_EQ(load(), -1);
    dump_texts_to_txt();
    // The dump shows the stored text: markers stay, and the override for text 1 is left out.
    // Entries are separated by a carriage return with none after the last, and numbers beyond the
    // three texts are written with nothing after '='.
    std::u16string expected = u"1=a*b~c\r2=\r3=z";
    for (int n = 4; n <= dumped_text_count; ++n) expected += u"\r" + platform::ansi_to_wide(std::to_string(n)) + u"=";
    EXPECT_EQ(platform::read_file(dir_.path() / "LangBinTxtENG.txt").value_or(""), utf16_file(expected));
}

TEST_F(LanguageTexts, FatalErrorBoxEndsWithExitCode2) {
    try {
        fatal_error_box(u"Broken");
        // Reached only if the call returns, since the exit hook leaves by an exception.
        FAIL() << "fatal_error_box returned";
    } catch (const Exited& e) {
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_EQ(box_caption_, u"Fatal error");
    EXPECT_EQ(box_text_, u"Broken");
}

// ---- wide-string lists ----

TEST(UnicodeStringList, WriListsEndItemsAtCarriageReturns) {
    struct Case {
        std::u16string file;
        std::vector<std::u16string> items;
    };
    // A carriage return ends an item, and a line feed moves the start of the next one behind
    // itself. In "one\r\ntwo\r\n" the first CR gives "one" and the LF moves the start to "two". In
    // "a\nb\r\r" the LF discards "a", the first CR gives "b" and the second an empty item.
    const std::vector<Case> cases{
        {u"one\r\ntwo\r\n", {u"one", u"two"}},
        {u"one\r\ntwo", {u"one"}},             // the last line without a break is lost
        {u"one\ntwo\n", {}},                   // LF-only line ends give no items
        {u"a\nb\r\r", {u"b", u""}},           // an LF moves the start past itself
        {u"", {}},
    };
    for (const Case& c : cases) {
        TUnicodeStringList list;
        list.LoadFromWriBytes(utf16_file(c.file));
        std::vector<std::u16string> got;
        for (const auto& item : list.items()) got.push_back(item.text);
        EXPECT_EQ(got, c.items);
    }
}

TEST(UnicodeStringList, LoadsDataFilesByExtension) {
    test::TempDir dir(true);
    dir.write("Texts/Names.WRI", utf16_file(u"Jan\r\nZo\u00EB\r\n"));
    dir.write("Texts/names.txt", "one\r\ntwo\nthree\rfour");
    TUnicodeStringList list;
    // The path differs from the file on disk in case and uses a backslash, as data paths in the
    // game do, and must still be found.
    list.LoadFromFile("texts\\names.wri");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetString(1), u"Zo\u00EB");
    list.LoadFromFile("Texts\\names.txt");
    // Plain text files accept CR LF, LF and CR as line ends and keep a last line without one. Four
    // and not six items shows that loading replaces the old list.
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetString(3), u"four");
    try {
        list.LoadFromFile("Texts\\missing.wri");
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Cannot open Texts\\missing.wri");
    }
    // A failed load leaves the list empty; the four earlier items do not survive it.
    EXPECT_EQ(list.Count(), 0);
}

TEST(UnicodeStringList, EditsAndLookups) {
    TUnicodeStringList list;
    EXPECT_EQ(list.Add(u"Alpha"), 0);
    EXPECT_EQ(list.AddObject(u"\u00C9cole", 7), 1);
    list.InsertObject(0, u"first", 9);
    list.InsertObject(3, u"last", 0);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetString(0), u"first");
    EXPECT_EQ(list.GetObject(2), 7);
    // IndexOf compares exactly, while IndexOfText ignores case.
    EXPECT_EQ(list.IndexOf(u"alpha"), -1);
    EXPECT_EQ(list.IndexOfText(u"ALPHA"), 1);
    EXPECT_EQ(list.IndexOfText(u"\u00E9COLE"), 2);  // Latin-1 letters ignore case too
    // Add stores the object 0, so both Alpha and the last item match, and the lower index is
    // returned.
    EXPECT_EQ(list.IndexOfObject(0), 1);
    list.SetString(1, u"beta");
    list.SetObject(1, 5);
    EXPECT_EQ(list.IndexOfObject(5), 1);
    list.Delete(0);
    EXPECT_EQ(list.GetString(0), u"beta");
    // Three items are left, so index 3 is one past the end: reading there raises, while an
    // insertion may go there but not at 5.
    EXPECT_THROW(list.GetString(3), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.InsertObject(5, u"x", 0), EListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace vnta
