/*
 * Defines the shared language strings with base-language defaults, usable before any language is
 * chosen.
 */
#include "base/language_state.hpp"

namespace vnta {

std::string installed_language;
std::string language_folder;
std::string fallback_language_folder;
std::string language_suffix = "\\";
std::string fallback_language_suffix = "\\";
bool japanese_texts = false;

}  // namespace vnta
