#include "base/text_file.hpp"

#include <gtest/gtest.h>

#include <random>

#include "platform/error.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

std::vector<std::string> words_of(std::string text, int32_t* last_line = nullptr) {
    tsoubor f;
    soubor_open_text(f, std::move(text));
    std::vector<std::string> words;
    for (std::string w = soubor_read_word(f); !is_end_word(w); w = soubor_read_word(f)) words.push_back(w);
    EXPECT_TRUE(is_end_word(soubor_read_word(f)));  // the end repeats
    if (last_line) *last_line = f.line;
    return words;
}

TEST(TextFile, TokenizerCases) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"  \r\n\t ", {}},
        {"ONE two\r\n  3", {"ONE", "two", "3"}},
        {"\"a&\"b\"", {"a\"b"}},                      // ampersand escapes a quote
        {"\"\" x", {"", "x"}},                          // empty quoted word
        {"ab{comment}cd", {"abcd"}},                    // comment inside a plain word
        {"a{x}{y}b", {"a{y}b"}},                        // a second comment directly after is text
        {"\"q\"{z}", {"q", "{z}"}},                     // no comment right after a closing quote
        {"\"a {b} c\"", {"a {b} c"}},                   // braces are text inside quotes
        {"a\"b c", {"a\"b", "c"}},                      // a quote inside a plain word is ordinary
        {"\"open", {"open"}},                           // end of file inside quotes
        {"a\x1a b", {"a"}},                             // byte 26 ends the file
        {"{unterminated", {}},
        {"x\"\ty\"", {"x\"", "y\""}},
        {"\"a\tb\"", {"a b"}},                          // tabs inside quotes arrive as blanks
    };
    for (const auto& c : cases) EXPECT_EQ(words_of(c.text), c.words) << "input: " << c.text;
}

// A line ends at CR LF, at LF and at a lone CR, each counted once, inside comments and quotes too.
TEST(TextFile, CountsLinesIncludingCommentsAndQuotes) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
        int32_t line;
    };
    const Case cases[] = {
        {"a{1\r\n2\r\n}b\r\nc \"d\r\ne\"", {"ab", "c", "d  e"}, 5},
        {"a{1\n2\n}b\nc \"d\ne\"", {"ab", "c", "d e"}, 5},     // LF only
        {"a{1\r2\r}b\rc \"d\re\"", {"ab", "c", "d e"}, 5},     // CR only
        {"a\n\nb\n", {"a", "b"}, 4},                          // blank lines between words
        {"a\n\r\n\rb", {"a", "b"}, 4},                         // LF, CR LF and a lone CR mixed
        {"a\nb\r\n", {"a", "b"}, 3},                           // the word just before a line end
    };
    for (const auto& c : cases) {
        int32_t line = 0;
        EXPECT_EQ(words_of(c.text, &line), c.words) << "input: " << c.text;
        EXPECT_EQ(line, c.line) << "input: " << c.text;
    }
}

// The reader's rules one character at a time, as a model for the reader that passes runs.
struct CharacterModel {
    std::string data;
    size_t pos = 0;
    char ch = '\0';
    int32_t line = 1;
    explicit CharacterModel(std::string text) : data(std::move(text)) { next(true); }
    void raw() {
        if (pos >= data.size() || data[pos] == 26) {
            pos = data.size();
            ch = '\0';
            return;
        }
        if (data[pos] == '\r' || (data[pos] == '\n' && (pos == 0 || data[pos - 1] != '\r'))) ++line;
        ch = data[pos++];
    }
    void next(bool comments) {
        raw();
        if (comments && ch == '{') {
            do raw();
            while (ch != '}' && ch != '\0');
            raw();
        }
        if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
    }
    std::string word() {
        while (ch == ' ') next(true);
        if (ch == '\0') return std::string(1, '\0');
        std::string w;
        if (ch != '"') {
            do {
                w += ch;
                next(true);
            } while (ch != ' ' && ch != '\0');
            return w;
        }
        for (;;) {
            next(false);
            if (ch == '\0') return w;
            if (ch == '"') {
                if (!w.empty() && w.back() == '&') {
                    w.back() = '"';
                    continue;
                }
                next(false);
                return w;
            }
            w += ch;
        }
    }
};

// Random texts over the bytes that carry meaning give the model's words and line numbers, read
// as new strings and into the caller's string.
TEST(TextFile, TokenizerMatchesTheCharacterModel) {
    const char alphabet[] = {' ', '\t', '\r', '\n', '{', '}', '"', '&', '\0', 26, 'a', 'b', 'c', '\xe9'};
    uint32_t seed = 12345;
    auto draw = [&](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const uint32_t length = draw(80);
        for (uint32_t k = 0; k < length; ++k) {
            // Plain letters most of the time, so that runs form.
            text += draw(3) == 0 ? alphabet[draw(sizeof alphabet)] : static_cast<char>('a' + draw(3));
        }
        CharacterModel model(text);
        tsoubor f, g;  // g reads into one string that keeps the longer words it held before
        soubor_open_text(f, text);
        soubor_open_text(g, text);
        std::string reused = "a longer word left from before";
        for (int k = 0; k < 100; ++k) {
            const std::string expected = model.word();
            const std::string word = soubor_read_word(f);
            soubor_read_word(g, reused);
            ASSERT_EQ(word, expected) << "round " << round;
            ASSERT_EQ(reused, expected) << "round " << round;
            ASSERT_EQ(f.line, model.line) << "round " << round;
            if (is_end_word(word)) break;
        }
    }
}

TEST(TextFile, NumberReaders) {
    tsoubor f;
    soubor_open_text(f, "0x1F FFFFFFFF zz 0,5 -12 +7 1e3 12x 1,2,3 inf");
    EXPECT_EQ(soubor_read_hex(f), 31);
    EXPECT_EQ(soubor_read_hex(f), -1);
    EXPECT_EQ(soubor_read_hex(f), 0);
    EXPECT_DOUBLE_EQ(soubor_read_real(f), 0.5);
    EXPECT_EQ(soubor_read_int(f), -12);
    EXPECT_EQ(soubor_read_int(f), 7);
    EXPECT_DOUBLE_EQ(soubor_read_real(f), 1000.0);
    EXPECT_THROW(soubor_read_int(f), EConvertError);
    EXPECT_THROW(soubor_read_real(f), EConvertError);
    EXPECT_THROW(soubor_read_real(f), EConvertError);
    EXPECT_THROW(text_to_int("2147483648"), EConvertError);
    EXPECT_EQ(text_to_int("-2147483648"), INT32_MIN);
    // A number expected at the end of the file: the message says so in words (the end word, a
    // NUL, cut every message shown at the quote).
    auto message_of = [](auto read) {
        try {
            read();
        } catch (const EConvertError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    soubor_open_text(f, "12");
    EXPECT_EQ(soubor_read_int(f), 12);
    EXPECT_EQ(message_of([&] { soubor_read_int(f); }), "end of file is not a valid integer value");
    EXPECT_EQ(message_of([&] { soubor_read_real(f); }), "end of file is not a valid floating point value");
    EXPECT_EQ(message_of([] { text_to_int("x"); }), "'x' is not a valid integer value");
}

TEST(TextFile, MissingFileReadsAsEmpty) {
    test::TempDir dir(true);
    tsoubor f;
    soubor_open(f, "Data\\missing.txt");
    EXPECT_TRUE(f.not_found);
    EXPECT_EQ(f.line, 1);
    EXPECT_TRUE(is_end_word(soubor_read_word(f)));
    EXPECT_TRUE(is_end_word(soubor_read_word(f)));
    EXPECT_THROW(soubor_open_face_data(f, "Faces\\none.txt"), EInOutError);
}

TEST(TextFile, WriterRoundTripsThroughDataNames) {
    test::TempDir dir(true);
    {
        tsoubor f;
        soubor_create(f, "Sub\\Out.TXT");
        soubor_write_word(f, "PLAIN");
        soubor_write_word(f, "two words");
        soubor_write_word(f, "a\"b");
        soubor_write_word(f, "");
        soubor_write_eol(f);
        soubor_indent(f, 2);
        soubor_write_int(f, -5);
        soubor_write_real(f, 2);
        soubor_write_real(f, 0.5);
        soubor_write_hex_digits(f, 255, 4);
        soubor_write_hex(f, 0, 0);
        soubor_write_eol(f);
        soubor_unindent(f, 10);
        soubor_write_line(f, "end");
        soubor_close(f);
    }
    auto bytes = platform::read_file(dir.path() / "Sub" / "Out.TXT");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "PLAIN \"two words\" \"a&\"b\" \"\"\r\n  -5 2.0 0.5 00FF \"\"\r\nend\r\n");
    // The reader finds it whatever the case of the name.
    tsoubor f;
    soubor_open(f, "sub\\out.txt");
    ASSERT_FALSE(f.not_found);
    std::vector<std::string> words;
    for (std::string w = soubor_read_word(f); !is_end_word(w); w = soubor_read_word(f)) words.push_back(w);
    EXPECT_EQ(words, (std::vector<std::string>{"PLAIN", "two words", "a\"b", "", "-5", "2.0", "0.5",
                                               "00FF", "", "end"}));
}

// Random words over the characters that mean something to the tokenizer, written as the writer
// writes them, read back: each is one word again and the words around it are intact. A word reads
// back equal unless it holds a character the reader cannot carry (NUL and byte 26 end the input,
// line breaks and tabs arrive as blanks) or must be quoted and ends with an ampersand (the closing
// quote would read as an escaped one); those read back with blanks in their place.
// The writer replaces a file whole at its close: a write that is discarded, or whose record goes
// while still open (an error left it), leaves the old file and no temporary file beside it.
TEST(TextFile, AWriteReplacesTheFileOnlyWhenClosed) {
    test::TempDir dir;
    const auto path = dir.write("keep.txt", "old\r\n");
    {
        tsoubor f;
        soubor_create_file(f, path);
        soubor_write_line(f, "lost");
    }
    tsoubor f;
    soubor_create_file(f, path);
    soubor_write_line(f, "dropped");
    soubor_discard(f);
    EXPECT_EQ(platform::read_file(path).value_or(""), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    soubor_create_file(f, path);
    soubor_write_line(f, "new");
    EXPECT_EQ(platform::read_file(path).value_or(""), "old\r\n");  // not before the close
    soubor_close(f);
    EXPECT_EQ(platform::read_file(path).value_or(""), "new\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TextFile, EveryWrittenWordReadsBack) {
    const std::string alphabet("aZ9,.&\"{} \t\r\n\x1a\xe9", 15);
    const std::string uncarried("\t\r\n\x1a", 4);
    const std::string needs_quotes(" \"{}");
    std::mt19937 random(20260917);
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::string> written;
        std::string text;
        const size_t count = 1 + random() % 4;
        for (size_t i = 0; i < count; ++i) {
            std::string word;
            const size_t length = random() % 9;
            for (size_t k = 0; k < length; ++k) word += alphabet[random() % alphabet.size()];
            if (random() % 7 == 0) word += std::string(1, '\0');
            written.push_back(word);
            text += quote_word(word);
            text += i % 2 ? "\r\n" : " ";
        }
        text += "END";
        std::vector<std::string> read = words_of(text);
        ASSERT_EQ(read.size(), count + 1) << "text: " << text;
        EXPECT_EQ(read.back(), "END");
        for (size_t i = 0; i < count; ++i) {
            const std::string& w = written[i];
            std::string carried = w;
            for (char& c : carried)
                if (c == '\0' || uncarried.find(c) != std::string::npos) c = ' ';
            const bool quoted = carried.empty() || carried.find_first_of(needs_quotes) != std::string::npos;
            if (carried == w && !(quoted && !w.empty() && w.back() == '&')) {
                EXPECT_EQ(read[i], w) << "text: " << text;
            } else {
                std::string got = read[i];
                if (quoted && !carried.empty() && carried.back() == '&' && !got.empty() && got.back() == ' ') got.pop_back();
                EXPECT_EQ(got, carried) << "text: " << text;
            }
        }
    }
    // The cases that went wrong before: braces, line breaks and tabs left unquoted.
    EXPECT_EQ(words_of(quote_word("a{b}c") + " x"), (std::vector<std::string>{"a{b}c", "x"}));
    EXPECT_EQ(words_of(quote_word("{") + " " + quote_word("}")), (std::vector<std::string>{"{", "}"}));
    EXPECT_EQ(words_of(quote_word("a\nb") + " x"), (std::vector<std::string>{"a b", "x"}));
    EXPECT_EQ(words_of(quote_word("a &") + " x"), (std::vector<std::string>{"a & ", "x"}));
    EXPECT_EQ(quote_word("plain&"), "plain&");
}

TEST(TextFile, RealTextReadsBack) {
    for (double v : {0.0, 2.0, -0.5, 0.1, 1.0 / 3.0, 123456789012345.0, 1e20, 1.5e-7, -2.5e300}) {
        std::string text = real_to_text(v);
        EXPECT_NEAR(text_to_real(text), v, std::abs(v) * 1e-14) << text;
    }
    EXPECT_EQ(real_to_text(1e20), "1E20");
    EXPECT_EQ(real_to_text(1.5e-7), "1.5E-7");
}

TEST(TextFile, UnicodeReader) {
    auto utf16 = [](std::u16string text) {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    };
    TUniSoubor f;
    uni_soubor_open_bytes(f, utf16(u"ab\"c d\" {skip} \"\" 42 TRUE FALSE true \u010Cesk\u00FD\r\nlast"));
    EXPECT_EQ(uni_soubor_read_word(f), u"abc d");
    EXPECT_EQ(uni_soubor_read_word(f), u"");
    EXPECT_EQ(uni_soubor_read_int(f), 42);
    EXPECT_TRUE(uni_soubor_read_bool(f));
    EXPECT_FALSE(uni_soubor_read_bool(f));
    try {
        uni_soubor_read_bool(f);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Expected 'TRUE' or 'FALSE', but 'true' found.");
    }
    EXPECT_EQ(uni_soubor_read_word(f), u"\u010Cesk\u00FD");
    EXPECT_EQ(uni_soubor_read_word(f), u"last");
    EXPECT_TRUE(is_end_word(uni_soubor_read_word(f)));

    for (std::string bytes : {std::string(), std::string("\xFF"), std::string("\xFF\xFE")}) {
        uni_soubor_open_bytes(f, bytes);
        EXPECT_EQ(f.length, 0);
        EXPECT_TRUE(is_end_word(uni_soubor_read_word(f)));
    }
    uni_soubor_open_bytes(f, std::string("\xFF\xFE" "A\0B", 5));  // odd trailing byte is dropped
    EXPECT_EQ(f.length, 1);
}

TEST(TextFile, BinaryWriters) {
    test::TempDir dir;
    auto path = dir.path() / "nodes.bin";
    {
        platform::OutFile out(path);
        write_file_word(out, 0x1234);
        write_file_string(out, "abc");
        write_file_all(out, "\x01\x02", 2);
        out.close();
    }
    EXPECT_EQ(*platform::read_file(path), std::string("\x34\x12\x03\x00" "abc\x01\x02", 9));
    platform::OutFile out(dir.path() / "x.bin");
    EXPECT_THROW(write_file_string(out, std::string(70000, 'x')), Exception);
}

}  // namespace
}  // namespace vnta
