/*
 * Parses ini text once, when the object is made, into nested maps of lower-cased names, and
 * answers reads from them. The path constructor and from_text both feed parse, which stores every
 * value as text. Lookups of values go through find, and numbers are converted anew at each read,
 * so a malformed number shows up only as the caller's default. ReadBool builds on ReadInteger.
 */
#include "base/ini_file.hpp"

#include <optional>

#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace {

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view strip_quotes(std::string_view value) {
    // The length test keeps a lone quote from serving as both ends of a pair. Only one pair is
    // removed, and blanks inside it survive because trimming came earlier.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// `value` is written only on success; on failure the caller's variable keeps its content.
bool parse_ini_integer(std::string_view text, int32_t& value) {
    text = trim_blanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Catches an empty text as well as a bare "-" or "$".
    if (text.empty()) return false;
    int64_t v = 0;
    for (char c : text) {
        const int digit = base == 16 ? hex_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) return false;
        // The limit is checked after each digit, so v stays below 2^32 before the next
        // multiplication and cannot overflow 64 bits. The decimal limit is one above INT32_MAX so
        // that "-2147483648" can be read; without its sign that number fails the last range test.
        v = v * base + digit;
        // Hexadecimal values fill all 32 bits (as "$FFFFFFFF" is -1); decimal ones stay in range.
        if (v > (base == 16 ? int64_t{0xFFFFFFFF} : int64_t{INT32_MAX} + 1)) return false;
    }
    // "$FFFFFFFF" is 4294967295 here, and subtracting 4294967296 gives -1. A minus sign is applied
    // afterwards, so "-$80000000" becomes 2147483648 and is rejected.
    if (base == 16 && v > INT32_MAX) v -= int64_t{1} << 32;
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int32_t>(v);
    return true;
}

TIniFile::TIniFile(const std::filesystem::path& path) {
    std::optional<std::string> text;
    // Only EInOutError is treated as an unreadable file; other exceptions reach the caller.
    try {
        text = platform::read_file(path);
    } catch (const EInOutError&) {
        text.reset();
    }
    if (!text) return;
    loaded_ = true;
    parse(*text);
}

TIniFile TIniFile::from_text(std::string_view text) {
    TIniFile ini;
    ini.loaded_ = true;
    ini.parse(text);
    return ini;
}

void TIniFile::parse(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::map<std::string, std::string>* current = nullptr;  // none before the first section and
                                                            // inside a repeated one
    size_t pos = 0;
    while (pos < text.size()) {
        // Either character ends a line, so a CR LF pair produces an extra empty line that is
        // skipped below.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim_blanks(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // Text after ']' is ignored, and a header without ']' takes the rest of the line as
            // its name.
            const size_t close = line.find(']');
            std::string name = platform::ascii_lower(
                trim_blanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            auto [it, added] = sections_.try_emplace(std::move(name));
            // Nodes of a std::map do not move, so this pointer stays valid while further sections
            // are added.
            current = added ? &it->second : nullptr;
            continue;
        }
        // The first '=' divides the line, so "a=b=c" stores "b=c" under "a". A ';' later in the
        // line belongs to the value.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || !current) continue;
        std::string key = platform::ascii_lower(trim_blanks(line.substr(0, equals)));
        if (key.empty()) continue;
        current->try_emplace(std::move(key), strip_quotes(trim_blanks(line.substr(equals + 1))));
    }
}

bool TIniFile::SectionExists(std::string_view section) const {
    return sections_.find(platform::ascii_lower(section)) != sections_.end();
}

// The result points into sections_, so it must not outlive this object.
const std::string* TIniFile::find(std::string_view section, std::string_view key) const {
    auto s = sections_.find(platform::ascii_lower(section));
    if (s == sections_.end()) return nullptr;
    auto v = s->second.find(platform::ascii_lower(key));
    return v == s->second.end() ? nullptr : &v->second;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view default_value) const {
    const std::string* value = find(section, key);
    // A key that is present with an empty value gives the empty text, not the default.
    return value ? *value : std::string(default_value);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t default_value) const {
    const std::string* text = find(section, key);
    int32_t value = default_value;
    if (text && parse_ini_integer(*text, value)) return value;
    return default_value;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool default_value) const {
    return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

}  // namespace vnta
