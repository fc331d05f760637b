#pragma once
// Choosing the text language of the data: the installed language, the first language whose texts
// the data holds, the ini's "Language" and the command-line switches "#FRA" ... "#ENG" set the
// language folders and suffixes of language_state.hpp. Main thread only.
#include <array>
#include <string_view>
#include <vector>
#include <string>

namespace vnta {

// The language codes in their order; English, the base language, has none (the switch "#ENG").
inline constexpr std::array<std::string_view, 8> language_codes = {"FRA", "GER", "ITA", "SPA",
                                                                   "CZE", "JAP", "POL", "RUS"};

// True for a text that can be a language code: ASCII letters and digits, 1 to 8 of them. Codes
// from settings and files become folder names, so others are refused.
bool is_language_code(std::string_view text);

// Both language folders and suffixes from installed_language, else from the first code whose
// "Texts\#" + code + "\Texts.bin" the data holds, else the base language; installed_language
// takes chosen_language when it has none; then chosen_language, when set, becomes the primary
// language (the fallback stays). A code that is no language code is ignored and logged.
void select_language();

// The command-line words "#" + code (any case) make that language primary, a later code of the
// order winning; "#ENG" then makes the base language primary. The fallback stays.
void apply_language_switch();
void apply_language_switch(const std::vector<std::string>& words);

}  // namespace vnta
