/*
 * Turns typed text into a plain folder name, splits a mission path into group and folder, and
 * looks a name up in a list without regard to letter case; the functions share no state.
 */
#include "editor/core/mission_names.hpp"

#include "platform/text_encoding.hpp"

namespace vnta::editor {

namespace {

bool kept(char16_t c) {
    return c == u' ' || c == u'!' || c == u'-' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           (c >= u'a' && c <= u'z');
}

}  // namespace

std::u16string filter_mission_name(std::u16string_view typed) {
    size_t first = 0;
    while (first < typed.size() && typed[first] == u' ') ++first;
    std::u16string name;
    for (char16_t c : typed.substr(first))
        if (kept(c)) name += c;
    return name;
}

std::string filtered_mission_name(std::u16string_view typed) {
    std::string name;
    for (char16_t c : filter_mission_name(typed)) name += static_cast<char>(c);
    return name;
}

tmodpath split_mod_path(std::string_view path) {
    // Later backslashes stay in the name: "A\B\C" gives "A\" and "B\C". When there is a backslash,
    // folder and name put together give the path back.
    const size_t slash = path.find('\\');
    if (slash == std::string_view::npos) return {"default", std::string(path)};
    return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

bool list_holds_name(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& entry : names)
        if (platform::iequals_ascii(entry, name)) return true;
    return false;
}

}  // namespace vnta::editor
