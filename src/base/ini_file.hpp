#pragma once
// Reading ini files: "[Section]" lines and "key=value" lines below them, as the program's own
// "vnta.ini" and a mod's ini file are written.
//
// Rules (those of the system's ini reader): section and key names are compared without regard to
// ASCII case; names and values lose the blanks and tabs around them; a value enclosed in a
// matching pair of double or single quotes loses the pair; lines beginning with ';' and lines
// without '=' are skipped; of a repeated section the first counts, and of a repeated key in it
// the first. A UTF-8 byte-order mark at the start is skipped; texts are otherwise taken as bytes.
// A missing or unreadable file reads as an empty one: every read gives its default.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace vnta {

class TIniFile {
public:
    // Reads the whole file at once.
    explicit TIniFile(const std::filesystem::path& path);
    // An ini image held in memory.
    static TIniFile from_text(std::string_view text);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view default_value) const;
    // A decimal int32 with an optional sign, or hexadecimal after "$" or "0x"; anything else gives
    // the default.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t default_value) const;
    // Read as an integer: non-zero is true; a value that is no number gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;

    // False when the file did not exist or could not be read.
    bool loaded() const { return loaded_; }

private:
    TIniFile() = default;
    void parse(std::string_view text);
    const std::string* find(std::string_view section, std::string_view key) const;

    // By lower-cased section name, then by lower-cased key.
    std::map<std::string, std::map<std::string, std::string>> sections_;
    bool loaded_ = false;
};

// The integer forms TIniFile::ReadInteger accepts; false for anything else.
bool parse_ini_integer(std::string_view text, int32_t& value);

}  // namespace vnta
