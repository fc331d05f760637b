#pragma once
// The text language of the data: which language folders the data-file layer prefers when it
// resolves a data name to its language variant. The language choice at start-up (the installed
// language, the ini setting and the command-line switches) sets these; until it runs they are
// empty, which means the base language. Main thread only.
#include <string>
#include <string_view>

namespace vnta {

// The installation's language: three letters or empty.
extern std::string installed_language;
// Folder marker of the primary text language ("#" + code, e.g. "#GER"); empty for the base
// language.
extern std::string language_folder;
// Folder marker of the installed (or first available) language; empty when none.
extern std::string fallback_language_folder;
// Folder suffix of the primary language ("." + code + "\"), "\" for the base language.
extern std::string language_suffix;
// Folder suffix of the installed (or first available) language.
extern std::string fallback_language_suffix;
// The primary language is Japanese.
extern bool japanese_texts;

// The language variant of a data name that the data holds: the name's folder + the language
// folder + "\" + its file name (Texts\#GER\texts.bin for Texts\texts.bin), else the same with the
// fallback language folder, else the name itself. "#ENG" and an empty folder stand for the name
// itself. Each layer of the data-file layer is asked in turn, the mod's first, and the first that
// holds a variant (or the name) decides (defined in data_files.cpp).
std::string resolve_data_path(std::string_view name);

}  // namespace vnta
