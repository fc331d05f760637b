/*
 * Writes and reads saves through one shared stream that has a binary and a text form, chosen when
 * the stream is opened. An open call resets the stream and sets its direction; the save and load
 * calls then check that direction, pick the form and pass the value to the binary writer or reader
 * or to the text tokenizer. Values carry no type check here, so loading must ask for them in the
 * order they were saved. Packed text is built or parsed in a separate shared buffer and travels
 * through the stream as one string.
 */
#include "base/save_stream.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/data_files.hpp"
#include "base/text_file.hpp"

namespace vnta {

// Copied into the stream at open, so a change while a stream is open takes effect at the next
// open.
bool save_binary_mode = false;
// Non-null only while a binary stream is open for reading; a non-null value therefore stands in
// for both the direction and the form check.
BinReader* save_stream_detail::binary_reader = nullptr;

namespace {

enum class Direction { none, writing, reading };

// The one open save stream.
struct SaveStream {
    Direction direction = Direction::none;
    bool binary = false;
    std::string name;  // the data name being written
    BinWriter writer;
    BinReader reader;
    tsoubor text;
};

SaveStream& stream() {
    static SaveStream s;
    return s;
}

// A fixed buffer: the map's sections read and write one packed text per hex.
struct PackedText {
    std::array<char, packed_text_capacity> chars{};
    size_t size = 0;
    size_t pos = 0;  // next character to read

    std::string_view text() const { return {chars.data(), size}; }
    void assign(std::string_view from) {  // the first 200 are kept
        size = std::min(from.size(), packed_text_capacity);
        std::copy_n(from.data(), size, chars.data());
        pos = 0;
    }
};

// Saving and loading share this buffer: loading a packed text replaces one still being built.
PackedText packed_buffer;
PackedText& packed() { return packed_buffer; }

// Folds ASCII letters only, so the keyword order does not depend on the locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool less_no_case(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return upper(x) < upper(y); });
}

// `keyword_list`: the words sorted without regard to case, each with its number.
const std::vector<std::pair<std::string_view, uint8_t>>& keyword_list() {
    // Built on the first lookup. Index 0 of the table is left out, so no word resolves to it here.
    static const auto list = [] {
        std::vector<std::pair<std::string_view, uint8_t>> l;
        for (size_t i = 1; i < keyword_table.size(); ++i)
            l.emplace_back(keyword_table[i], static_cast<uint8_t>(i));
        std::sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return less_no_case(a.first, b.first); });
        return l;
    }();
    return list;
}

SaveStream& writing() {
    SaveStream& s = stream();
    if (s.direction != Direction::writing) throw ESaveStreamError("The save stream is not open for writing");
    return s;
}

SaveStream& reading() {
    SaveStream& s = stream();
    if (s.direction != Direction::reading) throw ESaveStreamError("The save stream is not open for reading");
    return s;
}

// Brings the stream back to closed from any state. `binary` keeps its old value; both open
// functions set it right after this call.
void reset_stream(SaveStream& s) {
    save_stream_detail::binary_reader = nullptr;
    // A write still open here was never finished: it is dropped, not stored.
    soubor_discard(s.text);
    s.writer.clear();
    s.reader.reset({});
    s.name.clear();
    s.direction = Direction::none;
}

// The next word of the text form; the end of the file is an error where a value is expected.
std::string read_value_word(SaveStream& s) {
    std::string word = soubor_read_word(s.text);
    if (is_end_word(word)) raise_load_error("Unexpected end of file");
    return word;
}

// Whether the tokenizer reads the word back exactly as written: it turns tabs and line breaks
// into blanks, ends the input at NUL and at byte 26, starts comments at "{" outside quotes and
// takes an ampersand before the closing quote for an escaped quote.
bool word_round_trips(std::string_view text) {
    // Words that are empty or hold a blank or a quote count as quoted. So "a{b" is refused but "a
    // {b" passes, and "a b&" is refused but "ab&" passes.
    const bool quoted = text.empty() || text.find_first_of(" \"") != std::string_view::npos;
    for (char c : text)
        if (c == '\0' || c == '\t' || c == '\r' || c == '\n' || c == 26 || (c == '{' && !quoted)) return false;
    return !(quoted && !text.empty() && text.back() == '&');
}

}  // namespace

uint8_t keyword_number(std::string_view word) {
    const auto& list = keyword_list();
    auto it = std::lower_bound(list.begin(), list.end(), word,
                               [](const auto& entry, std::string_view w) { return less_no_case(entry.first, w); });
    // lower_bound gives the first entry not below the word, which may be a different, later word;
    // the reverse comparison leaves only a match without regard to case.
    if (it == list.end() || less_no_case(word, it->first)) return keyword_unknown;
    return it->second;
}

std::string_view keyword_word(uint8_t n) { return n <= keyword_count ? keyword_table[n] : std::string_view(); }

// ---- writing ----

void save_open(std::string_view name) {
    SaveStream& s = stream();
    reset_stream(s);
    s.binary = save_binary_mode;
    s.name = std::string(name);
    if (!s.binary) soubor_create(s.text, name);
    // Set last: if creating the text file throws, the stream stays closed and later save calls are
    // refused.
    s.direction = Direction::writing;
}

void save_close() {
    SaveStream& s = writing();
    // Closed before the output is finished, so a failure below does not leave a stream that still
    // accepts writes.
    s.direction = Direction::none;
    if (s.binary) {
        // Lets load_keyword report the end of the data just as it does at the end of a text file.
        s.writer.write_byte(keyword_end);
        const std::string name = std::move(s.name);
        // A moved-from string has unspecified contents, so it is emptied explicitly.
        s.name.clear();
        s.writer.save_to(local_data_path(name));
        s.writer.clear();
    } else {
        soubor_close(s.text);
    }
}

void save_discard() {
    SaveStream& s = stream();
    // Does nothing after save_close or during a load, so it can be called from clean-up code
    // whether or not the save was completed.
    if (s.direction != Direction::writing) return;
    reset_stream(s);
}

// The binary form takes any number as it is; the text form needs a word for it and throws
// otherwise.
void save_keyword(uint8_t n) {
    SaveStream& s = writing();
    if (s.binary) {
        s.writer.write_byte(n);
        return;
    }
    if (n == keyword_unknown || n > keyword_count)
        throw ESaveStreamError("Keyword number " + std::to_string(n) + " has no word in the text form");
    soubor_write_word(s.text, keyword_table[n]);
}

void save_keyword_line(uint8_t n) {
    save_keyword(n);
    save_newline();
}

// Layout has no counterpart in the binary form, but the call still requires a stream open for
// writing.
void save_newline() {
    SaveStream& s = writing();
    if (!s.binary) soubor_write_eol(s.text);
}

void save_indent() {
    SaveStream& s = writing();
    if (!s.binary) soubor_indent(s.text, 2);
}

void save_unindent() {
    SaveStream& s = writing();
    if (!s.binary) soubor_unindent(s.text, 2);
}

void save_int(int32_t value) {
    SaveStream& s = writing();
    if (s.binary)
        s.writer.write_int(value);
    else
        soubor_write_int(s.text, value);
}

// The binary form ignores `min_digits` and stores a plain integer, which load_hex reads back the
// same way.
void save_hex(int32_t value, int32_t min_digits) {
    SaveStream& s = writing();
    if (s.binary)
        s.writer.write_int(value);
    else
        soubor_write_hex_digits(s.text, value, std::max(min_digits, 1));  // 0 still has a digit
}

void save_real(double value) {
    SaveStream& s = writing();
    if (s.binary) {
        s.writer.write_real(value);
        return;
    }
    // The check applies to the text form alone; the binary branch above has already passed the
    // value on unchecked.
    if (!std::isfinite(value)) throw ESaveStreamError("A real that is not finite has no text form");
    soubor_write_real(s.text, value);
}

void save_bool(bool value) {
    SaveStream& s = writing();
    if (s.binary)
        s.writer.write_bool(value);
    else
        soubor_write_word(s.text, value ? "T" : "F");
}

void save_string(std::string_view text) {
    SaveStream& s = writing();
    if (s.binary) {
        s.writer.write_string(text);
        return;
    }
    // Refused at saving time, since the altered word would otherwise show up only when the save is
    // loaded.
    if (!word_round_trips(text))
        throw ESaveStreamError("The string \"" + std::string(text) + "\" cannot be stored in the text form");
    soubor_write_word(s.text, text);
}

// ---- reading ----

void load_open(std::string_view name) {
    SaveStream& s = stream();
    reset_stream(s);
    s.binary = save_binary_mode;
    if (s.binary) {
        auto data = load_data_file(name);
        if (!data) throw ESaveStreamError("Save file \"" + std::string(name) + "\" not found");
        s.reader.reset(std::move(*data));
    } else {
        soubor_open(s.text, name);
    }
    s.direction = Direction::reading;
    // Published after the data is in place. The reader belongs to the static stream, so the
    // pointer stays good until reset_stream clears it.
    if (s.binary) save_stream_detail::binary_reader = &s.reader;
}

void load_open_data(std::string data) {
    SaveStream& s = stream();
    reset_stream(s);
    s.binary = save_binary_mode;
    if (s.binary)
        s.reader.reset(std::move(data));
    else
        soubor_open_text(s.text, std::move(data));
    s.direction = Direction::reading;
    if (s.binary) save_stream_detail::binary_reader = &s.reader;
}

void load_close() {
    SaveStream& s = stream();
    // A stream open for writing is left alone, so this cannot drop an unfinished save.
    if (s.direction == Direction::reading) reset_stream(s);
}

std::string load_position_text() {
    const SaveStream& s = stream();
    if (s.binary) return " at byte " + std::to_string(s.reader.position());
    return " at line " + std::to_string(s.text.word_line);
}

void raise_load_error(std::string_view text) { throw ESaveStreamError(std::string(text) + load_position_text()); }

void raise_unknown_keyword() { raise_load_error("Unknown keyword found"); }

void raise_unexpected_keyword(uint8_t n) {
    std::string word(keyword_word(n));
    // A number without a word is shown as "#" and the number.
    if (word.empty()) word = "#" + std::to_string(n);
    raise_load_error("Unexpected keyword '" + word + "'");
}

void raise_keyword_expected(std::string_view word) { raise_load_error("Keyword '" + std::string(word) + "' expected"); }

// Consumes the keyword even when it does not match.
void load_expect_keyword(uint8_t n) {
    if (load_keyword() != n) raise_keyword_expected(keyword_word(n));
}

uint8_t save_stream_detail::load_keyword_other() {
    SaveStream& s = reading();
    if (s.binary) {
        const uint8_t n = s.reader.read_byte();
        // Numbers the reader does not know become keyword_unknown, the same result an unknown word
        // gives in the text form. The number just above keyword_count and keyword_end pass
        // unchanged.
        return n > keyword_count + 1 && n != keyword_end ? keyword_unknown : n;
    }
    const std::string word = soubor_read_word(s.text);
    // The end of the file is a normal result here, unlike in read_value_word, because a keyword is
    // where a save may end.
    if (is_end_word(word)) return keyword_end;
    return keyword_number(word);
}

int32_t save_stream_detail::load_int_other() {
    SaveStream& s = reading();
    if (s.binary) return s.reader.read_int();
    const std::string word = read_value_word(s);
    try {
        return text_to_int(word);
    } catch (const EConvertError& e) {
        // Raised again as a load error so that the message carries the position in the save.
        raise_load_error(e.what());
    }
}

int32_t load_hex() {
    SaveStream& s = reading();
    if (s.binary) return s.reader.read_int();
    uint32_t value = 0;
    // Characters that are not hex digits are skipped: "1F" and "$1F" both give 31. Beyond eight
    // digits the highest ones are shifted out, and "FFFFFFFF" gives -1.
    for (char c : read_value_word(s)) {
        if (c >= '0' && c <= '9') value = value << 4 | uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F') value = value << 4 | uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') value = value << 4 | uint32_t(c - 'a' + 10);
    }
    return static_cast<int32_t>(value);
}

double load_real() {
    SaveStream& s = reading();
    if (s.binary) return s.reader.read_real();
    const std::string word = read_value_word(s);
    try {
        return text_to_real(word);
    } catch (const EConvertError& e) {
        raise_load_error(e.what());
    }
}

bool save_stream_detail::load_bool_other() {
    SaveStream& s = reading();
    if (s.binary) return s.reader.read_bool();
    const std::string word = soubor_read_word(s.text);
    if (word.empty() || is_end_word(word)) raise_load_error("Char expected ");
    // The first letter decides: "T" and "true" are true, any other word is false.
    return word[0] == 'T' || word[0] == 't';
}

char load_char() {
    SaveStream& s = reading();
    if (s.binary) {
        // A character is stored as a string in both forms, and its first character is taken.
        const std::string_view word = s.reader.read_string_view();
        if (word.empty()) raise_load_error("Char expected ");
        return word[0];
    }
    const std::string word = soubor_read_word(s.text);
    if (word.empty() || is_end_word(word)) raise_load_error("Char expected ");
    return word[0];
}

std::string load_string() {
    SaveStream& s = reading();
    if (s.binary) return s.reader.read_string();
    return read_value_word(s);
}

// ---- packed text ----

void packed_text_clear() {
    // The old characters stay in the array; the zero size hides them.
    packed().size = 0;
    packed().pos = 0;
}

void packed_text_add_char(char letter) {
    // The buffer holds 200 characters; what goes beyond is dropped.
    PackedText& p = packed();
    if (p.size < packed_text_capacity) p.chars[p.size++] = letter;
}

// Values up to 61 take one character: 9 gives "9", 35 "Z", 36 "a" and 61 "z". Larger ones take "#"
// and two hex digits: 62 gives "#3E" and 255 "#FF".
void packed_text_add_value(uint8_t value) {
    auto digit = [](uint8_t v) -> char {
        if (v <= 9) return static_cast<char>('0' + v);
        if (v <= 35) return static_cast<char>('A' + (v - 10));
        return static_cast<char>('a' + (v - 36));
    };
    if (value <= 61) {
        packed_text_add_char(digit(value));
        return;
    }
    packed_text_add_char('#');
    packed_text_add_char(digit(static_cast<uint8_t>(value / 16)));
    packed_text_add_char(digit(static_cast<uint8_t>(value % 16)));
}

// For example, letter 'R' with value 70 adds "R#46".
void packed_text_add_field(char letter, uint8_t value) {
    packed_text_add_char(letter);
    packed_text_add_value(value);
}

// The view points into the shared buffer, so the next clear, add or load changes what it shows.
std::string_view packed_text() { return packed().text(); }

void save_packed_text() { save_string(packed().text()); }

void load_packed_text() {
    // The binary form is copied straight from the stream into the buffer.
    if (BinReader* r = save_stream_detail::binary_reader) {
        // Assigning also moves the read position back to the start.
        packed().assign(r->read_string_view());
    } else {
        packed().assign(load_string());
    }
}

// At the end it returns NUL without advancing, so repeated calls are harmless.
char packed_text_next_char() {
    PackedText& p = packed();
    return p.pos < p.size ? p.chars[p.pos++] : '\0';
}

// Inverse of packed_text_add_value: "#3E" gives 3 * 16 + 14 = 62. Characters outside the digit
// set, and the NUL at the end of the text, count as 0.
uint8_t packed_text_next_value() {
    auto value_of = [](char c) -> uint8_t {
        if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
        if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 10);
        if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 36);
        return 0;
    };
    const char c = packed_text_next_char();
    if (c != '#') return value_of(c);
    const unsigned high = value_of(packed_text_next_char());
    const unsigned low = value_of(packed_text_next_char());
    // Digits above F are accepted after "#", so the sum can pass 255 and is wrapped: "#zz" gives
    // 1037 % 256 = 13.
    return static_cast<uint8_t>((high * 16 + low) % 256);
}

// Tells a real 0 from the 0 that packed_text_next_value gives when the text has run out, so test
// it before reading.
bool packed_text_at_end() { return packed().pos >= packed().size; }

}  // namespace vnta
