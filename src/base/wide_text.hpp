#pragma once
// Operations on UTF-16 texts and the wide-name folder search.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

std::u16string wide_trim_left(std::u16string_view text);   // drops codes up to 32 at the start
std::u16string wide_trim_right(std::u16string_view text);  // ... at the end
std::u16string wide_trim(std::u16string_view text);        // ... at both ends
std::u16string wide_upper_case(std::u16string_view text);  // full Unicode upper case (BMP)
char16_t wide_upper_char(char16_t c);
bool wide_is_space(char16_t c);
bool wide_is_punct(char16_t c);

enum : uint32_t { replace_all = 1, replace_ignore_case = 2 };

// Replaces occurrences of `old_text` by `new_text`. With `whole_word`, an occurrence counts only
// between characters that are absent, white space or punctuation. An empty `old_text` leaves the
// text unchanged.
std::u16string wide_replace(std::u16string_view text, std::u16string_view old_text,
                            std::u16string_view new_text, bool whole_word, uint32_t flags);

// One item found by the folder search.
struct FindItemW {
    std::u16string name;
    uint64_t size = 0;
    uint32_t attributes = 0;
    uint32_t date_time = 0;  // packed local DOS date-time
};

// A folder search over "folder\pattern" (a data name below the program folder or an absolute
// path). Items whose attributes hold hidden, system, volume-label or directory bits that are not
// in `attributes` are skipped.
class FindSearchW {
public:
    // False when nothing matches.
    bool find_first(std::u16string_view path_and_pattern, uint32_t attributes, FindItemW& item);
    bool find_next(FindItemW& item);
    void find_close();

private:
    std::vector<FindItemW> items_;
    size_t next_ = 0;
};

bool find_first_w(FindSearchW& search, std::u16string_view path_and_pattern, uint32_t attributes,
                  FindItemW& item);
bool find_next_w(FindSearchW& search, FindItemW& item);
void find_close_w(FindSearchW& search);

}  // namespace vnta
