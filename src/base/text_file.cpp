#include "base/text_file.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kAmpersand = '&';
constexpr char kEof = 26;  // a byte of this value ends a text file

// A line ends at CR (CR LF counted at its CR), at LF after no CR and at a lone CR, so each of
// CR LF, LF and CR counts once, at the first byte of the line end.
inline bool ends_line(const std::string& data, size_t at) {
    const char c = data[at];
    return c == '\r' || (c == '\n' && (at == 0 || data[at - 1] != '\r'));
}

// Takes the next byte into f.ch (NUL at the end) and counts line breaks.
void read_raw(tsoubor& f) {
    if (f.pos >= f.data.size() || f.data[f.pos] == kEof) {
        f.pos = f.data.size();
        f.ch = '\0';
        return;
    }
    if (ends_line(f.data, f.pos)) ++f.line;
    f.ch = f.data[f.pos++];
}

// The tokenizer's character reader: comments are dropped when recognised, and line breaks and
// tabs arrive as blanks.
void next_char(tsoubor& f, bool comments) {
    read_raw(f);
    if (comments && f.ch == '{') {
        do {
            read_raw(f);
        } while (f.ch != '}' && f.ch != '\0');
        read_raw(f);  // the character after the comment is not tested for a brace again
    }
    if (f.ch == '\r' || f.ch == '\n' || f.ch == '\t') f.ch = kBlank;
}

void start_reading(tsoubor& f, std::string text) {
    f.data = std::move(text);
    f.pos = 0;
    f.line = 1;
    f.word_line = 1;
    f.not_found = false;
    next_char(f, true);
}

bool is_hex_digit(char c, int& value) {
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else return false;
    return true;
}

}  // namespace

void soubor_open(tsoubor& f, std::string_view name) {
    if (!data_file_exists(name)) {
        f.data.clear();
        f.pos = 0;
        f.line = 1;
        f.word_line = 1;
        f.ch = '\0';
        f.not_found = true;
        return;
    }
    TPakTextFile file;
    assign_data_text_file(file, name);
    file.Reset();
    start_reading(f, file.TakeBytes());
}

void soubor_open_face_data(tsoubor& f, std::string_view name) {
    TPakTextFile file;
    assign_face_text_file(file, name);
    if (!file.found()) throw EInOutError("Cannot open face data file \"" + std::string(name) + "\"");
    file.Reset();
    start_reading(f, file.TakeBytes());
}

void soubor_open_text(tsoubor& f, std::string text) { start_reading(f, std::move(text)); }

namespace {

// Byte classes of the word reader's runs: a plain byte is taken into the word as it is; blanks
// (outside quotes) are skipped in runs; every other byte goes through next_char.
enum : uint8_t { byte_special = 0, byte_plain = 1, byte_blank = 2 };
constexpr std::array<uint8_t, 256> make_byte_classes(bool quoted) {
    std::array<uint8_t, 256> classes{};
    for (size_t c = 0; c < 256; ++c) classes[c] = byte_plain;
    for (char c : {'\0', kEof, '\r', '\n', '\t', quoted ? kQuote : '{'})
        classes[static_cast<unsigned char>(c)] = byte_special;
    if (!quoted) {
        classes[static_cast<unsigned char>(' ')] = byte_blank;
        classes[static_cast<unsigned char>('\n')] = byte_blank;
        classes[static_cast<unsigned char>('\t')] = byte_blank;
    }
    return classes;
}
constexpr auto word_bytes = make_byte_classes(false);
constexpr auto quoted_bytes = make_byte_classes(true);

}  // namespace

// The same words as taking one character at a time with next_char; runs of plain bytes and of
// blanks are passed in one go, and every other byte goes through next_char.
void soubor_read_word(tsoubor& f, std::string& word) {
    word.clear();
    // The runs stop at the NUL that follows a string's bytes (NUL is no plain byte and no blank),
    // so they need no test of the end; the read position never passes the size.
    const char* const data = f.data.c_str();
    const size_t n = f.data.size();
    while (f.ch == kBlank) {
        size_t p = f.pos;
        for (;; ++p) {  // the NUL after the data ends every run
            const char c = data[p];
            if (c == '\r' || c == '\n') {
                if (ends_line(f.data, p)) ++f.line;
            } else if (word_bytes[static_cast<unsigned char>(c)] != byte_blank)
                break;
        }
        if (word_bytes[static_cast<unsigned char>(data[p])] == byte_plain) {
            f.ch = data[p];  // what next_char would give
            f.pos = p + 1;
            break;
        }
        f.pos = p;
        next_char(f, true);
    }
    f.word_line = f.line;
    if (f.ch == '\0') {
        word = end_word;
        return;
    }
    if (f.ch != kQuote) {
        // The current character is normally the byte before the read position (it is neither a
        // blank nor the end), so the word's first run starts there.
        size_t start = f.pos;
        if (f.pos > 0 && f.pos <= n && data[f.pos - 1] == f.ch)
            --start;
        else
            word += f.ch;
        for (;;) {
            size_t end = f.pos;
            while (word_bytes[static_cast<unsigned char>(data[end])] == byte_plain) ++end;
            word.append(data + start, end - start);
            f.pos = end;
            if (word_bytes[static_cast<unsigned char>(data[end])] == byte_blank) {
                f.ch = kBlank;  // a blank, line feed or tab ends the word
                if (data[end] == '\n') ++f.line;
                ++f.pos;
                return;
            }
            next_char(f, true);
            if (f.ch == kBlank || f.ch == '\0') return;
            word += f.ch;
            start = f.pos;
        }
    }
    for (;;) {
        size_t end = f.pos;
        while (quoted_bytes[static_cast<unsigned char>(data[end])] == byte_plain) ++end;
        word.append(data + f.pos, end - f.pos);
        f.pos = end;
        next_char(f, false);
        if (f.ch == '\0') return;
        if (f.ch == kQuote) {
            if (!word.empty() && word.back() == kAmpersand) {
                word.back() = kQuote;
                continue;
            }
            next_char(f, false);
            return;
        }
        word += f.ch;
    }
}

std::string soubor_read_word(tsoubor& f) {
    std::string word;
    soubor_read_word(f, word);
    return word;
}

namespace {

// A word as an error message shows it: the end word (a NUL, which would cut the message) reads
// "end of file".
std::string shown_word(std::string_view text) {
    return is_end_word(text) ? std::string("end of file") : "'" + std::string(text) + "'";
}

}  // namespace

int32_t text_to_int(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        (text[0] == '+' && digits[0] == '-'))
        throw EConvertError(shown_word(text) + " is not a valid integer value");
    return value;
}

double text_to_real(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == ',') c = '.';
    std::string_view digits = s;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(),
                                     value, std::chars_format::general);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(value) || (s[0] == '+' && digits[0] == '-'))
        throw EConvertError(shown_word(text) + " is not a valid floating point value");
    return value;
}

int32_t soubor_read_int(tsoubor& f) { return text_to_int(soubor_read_word(f)); }

double soubor_read_real(tsoubor& f) { return text_to_real(soubor_read_word(f)); }

int32_t soubor_read_hex(tsoubor& f) {
    uint32_t value = 0;
    for (char c : soubor_read_word(f)) {
        int digit;
        if (is_hex_digit(c, digit)) value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(value);
}

void soubor_close(tsoubor& f) {
    f.data.clear();
    f.data.shrink_to_fit();
    f.pos = 0;
    f.ch = '\0';
    if (f.out.is_open()) f.out.close();
}

void soubor_create_file(tsoubor& f, const std::filesystem::path& path) {
    if (path.has_parent_path()) platform::create_folders(path.parent_path());
    f.out.open_replacing(path);
    f.at_line_start = true;
    f.indent.clear();
}

void soubor_create(tsoubor& f, std::string_view name) { soubor_create_file(f, local_data_path(name)); }

void soubor_discard(tsoubor& f) {
    f.out.discard();
    soubor_close(f);
}

std::string quote_word(std::string_view text) {
    // The reader ends the file at NUL and at byte 26, and hands line breaks and tabs over as
    // blanks even inside quotes: such characters are written as the blanks they read back as, so
    // that they cannot end the file or split the word. Braces start comments outside quotes.
    std::string word(text);
    bool quote = word.empty();
    for (char& c : word) {
        if (c == '\0' || c == kEof || c == '\r' || c == '\n' || c == '\t') c = kBlank;
        if (c == kBlank || c == kQuote || c == '{' || c == '}') quote = true;
    }
    if (!quote) return word;
    // A closing quote after an ampersand reads as an escaped quote, so a quoted word never ends
    // with one: a blank after it keeps the words that follow intact.
    if (!word.empty() && word.back() == kAmpersand) word += kBlank;
    std::string out;
    out.reserve(word.size() + 4);
    out += kQuote;
    for (char c : word) {
        if (c == kQuote) out += kAmpersand;
        out += c;
    }
    out += kQuote;
    return out;
}

void soubor_write_word(tsoubor& f, std::string_view text) {
    if (f.at_line_start) {
        f.out.write(f.indent);
        f.at_line_start = false;
    } else {
        f.out.write(" ", 1);
    }
    f.out.write(quote_word(text));
}

void soubor_write_int(tsoubor& f, int32_t value) { soubor_write_word(f, std::to_string(value)); }

std::string real_to_text(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string text = buf;
    // Exponents are written as E followed by the exponent without '+' or leading zeros.
    size_t e = text.find('E');
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        bool negative = !exponent.empty() && exponent[0] == '-';
        size_t first = exponent.find_first_not_of("+-0");
        exponent = first == std::string::npos ? "0" : exponent.substr(first);
        text = mantissa + "E" + (negative ? "-" : "") + exponent;
        return text;  // an exponent form reads back as it is; ".0" after it would not
    }
    if (text.find('.') == std::string::npos && std::isfinite(value)) text += ".0";
    return text;
}

void soubor_write_real(tsoubor& f, double value) { soubor_write_word(f, real_to_text(value)); }

std::string hex_digits_text(int32_t value, int32_t min_digits) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint32_t v = static_cast<uint32_t>(value); v != 0; v >>= 4) text.insert(text.begin(), digits[v & 15]);
    if (static_cast<int32_t>(text.size()) < min_digits)
        text.insert(0, static_cast<size_t>(min_digits) - text.size(), '0');
    return text;
}

void soubor_write_hex_digits(tsoubor& f, int32_t value, int32_t min_digits) {
    soubor_write_word(f, hex_digits_text(value, min_digits));
}

void soubor_write_hex(tsoubor& f, int32_t value, int32_t width) {
    soubor_write_word(f, hex_digits_text(value, width));
}

void soubor_write_eol(tsoubor& f) {
    f.out.write("\r\n", 2);
    f.at_line_start = true;
}

void soubor_write_line(tsoubor& f, std::string_view text) {
    soubor_write_word(f, text);
    soubor_write_eol(f);
}

void soubor_indent(tsoubor& f, int32_t n) {
    if (n > 0) f.indent.append(static_cast<size_t>(n), kBlank);
}

void soubor_unindent(tsoubor& f, int32_t n) {
    if (n < 0) return;
    if (f.indent.size() <= static_cast<size_t>(n))
        f.indent.clear();
    else
        f.indent.erase(f.indent.size() - static_cast<size_t>(n));
}

void uni_soubor_open_bytes(TUniSoubor& f, std::string_view bytes) {
    f.text.clear();
    f.position = 0;
    f.length = 0;
    if (bytes.size() < 2) return;
    size_t count = (bytes.size() - 2) / 2;
    f.text.resize(count);
    for (size_t i = 0; i < count; ++i)
        f.text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                          (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    f.length = static_cast<int32_t>(count);
}

void uni_soubor_open(TUniSoubor& f, std::string_view name) {
    auto bytes = load_data_file(name);
    uni_soubor_open_bytes(f, bytes ? std::string_view(*bytes) : std::string_view());
}

std::u16string uni_soubor_read_word(TUniSoubor& f) {
    enum class State { outside, quoted, comment } state = State::outside;
    std::u16string word;
    while (f.position < f.length) {
        char16_t c = f.text[static_cast<size_t>(f.position++)];
        switch (state) {
            case State::outside:
                if (c == u'\r' || c == u'\n' || c == u' ' || c == u'\t') {
                    if (!word.empty()) return word;
                } else if (c == u'"') {
                    state = State::quoted;
                } else if (c == u'{') {
                    state = State::comment;
                } else {
                    word += c;
                }
                break;
            case State::quoted:
                if (c == u'"') return word;
                word += c;
                break;
            case State::comment:
                if (c == u'}') state = State::outside;
                break;
        }
    }
    return word.empty() ? end_word_w : word;
}

int32_t uni_soubor_read_int(TUniSoubor& f) {
    return text_to_int(platform::wide_to_ansi(uni_soubor_read_word(f)));
}

bool uni_soubor_read_bool(TUniSoubor& f) {
    std::u16string word = uni_soubor_read_word(f);
    if (word == u"TRUE") return true;
    if (word == u"FALSE") return false;
    throw Exception("Expected 'TRUE' or 'FALSE', but '" + platform::utf16_to_utf8(word) + "' found.");
}

void uni_soubor_close(TUniSoubor& f) {
    f.text.clear();
    f.length = 0;
    f.position = 0;
}

void write_file_all(platform::OutFile& file, const void* data, size_t count) {
    if (file.write_some(data, count) != count) throw EInOutError("Cannot write to file. Disk full ?");
}

void write_file_string(platform::OutFile& file, std::string_view text) {
    if (text.size() > 0xFFFF) throw Exception("String too long for a binary file field");
    write_file_word(file, static_cast<uint16_t>(text.size()));
    write_file_all(file, text.data(), text.size());
}

void write_file_word(platform::OutFile& file, uint16_t value) {
    unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                              static_cast<unsigned char>(value >> 8)};
    write_file_all(file, bytes, 2);
}

}  // namespace vnta
