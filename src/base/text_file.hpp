#pragma once
// Keyword text files: the word tokenizer `tsoubor` and its writer, the UTF-16 list reader
// `TUniSoubor`, and the field-by-field binary writers.
//
// Words are separated by blanks, tabs and line breaks; braces enclose comments; a double-quoted
// word may hold blanks and writes an inner double quote as an ampersand followed by it. The end
// of the input is the one-character word holding NUL (see is_end_word), never an empty word.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace vnta {

// The word that stands for the end of the input.
inline const std::string end_word(1, '\0');
inline bool is_end_word(std::string_view word) { return word.size() == 1 && word[0] == '\0'; }
inline const std::u16string end_word_w(1, u'\0');
inline bool is_end_word(std::u16string_view word) { return word.size() == 1 && word[0] == u'\0'; }

struct tsoubor {
    // Reading: the whole file is held in memory and consumed by `pos`.
    std::string data;
    size_t pos = 0;
    char ch = '\0';          // current character, not yet part of a word; NUL at the end
    int32_t line = 0;        // current line, 1 after opening
    int32_t word_line = 0;   // the line on which the last word read began
    bool not_found = false;  // the file did not exist; it reads as an empty file
    // Writing.
    platform::OutFile out;
    std::string indent;
    bool at_line_start = true;
};

// Reading.
void soubor_open(tsoubor& f, std::string_view name);
void soubor_open_face_data(tsoubor& f, std::string_view name);  // EInOutError when missing
void soubor_open_text(tsoubor& f, std::string text);             // reads from memory
std::string soubor_read_word(tsoubor& f);
// The same into the caller's string, whose room is used again.
void soubor_read_word(tsoubor& f, std::string& word);
int32_t soubor_read_int(tsoubor& f);   // EConvertError when the word is no integer
double soubor_read_real(tsoubor& f);   // comma or full stop; EConvertError when invalid
int32_t soubor_read_hex(tsoubor& f);
void soubor_close(tsoubor& f);

// Writing. The text goes into a temporary file beside the target; soubor_close puts it in the
// target's place, so a write that fails or is left unfinished (the record discarded, or destroyed
// while open) leaves the old file as it was.
void soubor_create(tsoubor& f, std::string_view name);  // at local_data_path(name)
void soubor_create_file(tsoubor& f, const std::filesystem::path& path);
void soubor_discard(tsoubor& f);  // ends a write without keeping it
void soubor_write_word(tsoubor& f, std::string_view text);
void soubor_write_int(tsoubor& f, int32_t value);
void soubor_write_real(tsoubor& f, double value);
void soubor_write_hex_digits(tsoubor& f, int32_t value, int32_t min_digits);
void soubor_write_hex(tsoubor& f, int32_t value, int32_t width);
void soubor_write_eol(tsoubor& f);
void soubor_write_line(tsoubor& f, std::string_view text);
void soubor_indent(tsoubor& f, int32_t n);
void soubor_unindent(tsoubor& f, int32_t n);

// Text forms used by the writers, for callers that build lines themselves.
std::string quote_word(std::string_view text);
std::string real_to_text(double value);
std::string hex_digits_text(int32_t value, int32_t min_digits);
// Conversions used by the readers: EConvertError on invalid text.
int32_t text_to_int(std::string_view text);
double text_to_real(std::string_view text);

struct TUniSoubor {
    std::u16string text;
    int32_t length = 0;
    int32_t position = 0;
};

void uni_soubor_open(TUniSoubor& f, std::string_view name);
void uni_soubor_open_bytes(TUniSoubor& f, std::string_view bytes);  // file contents, BOM first
std::u16string uni_soubor_read_word(TUniSoubor& f);
int32_t uni_soubor_read_int(TUniSoubor& f);
bool uni_soubor_read_bool(TUniSoubor& f);
void uni_soubor_close(TUniSoubor& f);

// Binary writers.
void write_file_all(platform::OutFile& file, const void* data, size_t count);
void write_file_string(platform::OutFile& file, std::string_view text);
void write_file_word(platform::OutFile& file, uint16_t value);

}  // namespace vnta
