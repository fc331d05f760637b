#pragma once
// Conversions at the edges between UTF-8 (file system, terminal), UTF-16 (the engine's wide text)
// and 8-bit texts (Latin-1: every byte is the code point of the same value).
#include <string>
#include <string_view>

namespace vnta::platform {

std::u16string utf8_to_utf16(std::string_view text);   // invalid bytes become U+FFFD
std::string utf16_to_utf8(std::u16string_view text);   // lone surrogates become U+FFFD
std::u16string ansi_to_wide(std::string_view text);    // Latin-1 to UTF-16
std::string wide_to_ansi(std::u16string_view text);    // characters above 255 become '?'
bool wide_fits_ansi(char16_t c);

// ASCII-only case folding, the rule of data names and keywords.
char ascii_lower(char c);
char ascii_upper(char c);
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);

}  // namespace vnta::platform
