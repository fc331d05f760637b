#include "base/language_state.hpp"

#include "base/data_files.hpp"
#include "platform/paths.hpp"

namespace vnta {

std::string installed_language;
std::string language_folder;
std::string fallback_language_folder;
std::string language_suffix = "\\";
std::string fallback_language_suffix = "\\";
bool japanese_texts = false;

namespace {
// The name with the language folder inserted before its file name. A folder marker that would
// make the name leave the data (it comes from a setting) gives the name itself.
std::string language_variant(std::string_view name, std::string_view folder) {
    std::string variant(platform::data_name_folder(name));
    variant += folder;
    variant += '\\';
    variant += platform::data_name_file(name);
    return platform::is_plain_relative_name(variant) ? variant : std::string(name);
}
}  // namespace

std::string resolve_data_path(std::string_view name) {
    // The one layer the data has so far; with paks and mods each layer is asked in turn.
    const bool primary_is_base = language_folder.empty() || language_folder == "#ENG";
    const bool fallback_differs =
        !fallback_language_folder.empty() && fallback_language_folder != language_folder;
    std::string candidate = primary_is_base ? std::string(name) : language_variant(name, language_folder);
    if (!data_file_exists(candidate) && fallback_differs)
        candidate = language_variant(name, fallback_language_folder);
    if (!data_file_exists(candidate)) return std::string(name);
    if (!language_folder.empty()) {
        std::string variant = language_variant(name, language_folder);
        if (data_file_exists(variant)) return variant;
    }
    if (fallback_differs) {
        std::string variant = language_variant(name, fallback_language_folder);
        if (data_file_exists(variant)) return variant;
    }
    return std::string(name);
}

}  // namespace vnta
