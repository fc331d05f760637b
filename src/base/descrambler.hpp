#pragma once
// The keyed descrambler of printable text (TENDE): each key shifts the characters of a text by its
// decimal digits, wrapped into the printable range 32..126.
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

struct TKEY {
    std::string digits;     // decimal digits
    bool backwards = false; // applied from the last character to the first
};

class TENDE {
public:
    void AddKey(std::string_view digits, bool backwards);
    void Clear();
    std::string Descramble(std::string_view text) const;
    std::string Scramble(std::string_view text) const;  // the inverse, for making stored values

private:
    std::string apply(std::string_view text, int sign) const;
    std::vector<TKEY> keys_;
};

// Creates the process-wide descrambler with its two built-in keys.
void init_descrambler();
// The text descrambled by the process-wide descrambler (the text itself before it exists).
std::string descramble_text(std::string_view text);

}  // namespace vnta
