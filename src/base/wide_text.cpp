/*
 * Trims, upper-cases and replaces in UTF-16 texts, and searches folders by wildcard with UTF-16
 * names. The text functions work on single 16-bit units and take their character classes from one
 * shared locale. A folder search reads all matches into a list in find_first, and find_next then
 * hands them out from that list without looking at the folder again.
 */
#include "base/wide_text.hpp"

#include <clocale>
#include <cwctype>
#include <locale.h>

#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace {
// Character classes come from the C.UTF-8 locale, applied per call so the process locale stays
// untouched.
locale_t unicode_locale() {
    // Created once, on first use, and kept until the program ends. Where C.UTF-8 is absent, the
    // plain C locale takes its place.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return loc;
}

// 0 stands for the edge of the text, as wide_replace passes it when there is no neighbour.
bool is_separator_char(char16_t c) { return c == 0 || wide_is_space(c) || wide_is_punct(c); }
}  // namespace

bool wide_is_space(char16_t c) { return iswspace_l(static_cast<wint_t>(c), unicode_locale()) != 0; }
bool wide_is_punct(char16_t c) { return iswpunct_l(static_cast<wint_t>(c), unicode_locale()) != 0; }

char16_t wide_upper_char(char16_t c) {
    // Half of a surrogate pair is no character by itself and stays as it is. One unit always gives
    // one unit, so upper-casing keeps length and indexes, which wide_replace relies on.
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    wint_t u = towupper_l(static_cast<wint_t>(c), unicode_locale());
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

std::u16string wide_trim_left(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] <= 32) ++i;
    return std::u16string(text.substr(i));
}

std::u16string wide_trim_right(std::u16string_view text) {
    size_t n = text.size();
    while (n > 0 && text[n - 1] <= 32) --n;
    return std::u16string(text.substr(0, n));
}

std::u16string wide_trim(std::u16string_view text) { return wide_trim_left(wide_trim_right(text)); }

std::u16string wide_upper_case(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = wide_upper_char(c);
    return out;
}

std::u16string wide_replace(std::u16string_view text, std::u16string_view old_text,
                            std::u16string_view new_text, bool whole_word, uint32_t flags) {
    // An empty search text would be found at pos without moving it on, so with replace_all the
    // loop would not end.
    if (old_text.empty()) return std::u16string(text);
    const bool ignore_case = flags & replace_ignore_case;
    // Matches are looked up in these copies, but the output is cut from `text`, so the parts that
    // are kept retain their case.
    std::u16string search_text = ignore_case ? wide_upper_case(text) : std::u16string(text);
    std::u16string search_old = ignore_case ? wide_upper_case(old_text) : std::u16string(old_text);
    std::u16string out;
    size_t pos = 0;
    bool replaced = false;
    while (pos < text.size()) {
        if (replaced && !(flags & replace_all)) break;
        size_t found = search_text.find(search_old, pos);
        if (found == std::u16string::npos) break;
        out.append(text.substr(pos, found - pos));
        size_t after = found + old_text.size();
        if (whole_word) {
            char16_t before = out.empty() ? 0 : out.back();
            char16_t next = after < text.size() ? text[after] : 0;
            // A rejected occurrence is copied and skipped, and does not count as replaced. For the
            // whole word "cat" in "concat cat", the match at 3 follows an "n" and is kept; the one
            // at 7 is replaced.
            if (!is_separator_char(before) || !is_separator_char(next)) {
                out.append(text.substr(found, old_text.size()));
                pos = after;
                continue;
            }
        }
        out.append(new_text);
        pos = after;
        replaced = true;
    }
    if (pos < text.size()) out.append(text.substr(pos));
    return out;
}

bool FindSearchW::find_first(std::u16string_view path_and_pattern, uint32_t attributes,
                             FindItemW& item) {
    items_.clear();
    next_ = 0;
    std::string spec = platform::utf16_to_utf8(path_and_pattern);
    std::string folder(platform::data_name_folder(spec));
    std::string_view file_part = platform::data_name_file(spec);
    std::string pattern = file_part.empty() ? std::string(1, '*') : std::string(file_part);
    // An empty folder also goes through program_path; only a leading slash makes the path
    // absolute.
    std::filesystem::path dir = !folder.empty() && (folder[0] == '/')
                                    ? std::filesystem::path(folder)
                                    : platform::program_path(folder);
    constexpr uint32_t special = platform::attr_hidden | platform::attr_system |
                                 platform::attr_volume_id | platform::attr_directory;
    for (const auto& e : platform::list_folder(dir)) {
        // An item is skipped when it has a special bit that was not asked for. Asking for
        // directories therefore adds them to the ordinary files and does not leave the files out.
        if ((e.attributes & special & ~attributes) != 0) continue;
        if (!platform::wildcard_match(pattern, e.name)) continue;
        items_.push_back({platform::utf8_to_utf16(e.name), e.size, e.attributes,
                          platform::dos_date_time(e.mtime)});
    }
    return find_next(item);
}

bool FindSearchW::find_next(FindItemW& item) {
    // At the end `item` keeps its former contents, so callers must go by the result.
    if (next_ >= items_.size()) return false;
    item = items_[next_++];
    return true;
}

void FindSearchW::find_close() {
    items_.clear();
    next_ = 0;
}

bool find_first_w(FindSearchW& search, std::u16string_view path_and_pattern, uint32_t attributes,
                  FindItemW& item) {
    return search.find_first(path_and_pattern, attributes, item);
}
bool find_next_w(FindSearchW& search, FindItemW& item) { return search.find_next(item); }
void find_close_w(FindSearchW& search) { search.find_close(); }

}  // namespace vnta
